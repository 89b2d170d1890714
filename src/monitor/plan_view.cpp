#include "monitor/plan_view.h"

#include "model/fire/sensor_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_log.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_picture_maker.h"
#include "model/ui/plan_scene.h"
#include "shell/caption_translator.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ZoomTable[] = { 0, 1, 2, 3, 4, 6, 8, 16 };
constexpr int ZoomCount = 8;
// A detector's state word in fire alarm.
constexpr std::uint16_t AlarmState = 2;

bool usable(const QSize& bitmap)
{
    return bitmap.width() > 0 && bitmap.height() > 0;
}

} // namespace

const QStringList& TPlanView::ZoomItems()
{
    static const QStringList items { QStringLiteral("Fit"), QStringLiteral("25 %"), QStringLiteral("50 %"),
        QStringLiteral("75 %"), QStringLiteral("100 %"), QStringLiteral("150 %"), QStringLiteral("200 %"),
        QStringLiteral("400 %") };
    return items;
}

int TPlanView::ZoomQuarters(int index)
{
    return index > 0 && index < ZoomCount ? ZoomTable[index] : 0;
}

QSize TPlanView::ZoomSize(const QSize& bitmap, int index)
{
    const qint64 factor = ZoomQuarters(index);
    return QSize(static_cast<int>(qint64(bitmap.width()) * factor / 4),
        static_cast<int>(qint64(bitmap.height()) * factor / 4));
}

QSizeF TPlanView::FitSize(const QSizeF& panel, const QSize& bitmap)
{
    if (!usable(bitmap))
        return panel;
    double w = bitmap.width();
    double h = bitmap.height();
    if (h < w) {
        // Landscape: the panel's width first, then the height when too tall.
        h = panel.width() / w * h;
        w = panel.width();
        if (h > panel.height()) {
            w = panel.height() / h * w;
            h = panel.height();
        }
    } else {
        h = h > 0 ? h : 1;
        w = panel.height() / h * w;
        h = panel.height();
        if (w > panel.width()) {
            h = panel.width() / w * h;
            w = panel.width();
        }
    }
    return QSizeF(w, h);
}

QSizeF TPlanView::ApplyZoomFit(const QSizeF& panel, const QSize& bitmap)
{
    if (!usable(bitmap))
        return panel;
    double w = panel.width();
    double h = bitmap.height() * w / bitmap.width();
    if (h > panel.height()) {
        h = panel.height();
        w = bitmap.width() * h / bitmap.height();
    }
    return QSizeF(w, h);
}

TPlanView::TPlanView(TMasterObject* master, QWidget* parent)
    : QGraphicsView(parent)
    , FMaster(master)
{
    setObjectName(QStringLiteral("VZImageScrollBox"));
    setAlignment(Qt::AlignCenter);
    setRenderHint(QPainter::SmoothPixmapTransform);
    // Every plan item sets the pen and font it draws with: a repaint of a plan with thousands of items
    // need not save and restore the painter around each one.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setDragMode(QGraphicsView::NoDrag);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FZoomBox = new QComboBox(parent ? parent : this);
    FZoomBox->setObjectName(QStringLiteral("cbZoom"));
    FZoomBox->addItems(ZoomItems());
    // Its width follows its texts: "Fit" of another language chosen at run time is read whole.
    FZoomBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // "Fit" in the language shown; the percentages read the same in every language.
    TCaptionTranslator::SetItemKey(FZoomBox, 0, QStringLiteral("label_zoom_fit"));
    FZoomBox->setCurrentIndex(0);
    connect(FZoomBox, &QComboBox::currentIndexChanged, this, [this] {
        try {
            cbZoomChange();
        } catch (...) {
            TVantorLog::Caught("TPlanView: zoom");
        }
    });
    FAheadClock = new QTimer(this);
    FAheadClock->setSingleShot(true);
    FAheadClock->setInterval(AheadDelayMs);
    connect(FAheadClock, &QTimer::timeout, this, [this] {
        try {
            MakePicturesAhead();
        } catch (...) {
            TVantorLog::Caught("TPlanView: pictures ahead");
        }
    });
}

