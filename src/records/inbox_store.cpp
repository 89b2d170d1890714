/*
 * Reads and writes the messages table through bound-parameter queries, each method holding its own
 * TOpenScope on the given database for the length of the call. SendMessage writes one unread row
 * per receiver, LoadInbox and HasUnread read by receiver, and MarkRead sets the read flag on one
 * of the receiver's rows.
 */
#include "records/inbox_store.h"

#include "records/open_scope.h"
#include "records/stored_date.h"
#include "records/vantor_database.h"

#include <QSqlQuery>

void TInboxStore::SendMessage(
    QSqlDatabase& db, const QString& fromUser, const QList<qint32>& receiverIds, const QString& text)
{
    // An empty receiver list returns before the database is touched.
    if (receiverIds.isEmpty())
        return;
    TOpenScope open(db);
    QSqlQuery q(db);
    // The one query object is reused for every insert, and TStoredDate::Now() is taken again for
    // each row.
    for (const qint32 to : receiverIds)
        TVantorDatabase::Exec(q,
            QStringLiteral("INSERT INTO messages (from_user, to_user, post_date, readed, message) "
                           "VALUES (?, ?, ?, 0, ?)"),
            { fromUser, to, TStoredDate::Now(), text });
}

TMsgInfo TInboxStore::LoadInbox(QSqlDatabase& db, qint32 userId)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(q,
        QStringLiteral("SELECT id, from_user, post_date, readed, message FROM messages WHERE to_user = ? "
                       "ORDER BY id DESC LIMIT ?"),
        { userId, MaxMessages });
    TMsgInfo messages;
    while (q.next()) {
        Tmessageinfo m;
        m.id = q.value(0).toLongLong();
        m.From = q.value(1).toString();
        m.Tstamp = q.value(2).toLongLong();
        m.readed = q.value(3).toInt();
        m.mess = q.value(4).toString();
        messages.append(m);
    }
    return messages;
}

bool TInboxStore::HasUnread(QSqlDatabase& db, qint32 userId)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    TVantorDatabase::Exec(q,
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM messages WHERE to_user = ? AND readed = 0)"),
        { userId });
    // EXISTS yields 0 or 1; a query that returns no row also gives false.
    return q.next() && q.value(0).toInt() != 0;
}

void TInboxStore::MarkRead(QSqlDatabase& db, qint64 messageId, qint32 userId)
{
    TOpenScope open(db);
    QSqlQuery q(db);
    // An id of another user's message matches no row, so the update changes nothing and raises
    // nothing.
    TVantorDatabase::Exec(q, QStringLiteral("UPDATE messages SET readed = 1 WHERE id = ? AND to_user = ?"),
        { messageId, userId });
}
