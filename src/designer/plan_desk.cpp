/*
 * Drives the plan view for one site, which SetSite gives as master, tree and scene. It keeps the
 * selected plan FSelected and, in sub-zone view, FArea. SelectPlan and SelectSubzone redraw from
 * these: they set the picture, apply the zoom, hide every item graphic and show the ones the shown
 * plan or sub-zone holds. Mouse calls from the view drag placed items, pan, scroll at the edges
 * during a drag, and, while FOutline is drawing, add corners to a new sub-zone. A plan or sub-zone
 * that goes is first announced through Removing, then deleted, then announced through Removed.
 * Placing is done by TPlanItemPlacer and blinking by TPlanBlinker.
 */
#include "designer/plan_desk.h"

#include "designer/designer_tree.h"
#include "designer/designer_tree_handlers.h"
#include "designer/plan_blinker.h"
#include "designer/plan_card.h"
#include "designer/plan_item_placer.h"
#include "designer/plan_strip.h"
#include "designer/plan_tree_drag.h"
#include "designer/plan_view_events.h"
#include "designer/plan_view_math.h"
#include "designer/site_removal.h"
#include "designer/subzone_outline.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/plan_item_geometry.h"
#include "model/kelto/kelto_plan_item.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/project_file_names.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/ui/image_sensor.h"
#include "model/ui/kelto_image.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/ui/sensor_button.h"
#include "model/ui/vostrel_image.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "project/picture_cache.h"
#include "project/remove_panel_file_data.h"
#include "shell/caption_translator.h"

#include <QComboBox>
#include <QDrag>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include <exception>

const QString TPlanDesk::ItemMimeType = QStringLiteral("application/x-vantor-plan-item");

