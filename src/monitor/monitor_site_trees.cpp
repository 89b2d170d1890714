/*
 * Builds the monitor's two trees from the loaded site. The panels tree holds every fire, Vostrel
 * and Kelto panel with its zones, areas and items. The sites tree holds each plan, with plan-local
 * shadow copies of the zones and areas whose devices lie on it. Create_UI_Elements runs once: it
 * builds rows away from the widgets, indexes each row by its object in FRows, and hands top-level
 * rows to the trees in batches. Shadow areas are owned here and listed on their plans until the
 * destructor detaches them. MakePlanItems turns a plan's objects into graphics.
 */
#include "monitor/monitor_site_trees.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/resource_image_helpers.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/state_picture.h"
#include "model/plans/jorv_object_helpers.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/ui/image_sensor.h"
#include "model/ui/kelto_image.h"
#include "model/ui/site_tree_delegate.h"
#include "model/ui/vostrel_image.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/camera_buttons.h"
#include "shell/caption_translator.h"
#include "shell/shell_icons.h"
#include "shell/style_switch.h"

#include <QHBoxLayout>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Leading blanks indent captions by depth: six for plans, panels and areas, seven for fire zones,
// twelve for devices and intruder items.
const QString Blanks6 = QStringLiteral("      ");
const QString Blanks7 = QStringLiteral("       ");
const QString Blanks12 = QStringLiteral("            ");

// A colour of zero leaves the row's foreground unchanged; any other value is read as ARGB.
void StyleRow(QTreeWidgetItem* row, int pointSize, quint32 colour = 0)
{
    QFont font = row->font(0);
    font.setPointSize(pointSize);
    row->setFont(0, font);
    if (colour)
        row->setForeground(0, QColor::fromRgba(colour));
}

