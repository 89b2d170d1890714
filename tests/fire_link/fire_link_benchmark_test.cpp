// Benchmark (disabled by default): 200 simulated fire panels polled at the link's own periods and
// time-outs. Reports the Modbus requests per panel per idle period, the time from a register change
// in a panel to the sink's call, the CPU the idle link takes, and how long the link takes to stop.
#include "fire_link/comm_executioner.h"
#include "fire_link/mbus_manager.h"
#include "fire_link/result_reader_thread.h"
#include "fire_test_support.h"
#include "model/services/log_file.h"
#include "model/services/value_text.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace vantor::test;

namespace {

constexpr int Panels = 200;
constexpr int DetectorsPerPanel = 8;

// Adds user and system time of the whole process, all threads included, as reported by getrusage,
// so the difference of two calls is the CPU the link's threads spent in between; the microsecond
// sum may exceed one second, which the division still counts correctly.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST(FireLinkBenchmark, DISABLED_TwoHundredPanels)
{
    const TFireLinkOptions options; // the link's own periods
    TFirePanelSim sim(Panels);
    TFireTestSite site;
    TRecordingSink sink;
    std::vector<TsensorObject*> watched;
    for (int p = 0; p < Panels; ++p) {
        // Type 0 and 6000 ms as both the reply and the connect time-out of each panel, see
        // AddPanel.
        TPanelObject* panel = site.AddPanel(QStringLiteral("Panel %1").arg(p), sim.Port(p), 0, 6000);
        TzoneObject* zone = site.AddZone(panel, 1, QStringLiteral("Zone %1").arg(p));
        for (int d = 1; d <= DetectorsPerPanel; ++d) {
            TsensorObject* detector
                = site.AddDevice(zone, "26", 1, d, QStringLiteral("D %1/%2").arg(p).arg(d));
            if (d == 1)
                watched.push_back(detector);
        }
        // Every detector is put in state 6 before any thread starts, so the first full read finds
        // each panel at rest.
        sim.Command(QStringLiteral("@%1 autochange off").arg(p));
        for (int d = 1; d <= DetectorsPerPanel; ++d)
            sim.Command(QStringLiteral("@%1 state 1 %2 6").arg(p).arg(d));
        sim.Command(QStringLiteral("@%1 autochange on").arg(p));
    }

    // When each watched detector's fire reached the sink.
    QMutex lock;
    QHash<QString, qint64> arrived;
    QElapsedTimer clock;
    clock.start();
    // The hook runs on the thread that posts the indicator, outside the sink's lock, so the
    // arrival time is taken there; the middle section of "sensor:<guid>:red_circle" is the same
    // text that GuidToText gives for the keys of changed below.
    sink.SetIndicatorHook([&](const QString& text) {
        if (!text.endsWith(QLatin1String(":red_circle")))
            return;
        QMutexLocker guard(&lock);
        arrived.insert(text.section(':', 1, 1), clock.elapsed());
    });

    auto opLog = std::make_unique<TLogFile>("Operation.txt", true);
    // The executor is started before the decoder and the pollers, which all take it by reference.
    TCommExecutioner global(std::make_unique<TCommandsQueue>(), std::make_unique<TCommandsQueue>(),
        std::make_unique<TrepliesQueue>(), nullptr, options);
    global.start();
    TResultReaderThread decoder(global, site.Master, sink, options);
    decoder.start();
    std::vector<std::unique_ptr<TMbusManager>> pollers;
    for (int p = 0; p < Panels; ++p) {
        pollers.push_back(std::make_unique<TMbusManager>(sink, site.Master, opLog.get(), p, global, options));
        pollers.back()->start();
    }
    // Every panel read in full once and idle since.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int p = 0; p < Panels; ++p)
                if (sim.Requests(p).value("4 596 1") < 1)
                    return false;
            return true;
        },
        std::chrono::seconds(60)));

    // Idle: requests per panel and CPU over three periods.
    for (int p = 0; p < Panels; ++p)
        sim.Clear(p);
    // The request counts were just cleared, so what is counted from here on is idle traffic only.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer idle;
    idle.start();
    // The measured time is used below rather than the three nominal periods, since msleep can
    // overrun.
    QThread::msleep(static_cast<unsigned long>(3 * options.PollPeriodMs));
    const double idleSeconds = static_cast<double>(idle.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    int requests = 0;
    int other = 0;
    // Each line of "totals" carries its panel's request count as its third word.
    for (const QString& line : sim.Command("totals"))
        requests += line.section(' ', 2, 2).toInt();
    for (int p = 0; p < Panels; ++p) {
        const auto r = sim.Requests(p);
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            if (it.key() != QLatin1String("4 596 1"))
                other += it.value();
    }
    // Requests divided by panels and by the periods that really passed: 600 requests, 200 panels,
    // 3000 ms at a 1000 ms period give 600 / 200 / 3 = 1.00.
    const double perPanelPerPeriod
        = static_cast<double>(requests) / Panels / (idleSeconds * 1000.0 / options.PollPeriodMs);

    // A change in every panel, spread over a few seconds, each timed to the sink's call.
    QHash<QString, qint64> changed;
    for (int p = 0; p < Panels; ++p) {
        const QString key = TValueText::GuidToText(watched[static_cast<std::size_t>(p)]->ID());
        // Taken before the command, so each latency includes the simulator's command round trip.
        changed.insert(key, clock.elapsed());
        sim.Command(QStringLiteral("@%1 state 1 1 2").arg(p));
        // A gap of 5 to 29 ms between panels spreads the 200 changes over about 1 to 6 seconds
        // instead of one poll.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 30));
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            QMutexLocker guard(&lock);
            return arrived.size() >= Panels;
        },
        std::chrono::seconds(30)));
    std::vector<qint64> latencies;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        latencies.push_back(arrived.value(it.key()) - it.value());
    std::sort(latencies.begin(), latencies.end());
    // With 200 latencies, the median is index 100 and the 99th percentile is index min(199, 198) =
    // 198.
    const qint64 median = latencies[latencies.size() / 2];
    const qint64 p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];

    QElapsedTimer stopping;
    stopping.start();
    // All threads are told to stop before any is waited for, so stopMs is about the slowest
    // thread's stop rather than the sum of all.
    global.Terminate();
    for (auto& poller : pollers)
        poller->Terminate();
    decoder.Terminate();
    for (auto& poller : pollers)
        poller->WaitFor();
    decoder.WaitFor();
    global.WaitFor();
    const qint64 stopMs = stopping.elapsed();
    // The pollers are destroyed only after every thread has ended.
    pollers.clear();

    std::printf("BENCH fire link idle, %d panels: %.2f Modbus requests per panel per %d ms period, %d other "
                "requests (goal: 1 and 0)\n",
        Panels, perPanelPerPeriod, options.PollPeriodMs, other);
    std::printf("BENCH fire link register change to sink, %d panels: median %lld ms, 99th percentile %lld ms "
                "(goal < %d ms)\n",
        Panels, static_cast<long long>(median), static_cast<long long>(p99), options.PollPeriodMs + 100);
    std::printf(
        "BENCH fire link idle CPU, %d panels: %.1f %% of one core\n", Panels, 100.0 * cpu / idleSeconds);
    std::printf("BENCH fire link stop, %d panels: %lld ms\n", Panels, static_cast<long long>(stopMs));
    EXPECT_EQ(other, 0);
    EXPECT_LT(p99, options.PollPeriodMs + 100);
}

} // namespace
