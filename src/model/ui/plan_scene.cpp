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

namespace {

// Rectangles of a plan by the cells of a grid they touch, each with what it belongs to.
class TRectGrid {
public:
    void Add(const QRectF& rect, const void* owner)
    {
        if (rect.isEmpty())
            return;
        ForCells(rect, [&](quint64 cell) {
            FCells[cell].push_back({ rect, owner });
            return true;
        });
    }
    // Whether rect overlaps none of the rectangles but those of except.
    bool Free(const QRectF& rect, const void* except) const
    {
        return ForCells(rect, [&](quint64 cell) {
            const auto found = FCells.constFind(cell);
            if (found == FCells.constEnd())
                return true;
            // A pile (items stacked on one spot) leaves no free place there; it is not searched one by
            // one.
            if (found->size() > MaxInCell)
                return false;
            for (const TEntry& entry : *found)
                if (entry.Owner != except && entry.Rect.intersects(rect))
                    return false;
            return true;
        });
    }

private:
    static constexpr double Cell = 64;
    static constexpr std::size_t MaxInCell = 64;
    struct TEntry {
        QRectF Rect;
        const void* Owner;
    };
    // Visits the cells rect touches while visit says go on; false when it stopped.
    template <typename TVisit> static bool ForCells(const QRectF& rect, const TVisit& visit)
    {
        const auto first = [](double v) { return static_cast<qint32>(std::floor(v / Cell)); };
        for (qint32 y = first(rect.top()); y <= first(rect.bottom()); ++y)
            for (qint32 x = first(rect.left()); x <= first(rect.right()); ++x)
                if (!visit((quint64(quint32(y)) << 32) | quint32(x)))
                    return false;
        return true;
    }
    QHash<quint64, std::vector<TEntry>> FCells;
};

} // namespace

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
        WatchCaption(item);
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
    for (TPlanItemGraphic* item : FItems)
        WatchCaption(item);
    PlaceCaptionsApart();
}

void TPlanScene::WatchCaption(TPlanItemGraphic* item)
{
    connect(item, &TPlanItemGraphic::CaptionHomeChanged, this, &TPlanScene::QueueCaptionsApart);
    connect(item, &QGraphicsObject::visibleChanged, this, &TPlanScene::QueueCaptionsApart);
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
    TRectGrid icons;
    for (TPlanItemGraphic* item : FItems) {
        if (!item->isVisible()) {
            item->SetCaptionShift({});
            continue;
        }
        icons.Add(item->IconRect(), item);
        const QRectF home = item->CaptionHome();
        if (!home.isEmpty())
            captions.push_back({ item, home });
        else
            item->SetCaptionShift({});
    }
    // Higher captions first, then those further left: on a row of items the first keeps its place.
    std::stable_sort(captions.begin(), captions.end(), [](const TCaption& a, const TCaption& b) {
        return a.Home.top() != b.Home.top() ? a.Home.top() < b.Home.top() : a.Home.left() < b.Home.left();
    });
    TRectGrid placed;
    const QRectF room = sceneRect();
    for (const TCaption& caption : captions) {
        const QRectF home = caption.Home;
        const QRectF icon = caption.Item->IconRect();
        const double step = home.height() + 1;
        // Below the icon: the caption's top one pixel under the icon's bottom, on whole pixels.
        const double below = icon.isEmpty() ? 0 : std::ceil(icon.bottom() + 1 - home.top());
        QPointF shift;
        // A caption stays where its rule puts it unless a caption placed before took that place; moved,
        // it covers no other caption and no other item's icon.
        if (!placed.Free(home, caption.Item)) {
            const double tries[] = { below, -step, below + step, -2 * step, below + 2 * step, -3 * step };
            for (const double dy : tries) {
                const QRectF at = home.translated(0, dy);
                if (dy != 0 && (room.isEmpty() || room.contains(at)) && placed.Free(at, caption.Item)
                    && icons.Free(at, caption.Item)) {
                    shift = QPointF(0, dy);
                    break;
                }
            }
        }
        caption.Item->SetCaptionShift(shift);
        placed.Add(home.translated(shift), caption.Item);
    }
}
