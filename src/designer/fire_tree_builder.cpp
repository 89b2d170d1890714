/*
 * Builds the fire rows of the designer tree from the site's master object and gives each detector
 * its plan picture. SetUpWQF_UI walks the panels not yet built; BuildPanel makes the panel row,
 * then BuildZone makes each zone row, its sub-zone rows and its detector rows, and FillSensorRow
 * adds each detector's preview, plan graphic and place button and aligns the graphic with the plan
 * view given at construction. A panel whose build throws is taken out by DropPanel, through the
 * site's removal when SetRemoval gave one. AddSensorRow and AddAreaCameraRow add single rows
 * later, and AttachSubzoneItems moves every sub-zone row under the first panel row. Previews are
 * cached per device type in FPictures for the builder's lifetime.
 */
#include "designer/fire_tree_builder.h"

#include "designer/designer_tree.h"
#include "designer/designer_tree_handlers.h"
#include "designer/panel_removal.h"
#include "designer/site_removal.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/jorv_image_helpers.h"
#include "model/items/plan_item_geometry.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_error.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_scene.h"
#include "model/ui/sensor_button.h"

#include <QTreeWidget>

#include <exception>

namespace {

const QString Camera = QStringLiteral("CAMERA");
// Leading blanks set the visual depth of the row text: panel rows get 10, detector rows 17, zone
// rows none.
const QString PanelIndent(10, QLatin1Char(' '));
const QString SensorIndent(17, QLatin1Char(' '));

void SetFontSize(QTreeWidgetItem* item, int size)
{
    QFont font = item->font(0);
    font.setPointSize(size);
    item->setFont(0, font);
}

TPlanItemLook LookOf(const TsensorObject& sensor)
{
    return TimageSensor::LookOf(sensor, sensor.CustomName());
}

} // namespace

TFireTreeBuilder::TFireTreeBuilder(TDesignerTree& tree, TMasterObject& master, const TPlanView& view)
    : FTree(tree)
    , FMaster(master)
    , FView(view)
{
}

TFireTreeBuilder::TFireTreeBuilder(TDesignerTree& tree, TMasterObject& master)
    : TFireTreeBuilder(tree, master, TPlanView {})
{
}

QString TFireTreeBuilder::DetectorNumber(const QString& number)
{
    // For example "7" gives "007" and "1234" stays "1234"; text that is not decimal throws, and
    // inside SetUpWQF_UI that drops the whole panel.
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(number));
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString TFireTreeBuilder::PanelText(const TPanelObject& panel)
{
    return PanelIndent + panel.Name() + QStringLiteral(" [ ") + panel.IP() + QStringLiteral(" ]");
}

QString TFireTreeBuilder::ZoneText(const TzoneObject& zone)
{
    // A zone with index 3 and no custom name reads "[ 03 ] " followed by its Name().
    return QStringLiteral("[ ") + QStringLiteral("%1").arg(zone.xmlZoneIndex(), 2, 10, QLatin1Char('0'))
        + QStringLiteral(" ] ") + (zone.CustomName().isEmpty() ? zone.Name() : zone.CustomName());
}

QString TFireTreeBuilder::SensorText(const TsensorObject& sensor)
{
    // For example detector 7 on loop 2 gets the head "[007/2] ", after the 17 blanks.
    const QString head = SensorIndent + QLatin1Char('[') + DetectorNumber(sensor.NumberinTview())
        + QLatin1Char('/') + sensor.loopIndex() + QStringLiteral("] ");
    if (sensor.SensorGroup() == Camera)
        return head + QStringLiteral("CAMERA ") + sensor.CustomName();
    return head + sensor.Model() + QLatin1Char(' ') + sensor.CustomName();
}

QString TFireTreeBuilder::AreaCameraText(const TsensorObject& camera)
{
    bool ok = false;
    // Unlike SensorText this never throws: a number that is not decimal is written as "[000]".
    const int n = camera.NumberinTview().toInt(&ok, 10);
    return SensorIndent + QLatin1Char('[') + QStringLiteral("%1").arg(ok ? n : 0, 3, 10, QLatin1Char('0'))
        + QStringLiteral("] ") + camera.Name();
}

