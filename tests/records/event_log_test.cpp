// Event rows, event types and the journal writer, including many journalling threads against a
// reader in a second process.
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "records/event_type_manager.h"
#include "records/records_shutdown.h"
#include "records/scoped_connection.h"
#include "records/sql_base_manager.h"
#include "records/vantor_database.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

void createTables()
{
    TScopedConnection con(QStringLiteral("setup"));
    TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
}

qint64 countRows(const QString& where = QString(), const QVariantList& params = {})
{
    TScopedConnection con(QStringLiteral("count"));
    QSqlQuery q(con.Database());
    TVantorDatabase::Exec(q, QStringLiteral("SELECT COUNT(*) FROM logs ") + where, params);
    return q.next() ? q.value(0).toLongLong() : -1;
}

QString readSqlLog()
{
    QFile f("log/SQLManager.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void removeDatabase()
{
    for (const char* suffix : { "", "-wal", "-shm" })
        QFile::remove(TVantorDatabase::DatabaseFileName() + QLatin1String(suffix));
}

int openFileCount()
{
    return int(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

// An outside program reading the journal over and over until told to stop. It says when its first
// read is done and at the end prints its number of reads, of errors, and of reads that found some but
// not all of the expected rows (reads while rows were being written). Every error goes to its
// standard error.
class TReaderProcess {
public:
    TReaderProcess(double busyTimeoutSeconds, qint64 expectedRows)
    {
        QFile::remove("reader.stop");
        QFile::remove("reader.ready");
        FProcess.setProgram("/usr/bin/python3");
        FProcess.setArguments({ "-c",
            QStringLiteral(R"(
import os, sqlite3, sys
reads = errors = partial = 0
while not os.path.exists('reader.stop'):
    try:
        con = sqlite3.connect('morvickVantor_db.dat', timeout=%1)
        count = con.execute('SELECT COUNT(*) FROM logs').fetchone()[0]
        con.execute('SELECT * FROM logs ORDER BY id DESC LIMIT 50').fetchall()
        con.close()
        reads += 1
        if 0 < count < %2:
            partial += 1
    except Exception as e:
        errors += 1
        print('ERROR', e, file=sys.stderr)
    if reads + errors == 1:
        open('reader.ready', 'w').close()
print(reads, errors, partial)
)")
                .arg(busyTimeoutSeconds)
                .arg(expectedRows) });
        FProcess.start();
    }
    // True once the reader has made its first read.
    bool Ready()
    {
        return FProcess.waitForStarted()
            && vantor::test::waitUntil(
                [] { return QFile::exists("reader.ready"); }, std::chrono::seconds(30));
    }
    // Stops the reader; its three figures, or an empty list when it did not answer.
    QStringList Finish()
    {
        QFile stop("reader.stop");
        if (stop.open(QIODevice::WriteOnly))
            stop.close();
        if (!FProcess.waitForFinished(30000))
            return {};
        Errors = QString::fromUtf8(FProcess.readAllStandardError());
        const QStringList fields = QString::fromUtf8(FProcess.readAllStandardOutput()).trimmed().split(' ');
        return fields.size() == 3 ? fields : QStringList();
    }
    QString Errors;

private:
    QProcess FProcess;
};

// Journals threads x perThread rows, each thread's rows numbered in its zone name. With a pause, each
// thread journals in bursts with the pause between them, so that the writing lasts a while.
void journalFromThreads(int threads, int perThread, int bursts = 1, int pauseMs = 0)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([=] {
            const QString panel = QStringLiteral("panel %1").arg(t);
            for (int i = 0; i < perThread; ++i) {
                TEventLogThread::Journal("", panel, QString::number(i), "", "", "FIRE", false, t);
                if (pauseMs > 0 && (i + 1) % (perThread / bursts) == 0)
                    QThread::msleep(static_cast<unsigned long>(pauseMs));
            }
        });
    for (auto& w : writers)
        w.join();
}

// Every thread's rows are there exactly once and in the order the thread journalled them.
void expectEveryRowOnceInOrder(int threads, int perThread)
{
    TScopedConnection con(QStringLiteral("check"));
    QSqlQuery q(con.Database());
    q.setForwardOnly(true);
    TVantorDatabase::Exec(q, "SELECT event_type, zone_name FROM logs ORDER BY id");
    std::vector<int> next(std::size_t(threads), 0);
    int outOfOrder = 0, unknown = 0;
    while (q.next()) {
        const int t = q.value(0).toInt();
        if (t < 0 || t >= threads) {
            ++unknown;
            continue;
        }
        if (q.value(1).toInt() != next[std::size_t(t)])
            ++outOfOrder;
        next[std::size_t(t)] = q.value(1).toInt() + 1;
    }
    EXPECT_EQ(unknown, 0);
    EXPECT_EQ(outOfOrder, 0);
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(next[std::size_t(t)], perThread) << "thread " << t;
    EXPECT_EQ(countRows(), qint64(threads) * perThread);
}

// Every test starts on no database and no log, and leaves the writer and the database log stopped, as a
// program's shut-down does.
class EventLogThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRecordsShutdown::Run();
        removeDatabase();
        QFile::remove("log/SQLManager.log");
    }
    void TearDown() override
    {
        TRecordsShutdown::Run();
        TEventLogThread::SetRetryTiming(
            TEventLogThread::DefaultBusyTimeoutMs, TEventLogThread::DefaultMaxRetryPauseMs);
    }
};

} // namespace

