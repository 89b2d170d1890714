// How long the monitor's window takes to let go of a large site once its links have stopped: 400 fire
// panels with 16,000 detectors over four plans, in the window as an operator runs it (links faked).
#include "monitor_test_support.h"

#include "model/master_object.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstdio>

using namespace vantor::test;

namespace {

int Rows(QTreeWidget* tree)
{
    int rows = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++rows;
    return rows;
}

TEST(MonitorCloseBenchmark, DISABLED_FourHundredPanels)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 400;
    options.ZonesPerPanel = 4;
    options.DetectorsPerZone = 10;
    options.Plans = 4;
    options.SpreadOverPlans = true;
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
    ASSERT_EQ(window.master()->Panels().size(), 400);
    const int rows = Rows(window.TreeView1()) + Rows(window.TreeViewPanels_Tview());

    timer.restart();
    ASSERT_TRUE(run.Close());
    const qint64 closeMs = timer.elapsed();
    timer.restart();
    run.Destroy();
    const qint64 freeMs = timer.elapsed();
    std::printf("BENCH monitor_close_panels %d\n", options.FirePanels);
    std::printf("BENCH monitor_close_tree_rows %d\n", rows);
    std::printf("BENCH monitor_close_load_ms %lld\n", static_cast<long long>(loadMs));
    std::printf("BENCH monitor_close_until_links_stopped_ms %lld\n", static_cast<long long>(closeMs));
    std::printf("BENCH monitor_close_after_links_stopped_ms %lld\n", static_cast<long long>(freeMs));
    std::fflush(stdout);
}

} // namespace
