// The whole intruder link, started by its thread manager, against the panel simulator over loopback:
// polling, identification, write sessions, alarms with their rows, pictures, sounds, journal entries and
// mails, panels lost and back, and the stop.
#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/thread_manager_creator.h"
#include "intruder_link/vostrel_bulk_commands.h"
#include "intruder_link/vostrel_command_executor.h"
#include "model/services/value_text.h"
#include "records/email_body_helper.h"
#include "records/email_sender.h"
#include "records/event_log_thread.h"
#include "records/scoped_connection.h"
#include "records/vantor_database.h"

#include "intruder_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace vantor::test;

namespace {

TIntruderLinkTimings linkTimings()
{
    TIntruderLinkTimings t;
    t.ConnectTimeoutMs = 1000;
    t.ReadTimeoutMs = 500;
    t.ConnectRetryWaitMs = 100;
    t.BusyRetryWaitMs = 100;
    t.RequestGapMs = 10;
    t.VostrelPollMs = 300;
    t.KeltoPollMs = 300;
    t.IdentPollMs = 200;
    t.ErrorFoldMs = 60000; // an error row's repeats are counted, not shown, within a test
    t.ErrorEndMs = 300; // and an error ends after its reads read well for 300 ms
    t.BackOnlinePauseMs = 200;
    return t;
}

std::int32_t Status(const TLiveState& live)
{
    return live.Read([](const TLiveValues& v) { return v.Link.Status; });
}

bool CountsKnown(const TVostrelPanel* panel)
{
    return panel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; });
}

// The status requests of one kind (sub-command) seen by a panel, as their block numbers in order.
QList<int> Blocks(const QList<TPanelSimulator::TRequest>& requests, int sub)
{
    QList<int> blocks;
    for (const auto& r : requests)
        if (r.Cop == 0x14 && r.Sub == sub)
            blocks << r.Block;
    return blocks;
}

// The requests of whole poll passes: from the first zone request of block 0 up to the last one, which
// starts a pass that may still be under way.
QList<TPanelSimulator::TRequest> WholePasses(const QList<TPanelSimulator::TRequest>& requests)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < requests.size(); ++i)
        if (requests[i].Cop == 0x14 && requests[i].Sub == 0x00 && requests[i].Block == 0) {
            if (first < 0)
                first = i;
            last = i;
        }
    return first < 0 ? QList<TPanelSimulator::TRequest>() : requests.mid(first, last - first);
}

} // namespace

TEST(IntruderLink, PollersAskTheBlocksThatExistAtTheirPeriod)
{
    TPanelSimulator sim(3);
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 8 70 10");
    sim.Command("counts 1 2 5 0");
    sim.Command("counts 2 1 200 40");
    TIntruderSite site;
    TRecordingSink sink;
    QList<TVostrelPanel*> panels;
    for (int i = 0; i < 3; ++i)
        panels << site.AddVostrel(QStringLiteral("V%1").arg(i), sim.Port(i));
    // A loaded machine may answer late: a late answer must not cut a pass short here.
    TIntruderLinkTimings timings = linkTimings();
    timings.ReadTimeoutMs = 5000;
    TThreadManagerCreator manager(&site.Master, &sink, timings);
    manager.start();
    ASSERT_TRUE(sink.WaitFor(
        [&](const TRecordingSink&) { return CountsKnown(panels[0]) && CountsKnown(panels[2]); }, 30000));
    sim.Command("clearlog 0");
    sim.Command("clearlog 1");
    sim.Command("clearlog 2");
    // At least four whole passes of the first panel, and the others polled meanwhile.
    ASSERT_TRUE(waitUntil(
        [&] {
            return Blocks(WholePasses(sim.Requests(0)), 0x00).size() >= 12
                && !Blocks(sim.Requests(1), 0x00).isEmpty()
                && Blocks(WholePasses(sim.Requests(2)), 0x00).size() >= 4
                && Blocks(WholePasses(sim.Requests(2)), 0x40).size() >= 2;
        },
        std::chrono::seconds(60)));

    const auto first = WholePasses(sim.Requests(0));
    const QList<int> zones = Blocks(first, 0x00);
    ASSERT_EQ(zones.size() % 3, 0) << "whole passes";
    for (int i = 0; i + 2 < zones.size(); i += 3)
        EXPECT_EQ(zones.mid(i, 3), QList<int>({ 0, 1, 2 })) << "70 zones fill blocks 0 to 2";
    for (int b : Blocks(first, 0x40))
        EXPECT_EQ(b, 0) << "10 outputs fill block 0";
    EXPECT_EQ(Blocks(first, 0x20).size(), zones.size() / 3) << "one area read per pass";
    // The pollers' period: one zone job each 300 ms. A single pass may be late on a loaded machine (and
    // the next one early after it), so the period is checked on the middle of the gaps.
    QList<qint64> starts;
    for (const auto& r : sim.Requests(0))
        if (r.Cop == 0x14 && r.Sub == 0x00 && r.Block == 0)
            starts << r.Ms;
    QList<qint64> gaps;
    for (int i = 1; i < starts.size(); ++i)
        gaps << starts[i] - starts[i - 1];
    ASSERT_GE(gaps.size(), 3);
    std::sort(gaps.begin(), gaps.end());
    const qint64 middle = gaps[gaps.size() / 2];
    EXPECT_GE(middle, 250) << "no pass before its period is up";
    EXPECT_LE(middle, 1500) << "passes follow at their period";
    for (const auto& r : sim.Requests(0))
        EXPECT_NE(r.Cop, 0x71) << "no identification once the counts are known";

    // A kind with no items is not asked; more than 128 zones are polled as their first 128.
    const auto second = sim.Requests(1);
    EXPECT_FALSE(Blocks(second, 0x00).isEmpty());
    EXPECT_TRUE(Blocks(second, 0x40).isEmpty());
    const QList<int> many = Blocks(sim.Requests(2), 0x00);
    ASSERT_FALSE(many.isEmpty());
    EXPECT_EQ(*std::max_element(many.begin(), many.end()), 3);
    EXPECT_EQ(Blocks(WholePasses(sim.Requests(2)), 0x00).mid(0, 4), QList<int>({ 0, 1, 2, 3 }));
    EXPECT_EQ(Blocks(WholePasses(sim.Requests(2)), 0x40).mid(0, 2), QList<int>({ 0, 1 }));
}