TPlanView::~TPlanView()
{
    StopBlinks();
    // The scene's items refer to the site: they go with the view, before the site.
    setScene(nullptr);
    delete FScene;
}

void TPlanView::Clear()
{
    StopBlinks();
    setScene(nullptr);
    delete FScene;
    FScene = nullptr;
    FPlan = nullptr;
    FArea = nullptr;
    FSubzoneZoomActive = false;
    FMode = TMode::None;
    FAlarmedSubZones.clear();
    FStandIns.clear();
    FAheadClock->stop();
    FAheadViewport = QSize();
}

QSizeF TPlanView::HolderSize() const
{
    return FScene ? FScene->HolderSize() : QSizeF();
}

QSizeF TPlanView::PictureSize(const QSize& bitmap, TMode mode) const
{
    const QSizeF panel = QSizeF(viewport()->size()) - QSizeF(4, 4);
    if (mode == TMode::Fitted)
        return FitSize(panel, bitmap);
    const int index = FZoomBox->currentIndex();
    if (index <= 0)
        return ApplyZoomFit(panel, bitmap);
    return QSizeF(ZoomSize(bitmap, index));
}

void TPlanView::ReplaceScene(TPlanScene* scene)
{
    // Blinks of the plan shown before stop with its pictures.
    StopBlinks();
    setScene(scene);
    delete FScene;
    FScene = scene;
    FAlarmedSubZones.clear();
    FStandIns.clear();
}

void TPlanView::WatchSubZones()
{
    if (!FScene || !FPlan)
        return;
    for (TPlanItemGraphic* item : FScene->PlanItems())
        if (auto* image = dynamic_cast<TimageSensor*>(item);
            image && image->Sensor && !image->Sensor->SubZoneId().isNull())
            connect(image, &TimageSensor::SensorStateChanged, this, &TPlanView::QueueSubZoneStates);
    // A plan shown while a fire goes on shows its sub-zone in alarm at once.
    FollowSubZoneStates();
}

void TPlanView::QueueSubZoneStates()
{
    // A burst of state changes (a fire spreading over a floor) draws the plan picture once.
    if (FSubZonesQueued)
        return;
    FSubZonesQueued = true;
    QTimer::singleShot(0, this, [this] {
        FSubZonesQueued = false;
        try {
            FollowSubZoneStates();
        } catch (...) {
            TVantorLog::Caught("TPlanView: sub-zone states");
        }
    });
}

QSet<const TVirtualZoneSubObject*> TPlanView::AlarmedSubZones() const
{
    QSet<const TVirtualZoneSubObject*> alarmed;
    if (!FScene || !FPlan)
        return alarmed;
    for (TPlanItemGraphic* item : FScene->PlanItems()) {
        const auto* image = dynamic_cast<const TimageSensor*>(item);
        if (!image || !image->Sensor || image->Sensor->SubZoneId().isNull()
            || image->Sensor->GeneralState() != AlarmState)
            continue;
        // Also a sub-zone whose fire zone is gone: the detector in alarm belongs to a zone that is there.
        if (const TVirtualZoneSubObject* sub = FPlan->FindSubByID(image->Sensor->SubZoneId()))
            alarmed.insert(sub);
    }
    return alarmed;
}

std::optional<TPlanItemLook> TPlanView::PlanLook(const TVirtualZoneSubObject* atRest)
{
    QSet<const TVirtualZoneSubObject*> alarmed = FAlarmedSubZones;
    alarmed.remove(atRest);
    std::optional<QImage> picture = TPlanPictureMaker::Made(*FPlan, alarmed);
    if (!picture)
        for (const auto& [standsFor, standIn] : FStandIns)
            if (standsFor == alarmed) {
                if (standIn.isNull())
                    return std::nullopt;
                picture = standIn;
            }
    if (!picture) {
        // The screen-size copy of the whole plan fitted only: a zoomed plan may be many times the
        // picture's size.
        const QSize screen = FMode == TMode::Fitted ? TPlanItemGraphic::DrawnSize(HolderSize()) : QSize();
        TPlanPictureMaker::MakeAhead(*FPlan, alarmed, screen, this, [this, plan = FPlan, alarmed](bool made) {
            try {
                // A picture the maker could not make: the look is drawn at the view's size instead.
                if (!made && plan == FPlan)
                    MakeStandIn(alarmed);
                ApplyPlanLooks();
            } catch (...) {
                TVantorLog::Caught("TPlanView: sub-zone looks");
            }
        });
        return std::nullopt;
    }
    TPlanItemLook look;
    look.Icon = *picture;
    return look;
}