void TFireTreeBuilder::SetUpWQF_UI()
{
    // A local copy, so the loop walks the panels as they were when it began, even while DropPanel
    // detaches failing ones.
    const QList<TPanelObject*> panels = FMaster.Panels();
    for (TPanelObject* panel : panels) {
        // Created is set at the start of BuildPanel, so every later call skips a panel that was
        // already built.
        if (panel->Created())
            continue;
        try {
            BuildPanel(*panel);
        } catch (const std::exception& e) {
            // The panel is not shown with half its rows: it leaves the site, and the window says which
            // panel and why.
            const QString message = QStringLiteral("Error Creating UI for fire panel ") + panel->Name()
                + QStringLiteral(": ") + ErrorMessage(e);
            // The panel leaves the site before the handlers are told, so the report always
            // concerns a panel that is already gone.
            DropPanel(*panel);
            FTree.Handlers().FirePanelDropped(message);
        }
    }
    // One repaint once all panels are done, not one per panel.
    FTree.Tree().viewport()->update();
}

void TFireTreeBuilder::DropPanel(TPanelObject& panel)
{
    TRemovedObjects gone;
    gone.AddPanel(panel);
    const auto free = [this, &panel] { TPanelRemoval::DetachFire(FMaster, &panel); };
    // With a site removal, the removal runs the detach callback itself; it must not also run
    // below.
    if (FRemoval) {
        FRemoval->Remove(gone, free);
        return;
    }
    // A tree of its own (no window): the builder tells it itself.
    FTree.ForgetRemoved(gone);
    free();
}

void TFireTreeBuilder::BuildPanel(TPanelObject& panel)
{
    // Set before any row is made, so a panel that throws halfway is not picked up again by a later
    // build.
    panel.SetCreated(true);
    TDesignerTreeItem* row = FTree.AddItem(&panel, nullptr);
    row->setText(0, PanelText(panel));
    SetFontSize(row, 16);
    FTree.OnApplyStyle(row);

    TPanelObject* target = &panel;
    QPushButton* remove = FTree.AddRowButton(
        row, [target] { return new TsensorButton(target); }, 25);
    FTree.SetButtonLook(
        *remove, QStringLiteral("rem_btn"), 1, QStringLiteral("tooltip_remove_panel_from_plan"));

    // A zone without devices gets no row; AddSensorRow builds it once its first device comes.
    for (TzoneObject* zone : panel.Zones()) {
        if (!zone->sensors().isEmpty())
            BuildZone(panel, *zone, row);
    }

    FTree.Handlers().UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_refresh"));
    FTree.ShowOnly(row);
}

void TFireTreeBuilder::BuildZone(TPanelObject& panel, TzoneObject& zone, QTreeWidgetItem* panelRow)
{
    TDesignerTreeItem* row = FTree.AddItem(&zone, panelRow);
    row->setText(0, ZoneText(zone));
    SetFontSize(row, 14);
    row->setForeground(0, QColor::fromRgba(0xFF00FF00u));
    FTree.OnApplyStyle(row);
    // The zone records the ID of the panel whose rows it hangs under.
    zone.SetPanelID(panel.ID());

    // Sub-zone rows are made before the detector rows, because BuildSensor looks them up with
    // ItemOf to hang placed detectors below them.
    for (TvirtualZoneObject* plan : std::as_const(FMaster.VirtualZones())) {
        if (!plan || plan->ZoneID != zone.ID())
            continue;
        for (const auto& subZone : plan->SubZonesList)
            SubZoneRow(*subZone, row);
    }

    const QList<TsensorObject*> sensors = zone.sensors();
    const int count = static_cast<int>(sensors.size());
    // Disabled devices get no row but still count for position and count, so the progress runs
    // over the whole list.
    for (int m = 0; m < count; ++m) {
        if (sensors.at(m)->isEnabled())
            BuildSensor(panel, zone, *sensors.at(m), m, count, row);
    }
    // Detector numbers are zero-padded, so text order is number order: "[007/…" comes before
    // "[012/…". Only the zone row's direct children are sorted.
    row->sortChildren(0, Qt::AscendingOrder);
}

QTreeWidgetItem* TFireTreeBuilder::SubZoneRow(TVirtualZoneSubObject& subZone, QTreeWidgetItem* parent)
{
    // An existing row is moved rather than duplicated, so each sub-zone has one row however often
    // this runs.
    QTreeWidgetItem* row = FTree.ItemOf(&subZone);
    if (row)
        FTree.MoveItem(row, parent);
    else
        row = FTree.AddItem(&subZone, parent);
    row->setText(0, subZone.Caption());
    FTree.OnApplyStyle(row);
    FTree.Handlers().WireSubzoneItem(subZone, *row);
    return row;
}

