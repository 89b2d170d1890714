// The shared database: schema and set-up, connections, bound values, the statement runner and its log.
#include "model/services/string_helpers.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"
#include "records/password_hash.h"
#include "records/records_shutdown.h"
#include "records/scoped_connection.h"
#include "records/sql_manager.h"
#include "records/vantor_database.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// Lists the user tables in the rowid order of their sqlite_master entries, leaving out SQLite's
// own sqlite_ tables. The tests compare this list with the order in which the set-up is expected
// to create the tables.
QStringList tablesInCreationOrder(QSqlDatabase& db)
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(q,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                       "LIKE 'sqlite_%' ORDER BY rowid"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Binds the parameters, runs the statement and returns column 0 of the first row. When the
// statement yields no rows it returns a null QVariant, so a toInt() on the result gives 0 and a
// toString() gives an empty string.
QVariant scalar(QSqlDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

// Reads a file from the log folder under the current directory. If the file cannot be opened it
// returns an empty string, so a missing log makes the later contains() checks fail instead of the
// test stopping.
QString readLog(const QString& name)
{
    QFile f(QStringLiteral("log/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Runs the set-up once per program mode on a missing file. Monitor must create the six shared
// tables and then RuntimeSettings. Designer must create only the six.
TEST(Database, FreshSetupCreatesTablesInOrderAndOneAdministrator)
{
    struct TCase {
        TProgramMode mode;
        QStringList tables;
    };
    const QStringList six = { "users", "logs", "messages", "smtp", "panel_receiver", "mail_receiver" };
    for (const TCase& c : { TCase { TProgramMode::Monitor, six + QStringList { "RuntimeSettings" } },
             TCase { TProgramMode::Designer, six } }) {
        // Each case starts with no database file, so check_db takes the fresh set-up path rather
        // than the path for a file that already exists.
        QFile::remove(TVantorDatabase::DatabaseFileName());
        TScopedConnection con(QStringLiteral("test"));
        // check_db returns the user list and leaves the connection closed, as the next line
        // checks. Every later query therefore needs the Open call below.
        const QList<TUserList> users = TVantorDatabase::check_db(con.Database(), c.mode);
        EXPECT_FALSE(con.Database().isOpen()) << "set-up closes the connection";

        TVantorDatabase::Open(con.Database());
        EXPECT_EQ(tablesInCreationOrder(con.Database()), c.tables);
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users[0].username, "admin");
        EXPECT_EQ(users[0].userLevel, 0);

        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q, "SELECT username, userpass, realname, userinfo, userlevel FROM users");
        ASSERT_TRUE(q.next());
        // The password is stored as a hash, not as text, so it can only be checked with Verify
        // against the configured initial administrator password.
        EXPECT_TRUE(TPasswordHash::Verify(TVantorSettings::InitialAdminPassword(), q.value(1).toString()));
        // realname and userinfo must be stored as empty strings, not NULL. isNull() tells the two
        // apart, while toString() gives "" for both.
        EXPECT_FALSE(q.value(2).isNull());
        EXPECT_EQ(q.value(2).toString(), "");
        EXPECT_FALSE(q.value(3).isNull());
        EXPECT_EQ(q.value(3).toString(), "");
        EXPECT_FALSE(q.next());
        q.finish();

        EXPECT_EQ(scalar(con.Database(), "PRAGMA journal_mode").toString(), "wal");
        // Masks out group read, other read and other write. The result must be the empty
        // permission set, so only the owner and the owner's group writers can reach the file.
        EXPECT_EQ(QFileInfo(TVantorDatabase::DatabaseFileName()).permissions()
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        // Closes the connection before the next case removes the file and sets up again.
        con.Database().close();
    }
}

TEST(Database, SetupRunsAgainWithoutChangingAnything)
{
    TScopedConnection con(QStringLiteral("test"));
    // The first check_db makes sure the schema and the administrator exist. The two inserts then
    // add data that a second set-up must not touch.
    TVantorDatabase::check_db(con.Database(), TProgramMode::Monitor);
    TVantorDatabase::Open(con.Database());
    QSqlQuery q(con.Database());
    // A log row and a level-1 user named op. The admin remains the only administrator, which the
    // Designer listing below relies on.
    TVantorDatabase::Exec(q, "INSERT INTO logs (state) VALUES (?)", { "FIRE" });
    TVantorDatabase::Exec(
        q, "INSERT INTO users (username, userpass, userlevel) VALUES (?, ?, ?)", { "op", "x", 1 });
    // A snapshot of every CREATE statement in the schema, joined with ';'. Any table or index that
    // the second run added or altered would change this text.
    const QString before
        = scalar(con.Database(), "SELECT group_concat(sql, ';') FROM sqlite_master").toString();
    const QString adminPass
        = scalar(con.Database(), "SELECT userpass FROM users WHERE username = 'admin'").toString();
    q.finish();

    // Monitor mode lists every user, here admin and op, so 2. Designer mode lists only the
    // administrators, which gives one entry.
    const QList<TUserList> users = TVantorDatabase::check_db(con.Database(), TProgramMode::Monitor);
    EXPECT_EQ(users.size(), 2);
    const QList<TUserList> admins = TVantorDatabase::check_db(con.Database(), TProgramMode::Designer);
    ASSERT_EQ(admins.size(), 1) << "the designer lists administrators only";
    EXPECT_EQ(admins[0].username, "admin");

    // Reopens the connection because check_db closed it, then compares the schema, the log row
    // count and the admin hash with the values from before.
    TVantorDatabase::Open(con.Database());
    EXPECT_EQ(scalar(con.Database(), "SELECT group_concat(sql, ';') FROM sqlite_master").toString(), before);
    EXPECT_EQ(scalar(con.Database(), "SELECT COUNT(*) FROM logs").toInt(), 1);
    EXPECT_EQ(
        scalar(con.Database(), "SELECT userpass FROM users WHERE username = 'admin'").toString(), adminPass);
}

// One program's start-up set-up in a folder of the parent's choice, started by the test below in
// eight processes at once. It runs only when that test asks for it.
TEST(Database, DISABLED_SetupChildProgram)
{
    // The parent passes the folder, an id and a mode through the environment. Without them the
    // test skips, so a plain run of all disabled tests does nothing here.
    const QString folder = qEnvironmentVariable("VANTOR_SETUP_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "started by Database.SetupFromEightProgramsAtOnce";
    // Moves into the round's folder, so that the database file name, resolved against the current
    // directory, points at the file shared by all eight programs.
    ASSERT_TRUE(QDir::setCurrent(folder));
    const QString id = qEnvironmentVariable("VANTOR_SETUP_ID");
    const TProgramMode mode = qEnvironmentVariable("VANTOR_SETUP_MODE") == "designer" ? TProgramMode::Designer
                                                                                      : TProgramMode::Monitor;
    {
        // The empty ready-<id> file tells the parent that this program has started. The inner
        // scope closes the file straight away.
        QFile ready(QStringLiteral("ready-") + id);
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    }
    QElapsedTimer waited;
    waited.start();
    // Polls for the parent's go file every 200 microseconds. If it has not appeared after 60 s the
    // child fails.
    while (!QFile::exists("go")) {
        ASSERT_LT(waited.elapsed(), 60000) << "no start signal";
        QThread::usleep(200);
    }
    const QString name = TVantorDatabase::UniqueConnectionName(QStringLiteral("setup"));
    {
        // The inner scope destroys this QSqlDatabase handle before removeDatabase is called. Qt
        // warns when a connection is removed while a handle to it still exists.
        QSqlDatabase db = TVantorDatabase::AddConnection(name, TVantorDatabase::DatabaseFileName());
        try {
            // A set-up error is turned into a gtest failure rather than a crash. The parent then
            // sees it in the merged output together with a missing PASSED line.
            const QList<TUserList> users = TVantorDatabase::check_db(db, mode);
            // Whichever program created the administrator, each program must see exactly one user
            // named admin, in either mode, because no other users exist.
            ASSERT_EQ(users.size(), 1);
            EXPECT_EQ(users[0].username, "admin");
        } catch (const EVantorError& e) {
            ADD_FAILURE() << "set-up failed: " << e.Message().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// Programs started together on a new folder all set up the one database: every set-up succeeds, the
// tables are there, there is one administrator, and the file is in WAL mode.
TEST(Database, SetupFromEightProgramsAtOnce)
{
    // Eight concurrent set-ups, repeated in four new folders, round0 to round3, so that different
    // programs can win the race each time.
    constexpr int Programs = 8;
    constexpr int Rounds = 4;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const QString folder = QDir::current().filePath(QStringLiteral("round%1").arg(round));
        ASSERT_TRUE(QDir().mkpath(folder));
        std::vector<std::unique_ptr<QProcess>> programs;
        for (int i = 0; i < Programs; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VANTOR_SETUP_FOLDER", folder);
            env.insert("VANTOR_SETUP_ID", QString::number(i));
            // Odd ids run Designer and even ids run Monitor, so the two modes race on the same
            // file.
            env.insert("VANTOR_SETUP_MODE", i % 2 ? "designer" : "monitor");
            p->setProcessEnvironment(env);
            // Merged channels put stderr into the same buffer, so failure messages and the gtest
            // summary are both read by readAll below.
            p->setProcessChannelMode(QProcess::MergedChannels);
            // Starts this same test binary with only the child test enabled. The disabled prefix
            // is lifted by --gtest_also_run_disabled_tests.
            p->start(QCoreApplication::applicationFilePath(),
                { "--gtest_also_run_disabled_tests", "--gtest_filter=Database.DISABLED_SetupChildProgram" });
            programs.push_back(std::move(p));
        }
        for (auto& p : programs)
            ASSERT_TRUE(p->waitForStarted(30000));
        // Released together once every program is up, so that their set-ups really overlap.
        ASSERT_TRUE(vantor::test::waitUntil(
            [&] { return QDir(folder).entryList({ "ready-*" }, QDir::Files).size() == Programs; },
            std::chrono::seconds(60)));
        {
            // Creating the go file releases all eight programs at once, since each one polls for
            // it.
            QFile go(QDir(folder).filePath("go"));
            ASSERT_TRUE(go.open(QIODevice::WriteOnly));
        }
        for (auto& p : programs) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QString out = QString::fromUtf8(p->readAll());
            EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
            // A zero exit code alone is not enough. A skipped child also exits with 0, so the
            // summary must show that one test passed.
            EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        }

        // Opens the database file inside the round's folder rather than the current directory.
        TScopedConnection con(
            QStringLiteral("check"), QDir(folder).filePath(TVantorDatabase::DatabaseFileName()));
        // Whichever program came first, RuntimeSettings is the only table the designer leaves out, and
        // it comes last either way.
        EXPECT_EQ(tablesInCreationOrder(con.Database()), TVantorDatabase::TableNames(TProgramMode::Monitor));
        // However many programs found no administrator, only one administrator row may exist in
        // the end.
        EXPECT_EQ(scalar(con.Database(), "SELECT COUNT(*) FROM users").toInt(), 1);
        EXPECT_EQ(scalar(con.Database(), "PRAGMA journal_mode").toString(), "wal");
    }
}

// Existing accounts are never promoted or reset; a new administrator appears only when none exists.
TEST(Database, DefaultAdministratorRule)
{
    // Each case lists the users that exist beforehand and the name of the administrator expected
    // to be added. An empty name means nothing is added.
    struct TCase {
        const char* what;
        QList<QPair<QString, int>> existing;
        QString expectedNewAdmin; // empty: nothing added
    };
    // Names are tried in the order admin, admin1, admin2 and so on. For example, if admin and
    // admin1 are both taken, the new administrator is admin2. Level 0 marks an administrator.
    const TCase cases[] = {
        { "an 'admin' of level 1 is left alone and another name is taken", { { "admin", 1 } }, "admin1" },
        { "names admin and admin1 taken", { { "admin", 2 }, { "admin1", 1 } }, "admin2" },
        { "any administrator counts, whatever its name", { { "chief", 0 }, { "admin", 1 } }, "" },
        { "no admin and no administrator", { { "op", 1 } }, "admin" },
    };
    // A non-ASCII initial password, so that the hash check below also covers UTF-8 handling.
    TVantorSettings::SetValue(TVantorSettings::KeyInitialAdminPassword, QStringLiteral("Start-Wört"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file for each case. The users come only from the case's rows, as the "no admin"
        // case shows by expecting an admin to be added.
        QFile::remove(TVantorDatabase::DatabaseFileName());
        TScopedConnection con(QStringLiteral("test"));
        TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
        QSqlQuery q(con.Database());
        // Each existing user gets the password text keep-<name>, so that any reset or rehash of an
        // existing account would show in the checks below.
        for (const auto& [name, level] : c.existing)
            TVantorDatabase::Exec(q, "INSERT INTO users (username, userpass, userlevel) VALUES (?, ?, ?)",
                { name, QStringLiteral("keep-") + name, level });
        q.finish();
        const int before = scalar(con.Database(), "SELECT COUNT(*) FROM users").toInt();

        // checkAdmExist returns true exactly when it has added an administrator.
        EXPECT_EQ(TVantorDatabase::checkAdmExist(con.Database()), !c.expectedNewAdmin.isEmpty());

        for (const auto& [name, level] : c.existing) {
            QSqlQuery check(con.Database());
            TVantorDatabase::Exec(
                check, "SELECT userpass, userlevel FROM users WHERE username = ?", { name });
            ASSERT_TRUE(check.next());
            EXPECT_EQ(check.value(0).toString(), QStringLiteral("keep-") + name);
            EXPECT_EQ(check.value(1).toInt(), level);
        }
        const int after = scalar(con.Database(), "SELECT COUNT(*) FROM users").toInt();
        if (c.expectedNewAdmin.isEmpty()) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(after, before + 1);
            // The new row must have the expected name and level 0, and its stored hash must match
            // the configured password.
            const QString stored = scalar(con.Database(),
                "SELECT userpass FROM users WHERE username = ? AND "
                "userlevel = 0",
                { c.expectedNewAdmin })
                                       .toString();
            EXPECT_TRUE(TPasswordHash::Verify(QStringLiteral("Start-Wört"), stored));
        }
        // A second start adds nothing more.
        EXPECT_FALSE(TVantorDatabase::checkAdmExist(con.Database()));
    }
}

// ReadDebugSwitch returns false when the table is missing and when it has no rows. Otherwise it
// follows the most recently inserted row, so inserting 1 and then 0 gives false.
TEST(Database, DebugSwitchIsTheLastRow)
{
    TScopedConnection con(QStringLiteral("test"));
    EXPECT_FALSE(TVantorDatabase::ReadDebugSwitch(con.Database())) << "no table";
    TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    EXPECT_FALSE(TVantorDatabase::ReadDebugSwitch(con.Database())) << "no row";
    QSqlQuery q(con.Database());
    TVantorDatabase::Exec(q, "INSERT INTO RuntimeSettings (rtsDebug) VALUES (1)");
    EXPECT_TRUE(TVantorDatabase::ReadDebugSwitch(con.Database()));
    TVantorDatabase::Exec(q, "INSERT INTO RuntimeSettings (rtsDebug) VALUES (0)");
    EXPECT_FALSE(TVantorDatabase::ReadDebugSwitch(con.Database()));
}

TEST(SQLManager, TextsRoundTripThroughBoundParameters)
{
    {
        TScopedConnection con(QStringLiteral("setup"));
        TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    }
    // Quotes, a percent sign, SQL-like text, non-ASCII text, an empty string, a backslash with a
    // newline and placeholder-like characters. Each is bound as a value, so none of them may
    // change the statement.
    const QStringList texts = { "He said \"fire\"", "it's 100% sure!", "'); DROP TABLE logs; --",
        "Zóna Řež – 東京 🔥", "", "a\\b\nline two", "?:name $1" };
    TSQLManager m;
    m.PrepareConnection(TVantorDatabase::DatabaseFileName(), "SQLite");
    for (const QString& t : texts)
        m.Insert("INSERT INTO logs (panel_name, zone_name, state, event_type) VALUES (?, ?, ?, ?)",
            { t, t, t, 7 });
    EXPECT_FALSE(m.Connect()) << "the connection is open only inside a call";

    const TQueryResult rows
        = m.Select("SELECT panel_name, zone_name, state, event_type, typeof(event_type) AS t "
                   "FROM logs ORDER BY id");
    ASSERT_EQ(rows.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(rows[i]["panel_name"].toString(), texts[i]);
        EXPECT_EQ(rows[i]["state"].toString(), texts[i]);
        EXPECT_EQ(rows[i]["t"].toString(), "text") << "event_type keeps its text affinity";
        EXPECT_EQ(rows[i]["event_type"].toString(), "7");
        EXPECT_EQ(rows[i]["event_type"].toInt(), 7);
    }
    // A bound parameter filter on the non-ASCII text must match exactly one of the seven rows.
    const TQueryResult filtered = m.Select("SELECT COUNT(*) AS n FROM logs WHERE state = ?", { texts[3] });
    ASSERT_EQ(filtered.size(), 1);
    EXPECT_EQ(filtered[0]["n"].toInt(), 1);
}

// The shared log gets errors always and statements only in debug mode; never the values.
TEST(SQLManager, FailuresRaiseAndLogWithoutValues)
{
    {
        TScopedConnection con(QStringLiteral("setup"));
        TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    }
    // This value is bound in every statement below, and the log must never contain it.
    const QString secret = QStringLiteral("s3cr3t-value");
    {
        TSQLManager m;
        m.PrepareConnection();
        m.Insert("INSERT INTO logs (state) VALUES (?)", { secret });
        try {
            // A statement that fails raises an EVantorError whose message begins with the
            // operation, here "Error inserting SQL ".
            m.Insert("INSERT INTO nosuchtable (a) VALUES (?)", { secret });
            FAIL() << "no exception";
        } catch (const EVantorError& e) {
            EXPECT_TRUE(e.Message().startsWith("Error inserting SQL ")) << e.Message().toStdString();
        }
        try {
            m.Select("SELECT * FROM nosuchtable WHERE a = ?", { secret });
            FAIL() << "no exception";
        } catch (const EVantorError& e) {
            EXPECT_TRUE(e.Message().startsWith("Error selecting ")) << e.Message().toStdString();
        }
        // The debug switch is static and applies to all managers, so it is turned off again
        // straight away to keep other tests from logging statements.
        TSQLBaseManager::SetDebugMode(true);
        m.Insert("INSERT INTO logs (state) VALUES (?)", { secret });
        TSQLBaseManager::SetDebugMode(false);
    }
    // Shutting down stops the shared log, so everything it holds is in the file before the file is
    // read.
    TRecordsShutdown::Run();
    const QString log = readLog("SQLManager.log");
    EXPECT_TRUE(log.contains("Error insert/update ")) << log.toStdString();
    EXPECT_TRUE(log.contains("Error Selecting: ")) << log.toStdString();
    EXPECT_EQ(log.count("Trying to insert/update SQL: INSERT INTO logs (state) VALUES (?)"), 1)
        << "one statement line, from debug mode only";
    EXPECT_FALSE(log.contains(secret));
}

TEST(SQLManager, ConnectFailureCarriesTheDriverMessage)
{
    TSQLManager m;
    // A folder that does not exist, so opening the database must fail.
    m.PrepareConnection(QStringLiteral("no/such/folder/db.dat"), QString());
    try {
        m.SetConnect(true);
        FAIL() << "no exception";
    } catch (const EVantorError& e) {
        EXPECT_TRUE(e.Message().startsWith("Error connecting ")) << e.Message().toStdString();
    }
    // After the failed connect, the manager reports that it is not connected.
    EXPECT_FALSE(m.Connect());
}