void TPlanView::MakeStandIn(const QSet<const TVirtualZoneSubObject*>& alarmed)
{
    if (!FPlan)
        return;
    std::erase_if(FStandIns, [&alarmed](const auto& standIn) { return standIn.first == alarmed; });
    const QSize size = TPlanItemGraphic::DrawnSize(PictureSize(FPlan->Image.size(), TMode::Fitted));
    FStandIns.emplace_back(alarmed, TPlanPictureMaker::PictureAt(*FPlan, alarmed, size));
}

void TPlanView::FollowSubZoneStates()
{
    // The whole plan only: an enlarged sub-zone, the system plan and a plan without a picture draw no
    // alarm look.
    if (!FScene || !FPlan || FMode == TMode::SubZone || FMode == TMode::None || FPlan->IsSystemVzone
        || FPlan->Image.isNull() || !FScene->PlanPicture())
        return;
    QSet<const TVirtualZoneSubObject*> alarmed = AlarmedSubZones();
    if (alarmed == FAlarmedSubZones)
        return;
    FAlarmedSubZones = std::move(alarmed);
    ApplyPlanLooks();
}

void TPlanView::ApplyPlanLooks()
{
    // Also when a picture made on the maker's thread arrives after the plan was left.
    if (!FScene || !FPlan || FMode == TMode::SubZone || FMode == TMode::None || FPlan->IsSystemVzone
        || FPlan->Image.isNull() || !FScene->PlanPicture())
        return;
    // The looks made at the view's size that no look shown now needs go: the maker is asked again when
    // they are needed again.
    std::erase_if(FStandIns, [this](const auto& standIn) {
        if (standIn.first == FAlarmedSubZones)
            return false;
        return std::none_of(FBlinks.begin(), FBlinks.end(), [this, &standIn](const TBlinkEntry& entry) {
            if (!entry.SubZone || !FAlarmedSubZones.contains(entry.SubZone))
                return false;
            QSet<const TVirtualZoneSubObject*> rest = FAlarmedSubZones;
            rest.remove(entry.SubZone);
            return standIn.first == rest;
        });
    });
    const std::optional<TPlanItemLook> look = PlanLook(nullptr);
    if (look)
        FScene->PlanPicture()->SetLook(*look);
    // A blink under way goes on with the new looks: its dark step shows its own sub-zone at rest.
    for (TBlinkEntry& entry : FBlinks) {
        if (!entry.Target || !entry.Picture || !entry.Looks)
            continue;
        const std::optional<TPlanItemLook> rest = PlanLook(entry.SubZone);
        entry.Looks = std::make_shared<std::pair<TPlanItemLook, TPlanItemLook>>(
            rest.value_or(entry.Looks->first), look.value_or(entry.Looks->second));
        if (!entry.Target->isVisible())
            entry.Picture->SetLook(entry.Looks->first);
    }
}

void TPlanView::ShowPlan(TvirtualZoneObject* plan)
{
    Show(plan, TMode::Fitted);
}

void TPlanView::VZ_pnl_click(TvirtualZoneObject* plan)
{
    Show(plan, TMode::Zoomed);
}

void TPlanView::Show(TvirtualZoneObject* plan, TMode mode)
{
    if (!plan)
        return;
    auto* scene = new TPlanScene(this);
    const QSizeF holder = PictureSize(plan->Image.size(), mode);
    // The system plan holds what lies on no plan: it shows an empty plan, as any plan without a picture
    // does, never the plan shown before it.
    scene->SetPlan(plan, holder);
    FPlan = plan;
    FSubzoneZoomActive = false;
    FMode = mode;
    if (plan->IsSystemVzone)
        scene->PlanPicture()->SetLook(TPlanItemLook());
    else if (FBuilder)
        FBuilder(plan, *scene, holder, nullptr);
    // A plan shown small brings its items closer together than their captions are wide.
    scene->KeepCaptionsApart();
    ReplaceScene(scene);
    WatchSubZones();
    // The other plans' pictures are made while the operator looks at this one: an alarm that brings
    // one of them forward finds it made.
    if (viewport()->size() != FAheadViewport)
        FAheadClock->start();
}

