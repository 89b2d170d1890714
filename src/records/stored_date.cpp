#include "records/stored_date.h"

#include <QTimeZone>

qint64 TStoredDate::FromDateTime(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const QTime t = local.time();
    const QDateTime asUtc(local.date(), QTime(t.hour(), t.minute(), t.second()), QTimeZone::utc());
    return asUtc.toSecsSinceEpoch();
}

QDateTime TStoredDate::ToDateTime(qint64 storedSeconds)
{
    const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(storedSeconds, QTimeZone::utc());
    return QDateTime(asUtc.date(), asUtc.time());
}