TEST(IntruderLink, KeltoPollerAndPanelsWithoutAddress)
{
    TPanelSimulator sim(1, "kelto");
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 2 40 0");
    TIntruderSite site;
    TRecordingSink sink;
    TKeltoPanel* panel = site.AddKelto("K1", sim.Port());
    TVostrelPanel* noIp = site.AddVostrel("V0", 502, "0.0.0.0");
    TVostrelArea* area = site.AddArea(noIp, "A", 0);
    TKeltoPanel* noPort = site.AddKelto("K0", 0);
    TThreadManagerCreator manager(&site.Master, &sink, linkTimings());
    manager.start();
    ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) {
        return panel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter; }) == 40;
    }));
    sim.Command("clearlog 0");
    // Two passes of the poller, and the panels without an address shown so by their own threads (checked
    // below, whether they came or not).
    waitUntil([&] {
        const auto seen = sim.Requests();
        return Blocks(seen, 0x00).size() >= 4 && !Blocks(seen, 0x20).isEmpty()
            && !Blocks(seen, 0x80).isEmpty() && Status(noIp->Live()) == 4 && Status(noPort->Live()) == 4;
    });
    const auto requests = sim.Requests();
    const QList<int> zones = Blocks(requests, 0x00);
    ASSERT_GE(zones.size(), 4);
    EXPECT_EQ(zones.mid(0, 2), QList<int>({ 0, 1 }));
    EXPECT_FALSE(Blocks(requests, 0x20).isEmpty());
    EXPECT_FALSE(Blocks(requests, 0x80).isEmpty());
    // Panels without a usable address are grey from the start and never polled.
    EXPECT_EQ(Status(noIp->Live()), 4);
    EXPECT_EQ(area->Live().Indicator().Picture, "gray_circle");
    EXPECT_EQ(Status(noPort->Live()), 4);
    ASSERT_TRUE(manager.AllStarted());
    EXPECT_EQ(manager.ThreadCount(), 9);
    EXPECT_EQ(manager.FindExecutorByPanelID(noIp->ID)->WaitingJobs(), 0);
}

// A panel without a usable address (a Vostrel export without an IP, no port) is shown as not supervised
// from the start: grey in the panels list with its items, one row that says it has no address, no link
// rows; an operator command for it is dropped and reported, never sent anywhere.
TEST(IntruderLink, APanelWithoutAddressIsShownNotSupervisedWithOneRow)
{
    TIntruderSite site;
    TRecordingSink sink;
    struct TCase {
        const char* name;
        TLiveState* panel;
        TLiveState* area;
    };
    TVostrelPanel* noIp = site.AddVostrel("V0", 502, QString());
    TVostrelArea* noIpArea = site.AddArea(noIp, "A", 0);
    TVostrelPanel* anyIp = site.AddVostrel("V1", 502, "0.0.0.0");
    TVostrelArea* anyIpArea = site.AddArea(anyIp, "A", 0);
    TKeltoPanel* noPort = site.AddKelto("K0", 0);
    TKeltoArea* noPortArea = site.AddArea(noPort, "A", 0);
    const TCase cases[] = { { "V0", &noIp->Live(), &noIpArea->Live() },
        { "V1", &anyIp->Live(), &anyIpArea->Live() }, { "K0", &noPort->Live(), &noPortArea->Live() } };
    const QString why = "This panel has no network address: it is not supervised.";
    TThreadManagerCreator manager(&site.Master, &sink, linkTimings());
    manager.start();
    // Each panel's look and row (checked below, whether they came or not), and a while for a row too many.
    sink.WaitFor(
        [&](const TRecordingSink& s) {
            return s.Rows().size() >= 3
                && std::all_of(
                    std::begin(cases), std::end(cases), [](const TCase& c) { return Status(*c.panel) == 4; });
        },
        10000);
    QThread::msleep(300);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Status(*c.panel), 4);
        EXPECT_EQ(c.panel->Indicator().Picture, "gray_circle") << "the panel's row in the panels list";
        EXPECT_EQ(c.area->Indicator().Picture, "gray_circle");
        QStringList rows;
        for (const TRowCopy& r : sink.Rows())
            if (r.Panel == c.name)
                rows << r.L2 + r.R2 + "|" + r.L3 + r.R3 + "|" + r.State;
        EXPECT_EQ(rows, QStringList { "Panel: " + QString(c.name) + "|Error: " + why + "|" + why });
    }

    // An operator command for a panel without an address is dropped and reported at once.
    auto command = std::make_unique<TVostrelBulkCommands>(anyIp, TUDLBulkCommands::AreaSet, true);
    command->TainaMainaField = "1234";
    manager.FindExecutorByPanelID(anyIp->ID)->Add(std::move(command));
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return !s.Errors().isEmpty(); }, 3000));
    EXPECT_EQ(
        sink.Errors(), QStringList { TValueText::GuidToText(anyIp->ID) + "|vostrel_cmd_dropped_no_address" });
    EXPECT_TRUE(sink.States().filter(QRegularExpression("^(Offline|Online)$")).isEmpty());
}

