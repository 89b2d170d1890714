/*
 * Answers event type questions from the EventType table, which is read once per process into a
 * cache shared by every caller. The first caller loads it under a lock with a double-checked
 * atomic flag; later calls read the cache without locking. A failed read leaves the cache empty or
 * partial for good, so lookups then give id 0 or white background with black text.
 */
#include "records/event_type_manager.h"

#include "model/services/vantor_log.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"

#include <QList>
#include <QLocale>
#include <QMutex>
#include <QSqlQuery>

#include <atomic>

namespace {

QMutex loadLock;
std::atomic_bool loaded { false };
QList<TLogEventType> cache; // written once under loadLock before `loaded` is set, read-only afterwards

quint32 colorOf(const QVariant& v)
{
    // Only the low 32 bits are kept, so a stored -1 becomes 0xFFFFFFFF.
    return static_cast<quint32>(v.toLongLong() & 0xFFFFFFFFLL);
}

// Reads EventType once; a failure keeps what was read so far and is not retried.
const QList<TLogEventType>& types()
{
    // This acquire pairs with the release store below, so a caller that sees the flag also sees
    // the filled cache.
    if (loaded.load(std::memory_order_acquire))
        return cache;
    QMutexLocker lock(&loadLock);
    // A relaxed check is enough here because the mutex already orders this thread after the one
    // that loaded.
    if (loaded.load(std::memory_order_relaxed))
        return cache;
    try {
        TScopedConnection con(QStringLiteral("eventtypes"));
        QSqlQuery q(con.Database());
        q.setForwardOnly(true);
        TVantorDatabase::Exec(q,
            QStringLiteral("SELECT etId, etDescription, etLogRowColor, etLogRowTextColor "
                           "FROM EventType ORDER BY etId ASC"));
        while (q.next()) {
            TLogEventType t;
            t.mEventTypeId = q.value(0).toInt();
            t.mEventTypeDescription = q.value(1).toString();
            t.mEventTypeBgColor = colorOf(q.value(2));
            t.mEventTypeFgColor = colorOf(q.value(3));
            cache.append(t);
        }
    } catch (const std::exception&) {
        // no table or no file: no event types
        TVantorLog::Caught("TEventTypeManager");
    }
    // Set even after a failure, so the load is never tried again.
    loaded.store(true, std::memory_order_release);
    return cache;
}

} // namespace

qint32 TEventTypeManager::GetEventId(const QString& event)
{
    const QLocale locale;
    // Both sides are lowercased with the current locale, so the match ignores case; with duplicate
    // descriptions the lowest etId wins.
    const QString wanted = locale.toLower(event);
    for (const TLogEventType& t : types()) {
        if (locale.toLower(t.EventTypeDescription()) == wanted)
            return t.EventTypeId();
    }
    return 0;
}

void TEventTypeManager::FillAppropriateColors(qint32 event, quint32& BgColor, quint32& FgColor)
{
    for (const TLogEventType& t : types()) {
        if (t.EventTypeId() == event) {
            BgColor = t.EventTypeBgColor();
            FgColor = t.EventTypeFgColor();
            return;
        }
    }
    // Event types not in the table get opaque white background and opaque black text.
    BgColor = 0xFFFFFFFF;
    FgColor = 0xFF000000;
}

int TEventTypeManager::Count()
{
    return int(types().size());
}