namespace {

// An upper-case GUID with braces, used as the name of a replaced plan picture's new file.
QString Braced(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

// The caption is the sensor's custom name when it has one, else its name.
TPlanItemLook SensorLook(const TsensorObject& sensor)
{
    return TimageSensor::LookOf(sensor, sensor.CustomName().isEmpty() ? sensor.Name() : sensor.CustomName());
}

} // namespace

TPlanDesk::TPlanDesk(QGraphicsView& view, QWidget& strip, QObject* parent)
    : QObject(parent)
    , FView(view)
    , FStrip(strip)
    , FBlinker(std::make_unique<TPlanBlinker>())
    , FPlacer(std::make_unique<TPlanItemPlacer>(*this))
{
    // A child of the view, hidden until shown elsewhere; its index goes to TPlanViewMath::ZoomSize
    // and WheelZoomIndex (0 is Fit, 1 to 7 the percentages in the order listed).
    FZoom = new QComboBox(&FView);
    FZoom->setObjectName(QStringLiteral("cbZoom"));
    FZoom->addItems({ QStringLiteral("Fit"), QStringLiteral("25 %"), QStringLiteral("50 %"),
        QStringLiteral("75 %"), QStringLiteral("100 %"), QStringLiteral("150 %"), QStringLiteral("200 %"),
        QStringLiteral("400 %") });
    // Its width follows its texts: "Fit" of another language chosen at run time is read whole.
    FZoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // "Fit" in the language shown; the percentages read the same in every language.
    TCaptionTranslator::SetItemKey(FZoom, 0, QStringLiteral("label_zoom_fit"));
    FZoom->setCurrentIndex(0);
    FZoom->hide();
    // Exceptions from the redraw are logged here so that none leaves Qt's signal delivery.
    connect(FZoom, &QComboBox::currentIndexChanged, this, [this](int) {
        try {
            ZoomChanged();
        } catch (...) {
            TVantorLog::Caught("TPlanDesk: zoom");
        }
    });
    FTreeDrag = new TPlanTreeDrag(
        [this](QDrag& drag) {
            // A caller can run the drag itself through the hook; otherwise the drag runs here as a
            // link.
            if (Hooks.ExecDrag)
                Hooks.ExecDrag(drag);
            else
                drag.exec(Qt::LinkAction);
        },
        [this](const QString& text) { Error(text); }, this);
    FViewEvents = new TPlanViewEvents(
        *this, FView, [this](const QString& text) { Error(text); }, this);
    // Drives EdgeScrollTick every EdgeScrollMs while a dragged item sits at a scrollable edge; a
    // throw stops it.
    FEdgeScroll = new QTimer(this);
    FEdgeScroll->setInterval(EdgeScrollMs);
    connect(FEdgeScroll, &QTimer::timeout, this, [this] {
        try {
            EdgeScrollTick();
        } catch (...) {
            FEdgeScroll->stop();
            TVantorLog::Caught("TPlanDesk: edge scroll");
        }
    });
}

TPlanDesk::~TPlanDesk()
{
    Reset();
}

void TPlanDesk::SetSite(TMasterObject* master, TDesignerTree* tree, TPlanScene* scene)
{
    // Reset runs first so that no blink, pending drop, card, selection, outline or scene callback
    // of the previous site survives.
    Reset();
    FMaster = master;
    FTree = tree;
    FScene = scene;
    FPlacer->SetSite(master, tree);
    // The layout holds the items of every plan: an item whose caption, look or size changed is shown
    // only where the shown plan draws it.
    if (FScene)
        FScene->PlaceChangedItem = [this](TPlanItemGraphic& graphic) {
            if (TPlanItemPresentation* item = graphic.Presentation())
                RedrawIntruderItem(*item);
        };
}

void TPlanDesk::Reset()
{
    // Blinks go first, while the items they touch still exist.
    FBlinker->CancelAll();
    FViewEvents->CancelDrop();
    FStrip.Clear();
    FSelected = nullptr;
    FSubzoneView = false;
    FArea = nullptr;
    FDragged = nullptr;
    FEdgeScroll->stop();
    FMouseDown = false;
    FOutline.Abandon();
    // The scene's callback is cleared while FScene still points at the scene.
    if (FScene)
        FScene->PlaceChangedItem = nullptr;
    FMaster = nullptr;
    FTree = nullptr;
    FScene = nullptr;
    FPlacer->SetSite(nullptr, nullptr);
}

void TPlanDesk::Error(const QString& text) const
{
    // Without a ShowError hook the text is not shown and only the fact of an error is logged.
    if (Hooks.ShowError)
        Hooks.ShowError(text);
    else
        TVantorLog::Caught("TPlanDesk");
}

// ---------------------------------------------------------------------------------------------------
// Plans

QImage TPlanDesk::LoadPlanImage(const QString& file)
{
    // Read as the project load reads plan pictures: whatever the file's depth, under the same cap.
    QString failure;
    // Throws with the reader's failure text when the picture cannot be read.
    const QImage picture = TPictureCache::ReadLimited(file, &failure);
    if (picture.isNull())
        throw EVantorError(failure);
    // The picture comes back as read when LoadedPlanSize keeps its size; otherwise it is scaled to
    // exactly that size, since LoadedPlanSize has already fixed the proportions.
    const QSize size = TPlanViewMath::LoadedPlanSize(picture.size());
    if (size == picture.size())
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TPlanCard* TPlanDesk::AppendPlan(TvirtualZoneObject* plan, int slot)
{
    // System plans get no card, and the caller gets null.
    if (!plan || plan->IsSystemVzone)
        return nullptr;
    TPlanCard* card = FStrip.Add(*plan, slot);
    // The handlers look the plan up by GUID at each click, so a card never holds a freed plan.
    connect(card, &TPlanCard::Clicked, this, [this](const QUuid& id) {
        TvirtualZoneObject* plan = FMaster ? FMaster->FindVirtZoneByID(id) : nullptr;
        if (!plan)
            return;
        SelectPlan(plan);
        // PlanChosen goes out only if the selection took, which SelectPlan refuses without a scene
        // or master.
        if (FSelected == plan)
            Q_EMIT PlanChosen(plan);
    });
    connect(card, &TPlanCard::DoubleClicked, this, [this] { Q_EMIT EditPlanRequested(); });
    connect(card, &TPlanCard::RemoveClicked, this, [this](const QUuid& id) {
        try {
            if (FMaster)
                RemovePlan(FMaster->FindVirtZoneByID(id));
        } catch (const std::exception& e) {
            Error(ErrorMessage(e));
        }
    });
    return card;
}

TvirtualZoneObject* TPlanDesk::AddPlan(const QString& name, const QImage& image, const QString& imagePath)
{
    if (!FMaster)
        return nullptr;
    // An empty name becomes "No name"; ApplyPlanEdit does the same.
    const QString planName = name.isEmpty() ? QStringLiteral("No name") : name;
    auto* plan = new TvirtualZoneObject(imagePath, image, planName, true, false);
    FMaster->VirtualZones().append(plan);
    // The card's slot is the plan's index in the list: with 3 plans before, the new plan is at 3.
    AppendPlan(plan, static_cast<int>(FMaster->VirtualZones().size()) - 1);
    if (TSensorObjectSettings* settings = plan->CurrentSettings())
        settings->InitKey();
    return plan;
}

bool TPlanDesk::ApplyPlanEdit(const QString& name, const QImage& replacedImage)
{
    // Returns false with no plan selected; nothing is changed then.
    if (!FSelected)
        return false;
    FSelected->Name = name.isEmpty() ? QStringLiteral("No name") : name;
    if (!replacedImage.isNull()) {
        // The new picture gets a file of its own, so the save writes it instead of finding the old
        // file in place; the old file goes at the next save unless something still uses it.
        const QString old = FSelected->Filename;
        // The extension is taken from the last dot of the old name, e.g. ".jpg" from a file ending
        // in ".jpg"; a name without a dot gives ".png".
        const QString ext = old.contains(QLatin1Char('.')) ? old.mid(old.lastIndexOf(QLatin1Char('.')))
                                                           : QStringLiteral(".png");
        FSelected->Filename = TProjectFileNames::ImagesFolder + Braced(QUuid::createUuid()) + ext;
        // The old file is queued for deletion at the next save, only when a list exists and the
        // plan had a file.
        if (FFileRemover && !old.isEmpty())
            FFileRemover->AddSensor(old);
        FSelected->Image = replacedImage;
    }
    if (TPlanCard* card = CardOf(FSelected->ID())) {
        card->SetName(FSelected->Name);
        card->SetPicture(FSelected->Image);
    }
    SelectPlan(FSelected);
    return true;
}

bool TPlanDesk::RemovePlan(TvirtualZoneObject* plan)
{
    // Only plans of this site's list are removed; false for anything else, and false when no
    // confirm hook exists or the installer declines.
    if (!plan || !FMaster || !FMaster->VirtualZones().contains(plan))
        return false;
    if (!Hooks.Confirm || !Hooks.Confirm(*plan, nullptr))
        return false;
    // Blinks are cancelled before the plan's items are taken off, so no step touches a graphic
    // that is going.
    FBlinker->CancelAll();
    const bool wasSelected = plan == FSelected;
    FPlacer->UnplacePlanItems(*plan);
    // Its sub-zones and copies go with it: every holder lets go of them, and of the plan, first.
    TRemovedObjects gone;
    gone.AddPlan(*plan);
    // Every holder lets go first: the view leaves a sub-zone it shows, the tree drops their rows.
    Removing(gone);
    // Cleared only after Removing, so every holder has let go of the sub-zones before they are
    // freed.
    plan->SubZonesList.clear();
    FStrip.Remove(plan->ID());
    QList<TvirtualZoneObject*>& plans = FMaster->VirtualZones();
    if (wasSelected) {
        HideAllItems();
        // The neighbour is chosen while the plan is still in the list, since the indexes n and i
        // count it; the predicate marks the system plans, which are passed over.
        const int n = static_cast<int>(plans.size());
        const int i = static_cast<int>(plans.indexOf(plan));
        const int j = TPlanViewMath::NeighbourAfterRemoval(
            n, i, [&plans](int k) { return k >= 0 && k < plans.size() && plans.at(k)->IsSystemVzone; });
        FSelected = nullptr;
        if (j >= 0)
            SelectPlan(plans.at(j));
        else if (FScene)
            FScene->SetPlan(nullptr, FScene->HolderSize());
    }
    if (TSensorObjectSettings* settings = plan->CurrentSettings())
        settings->DeleteRegistryKey();
    plan->Destroy();
    plans.removeAll(plan);
    delete plan;
    // With one plan or none left, nothing stays selected and the scene shows no plan.
    if (plans.size() <= 1 && FSelected) {
        FSelected = nullptr;
        HideAllItems();
        if (FScene)
            FScene->SetPlan(nullptr, FScene->HolderSize());
    }
    // Announced only after the plan is deleted; listeners go by the removed-object list, not by
    // the plan.
    Removed(gone);
    if (wasSelected)
        Q_EMIT SelectedPlanRemoved();
    return true;
}

TPlanCard* TPlanDesk::CardOf(const QUuid& planId) const
{
    return FStrip.CardOf(planId);
}

QList<TPlanCard*> TPlanDesk::Cards() const
{
    return FStrip.Cards();
}

void TPlanDesk::RefreshCards()
{
    // The selected card is highlighted and tinted with SelectedAreaFill; no selection highlights
    // none.
    FStrip.Highlight(FSelected ? FSelected->ID() : QUuid());
    if (FSelected)
        if (TPlanCard* card = CardOf(FSelected->ID()))
            card->SetAreaFill(SelectedAreaFill);
}

void TPlanDesk::SelectPlan(TvirtualZoneObject* plan)
{
    // Without a scene or master nothing is redrawn.
    if (!FScene || !FMaster)
        return;
    // A null, unknown or system plan keeps the current selection, so SelectPlan(nullptr) only
    // redraws the plan already selected.
    if (plan && FMaster->VirtualZones().contains(plan) && !plan->IsSystemVzone) {
        // Blinks end only on a real plan switch; reselecting the same plan keeps them.
        if (plan != FSelected)
            FBlinker->CancelAll();
        FSelected = plan;
    }
    if (!FSelected)
        return;
    RefreshCards();
    // Selecting a plan always leaves sub-zone view.
    FSubzoneView = false;
    ShowPicture();
    HideAllItems();
    ApplyZoom();
    ShowPlanItems();
    Q_EMIT PlanSelected(FSelected);
}

QImage TPlanDesk::ShownBitmap() const
{
    // Empty with no plan selected; the plan's own picture when not in sub-zone view.
    if (!FSelected)
        return {};
    if (!FSubzoneView || !FArea)
        return FSelected->Image;
    // The sub-zone alone, cut out of the plan with only its own outline drawn.
    QImage whole = FSelected->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FArea->DrawOnBitmap(whole, false);
    const QRectF r = FArea->GetRect();
    const QSize crop = TPlanViewMath::SubZoneCropSize(r);
    if (crop.isEmpty())
        return {};
    // The crop starts at the sub-zone rectangle's top-left, cut to whole pixels; an empty crop
    // size gives an empty image.
    return whole.copy(QRect(QPoint(int(r.left()), int(r.top())), crop));
}

void TPlanDesk::ShowPicture()
{
    if (!FScene)
        return;
    FScene->SetPlan(FSelected, FScene->HolderSize());
    // In sub-zone view the scene's picture is replaced by the cropped sub-zone.
    if (FSubzoneView && FScene->PlanPicture()) {
        TPlanItemLook look;
        look.Icon = ShownBitmap();
        FScene->PlanPicture()->SetLook(look);
    }
}

QSizeF TPlanDesk::ViewSize() const
{
    return FScene ? FScene->HolderSize() : QSizeF();
}

QSize TPlanDesk::BitmapSize() const
{
    if (!FSelected)
        return {};
    if (FSubzoneView && FArea)
        return TPlanViewMath::SubZoneCropSize(FArea->GetRect());
    return FSelected->Image.size();
}

// ---------------------------------------------------------------------------------------------------
// Zoom

void TPlanDesk::ApplyZoom()
{
    if (!FScene || !FSelected)
        return;
    // The room is the viewport less 4 px each way, clamped to at least 1 px, so a collapsed view
    // still gives a 1 x 1 holder.
    const QSize room = FView.viewport()->size() - QSize(4, 4);
    const QSizeF holder(std::max(room.width(), 1), std::max(room.height(), 1));
    const auto size = TPlanViewMath::ZoomSize(FZoom->currentIndex(), BitmapSize(), holder);
    // A zoom that gives no size leaves the holder as it was.
    if (size)
        FScene->SetHolderSize(*size);
}

void TPlanDesk::ZoomChanged()
{
    // Reselecting the shown sub-zone or plan redraws everything at the new zoom.
    if (FSubzoneView && FArea)
        SelectSubzone(FArea);
    else if (FSelected)
        SelectPlan(FSelected);
}

void TPlanDesk::Wheel(int delta)
{
    // The index changes only when the wheel moves it; the combo's signal then runs the redraw.
    const int index = TPlanViewMath::WheelZoomIndex(FZoom->currentIndex(), delta);
    if (index != FZoom->currentIndex())
        FZoom->setCurrentIndex(index);
}

// ---------------------------------------------------------------------------------------------------
// Showing items

void TPlanDesk::HideAllItems()
{
    if (!FScene)
        return;
    // Every item graphic of the scene is hidden, whatever plan it belongs to; the show step then
    // makes the shown plan's items visible again.
    for (TPlanItemGraphic* graphic : FScene->PlanItems())
        graphic->setVisible(false);
}

void TPlanDesk::AlignSensor(TsensorObject& sensor)
{
    // Nothing happens for a sensor without a graphic, or without a scene.
    TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(&sensor) : nullptr;
    if (!graphic || !FScene)
        return;
    graphic->SetLook(SensorLook(sensor));
    // A sensor that knows its sub-zone only by id gets the pointer again, found only among the
    // shown plan's sub-zones.
    if (!sensor.SubZoneId().isNull() && !sensor.SubZone())
        sensor.SetSubZone(FindSubzoneById(sensor.SubZoneId()));
    if (auto* image = dynamic_cast<TimageSensor*>(graphic))
        image->Place(ShownPicture(), FScene->HolderSize());
}

TPlanItemGeometry::TPlanPicture TPlanDesk::ShownPicture() const
{
    TPlanItemGeometry::TPlanPicture picture;
    if (!FSelected)
        return picture;
    // The full picture's size; in sub-zone view the sub-zone's rectangle is added, so the sensor
    // is placed within the crop.
    picture.PlanBitmap = QSizeF(FSelected->Image.size());
    if (FSubzoneView && FArea)
        picture.SubZone = FArea->GetRect();
    return picture;
}

void TPlanDesk::PlaceIntruderGraphic(TPlanItemPresentation& item)
{
    TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(&item) : nullptr;
    if (!graphic || !FScene)
        return;
    const QSizeF holder = FScene->HolderSize();
    // In a sub-zone the icon's corner sits on the sub-zone's centre; the stored percentages stay, so
    // an item taken out of its sub-zone goes back where it was. A sub-zone the shown plan does not hold
    // (gone, or of another plan) leaves the item at its percentages too, not in the plan's corner.
    const TVirtualZoneSubObject* sub = FindSubzoneById(item.SubZoneId);
    if (!sub) {
        graphic->Realign(holder);
        return;
    }
    const QPointF corner
        = TPlanItemGeometry::SubZoneCentreInImage(sub->GetRect(), holder, QSizeF(BitmapSize()));
    // The icon is square, its side taken from the holder's width and the item's size percentage.
    const double side = TPlanItemGeometry::IconSide(holder.width(), item.ImageSize);
    graphic->SetIconRect(QRectF(corner, QSizeF(side, side)));
}

void TPlanDesk::DrawIntruderItem(TPlanItemPresentation& item)
{
    item.Added = true;
    // The shown plan's label settings are copied onto the item; with no plan selected the item
    // keeps its own.
    if (FSelected)
        if (const TSensorObjectSettings* s = FSelected->CurrentSettings()) {
            item.setTextColor(s->TextColor());
            item.setBackGround(s->BackgroundColor());
            item.setHasBackground(s->HasBackground());
            item.SetTextBold(s->IsBold());
            item.SetTextLabelVis(s->IsTextVisible());
            item.ImageSize = s->ImageSizePercent();
            item.setFontSize(s->FontSize());
        }
    // The caption follows the item's text visibility, which may have just changed.
    item.SetCaptionShown(item.textVisible());
    if (TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(&item) : nullptr)
        graphic->setVisible(true);
    PlaceIntruderGraphic(item);
}

void TPlanDesk::ShowPlanItems()
{
    if (!FSelected || !FMaster)
        return;
    for (TsensorObject* sensor : std::as_const(FSelected->sensors)) {
        if (!sensor->added())
            continue;
        // In sub-zone view only sensors of the shown sub-zone are drawn.
        if (FSubzoneView && sensor->SubZone() != FArea)
            continue;
        AlignSensor(*sensor);
        if (TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(sensor) : nullptr)
            graphic->setVisible(true);
    }
    // Intruder items are never shown in sub-zone view.
    if (FSubzoneView)
        return;
    QList<TPlanItemPresentation*> items;
    for (TVostrelDevice* item : std::as_const(FSelected->VostrelDevices))
        items << item;
    // Zones and PGMs with copies are drawn only where set; those without copies always are.
    for (TVostrelZone* item : std::as_const(FSelected->VostrelZones))
        if (!item->hasCopies || item->IsSet)
            items << item;
    for (TVostrelPGM* item : std::as_const(FSelected->VostrelPGMs))
        if (!item->hasCopies || item->IsSet)
            items << item;
    for (TKeltoZone* item : std::as_const(FSelected->KeltoZones))
        items << item;
    for (TKeltoSiren* item : std::as_const(FSelected->KeltoSirens))
        items << item;
    for (TPlanItemPresentation* item : std::as_const(items)) {
        if (!item->Added)
            continue;
        if (TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(item) : nullptr)
            graphic->setVisible(true);
        PlaceIntruderGraphic(*item);
    }
}

bool TPlanDesk::DrawsIntruderItem(TPlanItemPresentation& item) const
{
    // The same rules ShowPlanItems uses: the item must be placed on the shown plan, and the view
    // must not be a sub-zone.
    if (!FSelected || FSubzoneView || !item.Added || item.VZoneID != FSelected->ID())
        return false;
    return !TPlanItemPlacer::HasCopies(item) || TPlanItemPlacer::IsSet(item);
}

void TPlanDesk::RedrawIntruderItem(TPlanItemPresentation& item)
{
    TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(&item) : nullptr;
    if (!graphic)
        return;
    // A blinking item keeps its blink; it ends visible where the plan draws it.
    if (FBlinker->IsBlinking(item.ID)) {
        PlaceIntruderGraphic(item);
        return;
    }
    // Any other item is hidden, so a change to an item of another plan never shows it on this one.
    const bool drawn = DrawsIntruderItem(item);
    graphic->setVisible(drawn);
    if (drawn)
        PlaceIntruderGraphic(item);
}

void TPlanDesk::RedrawSensor(TsensorObject& sensor)
{
    TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(&sensor) : nullptr;
    if (!graphic)
        return;
    // A sensor the view does not draw only gets its new look; its visibility is left as it is.
    if (!FSelected || !sensor.added() || sensor.VzoneID() != FSelected->ID()
        || (FSubzoneView && sensor.SubZone() != FArea)) {
        graphic->SetLook(SensorLook(sensor));
        return;
    }
    AlignSensor(sensor);
}

// ---------------------------------------------------------------------------------------------------
// Placing

void TPlanDesk::ToggleSensorFromTree(TsensorObject& sensor)
{
    FPlacer->ToggleSensorFromTree(sensor);
}

void TPlanDesk::TogglePlanSensors(const QList<TsensorObject*>& sensors)
{
    FPlacer->TogglePlanSensors(sensors);
}

void TPlanDesk::ToggleIntruderItem(TPlanItemPresentation& item)
{
    FPlacer->ToggleIntruderItem(item);
}

void TPlanDesk::NotifyPanelRemoved(const QUuid& panelId)
{
    // Blinks of the panel end before its items are unplaced.
    FBlinker->CancelPanel(panelId);
    FPlacer->UnplacePanelItems(panelId);
}

void TPlanDesk::SetRemoval(TSiteRemoval* removal)
{
    FRemoval = removal;
}

void TPlanDesk::Removing(const TRemovedObjects& gone)
{
    // With a site removal, it tells every holder, this desk included; without one, the desk tells
    // itself and its tree.
    if (FRemoval) {
        FRemoval->Removing(gone);
        return;
    }
    // A desk of its own (no window): it tells what it knows itself.
    ForgetRemoved(gone);
    if (FTree)
        FTree->ForgetRemoved(gone);
}

void TPlanDesk::Removed(const TRemovedObjects& gone)
{
    // Without a site removal nothing is told after the deletion.
    if (FRemoval)
        FRemoval->Removed(gone);
}

void TPlanDesk::ForgetRemoved(const TRemovedObjects& gone)
{
    // A whole site going clears all view state at once, without looking at single objects.
    if (gone.IsWholeSite()) {
        FBlinker->CancelAll();
        FViewEvents->CancelDrop();
        FOutline.Abandon();
        FArea = nullptr;
        FSubzoneView = false;
        FDragged = nullptr;
        return;
    }
    // A blink ends when its item or its item's panel is in the removed list.
    FBlinker->CancelIf([&gone](const QUuid& id, const QUuid& panelId) {
        return gone.ContainsId(id) || gone.ContainsId(panelId);
    });
    // A device still in a sub-zone that goes is in none: its row moves back below its fire zone first, so
    // it does not go with the sub-zone's row; and no item names the sub-zone any more.
    if (FMaster && gone.HasSubZone()) {
        // Sensors and cameras of a going sub-zone leave it before ForgetSubZones, which clears the
        // sub-zone from every item.
        for (TsensorObject* sensor : FMaster->getAllSensorsFromAllZones() + FMaster->AllCameras())
            if (sensor && gone.Contains(sensor->SubZone()))
                FPlacer->LeaveSubZone(*sensor);
        FPlacer->ForgetSubZones(gone);
    }
    if (gone.Contains(FArea)) {
        FArea = nullptr;
        FSubzoneView = false;
    }
    // The selected plan going ends the outline and any pending drop on it.
    if (gone.Contains(FSelected)) {
        FOutline.Abandon();
        FViewEvents->CancelDrop();
    }
    // An outline ends with the fire zone it is drawn for; the plan is free again for whatever zone it was
    // free for before.
    if (FOutline.IsDrawing() && gone.ContainsId(FOutlineZone)) {
        FOutline.Abandon();
        FreeOutlinePlan();
    }
}

void TPlanDesk::FreeOutlinePlan()
{
    TvirtualZoneObject* plan = FMaster ? FMaster->FindVirtZoneByID(FOutlinePlan) : nullptr;
    // The zone is given back only while the plan still names the outline's zone: a plan with no
    // zone before StartSubZone returns to none.
    if (plan && plan->ZoneID == FOutlineZone)
        plan->ZoneID = FZoneBeforeOutline;
}

bool TPlanDesk::ZoneInSite(const QUuid& zoneId) const
{
    if (!FMaster || zoneId.isNull())
        return false;
    // The zone is searched in every panel's zones; a null id is never in the site.
    for (TPanelObject* panel : FMaster->Panels())
        for (TzoneObject* zone : panel->Zones())
            if (zone && zone->ID() == zoneId)
                return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Sub-zones

TVirtualZoneSubObject* TPlanDesk::FindSubzoneById(const QUuid& id) const
{
    // Sub-zones are looked up only in the selected plan; a null id or no selection gives null.
    return FSelected && !id.isNull() ? FSelected->FindSubByID(id) : nullptr;
}

TvirtualZoneObject* TPlanDesk::FindPlanOfSubzone(const TVirtualZoneSubObject* subZone) const
{
    if (!FMaster || !subZone)
        return nullptr;
    // Matched by pointer across every plan's list.
    for (TvirtualZoneObject* plan : std::as_const(FMaster->VirtualZones()))
        for (const auto& sub : plan->SubZonesList)
            if (sub.get() == subZone)
                return plan;
    return nullptr;
}

bool TPlanDesk::StartSubZone(TzoneObject* zone)
{
    // Refused while an outline is being drawn, or with no plan, zone or scene.
    if (FOutline.IsDrawing() || !FSelected || !zone || !FScene)
        return false;
    FOutlineZone = zone->ID();
    FOutlinePlan = FSelected->ID();
    // The plan's earlier zone is kept so FreeOutlinePlan can give it back if the zone goes.
    FZoneBeforeOutline = FSelected->ZoneID;
    FSelected->ZoneID = zone->ID();
    // The plan is bound to the zone from the first click, before any sub-zone exists.
    FOutline.Start(*FScene, NewLineColor, NewLineWidth);
    ApplyZoom();
    return true;
}

void TPlanDesk::UpdateDrawingPath(const std::optional<QPointF>& rubberTo)
{
    FOutline.UpdatePath(rubberTo, ViewSize(), QSizeF(BitmapSize()));
}

void TPlanDesk::AbandonDrawing()
{
    FOutline.Abandon();
}

void TPlanDesk::AddSubzonePoint(const QPointF& p, bool rightButton)
{
    // Points are stored in picture coordinates; AddPoint answers true when the click closes the
    // outline.
    if (FOutline.AddPoint(TPlanViewMath::ImageToBitmap(p, ViewSize(), QSizeF(BitmapSize())), rightButton)) {
        FinishSubzone();
        return;
    }
    UpdateDrawingPath(std::nullopt);
}

void TPlanDesk::FinishSubzone()
{
    // Take ends the drawing; a null area means nothing was drawn.
    std::unique_ptr<TVirtualZoneSubObject> area = FOutline.Take();
    // The closing click and the repeated last point are not corners; an outline needs three corners
    // to enclose anything, so a shorter one is dropped without asking for a name.
    if (!area || area->Points.size() < 2 + 3) {
        if (FSelected)
            SelectPlan(FSelected);
        return;
    }
    // Without the name hook no name comes, so the outline is dropped.
    const std::optional<QString> name = Hooks.AskSubZoneName ? Hooks.AskSubZoneName() : std::nullopt;
    // The name box ran an event loop: the zone may have gone meanwhile, and a sub-zone is made only for a
    // zone the site holds.
    const bool zoneGone = FMaster && !ZoneInSite(FOutlineZone);
    // A zone gone during the name box gives its plan back its earlier zone.
    if (zoneGone)
        FreeOutlinePlan();
    // Every refusal reselects the plan, which redraws it without the outline; the area is freed on
    // return.
    if (!area || !FSelected || !name || name->isEmpty() || zoneGone) {
        if (FSelected)
            SelectPlan(FSelected);
        return;
    }
    // The two points that are not corners are dropped: an outline closed with 3 corners holds 5
    // points and keeps 3.
    for (int i = 0; i < 2 && !area->Points.empty(); ++i)
        area->Points.pop_back();
    area->SetName(*name);
    area->LabelPos = { 10, 10 };
    TVirtualZoneSubObject* sub = area.get();
    FSelected->SubZonesList.push_back(std::move(area));
    if (FTree && FMaster) {
        TzoneObject* zone = nullptr;
        // The zone is found through the first sensor that names the plan's zone; with no such
        // sensor, or no row for the zone, the sub-zone gets no tree row.
        for (TsensorObject* sensor : FMaster->getAllSensorsFromAllZones()) {
            TPanelObject* panel = nullptr;
            if (sensor->ZoneID() == FSelected->ZoneID)
                if ((zone = FMaster->FindZoneByID(sensor->PanelID(), sensor->ZoneID(), panel)))
                    break;
        }
        if (QTreeWidgetItem* zoneRow = zone ? FTree->ItemOf(zone) : nullptr) {
            QTreeWidgetItem* row = FTree->AddItem(sub, zoneRow);
            row->setText(0, sub->Caption());
            FTree->OnApplyStyle(row);
            FTree->Handlers().WireSubzoneItem(*sub, *row);
            FTree->ExpandAll(zoneRow, true);
        }
    }
    // FArea points at the new sub-zone, but SelectPlan shows the whole plan, since it leaves
    // sub-zone view.
    FArea = sub;
    SelectPlan(FSelected);
    Q_EMIT SubzoneAdded(sub);
}

void TPlanDesk::SelectSubzone(TVirtualZoneSubObject* subZone)
{
    // A new outline is abandoned; the plan keeps the zone set by StartSubZone.
    if (FOutline.IsDrawing())
        AbandonDrawing();
    TvirtualZoneObject* owner = FindPlanOfSubzone(subZone);
    if (!owner || !FScene)
        return;
    FArea = subZone;
    FStrip.ShowAreaFill(owner->ID(), subZone->LineColor);
    // Picking a sub-zone of another plan also selects that plan, ending its blinks.
    if (owner != FSelected) {
        FBlinker->CancelAll();
        FSelected = owner;
        FStrip.Highlight(owner->ID());
    }
    FSubzoneView = true;
    ShowPicture();
    ApplyZoom();
    HideAllItems();
    ShowPlanItems();
    Q_EMIT SubzoneSelected(subZone);
}

bool TPlanDesk::RemoveSubzone(TVirtualZoneSubObject* subZone)
{
    TvirtualZoneObject* plan = FindPlanOfSubzone(subZone);
    if (!plan)
        return false;
    if (!Hooks.Confirm || !Hooks.Confirm(*plan, subZone))
        return false;
    QList<TsensorObject*> inside;
    // A placed sensor counts as inside by pointer or by sub-zone id; all of them go to the
    // placer's toggle.
    for (TsensorObject* sensor : std::as_const(plan->sensors))
        if (sensor->added() && (sensor->SubZone() == subZone || sensor->SubZoneId() == subZone->ID))
            inside << sensor;
    TogglePlanSensors(inside);
    // Intruder items centred in it stay placed, on the plan; the removal has every item that names the
    // sub-zone forget it (TPlanItemPlacer::ForgetSubZones), whichever way a sub-zone goes.
    TRemovedObjects gone;
    gone.AddSubzone(*subZone);
    Removing(gone);
    auto& list = plan->SubZonesList;
    list.erase(
        std::remove_if(list.begin(), list.end(), [subZone](const auto& s) { return s.get() == subZone; }),
        list.end());
    // A plan without sub-zones is free for the sub-zones of any fire zone again.
    if (list.empty())
        plan->ZoneID = QUuid();
    // An empty list frees the plan before Removed is told.
    Removed(gone);
    if (plan == FSelected)
        SelectPlan(FSelected);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Mouse on the plan view

TPlanItemGraphic* TPlanDesk::GraphicAt(const QPointF& p) const
{
    if (!FScene)
        return nullptr;
    // Topmost first; the plan picture, hidden graphics and hits outside the icon rectangle (such
    // as the caption) are skipped.
    for (QGraphicsItem* item : FScene->items(p, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        auto* graphic = dynamic_cast<TPlanItemGraphic*>(item);
        if (graphic && graphic != FScene->PlanPicture() && graphic->isVisible()
            && graphic->IconRect().contains(p))
            return graphic;
    }
    return nullptr;
}

void TPlanDesk::PressAt(const QPointF& p, Qt::MouseButton button)
{
    // The press point is kept in view pixels for panning, whichever button and mode.
    FMouseDown = true;
    FPressView = FView.mapFromScene(p);
    // Only a left press outside outline drawing takes an item.
    if (FOutline.IsDrawing() || button != Qt::LeftButton)
        return;
    TPlanItemGraphic* graphic = GraphicAt(p);
    if (!graphic)
        return;
    FDragged = graphic;
    // The grab offset keeps the icon at the same place under the pointer while it is dragged.
    FGrab = p - graphic->IconRect().topLeft();
    // Raised above other items during the drag; ReleaseAt puts it back to 0.
    graphic->setZValue(1);
    if (!FTree)
        return;
    // The pressed item is taken in hand, as a press on its row takes it: its row is highlighted (none for
    // an item without one) and the property panel shows it, and the next Apply edits this item and no other.
    TsensorObject* sensor = nullptr;
    TPlanItemPresentation* item = nullptr;
    if (auto* image = dynamic_cast<TimageSensor*>(graphic))
        sensor = image->Sensor;
    else
        item = graphic->Presentation();
    // The tree is keyed by the sensor or the item itself, whichever the graphic stands for.
    const void* pressed = sensor ? static_cast<const void*>(sensor) : item;
    if (!pressed)
        return;
    // The handler picks the property panel by type: sensor, Kelto item, or any other item as
    // Vostrel.
    FTree->Take(pressed, [this, sensor, item] {
        if (sensor)
            FTree->Handlers().sensClicked(*sensor);
        else if (dynamic_cast<TKeltoPlanItem*>(item))
            FTree->Handlers().KeltoClicked(*item);
        else
            FTree->Handlers().VostrelClicked(*item);
    });
    if (QTreeWidgetItem* row = FTree->ItemOf(pressed))
        FTree->Tree().scrollToItem(row);
}

void TPlanDesk::MoveTo(const QPointF& p)
{
    if (FOutline.IsDrawing()) {
        UpdateDrawingPath(p);
        return;
    }
    if (!FDragged) {
        if (FMouseDown) {
            // Pressing the empty plan pans a view larger than its window.
            const QPoint now = FView.mapFromScene(p);
            const QPoint delta = now - FPressView;
            // Moves of 1 px or less are ignored; a move of (3, 0) lowers the horizontal scroll
            // value by 3, so the plan follows the pointer.
            if (std::abs(delta.x()) > 1 || std::abs(delta.y()) > 1) {
                FView.horizontalScrollBar()->setValue(FView.horizontalScrollBar()->value() - delta.x());
                FView.verticalScrollBar()->setValue(FView.verticalScrollBar()->value() - delta.y());
                // The press point is measured again after the scroll, so the next move counts from
                // here.
                FPressView = FView.mapFromScene(p);
            }
        }
        return;
    }
    DragTo(p);
    FDragView = FView.mapFromScene(p);
    FollowDragEdge();
}

void TPlanDesk::DragTo(const QPointF& p)
{
    const QSizeF size = FDragged->IconRect().size();
    // The icon keeps the grab offset and its size; TPlanViewMath places it within the view.
    const QPointF topLeft = TPlanViewMath::DragIconTopLeft(p, FGrab, size, ViewSize());
    FDragged->SetIconRect(QRectF(topLeft, size));
}

bool TPlanDesk::IsEdgeScrolling() const
{
    return FEdgeScroll->isActive();
}

void TPlanDesk::FollowDragEdge()
{
    // Only while the pointer lies at an edge the view can still scroll towards.
    const QPoint step
        = FDragged ? TPlanViewMath::EdgeScrollStep(FDragView, FView.viewport()->size()) : QPoint();
    const QScrollBar* across = FView.horizontalScrollBar();
    const QScrollBar* down = FView.verticalScrollBar();
    // The timer runs only while the step points towards a scroll bar that is not at its end, e.g.
    // a step to the left with the horizontal value at its minimum stops it.
    const bool room = (step.x() < 0 && across->value() > across->minimum())
        || (step.x() > 0 && across->value() < across->maximum())
        || (step.y() < 0 && down->value() > down->minimum())
        || (step.y() > 0 && down->value() < down->maximum());
    if (!room)
        FEdgeScroll->stop();
    else if (!FEdgeScroll->isActive())
        FEdgeScroll->start();
}

void TPlanDesk::EdgeScrollTick()
{
    if (!FDragged) {
        FEdgeScroll->stop();
        return;
    }
    // The stored view point stays under the pointer, so the step stays the same until the mouse
    // moves.
    const QPoint step = TPlanViewMath::EdgeScrollStep(FDragView, FView.viewport()->size());
    QScrollBar* across = FView.horizontalScrollBar();
    QScrollBar* down = FView.verticalScrollBar();
    across->setValue(across->value() + step.x());
    down->setValue(down->value() + step.y());
    // The plan moved under the pointer: the item follows the pointer, not the plan.
    DragTo(FView.mapToScene(FDragView));
    // Stops the timer once the edge cannot scroll further.
    FollowDragEdge();
}

void TPlanDesk::ReleaseAt(const QPointF& p, Qt::MouseButton button)
{
    FMouseDown = false;
    if (FOutline.IsDrawing()) {
        AddSubzonePoint(p, button == Qt::RightButton);
        return;
    }
    // A guarded pointer, so a graphic deleted during the drag is seen as null.
    QPointer<TPlanItemGraphic> graphic = FDragged;
    FDragged = nullptr;
    FEdgeScroll->stop();
    if (!graphic)
        return;
    // Every released graphic goes back to z value 0.
    graphic->setZValue(0);
    const QRectF icon = graphic->IconRect();
    if (auto* image = dynamic_cast<TimageSensor*>(graphic.data()); image && image->Sensor) {
        TsensorObject& sensor = *image->Sensor;
        // A sensor outside any sub-zone is stored as percentages of the view.
        if (sensor.SubZoneId().isNull()) {
            const QPointF percent = TPlanViewMath::DropPercent(icon.topLeft(), ViewSize());
            sensor.SetPosX(percent.x());
            sensor.SetPosY(percent.y());
        } else {
            // A sensor in a sub-zone stores the picture point of its icon's top centre; in
            // sub-zone view the crop's origin is added back to give full-plan coordinates.
            QPointF at = TPlanViewMath::ImageToBitmap(
                QPointF(icon.left() + icon.width() / 2, icon.top()), ViewSize(), QSizeF(BitmapSize()));
            if (FSubzoneView && sensor.SubZone())
                at += sensor.SubZone()->GetRect().topLeft();
            sensor.SetPosX(at.x());
            sensor.SetPosY(at.y());
        }
        AlignSensor(sensor);
    } else if (TPlanItemPresentation* item = graphic->Presentation()) {
        // Stored as percentages of the plan, also for an item in a sub-zone (shown on its centre).
        const QPointF percent = TPlanViewMath::DropPercent(icon.topLeft(), ViewSize());
        item->PosX = percent.x();
        item->PosY = percent.y();
        PlaceIntruderGraphic(*item);
    }
}

void TPlanDesk::DoubleClickAt(const QPointF& p)
{
    // Double-clicks do nothing in sub-zone view, outline drawing included.
    if (FSubzoneView)
        return;
    if (FOutline.IsDrawing()) {
        // Closes the outline: the first release of the double-click has added its own point.
        AddSubzonePoint(QPointF(), true);
        return;
    }
    if (!FSelected)
        return;
    // The first sub-zone of the plan's list whose rectangle holds the point, in picture
    // coordinates, is opened.
    const QPointF at = TPlanViewMath::ImageToBitmap(p, ViewSize(), QSizeF(BitmapSize()));
    QList<QRectF> rects;
    for (const auto& sub : FSelected->SubZonesList)
        rects << sub->GetRect();
    const int hit = TPlanViewMath::FirstRectContaining(rects, at);
    if (hit >= 0)
        SelectSubzone(FSelected->SubZonesList[static_cast<std::size_t>(hit)].get());
}

// ---------------------------------------------------------------------------------------------------
// Dragging from the tree

void TPlanDesk::WatchTree(QTreeWidget& tree)
{
    FTreeDrag->Watch(tree);
}

void TPlanDesk::DropOnPlan(const QUuid& id)
{
    // A pending drop is cancelled before the dropped sensor is toggled.
    FViewEvents->CancelDrop();
    if (TsensorObject* sensor = FTreeDrag->DroppedSensor(id))
        ToggleSensorFromTree(*sensor);
}

// ---------------------------------------------------------------------------------------------------
// Locating

void TPlanDesk::LocateSensor(TsensorObject& sensor)
{
    // Only a placed sensor is located; its plan is selected first if another one is shown.
    if (!sensor.added() || !FMaster)
        return;
    if (!FSelected || FSelected->ID() != sensor.VzoneID())
        if (TvirtualZoneObject* plan = FMaster->FindVirtZoneByID(sensor.VzoneID()))
            SelectPlan(plan);
    QPointer<TPlanItemGraphic> graphic = FTree ? FTree->GraphicOf(&sensor) : nullptr;
    if (!graphic)
        return;
    TPlanBlinker::TBlink blink;
    blink.PanelID = sensor.PanelID();
    blink.Cycles = 6;
    blink.IntervalMs = SensorBlinkMs;
    // The graphic is guarded: if it is deleted, the step answers false and the blink ends.
    blink.Step = [graphic](int) {
        if (!graphic)
            return false;
        graphic->setVisible(!graphic->isVisible());
        return true;
    };
    // Six toggles leave a visible sensor visible; Finish shows it anyway.
    blink.Finish = [graphic] {
        if (graphic)
            graphic->setVisible(true);
    };
    FBlinker->Start(sensor.ID(), std::move(blink));
}

void TPlanDesk::LocateIntruderItem(TPlanItemPresentation& item)
{
    if (!FSelected || !item.Added || !FMaster)
        return;
    if (FSelected->ID() != item.VZoneID)
        if (TvirtualZoneObject* plan = FMaster->FindVirtZoneByID(item.VZoneID))
            SelectPlan(plan);
    // Kelto items get their plan shown but no blink.
    if (dynamic_cast<TKeltoPlanItem*>(&item))
        return;
    QList<TPlanItemPresentation*> targets;
    // An item with copies that is not itself set blinks its copies that are set instead.
    if (!TPlanItemPlacer::HasCopies(item) || TPlanItemPlacer::IsSet(item)) {
        targets << &item;
    } else {
        for (TPlanItemPresentation* copy : FPlacer->CopiesOf(item))
            if (TPlanItemPlacer::IsSet(*copy))
                targets << copy;
    }
    const QUuid shownPlan = FSelected ? FSelected->ID() : QUuid();
    for (TPlanItemPresentation* target : std::as_const(targets)) {
        // Only targets on the shown plan blink; the others are skipped.
        QPointer<TPlanItemGraphic> graphic = FTree ? FTree->GraphicOf(target) : nullptr;
        // A copy on another plan ends at once.
        if (!graphic || target->VZoneID != shownPlan)
            continue;
        const QUuid itemPlan = target->VZoneID;
        // Checks by the plan's GUID whether the item's plan is still shown, since the selection
        // can change during the blink.
        const auto stillShown = [this, itemPlan] { return FSelected && FSelected->ID() == itemPlan; };
        TPlanBlinker::TBlink blink;
        blink.PanelID = TPlanItemPlacer::PanelOf(*target);
        // Seven toggles would leave a visible item hidden; Finish then shows it only if its plan
        // is still shown.
        blink.Cycles = 7;
        blink.IntervalMs = VostrelBlinkMs;
        blink.Step = [graphic, stillShown](int cycle) {
            if (!graphic)
                return false;
            // Cycle 0 runs inside Start while the plan is shown, so the check begins from cycle 1;
            // a plan switched away hides the item and ends the blink.
            if (cycle > 0 && !stillShown()) {
                graphic->setVisible(false);
                return false;
            }
            graphic->setVisible(!graphic->isVisible());
            return true;
        };
        blink.Finish = [graphic, stillShown] {
            if (graphic)
                graphic->setVisible(stillShown());
        };
        FBlinker->Start(target->ID, std::move(blink));
    }
}