void TPlanView::MakePicturesAhead()
{
    if (!FMaster)
        return;
    FAheadViewport = viewport()->size();
    TPlanPictureMaker::MakeAtRestAhead(FMaster->VirtualZones(), [this](const TvirtualZoneObject& plan) {
        return TPlanItemGraphic::DrawnSize(PictureSize(plan.Image.size(), TMode::Fitted));
    });
}

void TPlanView::ZoomToSubzone(TVirtualZoneSubObject* sub)
{
    if (!sub || !FMaster)
        return;
    // 1. The plan that holds the sub-zone (the last one when several do).
    TvirtualZoneObject* owner = nullptr;
    for (TvirtualZoneObject* plan : FMaster->VirtualZones()) {
        if (plan->IsSystemVzone)
            continue;
        for (const auto& candidate : plan->SubZonesList)
            if (candidate.get() == sub)
                owner = plan;
    }
    if (!owner || owner->Image.isNull())
        return;
    // 2. to 4. The sub-zone drawn on a copy of the plan, and its bounding part of that copy.
    const QRectF bounds = sub->GetRect();
    const int w = static_cast<int>(std::trunc(bounds.width()));
    const int h = static_cast<int>(std::trunc(bounds.height()));
    if (w < 1 || h < 1) {
        // A sub-zone without area has nothing to enlarge.
        TVantorLog::Warning("TPlanView::ZoomToSubzone", QStringLiteral("empty sub-zone ") + sub->Name());
        return;
    }
    QImage copy = owner->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    sub->DrawOnBitmap(copy, false);
    const QImage part
        = copy.copy(QRect(static_cast<int>(bounds.left()), static_cast<int>(bounds.top()), w, h));
    const QSizeF holder = PictureSize(part.size(), TMode::Zoomed);
    auto* scene = new TPlanScene(this);
    scene->SetPlan(owner, holder);
    TPlanItemLook look;
    look.Icon = part;
    scene->PlanPicture()->SetLook(look);
    // 5.
    FPlan = owner;
    FArea = sub;
    FSubzoneZoomActive = true;
    FMode = TMode::SubZone;
    // 6. and 7. Only the plan's devices and intruder items of this sub-zone, placed relative to it as on
    // the whole plan.
    if (FBuilder)
        FBuilder(owner, *scene, holder, sub);
    scene->KeepCaptionsApart();
    ReplaceScene(scene);
    WatchSubZones();
}

void TPlanView::cbZoomChange()
{
    if (FSubzoneZoomActive && FArea)
        ZoomToSubzone(FArea);
    else if (FPlan)
        VZ_pnl_click(FPlan);
}

void TPlanView::Panel1Resize()
{
    switch (FMode) {
    case TMode::Fitted:
        // A relayout that leaves the fitted size as it is keeps the scene, and with it a running blink.
        if (FPlan && FScene && PictureSize(FPlan->Image.size(), TMode::Fitted) == HolderSize())
            break;
        ShowPlan(FPlan);
        break;
    case TMode::Zoomed:
        // Only "Fit" depends on the view's size.
        if (FZoomBox->currentIndex() <= 0)
            VZ_pnl_click(FPlan);
        break;
    case TMode::SubZone:
        if (FZoomBox->currentIndex() <= 0)
            ZoomToSubzone(FArea);
        break;
    case TMode::None:
        break;
    }
}

bool TPlanView::ShowSensorItemPlan(TsensorObject* sensor)
{
    if (!sensor || !FMaster)
        return false;
    TvirtualZoneObject* plan = FMaster->FindVirtZoneByID(sensor->VzoneID());
    if (!plan)
        return false;
    // The plan shown whole already: every event of its devices would otherwise build it anew.
    if (plan != FPlan || FMode != TMode::Fitted)
        ShowPlan(plan);
    return true;
}

