// The event list, the plan view and the alarm sound button in the running window: a fire row brings its
// device's plan forward and selects its tree row, and the fire alarm button stops the sound relay and
// releases the fire focus, whether a sound plays or not.
#include "monitor_test_support.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_settings.h"
#include "model/ui/site_tree_row.h"
#include "monitor/event_list_model.h"
#include "monitor/monitor_site_view.h"
#include "monitor/plan_view.h"
#include "records/event_log_item.h"
#include "records/va_vod_helper.h"
#include "relay_stand_in.h"
#include "test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#ifdef VANTOR_SOUNDRELAY

using namespace vantor::test;

namespace {

TEST(MainWindowEvents, AFireRowFocusesItsPlanAndTheAlarmButtonReleasesTheFocus)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    RelayStandIn relay(VANTOR_SOUNDRELAY);
    ASSERT_TRUE(relay.Running());
    TVantorSettings::SetValue(TVaVodHelper::KeyPort, relay.Port());
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 4;
    options.Cameras = false;
    options.Plans = 2;
    options.SpreadOverPlans = true;
    WriteProject(options);
    AddSilentAccount(UserLevelAdministrator);
    Journal links;
    MonitorRun run(links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();

    TsensorObject* smoke = window.master()->Panels().At(0)->Zones().first()->sensors().first();
    TvirtualZoneObject* plan = window.master()->FindVirtZoneByID(smoke->VzoneID());
    ASSERT_NE(plan, nullptr);
    // Another plan is in front when the alarm comes.
    for (TvirtualZoneObject* other : window.master()->VirtualZones())
        if (other != plan && !other->IsSystemVzone)
            window.ShowPlan(other);
    ASSERT_NE(window.ShownPlan(), plan);

    auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
    row->SetEventState("FIRE");
    row->SetEventDevice(smoke->Name());
    row->Setsensor(smoke);
    window.AddToLog(std::move(row));
    EXPECT_EQ(window.ShownPlan(), plan);
    EXPECT_EQ(window.currentFelkTarvoFirePriority(), TEventListModel::FireRank(smoke->SensorGroup()));
    ASSERT_NE(window.TreeView1()->currentItem(), nullptr);
    const auto* current = dynamic_cast<const TSiteTreeRow*>(window.TreeView1()->currentItem());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->ObjectId(), smoke->ID());
    EXPECT_TRUE(window.findChild<QPushButton*>("ConfirmAll_Btn")->isEnabled());

    // No sound plays: the button still tells the relay to stop.
    window.findChild<QPushButton*>("FireAlarmButton")->click();
    EXPECT_TRUE(relay.WaitForCommands(1).contains("cmd:stop~"));
    EXPECT_EQ(window.currentFelkTarvoFirePriority(), TEventListModel::NoFireFocus);
    EXPECT_FALSE(window.findChild<QPushButton*>("FireAlarmButton")->isVisible());

