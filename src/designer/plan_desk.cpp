#include "designer/plan_desk.h"

#include "designer/designer_tree.h"
#include "designer/designer_tree_handlers.h"
#include "designer/plan_blinker.h"
#include "designer/plan_card.h"
#include "designer/plan_view_math.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/kelto_plan_item.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/master_object.h"
#include "model/plan_item_geometry.h"
#include "model/sensor_object.h"
#include "model/sensor_object_settings.h"
#include "model/ui/image_sensor.h"
#include "model/ui/kelto_image.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/ui/sensor_button.h"
#include "model/ui/vostrel_image.h"
#include "model/vantor_error.h"
#include "model/vantor_log.h"
#include "model/vostrel_area.h"
#include "model/vostrel_device.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"
#include "model/virtual_zone_object.h"
#include "model/virtual_zone_sub_object.h"
#include "model/zone_object.h"
#include "project/picture_cache.h"
#include "project/remove_panel_file_data.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsPathItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPen>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <exception>

const QString TPlanDesk::ItemMimeType = QStringLiteral("application/x-vantor-plan-item");

namespace {

const QString Camera = QStringLiteral("CAMERA");

QString Braced(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

TPlanItemLook SensorLook(const TsensorObject& sensor)
{
    return TimageSensor::LookOf(sensor, sensor.CustomName().isEmpty() ? sensor.Name() : sensor.CustomName());
}

// The zone or output copies of a Vostrel panel found by index.
template <typename T> QList<TPlanItemPresentation*> VostrelCopies(TVostrelPanel& panel, std::int32_t index)
{
    const TVostrelItemKind kind = std::is_same_v<T, TVostrelZone> ? TVostrelItemKind::Zone : TVostrelItemKind::PGM;
    QList<TPlanItemPresentation*> copies;
    for (const TVostrelItemRef& ref : panel.FindItemsByIndex(index, kind))
        if (T* const* item = std::get_if<T*>(&ref))
            copies << *item;
    return copies;
}

bool& IsSetOf(TPlanItemPresentation& item, bool& dummy)
{
    if (auto* zone = dynamic_cast<TVostrelZone*>(&item))
        return zone->IsSet;
    if (auto* pgm = dynamic_cast<TVostrelPGM*>(&item))
        return pgm->IsSet;
    return dummy;
}

bool HasCopies(const TPlanItemPresentation& item)
{
    if (const auto* zone = dynamic_cast<const TVostrelZone*>(&item))
        return zone->hasCopies;
    if (const auto* pgm = dynamic_cast<const TVostrelPGM*>(&item))
        return pgm->hasCopies;
    return false;
}

QUuid PanelOf(const TPlanItemPresentation& item)
{
    if (const auto* zone = dynamic_cast<const TVostrelZone*>(&item))
        return zone->PanelID;
    if (const auto* pgm = dynamic_cast<const TVostrelPGM*>(&item))
        return pgm->PanelID;
    if (const auto* kelto = dynamic_cast<const TKeltoPlanItem*>(&item))
        return kelto->PanelID;
    return {};
}

} // namespace

TPlanDesk::TPlanDesk(QGraphicsView& view, QWidget& strip, QObject* parent)
    : QObject(parent)
    , FView(view)
    , FStrip(strip)
    , FBlinker(std::make_unique<TPlanBlinker>())
{
    if (!FStrip.layout()) {
        auto* cards = new QHBoxLayout(&FStrip);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->addStretch(1);
    }
    FZoom = new QComboBox(&FView);
    FZoom->setObjectName(QStringLiteral("cbZoom"));
    FZoom->addItems({ QStringLiteral("Fit"), QStringLiteral("25 %"), QStringLiteral("50 %"),
        QStringLiteral("75 %"), QStringLiteral("100 %"), QStringLiteral("150 %"), QStringLiteral("200 %"),
        QStringLiteral("400 %") });
    FZoom->setCurrentIndex(0);
    FZoom->hide();
    connect(FZoom, &QComboBox::currentIndexChanged, this, [this](int) {
        try {
            ZoomChanged();
        } catch (...) {
            TVantorLog::Caught("TPlanDesk: zoom");
        }
    });
    FDropTimer = new QTimer(this);
    FDropTimer->setSingleShot(true);
    FDropTimer->setInterval(DropDelayMs);
    connect(FDropTimer, &QTimer::timeout, this, [this] {
        try {
            DropOnPlan();
        } catch (...) {
            TVantorLog::Caught("TPlanDesk: drop");
        }
    });
    FViewViewport = FView.viewport();
    FViewViewport->installEventFilter(this);
    FViewViewport->setAcceptDrops(true);
    FView.setAcceptDrops(true);
}

TPlanDesk::~TPlanDesk()
{
    Reset();
}

void TPlanDesk::SetSite(TMasterObject* master, TDesignerTree* tree, TPlanScene* scene)
{
    Reset();
    FMaster = master;
    FTree = tree;
    FScene = scene;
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
    FBlinker->CancelAll();
    FDropTimer->stop();
    for (const QPointer<TPlanCard>& card : std::as_const(FCards))
        delete card.data();
    FCards.clear();
    FSelected = nullptr;
    FSubzoneView = false;
    FArea = nullptr;
    FDragged = nullptr;
    FMouseDown = false;
    if (FDrawingPath && FScene)
        delete FDrawingPath;
    FDrawingPath = nullptr;
    FDrawing.reset();
    if (FScene)
        FScene->PlaceChangedItem = nullptr;
    FMaster = nullptr;
    FTree = nullptr;
    FScene = nullptr;
}

void TPlanDesk::Error(const QString& text) const
{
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
    const QImage picture = TPictureCache::ReadLimited(file, &failure);
    if (picture.isNull())
        throw EVantorError(failure);
    const QSize size = TPlanViewMath::LoadedPlanSize(picture.size());
    if (size == picture.size())
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TPlanCard* TPlanDesk::AppendPlan(TvirtualZoneObject* plan, int slot)
{
    if (!plan || plan->IsSystemVzone)
        return nullptr;
    auto* card = new TPlanCard(plan->ID(), plan->Name, plan->Image, true, &FStrip);
    card->setProperty("thumbnailX", TPlanViewMath::PlaceThumbnailX(slot));
    connect(card, &TPlanCard::Clicked, this, [this](const QUuid& id) {
        TvirtualZoneObject* plan = FMaster ? FMaster->FindVirtZoneByID(id) : nullptr;
        if (!plan)
            return;
        SelectPlan(plan);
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
    // Cards stand in the order of their slots (their X positions).
    auto* cards = static_cast<QBoxLayout*>(FStrip.layout());
    int at = 0;
    for (; at < cards->count(); ++at) {
        auto* other = qobject_cast<TPlanCard*>(cards->itemAt(at)->widget());
        if (!other || other->property("thumbnailX").toInt() > TPlanViewMath::PlaceThumbnailX(slot))
            break;
    }
    cards->insertWidget(at, card);
    FCards << card;
    return card;
}

TvirtualZoneObject* TPlanDesk::AddPlan(const QString& name, const QImage& image, const QString& imagePath)
{
    if (!FMaster)
        return nullptr;
    const QString planName = name.isEmpty() ? QStringLiteral("No name") : name;
    auto* plan = new TvirtualZoneObject(imagePath, image, planName, true, false);
    FMaster->VirtualZones().append(plan);
    AppendPlan(plan, static_cast<int>(FMaster->VirtualZones().size()) - 1);
    if (TSensorObjectSettings* settings = plan->CurrentSettings())
        settings->InitKey();
    return plan;
}

bool TPlanDesk::ApplyPlanEdit(const QString& name, const QImage& replacedImage)
{
    if (!FSelected)
        return false;
    FSelected->Name = name.isEmpty() ? QStringLiteral("No name") : name;
    if (!replacedImage.isNull()) {
        // The new picture gets a file of its own, so the save writes it instead of finding the old
        // file in place; the old file goes at the next save unless something still uses it.
        const QString old = FSelected->Filename;
        const QString ext = old.contains(QLatin1Char('.')) ? old.mid(old.lastIndexOf(QLatin1Char('.')))
                                                            : QStringLiteral(".png");
        FSelected->Filename = QStringLiteral("config/images/") + Braced(QUuid::createUuid()) + ext;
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
    if (!plan || !FMaster || !FMaster->VirtualZones().contains(plan))
        return false;
    if (!Hooks.Confirm || !Hooks.Confirm())
        return false;
    FBlinker->CancelAll();
    const bool wasSelected = plan == FSelected;
    UnplacePlanItems(*plan);
    if (FArea && FindPlanOfSubzone(FArea) == plan) {
        FArea = nullptr;
        FSubzoneView = false;
    }
    if (FTree)
        for (const auto& sub : plan->SubZonesList)
            FTree->RemoveItem(FTree->ItemOf(sub.get()));
    plan->SubZonesList.clear();
    if (TPlanCard* card = CardOf(plan->ID())) {
        FCards.removeAll(card);
        delete card;
    }
    QList<TvirtualZoneObject*>& plans = FMaster->VirtualZones();
    if (wasSelected) {
        HideAllItems();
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
    if (plans.size() <= 1 && FSelected) {
        FSelected = nullptr;
        HideAllItems();
        if (FScene)
            FScene->SetPlan(nullptr, FScene->HolderSize());
    }
    if (wasSelected)
        Q_EMIT SelectedPlanRemoved();
    return true;
}

TPlanCard* TPlanDesk::CardOf(const QUuid& planId) const
{
    for (const QPointer<TPlanCard>& card : FCards)
        if (card && card->PlanID() == planId)
            return card;
    return nullptr;
}

QList<TPlanCard*> TPlanDesk::Cards() const
{
    QList<TPlanCard*> cards;
    auto* layout = FStrip.layout();
    for (int i = 0; layout && i < layout->count(); ++i)
        if (auto* card = qobject_cast<TPlanCard*>(layout->itemAt(i)->widget()))
            cards << card;
    return cards;
}

void TPlanDesk::RefreshCards()
{
    for (const QPointer<TPlanCard>& card : std::as_const(FCards))
        if (card)
            card->SetHighlighted(FSelected && card->PlanID() == FSelected->ID());
    if (FSelected)
        if (TPlanCard* card = CardOf(FSelected->ID()))
            card->SetAreaFill(SelectedAreaFill);
}

void TPlanDesk::SelectPlan(TvirtualZoneObject* plan)
{
    if (!FScene || !FMaster)
        return;
    if (plan && FMaster->VirtualZones().contains(plan) && !plan->IsSystemVzone) {
        if (plan != FSelected)
            FBlinker->CancelAll();
        FSelected = plan;
    }
    if (!FSelected)
        return;
    RefreshCards();
    FSubzoneView = false;
    ShowPicture();
    HideAllItems();
    ApplyZoom();
    ShowPlanItems();
    Q_EMIT PlanSelected(FSelected);
}

QImage TPlanDesk::ShownBitmap() const
{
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
    return whole.copy(QRect(QPoint(int(r.left()), int(r.top())), crop));
}

void TPlanDesk::ShowPicture()
{
    if (!FScene)
        return;
    FScene->SetPlan(FSelected, FScene->HolderSize());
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
    const QSize room = FView.viewport()->size() - QSize(4, 4);
    const QSizeF holder(std::max(room.width(), 1), std::max(room.height(), 1));
    const auto size = TPlanViewMath::ZoomSize(FZoom->currentIndex(), BitmapSize(), holder);
    if (size)
        FScene->SetHolderSize(*size);
}

void TPlanDesk::ZoomChanged()
{
    if (FSubzoneView && FArea)
        SelectSubzone(FArea);
    else if (FSelected)
        SelectPlan(FSelected);
}

void TPlanDesk::Wheel(int delta)
{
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
    for (TPlanItemGraphic* graphic : FScene->PlanItems())
        graphic->setVisible(false);
}

void TPlanDesk::AlignSensor(TsensorObject& sensor)
{
    TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(&sensor) : nullptr;
    if (!graphic || !FScene)
        return;
    graphic->SetLook(SensorLook(sensor));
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
    if (item.SubZoneId.isNull()) {
        graphic->Realign(holder);
        return;
    }
    // In a sub-zone the icon's corner sits on the sub-zone's centre; the stored percentages stay, so
    // an item taken out of its sub-zone goes back where it was.
    const TVirtualZoneSubObject* sub = FindSubzoneById(item.SubZoneId);
    const QPointF corner = TPlanItemGeometry::SubZoneCentreInImage(
        sub ? std::optional<QRectF>(sub->GetRect()) : std::nullopt, holder, QSizeF(BitmapSize()));
    const double side = TPlanItemGeometry::IconSide(holder.width(), item.ImageSize);
    graphic->SetIconRect(QRectF(corner, QSizeF(side, side)));
}

void TPlanDesk::DrawIntruderItem(TPlanItemPresentation& item)
{
    item.Added = true;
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
        if (FSubzoneView && sensor->SubZone() != FArea)
            continue;
        AlignSensor(*sensor);
        if (TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(sensor) : nullptr)
            graphic->setVisible(true);
    }
    if (FSubzoneView)
        return;
    QList<TPlanItemPresentation*> items;
    for (TVostrelDevice* item : std::as_const(FSelected->VostrelDevices))
        items << item;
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
    if (!FSelected || FSubzoneView || !item.Added || item.VZoneID != FSelected->ID())
        return false;
    bool dummy = true;
    return !HasCopies(item) || IsSetOf(item, dummy);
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
    if (!FSelected || !sensor.added() || sensor.VzoneID() != FSelected->ID()
        || (FSubzoneView && sensor.SubZone() != FArea)) {
        graphic->SetLook(SensorLook(sensor));
        return;
    }
    AlignSensor(sensor);
}

// ---------------------------------------------------------------------------------------------------
// Placing fire items

void TPlanDesk::SetSensorButton(TsensorObject& sensor, bool placed)
{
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
            camera ? QStringLiteral("tooltip_add_camera_to_plan") : QStringLiteral("tooltip_add_sensor_to_plan"));
}

void TPlanDesk::ToggleSensorFromTree(TsensorObject& sensor)
{
    if (!FTree || !FSelected || FSelected->Image.isNull())
        return;
    QTreeWidgetItem* row = FTree->ItemOf(&sensor);
    QList<TsensorObject*> list;
    if (row && !row->isSelected()) {
        FTree->Tree().clearSelection();
        row->setSelected(true);
    }
    if (QTreeWidgetItem* parent = row ? row->parent() : nullptr) {
        for (int i = 0; i < parent->childCount(); ++i) {
            auto* child = dynamic_cast<TDesignerTreeItem*>(parent->child(i));
            if (child && child->isSelected())
                if (TsensorObject* s = child->As<TsensorObject>())
                    list << s;
        }
    }
    if (list.isEmpty())
        list << &sensor;
    TogglePlanSensors(list);
}

void TPlanDesk::TogglePlanSensors(const QList<TsensorObject*>& sensors)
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
            if (sensor->SubZone() && FTree && FMaster) {
                TPanelObject* panel = nullptr;
                if (TzoneObject* zone = FMaster->FindZoneByID(sensor->PanelID(), sensor->ZoneID(), panel))
                    if (QTreeWidgetItem* zoneRow = FTree->ItemOf(zone))
                        FTree->MoveItem(FTree->ItemOf(sensor), zoneRow);
            }
            sensor->SetSubZone(nullptr);
            continue;
        }
        if (!FSelected)
            break;
        if (!chosen) {
            chosen = true;
            if (FSubzoneView)
                sub = FArea;
            else if (!FSelected->SubZonesList.empty() && Hooks.ChooseSubZone)
                sub = Hooks.ChooseSubZone(*FSelected);
        }
        sensor->SetSubZone(sub);
        sensor->SetSubZoneId(sub ? sub->ID : QUuid());
        if (sub && FTree)
            if (QTreeWidgetItem* subRow = FTree->ItemOf(sub))
                FTree->MoveItem(FTree->ItemOf(sensor), subRow);
        if (!FSelected->sensors.contains(sensor))
            FSelected->sensors.append(sensor);
        sensor->SetVzoneID(FSelected->ID());
        sensor->SetVzoneID_OLD(static_cast<std::int32_t>(FMaster->VirtualZones().indexOf(FSelected)));
        sensor->Setadded(true);
        if (const TSensorObjectSettings* s = FSelected->CurrentSettings()) {
            sensor->SettextColor(s->TextColor());
            sensor->setBackGround(s->BackgroundColor());
            sensor->setHasBackground(s->HasBackground());
            sensor->SettextBold(s->IsBold());
            sensor->SettextVisible(s->IsTextVisible());
            sensor->SetImageSize(s->ImageSizePercent());
            sensor->SetFontSize(s->FontSize());
        }
        SetSensorButton(*sensor, true);
        const TPlanItemGeometry::TCentred centred = TPlanItemGeometry::CenterInVZ(QSizeF(FSelected->Image.size()),
            sub ? std::optional<QPointF>(sub->GetCenter()) : std::nullopt);
        sensor->SetStartWidth(centred.StartWidth);
        sensor->SetPosX(centred.PosX);
        sensor->SetPosY(centred.PosY);
        AlignSensor(*sensor);
        if (TPlanItemGraphic* graphic = FTree ? FTree->GraphicOf(sensor) : nullptr)
            graphic->setVisible(true);
    }
}

// ---------------------------------------------------------------------------------------------------
// Placing intruder items

void TPlanDesk::SetIntruderButton(TPlanItemPresentation& item, bool placed)
{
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
    if (!dynamic_cast<TVostrelPGM*>(&item))
        index = -1; // rows without pictures of the image list keep none
    FTree->SetButtonLook(*button, placed ? QStringLiteral("rem_btn") : QStringLiteral("add_btn"), index,
        placed ? remove : add);
}

void TPlanDesk::RemoveFromPlanList(TPlanItemPresentation& item, TvirtualZoneObject* plan)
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

void TPlanDesk::AppendToPlanList(TPlanItemPresentation& item, TvirtualZoneObject& plan)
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

void TPlanDesk::UnplaceIntruder(TPlanItemPresentation& item)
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

QList<TPlanItemPresentation*> TPlanDesk::CopiesOf(TPlanItemPresentation& item) const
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

void TPlanDesk::ToggleVostrelZoneOrPGM(TPlanItemPresentation& item)
{
    const QList<TPlanItemPresentation*> copies = CopiesOf(item);
    if (copies.isEmpty())
        return;
    if (item.Added) {
        for (TPlanItemPresentation* copy : copies)
            UnplaceIntruder(*copy);
        return;
    }
    if (!FSelected)
        return;
    QUuid chosen;
    if (!FSelected->SubZonesList.empty() && Hooks.ChooseSubZone)
        if (TVirtualZoneSubObject* sub = Hooks.ChooseSubZone(*FSelected))
            chosen = sub->ID;
    for (TPlanItemPresentation* copy : copies) {
        copy->SubZoneId = chosen;
        SetIntruderButton(*copy, true);
        copy->Added = true;
        copy->VZoneID = FSelected->ID();
        AppendToPlanList(*copy, *FSelected);
        bool dummy = false;
        IsSetOf(*copy, dummy) = copy == &item;
        if (copy == &item)
            DrawIntruderItem(*copy);
    }
}

void TPlanDesk::ToggleVostrelDevice(TVostrelDevice& device)
{
    if (device.Added) {
        UnplaceIntruder(device);
        return;
    }
    if (!FSelected)
        return;
    device.VZoneID = FSelected->ID();
    AppendToPlanList(device, *FSelected);
    QUuid chosen;
    if (!FSelected->SubZonesList.empty() && Hooks.ChooseSubZone)
        if (TVirtualZoneSubObject* sub = Hooks.ChooseSubZone(*FSelected))
            chosen = sub->ID;
    device.SubZoneId = chosen;
    SetIntruderButton(device, true);
    DrawIntruderItem(device);
}

void TPlanDesk::ToggleKelto(TKeltoPlanItem& eitem)
{
    if (!FMaster || !FMaster->KeltoMaster())
        return;
    TKeltoPanel* panel = FMaster->KeltoMaster()->FindPanelByID(eitem.PanelID);
    if (!panel)
        return;
    const bool zone = dynamic_cast<TKeltoZone*>(&eitem) != nullptr;
    const auto& matched
        = panel->findItemsByIndex(eitem.indexPosition, zone ? TKeltoPanel::ZoneItems : TKeltoPanel::SirenItems);
    if (matched.empty())
        throw EVantorError(QStringLiteral("no item with index position ") + QString::number(eitem.indexPosition));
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
    if (!FSelected)
        return;
    eitem.VZoneID = FSelected->ID();
    QUuid chosen;
    if (!FSelected->SubZonesList.empty() && Hooks.ChooseSubZone)
        if (TVirtualZoneSubObject* sub = Hooks.ChooseSubZone(*FSelected))
            chosen = sub->ID;
    current->SubZoneId = chosen;
    SetIntruderButton(*current, true);
    current->Added = true;
    current->VZoneID = FSelected->ID();
    AppendToPlanList(*current, *FSelected);
    DrawIntruderItem(*current);
}

void TPlanDesk::ToggleIntruderItem(TPlanItemPresentation& item)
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
        throw EVantorError((kelto ? QStringLiteral("Error adding Kelto item ") : QStringLiteral("Error adding Vostrel item "))
            + ErrorMessage(e));
    }
}

