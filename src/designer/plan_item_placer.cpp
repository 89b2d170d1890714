/*
 * Places items on the plan the plan desk shows and takes them off: fire sensors and cameras,
 * Vostrel zones, outputs and bus devices, and Kelto zones and sirens. Each toggle keeps an item's
 * added flag, its tree row button, its graphic's visibility and the plan's list for its kind in
 * step. Placing takes a sub-zone (the one viewed, or one chosen through the desk's ChooseSubZone
 * hook) and, for sensors, the plan's current look and a centred position. SetSite supplies the
 * master and tree that these steps read. The bulk removals (a whole plan, a panel, removed
 * sub-zones) are built from the single-item steps, so the same flags and lists get cleared.
 */
#include "designer/plan_item_placer.h"

#include "designer/designer_tree.h"
#include "designer/designer_tree_handlers.h"
#include "designer/plan_blinker.h"
#include "designer/plan_desk.h"
#include "designer/site_removal.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/plan_item_geometry.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_plan_item.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_error.h"
#include "model/ui/plan_item_graphic.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"

#include <QPushButton>
#include <QTreeWidget>

#include <exception>
#include <type_traits>
#include <variant>

namespace {

// The sensor group SetSensorButton compares against to pick the camera tooltips over the sensor
// ones.
const QString Camera = QStringLiteral("CAMERA");

// The zone or output copies of a Vostrel panel found by index.
template <typename T> QList<TPlanItemPresentation*> VostrelCopies(TVostrelPanel& panel, std::int32_t index)
{
    // The kind asked of the panel follows T: TVostrelZone asks for zone refs, and any other T asks
    // for output refs. get_if then keeps only the refs that hold a T*, so a ref of another kind is
    // skipped.
    const TVostrelItemKind kind
        = std::is_same_v<T, TVostrelZone> ? TVostrelItemKind::Zone : TVostrelItemKind::PGM;
    QList<TPlanItemPresentation*> copies;
    for (const TVostrelItemRef& ref : panel.FindItemsByIndex(index, kind))
        if (T* const* item = std::get_if<T*>(&ref))
            copies << *item;
    return copies;
}

// Returns a reference to the IsSet flag of a Vostrel zone or output, or to the caller's dummy for
// any other item. Callers can then assign through it without checking the kind; a write to the
// dummy is simply dropped.
bool& IsSetOf(TPlanItemPresentation& item, bool& dummy)
{
    if (auto* zone = dynamic_cast<TVostrelZone*>(&item))
        return zone->IsSet;
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(&item))
        return pgm->IsSet;
    return dummy;
}

} // namespace

TPlanItemPlacer::TPlanItemPlacer(TPlanDesk& desk)
    : FDesk(desk)
{
}

void TPlanItemPlacer::SetSite(TMasterObject* master, TDesignerTree* tree)
{
    FMaster = master;
    FTree = tree;
}

TvirtualZoneObject* TPlanItemPlacer::Selected() const
{
    return FDesk.Selected();
}

// Null when the shown plan has no sub-zones, when the desk has no ChooseSubZone hook, or when the
// hook returns none. Selected() is read unguarded, so callers check for a shown plan first.
QUuid TPlanItemPlacer::ChosenSubZoneId() const
{
    TvirtualZoneObject* plan = Selected();
    if (!plan->SubZonesList.empty() && FDesk.Hooks.ChooseSubZone)
        if (TVirtualZoneSubObject* sub = FDesk.Hooks.ChooseSubZone(*plan))
            return sub->ID;
    return {};
}

// Only Vostrel zones and outputs carry hasCopies; every other item counts as a single item.
bool TPlanItemPlacer::HasCopies(const TPlanItemPresentation& item)
{
    if (const auto* zone = dynamic_cast<const TVostrelZone*>(&item))
        return zone->hasCopies;
    if (const auto* pgm = dynamic_cast<const TVostrelPGM*>(&item))
        return pgm->hasCopies;
    return false;
}

// The const_cast only lets the shared IsSetOf be reused; the flag is only read here.
bool TPlanItemPlacer::IsSet(const TPlanItemPresentation& item)
{
    bool none = false;
    return IsSetOf(const_cast<TPlanItemPresentation&>(item), none);
}

