// User administration: adding, changing and deleting accounts by the level rules; passwords never shown.
#include "monitor/user_settings_form.h"

#include "form_test_support.h"
#include "records/user_store.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace vantor::test;

namespace {

// An administrator, who is logged in, and an operator, with the form shown so it loads the list on
// opening.
class UserSettingsFormTest : public TMonitorFixture {
protected:
    void SetUp() override
    {
        TMonitorFixture::SetUp();
        // The IDs are kept so that passwords can be checked straight in the store.
        AdminId = AddUser("admin", "lumek", UserLevelAdministrator);
        OperatorId = AddUser("op", "op-pw", UserLevelNormal);
        LogIn("admin");
        Form = std::make_unique<TuserSettingsForm>(Host, *Session);
        Form->show();
    }
    void TearDown() override { Form.reset(); }

    QString EntryText(int row) const { return Form->userListBox->item(row)->text(); }
    // Checks against the store itself, bypassing both the session and the form.
    bool Check(qint32 id, const QString& password)
    {
        return TUserStore::CheckPassword(Connection.Database(), id, password);
    }

    qint32 AdminId = 0;
    qint32 OperatorId = 0;
    std::unique_ptr<TuserSettingsForm> Form;
};

} // namespace

// Hiding and showing again reloads the list so the account added after SetUp appears; each entry
// is "name - kind", with the logged user marked "Current user" instead.
TEST_F(UserSettingsFormTest, ListShowsEachAccountAndItsKind)
{
    AddUser("tech <b>", "t", UserLevelMaintenance);
    // A translation from the host replaces the kind's text.
    Host.Texts["Normal user"] = "Bediener";
    Form->hide();
    Form->show();
    ASSERT_EQ(Form->userListBox->count(), 3);
    EXPECT_EQ(EntryText(0), "admin - Current user");
    EXPECT_EQ(Form->userListBox->item(0)->foreground().color().rgba(), 0xFF4CC24Cu);
    EXPECT_EQ(EntryText(1), "op - Bediener") << "a kind with a translation shows it";
    EXPECT_EQ(EntryText(2), "tech <b> - Maintenance user");
    EXPECT_EQ(Form->userListBox->item(2)->foreground().color().rgba(), 0xFF6495EDu);
    // With nothing selected the editing area is hidden and deletion is off.
    EXPECT_FALSE(Form->EditingAreaShown());
    EXPECT_FALSE(Form->RemoveUser_btn->isEnabled());
}

TEST_F(UserSettingsFormTest, AddingChecksNamePasswordAndDuplicates)
{
    Form->addNewUser_btnClick();
    EXPECT_TRUE(Form->Adding());
    EXPECT_TRUE(Form->EditingAreaShown());
    EXPECT_TRUE(Form->userRadio->isChecked());

    const struct {
        const char* name;
        const char* password;
        const char* error;
    } refused[] = { { "", "pw", "Username is empy" }, { "new", "", "Password is empy" },
        { "op", "pw", "User exists" } };
    for (const auto& r : refused) {
        Form->username_edit->setText(r.name);
        Form->userpass_edit->setText(r.password);
        Form->savenewUserBtnClick();
        // takeLast removes the error, so the final isEmpty check only sees new ones.
        EXPECT_EQ(Host.Errors.takeLast(), r.error);
        EXPECT_TRUE(Form->EditingAreaShown());
    }
    // None of the refused entries was saved.
    EXPECT_EQ(Session->userList().size(), 2);

    Form->username_edit->setText("new");
    Form->userpass_edit->setText("Neu!pw");
    Form->maintenanceRadio->setChecked(true);
    // Return in the password field saves just as the button does.
    PressKey(Form->userpass_edit, Qt::Key_Return);
    ASSERT_EQ(Session->userList().size(), 3);
    const TUserList added = Session->userList().last();
    EXPECT_EQ(added.username, "new");
    EXPECT_EQ(added.userLevel, UserLevelMaintenance);
    EXPECT_TRUE(Check(added.ID, "Neu!pw"));
    EXPECT_EQ(Form->userListBox->count(), 3);
    EXPECT_FALSE(Form->EditingAreaShown());
    EXPECT_TRUE(Form->username_edit->text().isEmpty());
    EXPECT_TRUE(Host.Errors.isEmpty());
}