void TPlanView::FocusSensorPlan(TsensorObject* sensor)
{
    if (!sensor || sensor->IsCamera())
        return;
    if (ShowSensorItemPlan(sensor))
        StartBlink(sensor);
}

TPlanItemGraphic* TPlanView::SensorGraphic(const TsensorObject* sensor) const
{
    if (!FScene || !sensor)
        return nullptr;
    for (TPlanItemGraphic* item : FScene->PlanItems())
        if (auto* image = dynamic_cast<TimageSensor*>(item); image && image->Sensor == sensor)
            return item;
    return nullptr;
}

void TPlanView::StartBlink(TsensorObject* sensor)
{
    TPlanItemGraphic* graphic = SensorGraphic(sensor);
    // A device that is not placed on the plan shown: nothing to blink.
    if (!graphic)
        return;
    // A device in fire alarm blinks its sub-zone's alarm look with it: the plan picture with and
    // without that sub-zone filled. The look follows the devices' states as they are now, even when the
    // notice of this alarm is still on its way.
    FollowSubZoneStates();
    TPlanItemGraphic* picture = nullptr;
    auto looks = std::make_shared<std::pair<TPlanItemLook, TPlanItemLook>>();
    const TVirtualZoneSubObject* sub
        = FPlan && !sensor->SubZoneId().isNull() ? FPlan->FindSubByID(sensor->SubZoneId()) : nullptr;
    if (sub && FAlarmedSubZones.contains(sub) && sensor->GeneralState() == AlarmState) {
        picture = FScene->PlanPicture();
        // Until the picture without this sub-zone's fill is made, both steps show the plan as it is.
        looks->second = picture->Look();
        looks->first = PlanLook(sub).value_or(looks->second);
    } else {
        sub = nullptr;
    }
    Blink(graphic, picture, looks, FireBlinkPeriodMs, sub);
}

QTimer* TPlanView::BlinkClock(int periodMs)
{
    for (const auto& [period, clock] : FBlinkClocks)
        if (period == periodMs)
            return clock;
    auto* clock = new QTimer(this);
    // A coarse timer may come up to a twentieth early: every step keeps its full length.
    clock->setTimerType(Qt::PreciseTimer);
    clock->setInterval(periodMs);
    connect(clock, &QTimer::timeout, this, [this, periodMs] {
        try {
            BlinkTick(periodMs);
        } catch (...) {
            TVantorLog::Caught("TPlanView: blink");
        }
    });
    FBlinkClocks.emplace_back(periodMs, clock);
    return clock;
}

void TPlanView::Blink(TPlanItemGraphic* graphic, TPlanItemGraphic* pictureItem, TLooks looks, int periodMs,
    const TVirtualZoneSubObject* subZone)
{
    if (!graphic)
        return;
    QTimer* clock = BlinkClock(periodMs);
    // A picture that blinks already starts its blink again: two toggles a tick would show no blink.
    auto same = std::find_if(FBlinks.begin(), FBlinks.end(),
        [graphic](const TBlinkEntry& entry) { return entry.Target == graphic; });
    if (same == FBlinks.end()) {
        FBlinks.push_back(TBlinkEntry { graphic, pictureItem, std::move(looks), subZone, periodMs, 0 });
    } else {
        same->Toggles = 0;
        same->PeriodMs = periodMs;
        if (pictureItem) {
            same->Picture = pictureItem;
            same->Looks = std::move(looks);
            same->SubZone = subZone;
        }
    }
    if (!clock->isActive())
        clock->start();
}

