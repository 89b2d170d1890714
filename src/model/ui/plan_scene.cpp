#include "model/ui/plan_scene.h"

#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_picture_maker.h"

#include <QHash>
#include <QPixmapCache>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

QImage TPlanScene::PictureWithSubZones(const TvirtualZoneObject& plan, bool alarm)
{
    TPlanPictureMaker::TAlarmed alarmed;
    if (alarm)
        for (const auto& sub : plan.SubZonesList)
            alarmed.insert(sub.get());
    return TPlanPictureMaker::Picture(plan, alarmed);
}

QImage TPlanScene::PictureWithSubZones(
    const TvirtualZoneObject& plan, const QSet<const TVirtualZoneSubObject*>& alarmed)
{
    return TPlanPictureMaker::Picture(plan, alarmed);
}

TPlanScene::TPlanScene(QObject* parent)
    : QGraphicsScene(parent)
{
    // A plan picture alone may take several megabytes at screen size.
    QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), 64 * 1024));
    setItemIndexMethod(QGraphicsScene::BspTreeIndex);
}

void TPlanScene::SetPlan(TvirtualZoneObject* plan, const QSizeF& holder, bool subZonesInAlarm)
{
    FPlan = plan;
    if (!FPicture) {
        FPicture = new TimageSensor(plan);
        FPicture->setZValue(-1);
        addItem(FPicture);
    }
    FPicture->VirtualZone = plan;
    TPlanItemLook look;
    if (plan) {
        look.Icon = plan->Image;
        if (!look.Icon.isNull() && !plan->SubZonesList.empty()) {
            TPlanPictureMaker::TAlarmed alarmed;
            if (subZonesInAlarm)
                for (const auto& sub : plan->SubZonesList)
                    alarmed.insert(sub.get());
            QImage picture = TPlanPictureMaker::Picture(*plan, alarmed);
            // A picture of the plan's size that cannot be made: one of the size shown, else the plan alone.
            if (picture.isNull())
                picture = TPlanPictureMaker::PictureAt(*plan, alarmed, TPlanItemGraphic::DrawnSize(holder));
            if (!picture.isNull())
                look.Icon = picture;
        }
    }
    FPicture->SetLook(look);
    SetHolderSize(holder);
}

void TPlanScene::AddPlanItem(TPlanItemGraphic* item)
{
    if (!item)
        return;
    FItems.append(item);
    addItem(item);
    if (FHolder.isValid()) {
        item->SetCaptionRoom(sceneRect());
        item->Realign(FHolder);
    }
    if (FCaptionsApart) {
        connect(item, &TPlanItemGraphic::CaptionHomeChanged, this, &TPlanScene::QueueCaptionsApart);
        connect(item, &QGraphicsObject::visibleChanged, this, &TPlanScene::QueueCaptionsApart);
        QueueCaptionsApart();
    }
}

void TPlanScene::RemovePlanItem(TPlanItemGraphic* item)
{
    if (!item || !FItems.removeOne(item))
        return;
    removeItem(item);
    delete item;
    if (FCaptionsApart)
        QueueCaptionsApart();
}

void TPlanScene::SetHolderSize(const QSizeF& holder)
{
    FHolder = holder;
    setSceneRect(QRectF(QPointF(0, 0), holder));
    if (FPicture)
        FPicture->SetIconRect(QRectF(QPointF(0, 0), holder));
    // Captions stay on the plan layout, which is all the plan view shows of the plan.
    for (TPlanItemGraphic* item : FItems) {
        item->SetCaptionRoom(sceneRect());
        item->Realign(holder);
    }
    if (FCaptionsApart)
        PlaceCaptionsApart();
}

void TPlanScene::KeepCaptionsApart()
{
    if (FCaptionsApart)
        return;
    FCaptionsApart = true;
    for (TPlanItemGraphic* item : FItems) {
        connect(item, &TPlanItemGraphic::CaptionHomeChanged, this, &TPlanScene::QueueCaptionsApart);
        connect(item, &QGraphicsObject::visibleChanged, this, &TPlanScene::QueueCaptionsApart);
    }
    PlaceCaptionsApart();
}

void TPlanScene::QueueCaptionsApart()
{
    // A burst of changes (a plan's worth of captions renamed) places the captions once.
    if (FCaptionsQueued)
        return;
    FCaptionsQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (FCaptionsQueued)
            PlaceCaptionsApart();
    });
}

void TPlanScene::PlaceCaptionsApart()
{
    FCaptionsQueued = false;
    struct TCaption {
        TPlanItemGraphic* Item;
        QRectF Home;
    };
    std::vector<TCaption> captions;
    captions.reserve(FItems.size());
    for (TPlanItemGraphic* item : FItems) {
        const QRectF home = item->CaptionHome();
        if (item->isVisible() && !home.isEmpty())
            captions.push_back({ item, home });
        else
            item->SetCaptionShift({});
    }
    // Higher captions first, then those further left: on a row of items the first keeps its place.
    std::stable_sort(captions.begin(), captions.end(), [](const TCaption& a, const TCaption& b) {
        return a.Home.top() != b.Home.top() ? a.Home.top() < b.Home.top() : a.Home.left() < b.Home.left();
    });
    // The captions placed so far, by the cells of a grid they touch.
    constexpr double Cell = 64;
    constexpr std::size_t MaxInCell = 64;
    QHash<quint64, std::vector<QRectF>> placed;
    const auto cellsOf = [&](const QRectF& r, const auto& visit) {
        const auto first = [](double v) { return static_cast<qint32>(std::floor(v / Cell)); };
        for (qint32 y = first(r.top()); y <= first(r.bottom()); ++y)
            for (qint32 x = first(r.left()); x <= first(r.right()); ++x)
                if (!visit((quint64(quint32(y)) << 32) | quint32(x)))
                    return false;
        return true;
    };
    const auto isFree = [&](const QRectF& r) {
        return cellsOf(r, [&](quint64 cell) {
            const auto found = placed.constFind(cell);
            if (found == placed.constEnd())
                return true;
            // A pile of captions (items stacked on one spot) leaves no free place there; it is not
            // searched caption by caption.
            if (found->size() > MaxInCell)
                return false;
            for (const QRectF& other : *found)
                if (other.intersects(r))
                    return false;
            return true;
        });
    };
    const QRectF room = sceneRect();
    for (const TCaption& caption : captions) {
        const QRectF home = caption.Home;
        const QRectF icon = caption.Item->IconRect();
        const double step = home.height() + 1;
        // Below the icon: the caption's top one pixel under the icon's bottom, on whole pixels.
        const double below = icon.isEmpty() ? 0 : std::ceil(icon.bottom() + 1 - home.top());
        QPointF shift;
        if (!isFree(home)) {
            const double tries[] = { below, -step, below + step, -2 * step, below + 2 * step, -3 * step };
            for (const double dy : tries) {
                const QRectF at = home.translated(0, dy);
                if (dy != 0 && (room.isEmpty() || room.contains(at)) && isFree(at)) {
                    shift = QPointF(0, dy);
                    break;
                }
            }
        }
        caption.Item->SetCaptionShift(shift);
        const QRectF at = home.translated(shift);
        cellsOf(at, [&](quint64 cell) {
            placed[cell].push_back(at);
            return true;
        });
    }
}