TVirtualZoneSubObject* TFireTreeBuilder::FindSubzoneByIdAll(const QUuid& id) const
{
    // A null id stands for no sub-zone and never matches.
    if (id.isNull())
        return nullptr;
    for (TvirtualZoneObject* plan : std::as_const(FMaster.VirtualZones())) {
        if (TVirtualZoneSubObject* subZone = plan ? plan->FindSubByID(id) : nullptr)
            return subZone;
    }
    return nullptr;
}

QImage TFireTreeBuilder::PreviewPicture(const TsensorObject& sensor)
{
    // A device's own icon wins. Otherwise the file of its type is read once, and the result is
    // cached under the type even when it is null, so a missing file is not looked for again.
    if (!sensor.Icon().isNull())
        return sensor.Icon();
    const auto cached = FPictures.constFind(sensor.sensType());
    if (cached != FPictures.constEnd())
        return *cached;
    // The device icon of the type, or the placeholder when the working folder has none.
    const QImage picture = TJorvImageHelpers::loadImageFromFile(
        QStringLiteral("images"), sensor.sensType(), QStringLiteral("png"));
    FPictures.insert(sensor.sensType(), picture);
    return picture;
}

void TFireTreeBuilder::BuildSensor(TPanelObject& panel, TzoneObject& zone, TsensorObject& sensor,
    int position, int count, QTreeWidgetItem* zoneRow)
{
    TDesignerTreeHandlers& handlers = FTree.Handlers();
    // Reports position out of count - 1, so the last device reads as done.
    handlers.UpdateLoadProgress(true, position, count - 1, panel.Name() + QLatin1Char('/') + panel.IP(),
        zone.Name(),
        QLatin1Char('[') + DetectorNumber(sensor.NumberinTview()) + QLatin1Char('/') + sensor.loopIndex()
            + QStringLiteral("] ") + sensor.Name());
    const bool camera = sensor.SensorGroup() == Camera;
    // A device without a model takes its name as its model, so its row text and plan look still
    // name it.
    if (!camera && sensor.Model().isEmpty())
        sensor.SetModel(sensor.Name());
    const QString text = SensorText(sensor);

    // A placed detector in a sub-zone stands below that sub-zone's row.
    QTreeWidgetItem* parent = zoneRow;
    TVirtualZoneSubObject* subZone = nullptr;
    // Only a placed device looks for its sub-zone; when the sub-zone is unknown or has no row, the
    // device stays under its zone.
    if (sensor.added()) {
        subZone = FindSubzoneByIdAll(sensor.SubZoneId());
        if (QTreeWidgetItem* subRow = subZone ? FTree.ItemOf(subZone) : nullptr)
            parent = subRow;
    }
    TDesignerTreeItem* row = FTree.AddItem(&sensor, parent);
    row->setText(0, text);
    FillSensorRow(*row, sensor, position, subZone);
}

QTreeWidgetItem* TFireTreeBuilder::AddAreaCameraRow(
    QTreeWidgetItem& areaRow, TsensorObject& camera, int position)
{
    TVirtualZoneSubObject* subZone = camera.added() ? FindSubzoneByIdAll(camera.SubZoneId()) : nullptr;
    TDesignerTreeItem* row = FTree.AddItem(&camera, &areaRow);
    row->setText(0, AreaCameraText(camera));
    FillSensorRow(*row, camera, position, subZone);
    return row;
}

