// The whole intruder link on a bad line, against the panel simulator over loopback, for both families: an
// error that comes back between good reads is one run of rows, a burst of replies that cannot be read is
// errors of those reads and no lost panel, and a panel none of whose replies can be read is lost once it
// has been so for as long as a silent panel takes to be lost.
#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/thread_manager_creator.h"
#include "intruder_link/vostrel_bulk_commands.h"
#include "intruder_link/vostrel_command_executor.h"
#include "model/services/value_text.h"
#include "records/event_log_thread.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"

#include "intruder_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>

using namespace vantor::test;

namespace {

TIntruderLinkTimings badLineTimings()
{
    TIntruderLinkTimings t;
    t.ConnectTimeoutMs = 1000;
    // A silent panel is lost after three read time-outs: 3 s here.
    t.ReadTimeoutMs = 1000;
    t.ConnectRetryWaitMs = 100;
    t.BusyRetryWaitMs = 100;
    t.RequestGapMs = 10;
    t.VostrelPollMs = 100;
    t.KeltoPollMs = 100;
    t.IdentPollMs = 100;
    // The fold window as the system has it; an error ends after 1.5 s of good reads.
    t.ErrorEndMs = 1500;
    t.BackOnlinePauseMs = 200;
    return t;
}

std::int32_t Status(const TLiveState& live)
{
    return live.Read([](const TLiveValues& v) { return v.Link.Status; });
}

int ZoneReads(const QList<TPanelSimulator::TRequest>& requests)
{
    int n = 0;
    for (const auto& r : requests)
        n += r.Cop == 0x14 && r.Sub == 0x00 ? 1 : 0;
    return n;
}

// One panel of the family on its simulator, with an area (a plan item greyed with a lost panel), a zone
// and an output or siren, so that a poll is three read jobs; the link runs and the panel is online.
class BadLine : public ::testing::TestWithParam<const char*> {
protected:
    void Start(const TIntruderLinkTimings& timings)
    {
        ASSERT_TRUE(Sim.Ready()) << Sim.Errors().toStdString();
        Sim.Command("counts 0 1 8 1");
        Sim.Set(0, "area", 0, 0x01);
        if (QString(GetParam()) == "vostrel") {
            TVostrelPanel* panel = Site.AddVostrel("P", Sim.Port());
            TVostrelArea* area = Site.AddArea(panel, "Hall", 0);
            TVostrelZone* zone = Site.AddZone(area, "Door", 5);
            Site.AddPGM(area, "Light", 0);
            PanelLive = &panel->Live();
            AreaLive = &area->Live();
            PanelId = panel->ID;
            Bypass = [this, panel, zone] {
                auto job
                    = std::make_unique<TVostrelBulkCommands>(panel, TUDLBulkCommands::ZoneBypass, true, zone);
                job->TainaMainaField = "1234";
                return Manager->FindExecutorByPanelID(panel->ID)->Add(std::move(job));
            };
        } else {
            TKeltoPanel* panel = Site.AddKelto("P", Sim.Port());
            TKeltoArea* area = Site.AddArea(panel, "Hall", 0);
            TKeltoZone* zone = Site.AddZone(area, "Door", 5);
            Site.AddSiren(area, "Horn", 0);
            PanelLive = &panel->Live();
            AreaLive = &area->Live();
            PanelId = panel->ID;
            Bypass = [this, panel, zone] {
                auto job
                    = std::make_unique<TKeltoBulkCommands>(panel, TUDLBulkCommands::ZoneBypass, true, zone);
                job->TainaMainaField = "1234";
                return Manager->FindKeltoExecutorByPanelID(panel->ID)->Add(std::move(job));
            };
        }
        Manager = std::make_unique<TThreadManagerCreator>(&Site.Master, &Sink, timings);
        Manager->start();
        ASSERT_TRUE(Sink.WaitFor(
            [](const TRecordingSink& s) { return s.States().contains("Area disarmed"); }, 20000));
        ASSERT_TRUE(Sink.WaitFor(
            [&](const TRecordingSink&) {
                return PanelLive->Read([](const TLiveValues& v) { return v.Link.PreviousStatus; }) == 1;
            },
            20000));
        Sink.Clear();
        Sim.Command("clearlog 0");
    }

