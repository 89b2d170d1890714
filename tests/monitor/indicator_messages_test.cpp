// State-picture texts posted to the running window (message 1027): applied to the item they name after
// the message, logged when malformed or naming no item.
#include "monitor_test_support.h"

#include "model/fire/sensor_object.h"
#include "model/live/live_state.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/services/value_text.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "monitor/camera_buttons.h"
#include "records/user_list.h"
#include "shell/custom_tool_tip.h"
#include "test_support.h"

#include <QApplication>
#include <QLabel>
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
    window.MsgSys()->PostMessage(
        TMessagingSystem::WM_UPDATE_INDICATOR, "sensor:" + QUuid::createUuid().toString() + ":orange_circle");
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

// The camera thread's reports (message 1025) refresh the camera's row; a socket error also stops the
// camera's stream. A panel command error is shown at the panel's row, a bare one in the error box.
TEST(WorkerMessages, CameraReportsRefreshTheRowAndCommandErrorsShowAtThePanel)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Plans = 1;
    options.VostrelPanels = 1;
    // A camera of an area on no plan (its plan gone): its row is in the panels tree, under its area.
    WriteProject(options, [](vantor::fixture::TSite& site) {
        TsensorObject* areaCamera = site.VostrelPanels.front()->VostrelAreas().front()->Sensors().At(0);
        areaCamera->SetVzoneID(QUuid::createUuid());
    });
    AddSilentAccount(UserLevelNormal);
    Journal links;
    MonitorRun run(links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    ASSERT_FALSE(window.master()->AllCameras().isEmpty());
    // A camera on a plan, with its row in the sites tree (the panels are read side by side: any camera
    // may come first in the camera list).
    TsensorObject* camera = nullptr;
    int at = -1;
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < window.master()->AllCameras().size() && !row; ++i)
        for (QTreeWidgetItemIterator it(window.TreeView1()); *it && !row; ++it)
            if (static_cast<TSiteTreeRow*>(*it)->As<TsensorObject>() == window.master()->AllCameras().at(i)) {
                camera = window.master()->AllCameras().at(i);
                at = i;
                row = *it;
            }
    ASSERT_NE(row, nullptr);
    const QString index = QString::number(at);
    QStringList commands;
    window.MsgSys()->RegisterMessageHandler(
        TMessagingSystem::WM_CAMERA_COMMAND, [&commands](TMessage& m) { commands << m.Text; });

    struct Case {
        const char* status;
        QString text;
        const char* label;
        const char* circle;
        QStringList stops;
    };
    const Case cases[] = {
        { "running", "UPDATE|" + index + "|" + camera->Name() + "| ended ", "[Running]", "red_circle", {} },
        { "stopped", "UPDATE|" + index + "|" + camera->Name() + "| ended ", "", "green_circle", {} },
        { "no connection to camera", "ERRORSOCK|Socket Error|" + index + "| ended", "[Error]",
            "orange_circle", { "CMD WRITE|stop|" + index + "|ended " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        commands.clear();
        camera->SetCamStatus(c.status);
        window.MsgSys()->PostMessage(TMessagingSystem::WM_WORKER_STATUS, c.text);
        EXPECT_TRUE(waitUntil([&] { return camera->CircleIndicator() == c.circle; }));
        EXPECT_TRUE(waitUntil([&] { return row->text(0).endsWith(camera->Name() + " " + c.label); }))
            << row->text(0).toStdString();
        EXPECT_TRUE(row->text(0).startsWith("            ["));
        EXPECT_TRUE(waitUntil([&] { return commands == c.stops; })) << commands.join(',').toStdString();
    }
    // The camera on no plan: the start's mark and the relay's reports show on its row in the panels tree.
    int unplaced = -1;
    QTreeWidgetItem* panelsRow = nullptr;
    for (int i = 0; i < window.master()->AllCameras().size() && !panelsRow; ++i)
        for (QTreeWidgetItemIterator it(window.TreeViewPanels_Tview()); *it && !panelsRow; ++it)
            if (static_cast<TSiteTreeRow*>(*it)->As<TsensorObject>() == window.master()->AllCameras().at(i)) {
                unplaced = i;
                panelsRow = *it;
            }
    ASSERT_NE(panelsRow, nullptr);
    TsensorObject* areaCamera = window.master()->AllCameras().at(unplaced);
    ASSERT_FALSE(areaCamera->isPlaying());
    window.CameraButtons().Start(areaCamera);
    EXPECT_EQ(panelsRow->text(0), TCameraButtons::StartingText(*areaCamera));
    EXPECT_TRUE(panelsRow->text(0).endsWith(areaCamera->Name() + " [Starting]"))
        << panelsRow->text(0).toStdString();
    areaCamera->SetCamStatus("running");
    window.MsgSys()->PostMessage(TMessagingSystem::WM_WORKER_STATUS,
        QStringLiteral("UPDATE|%1|%2| ended ").arg(unplaced).arg(areaCamera->Name()));
    EXPECT_TRUE(waitUntil([&] { return panelsRow->text(0).endsWith(areaCamera->Name() + " [Running]"); }))
        << panelsRow->text(0).toStdString();
    EXPECT_TRUE(row->text(0).endsWith(camera->Name() + " [Error]"))
        << "the other camera's row is left as it was";

    // A camera the site does not have is logged; other texts change nothing.
    window.MsgSys()->PostMessage(TMessagingSystem::WM_WORKER_STATUS, "UPDATE|9|ghost| ended ");
    window.MsgSys()->PostMessage(TMessagingSystem::WM_WORKER_STATUS, "TH START");
    EXPECT_TRUE(waitUntil([] { return MainLogTexts().contains("camera report for no camera: 9"); }));
    EXPECT_EQ(camera->CircleIndicator(), "orange_circle");

    // Command errors: at the panel's row, nowhere for an unknown panel, in the box for a bare key.
    TVostrelPanel* panel = window.master()->VostrelMaster()->VostrelPanels().first();
    // Command errors: at the panel's row, nowhere for an unknown panel, in the box for a bare key.
    window.MsgError(QUuid::createUuid().toString() + "|err_0004");
    EXPECT_EQ(window.helptooltip(), nullptr);
    window.MsgError(TValueText::GuidToText(panel->ID) + "|err_0004");
    ASSERT_NE(window.helptooltip(), nullptr);
    EXPECT_TRUE(window.helptooltip()->Label()->text().startsWith("Panel command failed"))
        << window.helptooltip()->Label()->text().toStdString();
    const auto* current = dynamic_cast<const TSiteTreeRow*>(window.TreeViewPanels_Tview()->currentItem());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->ObjectId(), panel->ID);
    window.MsgError("err_0004");
    ASSERT_FALSE(run.Boxes.Seen.isEmpty());
    EXPECT_TRUE(run.Boxes.Seen.last().Text.startsWith("Panel command failed"));

    // A camera request that could not be made: an error row naming the camera and why, and the command
    // error callout at the camera's panel.
    camera->SetPanelID(panel->ID);
    window.MsgSys()->PostMessage(
        TMessagingSystem::WM_WORKER_STATUS, "CMDERROR|log_event_camera_relay_not_own|" + index + "| ended");
    const QString shownName = camera->CustomName().isEmpty() ? camera->Name() : camera->CustomName();
    const auto refusedRow = [&] {
        for (const auto& r : window.EventList())
            if (r->EventDevice() == shownName && r->EventState().contains("not the one this program started"))
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(refusedRow));
    EXPECT_TRUE(waitUntil([&] {
        return window.helptooltip()
            && window.helptooltip()->Label()->text().contains("not the one this program started");
    }));
    // The main log is written by its own thread.
    EXPECT_TRUE(waitUntil([&] {
        return MainLogTexts().join('\n').contains("Link error: " + TValueText::GuidToText(panel->ID));
    }));

    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
