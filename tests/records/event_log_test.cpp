// Event rows, event types and the journal writer, including many writers against a second process.
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "records/event_type_manager.h"
#include "records/scoped_connection.h"
#include "records/sql_manager.h"
#include "records/vantor_database.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <atomic>
#include <thread>
#include <vector>

namespace {

void createTables()
{
    TScopedConnection con(QStringLiteral("setup"));
    TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
}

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

TEST(EventLogThread, WritesOneRowAndFreesItself)
{
    createTables();
    const QString quoted = QStringLiteral("Zone \"Nord\" 100% 'west'!");
    TEventLogThread::Journal(
        "2021/03/04 05:06:07 ", "Panel Ü", quoted, "Detector 7", "oper'ator", "FIRE", true, 7);
    TEventLogThread::Journal("", "Panel Ü", quoted, "", "", "FAULT", true, 4);
    TEventLogThread::Journal("2021/03/04 05:06:07 ", "Panel Ü", quoted, "", "", "ALARM", false, 0);
    ASSERT_TRUE(TEventLogThread::WaitForAll(10000));
    EXPECT_EQ(TEventLogThread::ActiveCount(), 0);

    TScopedConnection con(QStringLiteral("check"));
    QSqlQuery q(con.Database());
    TVantorDatabase::Exec(q,
        "SELECT create_date, confirm_date, lastchange_date, panel_name, zone_name, sensor_name, "
        "state, confirmed_by, raw_text, event_type FROM logs ORDER BY state");
    struct TExpect {
        const char* state;
        bool confirmDate;
        const char* by;
        const char* type;
    };
    const TExpect expected[]
        = { { "ALARM", false, "", "0" }, { "FAULT", false, "", "4" }, { "FIRE", true, "oper'ator", "7" } };
    for (const TExpect& e : expected) {
        ASSERT_TRUE(q.next());
        SCOPED_TRACE(e.state);
        EXPECT_GT(q.value(0).toLongLong(), 0);
        EXPECT_EQ(q.value(1).toLongLong() != 0, e.confirmDate);
        EXPECT_EQ(q.value(2).toInt(), 0);
        EXPECT_EQ(q.value(3).toString(), "Panel Ü");
        EXPECT_EQ(q.value(4).toString(), quoted);
        EXPECT_EQ(q.value(6).toString(), e.state);
        EXPECT_EQ(q.value(7).toString(), e.by);
        EXPECT_TRUE(q.value(8).isNull());
        EXPECT_EQ(q.value(9).toString(), e.type);
    }
    EXPECT_FALSE(q.next());
}

TEST(EventLogThread, FailedInsertIsLoggedAndLost)
{
    // No tables: the insert fails, the writer ends quietly, the manager's log has the error.
    TEventLogThread::Journal("", "P", "Z", "D", "", "FIRE", false, 0);
    ASSERT_TRUE(TEventLogThread::WaitForAll(10000));
    TSQLBaseManager::StopSharedLog();
    QFile f("log/SQLManager.log");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Error insert/update "));
}

// Many writers and a second process on the same file: every row arrives, nothing reports "locked".
TEST(EventLogThread, ConcurrentWritersAndAReaderProcessLoseNothing)
{
    createTables();
    constexpr int Threads = 8;
    constexpr int PerThread = 1250;

    QFile::remove("reader.stop");
    QProcess reader;
    reader.setProgram("/usr/bin/python3");
    reader.setArguments({ "-c", R"(
import os, sqlite3, sys
reads = errors = 0
last = 0
while not os.path.exists('reader.stop'):
    try:
        con = sqlite3.connect('morvickVantor_db.dat', timeout=30)
        last = con.execute('SELECT COUNT(*) FROM logs').fetchone()[0]
        con.execute('SELECT * FROM logs ORDER BY id DESC LIMIT 50').fetchall()
        con.close()
        reads += 1
    except Exception as e:
        errors += 1
        print('ERROR', e, file=sys.stderr)
print(reads, errors, last)
)" });
    reader.start();
    ASSERT_TRUE(reader.waitForStarted());

    std::atomic_int failures { 0 };
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t)
        writers.emplace_back([t, &failures] {
            TSQLManager manager;
            for (int i = 0; i < PerThread; ++i) {
                try {
                    TEventLogThread::WriteRow(manager, "", QStringLiteral("panel %1").arg(t),
                        QStringLiteral("zone %1").arg(i), "", "", "FIRE", false, t);
                } catch (const std::exception& e) {
                    ++failures;
                    ADD_FAILURE() << e.what();
                }
            }
        });
    for (auto& w : writers)
        w.join();
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("[ BENCH    ] %d journal entries from %d threads in %.2f s: %.0f entries/s\n",
        Threads * PerThread, Threads, seconds, Threads * PerThread / seconds);

    // The self-freeing writer threads themselves, a burst of them at once.
    for (int i = 0; i < 200; ++i)
        TEventLogThread::Journal("", "burst", QString::number(i), "", "", "ALARM", false, 99);
    ASSERT_TRUE(TEventLogThread::WaitForAll(60000));

    QFile stop("reader.stop");
    ASSERT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString readerOut = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    const QString readerErr = QString::fromUtf8(reader.readAllStandardError());
    const QStringList fields = readerOut.split(' ');
    ASSERT_EQ(fields.size(), 3) << readerOut.toStdString() << readerErr.toStdString();
    EXPECT_GT(fields[0].toInt(), 0) << "the reader read while the writers wrote";
    EXPECT_EQ(fields[1].toInt(), 0) << readerErr.toStdString();
    EXPECT_EQ(failures.load(), 0);

    TScopedConnection con(QStringLiteral("check"));
    QSqlQuery q(con.Database());
    TVantorDatabase::Exec(q,
        "SELECT event_type, COUNT(*), COUNT(DISTINCT zone_name) FROM logs GROUP BY event_type "
        "ORDER BY CAST(event_type AS INTEGER)");
    for (int t = 0; t < Threads; ++t) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), t);
        EXPECT_EQ(q.value(1).toInt(), PerThread);
        EXPECT_EQ(q.value(2).toInt(), PerThread);
    }
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 200);
    EXPECT_EQ(q.value(2).toInt(), 200);
    TSQLBaseManager::StopSharedLog();
    QFile log("log/SQLManager.log");
    if (log.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(log.readAll().contains("Error")) << "no writer reported a failure";
    }
}