void TPlanDesk::UnplacePlanItems(TvirtualZoneObject& plan)
{
    // Each step takes its item out of the list; an item that stays is taken out here, so the loop ends.
    while (!plan.sensors.isEmpty()) {
        TsensorObject* sensor = plan.sensors.first();
        if (sensor->added())
            TogglePlanSensors({ sensor });
        plan.sensors.removeAll(sensor);
    }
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

void TPlanDesk::NotifyPanelRemoved(const QUuid& panelId)
{
    FBlinker->CancelPanel(panelId);
    if (!FMaster || panelId.isNull())
        return;
    for (TvirtualZoneObject* plan : std::as_const(FMaster->VirtualZones())) {
        const QList<TsensorObject*> sensors = plan->sensors;
        for (TsensorObject* sensor : sensors)
            if (sensor->PanelID() == panelId) {
                if (sensor->added())
                    TogglePlanSensors({ sensor });
                plan->sensors.removeAll(sensor);
            }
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
                FBlinker->Cancel(item->ID);
                UnplaceIntruder(*item);
            }
    }
    // Bus devices name no panel: the panel's areas list them.
    if (TVostrelPanel* panel = FMaster->VostrelMaster() ? FMaster->VostrelMaster()->FindPanelByID(panelId) : nullptr)
        for (const auto& area : panel->VostrelAreas())
            for (TVostrelDevice* device : area->VostrelDevices()) {
                FBlinker->Cancel(device->ID);
                if (device->Added)
                    UnplaceIntruder(*device);
            }
}

