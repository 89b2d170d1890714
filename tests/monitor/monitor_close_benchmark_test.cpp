// How long the monitor's window takes to let go of a large site once its links have stopped, in the window
// as an operator runs it (links faked): 400 fire panels with 16,000 detectors over four plans; a site of
// 400 panels of all three families; 300 Vostrel panels alone.
#include "monitor_test_support.h"

#include "model/kelto/kelto_master.h"
#include "model/plans/master_object.h"
#include "model/vostrel/vostrel_master.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace vantor::test;

namespace {

int Rows(QTreeWidget* tree)
{
    int rows = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++rows;
    return rows;
}

// The resident size of this process in MiB.
double ResidentMiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Loads the site in the window, closes it and frees it; prints the figures as "BENCH " + name + "_...".
void TimeClose(const vantor::fixture::TSiteOptions& options, const std::string& name)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    WriteProject(options);

    Journal journal;
    MonitorRun run(journal);
    QElapsedTimer timer;
    timer.start();
    // A large site takes longer than one wait.
    bool loaded = false;
    for (int i = 0; i < 10 && !loaded; ++i)
        loaded = run.WaitLoaded();
    ASSERT_TRUE(loaded);
    const qint64 loadMs = timer.elapsed();
    TVantorMainWindow& window = run.Window();
    TMasterObject& site = *window.master();
    ASSERT_EQ(site.Panels().size(), options.FirePanels);
    ASSERT_EQ(site.VostrelMaster()->VostrelPanels().size(), options.VostrelPanels);
    ASSERT_EQ(site.KeltoMaster()->KeltoPanels().size(), options.KeltoPanels);
    const int panels = options.FirePanels + options.VostrelPanels + options.KeltoPanels;
    const int rows = Rows(window.TreeView1()) + Rows(window.TreeViewPanels_Tview());
    const double residentMiB = ResidentMiB();

    timer.restart();
    ASSERT_TRUE(run.Close());
    const qint64 closeMs = timer.elapsed();
    timer.restart();
    run.Destroy();
    const qint64 freeMs = timer.elapsed();
    const char* n = name.c_str();
    std::printf("BENCH %s_panels %d\n", n, panels);
    std::printf("BENCH %s_tree_rows %d\n", n, rows);
    std::printf("BENCH %s_load_ms %lld\n", n, static_cast<long long>(loadMs));
    std::printf("BENCH %s_resident_when_loaded_mib %.0f\n", n, residentMiB);
    std::printf("BENCH %s_until_links_stopped_ms %lld\n", n, static_cast<long long>(closeMs));
    std::printf("BENCH %s_after_links_stopped_ms %lld\n", n, static_cast<long long>(freeMs));
    std::fflush(stdout);
    // Loaded machine or not, the window is gone within a second once its links have stopped.
    EXPECT_LT(freeMs, 1000);
}

TEST(MonitorCloseBenchmark, DISABLED_FourHundredPanels)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 400;
    options.ZonesPerPanel = 4;
    options.DetectorsPerZone = 10;
    options.Plans = 4;
    options.SpreadOverPlans = true;
    TimeClose(options, "monitor_close");
}

// Intruder panels keep what they read from their files, not the files' parsed documents.
TEST(MonitorCloseBenchmark, DISABLED_FourHundredPanelsOfAllFamilies)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 100;
    options.ZonesPerPanel = 4;
    options.DetectorsPerZone = 10;
    options.VostrelPanels = 200;
    options.KeltoPanels = 100;
    options.Plans = 4;
    options.SpreadOverPlans = true;
    TimeClose(options, "monitor_close_mixed");
}

TEST(MonitorCloseBenchmark, DISABLED_ThreeHundredVostrelPanels)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 0;
    options.VostrelPanels = 300;
    options.Plans = 4;
    TimeClose(options, "monitor_close_vostrel");
}

} // namespace
