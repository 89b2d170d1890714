// The window with the program's own links against the panel simulators of tools/: the fire link and the
// intruder link start on the loaded site, a fire on a simulated panel reaches the window's event list
// and its indicator message, and the close stops the real threads in order.
#include "monitor_test_support.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/live/live_state.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_settings.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_panel.h"
#include "monitor/event_list_model.h"
#include "monitor/event_list_view.h"
#include "monitor/plan_view.h"
#include "monitor/watchdesk_links.h"
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "records/scoped_connection.h"
#include "records/va_vod_helper.h"
#include "records/vantor_database.h"
#include "test_support.h"

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#if defined(VANTOR_FIRE_PANEL_SIM) && defined(UDL_PANEL_SIM)

using namespace vantor::test;

namespace {

int requestsSeen(SimulatorProcess& fire)
{
    int total = 0;
    for (const QString& line : fire.Command("stats"))
        total += line.section(' ', 1, 1).toInt();
    return total;
}

class WatchdeskLinks : public ::testing::Test {
protected:
    WatchdeskLinks()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        CopyLanguageFiles();
        // Sounds go to a port where nobody listens: they fail quietly.
        TVantorSettings::SetValue(TVaVodHelper::KeyPort, FSoundPort.Port());
    }
    // Held for the whole test: a simulated panel listening on the sound port would take every sound
    // request as a broken Modbus request.
    RefusingPort FSoundPort;
    Journal Links;
};