TEST(IntruderLink, ThreadManagerStartsFindsAndStops)
{
    TPanelSimulator sim(3);
    ASSERT_TRUE(sim.Ready());
    for (int i = 0; i < 3; ++i)
        sim.Command(QStringLiteral("fault %1 silent").arg(i));
    TIntruderSite site;
    TRecordingSink sink;
    TVostrelPanel* v1 = site.AddVostrel("V1", sim.Port(0), "127.0.0.1");
    TVostrelPanel* v2 = site.AddVostrel("V2", sim.Port(1), "127.0.0.1");
    TKeltoPanel* k1 = site.AddKelto("K1", sim.Port(2), "127.0.0.1");
    v2->IP = "127.0.0.1";
    QElapsedTimer clock;
    {
        // The system's own time-outs: a silent panel keeps each executor in a 6 s read.
        TThreadManagerCreator manager(&site.Master, &sink);
        manager.start();
        ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) { return manager.AllStarted(); }));
        EXPECT_EQ(manager.ThreadCount(), 9);
        EXPECT_NE(manager.FindExecutorByPanelID(v1->ID), nullptr);
        EXPECT_EQ(manager.FindExecutorByPanelID(v2->ID)->PanelID, v2->ID);
        EXPECT_EQ(manager.FindKeltoExecutorByPanelID(v1->ID), nullptr);
        EXPECT_NE(manager.FindKeltoExecutorByPanelID(k1->ID), nullptr);
        QThread::msleep(500);
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 3000) << "every thread ends within about a second";
    QFile log("log/VostrelManagerCreator.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList created;
    for (const QString& line : QString::fromUtf8(log.readAll()).split('\n'))
        if (line.contains("Created "))
            created << line.section("Created ", 1).trimmed();
    EXPECT_EQ(created,
        QStringList({ "VostrelCommandExecutor for 127.0.0.1", "VostrelPanelManager for 127.0.0.1",
            "VostrelResultThread for 127.0.0.1", "VostrelCommandExecutor for 127.0.0.1",
            "VostrelPanelManager for 127.0.0.1", "VostrelResultThread for 127.0.0.1",
            "KeltoCommandExecutor for 127.0.0.1", "KeltoPanelManager for 127.0.0.1",
            "KeltoResultThread for 127.0.0.1" }));
}

TEST(IntruderLink, OperatorArmsAnAreaThroughTheLink)
{
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 2 8 1");
    sim.Set(0, "area", 0, 0x01);
    sim.Set(0, "area", 1, 0x01);
    TIntruderSite site;
    TRecordingSink sink;
    TVostrelPanel* panel = site.AddVostrel("V1", sim.Port());
    TVostrelArea* hall = site.AddArea(panel, "Hall", 0);
    TVostrelArea* store = site.AddArea(panel, "Store", 1);
    TThreadManagerCreator manager(&site.Master, &sink, linkTimings());
    manager.start();
    ASSERT_TRUE(
        sink.WaitFor([&](const TRecordingSink& s) { return s.States().count("Area disarmed") == 2; }));
    sink.Clear();
    auto job = std::make_unique<TVostrelBulkCommands>(
        panel, TUDLBulkCommands::AreaSet, true, nullptr, nullptr, store);
    job->TainaMainaField = "1234";
    job->GuardGroup = { 0x02, 0, 0, 0 };
    ASSERT_TRUE(manager.FindExecutorByPanelID(panel->ID)->Add(std::move(job)));
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Area full armed"); }));
    EXPECT_EQ(sim.Command("get 0 area 1"), QStringList { "VALUE 3" });
    EXPECT_TRUE(store->Live().Values().isFullArmed());
    EXPECT_TRUE(hall->Live().Values().isDisarmedReady());
    EXPECT_EQ(sink.States().count("Area full armed"), 1) << "the re-read and the next poll report it once";
    QThread::msleep(500);
    EXPECT_EQ(sink.States().count("Area full armed"), 1);
}

