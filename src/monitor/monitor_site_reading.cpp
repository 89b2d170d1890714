/*
 * Runs a project load through the shared panel-file readers and the designer loader, acting as the
 * sink both of them report to. While files are read, FireItemRead, AreaCameraRead and PlanItemRead
 * record each added item under its plan in FPlaced. When SetUpWQF_UI is called, fire panels get
 * their communication parameters. BuildTrees then fills the sites tree with one row per plan and
 * its recorded items, and the panels tree with every fire, Vostrel and Kelto panel. FirstPlan and
 * ItemsOn give callers the result afterwards.
 */
#include "monitor/monitor_site_reading.h"

#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/log_file.h"
#include "model/master_object.h"
#include "model/panel_object.h"
#include "model/plan_item_presentation.h"
#include "model/resource_image_helpers.h"
#include "model/sensor_object.h"
#include "model/value_text.h"
#include "model/virtual_zone_object.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
#include "project/project_root_file.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

namespace {

// A resource that fails to load gives an empty icon, so the row shows no picture instead of
// failing.
QIcon circle(const QString& name)
{
    const QImage image = TResourceImageHelpers::loadImageFromResource(name);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QTreeWidgetItem* addRow(QTreeWidgetItem* parent, const QString& caption, const QIcon& icon)
{
    auto* row = new QTreeWidgetItem(parent, { caption });
    row->setIcon(0, icon);
    return row;
}

} // namespace

// FReaders must exist before FLoader, which takes the readers' list; the declaration order of the
// members guarantees this.
TMonitorSiteReading::TMonitorSiteReading(TMasterObject& master, TMessagingSystem* msgSys, TLogFile* log,
    QTreeWidget* sites, QTreeWidget* panels, const QString& workFolder)
    : FMaster(master)
    , FLog(log)
    , FSites(sites)
    , FPanels(panels)
    , FReaders(master, *this, workFolder)
    , FLoader(*this, FReaders.Readers(), workFolder)
{
    FLoader.SetMaster(&master);
    FLoader.SetMsgSys(msgSys);
    FLoader.SetLog(log);
}

TMonitorSiteReading::~TMonitorSiteReading() = default;

void TMonitorSiteReading::LoadProject(const QDomDocument& document)
{
    FLoader.LoadProject(document);
}

// Walks plans in the master's order and skips the system plan. A site holding only the system plan
// gives null.
TvirtualZoneObject* TMonitorSiteReading::FirstPlan() const
{
    for (TvirtualZoneObject* plan : FMaster.VirtualZones())
        if (!plan->IsSystemVzone)
            return plan;
    return nullptr;
}

QList<TMonitorSiteReading::TPlacedItem> TMonitorSiteReading::ItemsOn(const TvirtualZoneObject* plan) const
{
    // A plan with nothing recorded, or one never seen, yields an empty list.
    return FPlaced.value(plan);
}

void TMonitorSiteReading::FireItemRead(TsensorObject& item, TvirtualZoneObject* plan)
{
    // Items with no plan, or not marked added, are not recorded. A fire device's record holds only
    // the sensor pointer.
    if (plan && item.added())
        FPlaced[plan].append({ &item, nullptr });
}

void TMonitorSiteReading::AreaCameraRead(TsensorObject& camera, TvirtualZoneObject* plan)
{
    // Cameras go into the same per-plan list as fire devices and show the same way in the tree.
    FireItemRead(camera, plan);
}

void TMonitorSiteReading::PlanItemRead(TPlanItemPresentation& item, TvirtualZoneObject* plan)
{
    if (plan && item.Added)
        FPlaced[plan].append({ nullptr, &item });
}

void TMonitorSiteReading::PictureNotLoaded(const QString& path, const QString& message)
{
    if (FLog)
        FLog->SetMsg(QStringLiteral("Picture not loaded: ") + path + QStringLiteral(": ") + message);
}

void TMonitorSiteReading::SetUpWQF_UI()
{
    // Each fire panel's Modbus parameters follow the address it was read with, before its poller starts.
    for (TPanelObject* panel : FMaster.Panels())
        panel->setCommparams();
    BuildTrees();
}

void TMonitorSiteReading::BuildTrees()
{
    // Clearing first makes a repeated call rebuild the tree rather than append a second copy.
    FSites->clear();
    const QIcon green = circle(QStringLiteral("green_circle"));
    for (TvirtualZoneObject* plan : FMaster.VirtualZones()) {
        auto* top = new QTreeWidgetItem(FSites, { plan->Name });
        top->setIcon(0, green);
        // Rows carry their item's GUID text: the window finds and selects them by it.
        top->setData(0, Qt::UserRole, TValueText::GuidToText(plan->ID()));
        for (const TPlacedItem& placed : FPlaced.value(plan)) {
            // Sensor rows carry their GUID text in UserRole, like their plan. Intruder item rows
            // carry only a caption.
            if (placed.Sensor)
                addRow(top, placed.Sensor->Name(), green)
                    ->setData(0, Qt::UserRole, TValueText::GuidToText(placed.Sensor->ID()));
            else if (placed.Item)
                addRow(top, placed.Item->CustomName(), green);
        }
        // The system plan's row starts collapsed; every other plan's row starts expanded.
        top->setExpanded(!plan->IsSystemVzone);
    }
    FPanels->clear();
    // Panels are listed fire first, then Vostrel, then Kelto. Each family appears only when its
    // master exists.
    for (const auto& panel : FMaster.Panels())
        (new QTreeWidgetItem(FPanels, { panel->Name() }))->setIcon(0, green);
    if (FMaster.VostrelMaster())
        for (const TVostrelPanel* panel : FMaster.VostrelMaster()->VostrelPanels())
            (new QTreeWidgetItem(FPanels, { panel->PanelName }))->setIcon(0, green);
    if (FMaster.KeltoMaster())
        for (const TKeltoPanel* panel : FMaster.KeltoMaster()->KeltoPanels())
            (new QTreeWidgetItem(FPanels, { panel->PanelName }))->setIcon(0, green);
}
