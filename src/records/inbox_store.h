#pragma once
// Short messages between the monitor's users (table messages): sending to several receivers, the
// inbox of a user, marking a message read, and the unread check at login. Texts are stored exactly as
// typed; every value travels as a bound parameter.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// One inbox message.
struct Tmessageinfo {
    qint64 id = 0; // messages.id
    QString From; // the sender's user name
    qint64 Tstamp = 0; // post date, a stored date
    qint32 readed = 0; // 0 unread, 1 read
    QString mess;
};
using TMsgInfo = QList<Tmessageinfo>;

class TInboxStore {
public:
    // The inbox shows the newest messages only.
    static constexpr int MaxMessages = 100;

    // One row per receiver, in the order given, each with its own post date, unread. Raises EVantorError
    // on a database failure; the rows stored before it stay.
    static void SendMessage(
        QSqlDatabase& db, const QString& fromUser, const QList<qint32>& receiverIds, const QString& text);
    // The user's newest 100 messages, newest first. Raises EVantorError.
    static TMsgInfo LoadInbox(QSqlDatabase& db, qint32 userId);
    // True when the user has an unread message, however many read ones there are. Raises EVantorError.
    static bool HasUnread(QSqlDatabase& db, qint32 userId);
    // Marks the user's message read; a message of another user is left alone. Raises EVantorError.
    static void MarkRead(QSqlDatabase& db, qint64 messageId, qint32 userId);
};