TEST(IntruderLink, ZoneAlarmGivesRowsPicturesSoundsJournalAndMails)
{
    {
        TScopedConnection con(QStringLiteral("setup"));
        TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    }
    TEmailBodyHelper::SetTranslator([](const QString& key) {
        return key == QLatin1String("label_smtp_subject") ? QStringLiteral("Alarm") : QString();
    });
    TSmtpServer smtp;
    ASSERT_GT(smtp.Port(), 0);
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 1 8 0");
    sim.Set(0, "area", 0, 0x03);
    sim.Set(0, "zone", 5, 0x01);
    TIntruderSite site;
    TRecordingSink sink;
    sink.SendMails = true;
    sink.Journal = true;
    TVostrelPanel* panel = site.AddVostrel("V1", sim.Port());
    panel->SetEmailSettings(TIntruderSite::Receivers({ "guard@site.test", "chief@site.test" }, smtp.Port()));
    TVostrelArea* area = site.AddArea(panel, "Hall", 0);
    TVostrelZone* zone = site.AddZone(area, "Door", 5);
    TvirtualZoneObject* plan = site.AddPlan("Ground floor");
    zone->VZoneID = plan->ID();
    site.ShowOnPlan(area, plan);
    site.ShowOnPlan(area, site.AddPlan("Overview"));
    TThreadManagerCreator manager(&site.Master, &sink, linkTimings());
    manager.start();
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Zone closed"); }));
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Area full armed"); }));
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(5000));
    sink.Clear();
    const auto journalled = [] {
        TScopedConnection con(QStringLiteral("count"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q, "SELECT state, zone_name, sensor_name, panel_name FROM logs ORDER BY id");
        QStringList rows;
        while (q.next())
            rows << QStringList { q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString() }
                        .join('|');
        return rows;
    };
    const int before = int(journalled().size());

    sim.Set(0, "zone", 5, 0x09);
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().size() >= 2; }));
    // The alarm's sound comes after its rows (checked below).
    sink.WaitFor([](const TRecordingSink& s) { return s.Songs().size() >= 2; });
    QThread::msleep(700); // later polls add nothing
    const std::vector<TRowCopy> rows = sink.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].State, "Burglary alarm");
    EXPECT_EQ(rows[0].L2, "Panel: ");
    EXPECT_EQ(rows[0].R2, "V1");
    EXPECT_EQ(rows[0].L3, "Vostrel zone: ");
    EXPECT_EQ(rows[0].R3, "Door");
    EXPECT_EQ(rows[0].R4, "Burglary alarm");
    EXPECT_EQ(rows[0].Zone, "Door");
    EXPECT_EQ(rows[0].Color, 0xFFB22222u);
    EXPECT_TRUE(rows[0].Confirm);
    EXPECT_EQ(rows[1].State, "Zone closed");
    EXPECT_FALSE(rows[1].Confirm);
    EXPECT_EQ(sink.Indicators(), QStringList { "ezone:" + TValueText::GuidToText(zone->ID) + ":siren" });
    EXPECT_EQ(sink.Songs(), QList<TSongCopy>({ { 5, "play", false }, { 3, "play", true } }));
    EXPECT_TRUE(zone->Live().Values().isBurglaryAlarm());
    EXPECT_EQ(zone->Live().getStateIndicator(), TZoneStateEnumerator::AlarmState);

    // One mail per receiver, with the alarm's own text and the zone's plan.
    ASSERT_TRUE(waitUntil([&] { return smtp.Mails().size() >= 2 && TEmailSender::ActiveCount() == 0; }));
    QThread::msleep(300);
    const QList<TMailCopy> mails = smtp.Mails();
    ASSERT_EQ(mails.size(), 2);
    QStringList receivers;
    for (const TMailCopy& m : mails) {
        receivers << m.Receiver;
        EXPECT_TRUE(m.Body.contains("Burglary alarm")) << m.Body.toStdString();
        EXPECT_TRUE(m.Body.contains("Door")) << m.Body.toStdString();
        EXPECT_TRUE(m.Body.contains("Ground floor")) << m.Body.toStdString();
        EXPECT_TRUE(m.Body.contains("V1 / 127.0.0.1")) << m.Body.toStdString();
    }
    receivers.sort();
    EXPECT_EQ(receivers, QStringList({ "chief@site.test", "guard@site.test" }));

    // One journal entry per row.
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(5000));
    const QStringList journal = journalled().mid(before);
    EXPECT_EQ(journal, QStringList({ "Burglary alarm|Door|Door|V1", "Zone closed|Door|Door|V1" }));
    EXPECT_TRUE(TEventLogThread::Stop(5000));
    TEmailBodyHelper::SetTranslator(nullptr);
}

TEST(IntruderLink, PanelsLostAndBackReportTheTroublesStandingThen)
{
    for (const QString family : { "vostrel", "kelto" }) {
        SCOPED_TRACE(family.toStdString());
        TPanelSimulator sim(1, family);
        ASSERT_TRUE(sim.Ready());
        sim.Command("counts 0 1 8 0");
        sim.Set(0, "area", 0, 0x01);
        sim.Set(0, "zone", 3, 0x01);
        TIntruderSite site;
        TRecordingSink sink;
        TLiveState* panelLive = nullptr;
        TLiveState* zoneLive = nullptr;
        if (family == "vostrel") {
            TVostrelPanel* panel = site.AddVostrel("P", sim.Port());
            zoneLive = &site.AddZone(site.AddArea(panel, "A", 0), "Z", 3)->Live();
            panelLive = &panel->Live();
        } else {
            TKeltoPanel* panel = site.AddKelto("P", sim.Port());
            zoneLive = &site.AddZone(site.AddArea(panel, "A", 0), "Z", 3)->Live();
            panelLive = &panel->Live();
        }
        TThreadManagerCreator manager(&site.Master, &sink, linkTimings());
        manager.start();
        ASSERT_TRUE(
            sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Area disarmed"); }));

        // Three failed connects grey the panel and its items.
        sim.Command("listen 0 off");
        ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) { return Status(*panelLive) == 4; }));
        EXPECT_EQ(zoneLive->Indicator().Picture, "gray_circle");
        sink.Clear();
        // While it is away a trouble comes up; it is reported when the panel answers again.
        sim.Command("troubles 0 0x01 0");
        sim.Command("listen 0 on");
        ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("AC Loss"); }));
        // Online after its first three status replies and the pause.
        ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) {
            return panelLive->Read([](const TLiveValues& v) { return v.Link.PreviousStatus; }) == 1;
        }));
        EXPECT_EQ(Status(*panelLive), 1);
        // The items show again what they showed before, at the panel's first reply.
        EXPECT_EQ(zoneLive->Indicator().Picture, "green_circle");
        EXPECT_EQ(sink.States().count("AC Loss"), 1);
        // The result thread hides the overlay just after it marks the panel online.
        EXPECT_TRUE(sink.WaitFor([](const TRecordingSink& s) {
            const QList<bool> shown = s.ProgressShown();
            return !shown.isEmpty() && !shown.last();
        })) << "the load progress overlay is hidden again";
    }
}

