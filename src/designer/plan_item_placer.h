#pragma once
// Places the site's items on the plan a TPlanDesk has selected and takes them off again: fire devices
// (the sub-zone chosen once for all of them, or the one shown), Vostrel zones and outputs with their
// copies (the one placed is the copy the plan draws), bus devices, Kelto zones and sirens. Keeps each
// plan's item lists and the add/remove buttons of the tree rows in step, and takes everything off a
// removed plan or panel. The desk draws what is placed and answers which sub-zone an item goes into.
// GUI thread only.
#include <QList>
#include <QUuid>

class TDesignerTree;
class TKeltoPlanItem;
class TMasterObject;
class TPlanDesk;
class TPlanItemPresentation;
class TRemovedObjects;
class TsensorObject;
class TvirtualZoneObject;
class TVostrelDevice;

class TPlanItemPlacer {
public:
    explicit TPlanItemPlacer(TPlanDesk& desk);

    // The site in use; none before a site is made.
    void SetSite(TMasterObject* master, TDesignerTree* tree);

    // Places the unplaced and unplaces the placed fire items (the sub-zone is chosen once).
    void TogglePlanSensors(const QList<TsensorObject*>& sensors);
    // The device leaves the sub-zone it was placed in: its row goes back below its fire zone.
    void LeaveSubZone(TsensorObject& sensor);
    // A fire item's button: the item with the other selected items of its tree parent.
    void ToggleSensorFromTree(TsensorObject& sensor);
    // Vostrel zone, output or device; Kelto zone or siren. Raises EVantorError with "Error adding Vostrel
    // item " or "Error adding Kelto item " and the cause.
    void ToggleIntruderItem(TPlanItemPresentation& item);
    // Everything placed on plan taken off it.
    void UnplacePlanItems(TvirtualZoneObject& plan);
    // Everything of a panel taken off its plans, its items' blinks ended.
    void UnplacePanelItems(const QUuid& panelId);
    // gone's sub-zones are about to be freed: no item of the site names one of them as its sub-zone any
    // more, placed or not, so no saved record names a sub-zone that is gone.
    void ForgetSubZones(const TRemovedObjects& gone);

    // The copies of a Vostrel zone or output (the same index on the same panel); the item alone when it
    // has none, nothing when its panel is gone.
    QList<TPlanItemPresentation*> CopiesOf(TPlanItemPresentation& item) const;
    // Whether a Vostrel zone or output has copies, and whether it is the copy its plan draws.
    static bool HasCopies(const TPlanItemPresentation& item);
    static bool IsSet(const TPlanItemPresentation& item);
    // The panel an intruder item belongs to (null for a bus device, which names none).
    static QUuid PanelOf(const TPlanItemPresentation& item);

private:
    TvirtualZoneObject* Selected() const;
    // The sub-zone of the selected plan an intruder item goes into: asked when the plan has any.
    QUuid ChosenSubZoneId() const;
    void SetSensorButton(TsensorObject& sensor, bool placed);
    void SetIntruderButton(TPlanItemPresentation& item, bool placed);
    void RemoveFromPlanList(TPlanItemPresentation& item, TvirtualZoneObject* plan);
    void AppendToPlanList(TPlanItemPresentation& item, TvirtualZoneObject& plan);
    void ToggleVostrelZoneOrPGM(TPlanItemPresentation& item);
    void ToggleVostrelDevice(TVostrelDevice& device);
    void ToggleKelto(TKeltoPlanItem& item);
    void UnplaceIntruder(TPlanItemPresentation& item);

    TPlanDesk& FDesk;
    TMasterObject* FMaster = nullptr;
    TDesignerTree* FTree = nullptr;
};
