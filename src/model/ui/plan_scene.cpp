#include "model/ui/plan_scene.h"

#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_picture_maker.h"

#include <QPixmapCache>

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
}

void TPlanScene::RemovePlanItem(TPlanItemGraphic* item)
{
    if (!item || !FItems.removeOne(item))
        return;
    removeItem(item);
    delete item;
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
}