    // The rows since the last Clear as "state|text", in order.
    QStringList Rows() const
    {
        QStringList rows;
        for (const TRowCopy& r : Sink.Rows())
            rows << r.State + "|" + r.R2;
        return rows;
    }
    // The link rows (the panel offline or online) since the last Clear.
    QStringList LinkRows() const { return Sink.States().filter(QRegularExpression("^(Offline|Online)$")); }
    // Whether the panel or its area is shown offline.
    bool ShownOffline() const
    {
        return Status(*PanelLive) == 4 || AreaLive->Indicator().Picture == "gray_circle";
    }
    // Waits until pred holds, noting whether the panel was shown offline meanwhile.
    bool WaitWatchingLink(const std::function<bool()>& pred, bool& wentOffline, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            wentOffline = wentOffline || ShownOffline();
            if (pred())
                return true;
            QThread::msleep(5);
        }
        return false;
    }

    TPanelSimulator Sim { 1, GetParam() };
    TIntruderSite Site;
    TRecordingSink Sink;
    TLiveState* PanelLive = nullptr;
    TLiveState* AreaLive = nullptr;
    QUuid PanelId;
    // Queues the operator's bypass of the zone, with the user code 1234.
    std::function<bool()> Bypass;
    std::unique_ptr<TThreadManagerCreator> Manager;
};

} // namespace

// A zone read that fails at every other poll, with the system's fold window: one row when the error
// starts, none for its returns between good reads (they are counted), no link rows; once the zone reads
// read well again for the end time, one row ends the error with its count.
TEST_P(BadLine, ErrorComingBackEveryOtherPollIsOneRun)
{
    const TIntruderLinkTimings timings = badLineTimings();
    Start(timings);
    Sim.Command("fault 0 badheader only=0x14 sub=0 every=2");
    bool wentOffline = false;
    ASSERT_TRUE(WaitWatchingLink([&] { return ZoneReads(Sim.Requests()) >= 24; }, wentOffline));
    // The result thread's row of the first failed read is in (checked below).
    WaitWatchingLink([&] { return !Rows().isEmpty(); }, wentOffline, 10000);
    QThread::msleep(100);
    // One failed read is one row, and a good read between two failed ones does not end the error.
    EXPECT_EQ(Rows(), QStringList { "Error: Error code: -4|Error code: -4" });
    EXPECT_FALSE(wentOffline) << "the panel's other reads are answered";

    QElapsedTimer cleared;
    Sim.Command("fault 0 none");
    cleared.start();
    ASSERT_TRUE(
        WaitWatchingLink([&] { return !Sink.States().filter("Error ended").isEmpty(); }, wentOffline, 20000));
    const qint64 endedAfter = cleared.elapsed();
    // The last failed read came about two polls before the fault was cleared; the first good read after
    // it, a poll later.
    EXPECT_GE(endedAfter, timings.ErrorEndMs / 2) << "an error ends only after its reads read well a while";
    QThread::msleep(300);
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 2) << rows.join(", ").toStdString();
    EXPECT_EQ(rows[0], "Error: Error code: -4|Error code: -4");
    // Eleven failed reads or more, the first of them shown, the others counted.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Error ended: Error code: -4 \\((\\d+)\u00D7\\)\\|"))
              .match(rows[1]);
    ASSERT_TRUE(m.hasMatch()) << rows[1].toStdString();
    EXPECT_GE(m.captured(1).toInt(), 10);
    EXPECT_FALSE(wentOffline);
    EXPECT_TRUE(LinkRows().isEmpty());
}

