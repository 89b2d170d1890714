// How long the GUI thread goes unanswered while a storm of 1,200 alarms reaches the window, handed in from
// a link thread through the links' sink as fast as it takes them, on a site of 400 panels of all three
// families over four plans, with the window shown at an operator's size: fire alarms, device faults and
// intruder zone alarms, then intruder zone alarms alone (each bringing its plan forward), and the same
// handed in over 1.4 s: a storm that lasts brings another plan forward every few hundred milliseconds,
// each a new scene whose first drawing is timed too. The plans are scanned drawings some thousand pixels
// wide and the alarms take the plans in turn, so plans not shown before come forward too. A 1 ms timer on
// the GUI thread measures its longest gap.
// scripts/bench runs it on a display server (Xvfb), where the window is really drawn; offscreen it measures
// the program's own work alone.
#include "monitor_test_support.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/event_list_model.h"
#include "monitor/monitor_link_sink.h"
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

using namespace vantor::test;

namespace {

constexpr int StormRows = 1200;
// Offscreen, the program's own work: a frame at 60 Hz, the operator sees the screen answer within it.
// On a display the drawing itself and the display server's round trips come on top: 50 ms, a pause an
// operator does not notice as one.
constexpr qint64 OwnWorkWithinMs = 16;
constexpr qint64 ShownWithinMs = 50;
// Every row of a storm is in the list, or counted, within this long (a link hands in a row in well
// under a millisecond).
constexpr qint64 StormWithinMs = 20000;
// A paced storm: its rows handed in evenly over this long, several times the dwell of a plan brought
// forward by an alarm, so that several plan switches fall within it.
constexpr std::chrono::milliseconds PacedStormMs { 1400 };

TEST(EventStormBenchmark, DISABLED_TwelveHundredAlarmsOnFourHundredPanels)
{
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    const qint64 answerWithinMs = offscreen ? OwnWorkWithinMs : ShownWithinMs;
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 100;
    options.ZonesPerPanel = 4;
    options.DetectorsPerZone = 10;
    options.Cameras = false;
    options.Plans = 4;
    options.SpreadOverPlans = true;
    options.SpreadIntruderOverPlans = true;
    options.PlanPictureWidth = 2400;
    options.PlanPictureHeight = 1600;
    options.VostrelPanels = 200;
    options.KeltoPanels = 100;
    WriteProject(options);
    AddSilentAccount(UserLevelNormal);
    Journal links;
    MonitorRun run(links);
    bool loaded = false;
    for (int i = 0; i < 5 && !loaded; ++i)
        loaded = run.WaitLoaded();
    ASSERT_TRUE(loaded);
    TVantorMainWindow& window = run.Window();
    window.showNormal();
    window.setGeometry(0, 0, 1600, 900);
    waitUntil([] { return false; }, std::chrono::milliseconds(300));

    // What the storm names: every detector, and every placed intruder zone.
    QList<TsensorObject*> devices;
    for (TPanelObject* panel : window.master()->Panels())
        for (TzoneObject* zone : panel->Zones())
            for (TsensorObject* device : zone->sensors())
                devices << device;
    // The placed zones of each drawn plan, and all of them with the plans taking turns.
    QList<QList<QUuid>> zonesOfPlans;
    for (TvirtualZoneObject* plan : window.master()->VirtualZones()) {
        if (plan->IsSystemVzone)
            continue;
        zonesOfPlans << QList<QUuid>();
        for (TVostrelZone* zone : plan->VostrelZones)
            zonesOfPlans.last() << zone->ID;
        for (TKeltoZone* zone : plan->KeltoZones)
            zonesOfPlans.last() << zone->ID;
    }
    QList<QUuid> zones;
    for (int n = 0;; ++n) {
        bool any = false;
        for (const QList<QUuid>& planZones : zonesOfPlans)
            if (n < planZones.size()) {
                zones << planZones.at(n);
                any = true;
            }
        if (!any)
            break;
    }
    ASSERT_FALSE(devices.isEmpty());
    ASSERT_FALSE(zones.isEmpty());

    // The plans the storms brought forward: each of them at least once, a plan not shown before among them.
    QSet<TvirtualZoneObject*> plansShown { window.ShownPlan() };
    TMonitorLinkSink sink(window.LifeCycle(), nullptr, false);
    const auto handled = [&window] {
        const TEventListModel& model = window.EventListModel();
        return model.PendingCount() + model.UnlistedPending();
    };
    // One storm: rows of the kinds makeRow gives, handed in from a link thread as fast as the sink takes
    // them; the GUI thread's longest gap and the time until every row was handled.
    // With a pace, row i is handed in at i / StormRows of it after the start.
    const auto storm = [&](const char* name, const std::function<void(int, TeventLogItem&)>& makeRow,
                           std::chrono::milliseconds pace = std::chrono::milliseconds(0)) {
        qint64 worstGapMs = 0;
        // How often another plan came forward while the storm was timed.
        int planSwitches = 0;
        TvirtualZoneObject* shown = window.ShownPlan();
        QElapsedTimer gap;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            worstGapMs = std::max(worstGapMs, gap.restart());
            if (window.ShownPlan() != shown) {
                shown = window.ShownPlan();
                plansShown << shown;
                ++planSwitches;
            }
        });
        const int before = handled();
        QElapsedTimer clock;
        clock.start();
        gap.start();
        probe.start();
        std::thread link([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < StormRows; ++i) {
                if (pace.count() > 0)
                    std::this_thread::sleep_until(start + pace * i / StormRows);
                auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
                makeRow(i, *row);
                sink.AddToLog(std::move(row));
            }
        });
        const bool done
            = waitUntil([&] { return handled() - before >= StormRows; }, std::chrono::seconds(120));
        // rows: every row of the storm arrived (checked with done).
        const qint64 stormMs = clock.elapsed();
        link.join();
        // What the last rows left to draw is drawn too.
        waitUntil([] { return false; }, std::chrono::milliseconds(200));
        probe.stop();
        EXPECT_TRUE(done) << name << ": rows handled: " << handled() - before;
        std::printf("BENCH event_storm_%s_rows %d\n", name, StormRows);
        std::printf("BENCH event_storm_%s_all_rows_in_ms %lld\n", name, static_cast<long long>(stormMs));
        std::printf("BENCH event_storm_%s_worst_gui_gap_ms %lld\n", name, static_cast<long long>(worstGapMs));
        std::printf("BENCH event_storm_%s_plan_switches %d\n", name, planSwitches);
        std::fflush(stdout);
        EXPECT_LE(stormMs, StormWithinMs) << name;
        // A paced storm times the switches it is made for.
        if (pace.count() > 0) {
            EXPECT_GE(planSwitches, 2) << name;
        }
        EXPECT_LE(worstGapMs, answerWithinMs)
            << name << " on " << QGuiApplication::platformName().toStdString();
    };

    // The machine's own noise: the same probe with nothing to do.
    {
        qint64 idleGapMs = 0;
        QElapsedTimer gap;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] { idleGapMs = std::max(idleGapMs, gap.restart()); });
        gap.start();
        probe.start();
        waitUntil([] { return false; }, std::chrono::milliseconds(1000));
        std::printf("BENCH event_storm_idle_worst_gui_gap_ms %lld\n", static_cast<long long>(idleGapMs));
        // A machine that keeps the idle thread waiting that long measures nothing of the program.
        EXPECT_LE(idleGapMs, answerWithinMs) << "the machine is too busy to measure";
    }
    // Fire alarms, device faults and intruder zone alarms: the first fire takes the plan and keeps it.
    storm("mixed", [&](int i, TeventLogItem& row) {
        switch (i % 4) {
        case 0: {
            TsensorObject* device = devices.at((i / 4) % devices.size());
            row.SetEventState("FIRE");
            row.SetEventDevice(device->Name());
            row.Setsensor(device);
            break;
        }
        case 1: {
            TsensorObject* device = devices.at((i * 7) % devices.size());
            row.SetEventState("Fault");
            row.SetEventDevice(device->Name());
            row.Setsensor(device);
            break;
        }
        default:
            row.SetEventState("Burglary alarm");
            row.SetItem(zones.at(i % zones.size()), true);
            break;
        }
    });
    // Intruder zone alarms alone, no fire holding the plan: each brings its zone's plan forward.
    window.EventListModel().ReleaseFireFocus();
    // The plans take turns in runs of alarms, each run lasting longer in the paced storm than a plan is
    // kept in front: every plan comes forward.
    const int runRows = StormRows / (zonesOfPlans.size() + 1);
    const auto intruderAlarm = [&](int i, TeventLogItem& row) {
        const QList<QUuid>& planZones = zonesOfPlans.at((i / runRows) % zonesOfPlans.size());
        row.SetEventState("Burglary alarm");
        row.SetItem(planZones.at(i % planZones.size()), true);
    };
    storm("intruder", intruderAlarm);
    // The same over a while: the plans take turns in front, each switch a new scene drawn anew.
    storm("intruder_paced", intruderAlarm, PacedStormMs);
    EXPECT_EQ(plansShown.size(), zonesOfPlans.size()) << "every plan came forward";
    std::printf("BENCH event_storm_listed_rows %d\n", int(window.EventList().size()));
    std::printf("BENCH event_storm_unlisted_rows %d\n", window.EventListModel().UnlistedPending());
    std::fflush(stdout);
    EXPECT_EQ(window.EventList().size(), TEventListModel::MaxPendingRows);
    // Every waiting alarm is held for the operator: listed, or counted and listed once there is room.
    EXPECT_EQ(
        window.EventListModel().UnlistedPending(), 3 * StormRows - int(TEventListModel::MaxPendingRows));

    TEventLogThread::WaitUntilWritten(30000);
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