TEST(EventLogItem, ConfirmationRules)
{
    TeventLogItem both(nullptr, true, 3);
    EXPECT_EQ(both.EventType(), 3);
    EXPECT_EQ(both.TextColor(), 0xFF000000u);
    EXPECT_EQ(both.TextSize(), 12.0f);
    EXPECT_FALSE(both.ID().isNull());
    for (const QLocale& l : { vantor::test::commaLocale(), vantor::test::pointLocale() })
        EXPECT_EQ(both.ConfirmedOn(l), "") << "not confirmed yet";
    both.SetConfirmed(false);
    EXPECT_FALSE(both.Confirmed());
    both.SetConfirmed(true);
    ASSERT_TRUE(both.ConfirmedDate().isValid());
    const QDateTime first = both.ConfirmedDate();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    both.SetConfirmed(true);
    EXPECT_EQ(both.ConfirmedDate(), first) << "the first confirmation time stays";

    TeventLogItem single(nullptr, false, 0);
    single.SetConfirmed(true);
    EXPECT_TRUE(single.Confirmed());
    EXPECT_EQ(single.ConfirmedOn(), "") << "rows that need no confirmation get no time";
    single.setConfirmed(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(single.ConfirmedOn(vantor::test::pointLocale()), "2021/03/04 05:06:07 ");
}

TEST(EventLogItem, DateAndTimeTextsUseTheLocaleSeparators)
{
    struct TCase {
        QLocale locale;
        const char* date;
        const char* time;
    };
    const TCase cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "2021/03/04  ", "05:06:07 " },
        { QLocale(QLocale::German, QLocale::Germany), "2021.03.04  ", "05:06:07 " },
        { QLocale(QLocale::Swedish, QLocale::Sweden), "2021-03-04  ", "05:06:07 " },
        { QLocale(QLocale::Finnish, QLocale::Finland), "2021.03.04  ", "05.06.07 " },
    };
    TeventLogItem row(nullptr, true, 0);
    row.SetEDate(QDate(2021, 3, 4));
    row.SetETime(QTime(5, 6, 7));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(row.DateLabelText(c.locale), c.date);
        EXPECT_EQ(row.TimeLabelText(c.locale), c.time);
    }
}