// Line noise that spoils a poll's worth of replies, or three polls' worth, passes well within the time a
// silent panel takes to be lost: each burst is one error row and its end, no link row, and the panel and
// its items are never shown offline. Noise that lasts as long as a silent panel takes to be lost is a lost
// panel (one row), and its first readable reply brings it back (one row).
TEST_P(BadLine, BurstOfCorruptRepliesIsNoLostPanel)
{
    const TIntruderLinkTimings timings = badLineTimings();
    Start(timings);
    for (const int burst : { 3, 9 }) {
        SCOPED_TRACE(burst);
        Sink.Clear();
        Sim.Command("clearlog 0");
        Sim.Command(QStringLiteral("fault 0 badheader count=%1").arg(burst));
        bool wentOffline = false;
        // The burst, then good polls up to the end of its error.
        ASSERT_TRUE(WaitWatchingLink(
            [&] { return Sim.Requests().size() >= burst + 6 && Sink.States().size() >= 2; }, wentOffline));
        QThread::msleep(200);
        EXPECT_FALSE(wentOffline) << "a short burst never shows the panel offline";
        EXPECT_TRUE(LinkRows().isEmpty());
        // The first failed read shown, the failed reads counted in the row that ends the error.
        EXPECT_EQ(Sink.States(),
            QStringList({ "Error: Error code: -4",
                QStringLiteral("Error ended: Error code: -4 (%1\u00D7)").arg(burst) }))
            << Rows().join(", ").toStdString();
        EXPECT_EQ(Rows().value(0), "Error: Error code: -4|Error code: -4");
        EXPECT_EQ(Status(*PanelLive), 1);
    }

    // Nothing readable for as long as a silent panel takes to be lost: lost, with one row.
    Sink.Clear();
    QElapsedTimer noise;
    Sim.Command("fault 0 badheader");
    noise.start();
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Status(*PanelLive) == 4; }, 30000));
    const qint64 lostAfter = noise.elapsed();
    // Not before a silent panel would be (3 s), counted from the last good read: one that a busy machine
    // may have made a while before the noise began. A link that gave up at the first few failed reads
    // would have given up within a few polls (0.1 s each).
    EXPECT_GE(lostAfter, timings.SilentPanelLostMs() / 2) << "not before a silent panel would be";
    EXPECT_EQ(AreaLive->Indicator().Picture, "gray_circle");
    // The offline row is written just after the panel is shown offline (checked below).
    Sink.WaitFor([&](const TRecordingSink&) { return !LinkRows().isEmpty(); });
    QThread::msleep(500);
    EXPECT_EQ(LinkRows(), QStringList { "Offline" });
    EXPECT_EQ(Sink.States().count("Error: Error code: -4"), 1) << Rows().join(", ").toStdString();

    Sim.Command("fault 0 none");
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Status(*PanelLive) == 1; }, 20000));
    // The online row is written just after the panel is shown online (checked below).
    Sink.WaitFor([&](const TRecordingSink&) { return LinkRows().size() >= 2; });
    QThread::msleep(300);
    EXPECT_EQ(LinkRows(), QStringList({ "Offline", "Online" }));
    EXPECT_NE(AreaLive->Indicator().Picture, "gray_circle");
}

// A frame the panel sends unasked before its answer (its identification reply before each area read's
// answer) spoils no read: no error row, no lost panel, and what the answers report is shown.
TEST_P(BadLine, AFrameNobodyAskedForBeforeTheAnswerSpoilsNoRead)
{
    Start(badLineTimings());
    Sim.Command("fault 0 unasked only=0x14 sub=0x20");
    Sim.Set(0, "area", 0, 0x03);
    bool wentOffline = false;
    ASSERT_TRUE(
        WaitWatchingLink([&] { return Sink.States().contains("Area full armed"); }, wentOffline, 10000))
        << Rows().join(", ").toStdString();
    const auto areaReads = [this] {
        int n = 0;
        for (const auto& r : Sim.Requests())
            n += r.Cop == 0x14 && r.Sub == 0x20 ? 1 : 0;
        return n;
    };
    const int reads = areaReads();
    ASSERT_TRUE(WaitWatchingLink([&] { return areaReads() >= reads + 5; }, wentOffline));
    EXPECT_TRUE(Rows().filter("Error").isEmpty()) << Rows().join(", ").toStdString();
    EXPECT_FALSE(wentOffline);
    EXPECT_TRUE(LinkRows().isEmpty());
}

