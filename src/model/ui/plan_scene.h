#pragma once
// A plan on a graphics scene: the plan picture stretched over the plan layout and the items placed on
// it. Scene coordinates are plan-layout pixels; resizing the layout re-aligns every item.
#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSizeF>

#include <functional>

class TimageSensor;
class TVirtualZoneSubObject;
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
    // The plan's picture with its sub-zones drawn on it: the same image for as long as the plan's picture
    // and sub-zones stay as they are.
    static QImage PictureWithSubZones(const TvirtualZoneObject& plan, bool alarm);
    // The same with only the given sub-zones filled in alarm.
    static QImage PictureWithSubZones(
        const TvirtualZoneObject& plan, const QSet<const TVirtualZoneSubObject*>& alarmed);
    TimageSensor* PlanPicture() const { return FPicture; }

    // Places an item view on the plan; the scene owns it.
    void AddPlanItem(TPlanItemGraphic* item);
    // Takes an item view off the plan and frees it (nothing for a view the plan does not hold).
    void RemovePlanItem(TPlanItemGraphic* item);
    const QList<TPlanItemGraphic*>& PlanItems() const { return FItems; }

    QSizeF HolderSize() const { return FHolder; }
    void SetHolderSize(const QSizeF& holder);

    // From now on no caption covers another where the plan has room: the plan shown small brings items
    // closer together than their captions are wide. A caption keeps its place by its item's rule unless
    // a caption placed before it (higher up, then further left) takes that place; it then goes below its
    // icon, else one or more caption heights above or below those places, the first that is free and on
    // the plan; where none is, it stays where its rule puts it. Placed again whenever a caption's place by
    // its rule changes, the plan's size changes or an item comes or goes.
    void KeepCaptionsApart();
    bool KeepsCaptionsApart() const { return FCaptionsApart; }

    // Where and whether an item view stands after its item changed. Unset, a view shows while its item
    // is placed, at the item's stored position: right for a scene that holds one plan's items only. A
    // scene that holds the items of every plan (the designer's) decides by the plan it shows.
    std::function<void(TPlanItemGraphic&)> PlaceChangedItem;

private:
    void PlaceCaptionsApart();
    void QueueCaptionsApart();
    // Places the captions again when the item's caption moves by its rule or the item shows or hides.
    void WatchCaption(TPlanItemGraphic* item);

    bool FCaptionsApart = false;
    bool FCaptionsQueued = false;
    TvirtualZoneObject* FPlan = nullptr;
    TimageSensor* FPicture = nullptr;
    QList<TPlanItemGraphic*> FItems;
    QSizeF FHolder;
};