// ---------------------------------------------------------------------------------------------------
// Sub-zones

TVirtualZoneSubObject* TPlanDesk::FindSubzoneById(const QUuid& id) const
{
    return FSelected && !id.isNull() ? FSelected->FindSubByID(id) : nullptr;
}

TvirtualZoneObject* TPlanDesk::FindPlanOfSubzone(const TVirtualZoneSubObject* subZone) const
{
    if (!FMaster || !subZone)
        return nullptr;
    for (TvirtualZoneObject* plan : std::as_const(FMaster->VirtualZones()))
        for (const auto& sub : plan->SubZonesList)
            if (sub.get() == subZone)
                return plan;
    return nullptr;
}

bool TPlanDesk::StartSubZone(TzoneObject* zone)
{
    if (FDrawing || !FSelected || !zone || !FScene)
        return false;
    FSelected->ZoneID = zone->ID();
    FDrawing = std::make_unique<TVirtualZoneSubObject>();
    FDrawing->LineColor = NewLineColor;
    FDrawing->LineWidth = static_cast<float>(NewLineWidth);
    FCurrPoint = QPointF();
    FLastPoint = QPointF();
    ApplyZoom();
    FDrawingPath = new QGraphicsPathItem;
    FDrawingPath->setZValue(1000);
    FDrawingPath->setPen(QPen(QColor::fromRgba(NewLineColor), 2));
    FScene->addItem(FDrawingPath);
    return true;
}

