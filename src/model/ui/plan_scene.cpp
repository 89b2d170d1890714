#include "model/ui/plan_scene.h"

#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"

#include <QPixmapCache>

namespace {

using TInAlarm = std::function<bool(const TVirtualZoneSubObject*)>;

// Everything a plan's picture with its sub-zones is drawn from.
QString SubZonesKey(const TvirtualZoneObject& plan, const TInAlarm& inAlarm)
{
    QString key = QString::number(plan.Image.cacheKey());
    for (const auto& sub : plan.SubZonesList) {
        key += QStringLiteral("|%1,%2,%3,%4,%5:")
                   .arg(inAlarm(sub.get()) ? 1 : 0)
                   .arg(sub->LineColor)
                   .arg(double(sub->LineWidth), 0, 'g', 9)
                   .arg(double(sub->LabelPos.X), 0, 'g', 9)
                   .arg(double(sub->LabelPos.Y), 0, 'g', 9);
        for (const auto& point : sub->Points)
            key += QStringLiteral("%1,%2;").arg(double(point.X), 0, 'g', 9).arg(double(point.Y), 0, 'g', 9);
        key += sub->Name();
    }
    return key;
}

// A plan's picture with its sub-zones drawn on it, each filled as inAlarm tells.
QImage PictureWithSubZonesAsTold(const TvirtualZoneObject& plan, const TInAlarm& inAlarm)
{
    // A plan brought forward again and again (each intruder alarm may bring its plan) shows the very
    // picture of its last showing: one instance, so its screen-size copy is found made too. GUI thread
    // only; a handful of plans at a few states, bounded in bytes as a plan picture may be large.
    static QHash<QString, QImage> pictures;
    static qint64 bytes = 0;
    constexpr qint64 MaxBytes = qint64(256) * 1024 * 1024;
    const QString key = SubZonesKey(plan, inAlarm);
    if (const auto found = pictures.constFind(key); found != pictures.cend())
        return *found;
    QImage picture = plan.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const auto& sub : plan.SubZonesList)
        sub->DrawOnBitmap(picture, inAlarm(sub.get()));
    if (bytes + picture.sizeInBytes() > MaxBytes) {
        pictures.clear();
        bytes = 0;
    }
    pictures.insert(key, picture);
    bytes += picture.sizeInBytes();
    return picture;
}

} // namespace

QImage TPlanScene::PictureWithSubZones(const TvirtualZoneObject& plan, bool alarm)
{
    return PictureWithSubZonesAsTold(plan, [alarm](const TVirtualZoneSubObject*) { return alarm; });
}

QImage TPlanScene::PictureWithSubZones(
    const TvirtualZoneObject& plan, const QSet<const TVirtualZoneSubObject*>& alarmed)
{
    return PictureWithSubZonesAsTold(
        plan, [&alarmed](const TVirtualZoneSubObject* sub) { return alarmed.contains(sub); });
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
        if (!look.Icon.isNull() && !plan->SubZonesList.empty())
            look.Icon = PictureWithSubZones(*plan, subZonesInAlarm);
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
    if (FHolder.isValid())
        item->Realign(FHolder);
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
    for (TPlanItemGraphic* item : FItems)
        item->Realign(holder);
}
