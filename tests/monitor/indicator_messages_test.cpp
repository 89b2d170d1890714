// State-picture texts posted to the running window (message 1027): applied to the item they name after
// the message, logged when malformed or naming no item.
#include "monitor_test_support.h"

#include "model/live_state.h"
#include "model/master_object.h"
#include "model/messaging.h"
#include "model/sensor_object.h"
#include "model/value_text.h"
#include "model/virtual_zone_object.h"
#include "model/ui/site_tree_row.h"
#include "records/user_list.h"
#include "test_support.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

TEST(IndicatorMessages, AppliedLoggedOrDroppedAsTheWindowStands)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Plans = 1;
    WriteProject(options);
    AddSilentAccount(UserLevelNormal);
    Journal links;
    MonitorRun run(links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    TsensorObject* sensor = window.master()->VirtualZones().first()->sensors.first();
    const QString id = TValueText::GuidToText(sensor->ID());
    // The device's row in the sites tree.
    TSiteTreeRow* row = nullptr;
    for (QTreeWidgetItemIterator it(window.TreeView1()); *it; ++it) {
        auto* candidate = static_cast<TSiteTreeRow*>(*it);
        if (candidate->As<TsensorObject>() == sensor)
            row = candidate;
    }
    ASSERT_NE(row, nullptr);
    const qint64 green = row->icon(0).cacheKey();

    window.MsgSys()->PostMessage(TMessagingSystem::WM_UPDATE_INDICATOR, "sensor:" + id + ":red_circle");
    ASSERT_TRUE(waitUntil([&] { return sensor->CircleIndicator() == "red_circle"; }));
    // The row redraws from the notice of the change.
    EXPECT_TRUE(waitUntil([&] { return row->icon(0).cacheKey() != green; }));

    window.MsgSys()->PostMessage(TMessagingSystem::WM_UPDATE_INDICATOR, "sensor::orange_circle");
    window.MsgSys()->PostMessage(TMessagingSystem::WM_UPDATE_INDICATOR, "sensor:" + QUuid::createUuid().toString() + ":orange_circle");
    EXPECT_TRUE(waitUntil([] { return MainLogTexts().contains("missing data: sensor :  : orange_circle"); }))
        << MainLogTexts().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([] {
        for (const QString& line : MainLogTexts())
            if (line.startsWith("no item: sensor : "))
                return true;
        return false;
    }));
    EXPECT_EQ(sensor->CircleIndicator(), "red_circle");

    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
