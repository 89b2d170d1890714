// The monitor's database work, access at command time, the SMTP account, and the language and style that
// survive a restart.
#include "monitor_test_support.h"

#include "model/services/email_settings.h"
#include "model/services/string_helpers.h"
#include "monitor/plan_view.h"
#include "monitor/watchdesk_program.h"
#include "records/event_log_item.h"
#include "records/scoped_connection.h"
#include "records/smtp_account_store.h"
#include "shell/caption_translator.h"
#include "shell/instance_guard.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// Fixture for the window's command tests. Its constructor stops Qt from quitting when a closed
// window was the last one, so a test can close one MonitorRun and open another. It also copies the
// language files before any window is built.
class MonitorCommands : public ::testing::Test {
protected:
    MonitorCommands()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
    }
    // Journal handed to each MonitorRun and to any FakeLinks a test makes, so a test can read what
    // was recorded through Lines().
    Journal Links;
};

// With the instance lock already held, Run must return AlreadyRunning after exactly one box. It
// must leave behind no database file, no log folder and an empty journal.
TEST_F(MonitorCommands, ASecondCopyEndsAfterItsBoxWithoutTouchingLogOrDatabase)
{
    const QString runtime = QDir::current().filePath("runtime");
    // The guard is taken in this process under the program's instance name and the same folder
    // given as LockFolder, so Run finds the name already locked.
    TInstanceGuard first(TWatchdeskProgram::InstanceName, runtime);
    ASSERT_TRUE(first.TryLock());
    // Collects the boxes shown while it lives; Seen is expected to hold only the one box Run
    // raises.
    BoxAnswerer boxes;
    TWatchdeskOptions options;
    options.LockFolder = runtime;
    options.MakeLinks = [this] { return std::make_unique<FakeLinks>(Links); };
    EXPECT_EQ(TWatchdeskProgram::Run(options), TWatchdeskProgram::AlreadyRunning);
    ASSERT_EQ(boxes.Seen.size(), 1);
    EXPECT_EQ(boxes.Seen.at(0).Text, "The program is already running.");
    EXPECT_FALSE(QFileInfo::exists("morvickVantor_db.dat"));
    EXPECT_FALSE(QFileInfo::exists("log"));
    EXPECT_TRUE(Links.Lines().isEmpty());
}

// Starts the window on an empty folder, then drives the debug switch, a failing statement and the
// string cipher through the window's own database calls.
TEST_F(MonitorCommands, DatabaseSetUpStatementsAndDebugSwitch)
{
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    // A new folder gets the tables and the administrator.
    ASSERT_EQ(window.userList().size(), 1);
    EXPECT_EQ(window.userList().first().username, "admin");
    EXPECT_FALSE(window.DEBUG_MODE());

    // The switch follows the newest RuntimeSettings row: after inserting 1 then 0 it reads false,
    // and one more 1 makes it true.
    EXPECT_TRUE(window.sql_upd_insert("INSERT INTO RuntimeSettings (rtsDebug) VALUES (?)", { 1 }));
    EXPECT_TRUE(window.sql_upd_insert("INSERT INTO RuntimeSettings (rtsDebug) VALUES (?)", { 0 }));
    EXPECT_FALSE(window.ReadDebugSwitch()); // the last row counts
    EXPECT_TRUE(window.sql_upd_insert("INSERT INTO RuntimeSettings (rtsDebug) VALUES (?)", { 1 }));
    EXPECT_TRUE(window.ReadDebugSwitch());
    // A statement that breaks a constraint fails and is logged; the connection is left closed.
    EXPECT_FALSE(window.sql_upd_insert("INSERT INTO smtp (host) VALUES (?)", { "mail.example" }));
    // An empty string encrypts to an empty string, and a value survives encrypt then decrypt
    // unchanged.
    EXPECT_EQ(window.encrypt_string(""), "");
    EXPECT_EQ(window.decrypt_string(window.encrypt_string("5826")), "5826");
    ASSERT_TRUE(run.Close());
    run.Destroy();
    // The main log is scanned only after Destroy; some line must begin with "UPSERT error: " from
    // the rejected smtp insert.
    bool logged = false;
    for (const QString& line : MainLogTexts())
        logged = logged || line.startsWith("UPSERT error: ");
    EXPECT_TRUE(logged);
}