// Zero-pads to the given width, so Numbered(7, 3) gives "007". A number longer than the width is
// not cut.
QString Numbered(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// The overlay drawn over an item in alarm when the item names none of its own.
QImage DefaultOverlay()
{
    // A failed load is logged and yields a null image, which then reaches every graphic of the
    // call.
    try {
        return TResourceImageHelpers::loadImageFromResource(StatePictureName(TStatePicture::Red));
    } catch (const std::exception&) {
        TVantorLog::Caught("TMonitorSiteTrees: overlay picture");
        return {};
    }
}

// An intruder item without a picture of its own shows the picture of its type.
void EnsurePicture(TPlanItemPresentation& item, const QString& name)
{
    // An item that already has a picture keeps it. Otherwise a jpg named after its type is loaded
    // from the JORV/images folder, and a failure only logs.
    if (!item.Icon().isNull())
        return;
    try {
        item.SetImageBitmap(TResourceImageHelpers::loadImageFromFile(
            QStringLiteral("JORV/images"), name, QStringLiteral("jpg")));
    } catch (const std::exception&) {
        TVantorLog::Caught("TMonitorSiteTrees: item picture");
    }
}

// A device's, zone's, output's or siren's row shows its picture beside its state.
void ShowPreview(TSiteTreeRow* row, const QImage& picture)
{
    // Null rows and null pictures are ignored, so callers pass AddRow's result and the item's icon
    // straight in.
    if (row && !picture.isNull())
        row->setData(0, TSiteTreeDelegate::PreviewRole, TSiteTreeDelegate::Preview(picture));
}

QString Message(const std::exception& e)
{
    // An EVantorError gives its own message; any other exception gives what() decoded as UTF-8.
    if (const auto* v = dynamic_cast<const EVantorError*>(&e))
        return v->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

TMonitorSiteTrees::TMonitorSiteTrees(TMasterObject& master, QTreeWidget* sites, QTreeWidget* panels)
    : FMaster(master)
    , FSites(sites)
    , FPanels(panels)
{
}

// Each plan's attached area lists are cleared as a whole. The shadow copies they pointed to are
// freed afterwards, with the members that own them.
TMonitorSiteTrees::~TMonitorSiteTrees()
{
    // Rows first (they refer to the objects), then the shadow areas leave the plans that list them.
    if (FSites)
        FSites->clear();
    if (FPanels)
        FPanels->clear();
    for (TvirtualZoneObject* plan : FMaster.VirtualZones()) {
        plan->AttachedVostrelAreas.clear();
        plan->AttachedKeltoAreas.clear();
    }
}

// ---- texts ----

QString TMonitorSiteTrees::PlanText(const TvirtualZoneObject& plan)
{
    return Blanks6 + plan.Name;
}

QString TMonitorSiteTrees::FirePanelText(const TPanelObject& panel)
{
    return Blanks6 + panel.Name() + QStringLiteral(" [ ") + panel.IP() + QStringLiteral(" ]");
}

QString TMonitorSiteTrees::FireZoneText(const TzoneObject& zone, const QString& panelName)
{
    // A zone's custom name is preferred over its name. For example, zone index 3 of panel P reads
    // "[03] name [ P ]" after seven blanks.
    const QString name = zone.CustomName().isEmpty() ? zone.Name() : zone.CustomName();
    return Blanks7 + QLatin1Char('[') + Numbered(zone.xmlZoneIndex(), 2) + QStringLiteral("] ") + name
        + QStringLiteral(" [ ") + panelName + QStringLiteral(" ]");
}

QString TMonitorSiteTrees::DetectorText(const TsensorObject& sensor)
{
    // Cameras take their caption from TCameraButtons. Other detectors read as the index padded to
    // three digits, a slash, the loop, then the model and custom name.
    if (sensor.IsCamera())
        return TCameraButtons::ItemText(sensor, QString());
    return Blanks12 + QLatin1Char('[') + Numbered(sensor.sensIndex_real(), 3) + QLatin1Char('/')
        + sensor.loopIndex() + QStringLiteral("] ") + sensor.Model() + QLatin1Char(' ') + sensor.CustomName();
}

QString TMonitorSiteTrees::IntruderPanelText(const QString& name, const QString& ip)
{
    return Blanks6 + name + QStringLiteral(" [ ") + ip + QStringLiteral(" ]");
}

QString TMonitorSiteTrees::VostrelAreaText(const TVostrelArea& area, const QString& panelName)
{
    return Blanks6 + area.Name + QStringLiteral(" [ ") + panelName + QStringLiteral(" ] ");
}

QString TMonitorSiteTrees::KeltoAreaText(const TKeltoArea& area, const QString& panelName)
{
    return Blanks6 + area.Name + QStringLiteral(" [ ") + panelName + QStringLiteral(" ]");
}

QString TMonitorSiteTrees::IntruderItemText(const QString& customName, const QString& name)
{
    // An empty custom name falls back to the plain name.
    return Blanks12 + (customName.isEmpty() ? name : customName);
}

// ---- building ----

template <typename... Args> TSiteTreeRow* TMonitorSiteTrees::AddRow(Args&&... args)
{
    // Every row whose object alternative is a pointer is indexed in FRows by that address.
    // PlanRow, RowsOf and the shadow look-ups find rows only through this index.
    auto* row = new TSiteTreeRow(std::forward<Args>(args)...);
    std::visit(
        [this, row](auto object) {
            // Non-pointer alternatives of the variant are not indexed.
            if constexpr (std::is_pointer_v<decltype(object)>)
                FRows.insert(static_cast<const void*>(object), row);
        },
        row->Object());
    return row;
}

// Every failure is logged; the operator-facing hook is called only when one is set.
void TMonitorSiteTrees::Fail(const TReports& reports, const QString& what) const
{
    TVantorLog::Warning("Site trees", what);
    if (reports.Failure)
        reports.Failure(what);
}

void TMonitorSiteTrees::Create_UI_Elements(const TReports& reports)
{
    // A second call returns at once, so rows and shadow copies are never built twice.
    if (FBuilt)
        return;
    FBuilt = true;
    // Rows are built off the trees and handed over in one step each: a tree told of every row on its
    // own would lay itself out tens of thousands of times.
    BuildPlans();
    BuildFirePanels();
    // Detectors must follow plans and fire panels: placing one needs the plan row and the zone
    // rows those steps have indexed.
    PlaceDetectors(reports);
    // Each intruder family is guarded on its own, so a failure in one still lets the other run and
    // the plans be handed over.
    try {
        CreateVostrelUI(reports);
    } catch (const std::exception& e) {
        Fail(reports, QStringLiteral("Error Creating VOSTREL UI") + Message(e));
    }
    try {
        CreateKeltoUI(reports);
    } catch (const std::exception& e) {
        Fail(reports, QStringLiteral("Error Creating Kelto UI") + Message(e));
    }
    for (TvirtualZoneObject* plan : FMaster.VirtualZones())
        plan->InitErrorList();

    // Plan rows join the sites tree only now, in one call, with their shadow zones, areas and
    // devices already beneath them.
    QList<QTreeWidgetItem*> plans;
    for (TvirtualZoneObject* plan : FMaster.VirtualZones())
        if (TSiteTreeRow* row = PlanRow(plan))
            plans << row;
    FSites->addTopLevelItems(plans);
    FSites->expandAll();
    FPanels->expandAll();
}

TSiteTreeRow* TMonitorSiteTrees::PlanRow(const TvirtualZoneObject* plan) const
{
    // Returns null for a plan that got no row.
    const auto it = FRows.constFind(plan);
    return it == FRows.constEnd() ? nullptr : *it;
}

void TMonitorSiteTrees::BuildPlans()
{
    for (TvirtualZoneObject* plan : FMaster.VirtualZones()) {
        // Plan rows are created with no parent; they join the sites tree at the end of
        // Create_UI_Elements.
        TSiteTreeRow* row
            = AddRow(static_cast<QTreeWidget*>(nullptr), TSiteObject(plan), &plan->Live(), PlanText(*plan));
        StyleRow(row, 15);
    }
}

void TMonitorSiteTrees::BuildFirePanels()
{
    QList<QTreeWidgetItem*> top;
    for (TPanelObject* panel : FMaster.Panels()) {
        // A panel already marked created is skipped, so it never gets a second row.
        if (panel->Created())
            continue;
        panel->SetCreated(true);
        TSiteTreeRow* row = AddRow(
            static_cast<QTreeWidget*>(nullptr), TSiteObject(panel), &panel->Live(), FirePanelText(*panel));
        StyleRow(row, 15, FirePanelColour);
        panel->SetManualOnlineStatus(true);
        for (TzoneObject* zone : panel->Zones())
            AddRow(static_cast<QTreeWidgetItem*>(row), TSiteObject(zone), &zone->Live(),
                FireZoneText(*zone, panel->Name()));
        top << row;
    }
    // All fire panel rows join the panels tree in one call, each with its zone rows already
    // attached.
    FPanels->addTopLevelItems(top);
}

TSiteTreeRow* TMonitorSiteTrees::SubZoneRow(
    TvirtualZoneObject* plan, const QUuid& subZoneId, TSiteTreeRow* shadowZoneRow)
{
    // A null ID, or one the plan does not know, gives no sub-zone row, and the device then goes
    // directly under its shadow zone.
    TVirtualZoneSubObject* sub = subZoneId.isNull() ? nullptr : plan->FindSubByID(subZoneId);
    if (!sub)
        return nullptr;
    // The key pairs plan and sub-zone ID, so a sub-zone gets at most one row per plan.
    const auto key = qMakePair(static_cast<const void*>(plan), subZoneId);
    TSiteTreeRow* row = FSubZoneRows.value(key);
    if (!row) {
        row = AddRow(
            static_cast<QTreeWidgetItem*>(shadowZoneRow), TSiteObject(sub), nullptr, Blanks12 + sub->Name());
        FSubZoneRows.insert(key, row);
        // The zoom button is added only when the row is first made, never when the row moves.
        AddSubZoneButton(row);
    } else if (row->parent() != shadowZoneRow) {
        // The sub-zone hangs under the shadow zone of the device placed in it last.
        row->parent()->removeChild(row);
        shadowZoneRow->addChild(row);
    }
    return row;
}

void TMonitorSiteTrees::PlaceDetectors(const TReports& reports)
{
    // All sensors of all fire panels are gathered first, so that progress can be reported as a
    // position in the whole list.
    QList<TsensorObject*> all;
    for (TPanelObject* panel : FMaster.Panels())
        for (TzoneObject* zone : panel->Zones())
            for (TsensorObject* sensor : zone->sensors())
                all << sensor;
    const int n = int(all.size());
    QList<TSiteTreeRow*> toSort;
    QSet<TSiteTreeRow*> sorted;
    for (int m = 0; m < n; ++m) {
        // m counts from 0 and overall is n - 1, so the last sensor reports n-1 of n-1.
        // UpdateLoadProgress in the load object always passes such a final step on.
        TsensorObject* sensor = all.at(m);
        try {
            TzoneObject* zone = sensor->Zone();
            TPanelObject* panel = zone ? zone->Panel() : nullptr;
            const bool camera = sensor->SensorGroup() == QLatin1String("CAMERA");
            if (camera && panel)
                panel->setErrorList(sensor->ID(), TEventPriority::Common);
            // A camera is named as its row names it, a detector by its custom name.
            if (reports.Progress && (m == n - 1 || !reports.ProgressDue || reports.ProgressDue()))
                reports.Progress(m, n - 1, panel ? panel->Name() + QLatin1Char('/') + panel->IP() : QString(),
                    QString(),
                    QLatin1Char('[') + Numbered(sensor->sensIndex_real(), 3) + QLatin1Char('/')
                        + sensor->loopIndex() + QStringLiteral("] ")
                        + (sensor->IsCamera() ? sensor->Name() : sensor->CustomName()));
            // A sensor that lacks a zone, a panel, or a plan with a row is listed only under its
            // zone in the panels tree.
            TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(sensor->VzoneID());
            TSiteTreeRow* planRow = plan ? PlanRow(plan) : nullptr;
            if (!zone || !panel || !planRow) {
                // On no plan: the device stays under its zone in the panels tree.
                const QList<TSiteTreeRow*> zoneRows = RowsOf(zone);
                // With no zone row at all, the sensor gets no row anywhere.
                if (!zoneRows.isEmpty())
                    ShowPreview(AddRow(static_cast<QTreeWidgetItem*>(zoneRows.first()), TSiteObject(sensor),
                                    &sensor->Live(), DetectorText(*sensor)),
                        sensor->Icon());
                continue;
            }
            TzoneObject* shadow = nullptr;
            TSiteTreeRow* shadowRow = nullptr;
            // The first device of a zone on a plan creates that plan's shadow copy of the zone and
            // its row. Later devices reuse the copy and queue its row for one sort at the end. A
            // shadow made in this pass is queued only when another device finds it.
            if (plan->CheckZoneCreated(zone->ID(), shadow)) {
                // If the shadow has several rows, the last one returned is used.
                for (TSiteTreeRow* row : RowsOf(shadow))
                    shadowRow = row;
                if (shadowRow && !sorted.contains(shadowRow)) {
                    sorted.insert(shadowRow);
                    toSort << shadowRow;
                }
            } else {
                shadow = plan->AddZone(TzoneObject::CreateShadow(*zone, plan->ID()));
                shadowRow = AddRow(static_cast<QTreeWidgetItem*>(planRow), TSiteObject(shadow),
                    &shadow->Live(), FireZoneText(*shadow, panel->Name()));
            }
            shadow->ReferSensor(sensor);
            if (camera)
                shadow->SetErrorList(sensor->ID(), 1);
            // A device in a sub-zone hangs under that sub-zone's row, which is moved under this
            // shadow zone if it sat under another.
            TSiteTreeRow* parent = SubZoneRow(plan, sensor->SubZoneId(), shadowRow);
            ShowPreview(AddRow(static_cast<QTreeWidgetItem*>(parent ? parent : shadowRow),
                            TSiteObject(sensor), &sensor->Live(), DetectorText(*sensor)),
                sensor->Icon());
        } catch (const std::exception& e) {
            // A failing sensor is reported and skipped, and the loop goes on with the rest.
            Fail(reports, Message(e));
        }
    }
    // Once per shadow zone rather than once per device added to it: the same order, without sorting a
    // long list again for every device.
    for (TSiteTreeRow* row : toSort)
        row->sortChildren(0, Qt::AscendingOrder);
}

TSiteTreeRow* TMonitorSiteTrees::ShadowVostrelArea(
    TvirtualZoneObject* plan, TVostrelArea& area, const QString& text)
{
    // There is one shadow copy per plan and source area, so later items of the same area on the
    // same plan reuse its row.
    const auto key = qMakePair(static_cast<const void*>(plan), static_cast<const void*>(&area));
    if (TSiteTreeRow* row = FShadowAreaRows.value(key))
        return row;
    // The copy is made in monitor mode and tied to the plan by ID. FShadowVostrelAreas owns it,
    // and it is listed on the plan by raw pointer.
    auto shadow = std::make_unique<TVostrelArea>(TProgramMode::Monitor);
    shadow->VzoneID = plan->ID();
    TJorvObjectHelpers::CopyVostrelArea(area, *shadow);
    TVostrelArea* copy = shadow.get();
    FShadowVostrelAreas.push_back(std::move(shadow));
    plan->AttachedVostrelAreas.append(copy);
    TSiteTreeRow* row
        = AddRow(static_cast<QTreeWidgetItem*>(PlanRow(plan)), TSiteObject(copy), &copy->Live(), text);
    FShadowAreaRows.insert(key, row);
    return row;
}

TSiteTreeRow* TMonitorSiteTrees::ShadowKeltoArea(
    TvirtualZoneObject* plan, TKeltoArea& area, const QString& text)
{
    // Same scheme as the Vostrel shadow: one copy per plan and source area, reused for every later
    // item.
    const auto key = qMakePair(static_cast<const void*>(plan), static_cast<const void*>(&area));
    if (TSiteTreeRow* row = FShadowAreaRows.value(key))
        return row;
    auto shadow = std::make_unique<TKeltoArea>(TProgramMode::Monitor);
    shadow->VZoneID = plan->ID();
    TJorvObjectHelpers::CopyKeltoArea(area, *shadow);
    TKeltoArea* copy = shadow.get();
    FShadowKeltoAreas.push_back(std::move(shadow));
    plan->AttachedKeltoAreas.append(copy);
    TSiteTreeRow* row
        = AddRow(static_cast<QTreeWidgetItem*>(PlanRow(plan)), TSiteObject(copy), &copy->Live(), text);
    FShadowAreaRows.insert(key, row);
    return row;
}

void TMonitorSiteTrees::CreateVostrelUI(const TReports& reports)
{
    TVostrelMaster* master = FMaster.VostrelMaster();
    if (!master)
        return;
    QList<QTreeWidgetItem*> top;
    for (TVostrelPanel* panel : master->VostrelPanels()) {
        // Panel rows are built detached and added to the panels tree together after the loop.
        TSiteTreeRow* panelRow = AddRow(static_cast<QTreeWidget*>(nullptr), TSiteObject(panel),
            &panel->Live(), IntruderPanelText(panel->PanelName, panel->IP));
        StyleRow(panelRow, 16, IntruderPanelColour);
        top << panelRow;
        const QString panelText = panel->PanelName + QLatin1Char('/') + panel->IP;
        // A failure inside one panel's areas is reported and the next panel is still built. Rows
        // already made for the failing panel stay.
        try {
            for (const auto& owned : panel->VostrelAreas()) {
                TVostrelArea& area = *owned;
                const QString areaText = VostrelAreaText(area, panel->PanelName);
                TSiteTreeRow* areaRow = AddRow(
                    static_cast<QTreeWidgetItem*>(panelRow), TSiteObject(&area), &area.Live(), areaText);
                // A camera on a plan that has a row goes under that plan's shadow of its area;
                // otherwise it goes under the area row.
                for (TsensorObject* camera : area.Sensors()) {
                    TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(camera->VzoneID());
                    TSiteTreeRow* parent
                        = plan && PlanRow(plan) ? ShadowVostrelArea(plan, area, areaText) : areaRow;
                    ShowPreview(AddRow(static_cast<QTreeWidgetItem*>(parent), TSiteObject(camera),
                                    &camera->Live(), DetectorText(*camera)),
                        camera->Icon());
                }
                const int zones = area.VostrelZones().Count();
                for (int k = 0; k < zones; ++k) {
                    TVostrelZone* zone = area.VostrelZones().At(k);
                    // Type "00" marks a zone as skipped: it gets no row, and MakePlanItems leaves
                    // skipped items off the plan.
                    if (zone->ZoneType == QLatin1String("00")) {
                        zone->IsSkipped = true;
                        continue;
                    }
                    // An unnamed zone is named by its position, so the third becomes "Zone 3".
                    if (zone->Name.isEmpty())
                        zone->Name = QStringLiteral("Zone ") + QString::number(k + 1);
                    if (reports.Progress)
                        reports.Progress(k, zones - 1, panelText, area.Name, zone->CustomName());
                    EnsurePicture(*zone, QStringLiteral("z") + zone->ZoneType);
                    if (zone->CustomName().isEmpty())
                        zone->SetCustomNameField(zone->Name);
                    TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(zone->VZoneID);
                    TSiteTreeRow* parent = areaRow;
                    // Only a non-system plan marks the zone as assigned, but a zone on the system
                    // plan still goes under the shadow area.
                    if (plan && PlanRow(plan)) {
                        zone->Live().SetisAssignedToPlan(!plan->IsSystemVzone);
                        parent = ShadowVostrelArea(plan, area, areaText);
                    }
                    ShowPreview(AddRow(static_cast<QTreeWidgetItem*>(parent), TSiteObject(zone),
                                    &zone->Live(), IntruderItemText(zone->CustomName(), zone->Name)),
                        zone->Icon());
                    zone->alignSelf();
                }
                const int pgms = area.VostrelPGMs().Count();
                for (int k = 0; k < pgms; ++k) {
                    TVostrelPGM* pgm = area.VostrelPGMs().At(k);
                    // An output is skipped only when both attachment numbers are "00". IsSkipped
                    // is cleared explicitly for every output that is used.
                    if (pgm->AttDeviceNumber == QLatin1String("00")
                        && pgm->AttTerminalNumber == QLatin1String("00")) {
                        pgm->IsSkipped = true;
                        continue;
                    }
                    pgm->IsSkipped = false;
                    // Like zones, an unnamed output is named by position, e.g. the second becomes
                    // "PGM 2".
                    if (pgm->Name.isEmpty())
                        pgm->Name = QStringLiteral("PGM ") + QString::number(k + 1);
                    if (pgm->CustomName().isEmpty())
                        pgm->SetCustomNameField(pgm->Name);
                    if (reports.Progress)
                        reports.Progress(k, pgms - 1, panelText, area.Name, pgm->CustomName());
                    EnsurePicture(*pgm, QStringLiteral("Fire"));
                    TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(pgm->VZoneID);
                    TSiteTreeRow* parent
                        = plan && PlanRow(plan) ? ShadowVostrelArea(plan, area, areaText) : areaRow;
                    ShowPreview(AddRow(static_cast<QTreeWidgetItem*>(parent), TSiteObject(pgm), &pgm->Live(),
                                    IntruderItemText(pgm->CustomName(), pgm->Name)),
                        pgm->Icon());
                    // An output's caption is shown by the code that shows it: on the plan, with its
                    // text, when the caption is set visible (as the designer shows it).
                    pgm->alignSelf();
                    pgm->SetCaptionShown(pgm->IsSet && pgm->textVisible());
                }
            }
        } catch (const std::exception& e) {
            Fail(reports, QStringLiteral("Error Creating VOSTREL UI") + Message(e));
        }
    }
    // Vostrel panel rows join the panels tree in one call after the fire panels.
    FPanels->addTopLevelItems(top);
}

void TMonitorSiteTrees::CreateKeltoUI(const TReports& reports)
{
    TKeltoMaster* master = FMaster.KeltoMaster();
    if (!master)
        return;
    QList<QTreeWidgetItem*> top;
    for (TKeltoPanel* panel : master->KeltoPanels()) {
        TSiteTreeRow* panelRow = AddRow(static_cast<QTreeWidget*>(nullptr), TSiteObject(panel),
            &panel->Live(), IntruderPanelText(panel->PanelName, panel->IP));
        StyleRow(panelRow, 16, IntruderPanelColour);
        top << panelRow;
        const QString panelText = panel->PanelName + QLatin1Char('/') + panel->IP;
        try {
            for (const auto& owned : panel->KeltoAreas()) {
                TKeltoArea& area = *owned;
                // Each area is stamped with its panel's ID before any of its rows are built.
                area.PanelID = panel->ID;
                const QString areaText = KeltoAreaText(area, panel->PanelName);
                TSiteTreeRow* areaRow = AddRow(
                    static_cast<QTreeWidgetItem*>(panelRow), TSiteObject(&area), &area.Live(), areaText);
                // Cameras are placed as in the Vostrel branch: under the plan's shadow area when
                // their plan has a row, otherwise under the area row.
                for (const auto& camera : area.Sensors()) {
                    TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(camera->VzoneID());
                    TSiteTreeRow* parent
                        = plan && PlanRow(plan) ? ShadowKeltoArea(plan, area, areaText) : areaRow;
                    ShowPreview(AddRow(static_cast<QTreeWidgetItem*>(parent), TSiteObject(camera.get()),
                                    &camera->Live(), DetectorText(*camera)),
                        camera->Icon());
                }
                // Zones and sirens alike: skipped by type "00", named by place, under the plan's shadow of
                // their area when they lie on a plan.
                const auto place = [&](auto& list, const QString& word) {
                    const int count = int(list.size());
                    for (int k = 0; k < count; ++k) {
                        auto& item = *list[k];
                        if (item.ZoneType == QLatin1String("00")) {
                            item.IsSkipped = true;
                            continue;
                        }
                        // Naming is by index within the list, so the second siren becomes "Siren
                        // 2".
                        if (item.Name.isEmpty())
                            item.Name = word + QString::number(k + 1);
                        if (item.CustomName().isEmpty())
                            item.SetCustomNameField(item.Name);
                        if (reports.Progress)
                            reports.Progress(k, count - 1, panelText, area.Name, item.CustomName());
                        EnsurePicture(item, QStringLiteral("z") + item.ZoneType);
                        // Unlike the Vostrel zones, no assigned-to-plan flag is set here; only the
                        // parent row is chosen.
                        TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(item.VZoneID);
                        TSiteTreeRow* parent
                            = plan && PlanRow(plan) ? ShadowKeltoArea(plan, area, areaText) : areaRow;
                        ShowPreview(AddRow(static_cast<QTreeWidgetItem*>(parent), TSiteObject(&item),
                                        &item.Live(), IntruderItemText(item.CustomName(), item.Name)),
                            item.Icon());
                        item.alignSelf();
                    }
                };
                // Either list may be absent; a null list is passed over.
                if (TKeltoZoneList* zones = area.KeltoZones())
                    place(*zones, QStringLiteral("Zone "));
                if (TKeltoSirenList* sirens = area.KeltoSirens())
                    place(*sirens, QStringLiteral("Siren "));
            }
        } catch (const std::exception& e) {
            Fail(reports, QStringLiteral("Error Creating Kelto UI") + Message(e));
        }
    }
    FPanels->addTopLevelItems(top);
}

void TMonitorSiteTrees::AddSubZoneButton(TSiteTreeRow* row)
{
    // Without a sites tree there is nowhere to show the button.
    if (!FSites)
        return;
    // The button sits at the row's right end; the rest of the holder lets clicks through to the row
    // (a plain widget passes on the mouse events it does not take).
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("SubzoneButtonHolder"));
    auto* layout = new QHBoxLayout(holder);
    // The 4-pixel right margin and the stretch before the button push it against the row's right
    // end.
    layout->setContentsMargins(0, 0, 4, 0);
    layout->addStretch(1);
    auto* button = new QToolButton(holder);
    button->setObjectName(QStringLiteral("SubzoneBtn"));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(24, 24);
    button->setIcon(TShellIcons::Icon(TShellIcon::ZoomSubzone, TStyleSwitch::Current()));
    // The caption is a language key, shown as the button's callout when the mouse is over it.
    TCaptionTranslator::SetKey(button, QStringLiteral("tooltip_show_subzone"));
    button->setProperty("calloutTip", true);
    // The window is installed as the button's event filter, so it sees the button's events
    // together with the calloutTip property set above.
    if (QWidget* window = FSites->window())
        button->installEventFilter(window);
    layout->addWidget(button);
    QTreeWidget* sites = FSites;
    // The lambda captures the tree and row rather than this. A click selects the sub-zone row and
    // emits itemClicked as though the row itself had been clicked, so the tree's own click
    // handling runs.
    QObject::connect(button, &QToolButton::clicked, sites, [sites, row] {
        sites->setCurrentItem(row);
        Q_EMIT sites->itemClicked(row, 0);
    });
    FSites->setItemWidget(row, 0, holder);
}

// ---- look-ups and plan items ----

QString TMonitorSiteTrees::GetVirtualZoneNameById(const QUuid& id) const
{
    // A linear scan; an unknown ID gives an empty name.
    for (const TvirtualZoneObject* plan : FMaster.VirtualZones())
        if (plan->ID() == id)
            return plan->Name;
    return {};
}

QList<TPlanItemGraphic*> TMonitorSiteTrees::MakePlanItems(
    TvirtualZoneObject* plan, const QSizeF& holder, const TVirtualZoneSubObject* subZone) const
{
    QList<TPlanItemGraphic*> items;
    // A null plan gives an empty list.
    if (!plan)
        return items;
    // The overlay is loaded once per call and shared by every graphic made in it.
    const QImage overlay = DefaultOverlay();
    TPlanItemGeometry::TPlanPicture picture;
    // Placement is computed against the plan picture's size. When a sub-zone is enlarged, its
    // rectangle is passed as well.
    picture.PlanBitmap = QSizeF(plan->Image.size());
    if (subZone)
        picture.SubZone = subZone->GetRect();
    for (TsensorObject* sensor : plan->sensors) {
        // With a sub-zone, only sensors marked added and placed in that sub-zone are drawn;
        // without one, every sensor of the plan is drawn.
        if (subZone && (!sensor->added() || sensor->SubZoneId() != subZone->ID))
            continue;
        auto* graphic = new TimageSensor(sensor);
        graphic->AttachSensor(TimageSensor::PlanCaption(*sensor), overlay, picture, holder);
        items << graphic;
    }
    // Intruder items: on the whole plan, each where the designer draws it (on the centre of the sub-zone
    // it was placed in, if any); in the enlarged sub-zone, those placed in it.
    const auto shown = [&](const TPlanItemPresentation& item) {
        // Skipped items are never drawn.
        return !item.IsSkipped && (!subZone || (item.Added && item.SubZoneId == subZone->ID));
    };
    const auto add = [&](TPlanItemGraphic* graphic, TPlanItemPresentation* item) {
        graphic->AttachPresentation(item, overlay);
        // An item placed in a sub-zone is positioned by that sub-zone's rectangle. When the
        // sub-zone is missing or has no points, it is positioned with none.
        if (!item->SubZoneId.isNull()) {
            const TVirtualZoneSubObject* sub = plan->FindSubByID(item->SubZoneId);
            graphic->SetSubZonePlace(
                picture, sub && !sub->Points.empty() ? std::optional<QRectF>(sub->GetRect()) : std::nullopt);
        }
        // Realign runs last, after attachment and sub-zone placement, so the graphic fits the
        // holder size.
        graphic->Realign(holder);
        items << graphic;
    };
    // Of a Vostrel zone or output listed in several areas, only the copy in use (IsSet) is drawn.
    for (TVostrelZone* zone : plan->VostrelZones)
        if (shown(*zone) && zone->IsSet)
            add(new TVostrelImage(nullptr, TVostrelImage::ZoneType, zone), zone);
    for (TVostrelPGM* pgm : plan->VostrelPGMs)
        if (shown(*pgm) && pgm->IsSet)
            add(new TVostrelImage(nullptr, TVostrelImage::PGMType, pgm), pgm);
    for (TKeltoZone* zone : plan->KeltoZones)
        if (shown(*zone))
            add(new TKeltoImage(nullptr, TKeltoImage::ZoneType, zone), zone);
    for (TKeltoSiren* siren : plan->KeltoSirens)
        if (shown(*siren))
            add(new TKeltoImage(nullptr, TKeltoImage::SirenType, siren), siren);
    // Every graphic in the list is allocated here with new, and whoever receives the list must
    // dispose of them.
    return items;
}
