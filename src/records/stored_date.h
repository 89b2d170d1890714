#pragma once
// Dates in the database (logs.create_date, logs.confirm_date, messages.post_date) are whole seconds
// counted on the local wall clock: the local date and time taken as if they were UTC, truncated to the
// second. Both programs and every reader convert with these two functions, so the rule holds under
// any time zone.
#include <QDateTime>
#include <QtGlobal>

class TStoredDate {
public:
    // The local wall-clock reading of the moment, as stored seconds.
    static qint64 FromDateTime(const QDateTime& moment);
    static qint64 Now();
    // Back to a local date and time showing the same wall-clock reading.
    static QDateTime ToDateTime(qint64 storedSeconds);
};
