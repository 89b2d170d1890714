// The intruder link with 200 simulated Vostrel panels in one simulator process, at the system's own
// periods: how long a change in a panel takes to reach the sink, and what the link costs while nothing
// changes.
#include "intruder_link/thread_manager_creator.h"

#include "intruder_test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace vantor::test;

namespace {

// Adds the user and system CPU time that the whole process has used so far, across all its
// threads, and returns it in seconds.
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // The seconds and the microseconds are summed separately and then combined. For example, 1 s
    // 600000 µs of user time plus 0 s 500000 µs of system time gives 1 + 1.1 = 2.1 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

// The DISABLED_ prefix makes gtest skip this test unless it runs with
// --gtest_also_run_disabled_tests.
TEST(IntruderLinkBenchmark, DISABLED_TwoHundredPanelsChangeToSink)
{
    constexpr int Panels = 200;
    constexpr int Changes = 200;
    TPanelSimulator sim(Panels);
    ASSERT_TRUE(sim.Ready()) << sim.Errors().toStdString();
    TIntruderSite site;
    TRecordingSink sink;
    for (int p = 0; p < Panels; ++p) {
        // Each panel gets 4 areas, 32 zones and 8 outputs. The loops below map 8 zones and 2 PGMs
        // to each area, so every zone and output is configured.
        sim.Command(QStringLiteral("counts %1 4 32 8").arg(p));
        for (int z = 0; z < 32; ++z)
            sim.Set(p, "zone", z, 0x01);
        for (int a = 0; a < 4; ++a)
            sim.Set(p, "area", a, 0x01);
        TVostrelPanel* panel = site.AddVostrel(QStringLiteral("P%1").arg(p), sim.Port(p));
        for (int a = 0; a < 4; ++a) {
            TVostrelArea* area = site.AddArea(panel, QStringLiteral("A%1").arg(a), a);
            for (int z = 0; z < 8; ++z)
                site.AddZone(area, QStringLiteral("Z%1").arg(a * 8 + z), a * 8 + z);
            for (int o = 0; o < 2; ++o)
                site.AddPGM(area, QStringLiteral("O%1").arg(a * 2 + o), a * 2 + o);
        }
    }
    // The latency goal at the end is derived from these same timings.
    const TIntruderLinkTimings timings; // the system's own periods and time-outs
    TThreadManagerCreator manager(&site.Master, &sink, timings);
    manager.start();
    // Every zone's first state is reported once the panels are identified.
    ASSERT_TRUE(sink.WaitFor(
        [](const TRecordingSink& s) { return s.States().count("Zone closed") == Panels * 32; }, 60000))
        << sink.States().count("Zone closed");
    QThread::msleep(2000);

    // Idle: polling goes on, nothing changes.
    sink.Clear();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer idle;
    idle.start();
    QThread::msleep(10000);
    // This gives CPU seconds per wall-clock second. For example, 0.5 s of CPU over 10 s gives
    // 0.05, printed as 5.0 %.
    const double idleCpu = (CpuSeconds() - cpuBefore) / (double(idle.elapsed()) / 1000.0);
    EXPECT_TRUE(sink.States().isEmpty());

    // A zone opens on a random panel at a random moment; its row is waited for, then it closes again.
    std::vector<double> latencies;
    auto* random = QRandomGenerator::global();
    for (int i = 0; i < Changes; ++i) {
        const int p = int(random->bounded(Panels));
        const int zone = int(random->bounded(32));
        const QString panelName = QStringLiteral("P%1").arg(p);
        const QString state = QStringLiteral("Zone opened");
        sink.Clear();
        // The time is taken before the change, so the latency covers the simulator's update, the
        // wait for the next poll and the delivery to the sink.
        const auto sent = std::chrono::steady_clock::now();
        sim.Set(p, "zone", zone, 0x02);
        ASSERT_TRUE(sink.WaitFor(
            [&](const TRecordingSink& s) {
                for (const TRowCopy& r : s.Rows())
                    if (r.Panel == panelName && r.State == state)
                        return true;
                return false;
            },
            10000));
        for (const TRowCopy& r : sink.Rows())
            if (r.Panel == panelName && r.State == state) {
                latencies.push_back(std::chrono::duration<double, std::milli>(r.When - sent).count());
                break;
            }
        // The zone is closed again and its row awaited, so that if the same zone is drawn again
        // later, it is a real change.
        sim.Set(p, "zone", zone, 0x01);
        ASSERT_TRUE(sink.WaitFor(
            [&](const TRecordingSink& s) {
                for (const TRowCopy& r : s.Rows())
                    if (r.Panel == panelName && r.State == QLatin1String("Zone closed"))
                        return true;
                return false;
            },
            10000));
        // The upper bound is exclusive, so the pause is 20 to 79 ms, which lands changes at
        // varying points of the poll cycle.
        QThread::msleep(random->bounded(20, 80));
    }
    std::sort(latencies.begin(), latencies.end());
    // With 200 latencies, the median is taken at index 100.
    const double median = latencies[latencies.size() / 2];
    const double p99
        = latencies[std::min(latencies.size() - 1, std::size_t(double(latencies.size()) * 0.99))];
    // A change may wait up to one poll period before it is read, plus 100 ms of margin.
    const double goal = timings.VostrelPollMs + 100;
    std::printf(
        "BENCH intruder link, %d Vostrel panels, change to sink: median %.0f ms, 99th percentile %.0f ms "
        "(goal < %.0f ms)\n",
        Panels, median, p99, goal);
    std::printf("BENCH intruder link, %d Vostrel panels polled, idle CPU: %.1f %% of one core\n", Panels,
        idleCpu * 100.0);
    std::fflush(stdout);
    EXPECT_LT(p99, goal);
}