void TPlanView::BlinkTick(int periodMs)
{
    std::vector<TBlinkEntry> running;
    running.reserve(FBlinks.size());
    bool paceGoesOn = false;
    for (TBlinkEntry& entry : FBlinks) {
        // The picture went (another plan, the site closed): its blink ends with it.
        if (!entry.Target)
            continue;
        if (entry.PeriodMs != periodMs) {
            running.push_back(std::move(entry));
            continue;
        }
        if (entry.Toggles < BlinkToggles) {
            const bool show = !entry.Target->isVisible();
            entry.Target->setVisible(show);
            if (entry.Picture)
                entry.Picture->SetLook(show ? entry.Looks->second : entry.Looks->first);
            ++entry.Toggles;
            running.push_back(std::move(entry));
            paceGoesOn = true;
            continue;
        }
        // The picture stays shown, with its alarm look: its plan is the plan shown.
        entry.Target->setVisible(true);
        if (entry.Picture)
            entry.Picture->SetLook(entry.Looks->second);
    }
    FBlinks = std::move(running);
    if (!paceGoesOn)
        BlinkClock(periodMs)->stop();
}

bool TPlanView::ShowPlanById(const QUuid& planId)
{
    TvirtualZoneObject* plan = FMaster && !planId.isNull() ? FMaster->FindVirtZoneByID(planId) : nullptr;
    if (!plan)
        return false;
    if (plan != FPlan || FMode != TMode::Fitted)
        ShowPlan(plan);
    return true;
}

TPlanItemGraphic* TPlanView::ItemGraphic(const TPlanItemPresentation* item) const
{
    if (!FScene || !item)
        return nullptr;
    for (TPlanItemGraphic* graphic : FScene->PlanItems())
        if (graphic->Presentation() == item)
            return graphic;
    return nullptr;
}

bool TPlanView::BlinkItem(TPlanItemPresentation* item)
{
    if (!item || !ShowPlanById(item->VZoneID))
        return false;
    // Only a picture on the plan now shown blinks: an item that is not placed has none.
    if (TPlanItemGraphic* graphic = ItemGraphic(item))
        Blink(
            graphic, nullptr, std::make_shared<std::pair<TPlanItemLook, TPlanItemLook>>(), ItemBlinkPeriodMs);
    return true;
}

int TPlanView::BlinksRunning() const
{
    return static_cast<int>(std::count_if(
        FBlinks.begin(), FBlinks.end(), [](const TBlinkEntry& entry) { return !entry.Target.isNull(); }));
}

void TPlanView::StopBlinks()
{
    FBlinks.clear();
    for (const auto& [period, clock] : FBlinkClocks)
        clock->stop();
}

void TPlanView::wheelEvent(QWheelEvent* event)
{
    const int index = FZoomBox->currentIndex();
    if (event->angleDelta().y() <= 0) {
        if (index < ZoomCount - 1)
            FZoomBox->setCurrentIndex(index + 1);
    } else if (index > 0) {
        FZoomBox->setCurrentIndex(index - 1);
    }
    event->ignore();
}

void TPlanView::mousePressEvent(QMouseEvent* event)
{
    FMouseDown = true;
    FDownAt = event->position().toPoint();
    FScrollAtDown = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->setCursor(Qt::SizeAllCursor);
    QGraphicsView::mousePressEvent(event);
}

void TPlanView::mouseMoveEvent(QMouseEvent* event)
{
    if (FMouseDown) {
        const QPoint delta = event->position().toPoint() - FDownAt;
        // A hand that shakes by a pixel does not move the plan.
        if (std::abs(delta.x()) > 1 || std::abs(delta.y()) > 1) {
            horizontalScrollBar()->setValue(FScrollAtDown.x() - delta.x());
            verticalScrollBar()->setValue(FScrollAtDown.y() - delta.y());
            viewport()->update();
        }
    }
    QGraphicsView::mouseMoveEvent(event);
}

void TPlanView::mouseReleaseEvent(QMouseEvent* event)
{
    FMouseDown = false;
    viewport()->unsetCursor();
    QGraphicsView::mouseReleaseEvent(event);
}

void TPlanView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGraphicsView::mouseDoubleClickEvent(event);
    for (QGraphicsItem* item : items(event->position().toPoint())) {
        auto* image = dynamic_cast<TimageSensor*>(item);
        if (image && image->Sensor && image->Sensor->IsCamera()) {
            // CameraImgDblClick: the camera behind the picture.
            if (OnCameraDoubleClick)
                OnCameraDoubleClick(image->Sensor);
            return;
        }
    }
}
