// The login dialog: right and wrong passwords, the growing pause after failures, the silent login,
// cancelling, the login's event row and the announcement of unread messages.
#include "monitor/login_form.h"

#include "form_test_support.h"
#include "records/inbox_store.h"
#include "test_support.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

using namespace vantor::test;

namespace {

class LoginFormTest : public TMonitorFixture {
protected:
    void SetUp() override
    {
        TMonitorFixture::SetUp();
        AdminId = AddUser("admin", "lumek", UserLevelAdministrator);
        MaintId = AddUser("maint", "Wartung#2", UserLevelMaintenance);
        Form = std::make_unique<TloginForm>(Host, *Session);
        Form->SetFailureDelays(0, 0);
    }
    void TearDown() override { Form.reset(); }

    // Picks the account in the dialog and types the password.
    void Enter(const QString& name, const QString& password)
    {
        Form->username_combo->setCurrentIndex(Form->username_combo->findText(name));
        Form->pass_edit->setText(password);
    }

    qint32 AdminId = 0;
    qint32 MaintId = 0;
    std::unique_ptr<TloginForm> Form;
};

} // namespace

TEST_F(LoginFormTest, RightPasswordLogsInAndIsRecorded)
{
    Form->show();
    EXPECT_EQ(Form->username_combo->count(), 2);
    EXPECT_EQ(Form->username_combo->currentText(), "admin") << "the first account is offered";
    Host.Texts["log_event_state_login"] = "Anmeldung";
    Enter("maint", "Wartung#2");
    PressKey(Form->pass_edit, Qt::Key_Return);

    EXPECT_FALSE(Form->IsLoginFailed());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Form->pass_edit->text().isEmpty()) << "no password stays in the dialog";
    EXPECT_TRUE(Form->LoginBtn->isEnabled());
    EXPECT_EQ(Session->userLoginIndex(), 1);
    EXPECT_EQ(Session->loggedUser().username, "maint");
    ASSERT_EQ(Host.LoggedUsers.size(), 1);
    EXPECT_EQ(Host.LoggedUsers[0].ID, MaintId);
    EXPECT_FALSE(Host.MayAdministrate[0]) << "a maintenance user gets no administration";
    EXPECT_EQ(TloginForm::MainWindowCaption("maint"), "Morvick Vantor Viewer [ v. 2.5.4 ] - maint");

    ASSERT_EQ(Host.Rows.size(), 1u);
    const TeventLogItem& row = *Host.Rows[0];
    EXPECT_FALSE(row.BothLogs());
    EXPECT_EQ(row.ConfirmedBy(), "maint");
    EXPECT_EQ(row.EventState(), "Anmeldung");
    EXPECT_TRUE(row.ConfirmedDate().isValid());
    EXPECT_TRUE(Host.Errors.isEmpty());
    EXPECT_TRUE(Host.Questions.isEmpty()) << "no unread messages, no question";
}

TEST_F(LoginFormTest, WrongPasswordsAreRefusedAndSlowDown)
{
    Form->SetFailureDelays(200, 300);
    Form->show();
    const struct {
        const char* user;
        const char* password;
    } wrong[] = { { "admin", "LUMEK" }, { "admin", "lumek " }, { "maint", "" } };
    QElapsedTimer paused;
    for (const auto& w : wrong) {
        ASSERT_TRUE(waitUntil([&] { return !Form->LoginPaused(); }, std::chrono::seconds(5)));
        const int errorsBefore = int(Host.Errors.size());
        Enter(w.user, w.password);
        // Timed from before the click: the pause begins inside it, and a busy machine can take a while
        // between its start and the checks below.
        paused.start();
        Form->LoginBtnClick();
        EXPECT_TRUE(Form->IsLoginFailed()) << w.user << " / " << w.password;
        EXPECT_FALSE(Session->LoggedIn());
        EXPECT_TRUE(Form->isVisible()) << "the dialog stays";
        ASSERT_EQ(Host.Errors.size(), errorsBefore + 1);
        EXPECT_EQ(Host.Errors.last(), "Wrong password");
        // While the pause runs, the dialog takes no login at all, not even the right one.
        EXPECT_TRUE(Form->LoginPaused());
        EXPECT_FALSE(Form->LoginBtn->isEnabled());
        Enter("admin", "lumek");
        Form->LoginBtnClick();
        PressKey(Form->pass_edit, Qt::Key_Return);
        EXPECT_FALSE(Session->LoggedIn());
        EXPECT_EQ(Host.Errors.size(), errorsBefore + 1);
    }
    EXPECT_TRUE(Host.Rows.empty()) << "a failed login makes no event row";

    // The third pause, 300 ms: halfway between it and the first pause's 200 ms.
    ASSERT_TRUE(waitUntil([&] { return !Form->LoginPaused(); }, std::chrono::seconds(5)));
    EXPECT_GE(paused.elapsed(), 250) << "the pause grew (up to its longest)";
    EXPECT_TRUE(Form->LoginBtn->isEnabled());
    Enter("admin", "lumek");
    Form->LoginBtnClick();
    EXPECT_TRUE(Session->LoggedIn());
    EXPECT_TRUE(Host.MayAdministrate.value(0));
}

TEST_F(LoginFormTest, SilentLoginTriesOnlyItsAccount)
{
    // No account "user": the first account is not tried in its place, even with its very password.
    Form->SilentLogin("user", "lumek");
    EXPECT_TRUE(Form->IsLoginFailed());
    EXPECT_FALSE(Session->LoggedIn());
    EXPECT_TRUE(Host.Errors.isEmpty()) << "nothing to tell the operator before the dialog shows";

    AddUser("user", "5826", UserLevelNormal);
    Form->SilentLogin("user", "0000");
    EXPECT_TRUE(Form->IsLoginFailed());
    EXPECT_FALSE(Form->LoginPaused()) << "a silent failure does not slow the operator down";

    Form->SilentLogin("user", "5826");
    EXPECT_FALSE(Form->IsLoginFailed());
    EXPECT_EQ(Session->loggedUser().username, "user");
    EXPECT_EQ(Host.Rows.size(), 1u);
}

TEST_F(LoginFormTest, CancelEndsTheProgramOnlyWithNobodyLoggedIn)
{
    Form->show();
    PressKey(Form.get(), Qt::Key_Escape);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Host.Quits, 1);

    LogIn("admin");
    Form->show();
    Form->CancelBtn->click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Host.Quits, 1);
}

TEST_F(LoginFormTest, UnreadMessagesAreAnnounced)
{
    TSoundRecorder sounds;
    for (int i = 0; i < 120; ++i)
        TInboxStore::SendMessage(Connection.Database(), "maint", { AdminId }, QStringLiteral("m%1").arg(i));
    QSqlQuery q(Connection.Database());
    TVantorDatabase::Exec(q, "UPDATE messages SET readed = 1 WHERE message <> 'm119'");

    // The one unread message is the newest of many: it is announced all the same.
    Host.Answers = { TFormHost::mrYes };
    Form->show();
    Enter("admin", "lumek");
    Form->LoginBtnClick();
    ASSERT_TRUE(Session->LoggedIn());
    EXPECT_EQ(sounds.Songs, QList<int>({ 4 }));
    EXPECT_EQ(Host.Questions, QStringList({ "Read new messages?" }));
    EXPECT_EQ(Host.InboxOpened, 1);

    // Answered No: the inbox stays shut.
    Form->show();
    Enter("admin", "lumek");
    Form->LoginBtnClick();
    EXPECT_EQ(Host.Questions.size(), 2);
    EXPECT_EQ(Host.InboxOpened, 1);
}