// A status reply that carries only its status byte, or a refusal with a short body, ends with its
// checksum and end marker where the trouble registers would be: it is a failed step, and no trouble is
// reported from it, for both families.
class ShortStatusReply : public ::testing::TestWithParam<std::tuple<const char*, const char*>> { };

TEST_P(ShortStatusReply, ReportsNoTroubles)
{
    const QString family = std::get<0>(GetParam());
    TPanelSimulator sim(1, family);
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 1 8 0");
    TIntruderSite site;
    TRecordingSink sink;
    TLiveState* panelLive = nullptr;
    if (family == "vostrel") {
        TVostrelPanel* panel = site.AddVostrel("P", sim.Port());
        site.AddZone(site.AddArea(panel, "Hall", 0), "Door", 5);
        panelLive = &panel->Live();
    } else {
        TKeltoPanel* panel = site.AddKelto("P", sim.Port());
        site.AddZone(site.AddArea(panel, "Hall", 0), "Door", 5);
        panelLive = &panel->Live();
    }
    TIntruderLinkTimings t = linkTimings();
    t.VostrelPollMs = 100;
    t.KeltoPollMs = 100;
    TThreadManagerCreator manager(&site.Master, &sink, t);
    manager.start();
    ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) {
        return panelLive->Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; });
    }));
    sink.Clear();
    sim.Command(QStringLiteral("fault 0 %1 only=0x14 sub=0x20").arg(std::get<1>(GetParam())));
    sim.Command("clearlog 0");
    // Several area reads answered so, between zone reads that clear the troubles each time.
    ASSERT_TRUE(
        waitUntil([&] { return Blocks(sim.Requests(), 0x20).size() >= 3; }, std::chrono::seconds(10)));
    ASSERT_TRUE(
        waitUntil([&] { return Blocks(sim.Requests(), 0x00).size() >= 4; }, std::chrono::seconds(10)));
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.Rows().size() >= 1; }, 5000));
    EXPECT_EQ(sink.Rows().size(), 1u) << "one row for the failed reads, their repeats folded";
    for (const TRowCopy& r : sink.Rows()) {
        EXPECT_EQ(r.State, "Error: " + r.R2) << "an error row names its cause";
        EXPECT_EQ(r.R3, "P") << "an error row names its panel";
        EXPECT_EQ(r.Panel, "P");
    }
    for (const TSongCopy& song : sink.Songs())
        EXPECT_NE(song.Song, 5) << "no warning sound";
    EXPECT_TRUE(panelLive->Read([](const TLiveValues& v) { return v.Link.OldStatusLow == 0; }));
    EXPECT_EQ(Status(*panelLive), 1) << "the panel's other reads are answered: it stays online";
}

INSTANTIATE_TEST_SUITE_P(Replies, ShortStatusReply,
    ::testing::Combine(::testing::Values("vostrel", "kelto"),
        ::testing::Values("short length=1", "refuse", "refuse length=3")),
    [](const auto& info) {
        // "vostrel_refuse_length_3": a name that stays the same from run to run.
        QString name = QString(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

// A panel that answers every request at once, but with a wrong header: none of its replies can be read.
// It is lost as a silent panel is (grey, one offline row), its failed reads make one error row (their
// repeats folded), and when it answers well again it is back (one online row) and its error ends with
// one row, for both families.
class UnreadablePanel : public ::testing::TestWithParam<const char*> { };

TEST_P(UnreadablePanel, IsLostWithFoldedErrorRowsAndComesBack)
{
    const QString family = GetParam();
    TPanelSimulator sim(1, family);
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 1 8 1");
    sim.Set(0, "area", 0, 0x01);
    TIntruderSite site;
    TRecordingSink sink;
    TLiveState* panelLive = nullptr;
    TLiveState* areaLive = nullptr;
    if (family == "vostrel") {
        TVostrelPanel* panel = site.AddVostrel("P", sim.Port());
        TVostrelArea* area = site.AddArea(panel, "Hall", 0);
        site.AddPGM(area, "Light", 0);
        panelLive = &panel->Live();
        areaLive = &area->Live();
    } else {
        TKeltoPanel* panel = site.AddKelto("P", sim.Port());
        TKeltoArea* area = site.AddArea(panel, "Hall", 0);
        site.AddSiren(area, "Horn", 0);
        panelLive = &panel->Live();
        areaLive = &area->Live();
    }
    TIntruderLinkTimings t = linkTimings();
    t.VostrelPollMs = 100;
    t.KeltoPollMs = 100;
    TThreadManagerCreator manager(&site.Master, &sink, t);
    manager.start();
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Area disarmed"); }));
    ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) {
        return panelLive->Read([](const TLiveValues& v) { return v.Link.PreviousStatus; }) == 1;
    }));
    sink.Clear();

    sim.Command("fault 0 badheader");
    ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) { return Status(*panelLive) == 4; }, 10000));
    EXPECT_EQ(areaLive->Indicator().Picture, "gray_circle");
    // Reads go on failing for a while: no further rows.
    sim.Command("clearlog 0");
    ASSERT_TRUE(waitUntil([&] { return sim.Requests().size() >= 9; }, std::chrono::seconds(10)));
    const auto rows = [&sink] {
        QStringList list;
        for (const TRowCopy& r : sink.Rows())
            list << r.State + "|" + r.R2;
        list.sort();
        return list;
    };
    // The error row (from the result thread) and the offline row (written after the panel is shown
    // offline) are in (checked below).
    waitUntil([&] { return rows().size() >= 2; });
    QThread::msleep(100);
    EXPECT_EQ(rows(), QStringList({ "Error: Error code: -4|Error code: -4", "Offline|P" }));
    EXPECT_EQ(Status(*panelLive), 4) << "never shown online while nothing can be read";

    sim.Command("fault 0 none");
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Online"); }));
    ASSERT_TRUE(
        sink.WaitFor([](const TRecordingSink& s) { return s.States().filter("Error ended").size() == 1; }));
    QThread::msleep(150);
    const QStringList after = rows();
    EXPECT_EQ(after.filter("Offline").size(), 1);
    EXPECT_EQ(after.filter("Online").size(), 1);
    EXPECT_EQ(after.filter("Error ended").size(), 1) << after.join(", ").toStdString();
    EXPECT_EQ(after.filter(QRegularExpression("^Error: ")).size(), 1) << after.join(", ").toStdString();
    // The repeats that were folded are counted in the rows that end the errors.
    const QStringList ended = after.filter("Error ended: Error code: -4");
    ASSERT_EQ(ended.size(), 1);
    EXPECT_TRUE(ended.first().contains(QChar(0x00D7))) << ended.first().toStdString();
    EXPECT_EQ(areaLive->Indicator().Picture, "green_circle");
}