// The types are read once per process, at the first lookup: each of these tests needs a process whose
// first lookup is its own.
TEST(EventTypeManager, LooksUpIgnoringCaseAndFallsBack)
{
    if (!vantor::test::InOwnProcess())
        return;
    createTables();
    {
        TScopedConnection con(QStringLiteral("types"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q,
            "CREATE TABLE EventType (etId INTEGER, etDescription TEXT, etLogRowColor INTEGER, "
            "etLogRowTextColor INTEGER)");
        // Colours are ARGB values stored as signed 32-bit integers; rows are read in etId order.
        const QVariantList rows[] = { { 9, "Fire", qint32(0xFFFF0000), qint32(0xFFFFFFFF) },
            { 2, "login", 0x0000FF00, qint32(0xFF000000) }, { 12, "FIRE", 1, 2 } };
        for (const auto& r : rows)
            TVantorDatabase::Exec(q, "INSERT INTO EventType VALUES (?, ?, ?, ?)", r);
    }
    EXPECT_EQ(TEventTypeManager::GetEventId("FIRE"), 9);
    EXPECT_EQ(TEventTypeManager::GetEventId("fire"), 9);
    EXPECT_EQ(TEventTypeManager::GetEventId("Login"), 2);
    EXPECT_EQ(TEventTypeManager::GetEventId("no such thing"), 0);
    quint32 bg = 0, fg = 0;
    TEventTypeManager::FillAppropriateColors(9, bg, fg);
    EXPECT_EQ(bg, 0xFFFF0000u);
    EXPECT_EQ(fg, 0xFFFFFFFFu);
    TEventTypeManager::FillAppropriateColors(0, bg, fg);
    EXPECT_EQ(bg, 0xFFFFFFFFu);
    EXPECT_EQ(fg, 0xFF000000u);
}

TEST(EventTypeManager, MissingTableMeansNoTypes)
{
    if (!vantor::test::InOwnProcess())
        return;
    createTables();
    // Many threads arriving at the first lookup load the cache once.
    std::vector<std::thread> threads;
    std::atomic_int nonZero { 0 };
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (TEventTypeManager::GetEventId("fire") != 0)
                ++nonZero;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(nonZero.load(), 0);
    EXPECT_EQ(TEventTypeManager::Count(), 0);
    quint32 bg = 0, fg = 0;
    TEventTypeManager::FillAppropriateColors(5, bg, fg);
    EXPECT_EQ(bg, 0xFFFFFFFFu);
    EXPECT_EQ(fg, 0xFF000000u);
}

TEST_F(EventLogThread, WritesRowsWithTheirConfirmationDate)
{
    createTables();
    const QString quoted = QStringLiteral("Zone \"Nord\" 100% 'west'!");
    TEventLogThread::Journal(
        "2021/03/04 05:06:07 ", "Panel Ü", quoted, "Detector 7", "oper'ator", "FIRE", true, 7);
    TEventLogThread::Journal("", "Panel Ü", quoted, "", "", "FAULT", true, 4);
    TEventLogThread::Journal("2021/03/04 05:06:07 ", "Panel Ü", quoted, "", "", "ALARM", false, 0);
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));
    EXPECT_EQ(TEventLogThread::PendingCount(), 0);

    TScopedConnection con(QStringLiteral("check"));
    QSqlQuery q(con.Database());
    TVantorDatabase::Exec(q,
        "SELECT create_date, confirm_date, lastchange_date, panel_name, zone_name, sensor_name, "
        "state, confirmed_by, raw_text, event_type FROM logs ORDER BY id");
    struct TExpect {
        const char* state;
        bool confirmDate;
        const char* device;
        const char* by;
        const char* type;
    };
    const TExpect expected[] = { { "FIRE", true, "Detector 7", "oper'ator", "7" },
        { "FAULT", false, "", "", "4" }, { "ALARM", false, "", "", "0" } };
    for (const TExpect& e : expected) {
        ASSERT_TRUE(q.next());
        SCOPED_TRACE(e.state);
        EXPECT_GT(q.value(0).toLongLong(), 0);
        EXPECT_EQ(q.value(1).toLongLong() != 0, e.confirmDate);
        if (e.confirmDate) {
            EXPECT_EQ(q.value(1).toLongLong(), q.value(0).toLongLong());
        }
        EXPECT_EQ(q.value(2).toInt(), 0);
        EXPECT_EQ(q.value(3).toString(), "Panel Ü");
        EXPECT_EQ(q.value(4).toString(), quoted);
        EXPECT_EQ(q.value(5).toString(), e.device);
        EXPECT_EQ(q.value(6).toString(), e.state);
        EXPECT_EQ(q.value(7).toString(), e.by);
        EXPECT_TRUE(q.value(8).isNull());
        EXPECT_EQ(q.value(9).toString(), e.type);
    }
    EXPECT_FALSE(q.next());
}