// Runs the window once per account level, each in its own subfolder so each starts with a fresh
// database holding one account. Only the administrator case may open user settings or mail
// options; the others must see zero calls.
TEST_F(MonitorCommands, AccessIsCheckedWhenTheCommandRuns)
{
    const struct {
        const char* name;
        qint32 level;
        bool allowed;
    } cases[] = { { "operator", UserLevelNormal, false }, { "maintenance", UserLevelMaintenance, false },
        { "administrator", UserLevelAdministrator, true } };
    const QString top = QDir::currentPath();
    for (const auto& c : cases) {
        // Adds the case name to any failure message from this pass.
        SCOPED_TRACE(c.name);
        const QString folder = QDir(top).filePath(c.name);
        QDir().mkpath(folder);
        // The language files are copied again after the folder change because the window looks for
        // them under the current folder.
        QDir::setCurrent(folder);
        CopyLanguageFiles();
        AddSilentAccount(c.level);
        int administered = 0;
        int mailOptions = 0;
        TMonitorDialogs dialogs;
        // The dialog hooks only count their calls. The mail hook returns false, so nothing is ever
        // saved.
        dialogs.ShowUserSettings = [&](TFormHost&, TUserSession&, QWidget*) { ++administered; };
        dialogs.ShowEmailOptions = [&](QWidget*, TEmailSettings&, const QString&) {
            ++mailOptions;
            return false;
        };
        {
            MonitorRun run(Links, dialogs);
            ASSERT_TRUE(run.WaitLoaded());
            ASSERT_TRUE(run.Window().Access().LoggedIn());
            EXPECT_EQ(run.Window().FooterButton("settingsUser_btn")->isEnabled(), c.allowed);
            // Even with the button left enabled, the command itself asks again.
            run.Window().FooterButton("settingsUser_btn")->setEnabled(true);
            run.Window().FooterButton("settingsUser_btn")->click();
            run.Window().EmailOptionsBtnClick();
            EXPECT_EQ(administered, c.allowed ? 1 : 0);
            EXPECT_EQ(mailOptions, c.allowed ? 1 : 0);
            // Logged out, nobody may do anything.
            run.Window().Access().Logout();
            run.Window().settingsUser_btnClick();
            EXPECT_EQ(administered, c.allowed ? 1 : 0);
            EXPECT_FALSE(run.Window().CheckUserAccess(1));
        }
        QDir::setCurrent(top);
    }
}

TEST_F(MonitorCommands, TheSavedSmtpAccountIsTheOneInForceAndAnUnencryptedLoginIsWarnedAbout)
{
    AddSilentAccount(UserLevelAdministrator);
    QList<TEmailSettings> shown;
    QStringList warnings;
    TEmailSettings reply;
    bool save = false;
    TMonitorDialogs dialogs;
    // Records each form shown and its warning. While save is true it writes reply into the
    // settings and returns true; otherwise the form returns unchanged and false.
    dialogs.ShowEmailOptions = [&](QWidget*, TEmailSettings& settings, const QString& warning) {
        shown << settings;
        warnings << warning;
        if (save)
            settings = reply;
        return save;
    };
    MonitorRun run(Links, dialogs);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();

    // An empty table: the form gets the account the window holds.
    window.EmailSettings().SetSmtpHost("held.example");
    window.EmailOptionsBtnClick();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.last().SmtpHost(), "held.example");
    EXPECT_EQ(warnings.last(), QString());

    // The password is stored already encrypted; keeping the cipher lets the test compare the
    // column directly.
    const QString cipher = TJorvStringHelpers::encrypt_string("secret");
    const auto account = [&](const QString& host, TSMTPEncryptType enc) {
        TEmailSettings s;
        s.SetSmtpHost(host);
        s.SetSmtpPort(25);
        s.SetUsername("alarm@site.example");
        s.SetPassword(cipher);
        s.SetAuthMethod(TSMTPAuthenticatoinMethod::CommonPassword);
        s.SetEncryptType(enc);
        s.SetDisplayName("Site");
        return s;
    };
    // Saves a.example, then b.example, then a.example again. Reading by id afterwards must give
    // exactly b.example then a.example, so the second save of a.example leaves one row for it,
    // ordered after b.example.
    save = true;
    reply = account("a.example", TSMTPEncryptType::None);
    window.EmailOptionsBtnClick();
    reply = account("b.example", TSMTPEncryptType::TLSv12);
    window.EmailOptionsBtnClick();
    // Saving the older host again makes its row the one in force, without a second row for it.
    reply = account("a.example", TSMTPEncryptType::None);
    window.EmailOptionsBtnClick();
    // With save off, the form shows the account in force: a.example with no encryption. That is
    // why its warning is not empty. A box is then answered "Yes".
    save = false;
    window.EmailOptionsBtnClick();
    EXPECT_EQ(shown.last().SmtpHost(), "a.example");
    EXPECT_FALSE(warnings.last().isEmpty());
    run.Boxes.Answer("Yes");

    // A separate named connection reads the table directly, outside the window.
    TScopedConnection connection("smtp-check");
    QSqlQuery q(connection.Database());
    ASSERT_TRUE(q.exec("SELECT host, password FROM smtp ORDER BY id"));
    QStringList hosts;
    while (q.next()) {
        hosts << q.value(0).toString();
        EXPECT_EQ(q.value(1).toString(), cipher); // never the clear password
    }
    EXPECT_EQ(hosts, QStringList({ "b.example", "a.example" }));
    TEmailSettings newest;
    // LoadNewest must agree with the row order and return a.example.
    ASSERT_TRUE(TSmtpAccountStore::LoadNewest(connection.Database(), newest));
    EXPECT_EQ(newest.SmtpHost(), "a.example");

    ASSERT_TRUE(run.Close());
    run.Destroy();
    // The unencrypted-login warning must reach the main log at least twice.
    int logged = 0;
    for (const QString& line : MainLogTexts())
        logged += line.contains("the login goes over a link without encryption") ? 1 : 0;
    EXPECT_GE(logged, 2);
}

