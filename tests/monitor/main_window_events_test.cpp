// The event list, the plan view and the alarm sound button in the running window: a fire row brings its
// device's plan forward and selects its tree row, and the fire alarm button stops the sound relay and
// releases the fire focus, whether a sound plays or not.
#include "monitor_test_support.h"

#include "model/master_object.h"
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/value_text.h"
#include "model/vantor_settings.h"
#include "model/virtual_zone_object.h"
#include "model/zone_object.h"
#include "model/ui/site_tree_row.h"
#include "monitor/event_list_model.h"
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
