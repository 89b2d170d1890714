// How long the monitor takes to load a large site into its trees and plans, and the memory it needs: 100
// fire panels with 20,000 detectors (four device pictures shared among them), loaded in a program of its
// own so that its peak memory is the load's alone.
#include "monitor/monitor_project_load.h"
#include "project_test_support.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_master.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/ui/plan_item_graphic.h"
#include "model/vostrel/vostrel_master.h"
#include "project/project_document.h"
#include "project/project_file_set.h"
#include "site_fixture.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace vantor::test;

namespace {

// The peak resident size of this process in MiB.
double PeakMiB()
{
    // Reads the kernel's per-process status text; its VmHWM line holds the peak resident size in
    // kB, and -1 stands for "unknown" when the file cannot be opened.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line reads like "VmHWM:   204800 kB": dropping the six-character label, trimming and
    // taking the first word leaves "204800", and 204800 / 1024 gives 200.0 MiB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    // -1 also when no VmHWM line is found, so a printed -1 means the peak could not be read.
    return -1;
}

// The load itself, started by the benchmark below on the folder it wrote.
TEST(MonitorLoadBenchmark, DISABLED_LoadChild)
{
    // The parent benchmark sets this variable to the folder it wrote; run on its own the test has
    // no folder and skips.
    const QString folder = qEnvironmentVariable("VANTOR_BENCH_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "started by MonitorLoadBenchmark.DISABLED_HundredPanels";
    // A monitor-mode master with both intruder masters attached before the load starts, as the
    // loader expects to find them.
    TMasterObject master(TProgramMode::Monitor);
    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    master.SetVostrelMaster(&vostrel);
    master.SetKeltoMaster(&kelto);
    QObject window;
    TMessagingSystem bridge(&window);
    // Set once a worker status carries the KvpLoaded text; the "||" keeps it true through any
    // later statuses.
    bool loaded = false;
    bridge.RegisterMessageHandler(TMessagingSystem::WM_WORKER_STATUS,
        [&loaded](TMessage& m) { loaded = loaded || m.Text == TDesignerProjectLoader::KvpLoaded; });
    QTreeWidget sites;
    QTreeWidget panels;
    sites.show();
    panels.show();
    // The peak before loading, printed as the baseline the later peaks are read against.
    const double before = PeakMiB();

    QElapsedTimer timer;
    timer.start();
    // The timed span covers building the load, parsing the root file and every step up to
    // KvpLoaded.
    auto load = std::make_unique<TMonitorProjectLoad>(
        master, &bridge, nullptr, &sites, &panels, TMonitorProjectLoad::THooks {}, folder);
    QFile root(QDir(folder).filePath(TProjectFileSet::RootFileName));
    ASSERT_TRUE(root.open(QIODevice::ReadOnly));
    load->LoadProject(TProjectDocument::Parse(root.readAll(), root.fileName()));
    // The load is given up to 120 seconds; a slower load fails the child, and the parent sees a
    // non-zero exit code.
    ASSERT_TRUE(waitUntil([&loaded] { return loaded; }, std::chrono::seconds(120)));
    const qint64 loadMs = timer.elapsed();
    const double loadedPeak = PeakMiB();
    // Process CPU time since start, user plus system: 2 s 500000 µs of user time and 0 s 250000 µs
    // of system time give 2500 + 250 = 2750 ms.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0
        + usage.ru_stime.tv_sec * 1000.0 + usage.ru_stime.tv_usec / 1000.0;

    // The first plan's items are built and timed apart from the load, at 1600 × 1000.
    timer.restart();
    QList<TPlanItemGraphic*> items
        = load->Trees().MakePlanItems(master.VirtualZones().first(), QSizeF(1600, 1000));
    const qint64 planMs = timer.elapsed();

    // Detectors are counted on the loaded master, not the fixture, so the printed count is what
    // the load produced: 100 × 4 × 50 = 20,000 when all came through.
    int detectors = 0;
    for (TPanelObject* panel : master.Panels())
        for (TzoneObject* zone : panel->Zones())
            detectors += int(zone->sensors().size());
    EXPECT_EQ(master.Panels().size(), 100);
    // The "BENCH " prefix marks the lines the parent copies to its own output.
    std::printf("BENCH monitor_load_panels %d\n", int(master.Panels().size()));
    std::printf("BENCH monitor_load_detectors %d\n", detectors);
    std::printf("BENCH monitor_load_to_kvp_loaded_ms %lld\n", static_cast<long long>(loadMs));
    std::printf("BENCH monitor_load_first_plan_items %d\n", int(items.size()));
    std::printf("BENCH monitor_load_first_plan_items_ms %lld\n", static_cast<long long>(planMs));
    std::printf("BENCH monitor_load_picture_files_decoded %d\n", load->PictureDecodeCount());
    std::printf("BENCH monitor_load_cpu_ms %.0f\n", cpuMs);
    std::printf("BENCH monitor_load_peak_at_kvp_loaded_mib %.1f\n", loadedPeak);
    std::printf("BENCH monitor_load_peak_with_first_plan_mib %.1f\n", PeakMiB());
    std::printf("BENCH monitor_load_peak_before_load_mib %.1f\n", before);
    // Flushed before exit so that no BENCH line is lost from the child's merged output.
    std::fflush(stdout);
    // The plan items and the plans are deleted by the test; the load is released between them.
    qDeleteAll(items);
    load.reset();
    qDeleteAll(master.VirtualZones());
}

TEST(MonitorLoadBenchmark, DISABLED_HundredPanels)
{
    // 100 panels × 4 zones × 50 detectors = 20,000 detectors, spread over 4 plans.
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 100;
    options.ZonesPerPanel = 4;
    options.DetectorsPerZone = 50;
    options.Plans = 4;
    vantor::fixture::TSite site(options);
    // Devices of one model share one picture file, as a real site's do.
    QList<QImage> models;
    // Four 64 × 64 pictures with different fills, so the four models are distinct images.
    for (int k = 0; k < 4; ++k) {
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(qRgb(40 * k, 120, 200 - 30 * k));
        models << picture;
    }
    // n % 4 cycles the models: devices 0, 4, 8 … take model_0, devices 1, 5, 9 … model_1, so each
    // of the four files is named by 5,000 devices.
    int n = 0;
    for (TPanelObject* panel : site.Master.Panels())
        for (TzoneObject* zone : panel->Zones())
            for (TsensorObject* sensor : zone->sensors()) {
                sensor->SetIcon(models[n % 4]);
                sensor->SetFilename(QStringLiteral("config/images/model_%1.png").arg(n % 4));
                ++n;
            }
    const QString work = FreshFolder();
    // Save returns an empty text on success, so any other text is the error and fails the test
    // here.
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());

    // The child runs this same test program with only the load test selected, and the folder is
    // passed through the environment.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTOR_BENCH_FOLDER", work);
    child.setProcessEnvironment(env);
    // Merged channels put the child's test output and its BENCH lines in one stream, shown whole
    // when the exit code is not 0.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { "--gtest_also_run_disabled_tests", "--gtest_filter=MonitorLoadBenchmark.DISABLED_LoadChild" });
    ASSERT_TRUE(child.waitForStarted(30000));
    // Up to 30 s to start and 300 s to finish before the benchmark fails.
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // Only the BENCH lines are passed on, so the parent's output carries the figures without the
    // child's test chatter.
    for (const QString& line : out.split('\n'))
        if (line.startsWith("BENCH "))
            std::printf("%s\n", qPrintable(line));
}

} // namespace