void TFireTreeBuilder::FillSensorRow(
    QTreeWidgetItem& row, TsensorObject& sensor, int position, TVirtualZoneSubObject* subZone)
{
    const bool camera = sensor.SensorGroup() == Camera;
    const QImage preview = PreviewPicture(sensor);
    // The plan shows the same picture; the project save writes it as the item's icon.
    if (sensor.Icon().isNull())
        sensor.SetIcon(preview);

    const QSizeF holder = FTree.Layout().HolderSize();
    // An unplaced device is centred on the holder and kept in percent. With an 800×600 holder and
    // a side of 50, x = 375 and y = 275, so PosX is Rnd(46.875) and PosY is Rnd(45.83…). A
    // zero-sized holder is skipped because it would divide by zero.
    if (!sensor.added() && holder.width() > 0 && holder.height() > 0) {
        const double side = TPlanItemGeometry::IconSide(holder.width(), sensor.ImageSize());
        const double x = TPlanItemGeometry::Rnd(holder.width() / 2 - side / 2);
        const double y = TPlanItemGeometry::Rnd(holder.height() / 2 - side / 2);
        sensor.SetPosX(TPlanItemGeometry::Rnd(x * 100 / holder.width()));
        sensor.SetPosY(TPlanItemGeometry::Rnd(y * 100 / holder.height()));
    }

    auto* graphic = new TimageSensor(&sensor);
    graphic->SetLook(LookOf(sensor));
    // Hidden until the plan switcher shows the plan the detector lies on.
    graphic->setVisible(false);
    FTree.SetGraphic(&sensor, graphic);

    FTree.AddRowPreview(&row, preview, 1);
    TsensorObject* target = &sensor;
    QPushButton* button = FTree.AddRowButton(
        &row, [target] { return new TsensorButton(target); }, 20);
    // The name carries the device's place in its list, which makes each row's button distinct.
    button->setObjectName(QStringLiteral("add_rem_btn_") + QString::number(position));
    if (sensor.added())
        FTree.SetButtonLook(*button, QStringLiteral("rem_btn"), 4,
            camera ? QStringLiteral("tooltip_remove_camera_from_plan")
                   : QStringLiteral("tooltip_remove_sensor_from_plan"));
    else
        FTree.SetButtonLook(*button, QStringLiteral("add_btn"), 0,
            camera ? QStringLiteral("tooltip_add_camera_to_plan")
                   : QStringLiteral("tooltip_add_sensor_to_plan"));

    if (camera)
        sensor.addressWrite();
    if (sensor.added()) {
        // A placed device takes the width of its plan's image as its start width, when the plan is
        // found.
        if (TvirtualZoneObject* plan = FMaster.FindVirtZoneByID(sensor.VzoneID()))
            sensor.SetStartWidth(plan->Image.width());
        sensor.SetSubZone(subZone);
    }
    FTree.OnApplyStyle(&row);
    Align(sensor);
}

QTreeWidgetItem* TFireTreeBuilder::AddSensorRow(TPanelObject& panel, TzoneObject& zone, TsensorObject& sensor)
{
    QTreeWidgetItem* zoneRow = FTree.ItemOf(&zone);
    // A zone without a row is built whole, and that builds this device's row too among its enabled
    // devices, so the row is fetched afterwards.
    if (!zoneRow) {
        QTreeWidgetItem* panelRow = FTree.ItemOf(&panel);
        if (!panelRow)
            throw EVantorError(QStringLiteral("The panel of the zone has no row"));
        BuildZone(panel, zone, panelRow);
        return FTree.ItemOf(&sensor);
    }
    const int count = static_cast<int>(zone.sensors().size());
    // The new device is taken as the last one of the zone's list.
    BuildSensor(panel, zone, sensor, count - 1, count, zoneRow);
    zoneRow->sortChildren(0, Qt::AscendingOrder);
    return FTree.ItemOf(&sensor);
}

void TFireTreeBuilder::Align(TsensorObject& sensor)
{
    // The graphic is the TimageSensor that FillSensorRow set for the device; none means the device
    // has no row here.
    auto* graphic = static_cast<TimageSensor*>(FTree.GraphicOf(&sensor));
    if (!graphic)
        return;
    // Read against the plan's whole bitmap, or the part of it the enlarged sub-zone shows.
    TPlanItemGeometry::TPlanPicture picture;
    // The shown plan's own image size is used when a plan is set; otherwise the view's bitmap size
    // is used.
    picture.PlanBitmap = FView.CurrentPlan ? QSizeF(FView.CurrentPlan->Image.size()) : FView.BitmapSize;
    if (FView.IsSubzoneView && sensor.SubZone())
        picture.SubZone = sensor.SubZone()->GetRect();
    graphic->Place(picture, FTree.Layout().HolderSize());
}

void TFireTreeBuilder::AttachSubzoneItems()
{
    // The first panel's row (a sub-zone row may stand at the top level: one that hung below a panel that
    // went). With no panel in the site the sub-zones are rows of their own: a sub-zone whose zone is gone
    // stays on its plan, and the installer reaches it in the tree.
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; i < FTree.Tree().topLevelItemCount() && !first; ++i) {
        // Rows that are not TDesignerTreeItem, and sub-zone rows moved to the top level earlier,
        // are skipped.
        auto* row = dynamic_cast<TDesignerTreeItem*>(FTree.Tree().topLevelItem(i));
        if (row && !row->As<TVirtualZoneSubObject>())
            first = row;
    }
    for (TvirtualZoneObject* plan : std::as_const(FMaster.VirtualZones())) {
        if (!plan)
            continue;
        for (const auto& subZone : plan->SubZonesList)
            FTree.ExpandAll(SubZoneRow(*subZone, first), true);
    }
}