TEST_F(WatchdeskLinks, AFireOnASimulatedPanelReachesTheWindowAndTheCloseStopsTheRealLinks)
{
    SimulatorProcess fire(VANTOR_FIRE_PANEL_SIM, {});
    SimulatorProcess intruder(UDL_PANEL_SIM, { "--family", "vostrel", "--panels", "1" });
    ASSERT_EQ(fire.Ports.size(), 1);
    ASSERT_EQ(intruder.Ports.size(), 1);
    fire.Command("autochange off");
    fire.Command("state 1 1 6");
    fire.Command("state 1 2 6");
    fire.Command("autochange on");

    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Cameras = false;
    options.Plans = 1;
    options.VostrelPanels = 1;
    WriteProject(options, [&](vantor::fixture::TSite& site) {
        TPanelObject* panel = site.Master.Panels().first();
        panel->SetIP("127.0.0.1");
        panel->Setport(QString::number(fire.Ports[0]));
        panel->SetPanelType(0);
        int number = 1;
        for (TsensorObject* detector : panel->Zones().first()->sensors()) {
            detector->SetsensType("26");
            detector->SetloopIndex("1");
            detector->SetNumberinTview(QString::number(number++));
            detector->setSensorType();
        }
        site.VostrelPanels.front()->IP = "127.0.0.1";
        site.VostrelPanels.front()->Port = static_cast<std::uint16_t>(intruder.Ports[0]);
    });
    AddSilentAccount(UserLevelAdministrator);

    TFireLinkOptions fireOptions;
    fireOptions.PollPeriodMs = 200;
    fireOptions.ReconnectPauseMs = 100;
    fireOptions.ReturnFromOfflineMs = 200;
    TIntruderLinkTimings intruderTimings;
    intruderTimings.ReadTimeoutMs = 500;
    intruderTimings.ConnectRetryWaitMs = 100;
    intruderTimings.VostrelPollMs = 300;
    intruderTimings.IdentPollMs = 200;
    {
        MonitorRun run(Links, {}, std::make_unique<TWatchdeskLinks>(fireOptions, intruderTimings));
        ASSERT_TRUE(run.WaitLoaded());
        TVantorMainWindow& window = run.Window();
        ASSERT_TRUE(window.LinksStarted());
        ASSERT_NE(window.Links()->FireJobs(), nullptr);
        // Both panels are asked.
        ASSERT_TRUE(waitUntil([&] { return requestsSeen(fire) > 0; }));
        TVostrelPanel* vostrel
            = window.findVostrelPanelById(window.master()->VostrelMaster()->VostrelPanels().first()->ID);
        ASSERT_NE(vostrel, nullptr);
        EXPECT_TRUE(waitUntil([&] {
            return vostrel->Live().Read([](const TLiveValues& v) { return v.Link.ZoneCounter >= 0; });
        })) << "the intruder panel was identified";

        const TsensorObject* smoke = window.master()->Panels().first()->Zones().first()->sensors().first();
        const auto fireRows = [&] {
            int rows = 0;
            for (const auto& row : window.EventList())
                rows += row->EventState() == "Fire" && row->sensor() == smoke ? 1 : 0;
            return rows;
        };
        // A fire brings a minimised window back; the link learns of the minimising without asking the
        // GUI thread.
        window.showMinimized();
        ASSERT_TRUE(window.MainWindowMinimized());
        fire.Command("state 1 1 2");
        ASSERT_TRUE(waitUntil([&] { return fireRows() == 1; }));
        EXPECT_TRUE(waitUntil([&] { return !window.isMinimized() && !window.MainWindowMinimized(); }));
        const QString indicator = "update: sensor : " + TValueText::GuidToText(smoke->ID()) + " : red_circle";
        EXPECT_TRUE(waitUntil([&] { return MainLogTexts().join('\n').contains(indicator); }))
            << indicator.toStdString();

        // The alarm is on screen: its row waits in the event list, its plan is in front with the
        // detector on it, and the fire focus is the detector's.
        TeventLogItem* alarm = nullptr;
        for (const auto& row : window.EventList())
            if (row->sensor() == smoke && row->EventState() == "Fire")
                alarm = row.get();
        ASSERT_NE(alarm, nullptr);
        ASSERT_NE(window.EventListView()->FaceOf(alarm), nullptr);
        ASSERT_NE(window.ShownPlan(), nullptr);
        EXPECT_EQ(window.ShownPlan()->ID(), smoke->VzoneID());
        EXPECT_NE(window.PlanView()->SensorGraphic(smoke), nullptr);
        EXPECT_EQ(window.currentFelkTarvoFirePriority(), 1);
        // The operator confirms it with a right click.
        const QString device = alarm->EventDevice();
        const QStringList shown { alarm->Line2L() + alarm->Line2R(), alarm->Line3L() + alarm->Line3R(),
            alarm->Line4L() + alarm->Line4R() };
        run.Boxes.Answer("Yes");
        window.EventListView()->RowRightDown(alarm);
        ASSERT_FALSE(run.Boxes.Seen.isEmpty());
        // The one confirmation question of both programs, asked of a row here and of deletes in the
        // designer, fits either; here it names the alarm as its row shows it: panel, device and state.
        const QString question = run.Boxes.Seen.last().Text;
        EXPECT_TRUE(question.startsWith("Are you sure?\n\n")) << question.toStdString();
        EXPECT_TRUE(question.endsWith("\n" + shown.join('\n'))) << question.toStdString();
        EXPECT_TRUE(shown.join('\n').contains(smoke->CustomName()) && shown.join('\n').contains("Fire"))
            << shown.join('\n').toStdString();
        EXPECT_FALSE(window.EventListModel().Contains(alarm));
        ASSERT_TRUE(TEventLogThread::WaitUntilWritten(10000));
        {
            TScopedConnection con("journal");
            QSqlQuery q(con.Database());
            TVantorDatabase::Exec(q,
                "SELECT confirmed_by, confirm_date FROM logs WHERE state = ? AND sensor_name = ? ORDER BY id",
                { "Fire", device });
            QStringList journal;
            while (q.next())
                journal << q.value(0).toString() + (q.value(1).toLongLong() > 0 ? " confirmed" : "");
            EXPECT_EQ(journal, (QStringList { "", "user confirmed" })) << "the alarm, then its confirmation";
        }
        // Stopping the alarm sound releases the fire focus.
        window.StopALarm_btnClick();
        EXPECT_EQ(window.currentFelkTarvoFirePriority(), 999);

        run.Boxes.Answer("Yes");
        ASSERT_TRUE(run.Close());
        EXPECT_EQ(window.Links()->FireJobs(), nullptr) << "no job is routed to a stopped link";
    }
    const QStringList log = MainLogTexts();
    EXPECT_TRUE(log.contains("Closing  -  ExecuterPointer FELK/TARVO"));
    EXPECT_TRUE(log.contains("Closing  -  Modbus manager Thread"));
    EXPECT_TRUE(log.contains("Closed  -  Thread Manager [ALL VOSTREL THREADS]"));
}