// A panel that answers its reads only with replies of another code (the answer the read would get, under
// another reply code) answers none of them: each such read is a failed read, one error row for the run
// (folded), and when no read of the panel is answered with a reply of its own code for as long as a silent
// panel takes to be lost, the panel is lost (one row); answers of their own code bring it back.
TEST_P(BadLine, ReadsAnsweredOnlyWithRepliesOfAnotherCodeFailAndLoseThePanel)
{
    const TIntruderLinkTimings timings = badLineTimings();
    Start(timings);
    // The zone reads alone: the other reads are answered, the panel stays.
    Sim.Command("fault 0 wrongcop only=0x14 sub=0");
    bool wentOffline = false;
    ASSERT_TRUE(WaitWatchingLink([&] { return ZoneReads(Sim.Requests()) >= 4; }, wentOffline, 20000));
    // The result thread's row of the first failed read is in (checked below).
    WaitWatchingLink([&] { return !Rows().isEmpty(); }, wentOffline, 10000);
    QThread::msleep(100);
    EXPECT_EQ(Rows(), QStringList { "Error: Error code: -4|Error code: -4" })
        << "each zone read failed, one row for all";
    EXPECT_FALSE(wentOffline);

    // Every read: the panel is lost, not before a silent one would be.
    QElapsedTimer clock;
    Sim.Command("fault 0 wrongcop");
    clock.start();
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Status(*PanelLive) == 4; }, 30000))
        << Rows().join(", ").toStdString();
    EXPECT_GE(clock.elapsed(), timings.SilentPanelLostMs() / 2) << "not before a silent panel would be";
    EXPECT_EQ(AreaLive->Indicator().Picture, "gray_circle");
    // The offline row is written just after the panel is shown offline (checked below).
    Sink.WaitFor([&](const TRecordingSink&) { return !LinkRows().isEmpty(); });
    QThread::msleep(500);
    EXPECT_EQ(LinkRows(), QStringList { "Offline" });
    EXPECT_EQ(Sink.States().count("Error: Error code: -4"), 1) << Rows().join(", ").toStdString();

    Sim.Command("fault 0 none");
    ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Status(*PanelLive) == 1; }, 20000));
    // The online row is written just after the panel is shown online (checked below).
    Sink.WaitFor([&](const TRecordingSink&) { return LinkRows().size() >= 2; });
    QThread::msleep(300);
    EXPECT_EQ(LinkRows(), QStringList({ "Offline", "Online" }));
}