void TPlanDesk::UpdateDrawingPath(const std::optional<QPointF>& rubberTo)
{
    if (!FDrawingPath || !FDrawing)
        return;
    // The outline so far, and the rubber band from the last point to the pointer, in view coordinates.
    QPainterPath path;
    const QSizeF image = ViewSize();
    const QSizeF bitmap(BitmapSize());
    bool first = true;
    for (const TSubZonePoint& point : FDrawing->Points) {
        const QPointF v = TPlanViewMath::BitmapPointToImage(QPointF(point.X, point.Y), image, bitmap);
        if (first)
            path.moveTo(v);
        else
            path.lineTo(v);
        first = false;
    }
    if (rubberTo && !first && !FCurrPoint.isNull())
        path.lineTo(*rubberTo);
    FDrawingPath->setPath(path);
}

void TPlanDesk::AbandonDrawing()
{
    delete FDrawingPath;
    FDrawingPath = nullptr;
    FDrawing.reset();
}

void TPlanDesk::AddSubzonePoint(const QPointF& p, bool rightButton)
{
    FCurrPoint = TPlanViewMath::ImageToBitmap(p, ViewSize(), QSizeF(BitmapSize()));
    FDrawing->Points.push_back({ static_cast<float>(FCurrPoint.x()), static_cast<float>(FCurrPoint.y()) });
    if (FLastPoint.isNull()) {
        FLastPoint = FCurrPoint;
    } else if (rightButton) {
        FDrawing->Points.push_back({ static_cast<float>(FLastPoint.x()), static_cast<float>(FLastPoint.y()) });
        FinishSubzone();
        return;
    } else {
        FLastPoint = FCurrPoint;
    }
    UpdateDrawingPath(std::nullopt);
}