// A burglary alarm on a simulated Vostrel panel: its row names the zone, the zone's plan comes to the
// front with the zone's picture blinking and its row selected in the sites tree, and a click on the row
// brings the plan back after the operator looked at another one.
TEST_F(WatchdeskLinks, AnIntruderAlarmBringsItsZonesPlanToTheFront)
{
    {
        SimulatorProcess intruder(UDL_PANEL_SIM, { "--family", "vostrel", "--panels", "1" });
        ASSERT_EQ(intruder.Ports.size(), 1);
        intruder.Command("counts 0 32 8 8");

        vantor::fixture::TSiteOptions options;
        // A fire panel whose detectors lie on both plans (the monitor shows only plans with items on
        // them); nobody answers at its port.
        options.FirePanels = 1;
        options.ZonesPerPanel = 1;
        options.DetectorsPerZone = 4;
        options.SpreadOverPlans = true;
        options.Cameras = false;
        options.Plans = 2;
        options.VostrelPanels = 1;
        const RefusingPort nobodyHeld;
        const int nobody = nobodyHeld.Port();
        WriteProject(options, [&](vantor::fixture::TSite& site) {
            TPanelObject* panel = site.Master.Panels().first();
            panel->SetIP("127.0.0.1");
            panel->Setport(QString::number(nobody));
            site.VostrelPanels.front()->IP = "127.0.0.1";
            site.VostrelPanels.front()->Port = static_cast<std::uint16_t>(intruder.Ports[0]);
        });
        AddSilentAccount(UserLevelAdministrator);
        TIntruderLinkTimings timings;
        timings.ReadTimeoutMs = 500;
        timings.ConnectRetryWaitMs = 100;
        timings.VostrelPollMs = 300;
        timings.IdentPollMs = 200;
        MonitorRun run(Links, {}, std::make_unique<TWatchdeskLinks>(TFireLinkOptions {}, timings));
        ASSERT_TRUE(run.WaitLoaded());
        TVantorMainWindow& window = run.Window();

        // A zone placed on a plan, and another plan to look at meanwhile.
        TPlanItemPresentation* zone = nullptr;
        TvirtualZoneObject* zonePlan = nullptr;
        TvirtualZoneObject* otherPlan = nullptr;
        for (TvirtualZoneObject* plan : window.master()->VirtualZones()) {
            if (!zone && !plan->VostrelZones.isEmpty()) {
                zone = plan->VostrelZones.first();
                zonePlan = plan;
            } else if (!plan->IsSystemVzone && !otherPlan) {
                otherPlan = plan;
            }
        }
        ASSERT_NE(zone, nullptr);
        ASSERT_NE(otherPlan, nullptr);
        ASSERT_NE(zonePlan, otherPlan);
        // The panel has been read once, the zone closed.
        intruder.Command(QStringLiteral("set 0 zone %1 1").arg(zone->indexPosition));
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& row : window.EventList())
                if (row->ItemID() == zone->ID)
                    return true;
            return false;
        }));
        for (const auto& row : window.EventList())
            EXPECT_FALSE(row->ItemAlarm()) << "no alarm yet: " << row->EventState().toStdString();
        window.ShowPlan(otherPlan);
        ASSERT_EQ(window.ShownPlan(), otherPlan);

        // A burglary alarm in the zone.
        intruder.Command(QStringLiteral("set 0 zone %1 9").arg(zone->indexPosition));
        TeventLogItem* alarm = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& row : window.EventList())
                if (row->ItemID() == zone->ID && row->ItemAlarm())
                    alarm = row.get();
            return alarm != nullptr;
        }));
        // The plan comes forward on a turn of the event loop of its own.
        EXPECT_TRUE(waitUntil([&] { return window.ShownPlan() == zonePlan; }));
        EXPECT_NE(window.PlanView()->ItemGraphic(zone), nullptr);
        EXPECT_GT(window.PlanView()->BlinksRunning(), 0);
        const auto* selected = dynamic_cast<const TSiteTreeRow*>(window.TreeView1()->currentItem());
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->ObjectId(), zone->ID);
        ASSERT_NE(window.EventListView()->FaceOf(alarm), nullptr) << "the alarm waits for its confirmation";

        // The operator looks elsewhere; a click on the alarm's row brings the zone back.
        window.ShowPlan(otherPlan);
        window.EventListView()->RowClick(alarm);
        EXPECT_EQ(window.ShownPlan(), zonePlan);
        EXPECT_NE(window.PlanView()->ItemGraphic(zone), nullptr);

        run.Boxes.Answer("Yes");
        ASSERT_TRUE(run.Close());
    }
}

