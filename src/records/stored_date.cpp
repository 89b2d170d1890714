/*
 * Converts between moments and stored seconds. The local date and time are read as if they were
 * UTC, and ToDateTime gives that same reading back as a local date and time.
 */
#include "records/stored_date.h"

#include "model/services/local_clock.h"

#include <QTimeZone>

namespace {

qint64 wallClockSeconds(const QDateTime& local)
{
    const QTime t = local.time();
    // Building the time from hours, minutes and seconds drops milliseconds. Local 1970-01-01
    // 14:30:05.900 gives 52205.
    const QDateTime asUtc(local.date(), QTime(t.hour(), t.minute(), t.second()), QTimeZone::utc());
    return asUtc.toSecsSinceEpoch();
}

} // namespace

qint64 TStoredDate::Now()
{
    // Already a local reading: no second trip through the system's time zone.
    return wallClockSeconds(TLocalClock::Now());
}

qint64 TStoredDate::FromDateTime(const QDateTime& moment)
{
    return wallClockSeconds(moment.toLocalTime());
}

QDateTime TStoredDate::ToDateTime(qint64 storedSeconds)
{
    const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(storedSeconds, QTimeZone::utc());
    // Date and time with no zone given make a local QDateTime.
    return QDateTime(asUtc.date(), asUtc.time());
}
