#pragma once
// A plan on a graphics scene: the plan picture stretched over the plan layout and the items placed on
// it. Scene coordinates are plan-layout pixels; resizing the layout re-aligns every item.
#include <QGraphicsScene>
#include <QList>
#include <QSizeF>

class TimageSensor;
class TPlanItemGraphic;
class TvirtualZoneObject;

class TPlanScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit TPlanScene(QObject* parent = nullptr);

    // Shows the plan's picture (with its sub-zones drawn on it, in red when alarm is set) on a layout
    // of the given size.
    void SetPlan(TvirtualZoneObject* plan, const QSizeF& holder, bool subZonesInAlarm = false);
    TvirtualZoneObject* Plan() const { return FPlan; }
    TimageSensor* PlanPicture() const { return FPicture; }

    // Places an item view on the plan; the scene owns it.
    void AddPlanItem(TPlanItemGraphic* item);
    // Takes an item view off the plan and frees it (nothing for a view the plan does not hold).
    void RemovePlanItem(TPlanItemGraphic* item);
    const QList<TPlanItemGraphic*>& PlanItems() const { return FItems; }

    QSizeF HolderSize() const { return FHolder; }
    void SetHolderSize(const QSizeF& holder);

private:
    TvirtualZoneObject* FPlan = nullptr;
    TimageSensor* FPicture = nullptr;
    QList<TPlanItemGraphic*> FItems;
    QSizeF FHolder;
};