// 1,000 fire alarms across 200 simulated panels, raised from a thread of their own at a steady pace:
// the time from each change in the simulator to its row on the screen, the longest the GUI thread was
// kept from its timers meanwhile, and whether every alarm arrived.
TEST_F(WatchdeskLinks, DISABLED_Benchmark_AlarmsFromTwoHundredPanelsReachTheScreen)
{
    constexpr int Panels = 200;
    constexpr int Detectors = 5;
    constexpr int PollMs = 1000;
    using Clock = std::chrono::steady_clock;

    // The simulator lives on its own thread: feeding it never holds up the GUI thread.
    std::mutex lock;
    std::condition_variable wake;
    QList<int> ports;
    bool ready = false;
    bool go = false;
    bool finished = false;
    std::map<std::pair<int, int>, Clock::time_point> raised;
    std::thread feeder([&] {
        SimulatorProcess fire(VANTOR_FIRE_PANEL_SIM, { "--panels", QString::number(Panels) });
        fire.Command("autochange off");
        for (int p = 0; p < Panels; ++p)
            for (int d = 1; d <= Detectors; ++d)
                fire.Command(QStringLiteral("@%1 state 1 %2 6").arg(p).arg(d));
        fire.Command("autochange on");
        {
            std::unique_lock<std::mutex> hold(lock);
            ports = fire.Ports;
            ready = true;
            wake.notify_all();
            wake.wait(hold, [&] { return go; });
        }
        for (int d = 1; d <= Detectors; ++d)
            for (int p = 0; p < Panels; ++p) {
                fire.Command(QStringLiteral("@%1 state 1 %2 2").arg(p).arg(d));
                {
                    std::lock_guard<std::mutex> hold(lock);
                    raised[{ p, d }] = Clock::now();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [&] { return finished; });
    });
    {
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [&] { return ready; });
    }
    ASSERT_EQ(ports.size(), Panels);

    vantor::fixture::TSiteOptions options;
    options.FirePanels = Panels;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = Detectors;
    options.Cameras = false;
    options.Plans = 1;
    WriteProject(options, [&](vantor::fixture::TSite& site) {
        for (int p = 0; p < Panels; ++p) {
            TPanelObject* panel = site.Master.Panels().At(p);
            panel->SetIP("127.0.0.1");
            panel->Setport(QString::number(ports[p]));
            panel->SetPanelType(0);
            int number = 1;
            for (TsensorObject* detector : panel->Zones().first()->sensors()) {
                detector->SetsensType("26");
                detector->SetloopIndex("1");
                detector->SetNumberinTview(QString::number(number++));
                detector->setSensorType();
            }
        }
    });
    AddSilentAccount(UserLevelAdministrator);
    TFireLinkOptions fireOptions;
    fireOptions.PollPeriodMs = PollMs;
    fireOptions.ReconnectPauseMs = 200;
    fireOptions.ReturnFromOfflineMs = 200;
    {
        MonitorRun run(Links, {}, std::make_unique<TWatchdeskLinks>(fireOptions, TIntruderLinkTimings {}));
        ASSERT_TRUE(run.WaitLoaded());
        TVantorMainWindow& window = run.Window();
        std::map<const TsensorObject*, std::pair<int, int>> detectors;
        for (int p = 0; p < Panels; ++p) {
            int number = 1;
            for (const TsensorObject* detector : window.master()->Panels().At(p)->Zones().first()->sensors())
                detectors[detector] = { p, number++ };
        }
        ASSERT_EQ(detectors.size(), std::size_t(Panels * Detectors));
        // Every panel has been read once before the alarms start.
        waitUntil([] { return false; }, std::chrono::milliseconds(3 * PollMs));

        std::map<std::pair<int, int>, Clock::time_point> shown;
        window.EventListView()->OnRowShown = [&](TeventLogItem* row) {
            const auto it = detectors.find(row->sensor());
            if (it != detectors.end() && row->EventState() == "Fire" && !shown.count(it->second))
                shown[it->second] = Clock::now();
        };
        // The GUI thread's longest gap between two ticks of a 1 ms timer.
        QTimer tick;
        tick.setInterval(1);
        Clock::time_point last = Clock::now();
        double longestStallMs = 0;
        double busyMs = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            const double gap = std::chrono::duration<double, std::milli>(now - last).count();
            longestStallMs = std::max(longestStallMs, gap);
            busyMs += std::max(0.0, gap - 2.0);
            last = now;
        });
        const Clock::time_point started = Clock::now();
        tick.start();
        last = Clock::now();
        {
            std::lock_guard<std::mutex> hold(lock);
            go = true;
        }
        wake.notify_all();
        const bool all
            = waitUntil([&] { return shown.size() == detectors.size(); }, std::chrono::seconds(120));
        tick.stop();
        const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();

        std::vector<double> latencies;
        {
            std::lock_guard<std::mutex> hold(lock);
            for (const auto& [key, at] : shown)
                if (raised.count(key))
                    latencies.push_back(std::chrono::duration<double, std::milli>(at - raised[key]).count());
            finished = true;
        }
        wake.notify_all();
        std::sort(latencies.begin(), latencies.end());
        const auto percentile = [&](double q) {
            if (latencies.empty())
                return -1.0;
            return latencies[std::min(latencies.size() - 1, std::size_t(q * latencies.size()))];
        };
        std::printf("BENCH alarm_to_row_median_ms %.1f\n", percentile(0.5));
        std::printf("BENCH alarm_to_row_p99_ms %.1f\n", percentile(0.99));
        std::printf("BENCH alarm_poll_period_ms %d\n", PollMs);
        std::printf("BENCH gui_longest_stall_ms %.1f\n", longestStallMs);
        std::printf("BENCH alarms_lost %d\n", int(detectors.size() - shown.size()));
        std::printf("BENCH alarms_gui_busy_ms %.0f\n", busyMs);
        std::printf("BENCH alarms_elapsed_ms %.0f\n", elapsedMs);
        EXPECT_TRUE(all) << "alarms lost: " << detectors.size() - shown.size();
        // Each figure against what an operator may expect: an alarm is read at the next poll and shown
        // at once (a poll period, a slow one on a busy machine twice that); the GUI thread answers
        // within 50 ms however many panels report, and is idle most of the time.
        EXPECT_EQ(PollMs, fireOptions.PollPeriodMs);
        EXPECT_GE(percentile(0.5), 0.0);
        EXPECT_LE(percentile(0.5), 2.0 * PollMs);
        EXPECT_LE(percentile(0.99), 4.0 * PollMs);
        EXPECT_LT(longestStallMs, 50.0);
        EXPECT_EQ(int(detectors.size() - shown.size()), 0);
        EXPECT_LT(busyMs, elapsedMs / 2);
        EXPECT_LT(elapsedMs, 120000.0);
        window.EventListView()->OnRowShown = nullptr;
        run.Boxes.Answer("Yes");
        EXPECT_TRUE(run.Close());
    }
    feeder.join();
}

} // namespace

#endif