// A pass that fails keeps its rows queued and is tried again until it lands; the log names the failure
// but never a row's values.
TEST_F(EventLogThread, FailedWritesAreRetriedUntilTheyLand)
{
    struct TCase {
        const char* what;
        const char* error; // expected in the log
        std::function<void()> breakIt; // with the writer's connection open on a good file
        std::function<void()> mendIt;
    };
    TScopedConnection* locker = nullptr;
    const TCase cases[] = {
        { "no logs table yet", "no such table",
            [] {
                removeDatabase();
                TScopedConnection empty(QStringLiteral("empty"));
            },
            [] { createTables(); } },
        { "the file removed, then set up anew", "the database file is missing", [] { removeDatabase(); },
            [] { createTables(); } },
        { "another connection holds the write lock beyond the busy time-out", "database is locked",
            [&locker] {
                locker = new TScopedConnection(QStringLiteral("locker"));
                QSqlQuery q(locker->Database());
                TVantorDatabase::Exec(q, "BEGIN EXCLUSIVE");
            },
            [&locker] {
                {
                    QSqlQuery q(locker->Database());
                    TVantorDatabase::Exec(q, "COMMIT");
                }
                delete locker;
                locker = nullptr;
            } },
    };
    const QString secret = QStringLiteral("Secret-Zone-4711");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TRecordsShutdown::Run();
        QFile::remove("log/SQLManager.log");
        removeDatabase();
        createTables();
        TEventLogThread::SetRetryTiming(100, 200);
        TEventLogThread::Journal("", "before", "", "", "", "OK", false, 1);
        ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));

        c.breakIt();
        for (int i = 0; i < 3; ++i)
            TEventLogThread::Journal("", "P", secret, QString::number(i), "", "FIRE", false, 2);
        EXPECT_FALSE(TEventLogThread::WaitUntilWritten(800)) << "nothing can be written yet";
        EXPECT_EQ(TEventLogThread::PendingCount(), 3);
        c.mendIt();
        ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));

        EXPECT_EQ(countRows("WHERE event_type = ?", { 2 }), 3) << "each row once";
        TScopedConnection con(QStringLiteral("check"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q, "SELECT sensor_name FROM logs WHERE event_type = ? ORDER BY id", { 2 });
        for (const char* device : { "0", "1", "2" }) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), device);
        }
        q.finish();
        con.Database().close();
        TRecordsShutdown::Run();
        const QString log = readSqlLog();
        EXPECT_TRUE(log.contains(QStringLiteral("Error insert/update ") + c.error)) << log.toStdString();
        EXPECT_TRUE(log.contains("Journal rows written again after ")) << log.toStdString();
        EXPECT_FALSE(log.contains(secret));
    }
}

// The shut-down writes everything queued before it returns, and journalling afterwards works again.
TEST_F(EventLogThread, ShutdownWritesWhatIsQueued)
{
    createTables();
    constexpr int Rows = 20000;
    for (int i = 0; i < Rows; ++i)
        TEventLogThread::Journal("", "P", QString::number(i), "", "", "ALARM", false, 0);
    EXPECT_TRUE(TRecordsShutdown::Run());
    EXPECT_EQ(TEventLogThread::PendingCount(), 0);
    EXPECT_EQ(TSQLBaseManager::SharedLog(), nullptr);
    expectEveryRowOnceInOrder(1, Rows);

    TEventLogThread::Journal("", "P", "after", "", "", "ALARM", false, 5);
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));
    EXPECT_EQ(countRows("WHERE event_type = ?", { 5 }), 1);
}