// Two runs share one folder. The first picks Deutsch and toggles Dark to Light; the second must
// start with both and show German captions on buttons and the zoom box.
TEST_F(MonitorCommands, LanguageAndStyleSurviveARestart)
{
    {
        MonitorRun run(Links);
        ASSERT_TRUE(run.WaitLoaded());
        TVantorMainWindow& window = run.Window();
        EXPECT_EQ(window.Language_combo()->currentText(), "English");
        EXPECT_EQ(window.CurrentStyle(), TStyleBook::Dark);
        window.Language_combo()->setCurrentIndex(window.Language_combo()->findText("Deutsch"));
        window.toggleStyleBtnClick();
        EXPECT_EQ(window.CurrentStyle(), TStyleBook::Light);
        EXPECT_EQ(qApp->styleSheet(), TStyleSwitch::StyleSheet(TStyleBook::Light));
        ASSERT_TRUE(run.Close());
    }
    {
        MonitorRun run(Links);
        ASSERT_TRUE(run.WaitLoaded());
        TVantorMainWindow& window = run.Window();
        EXPECT_EQ(window.Language_combo()->currentText(), "Deutsch");
        EXPECT_EQ(window.CurrentStyle(), TStyleBook::Light);
        EXPECT_EQ(window.findChild<QPushButton*>("ConfirmAll_Btn")->text(), "Alle bestätigen");
        EXPECT_EQ(window.FooterButton("aboutBtn")->text(), "Über");
        EXPECT_EQ(window.PlanView()->ZoomBox()->itemText(0), "Einpassen");
        EXPECT_EQ(window.PlanView()->ZoomBox()->itemText(4), "100 %");
        ASSERT_TRUE(run.Close());
    }
    // qApp outlives the test, so its style sheet is cleared to keep later tests on the default.
    qApp->setStyleSheet(QString());
}

// Adds three rows: needing confirmation and pending, needing it but confirmed, and needing none.
// After each style change only the pending row gets that style's fill, and the others keep 0.
TEST_F(MonitorCommands, StyleSwitchRecoloursOnlyUnconfirmedRowsThatNeedConfirmation)
{
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    auto& rows = run.Window().EventList();
    rows.push_back(std::make_unique<TeventLogItem>(nullptr, true, 1)); // pending
    rows.push_back(std::make_unique<TeventLogItem>(nullptr, true, 1)); // confirmed
    rows.back()->SetConfirmed(true);
    rows.push_back(std::make_unique<TeventLogItem>(nullptr, false, 1)); // needs none
    run.Window().ApplyStyle(TStyleBook::Light);
    EXPECT_EQ(rows[0]->FillColor(), TVantorMainWindow::PendingRowLight);
    EXPECT_EQ(rows[1]->FillColor(), 0u);
    EXPECT_EQ(rows[2]->FillColor(), 0u);
    run.Window().ApplyStyle(TStyleBook::Dark);
    EXPECT_EQ(rows[0]->FillColor(), TVantorMainWindow::PendingRowDark);
    // An id no panel has must give nullptr from each of the three lookups.
    EXPECT_EQ(run.Window().findFelkPanelById(QUuid::createUuid()), nullptr);
    EXPECT_EQ(run.Window().findVostrelPanelById(QUuid::createUuid()), nullptr);
    EXPECT_EQ(run.Window().findKeltoPanelById(QUuid::createUuid()), nullptr);
    ASSERT_TRUE(run.Close());
    qApp->setStyleSheet(QString());
}