INSTANTIATE_TEST_SUITE_P(Families, UnreadablePanel, ::testing::Values("vostrel", "kelto"));

// A panel answering one of its status reads with an error byte at every poll: the rows fold the repeats
// with their count, and an alarm of the panel reaches the sink as soon as it is read, not after a
// backlog of error rows.
TEST(IntruderLink, ErrorBytesNeverHoldAnAlarmBack)
{
    TPanelSimulator sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 1 8 1");
    sim.Set(0, "area", 0, 0x03);
    sim.Set(0, "zone", 5, 0x01);
    TIntruderSite site;
    TRecordingSink sink;
    TVostrelPanel* panel = site.AddVostrel("V1", sim.Port());
    TVostrelArea* area = site.AddArea(panel, "Hall", 0);
    site.AddZone(area, "Door", 5);
    site.AddPGM(area, "Light", 0);
    TIntruderLinkTimings t = linkTimings();
    t.VostrelPollMs = 100;
    t.RequestGapMs = 0;
    t.ErrorFoldMs = 500; // rows with the count at most every 500 ms, to see them within the test
    TThreadManagerCreator manager(&site.Master, &sink, t);
    manager.start();
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Zone closed"); }));
    sim.Command("fault 0 error byte=0x21 only=0x14 sub=0x40");
    QElapsedTimer errors;
    errors.start();
    // Error rows for a while, some with their repeats counted (checked below), before the alarm comes.
    const auto errorRowsSoFar = [&sink](bool foldedOnly) {
        int n = 0;
        for (const TRowCopy& r : sink.Rows())
            n += r.State.startsWith("Error") && (!foldedOnly || r.R2.contains(QChar(0x00D7))) ? 1 : 0;
        return n;
    };
    waitUntil(
        [&] { return errors.elapsed() >= 2500 && errorRowsSoFar(false) >= 3 && errorRowsSoFar(true) >= 1; });

    sim.Set(0, "zone", 5, 0x09);
    const auto raised = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Burglary alarm"); }, 20000));
    std::chrono::steady_clock::time_point shown;
    int errorRows = 0;
    int folded = 0;
    for (const TRowCopy& r : sink.Rows()) {
        if (r.State == "Burglary alarm")
            shown = r.When;
        if (r.State.startsWith("Error")) {
            ++errorRows;
            EXPECT_EQ(r.R3, "V1");
            if (r.R2.contains(QChar(0x00D7)))
                ++folded;
        }
    }
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(shown - raised).count();
    EXPECT_LT(delay, 1500) << "an alarm waits for its poll, not for error rows";
    // About ten error replies a second, one row per fold window of 500 ms at most.
    EXPECT_GE(errorRows, 3);
    EXPECT_LE(errorRows, errors.elapsed() / 500 + 3);
    EXPECT_GE(folded, 1) << "repeats are counted in the rows";
    EXPECT_LT(manager.FindExecutorByPanelID(panel->ID)->WaitingReplies(), 5);
}

// A zone in alarm while its panel is lost and back: the alarm keeps its one row, sound and mail, the zone
// shows it again, and only what changed meanwhile is reported; loss and return write one row each.
TEST(IntruderLink, StandingAlarmIsNotAnnouncedAgainAfterTheLinkWasDown)
{
    for (const QString family : { "vostrel", "kelto" }) {
        SCOPED_TRACE(family.toStdString());
        TPanelSimulator sim(1, family);
        ASSERT_TRUE(sim.Ready());
        sim.Command("counts 0 2 8 0");
        sim.Set(0, "area", 0, 0x01);
        sim.Set(0, "area", 1, 0x01);
        sim.Set(0, "zone", 3, 0x09);
        TIntruderSite site;
        TRecordingSink sink;
        TLiveState* panelLive = nullptr;
        TLiveState* zoneLive = nullptr;
        if (family == "vostrel") {
            TVostrelPanel* panel = site.AddVostrel("P", sim.Port());
            zoneLive = &site.AddZone(site.AddArea(panel, "A", 0), "Z", 3)->Live();
            site.AddArea(panel, "B", 1);
            panelLive = &panel->Live();
        } else {
            TKeltoPanel* panel = site.AddKelto("P", sim.Port());
            zoneLive = &site.AddZone(site.AddArea(panel, "A", 0), "Z", 3)->Live();
            site.AddArea(panel, "B", 1);
            panelLive = &panel->Live();
        }
        TThreadManagerCreator manager(&site.Master, &sink, linkTimings());
        manager.start();
        ASSERT_TRUE(
            sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Burglary alarm"); }));
        ASSERT_TRUE(
            sink.WaitFor([](const TRecordingSink& s) { return s.States().count("Area disarmed") == 2; }));
        // The picture the alarm posted for the zone's views (just after its row).
        const QString zoneKey = TValueText::GuidToText(zoneLive->Key());
        const auto postedPicture = [&] {
            QString picture;
            for (const QString& text : sink.Indicators())
                if (text.section(':', 1, 1) == zoneKey)
                    picture = text.section(':', 2);
            return picture;
        };
        ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) { return !postedPicture().isEmpty(); }));
        QThread::msleep(300);
        const QString alarmPicture = postedPicture();
        // As the window does with a posted picture.
        zoneLive->Update([&](TLiveValues& v) { v.Indicator.Picture = v.Indicator.Name = alarmPicture; });
        sink.Clear();

        sim.Command("listen 0 off");
        ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) { return Status(*panelLive) == 4; }));
        EXPECT_EQ(zoneLive->Indicator().Picture, "gray_circle");
        sim.Set(0, "area", 1, 0x03); // armed while the panel cannot be reached
        sim.Command("listen 0 on");
        ASSERT_TRUE(
            sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Area full armed"); }));
        ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) {
            return panelLive->Read([](const TLiveValues& v) { return v.Link.PreviousStatus; }) == 1;
        }));
        QThread::msleep(500);
        EXPECT_EQ(sink.States(), QStringList({ "Offline", "Online", "Area full armed" }));
        for (const TSongCopy& song : sink.Songs())
            EXPECT_NE(song.Song, 3) << "the alarm sound is not played again";
        EXPECT_EQ(zoneLive->Indicator().Picture, alarmPicture) << "the zone shows its alarm again";
    }
}

