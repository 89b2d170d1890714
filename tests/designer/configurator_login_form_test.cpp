// The designer's login against a real database file: administrators only, the password checked against
// the stored hash when Login is pressed, Enter logs in, failed tries wait longer each time, and the form
// keeps to the middle of its window.
#include "test_support.h"

#include "designer/configurator_login_form.h"
#include "model/services/vantor_settings.h"
#include "records/user_store.h"
#include "records/vantor_database.h"
#include "shell/language_store.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

class ConfiguratorLogin : public ::testing::Test {
protected:
    ConfiguratorLogin()
    {
        // The form's messages are their keys: no language is in force, whatever a test before this one in
        // the same process chose.
        TLanguageStore::Instance().Clear();
        Db = TVantorDatabase::AddConnection(
            QStringLiteral("login-test"), TVantorDatabase::DatabaseFileName());
        TVantorDatabase::check_db(Db, TProgramMode::Designer);
        TVantorDatabase::Open(Db);
        TUserStore::AddUser(Db, QStringLiteral("operator"), QStringLiteral("op-secret"), UserLevelNormal);
        TUserStore::AddUser(
            Db, QStringLiteral("service"), QStringLiteral("svc-secret"), UserLevelMaintenance);
        TUserStore::AddUser(
            Db, QStringLiteral("chief"), QStringLiteral("Chief-Secret"), UserLevelAdministrator);
        Users = TVantorDatabase::getALlusers(Db, TProgramMode::Designer);
    }
    ~ConfiguratorLogin() override
    {
        Db.close();
        Db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("login-test"));
    }

    QSqlDatabase Db;
    QList<TUserList> Users;
    QStringList Errors;
};

TEST_F(ConfiguratorLogin, OnlyAdministratorsAreListedAndThePasswordIsCheckedExactly)
{
    TConfiguratorLoginForm form(Db, Users);
    form.SetErrorBox([this](const QString& text) { Errors << text; });
    form.SetFailureDelays(0, 0);
    QStringList listed;
    for (int i = 0; i < form.username_combo->count(); ++i)
        listed << form.username_combo->itemText(i);
    EXPECT_EQ(listed, QStringList({ "admin", "chief" }));

    const struct {
        const char* user;
        const char* password;
        bool logs;
    } cases[] = {
        { "chief", "chief-secret", false }, // letter case counts
        { "chief", "", false },
        { "admin", "Chief-Secret", false }, // another account's password
        { "chief", "Chief-Secret", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        form.username_combo->setCurrentIndex(form.username_combo->findText(QString::fromLatin1(c.user)));
        form.pass_edit->setText(QString::fromLatin1(c.password));
        const int errorsBefore = int(Errors.size());
        form.LoginBtnClick();
        EXPECT_EQ(form.LoggedIn(), c.logs);
        // The typed password never stays in the field.
        EXPECT_TRUE(form.pass_edit->text().isEmpty());
        EXPECT_EQ(Errors.size() - errorsBefore, c.logs ? 0 : 1);
    }
    EXPECT_EQ(form.loggedUser().username, "chief");
    EXPECT_FALSE(form.LoginBtn->isEnabled());
    // Accounts of other levels cannot log in at all.
    TConfiguratorLoginForm other(Db, Users);
    EXPECT_FALSE(other.LoginAs(QStringLiteral("operator"), QStringLiteral("op-secret")));
    EXPECT_TRUE(other.LoginAs(QStringLiteral("admin"), TVantorSettings::InitialAdminPassword()));
}

TEST_F(ConfiguratorLogin, FailedTriesWaitLongerEachTimeAndEnterLogsIn)
{
    TConfiguratorLoginForm form(Db, Users);
    form.SetErrorBox([this](const QString& text) { Errors << text; });
    form.SetFailureDelays(60, 1000);
    form.username_combo->setCurrentIndex(form.username_combo->findText("chief"));

    QElapsedTimer paused;
    for (int failure = 1; failure <= 2; ++failure) {
        SCOPED_TRACE(failure);
        form.pass_edit->setText(QStringLiteral("wrong"));
        // Timed from before the click: the pause begins inside it, and a busy machine can take a while
        // between its start and the click's return.
        paused.start();
        form.LoginBtnClick();
        EXPECT_EQ(Errors.last(), "wrong_pass_err");
        ASSERT_TRUE(form.LoginPaused());
        EXPECT_FALSE(form.LoginBtn->isEnabled());
        // While paused, even the right password is not taken.
        form.pass_edit->setText(QStringLiteral("Chief-Secret"));
        form.LoginBtnClick();
        EXPECT_FALSE(form.LoggedIn());
        ASSERT_TRUE(waitUntil([&] { return !form.LoginPaused(); }, std::chrono::seconds(5)));
        const qint64 waited = paused.elapsed();
        // 60 ms after the first failure, 120 ms after the second.
        EXPECT_GE(waited, failure * 60 - 10);
        EXPECT_TRUE(form.LoginBtn->isEnabled());
    }
    form.pass_edit->setText(QStringLiteral("Chief-Secret"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.pass_edit, &enter);
    EXPECT_TRUE(form.LoggedIn());
}

TEST_F(ConfiguratorLogin, EscapeClosesWithoutALogin)
{
    TConfiguratorLoginForm form(Db, Users);
    form.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.LoggedIn());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ConfiguratorLogin, StaysCentredOnTheWindowThatIsMaximisedAfterItCameUp)
{
    QWidget window;
    window.setGeometry(0, 0, 400, 300);
    window.show();
    TConfiguratorLoginForm form(Db, Users, &window);
    form.show();
    const auto centred = [&] {
        return (form.frameGeometry().center() - window.frameGeometry().center()).manhattanLength() <= 2;
    };
    EXPECT_TRUE(waitUntil(centred, std::chrono::seconds(2)));
    // The window takes its final size once the form is up, as a maximised start does.
    window.setGeometry(0, 0, 1600, 900);
    EXPECT_TRUE(waitUntil(centred, std::chrono::seconds(2)))
        << form.frameGeometry().center().x() << " " << form.frameGeometry().center().y();
    form.reject();
    window.setGeometry(0, 0, 800, 600);
    QApplication::processEvents();
}

} // namespace