// Null for items of any other kind, Vostrel bus devices among them; UnplacePanelItems finds those
// through the panel's areas instead.
QUuid TPlanItemPlacer::PanelOf(const TPlanItemPresentation& item)
{
    if (const auto* zone = dynamic_cast<const TVostrelZone*>(&item))
        return zone->PanelID;
    if (const auto* pgm = dynamic_cast<const TVostrelPGM*>(&item))
        return pgm->PanelID;
    if (const auto* kelto = dynamic_cast<const TKeltoPlanItem*>(&item))
        return kelto->PanelID;
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Placing fire items

void TPlanItemPlacer::SetSensorButton(TsensorObject& sensor, bool placed)
{
    // With no tree, or a row without a button, nothing changes. The look index is 1 for a placed
    // item (its remove look) and 0 for an unplaced one.
    QPushButton* button = FTree ? FTree->ButtonOf(FTree->ItemOf(&sensor)) : nullptr;
    if (!button)
        return;
    const bool camera = sensor.SensorGroup() == Camera;
    if (placed)
        FTree->SetButtonLook(*button, QStringLiteral("rem_btn"), 1,
            camera ? QStringLiteral("tooltip_remove_camera_from_plan")
                   : QStringLiteral("tooltip_remove_sensor_from_plan"));
    else
        FTree->SetButtonLook(*button, QStringLiteral("add_btn"), 0,
            camera ? QStringLiteral("tooltip_add_camera_to_plan")
                   : QStringLiteral("tooltip_add_sensor_to_plan"));
}

// Nothing happens without a tree, a shown plan, or a picture on that plan, because placing centres
// the device on the picture's size.
void TPlanItemPlacer::ToggleSensorFromTree(TsensorObject& sensor)
{
    if (!FTree || !Selected() || Selected()->Image.isNull())
        return;
    // The devices selected in its zone once it is selected: one row is selected at a time (the item in
    // hand's), so the device alone.
    TogglePlanSensors({ &sensor });
    // The device is taken in hand, as a press on its row takes it: its row is highlighted and its property
    // panel shows it placed or not, and the next Apply edits this device and no other.
    FTree->Take(&sensor, [this, &sensor] { FTree->Handlers().sensClicked(sensor); });
}

// A device that had a sub-zone moves its row back under its fire zone's row, but only when both
// rows exist. The sub-zone pointer is cleared either way.
void TPlanItemPlacer::LeaveSubZone(TsensorObject& sensor)
{
    if (sensor.SubZone() && FTree && FMaster) {
        TPanelObject* panel = nullptr;
        if (TzoneObject* zone = FMaster->FindZoneByID(sensor.PanelID(), sensor.ZoneID(), panel))
            if (QTreeWidgetItem* zoneRow = FTree->ItemOf(zone); zoneRow && FTree->ItemOf(&sensor))
                FTree->MoveItem(FTree->ItemOf(&sensor), zoneRow);
    }
    sensor.SetSubZone(nullptr);
}

// Each sensor flips on its own. A placed one is taken off the plan its VzoneID names, and an
// unplaced one is placed on the shown plan. The sub-zone is settled at most once per call, so a
// batch lands in one sub-zone after a single question.
void TPlanItemPlacer::TogglePlanSensors(const QList<TsensorObject*>& sensors)
{
    bool chosen = false;
    TVirtualZoneSubObject* sub = nullptr;
    for (TsensorObject* sensor : sensors) {
        if (sensor->added()) {
            SetSensorButton(*sensor, false);
            sensor->Setadded(false);
            if (TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(sensor) : nullptr)
                graphic->setVisible(false);
            if (TvirtualZoneObject* plan = FMaster ? FMaster->FindVirtZoneByID(sensor->VzoneID()) : nullptr)
                plan->sensors.removeAll(sensor);
            LeaveSubZone(*sensor);
            continue;
        }
        // With no shown plan, this sensor and every later one in the list are left as they are.
        if (!Selected())
            break;
        if (!chosen) {
            chosen = true;
            // In a sub-zone view, the viewed sub-zone is used without asking. Otherwise the hook
            // is asked only when the plan has sub-zones.
            if (FDesk.IsSubzoneView())
                sub = FDesk.Area();
            else if (!Selected()->SubZonesList.empty() && FDesk.Hooks.ChooseSubZone)
                sub = FDesk.Hooks.ChooseSubZone(*Selected());
        }
        sensor->SetSubZone(sub);
        sensor->SetSubZoneId(sub ? sub->ID : QUuid());
        // A fire device's row goes below the sub-zone's row (under its fire zone); an intruder area's
        // camera keeps its row below its area.
        TPanelObject* firePanel = nullptr;
        // The row moves only when the device's zone is found as a fire zone; firePanel is filled
        // by the lookup and not read afterwards.
        if (sub && FTree && FMaster && FMaster->FindZoneByID(sensor->PanelID(), sensor->ZoneID(), firePanel))
            if (QTreeWidgetItem* subRow = FTree->ItemOf(sub))
                FTree->MoveItem(FTree->ItemOf(sensor), subRow);
        if (!Selected()->sensors.contains(sensor))
            Selected()->sensors.append(sensor);
        sensor->SetVzoneID(Selected()->ID());
        // Records the plan's position in the master's plan list, alongside its ID.
        sensor->SetVzoneID_OLD(static_cast<std::int32_t>(FMaster->VirtualZones().indexOf(Selected())));
        sensor->Setadded(true);
        // When the plan has current settings, they set the device's text colour, background,
        // boldness, text visibility, picture size and font size. Without them the device keeps its
        // own look.
        if (const TSensorObjectSettings* s = Selected()->CurrentSettings()) {
            sensor->SettextColor(s->TextColor());
            sensor->setBackGround(s->BackgroundColor());
            sensor->setHasBackground(s->HasBackground());
            sensor->SettextBold(s->IsBold());
            sensor->SettextVisible(s->IsTextVisible());
            sensor->SetImageSize(s->ImageSizePercent());
            sensor->SetFontSize(s->FontSize());
        }
        SetSensorButton(*sensor, true);
        // The position is centred on the plan picture, or on the chosen sub-zone's centre. The
        // desk's AlignSensor then takes the result.
        const TPlanItemGeometry::TCentred centred = TPlanItemGeometry::CenterInVZ(
            QSizeF(Selected()->Image.size()), sub ? std::optional<QPointF>(sub->GetCenter()) : std::nullopt);
        sensor->SetStartWidth(centred.StartWidth);
        sensor->SetPosX(centred.PosX);
        sensor->SetPosY(centred.PosY);
        FDesk.AlignSensor(*sensor);
        if (TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(sensor) : nullptr)
            graphic->setVisible(true);
    }
}

// ---------------------------------------------------------------------------------------------------
// Placing intruder items

void TPlanItemPlacer::SetIntruderButton(TPlanItemPresentation& item, bool placed)
{
    // The tooltips start as the sensor ones; zones of either family and Kelto sirens swap in their
    // own.
    QPushButton* button = FTree ? FTree->ButtonOf(FTree->ItemOf(&item)) : nullptr;
    if (!button)
        return;
    QString add = QStringLiteral("tooltip_add_sensor_to_plan");
    QString remove = QStringLiteral("tooltip_remove_sensor_from_plan");
    int index = placed ? 1 : 0;
    if (dynamic_cast<TVostrelZone*>(&item) || dynamic_cast<TKeltoZone*>(&item)) {
        add = QStringLiteral("tooltip_add_zone_to_plan");
        remove = QStringLiteral("tooltip_remove_zone_from_plan");
    } else if (dynamic_cast<TKeltoSiren*>(&item)) {
        add = QStringLiteral("tooltip_add_siren_to_plan");
        remove = QStringLiteral("tooltip_remove_siren_from_plan");
    }
    // Only Vostrel outputs keep the 1/0 index; every other intruder item passes -1.
    if (!dynamic_cast<TVostrelPGM*>(&item))
        index = -1; // rows without pictures of the image list keep none
    FTree->SetButtonLook(*button, placed ? QStringLiteral("rem_btn") : QStringLiteral("add_btn"), index,
        placed ? remove : add);
}

// Removes the item from the plan's list for its kind; a null plan, or an item of no listed kind,
// changes nothing.
void TPlanItemPlacer::RemoveFromPlanList(TPlanItemPresentation& item, TvirtualZoneObject* plan)
{
    if (!plan)
        return;
    if (auto* p = dynamic_cast<TVostrelZone*>(&item))
        plan->VostrelZones.removeAll(p);
    else if (auto* p = dynamic_cast<TVostrelPGM*>(&item))
        plan->VostrelPGMs.removeAll(p);
    else if (auto* p = dynamic_cast<TVostrelDevice*>(&item))
        plan->VostrelDevices.removeAll(p);
    else if (auto* p = dynamic_cast<TKeltoZone*>(&item))
        plan->KeltoZones.removeAll(p);
    else if (auto* p = dynamic_cast<TKeltoSiren*>(&item))
        plan->KeltoSirens.removeAll(p);
}

// The contains checks keep each item in a list at most once, so placing it again adds no
// duplicate.
void TPlanItemPlacer::AppendToPlanList(TPlanItemPresentation& item, TvirtualZoneObject& plan)
{
    if (auto* p = dynamic_cast<TVostrelZone*>(&item)) {
        if (!plan.VostrelZones.contains(p))
            plan.VostrelZones.append(p);
    } else if (auto* p = dynamic_cast<TVostrelPGM*>(&item)) {
        if (!plan.VostrelPGMs.contains(p))
            plan.VostrelPGMs.append(p);
    } else if (auto* p = dynamic_cast<TVostrelDevice*>(&item)) {
        if (!plan.VostrelDevices.contains(p))
            plan.VostrelDevices.append(p);
    } else if (auto* p = dynamic_cast<TKeltoZone*>(&item)) {
        if (!plan.KeltoZones.contains(p))
            plan.KeltoZones.append(p);
    } else if (auto* p = dynamic_cast<TKeltoSiren*>(&item)) {
        if (!plan.KeltoSirens.contains(p))
            plan.KeltoSirens.append(p);
    }
}

// Clears IsSet (which only Vostrel zones and outputs have), Added and the caption, and hides the
// graphic. The item leaves every plan's lists, not only the one its VZoneID names; VZoneID and
// SubZoneId themselves are left unchanged.
void TPlanItemPlacer::UnplaceIntruder(TPlanItemPresentation& item)
{
    bool dummy = false;
    IsSetOf(item, dummy) = false;
    SetIntruderButton(item, false);
    item.Added = false;
    item.SetCaptionShown(false);
    if (TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(&item) : nullptr)
        graphic->setVisible(false);
    // Also off the lists of any other plan, so a plan's lists only hold what is placed on it.
    if (FMaster)
        for (TvirtualZoneObject* plan : std::as_const(FMaster->VirtualZones()))
            RemoveFromPlanList(item, plan);
}

// The item alone unless it is a Vostrel zone or output with copies and the site has a Vostrel
// master. Otherwise the list holds every item of that kind on the item's panel at the same index
// position. If the panel is not found the list is empty and the toggle does nothing; if no match
// is found it is the item alone.
QList<TPlanItemPresentation*> TPlanItemPlacer::CopiesOf(TPlanItemPresentation& item) const
{
    if (!HasCopies(item) || !FMaster || !FMaster->VostrelMaster())
        return { &item };
    TVostrelPanel* panel = FMaster->VostrelMaster()->FindPanelByID(PanelOf(item));
    if (!panel)
        return {};
    QList<TPlanItemPresentation*> copies = dynamic_cast<TVostrelZone*>(&item)
        ? VostrelCopies<TVostrelZone>(*panel, item.indexPosition)
        : VostrelCopies<TVostrelPGM>(*panel, item.indexPosition);
    if (copies.isEmpty())
        copies << &item;
    return copies;
}

void TPlanItemPlacer::ToggleVostrelZoneOrPGM(TPlanItemPresentation& item)
{
    const QList<TPlanItemPresentation*> copies = CopiesOf(item);
    if (copies.isEmpty())
        return;
    // The clicked item's Added flag decides for every copy: if it is placed, all of its copies are
    // taken off.
    if (item.Added) {
        for (TPlanItemPresentation* copy : copies)
            UnplaceIntruder(*copy);
        return;
    }
    if (!Selected())
        return;
    const QUuid chosen = ChosenSubZoneId();
    for (TPlanItemPresentation* copy : copies) {
        copy->SubZoneId = chosen;
        SetIntruderButton(*copy, true);
        copy->Added = true;
        copy->VZoneID = Selected()->ID();
        AppendToPlanList(*copy, *Selected());
        bool dummy = false;
        // Every copy joins the plan with the same sub-zone, but only the clicked one is marked set
        // and drawn. With three copies, all three are Added and in VostrelZones, while one has
        // IsSet and one is drawn.
        IsSetOf(*copy, dummy) = copy == &item;
        if (copy == &item)
            FDesk.DrawIntruderItem(*copy);
    }
}

// Bus devices have neither copies nor IsSet; the plan ID and list entry are set before the
// sub-zone question.
void TPlanItemPlacer::ToggleVostrelDevice(TVostrelDevice& device)
{
    if (device.Added) {
        UnplaceIntruder(device);
        return;
    }
    if (!Selected())
        return;
    device.VZoneID = Selected()->ID();
    AppendToPlanList(device, *Selected());
    const QUuid chosen = ChosenSubZoneId();
    device.SubZoneId = chosen;
    SetIntruderButton(device, true);
    FDesk.DrawIntruderItem(device);
}

// The panel's first item of the same kind at eitem's index position stands for it. With no master
// or no panel the call returns silently, and an empty match throws EVantorError. Taking off clears
// both that item and eitem when they differ. Placing gives eitem only the plan ID; the matched
// item gets the rest.
void TPlanItemPlacer::ToggleKelto(TKeltoPlanItem& eitem)
{
    if (!FMaster || !FMaster->KeltoMaster())
        return;
    TKeltoPanel* panel = FMaster->KeltoMaster()->FindPanelByID(eitem.PanelID);
    if (!panel)
        return;
    const bool zone = dynamic_cast<TKeltoZone*>(&eitem) != nullptr;
    const auto& matched = panel->findItemsByIndex(
        eitem.indexPosition, zone ? TKeltoPanel::ZoneItems : TKeltoPanel::SirenItems);
    if (matched.empty())
        throw EVantorError(
            QStringLiteral("no item with index position ") + QString::number(eitem.indexPosition));
    TPlanItemPresentation* current = nullptr;
    if (auto* const* z = std::get_if<TKeltoZone*>(&matched.front()))
        current = *z;
    else if (auto* const* s = std::get_if<TKeltoSiren*>(&matched.front()))
        current = *s;
    if (!current)
        return;
    if (eitem.Added) {
        UnplaceIntruder(*current);
        if (current != &eitem)
            UnplaceIntruder(eitem);
        return;
    }
    if (!Selected())
        return;
    eitem.VZoneID = Selected()->ID();
    const QUuid chosen = ChosenSubZoneId();
    current->SubZoneId = chosen;
    SetIntruderButton(*current, true);
    current->Added = true;
    current->VZoneID = Selected()->ID();
    AppendToPlanList(*current, *Selected());
    FDesk.DrawIntruderItem(*current);
}

// Kelto items are checked first, then Vostrel bus devices; everything else goes through the
// zone/output path. Any std::exception is rethrown as EVantorError with a prefix naming the
// family, so callers handle one error type.
void TPlanItemPlacer::ToggleIntruderItem(TPlanItemPresentation& item)
{
    const bool kelto = dynamic_cast<TKeltoPlanItem*>(&item) != nullptr;
    try {
        if (kelto)
            ToggleKelto(static_cast<TKeltoPlanItem&>(item));
        else if (auto* device = dynamic_cast<TVostrelDevice*>(&item))
            ToggleVostrelDevice(*device);
        else
            ToggleVostrelZoneOrPGM(item);
    } catch (const std::exception& e) {
        throw EVantorError((kelto ? QStringLiteral("Error adding Kelto item ")
                                  : QStringLiteral("Error adding Vostrel item "))
            + ErrorMessage(e));
    }
}

void TPlanItemPlacer::UnplacePlanItems(TvirtualZoneObject& plan)
{
    // Each step takes its item out of the list; an item that stays is taken out here, so the loop ends.
    while (!plan.sensors.isEmpty()) {
        TsensorObject* sensor = plan.sensors.first();
        if (sensor->added())
            TogglePlanSensors({ sensor });
        plan.sensors.removeAll(sensor);
    }
    // UnplaceIntruder already takes the item out of every plan's lists; the removeAll here ensures
    // the loop ends even if the item stays.
    const auto drain = [this](auto& list) {
        while (!list.isEmpty()) {
            auto* item = list.first();
            UnplaceIntruder(*item);
            list.removeAll(item);
        }
    };
    drain(plan.VostrelDevices);
    drain(plan.VostrelZones);
    drain(plan.VostrelPGMs);
    drain(plan.KeltoZones);
    drain(plan.KeltoSirens);
}

// Does nothing when the whole site is removed or when no sub-zone is among the removed objects.
// Otherwise it clears the sub-zone ID of every sensor, camera and intruder item that points at a
// removed one. For sensors only the ID is cleared here.
void TPlanItemPlacer::ForgetSubZones(const TRemovedObjects& gone)
{
    if (!FMaster || gone.IsWholeSite() || !gone.HasSubZone())
        return;
    const auto forget = [&gone](QUuid& subZoneId) {
        if (gone.ContainsId(subZoneId))
            subZoneId = QUuid();
    };
    // Fire sensors and cameras are walked together; null entries are skipped.
    for (TsensorObject* sensor : FMaster->getAllSensorsFromAllZones() + FMaster->AllCameras())
        if (sensor && gone.ContainsId(sensor->SubZoneId()))
            sensor->SetSubZoneId(QUuid());
    if (TVostrelMaster* vostrel = FMaster->VostrelMaster())
        for (TVostrelPanel* panel : vostrel->VostrelPanels())
            for (const auto& area : panel->VostrelAreas()) {
                if (!area)
                    continue;
                for (TVostrelZone* zone : area->VostrelZones())
                    forget(zone->SubZoneId);
                for (TVostrelPGM* output : area->VostrelPGMs())
                    forget(output->SubZoneId);
                for (TVostrelDevice* device : area->VostrelDevices())
                    forget(device->SubZoneId);
            }
    if (TKeltoMaster* kelto = FMaster->KeltoMaster())
        for (TKeltoPanel* panel : kelto->KeltoPanels())
            for (const auto& area : panel->KeltoAreas()) {
                if (!area)
                    continue;
                if (TKeltoZoneList* zones = area->KeltoZones())
                    for (const auto& zone : *zones)
                        forget(zone->SubZoneId);
                if (TKeltoSirenList* sirens = area->KeltoSirens())
                    for (const auto& siren : *sirens)
                        forget(siren->SubZoneId);
            }
}

// Walks every plan, not only the shown one, because items of the panel may sit on any plan. A null
// panel ID, or no master, does nothing.
void TPlanItemPlacer::UnplacePanelItems(const QUuid& panelId)
{
    if (!FMaster || panelId.isNull())
        return;
    for (TvirtualZoneObject* plan : std::as_const(FMaster->VirtualZones())) {
        // A copy of the list is walked because toggling and removeAll both edit plan->sensors.
        const QList<TsensorObject*> sensors = plan->sensors;
        for (TsensorObject* sensor : sensors)
            if (sensor->PanelID() == panelId) {
                if (sensor->added())
                    TogglePlanSensors({ sensor });
                plan->sensors.removeAll(sensor);
            }
        // The intruder items are gathered first, because UnplaceIntruder removes them from the
        // very lists being read.
        QList<TPlanItemPresentation*> items;
        for (auto* p : std::as_const(plan->VostrelZones))
            items << p;
        for (auto* p : std::as_const(plan->VostrelPGMs))
            items << p;
        for (auto* p : std::as_const(plan->KeltoZones))
            items << p;
        for (auto* p : std::as_const(plan->KeltoSirens))
            items << p;
        for (TPlanItemPresentation* item : std::as_const(items))
            if (PanelOf(*item) == panelId) {
                // Any blinking of the item is cancelled before it leaves the plan.
                FDesk.Blinker().Cancel(item->ID);
                UnplaceIntruder(*item);
            }
    }
    // Bus devices name no panel: the panel's areas list them.
    if (TVostrelPanel* panel
        = FMaster->VostrelMaster() ? FMaster->VostrelMaster()->FindPanelByID(panelId) : nullptr)
        for (const auto& area : panel->VostrelAreas())
            for (TVostrelDevice* device : area->VostrelDevices()) {
                // Blinking is cancelled for every device of the panel's areas, but only placed
                // devices are taken off.
                FDesk.Blinker().Cancel(device->ID);
                if (device->Added)
                    UnplaceIntruder(*device);
            }
}