// A zone (and, for Kelto, a siren) that the panel's areas list twice: one object per area, each shown on
// a plan of its own. One alarm of it makes one set of rows, one journal entry per row and one set of
// mails naming both plans, and both copies show the alarm, for both families.
class ZoneCopies : public ::testing::TestWithParam<const char*> { };

TEST_P(ZoneCopies, OneAlarmMakesOneRowOneJournalEntryAndOneSetOfMails)
{
    const bool kelto = QString(GetParam()) == "kelto";
    {
        TScopedConnection con(QStringLiteral("setup"));
        TVantorDatabase::create_db(con.Database(), TProgramMode::Monitor);
    }
    // The journal's writer ends with the test, whatever its outcome: the next test has a database of its own.
    struct TJournalStop {
        ~TJournalStop() { TEventLogThread::Stop(5000); }
    } journalStop;
    TPanelSimulator sim(1, GetParam());
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 2 8 0");
    sim.Set(0, "area", 0, 0x03);
    sim.Set(0, "area", 1, 0x03);
    sim.Set(0, "zone", 5, 0x01);
    TIntruderSite site;
    TRecordingSink sink;
    sink.Journal = true;
    TvirtualZoneObject* ground = site.AddPlan("Ground floor");
    TvirtualZoneObject* overview = site.AddPlan("Overview");
    QList<TPlanItemPresentation*> copies;
    TLiveState* panelLive = nullptr;
    QList<TLiveState*> areaLives;
    if (kelto) {
        TKeltoPanel* panel = site.AddKelto("P", sim.Port());
        panel->SetEmailSettings(TIntruderSite::Receivers({ "guard@site.test", "chief@site.test" }));
        TKeltoArea* hall = site.AddArea(panel, "Hall", 0);
        TKeltoArea* store = site.AddArea(panel, "Store", 1);
        copies << site.AddZone(hall, "Door", 5) << site.AddZone(store, "Door", 5);
        areaLives << &hall->Live() << &store->Live();
        panelLive = &panel->Live();
    } else {
        TVostrelPanel* panel = site.AddVostrel("P", sim.Port());
        panel->SetEmailSettings(TIntruderSite::Receivers({ "guard@site.test", "chief@site.test" }));
        TVostrelArea* hall = site.AddArea(panel, "Hall", 0);
        TVostrelArea* store = site.AddArea(panel, "Store", 1);
        TVostrelZone* inUse = site.AddZone(hall, "Door", 5);
        inUse->IsSet = true;
        copies << inUse << site.AddZone(store, "Door", 5);
        areaLives << &hall->Live() << &store->Live();
        panelLive = &panel->Live();
    }
    copies[0]->VZoneID = ground->ID();
    copies[1]->VZoneID = overview->ID();
    TThreadManagerCreator manager(&site.Master, &sink, linkTimings());
    manager.start();
    // Every item read once (its rows follow at once).
    ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) {
        return copies[0]->Live().OldRegisterValue() == 0x01 && copies[1]->Live().OldRegisterValue() == 0x01
            && areaLives[0]->OldRegisterValue() == 0x03 && areaLives[1]->OldRegisterValue() == 0x03
            && Status(*panelLive) == 1;
    }));
    QThread::msleep(700); // the first polls' rows are in
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(5000));
    sink.Clear();
    const auto journalled = [] {
        TScopedConnection con(QStringLiteral("count"));
        QSqlQuery q(con.Database());
        TVantorDatabase::Exec(q, "SELECT state FROM logs ORDER BY id");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };
    const qsizetype before = journalled().size();

    sim.Set(0, "zone", 5, 0x09);
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return !s.Mails().isEmpty(); }));
    // The second mail, and the second copy's state and picture, come after the first mail (checked below).
    sink.WaitFor([&](const TRecordingSink& s) {
        const QStringList posts = s.Indicators();
        return s.Mails().size() >= 2
            && std::all_of(copies.begin(), copies.end(), [&](TPlanItemPresentation* c) {
                   return !posts.filter(TValueText::GuidToText(c->ID) + ":siren").isEmpty();
               });
    });
    QThread::msleep(700); // later polls add nothing
    const QStringList rows = sink.States();
    EXPECT_EQ(rows.count("Burglary alarm"), 1) << rows.join(", ").toStdString();
    EXPECT_EQ(
        rows, kelto ? QStringList({ "Burglary alarm" }) : QStringList({ "Burglary alarm", "Zone closed" }));
    for (const TRowCopy& row : sink.Rows())
        EXPECT_EQ(row.Item, copies[0]->ID) << "the row names the copy in use";
    int fire = 0;
    for (const TSongCopy& s : sink.Songs())
        fire += s.Song == 3;
    EXPECT_EQ(fire, 1) << "one alarm sound";
    const QList<TMailCopy> mails = sink.Mails();
    ASSERT_EQ(mails.size(), 2) << "one mail per receiver";
    for (const TMailCopy& m : mails)
        EXPECT_TRUE(m.Body.contains("Ground floor, Overview")) << m.Body.toStdString();
    ASSERT_TRUE(TEventLogThread::WaitUntilWritten(5000));
    EXPECT_EQ(journalled().mid(before), rows) << "one journal entry per row";
    // Both copies show the alarm on their plans.
    const QStringList posts = sink.Indicators();
    for (TPlanItemPresentation* copy : copies) {
        EXPECT_TRUE(copy->Live().Values().isBurglaryAlarm());
        EXPECT_EQ(copy->Live().getStateIndicator(), TZoneStateEnumerator::AlarmState);
        EXPECT_FALSE(posts.filter(TValueText::GuidToText(copy->ID) + ":siren").isEmpty())
            << posts.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ZoneCopies, ::testing::Values("vostrel", "kelto"));

