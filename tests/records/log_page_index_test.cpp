// The journal browser's reading: page count, pages newest first by position, new rows taken in between
// page turns, the grid's cells, failures, and a page's cost in a journal of a million rows.
#include "records/log_page_index.h"
#include "records/log_page_thread.h"
#include "records/scoped_connection.h"
#include "records/stored_date.h"
#include "records/vantor_database.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cstdio>

namespace {

// One journal row to insert; event_type is stored as text, so tests can also give values that are
// not numbers.
struct TNewRow {
    qint64 createDate;
    QString state;
    QString eventType = QStringLiteral("7");
    qint64 confirmDate = 0;
};

// Inserts all rows in one transaction with a single prepared statement bound again for each row; a
// failed insert fails the test, but the loop goes on to the next row.
void insertRows(QSqlDatabase& db, const QList<TNewRow>& rows)
{
    QSqlQuery q(db);
    TVantorDatabase::Exec(q, QStringLiteral("BEGIN"));
    q.prepare(QStringLiteral("INSERT INTO logs (create_date, confirm_date, lastchange_date, panel_name, "
                             "zone_name, sensor_name, state, confirmed_by, event_type) "
                             "VALUES (?, ?, 0, 'Panel', 'Zone', 'Device', ?, 'op', ?)"));
    for (const TNewRow& r : rows) {
        q.addBindValue(r.createDate);
        q.addBindValue(r.confirmDate);
        q.addBindValue(r.state);
        q.addBindValue(r.eventType);
        EXPECT_TRUE(q.exec());
    }
    TVantorDatabase::Exec(q, QStringLiteral("COMMIT"));
}

// The page as a plain OFFSET query reads it: the meaning the index must keep.
QList<qint64> referencePage(QSqlDatabase& db, qint64 from, qint64 to, int page)
{
    // Page p starts at offset (p - 1) * 100, so page 3 skips 200 rows; ordering by id descending
    // makes "newest" a matter of position, not of create_date.
    QSqlQuery q(db);
    TVantorDatabase::Exec(q,
        QStringLiteral("SELECT id FROM logs WHERE create_date >= ? AND create_date <= ? ORDER BY id DESC "
                       "LIMIT 100 OFFSET ?"),
        { from, to, (page - 1) * 100 });
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QList<qint64> idsOf(const TLogPage& page)
{
    QList<qint64> ids;
    for (const TLogRow& r : page.rows)
        ids << r.id;
    return ids;
}

class LogPageIndexTest : public ::testing::Test {
protected:
    void SetUp() override { TVantorDatabase::create_db(db(), TProgramMode::Monitor); }
    QSqlDatabase& db() { return FCon.Database(); }

    TScopedConnection FCon { QStringLiteral("browser-test") };
};

} // namespace

TEST_F(LogPageIndexTest, PagesNewestFirstWithWrapAroundNumbers)
{
    const qint64 from = TStoredDate::FromDateTime(QDateTime(QDate(2021, 3, 4), QTime(0, 0)));
    const qint64 to = TStoredDate::FromDateTime(QDateTime(QDate(2021, 3, 4), QTime(23, 59, 59)));
    QList<TNewRow> rows;
    // One row just before from and one just after to must never show up on any page.
    rows << TNewRow { from - 1, "before" };
    for (int i = 0; i < 250; ++i)
        rows << TNewRow { i == 0 ? from : (i == 249 ? to : from + 300 * i), QStringLiteral("row %1").arg(i) };
    rows << TNewRow { to + 1, "after" };
    insertRows(db(), rows);

    TLogPageIndex index;
    TLogPage page;
    // Only this call passes true and gets the page count: ceil(250 / 100) = 3; later calls pass
    // false and only turn pages.
    index.Fill(db(), from, to, 1, true, page);
    EXPECT_EQ(page.pageTotal, 3);
    ASSERT_EQ(page.rows.size(), 100);
    EXPECT_EQ(page.rows.first().state, "row 249") << "newest first; the row at the to moment belongs";
    EXPECT_EQ(page.rows.last().state, "row 150");

    index.Fill(db(), from, to, 2, false, page);
    ASSERT_EQ(page.rows.size(), 100);
    EXPECT_EQ(page.rows.first().state, "row 149");
    // The second argument of Cells is the number shown in the grid; the first row of page 2 is row
    // 101 overall.
    EXPECT_EQ(TLogPageIndex::Cells(page.rows.first(), 101)[0], "101");

    index.Fill(db(), from, to, 3, false, page);
    ASSERT_EQ(page.rows.size(), 50);
    EXPECT_EQ(page.rows.last().state, "row 0") << "the row at the from moment belongs";
    // A page past the last one yields no rows rather than failing.
    index.Fill(db(), from, to, 4, false, page);
    EXPECT_TRUE(page.rows.isEmpty());

    // An empty range is one page without rows.
    index.Fill(db(), to + 100, to + 200, 1, false, page);
    EXPECT_EQ(page.pageTotal, 1);
    EXPECT_TRUE(page.rows.isEmpty());
}

// Every page of every range read through the index is the page a plain OFFSET query reads, also with
// dates that go back now and then (the wall clock set back), with rows journalled between turns, and
// with long stretches of rows outside the range between rows inside it.
TEST_F(LogPageIndexTest, AgreesWithAPlainOffsetQueryAsTheJournalGrows)
{
    // A fixed seed keeps the generated journal the same on every run.
    QRandomGenerator random(20240611);
    const qint64 base = 1'600'000'000;
    qint64 clock = base;
    auto addRows = [&](int n) {
        QList<TNewRow> rows;
        for (int i = 0; i < n; ++i) {
            // The clock moves forward 0 to 59 s per row, and one row in 50 on average steps back
            // an hour, so create_date does not always grow with id.
            clock += random.bounded(60);
            if (random.bounded(50) == 0)
                clock -= 3600;
            rows << TNewRow { clock, QString() };
        }
        insertRows(db(), rows);
    };
    addRows(1234);
    const QList<QPair<qint64, qint64>> ranges
        = { { base - 7200, base + 100000 }, { base + 5000, base + 9000 }, { base + 20000, base + 20000 } };
    for (const auto& [from, to] : ranges) {
        TLogPageIndex index;
        TLogPage page;
        // Counted once; each later round turns pages with false after new rows were added, so the
        // index has to take in rows that arrived between turns.
        index.Fill(db(), from, to, 1, true, page);
        for (int round = 0; round < 3; ++round) {
            const int total = page.pageTotal;
            // Going to total + 1 also checks that the page after the last matches the empty page
            // the reference query gives.
            for (int p = 1; p <= total + 1; ++p) {
                index.Fill(db(), from, to, p, false, page);
                ASSERT_EQ(idsOf(page), referencePage(db(), from, to, p))
                    << "page " << p << " round " << round;
            }
            QSqlQuery q(db());
            TVantorDatabase::Exec(
                q, "SELECT COUNT(*) FROM logs WHERE create_date >= ? AND create_date <= ?", { from, to });
            ASSERT_TRUE(q.next());
            // After the pages are read, the index's row count must match a fresh COUNT, rows added
            // in earlier rounds included.
            EXPECT_EQ(index.RowCount(), q.value(0).toLongLong());
            addRows(int(random.bounded(150)));
            // A long stretch of rows outside every range, then rows that fall into each range again.
            QList<TNewRow> late;
            // 300 rows at base + 10,000,000 lie beyond every range, even the wide one, which ends
            // at base + 100000.
            for (int i = 0; i < 300; ++i)
                late << TNewRow { base + 10'000'000 + i, QString() };
            // These fall inside the narrow range, from base + 5000 to base + 8999.
            for (int i = 0; i < 20; ++i)
                late << TNewRow { base + 5000 + random.bounded(4000), QString() };
            // These hit the single-instant range exactly.
            for (int i = 0; i < 5; ++i)
                late << TNewRow { base + 20000, QString() };
            insertRows(db(), late);
        }
    }
}

TEST(LogPageIndex, CellsOfAGridRow)
{
    // Under the German locale the expected date and time cells read 04.03.21 and 12:05:09.
    vantor::test::LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
    TLogRow row;
    row.createDate = TStoredDate::FromDateTime(QDateTime(QDate(2021, 3, 4), QTime(12, 5, 9)));
    row.state = "FIRE";
    row.sensor = "Melder <1>";
    row.zone = "Zone";
    row.panel = "Panel";
    row.confirmedBy = "op";
    row.eventType = 7;
    row.hasEventType = true;
    // Ten cells: number, date, time, state, sensor, zone, panel, confirmed by, confirm date, event
    // type. Sensor text with angle brackets comes through unescaped, and the confirm-date cell is
    // empty when no confirm date is set.
    EXPECT_EQ(TLogPageIndex::Cells(row, 42),
        QStringList({ "42", "04.03.21", "12:05:09", "FIRE", "Melder <1>", "Zone", "Panel", "op", "", "7" }));
    row.confirmDate = TStoredDate::FromDateTime(QDateTime(QDate(2021, 3, 5), QTime(1, 2, 3)));
    row.hasEventType = false;
    const QStringList cells = TLogPageIndex::Cells(row, 1);
    // A set confirm date fills one cell with both the date and the time.
    EXPECT_EQ(cells[8], "05.03.21 01:02:03");
    EXPECT_EQ(cells[9], "") << "an event type that is no number is no identifier";
}

TEST_F(LogPageIndexTest, EventTypeTextsAndAFailedReading)
{
    // Create dates 10, 11 and 12, so the page lists them newest first as "fire", " 12 ", "7".
    insertRows(db(), { { 10, "a", "7" }, { 11, "b", " 12 " }, { 12, "c", "fire" } });
    TLogPageIndex index;
    TLogPage page;
    index.Fill(db(), 0, 100, 1, true, page);
    ASSERT_EQ(page.rows.size(), 3);
    // "fire" gives no event type, while " 12 " is read as 12 despite the spaces around it.
    EXPECT_FALSE(page.rows[0].hasEventType);
    EXPECT_EQ(page.rows[1].eventType, 12);
    EXPECT_EQ(page.rows[2].eventType, 7);

    // A database without the journal: the thread reports the failure, the count is -1 and nothing is read.
    {
        // The connection is only opened on other.dat and closed when the block ends; no schema is
        // created, so the thread later finds a database without the journal.
        TScopedConnection other(QStringLiteral("setup"), QStringLiteral("other.dat"));
    }
    TLogPageThread thread(TLogPageIndex(), 0, 100, 1, true, QStringLiteral("other.dat"));
    thread.start();
    ASSERT_TRUE(thread.WaitFor(10000));
    EXPECT_TRUE(thread.Failed());
    EXPECT_EQ(thread.Page().pageTotal, -1);
    EXPECT_TRUE(thread.Page().rows.isEmpty());

    // The counted index moves into the thread, which turns a page without counting again; with no
    // file named it reads the fixture's three rows, and TakeIndex hands back the index after the
    // read.
    TLogPageThread good(std::move(index), 0, 100, 1, false);
    good.start();
    ASSERT_TRUE(good.WaitFor(10000));
    EXPECT_FALSE(good.Failed()) << good.Error().toStdString();
    EXPECT_EQ(good.Page().rows.size(), 3);
    EXPECT_EQ(good.TakeIndex().RowCount(), 3);
}

// The DISABLED_ prefix makes gtest skip this test unless disabled tests are asked for explicitly.
TEST_F(LogPageIndexTest, DISABLED_PagingBenchmark)
{
    constexpr int Rows = 1'000'000;
    const qint64 base = TStoredDate::FromDateTime(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    {
        QList<TNewRow> rows;
        rows.reserve(Rows);
        // Rows 30 s apart, so one day of 86400 s holds 2880 rows.
        for (int i = 0; i < Rows; ++i)
            rows << TNewRow { base + qint64(i) * 30, QStringLiteral("state %1").arg(i % 17) };
        insertRows(db(), rows);
    }
    auto ms = [](const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; };
    // The day starts halfway through the journal, so its rows sit deep in the table.
    const qint64 dayFrom = base + qint64(Rows / 2) * 30;
    struct TRange {
        const char* name;
        qint64 from;
        qint64 to;
    };
    for (const TRange& range : { TRange { "one day (2880 rows)", dayFrom, dayFrom + 86399 },
             TRange { "the whole journal", base, base + qint64(Rows) * 30 } }) {
        // Each step on a fresh connection of its own, as the browser's thread does it.
        TLogPageIndex index;
        TLogPage page;
        QElapsedTimer t;
        t.start();
        {
            TScopedConnection con(QStringLiteral("bench"));
            index.Fill(con.Database(), range.from, range.to, 1, true, page);
        }
        const double countMs = ms(t);
        const int total = page.pageTotal;
        // Near the start, the middle, the last page, back to the first, next to last, then 45
        // random pages from 1 to total: 50 turns in all.
        QList<int> pages = { 2, total / 2, total, 1, total - 1 };
        QRandomGenerator random(7);
        for (int i = 0; i < 45; ++i)
            pages << 1 + int(random.bounded(total));
        double worst = 0;
        double sum = 0;
        for (const int p : pages) {
            // A few rows journalled between two turns, as in a running system.
            insertRows(db(), { { range.to - 1, "new" }, { range.to + 10, "later" } });
            t.restart();
            TScopedConnection con(QStringLiteral("bench"));
            index.Fill(con.Database(), range.from, range.to, p, false, page);
            const double pageMs = ms(t);
            worst = std::max(worst, pageMs);
            sum += pageMs;
            // Only pages before the last are checked to hold a full 100 rows.
            EXPECT_EQ(page.rows.size(), p < page.pageTotal ? 100 : page.rows.size());
        }
        std::printf("BENCH journal browser, %d journal rows, range %s: count %.1f ms, page mean %.1f ms, "
                    "worst %.1f ms over %d pages (goal < 50 ms)\n",
            Rows, range.name, countMs, sum / pages.size(), worst, int(pages.size()));
        // Only the mean page time has to stay under 50 ms; the worst time and the count time are
        // just printed.
        EXPECT_LT(sum / pages.size(), 50.0);
    }
}