    // A click on a plan's tree row shows that plan.
    for (int i = 0; i < window.TreeView1()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = window.TreeView1()->topLevelItem(i);
        const auto* siteRow = dynamic_cast<const TSiteTreeRow*>(item);
        TvirtualZoneObject* rowPlan = siteRow ? siteRow->As<TvirtualZoneObject>() : nullptr;
        if (rowPlan && rowPlan != plan && !rowPlan->IsSystemVzone) {
            window.SiteItemClicked(item, false);
            EXPECT_EQ(window.ShownPlan(), rowPlan);
        }
    }
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace

#endif

// Intruder rows of the sites tree: a click shows the plan the item lies on, a double click also makes
// its picture blink; an item that is not placed leaves the plan view as it is.
#include "model/items/plan_item_presentation.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/ui/plan_item_graphic.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTreeWidgetItemIterator>

#include <set>
#include <vector>

namespace {

using namespace vantor::test;

TEST(MainWindowIntruderItems, ARowShowsItsPlanAndADoubleClickBlinksItsPicture)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 1;
    options.Cameras = false;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    WriteProject(options);
    AddSilentAccount(UserLevelAdministrator);
    Journal links;
    MonitorRun run(links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    TMasterObject& master = *window.master();

    // Every placed intruder row of the sites tree, clicked while no plan is shown.
    std::set<std::size_t> kinds;
    TVostrelZone* placedZone = nullptr;
    for (QTreeWidgetItemIterator it(window.TreeView1()); *it; ++it) {
        auto* row = dynamic_cast<TSiteTreeRow*>(*it);
        if (!row)
            continue;
        QUuid planId;
        if (auto* zone = row->As<TVostrelZone>(); zone && zone->IsSet) {
            planId = zone->VZoneID;
            if (!placedZone)
                placedZone = zone;
        } else if (auto* pgm = row->As<TVostrelPGM>(); pgm && pgm->IsSet)
            planId = pgm->VZoneID;
        else if (auto* kzone = row->As<TKeltoZone>(); kzone && kzone->Added)
            planId = kzone->VZoneID;
        else if (auto* siren = row->As<TKeltoSiren>(); siren && siren->Added)
            planId = siren->VZoneID;
        else if (auto* area = row->As<TVostrelArea>())
            planId = area->VzoneID;
        else if (auto* karea = row->As<TKeltoArea>())
            planId = karea->VZoneID;
        if (planId.isNull())
            continue;
        // Items that lie on no drawn plan are listed under the system plan, which shows as an empty plan.
        TvirtualZoneObject* plan = master.FindVirtZoneByID(planId);
        window.PlanView()->Clear();
        window.SiteItemClicked(row, false);
        EXPECT_EQ(window.ShownPlan(), plan) << row->text(0).toStdString();
        if (plan && !plan->IsSystemVzone)
            kinds.insert(row->Object().index());
        else if (auto* zone = row->As<TVostrelZone>(); zone && zone == placedZone)
            placedZone = nullptr;
    }
    EXPECT_EQ(kinds.size(), 6u) << "areas, zones, outputs and sirens of both families" << [&kinds] {
        std::string seen;
        for (std::size_t k : kinds)
            seen += " " + std::to_string(k);
        return seen;
    }();
    ASSERT_NE(placedZone, nullptr);

    // A double click shows the zone's plan and its picture blinks, then stays shown.
    window.PlanView()->Clear();
    QTreeWidgetItem* zoneRow = nullptr;
    for (QTreeWidgetItemIterator it(window.TreeView1()); *it && !zoneRow; ++it)
        if (auto* row = dynamic_cast<TSiteTreeRow*>(*it); row && row->As<TVostrelZone>() == placedZone)
            zoneRow = *it;
    ASSERT_NE(zoneRow, nullptr);
    // As the tree does it: the first click of the double click, then the double click.
    window.SiteItemClicked(zoneRow, false);
    QApplication::processEvents();
    window.SiteItemClicked(zoneRow, true);
    EXPECT_EQ(window.ShownPlan()->ID(), placedZone->VZoneID);
    QPointer<TPlanItemGraphic> picture = window.PlanView()->ItemGraphic(placedZone);
    ASSERT_TRUE(picture);
    EXPECT_EQ(window.PlanView()->BlinksRunning(), 1);
    EXPECT_TRUE(waitUntil([&] { return picture && !picture->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return window.PlanView()->BlinksRunning() == 0; }));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->isVisible());

