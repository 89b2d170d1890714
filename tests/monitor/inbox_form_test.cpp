// The inbox: receivers, sending, the newest messages with their envelopes, and reading marks them read.
#include "monitor/inbox_form.h"

#include "form_test_support.h"
#include "records/inbox_store.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace vantor::test;

namespace {

class InboxFormTest : public TMonitorFixture {
protected:
    void SetUp() override
    {
        TMonitorFixture::SetUp();
        // Each AddUser reloads the session's user list, so by LogIn all four accounts are there to
        // be found by name.
        AdminId = AddUser("admin", "a", UserLevelAdministrator);
        AnnaId = AddUser("anna", "a", UserLevelNormal);
        BertId = AddUser("bert", "b", UserLevelMaintenance);
        CarlId = AddUser("carl", "c", UserLevelNormal);
        // Anna is the logged user: she is left out of the receivers and is named as the sender of
        // what the form sends.
        LogIn("anna");
        Form = std::make_unique<TinboxForm>(Host, *Session);
    }
    // Destroys the form in TearDown, while the host and session it was built on are still alive.
    void TearDown() override { Form.reset(); }

    qint32 AdminId = 0, AnnaId = 0, BertId = 0, CarlId = 0;
    std::unique_ptr<TinboxForm> Form;
};

// QIcon cannot be compared directly, so two icons count as the same when their 32x32 pictures
// match.
bool sameIcon(const QIcon& a, const QIcon& b)
{
    return a.pixmap(32, 32).toImage() == b.pixmap(32, 32).toImage();
}

} // namespace

TEST_F(InboxFormTest, SendsToTheCheckedUsers)
{
    Host.Dark = false;
    Form->show();
    // With anna left out, the receivers are admin, bert and carl at indexes 0, 1 and 2; the
    // colours checked are those for the light style set just above.
    ASSERT_EQ(Form->UserListBox->count(), 3) << "everyone but the logged user";
    EXPECT_EQ(Form->UserListBox->item(0)->text(), "admin");
    EXPECT_EQ(Form->UserListBox->item(0)->foreground().color().rgba(), 0xFFB22222u);
    EXPECT_EQ(Form->UserListBox->item(2)->foreground().color().rgba(), 0xFF1F5F8Bu);

    // An empty memo is refused, and the error goes to the host's error box.
    Form->SendClick();
    EXPECT_EQ(Host.Errors.takeLast(), "Message is empty");

    // Quotes, an umlaut, a percent sign and angle brackets check that the text is stored as typed.
    const QString text = QStringLiteral("Bitte \"Zone 3\" prüfen: 100% <sicher>!");
    Form->SendMSg_memo->setPlainText(text);
    // Each click toggles a check: admin (0) and carl (2) end up checked, while bert (1) is clicked
    // twice and ends unchecked.
    Form->UserListBoxClick(0);
    Form->UserListBoxClick(2);
    Form->UserListBoxClick(1);
    Form->UserListBoxClick(1); // checked and unchecked again
    Form->Send->click();
    EXPECT_TRUE(Form->SendMSg_memo->toPlainText().isEmpty());
    EXPECT_EQ(Form->UserListBox->item(0)->checkState(), Qt::Unchecked) << "the checks are cleared";
    for (const qint32 id : { AdminId, CarlId }) {
        const TMsgInfo inbox = TInboxStore::LoadInbox(Connection.Database(), id);
        ASSERT_EQ(inbox.size(), 1);
        EXPECT_EQ(inbox[0].mess, text);
        EXPECT_EQ(inbox[0].From, "anna");
    }
    EXPECT_TRUE(TInboxStore::LoadInbox(Connection.Database(), BertId).isEmpty());

    // Nobody checked: nothing is stored.
    Form->SendMSg_memo->setPlainText("to nobody");
    // The checks were cleared by the last send, so this text reaches nobody and admin still has
    // one message.
    Form->SendClick();
    EXPECT_EQ(TInboxStore::LoadInbox(Connection.Database(), AdminId).size(), 1);
}

TEST_F(InboxFormTest, ReadingAMessageMarksItRead)
{
    // Two messages go to anna and one to bert; the grid shows only anna's, newest first, so carl's
    // is row 0.
    TInboxStore::SendMessage(Connection.Database(), "bert", { AnnaId }, "older");
    TInboxStore::SendMessage(Connection.Database(), "carl", { AnnaId }, "<b>newer</b> & \"quoted\"");
    TInboxStore::SendMessage(Connection.Database(), "carl", { BertId }, "not for anna");
    Form->show();
    ASSERT_EQ(Form->Grid1->rowCount(), 2);
    EXPECT_EQ(Form->Grid1->item(0, TinboxForm::ColFrom)->text(), "carl");
    EXPECT_EQ(Form->Grid1->item(0, TinboxForm::ColMessage)->text(), "<b>newer</b> & \"quoted\"");
    EXPECT_FALSE(Form->Grid1->item(0, TinboxForm::ColRecieved)->text().isEmpty());
    EXPECT_TRUE(sameIcon(Form->Grid1->item(0, TinboxForm::ColRead)->icon(), TinboxForm::ClosedEnvelope()));
    EXPECT_FALSE(sameIcon(TinboxForm::OpenEnvelope(), TinboxForm::ClosedEnvelope()));

    // Reading row 0 opens only its envelope, and only that message is stored as read.
    Form->Grid1Click(0);
    EXPECT_EQ(Form->Prevmsg_memo->toPlainText(), "<b>newer</b> & \"quoted\"") << "shown as plain text";
    EXPECT_TRUE(sameIcon(Form->Grid1->item(0, TinboxForm::ColRead)->icon(), TinboxForm::OpenEnvelope()));
    EXPECT_TRUE(sameIcon(Form->Grid1->item(1, TinboxForm::ColRead)->icon(), TinboxForm::ClosedEnvelope()));
    const TMsgInfo stored = TInboxStore::LoadInbox(Connection.Database(), AnnaId);
    EXPECT_EQ(stored[0].readed, 1);
    EXPECT_EQ(stored[1].readed, 0);
    EXPECT_EQ(TInboxStore::LoadInbox(Connection.Database(), BertId)[0].readed, 0);

    // Closing hides the form and empties the preview.
    Form->CloseBtnClick();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Form->Prevmsg_memo->toPlainText().isEmpty());
}