// A database that writes, however slowly, keeps the shut-down going until every row is in: the time it is
// given bounds failing only. Here another writer holds the file for longer than that time, and the
// journal's passes wait for it, as they would for a slow disk.
TEST_F(EventLogThread, ShutdownWaitsForASlowDatabaseToTakeEveryRow)
{
    createTables();
    TEventLogThread::SetRetryTiming(60000, 200);
    std::atomic_bool locked { false };
    std::thread holder([&locked] {
        TScopedConnection con(QStringLiteral("holder"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q, "BEGIN EXCLUSIVE");
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the slow part, well beyond 300 ms
        TVantorDatabase::Exec(q, "COMMIT");
    });
    ASSERT_TRUE(vantor::test::waitUntil([&locked] { return locked.load(); }));
    constexpr int Rows = 20000;
    for (int i = 0; i < Rows; ++i)
        TEventLogThread::Journal("", "P", QString::number(i), "", "", "ALARM", false, 0);
    qint64 unwritten = -1;
    const bool written = TRecordsShutdown::Run(300, &unwritten);
    holder.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(unwritten, 0);
    EXPECT_EQ(TEventLogThread::PendingCount(), 0);
    expectEveryRowOnceInOrder(1, Rows);
    EXPECT_FALSE(readSqlLog().contains("could not be written")) << readSqlLog().toStdString();
}

// With the database gone the shut-down gives up once its passes have failed for the time given, and
// says how many rows it could not write; they stay queued, and land once the database is back.
TEST_F(EventLogThread, ShutdownWithTheDatabaseGoneSaysWhatIsLeft)
{
    const QString secret = QStringLiteral("Secret-Panel-0815");
    TEventLogThread::SetRetryTiming(100, 200);
    for (int i = 0; i < 5; ++i)
        TEventLogThread::Journal("x", secret, "", "", "op", "FIRE", true, 3);
    QElapsedTimer timer;
    timer.start();
    qint64 unwritten = -1;
    EXPECT_FALSE(TRecordsShutdown::Run(700, &unwritten));
    EXPECT_LT(timer.elapsed(), 2500) << "the time given, one busy time-out and a grace period at most";
    EXPECT_EQ(unwritten, 5);
    EXPECT_EQ(TEventLogThread::PendingCount(), 5);
    const QString log = readSqlLog();
    EXPECT_TRUE(log.contains(QRegularExpression(
        "5 journal rows of \\S+ \\S+ to \\S+ \\S+ could not be written: the database file is missing")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(secret));
    EXPECT_FALSE(log.contains("left running")) << "the writer ended by itself";

    createTables();
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));
    EXPECT_EQ(countRows("WHERE panel_name = ? AND confirm_date > 0", { secret }), 5);
}

// Many threads journalling at once while another program reads: every row lands once and in order,
// the reader never meets a locked database, and the process does not open a file per row.
TEST_F(EventLogThread, ConcurrentJournallingAndAReaderProcessLoseNothing)
{
    createTables();
    constexpr int Threads = 8;
    constexpr int PerThread = 2500;
    // A reader in WAL mode has no reason to wait for the writer at all: a short busy time-out shows
    // any locking the writer causes.
    TReaderProcess reader(0.5, Threads * PerThread);
    ASSERT_TRUE(reader.Ready());

    const int filesBefore = openFileCount();
    journalFromThreads(Threads, PerThread, 25, 10);
    const int filesDuring = openFileCount();
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(60000));
    EXPECT_LE(filesDuring - filesBefore, 8) << "one connection, not one per row";

    const QStringList fields = reader.Finish();
    ASSERT_EQ(fields.size(), 3) << reader.Errors.toStdString();
    EXPECT_GT(fields[2].toInt(), 0) << "the reader read while the rows were written";
    EXPECT_EQ(fields[1].toInt(), 0) << reader.Errors.toStdString();
    expectEveryRowOnceInOrder(Threads, PerThread);

    TRecordsShutdown::Run();
    EXPECT_FALSE(readSqlLog().contains("Error")) << "no pass failed";
}

TEST_F(EventLogThread, DISABLED_JournalBenchmark)
{
    createTables();
    constexpr int Threads = 8;
    constexpr int PerThread = 50000;
    TReaderProcess reader(30, Threads * PerThread);
    ASSERT_TRUE(reader.Ready());

    QElapsedTimer timer;
    timer.start();
    journalFromThreads(Threads, PerThread);
    const double queuedSeconds = timer.nsecsElapsed() / 1e9;
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(600000));
    const double seconds = timer.nsecsElapsed() / 1e9;

    const QStringList fields = reader.Finish();
    ASSERT_EQ(fields.size(), 3) << reader.Errors.toStdString();
    std::printf("BENCH event journal, %d threads x %d rows with a reader process: %.0f rows/s written "
                "(goal >= 50000), %.0f rows/s queued, %d reads (%d while writing), %d reader errors\n",
        Threads, PerThread, Threads * PerThread / seconds, Threads * PerThread / queuedSeconds,
        fields[0].toInt(), fields[2].toInt(), fields[1].toInt());
    EXPECT_EQ(fields[1].toInt(), 0) << reader.Errors.toStdString();
    expectEveryRowOnceInOrder(Threads, PerThread);
}