    // Items that are not placed: neither a click nor a double click changes the plan shown.
    QTreeWidget scratch;
    int unplaced = 0;
    const auto tryUnplaced = [&](const TSiteObject& object) {
        TvirtualZoneObject* shown = window.ShownPlan();
        TSiteTreeRow row(&scratch, object, nullptr, QStringLiteral("unplaced"));
        window.SiteItemClicked(&row, false);
        window.SiteItemClicked(&row, true);
        EXPECT_EQ(window.ShownPlan(), shown);
        EXPECT_EQ(window.PlanView()->BlinksRunning(), 0);
        ++unplaced;
    };
    placedZone->IsSet = false;
    tryUnplaced(TSiteObject(placedZone));
    placedZone->IsSet = true;
    for (TKeltoPanel* panel : master.KeltoMaster()->KeltoPanels())
        for (const auto& area : panel->KeltoAreas()) {
            if (TKeltoZoneList* zones = area->KeltoZones())
                for (const auto& zone : *zones)
                    if (!zone->Added)
                        tryUnplaced(TSiteObject(zone.get()));
            if (TKeltoSirenList* sirens = area->KeltoSirens())
                for (const auto& siren : *sirens)
                    if (!siren->Added)
                        tryUnplaced(TSiteObject(siren.get()));
        }
    EXPECT_GT(unplaced, 1);
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

// An intruder alarm row names its item by GUID: the window finds the item on its plan, shows that plan,
// makes the picture blink and selects the item's row, for zones, outputs and sirens of both families. A
// plain report of the item, and an alarm of an item no plan holds, leave the plan view alone.
TEST(MainWindowIntruderItems, AnAlarmRowBringsItsItemsPlanForwardForBothFamilies)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 4;
    options.SpreadOverPlans = true;
    options.Cameras = false;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    WriteProject(options);
    AddSilentAccount(UserLevelAdministrator);
    Journal links;
    MonitorRun run(links);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();

    struct Placed {
        const char* kind;
        TPlanItemPresentation* item;
        TvirtualZoneObject* plan;
    };
    std::vector<Placed> placed;
    TvirtualZoneObject* emptyPlan = nullptr;
    for (TvirtualZoneObject* plan : window.master()->VirtualZones()) {
        if (plan->IsSystemVzone)
            continue;
        if (!plan->VostrelZones.isEmpty())
            placed.push_back({ "Vostrel zone", plan->VostrelZones.first(), plan });
        if (!plan->VostrelPGMs.isEmpty())
            placed.push_back({ "Vostrel output", plan->VostrelPGMs.first(), plan });
        if (!plan->KeltoZones.isEmpty())
            placed.push_back({ "Kelto zone", plan->KeltoZones.first(), plan });
        if (!plan->KeltoSirens.isEmpty())
            placed.push_back({ "Kelto siren", plan->KeltoSirens.first(), plan });
        if (plan->VostrelZones.isEmpty() && plan->KeltoZones.isEmpty())
            emptyPlan = plan;
    }
    ASSERT_EQ(placed.size(), 4u);
    ASSERT_NE(emptyPlan, nullptr) << "a plan to look at meanwhile";

    const auto report = [&window](const QUuid& item, bool alarm) {
        auto row = std::make_unique<TeventLogItem>(nullptr, true, 0);
        row->SetEventState(alarm ? "Burglary alarm" : "Zone opened");
        row->SetItem(item, alarm);
        window.AddToLog(std::move(row));
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.kind);
        window.ShowPlan(emptyPlan);
        // The plan comes forward on a later turn of the event loop, at most every FocusDwellMs.
        const auto settle = [] {
            QElapsedTimer t;
            t.start();
            waitUntil([&t] { return t.elapsed() > 2 * TMonitorSiteView::FocusDwellMs; });
        };
        report(p.item->ID, false);
        settle();
        EXPECT_EQ(window.ShownPlan(), emptyPlan) << "a plain report";
        report(QUuid::createUuid(), true);
        settle();
        EXPECT_EQ(window.ShownPlan(), emptyPlan) << "an item no plan holds";

        report(p.item->ID, true);
        EXPECT_TRUE(waitUntil([&] { return window.ShownPlan() == p.plan; }));
        EXPECT_NE(window.PlanView()->ItemGraphic(p.item), nullptr);
        EXPECT_GT(window.PlanView()->BlinksRunning(), 0);
        const auto* current = dynamic_cast<const TSiteTreeRow*>(window.TreeView1()->currentItem());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->ObjectId(), p.item->ID);
    }
    run.Boxes.Answer("Yes");
    EXPECT_TRUE(run.Close());
}

} // namespace