// Every error row names its cause, in the event list and in the journal, from the first row of its run on:
// a read answered with a reply of another code, a read that fails every third time (a reply too short for
// what it reads, or an error byte), a status read refused. A run's rows are still folded: its first row and
// the row that ends it with its count. An operator command the panel refuses (the user code is not the
// panel's) gives one row, which names the refusal and waits for the operator, and the callout at the panel.
TEST_P(BadLine, EveryErrorRowNamesItsCause)
{
    {
        TScopedConnection con(QStringLiteral("setup"));
        TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    }
    // The link and then the journal's writer end with the test, whatever its outcome: the next test has a
    // database of its own.
    const auto journalStop = qScopeGuard([this] {
        Manager.reset();
        TEventLogThread::Stop(5000);
    });
    // The texts of the program's language file for the panel's error bytes.
    Sink.Texts = { { "vostrel_error_21", "Panel error 0x21" },
        { "vostrel_error_51", "The panel refused the request or is busy" } };
    Sink.Journal = true;
    Start(badLineTimings());
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(5000));
    // The journal's rows from row after on, as "state|device|panel".
    const auto journal = [](int after) {
        TScopedConnection con(QStringLiteral("journal"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(
            q, "SELECT state, sensor_name, panel_name FROM logs WHERE id > ? ORDER BY id", { after });
        QStringList rows;
        while (q.next())
            rows << QStringList { q.value(0).toString(), q.value(1).toString(), q.value(2).toString() }.join(
                '|');
        return rows;
    };
    const auto lastJournalled = [] {
        TScopedConnection con(QStringLiteral("last"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q, "SELECT COALESCE(MAX(id), 0) FROM logs");
        return q.next() ? q.value(0).toInt() : 0;
    };

    struct TCase {
        const char* what;
        const char* fault;
        QString cause;
    };
    const TCase cases[] = {
        { "another code answers the zone reads", "wrongcop only=0x14 sub=0", "Error code: -4" },
        { "every third read is too short", "error every=3", "Error code: -4" },
        { "every third read brings an error byte", "error byte=0x21 every=3", "Panel error 0x21" },
        { "the zone reads are refused", "refuse only=0x14 sub=0", "Error code: -4" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = lastJournalled();
        Sink.Clear();
        Sim.Command(QStringLiteral("fault 0 ") + c.fault);
        ASSERT_TRUE(Sink.WaitFor([](const TRecordingSink& s) { return !s.States().isEmpty(); }, 10000));
        // A few more failures, folded into the run.
        const int asked = static_cast<int>(Sim.Requests().size());
        ASSERT_TRUE(Sink.WaitFor([&](const TRecordingSink&) { return Sim.Requests().size() >= asked + 6; }));
        Sim.Command("fault 0 none");
        ASSERT_TRUE(Sink.WaitFor(
            [](const TRecordingSink& s) { return !s.States().filter("Error ended").isEmpty(); }, 10000));
        QThread::msleep(200);
        const QStringList rows = Rows();
        ASSERT_EQ(rows.size(), 2) << rows.join(", ").toStdString();
        EXPECT_EQ(rows[0], "Error: " + c.cause + "|" + c.cause) << "the first row names the cause";
        EXPECT_TRUE(QRegularExpression(
            "^Error ended: " + QRegularExpression::escape(c.cause) + QStringLiteral(" \\(\\d+\u00D7\\)\\|"))
                        .match(rows[1])
                        .hasMatch())
            << rows[1].toStdString();
        EXPECT_EQ(Sink.Rows()[0].R3, "P") << "the row names its panel";
        ASSERT_TRUE(TEventLogThread::WaitUntilWritten(5000));
        const QStringList journalled = journal(before);
        ASSERT_EQ(journalled.size(), 2) << journalled.join(", ").toStdString();
        EXPECT_EQ(journalled[0], "Error: " + c.cause + "||P");
        EXPECT_TRUE(journalled[1].startsWith("Error ended: " + c.cause + " ("))
            << journalled[1].toStdString();
        EXPECT_TRUE(LinkRows().isEmpty());
    }

    // An operator command the panel refuses: one row, to be confirmed, and the callout at the panel.
    const int before = lastJournalled();
    Sink.Clear();
    Sim.Command("code 0 9876");
    ASSERT_TRUE(Bypass());
    ASSERT_TRUE(Sink.WaitFor([](const TRecordingSink& s) { return !s.Errors().isEmpty(); }, 10000));
    QThread::msleep(500);
    const std::vector<TRowCopy> rows = Sink.Rows();
    ASSERT_EQ(rows.size(), 1u) << Rows().join(", ").toStdString();
    EXPECT_EQ(rows[0].State, "Error: The panel refused the request or is busy");
    EXPECT_EQ(rows[0].R2, "The panel refused the request or is busy");
    EXPECT_EQ(rows[0].R3, "P");
    EXPECT_TRUE(rows[0].Confirm) << "a refused command waits for the operator";
    EXPECT_EQ(Sink.Errors(), QStringList { TValueText::GuidToText(PanelId) + "|vostrel_error_51" });
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(5000));
    EXPECT_EQ(journal(before), QStringList { "Error: The panel refused the request or is busy||P" });
    EXPECT_EQ(Sim.Command("get 0 zone 5"), QStringList { "VALUE 0" }) << "the bypass was not carried out";
}

INSTANTIATE_TEST_SUITE_P(Families, BadLine, ::testing::Values("vostrel", "kelto"));