TEST_F(UserSettingsFormTest, ChangingNeverShowsThePasswordAndKeepsItWhenEmpty)
{
    // Row 1 is the operator.
    Form->userListBoxClick(1);
    EXPECT_FALSE(Form->Adding());
    EXPECT_TRUE(Form->EditingAreaShown());
    EXPECT_EQ(Form->username_edit->text(), "op");
    EXPECT_TRUE(Form->userpass_edit->text().isEmpty()) << "a password is never filled in";
    EXPECT_TRUE(Form->userRadio->isChecked());
    EXPECT_TRUE(Form->RemoveUser_btn->isEnabled());

    // Renamed to a name another account has: accepted; the empty password keeps the old one.
    Form->username_edit->setText("admin");
    Form->adminRadio->setChecked(true);
    Form->savenewUserBtnClick();
    EXPECT_TRUE(Host.Errors.isEmpty());
    EXPECT_EQ(Session->userList()[1].username, "admin");
    EXPECT_EQ(Session->userList()[1].userLevel, UserLevelAdministrator);
    EXPECT_TRUE(Check(OperatorId, "op-pw"));

    Form->userListBoxClick(1);
    Form->username_edit->setText("op");
    Form->userpass_edit->setText("changed");
    Form->savenewUserBtnClick();
    EXPECT_TRUE(Check(OperatorId, "changed"));
    EXPECT_FALSE(Check(OperatorId, "op-pw"));
    // The operator is not the logged user, so the host hears of no change to the logged account.
    EXPECT_TRUE(Host.LoggedUsers.isEmpty()) << "the logged user's own account did not change";
}

TEST_F(UserSettingsFormTest, LastAdministratorStaysAndTheFormSaysWhy)
{
    // The logged administrator demotes itself while it is the only one.
    Form->userListBoxClick(0);
    // The logged user's own entry cannot be deleted.
    EXPECT_FALSE(Form->RemoveUser_btn->isEnabled()) << "the logged user cannot be deleted";
    Form->userRadio->setChecked(true);
    Form->savenewUserBtnClick();
    // Demoting the only administrator is refused and the level stays.
    EXPECT_EQ(Host.Errors.takeLast(), "The last administrator can be neither demoted nor deleted");
    EXPECT_EQ(Session->loggedUser().userLevel, UserLevelAdministrator);

    // With a second administrator it may, and the main window hears of it.
    Form->userListBoxClick(1);
    Form->adminRadio->setChecked(true);
    Form->savenewUserBtnClick();
    Form->userListBoxClick(0);
    Form->userRadio->setChecked(true);
    Form->savenewUserBtnClick();
    EXPECT_TRUE(Host.Errors.isEmpty());
    EXPECT_EQ(Session->loggedUser().userLevel, UserLevelNormal);
    // The demotion tells the main window exactly once that administration is no longer allowed.
    ASSERT_EQ(Host.MayAdministrate.size(), 1);
    EXPECT_FALSE(Host.MayAdministrate[0]);

    // No longer an administrator: its changes are not carried out.
    Form->userListBoxClick(1);
    Form->userRadio->setChecked(true);
    Form->savenewUserBtnClick();
    // Made a normal user, the logged account's save leaves the operator an administrator.
    EXPECT_EQ(Session->userList()[1].userLevel, UserLevelAdministrator);
}

TEST_F(UserSettingsFormTest, DeletingFollowsTheRules)
{
    const qint32 thirdId = AddUser("third", "x", UserLevelNormal);
    Form->hide();
    Form->show();
    ASSERT_EQ(Form->userListBox->count(), 3);

    // The first entry is never deleted, and nothing happens without a selection.
    Form->RemoveUser_btnClick();
    Form->userListBox->setCurrentRow(0);
    Form->RemoveUser_btnClick();
    EXPECT_TRUE(Host.Questions.isEmpty());

    Form->userListBoxClick(2);
    // The host answers No, so the question is asked and the list keeps all three.
    Host.Answers = { TFormHost::mrNo };
    Form->RemoveUser_btn->click();
    EXPECT_EQ(Host.Questions.takeLast(), "You are about to delete a user! Please confirm");
    EXPECT_EQ(Session->userList().size(), 3);

    Host.Answers = { TFormHost::mrYes };
    Form->RemoveUser_btn->click();
    ASSERT_EQ(Session->userList().size(), 2);
    EXPECT_EQ(Form->userListBox->count(), 2);
    // After a deletion nothing is selected, so the button is off again.
    EXPECT_FALSE(Form->RemoveUser_btn->isEnabled());
    EXPECT_FALSE(TUserStore::UserNameExists(Connection.Database(), "third"));
    EXPECT_NE(thirdId, 0);

    // A logged user who is no administrator (any more) deletes nothing, and asks nothing.
    Host.Questions.clear();
    QSqlQuery q(Connection.Database());
    // The levels are changed behind the form and reloaded, so the logged account is no longer an
    // administrator.
    TVantorDatabase::Exec(q, "UPDATE users SET userlevel = 0 WHERE id = ?", { OperatorId });
    TVantorDatabase::Exec(q, "UPDATE users SET userlevel = 1 WHERE id = ?", { AdminId });
    Session->getALlusers();
    Form->userListBoxClick(1);
    Host.Answers = { TFormHost::mrYes };
    Form->RemoveUser_btnClick();
    EXPECT_EQ(Session->userList().size(), 2);
    // Refused before asking: the queued Yes is never used.
    EXPECT_TRUE(Host.Questions.isEmpty());
}
