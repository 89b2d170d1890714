// The main window as the host of its dialogs: the forms open from the footer, and the login a form makes
// is the login every access check of the window reads.
#include "monitor_test_support.h"

#include "monitor/login_form.h"
#include "records/event_log_item.h"
#include "records/scoped_connection.h"
#include "records/user_store.h"
#include "records/vantor_database.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// Fixture for the window-and-forms tests: it keeps the application alive while windows close,
// copies the language files, and adds helpers for extra accounts and for counting login rows.
class MainWindowForms : public ::testing::Test {
protected:
    MainWindowForms()
    {
        // Dialogs and the window close again and again during a test; without this, Qt would quit
        // the application when the last window closes.
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
    }
    static void AddAccount(const QString& name, const QString& password, qint32 level)
    {
        TScopedConnection connection("test-more-accounts");
        // Each call adds one more account beside the silent one, with its own password and user
        // level.
        TUserStore::AddUser(connection.Database(), name, password, level);
    }
    // Counts rows whose state is exactly "Logged in": here, one after the silent login and two
    // after the form logs in "chief".
    static int LoginRows(TVantorMainWindow& window)
    {
        int rows = 0;
        for (const auto& row : window.EventList())
            rows += row->EventState() == "Logged in" ? 1 : 0;
        return rows;
    }
    Journal Links;
};

TEST_F(MainWindowForms, ALoginInTheFormIsTheLoginTheWindowChecks)
{
    AddSilentAccount(UserLevelNormal);
    AddAccount("chief", "chief-pass", UserLevelAdministrator);
    // Starts from the real forms and replaces only the login: that form is filled in and submitted
    // with no operator present.
    TMonitorDialogs dialogs = TMonitorDialogs::Forms();
    // The operator picks another account in the real form and types its password.
    dialogs.ShowLogin = [](TFormHost& host, TUserSession& session, QWidget* window) {
        // The real login form, built on the same host and session the window uses, so its login is
        // the one the window reads.
        TloginForm form(host, session, window);
        form.show();
        form.username_combo->setCurrentText("chief");
        form.pass_edit->setText("chief-pass");
        form.LoginBtnClick();
    };
    MonitorRun run(Links, dialogs);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();

    // The silent login went through the same form: the operator account, its row, no administration.
    EXPECT_EQ(window.loggedUser().username, "user");
    EXPECT_EQ(window.LoggedUserLabel()->text(), "user");
    EXPECT_TRUE(window.windowTitle().endsWith(" - user"));
    EXPECT_FALSE(window.CheckUserAccess(int(TUserAction::UserAdministration)));
    EXPECT_FALSE(window.FooterButton("settingsUser_btn")->isEnabled());
    EXPECT_EQ(LoginRows(window), 1);

    // The click calls ShowLogin, which logs in "chief"; the checks below read that new login from
    // the window.
    window.FooterButton("changeUser_btn")->click();
    EXPECT_EQ(window.loggedUser().username, "chief");
    EXPECT_EQ(window.LoggedUserLabel()->text(), "chief");
    EXPECT_TRUE(window.CheckUserAccess(int(TUserAction::UserAdministration)));
    EXPECT_TRUE(window.CheckUserAccess(int(TUserAction::IntruderPopup)));
    EXPECT_TRUE(window.FooterButton("settingsUser_btn")->isEnabled());
    EXPECT_EQ(LoginRows(window), 2);

    // Logged out through the shared session, the window's own checks refuse at once.
    window.Access().Logout();
    EXPECT_FALSE(window.CheckUserAccess(int(TUserAction::FirePanelPopup)));
    // Nobody is logged in after the logout, so the close asks no question and no box needs an
    // answer.
    EXPECT_TRUE(run.Close());
}

TEST_F(MainWindowForms, FooterButtonsOpenTheirForms)
{
    AddSilentAccount(UserLevelAdministrator);
    MonitorRun run(Links, TMonitorDialogs::Forms());
    ASSERT_TRUE(run.WaitLoaded());
    ASSERT_TRUE(run.Window().Access().LoggedIn());

    // The forms whose caption the window gives them show it translated.
    const struct {
        const char* button;
        const char* form;
        const char* title;
    } cases[] = {
        { "changeUser_btn", "TloginForm", nullptr },
        { "settingsUser_btn", "TuserSettingsForm", nullptr },
        { "sendMsg_btn", "TinboxForm", nullptr },
        { "FullLog_button", "TBigLogForm", "Event log" },
        { "Values_button", "TSensValuesForm", "Dust levels" },
        { "EmailOptionsBtn", "TEmailOptionsFrm", nullptr },
    };
    // A click opens a modal dialog and blocks until it closes. A timer polls every 20 ms, records
    // the active dialog's class and title, then rejects it 50 ms later so the click returns.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QString shown;
        QString title;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Once a dialog is recorded, later ticks do nothing, so each case captures one dialog
            // and schedules one reject.
            if (!dialog || !shown.isEmpty())
                return;
            shown = QString::fromLatin1(dialog->metaObject()->className());
            title = dialog->windowTitle();
            QTimer::singleShot(50, dialog, [dialog] { dialog->reject(); });
        });
        closer.start();
        QToolButton* button = run.Window().FooterButton(c.button);
        // The button must count as visible within the window, even if the window itself is not on
        // screen.
        ASSERT_TRUE(button->isVisibleTo(&run.Window()));
        button->click();
        EXPECT_EQ(shown, c.form);
        // A null title means the window gives that form no caption of its own, so none is checked.
        if (c.title) {
            EXPECT_EQ(title, c.title);
        }
    }
    // Leaving the login form with somebody logged in keeps that user.
    EXPECT_EQ(run.Window().loggedUser().username, "user");

    // In German the forms' own texts are German.
    run.Window().SelectLanguage("Deutsch");
    const struct {
        const char* button;
        const char* label;
        const char* text;
    } german[] = {
        { "EmailOptionsBtn", "PanelsLabel", "Zentralen" },
        { "aboutBtn", "rightsLabel", "Alle Rechte vorbehalten." },
    };
    for (const auto& c : german) {
        SCOPED_TRACE(c.button);
        QString shown;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The result stays null until a dialog appears. "(none)" marks a dialog without the
            // named label, so the check fails with a readable value.
            if (!dialog || !shown.isNull())
                return;
            const auto* label = dialog->findChild<QLabel*>(c.label);
            shown = label ? label->text() : QStringLiteral("(none)");
            QTimer::singleShot(50, dialog, [dialog] { dialog->reject(); });
        });
        closer.start();
        run.Window().FooterButton(c.button)->click();
        EXPECT_EQ(shown, c.text);
    }
    run.Window().SelectLanguage("English");
    // A user is still logged in, so closing asks to confirm the exit; this sets the answer
    // beforehand.
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
