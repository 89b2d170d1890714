// Inbox messages: sending to several receivers, the newest hundred, marking read, the unread check.
#include "records/inbox_store.h"
#include "records/scoped_connection.h"
#include "records/stored_date.h"
#include "records/vantor_database.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// Each test gets its own connection named "inbox-test" and builds the Monitor-mode schema on it in
// SetUp, so every test starts from its own fresh schema.
class InboxStoreTest : public ::testing::Test {
protected:
    void SetUp() override { TVantorDatabase::create_db(db(), TProgramMode::Monitor); }
    QSqlDatabase& db() { return FCon.Database(); }
    // Returns the readed flag of one message, or -1 when no row has that id, so a missing message
    // cannot pass for an unread one.
    int readedOf(qint64 id)
    {
        QSqlQuery q(db());
        TVantorDatabase::Exec(q, "SELECT readed FROM messages WHERE id = ?", { id });
        return q.next() ? q.value(0).toInt() : -1;
    }

    TScopedConnection FCon { QStringLiteral("inbox-test") };
};

} // namespace

TEST_F(InboxStoreTest, OneRowPerReceiverWithTheTextAsTyped)
{
    // Quotes, a newline, a percent sign, a semicolon and tag-like text all have to come back
    // unchanged from both the table and LoadInbox.
    const QString text = QStringLiteral("He said \"fire\"!\n100% sure; <b>not</b> markup");
    const qint64 before = TStoredDate::Now();
    TInboxStore::SendMessage(db(), "boss", { 3, 5, 8 }, text);
    // An empty receiver list must write no row: the receivers read back below are only 3, 5 and 8.
    TInboxStore::SendMessage(db(), "boss", {}, "nobody gets this");

    QSqlQuery q(db());
    TVantorDatabase::Exec(
        q, "SELECT from_user, to_user, post_date, readed, message FROM messages ORDER BY id");
    QList<int> receivers;
    while (q.next()) {
        receivers << q.value(1).toInt();
        EXPECT_EQ(q.value(0).toString(), "boss");
        // post_date is taken at sending, so it can be no earlier than the moment read just before
        // the first send.
        EXPECT_GE(q.value(2).toLongLong(), before);
        EXPECT_EQ(q.value(3).toInt(), 0);
        EXPECT_EQ(q.value(4).toString(), text);
    }
    EXPECT_EQ(receivers, QList<int>({ 3, 5, 8 }));
    const TMsgInfo inbox = TInboxStore::LoadInbox(db(), 5);
    ASSERT_EQ(inbox.size(), 1);
    EXPECT_EQ(inbox[0].mess, text);
    EXPECT_EQ(inbox[0].From, "boss");
}

TEST_F(InboxStoreTest, NewestHundredReadMarksAndTheUnreadCheck)
{
    // With 150 messages to user 1, the inbox runs from m149 down to m50, which is 100 entries
    // newest first; so MaxMessages must be 100 for both checks to pass.
    for (int i = 0; i < 150; ++i)
        TInboxStore::SendMessage(db(), "a", { 1 }, QStringLiteral("m%1").arg(i));
    TInboxStore::SendMessage(db(), "a", { 2 }, "for another user");
    TMsgInfo inbox = TInboxStore::LoadInbox(db(), 1);
    ASSERT_EQ(inbox.size(), TInboxStore::MaxMessages);
    EXPECT_EQ(inbox.first().mess, "m149");
    EXPECT_EQ(inbox.last().mess, "m50");

    // Every message read but the newest: the user is still told, however many older ones there are.
    QSqlQuery q(db());
    TVantorDatabase::Exec(q, "UPDATE messages SET readed = 1 WHERE to_user = 1 AND message <> 'm149'");
    EXPECT_TRUE(TInboxStore::HasUnread(db(), 1));
    // MarkRead checks the receiver as well as the id, so user 2 marking user 1's message changes
    // nothing.
    TInboxStore::MarkRead(db(), inbox.first().id, 2);
    EXPECT_EQ(readedOf(inbox.first().id), 0) << "another user cannot mark it";
    TInboxStore::MarkRead(db(), inbox.first().id, 1);
    EXPECT_EQ(readedOf(inbox.first().id), 1);
    EXPECT_FALSE(TInboxStore::HasUnread(db(), 1));
    // User 2 still has the unread message sent above, while user 3 never received any message.
    EXPECT_TRUE(TInboxStore::HasUnread(db(), 2));
    EXPECT_FALSE(TInboxStore::HasUnread(db(), 3));
}