// Gathers every caption key and requires both language files to hold each one. Keys come from the
// widgets shown, from lookup calls in the shell and monitor sources, and from prefixed strings in
// the link and record sources.
TEST_F(MonitorCommands, EveryKeyTheProgramShowsIsInEachLanguageFile)
{
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    QStringList keys;
    for (QWidget* widget : run.Window().findChildren<QWidget*>()) {
        const QString key = TCaptionTranslator::KeyOf(widget);
        if (!key.isEmpty())
            keys << key;
    }
    // And the keys the code looks up.
    // The key is the literal after the widget argument, or the first one; a footer button's follows its name;
    // the dialogs ask their host.
    const QRegularExpression lookup(
        R"re((?:translateMessage|TranslateOr|SetKey|header|FHost\.Text|FHost\.Caption)\((?:[^()"]*,\s*)?\s*QStringLiteral\("([^"]+)"\)|AddFooterButton\(QStringLiteral\("[^"]+"\),\s*QStringLiteral\("([^"]+)"\))re");
    // Only .cpp files directly in each folder are read; the iterator is given no subdirectory
    // flag. For example, TranslateOr(w, QStringLiteral("k")) yields k through group 1.
    // AddFooterButton(QStringLiteral("n"), QStringLiteral("k")) leaves group 1 empty and yields k
    // through group 2.
    for (const char* folder : { "src/shell", "src/monitor" }) {
        QDirIterator it(QStringLiteral(VANTOR_SOURCE_DIR "/") + folder, { "*.cpp" }, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            auto matches = lookup.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                keys << (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
            }
        }
    }
    // The links' rows and the alarm mails name their keys by their prefixes.
    const QRegularExpression linkKey(R"re("((?:log_message_label|log_event|label_smtp)_[A-Za-z0-9_]+)")re");
    // Here any quoted string that starts with one of the three prefixes, followed by an
    // underscore, counts as a key.
    for (const char* folder : { "src/fire_link", "src/intruder_link", "src/records" }) {
        QDirIterator it(QStringLiteral(VANTOR_SOURCE_DIR "/") + folder, { "*.cpp" }, QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            auto matches = linkKey.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext())
                keys << matches.next().captured(1);
        }
    }
    // Each key is checked once per language. The count above 25 guards against the scans silently
    // matching nothing.
    keys.removeDuplicates();
    EXPECT_GT(keys.size(), 25);
    for (const QString language : { "English", "Deutsch" }) {
        QHash<QString, QString> table;
        // The files are read from lang/<name>/<name> under the current folder, where the fixture
        // copied them.
        ASSERT_TRUE(TLanguageStore::LoadLanguageFile(table, "lang/" + language + "/" + language));
        for (const QString& key : keys)
            EXPECT_TRUE(table.contains(key)) << language.toStdString() << ": " << key.toStdString();
    }
    ASSERT_TRUE(run.Close());
}

} // namespace

namespace {

// Stored sizes of 0, 99999 and 50 are all unusable. The window must ignore them and lay out both
// side holders at 265 pixels wide and the panel list at about 190 high.
TEST_F(MonitorCommands, StoredPanelSizesOutsideTheScreenFallBack)
{
    TRegistryStrings::WriteRegistryString("EventPnl", "0");
    TRegistryStrings::WriteRegistryString("TreeviewPnl", "99999");
    TRegistryStrings::WriteRegistryString("MiniPnlHeight", "50");
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    // Lets pending layout events run so the sizes read below are the laid-out ones.
    QApplication::processEvents();
    EXPECT_EQ(run.Window().PanelHolderCC()->width(), 265);
    EXPECT_EQ(run.Window().PanelHolderRC()->width(), 265);
    // The splitter hands out its rounding pixel where it likes.
    EXPECT_NEAR(run.Window().PanelsList()->height(), 190, 1);
    ASSERT_TRUE(run.Close());
}

// A fresh folder has no stored sizes, and loading the window must write positive values for both
// panels.
TEST_F(MonitorCommands, MissingPanelSizesAreWrittenAtStart)
{
    MonitorRun run(Links);
    ASSERT_TRUE(run.WaitLoaded());
    EXPECT_GT(TRegistryStrings::ReadRegistryString("EventPnl").toInt(), 0);
    EXPECT_GT(TRegistryStrings::ReadRegistryString("TreeviewPnl").toInt(), 0);
    ASSERT_TRUE(run.Close());
}

} // namespace