// An operator's zone bypass whose zone re-read is answered after its time-out, while the area re-read
// waits: the late zone answer is dropped, the areas are read from their own answer, and no area of the
// panel is reported armed (the bypassed zone's byte, read as an area, would be "stay armed"), for both
// families.
class LateRereadAnswer : public ::testing::TestWithParam<const char*> { };

TEST_P(LateRereadAnswer, IsNotReadAsTheAreas)
{
    const bool kelto = QString(GetParam()) == "kelto";
    TPanelSimulator sim(1, GetParam());
    ASSERT_TRUE(sim.Ready());
    sim.Command("counts 0 1 8 0");
    sim.Set(0, "area", 0, 0x01);
    sim.Set(0, "zone", 0, 0x81);
    TIntruderSite site;
    TRecordingSink sink;
    TIntruderLinkTimings t = linkTimings();
    t.ReadTimeoutMs = 1000;
    // One poll after the identification, then none while the test runs: the zone reads the panel sees
    // afterwards are the command's.
    t.VostrelPollMs = 600000;
    t.KeltoPollMs = 600000;
    TThreadManagerCreator manager(&site.Master, &sink, t);
    std::function<bool()> bypass;
    TLiveState* areaLive = nullptr;
    TLiveState* zoneLive = nullptr;
    if (kelto) {
        TKeltoPanel* panel = site.AddKelto("P", sim.Port());
        TKeltoArea* area = site.AddArea(panel, "Hall", 0);
        TKeltoZone* zone = site.AddZone(area, "Door", 0);
        areaLive = &area->Live();
        zoneLive = &zone->Live();
        manager.start();
        bypass = [&manager, panel, zone] {
            auto job = std::make_unique<TKeltoBulkCommands>(panel, TUDLBulkCommands::ZoneBypass, true, zone);
            job->TainaMainaField = "1234";
            return manager.FindKeltoExecutorByPanelID(panel->ID)->Add(std::move(job));
        };
    } else {
        TVostrelPanel* panel = site.AddVostrel("P", sim.Port());
        TVostrelArea* area = site.AddArea(panel, "Hall", 0);
        TVostrelZone* zone = site.AddZone(area, "Door", 0);
        areaLive = &area->Live();
        zoneLive = &zone->Live();
        manager.start();
        bypass = [&manager, panel, zone] {
            auto job
                = std::make_unique<TVostrelBulkCommands>(panel, TUDLBulkCommands::ZoneBypass, true, zone);
            job->TainaMainaField = "1234";
            return manager.FindExecutorByPanelID(panel->ID)->Add(std::move(job));
        };
    }
    ASSERT_TRUE(sink.WaitFor([](const TRecordingSink& s) { return s.States().contains("Area disarmed"); }));
    ASSERT_TRUE(sink.WaitFor([&](const TRecordingSink&) { return zoneLive->OldRegisterValue() == 0x81; }));
    QThread::msleep(300);
    sink.Clear();
    sim.Command("clearlog 0");
    sim.Command("fault 0 late delay=1600 count=1 only=0x14 sub=0x00");
    ASSERT_TRUE(bypass());
    // The command's session ends once every part was read again; then its replies are decoded.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& r : sim.Requests())
                if (r.Cop == 0x70)
                    return true;
            return false;
        },
        std::chrono::seconds(15)));
    EXPECT_EQ(sim.Command("get 0 zone 0"), QStringList { "VALUE 132" }) << "the zone was bypassed";
    QThread::msleep(1000);
    for (const QString& state : sink.States())
        EXPECT_FALSE(state.startsWith("Area")) << state.toStdString();
    EXPECT_EQ(areaLive->OldRegisterValue(), 0x01) << "the area's own byte, not the bypassed zone's";
    const QList<int> areaReads = Blocks(sim.Requests(), 0x20);
    EXPECT_EQ(areaReads.size(), 1) << "the areas were read again once";
}

INSTANTIATE_TEST_SUITE_P(Families, LateRereadAnswer, ::testing::Values("vostrel", "kelto"));