void TPlanDesk::FinishSubzone()
{
    std::unique_ptr<TVirtualZoneSubObject> area = std::move(FDrawing);
    delete FDrawingPath;
    FDrawingPath = nullptr;
    // The closing click and the repeated last point are not corners; an outline needs three corners
    // to enclose anything, so a shorter one is dropped without asking for a name.
    if (!area || area->Points.size() < 2 + 3) {
        if (FSelected)
            SelectPlan(FSelected);
        return;
    }
    const std::optional<QString> name = Hooks.AskSubZoneName ? Hooks.AskSubZoneName() : std::nullopt;
    if (!area || !FSelected || !name || name->isEmpty()) {
        if (FSelected)
            SelectPlan(FSelected);
        return;
    }
    for (int i = 0; i < 2 && !area->Points.empty(); ++i)
        area->Points.pop_back();
    area->SetName(*name);
    area->LabelPos = { 10, 10 };
    TVirtualZoneSubObject* sub = area.get();
    FSelected->SubZonesList.push_back(std::move(area));
    if (FTree && FMaster) {
        TzoneObject* zone = nullptr;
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
    FArea = sub;
    SelectPlan(FSelected);
    Q_EMIT SubzoneAdded(sub);
}

void TPlanDesk::SelectSubzone(TVirtualZoneSubObject* subZone)
{
    if (FDrawing)
        AbandonDrawing();
    TvirtualZoneObject* owner = FindPlanOfSubzone(subZone);
    if (!owner || !FScene)
        return;
    FArea = subZone;
    for (const QPointer<TPlanCard>& card : std::as_const(FCards))
        if (card)
            card->SetAreaFill(card->PlanID() == owner->ID() ? subZone->LineColor : 0);
    if (owner != FSelected) {
        FBlinker->CancelAll();
        FSelected = owner;
        for (const QPointer<TPlanCard>& card : std::as_const(FCards))
            if (card)
                card->SetHighlighted(card->PlanID() == owner->ID());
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
    if (!Hooks.Confirm || !Hooks.Confirm())
        return false;
    QList<TsensorObject*> inside;
    for (TsensorObject* sensor : std::as_const(plan->sensors))
        if (sensor->added() && (sensor->SubZone() == subZone || sensor->SubZoneId() == subZone->ID))
            inside << sensor;
    TogglePlanSensors(inside);
    // Intruder items centred in it stay placed, on the plan without a sub-zone.
    for (TVostrelDevice* p : std::as_const(plan->VostrelDevices))
        if (p->SubZoneId == subZone->ID)
            p->SubZoneId = QUuid();
    for (TVostrelZone* p : std::as_const(plan->VostrelZones))
        if (p->SubZoneId == subZone->ID)
            p->SubZoneId = QUuid();
    for (TVostrelPGM* p : std::as_const(plan->VostrelPGMs))
        if (p->SubZoneId == subZone->ID)
            p->SubZoneId = QUuid();
    for (TKeltoZone* p : std::as_const(plan->KeltoZones))
        if (p->SubZoneId == subZone->ID)
            p->SubZoneId = QUuid();
    for (TKeltoSiren* p : std::as_const(plan->KeltoSirens))
        if (p->SubZoneId == subZone->ID)
            p->SubZoneId = QUuid();
    const bool shown = FArea == subZone;
    if (shown) {
        FArea = nullptr;
        FSubzoneView = false;
    }
    if (FTree)
        FTree->RemoveItem(FTree->ItemOf(subZone));
    auto& list = plan->SubZonesList;
    list.erase(std::remove_if(list.begin(), list.end(), [subZone](const auto& s) { return s.get() == subZone; }),
        list.end());
    // A plan without sub-zones is free for the sub-zones of any fire zone again.
    if (list.empty())
        plan->ZoneID = QUuid();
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
    FMouseDown = true;
    FPressView = FView.mapFromScene(p);
    if (FDrawing || button != Qt::LeftButton)
        return;
    TPlanItemGraphic* graphic = GraphicAt(p);
    if (!graphic)
        return;
    FDragged = graphic;
    FGrab = p - graphic->IconRect().topLeft();
    graphic->setZValue(1);
    if (!FTree)
        return;
    // The pressed item becomes the tree's current row and the property panel shows it, as a click on
    // its row does: the next Apply edits this item and no other.
    TsensorObject* sensor = nullptr;
    TPlanItemPresentation* item = nullptr;
    if (auto* image = dynamic_cast<TimageSensor*>(graphic))
        sensor = image->Sensor;
    else
        item = graphic->Presentation();
    QTreeWidgetItem* row = sensor ? FTree->ItemOf(sensor) : item ? FTree->ItemOf(item) : nullptr;
    if (row) {
        FTree->Tree().setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect);
        FTree->Tree().scrollToItem(row);
    } else {
        FTree->Tree().clearSelection();
    }
    if (sensor)
        FTree->Handlers().sensClicked(*sensor);
    else if (item && dynamic_cast<TKeltoPlanItem*>(item))
        FTree->Handlers().KeltoClicked(*item);
    else if (item)
        FTree->Handlers().VostrelClicked(*item);
}

void TPlanDesk::MoveTo(const QPointF& p)
{
    if (FDrawing) {
        UpdateDrawingPath(p);
        return;
    }
    if (!FDragged) {
        if (FMouseDown) {
            // Pressing the empty plan pans a view larger than its window.
            const QPoint now = FView.mapFromScene(p);
            const QPoint delta = now - FPressView;
            if (std::abs(delta.x()) > 1 || std::abs(delta.y()) > 1) {
                FView.horizontalScrollBar()->setValue(FView.horizontalScrollBar()->value() - delta.x());
                FView.verticalScrollBar()->setValue(FView.verticalScrollBar()->value() - delta.y());
                FPressView = FView.mapFromScene(p);
            }
        }
        return;
    }
    const QSizeF size = FDragged->IconRect().size();
    const QPointF topLeft = TPlanViewMath::DragIconTopLeft(p, FGrab, size, ViewSize());
    FDragged->SetIconRect(QRectF(topLeft, size));
}

void TPlanDesk::ReleaseAt(const QPointF& p, Qt::MouseButton button)
{
    FMouseDown = false;
    if (FDrawing) {
        AddSubzonePoint(p, button == Qt::RightButton);
        return;
    }
    QPointer<TPlanItemGraphic> graphic = FDragged;
    FDragged = nullptr;
    if (!graphic)
        return;
    graphic->setZValue(0);
    const QRectF icon = graphic->IconRect();
    if (auto* image = dynamic_cast<TimageSensor*>(graphic.data()); image && image->Sensor) {
        TsensorObject& sensor = *image->Sensor;
        if (sensor.SubZoneId().isNull()) {
            const QPointF percent = TPlanViewMath::DropPercent(icon.topLeft(), ViewSize());
            sensor.SetPosX(percent.x());
            sensor.SetPosY(percent.y());
        } else {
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
    if (FSubzoneView)
        return;
    if (FDrawing) {
        // Closes the outline: the first release of the double-click has added its own point.
        AddSubzonePoint(QPointF(), true);
        return;
    }
    if (!FSelected)
        return;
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
    if (FTreeViewport)
        FTreeViewport->removeEventFilter(this);
    FWatchedTree = &tree;
    FTreeViewport = tree.viewport();
    FTreeViewport->installEventFilter(this);
}

void TPlanDesk::DropOnPlan()
{
    FDropTimer->stop();
    if (!FWatchedTree)
        return;
    auto* row = dynamic_cast<TDesignerTreeItem*>(FWatchedTree->currentItem());
    if (!row || !row->isSelected())
        row = nullptr;
    if (!row) {
        const QList<QTreeWidgetItem*> selected = FWatchedTree->selectedItems();
        row = selected.isEmpty() ? nullptr : dynamic_cast<TDesignerTreeItem*>(selected.first());
    }
    if (TsensorObject* sensor = row ? row->As<TsensorObject>() : nullptr)
        ToggleSensorFromTree(*sensor);
}

bool TPlanDesk::eventFilter(QObject* watched, QEvent* event)
{
    // Only the pointer's and the drags' events are the desk's; others also arrive while a watched view
    // is being destroyed, when neither the view nor a pointer to it may be used.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    try {
        if (watched && watched == FViewViewport) {
            switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                PressAt(FView.mapToScene(e->position().toPoint()), e->button());
                return FDragged != nullptr;
            }
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                MoveTo(FView.mapToScene(e->position().toPoint()));
                return FDragged != nullptr || FMouseDown;
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                ReleaseAt(FView.mapToScene(e->position().toPoint()), e->button());
                return false;
            }
            case QEvent::MouseButtonDblClick: {
                auto* e = static_cast<QMouseEvent*>(event);
                DoubleClickAt(FView.mapToScene(e->position().toPoint()));
                return true;
            }
            case QEvent::Wheel:
                Wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
                return false;
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* e = static_cast<QDragMoveEvent*>(event);
                if (e->mimeData() && e->mimeData()->hasFormat(ItemMimeType)) {
                    e->setDropAction(Qt::LinkAction);
                    e->accept();
                    return true;
                }
                return false;
            }
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                if (e->mimeData() && e->mimeData()->hasFormat(ItemMimeType)) {
                    e->setDropAction(Qt::LinkAction);
                    e->accept();
                    FDropTimer->start();
                    return true;
                }
                return false;
            }
            default:
                return false;
            }
        }
        if (FWatchedTree && watched && watched == FTreeViewport) {
            if (event->type() == QEvent::MouseButtonPress) {
                auto* e = static_cast<QMouseEvent*>(event);
                FTreeMouseDown = e->button() == Qt::RightButton;
                FTreePress = e->position().toPoint();
            } else if (event->type() == QEvent::MouseMove && FTreeMouseDown) {
                auto* e = static_cast<QMouseEvent*>(event);
                const QPoint d = e->position().toPoint() - FTreePress;
                if (std::abs(d.x()) > TreeDragDistance || std::abs(d.y()) > TreeDragDistance) {
                    FTreeMouseDown = false;
                    auto* row = dynamic_cast<TDesignerTreeItem*>(FWatchedTree->itemAt(FTreePress));
                    TsensorObject* sensor = row ? row->As<TsensorObject>() : nullptr;
                    if (sensor) {
                        FWatchedTree->setCurrentItem(row);
                        auto* drag = new QDrag(FWatchedTree);
                        auto* mime = new QMimeData;
                        mime->setData(ItemMimeType, sensor->ID().toString().toLatin1());
                        drag->setMimeData(mime);
                        QPixmap picture(80, 80);
                        picture.fill(Qt::transparent);
                        if (!sensor->Icon().isNull())
                            picture = QPixmap::fromImage(sensor->Icon().scaled(80, 80, Qt::KeepAspectRatio));
                        drag->setPixmap(picture);
                        if (Hooks.ExecDrag)
                            Hooks.ExecDrag(*drag);
                        else
                            drag->exec(Qt::LinkAction);
                        drag->deleteLater();
                    }
                }
            } else if (event->type() == QEvent::MouseButtonRelease) {
                FTreeMouseDown = false;
            }
        }
    } catch (const std::exception& e) {
        Error(ErrorMessage(e));
    } catch (...) {
        TVantorLog::Caught("TPlanDesk: mouse");
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------
// Locating

void TPlanDesk::LocateSensor(TsensorObject& sensor)
{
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
    blink.Step = [graphic](int) {
        if (!graphic)
            return false;
        graphic->setVisible(!graphic->isVisible());
        return true;
    };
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
    if (dynamic_cast<TKeltoPlanItem*>(&item))
        return;
    QList<TPlanItemPresentation*> targets;
    bool dummy = false;
    if (!HasCopies(item) || IsSetOf(item, dummy)) {
        targets << &item;
    } else {
        for (TPlanItemPresentation* copy : CopiesOf(item)) {
            bool d = false;
            if (IsSetOf(*copy, d))
                targets << copy;
        }
    }
    const QUuid shownPlan = FSelected ? FSelected->ID() : QUuid();
    for (TPlanItemPresentation* target : std::as_const(targets)) {
        QPointer<TPlanItemGraphic> graphic = FTree ? FTree->GraphicOf(target) : nullptr;
        // A copy on another plan ends at once.
        if (!graphic || target->VZoneID != shownPlan)
            continue;
        const QUuid itemPlan = target->VZoneID;
        const auto stillShown = [this, itemPlan] { return FSelected && FSelected->ID() == itemPlan; };
        TPlanBlinker::TBlink blink;
        blink.PanelID = PanelOf(*target);
        blink.Cycles = 7;
        blink.IntervalMs = VostrelBlinkMs;
        blink.Step = [graphic, stillShown](int cycle) {
            if (!graphic)
                return false;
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
