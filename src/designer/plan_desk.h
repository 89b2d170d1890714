#pragma once
// The designer's plans at work: the plan strip's cards and the selected plan, adding, editing and
// removing plans, the zoom of the plan view, the sub-zone editor, placing and unplacing the site's items
// on the selected plan, dragging their icons, dragging fire items from the tree onto the plan, and
// finding an item on its plan by making it blink. The main window owns one and hands it the site each
// time a site is made; the numbers come from TPlanViewMath, the item geometry from TPlanItemGeometry.
// The desk owns its parts: the cards (TPlanStrip), the placing of items (TPlanItemPlacer), the outline
// being drawn (TSubzoneOutline), the view's and the tree's events (TPlanViewEvents, TPlanTreeDrag) and
// the blinks (TPlanBlinker). Everything runs on the GUI thread.
#include "designer/plan_card.h"
#include "designer/plan_strip.h"
#include "designer/subzone_outline.h"
#include "model/items/plan_item_geometry.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QTreeWidget>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDrag;
class QGraphicsView;
class QPushButton;
class QTimer;
class QTreeWidget;
class QWidget;
class TDesignerTree;
class TKeltoPlanItem;
class TMasterObject;
class TPlanBlinker;
class TPlanCard;
class TPlanItemGraphic;
class TRemovedObjects;
class TSiteRemoval;
class TPlanItemPlacer;
class TPlanItemPresentation;
class TPlanScene;
class TPlanTreeDrag;
class TPlanViewEvents;
class TRemovePanelFileData;
class TsensorObject;
class TvirtualZoneObject;
class TVirtualZoneSubObject;
class TVostrelDevice;
class TVostrelPGM;
class TVostrelZone;
class TzoneObject;

class TPlanDesk : public QObject {
    Q_OBJECT
public:
    // What the desk asks of its owner; tests answer them without dialogs.
    struct THooks {
        // The translated question "txt_confirm", naming what goes, answered Yes before plan goes, or its
        // sub-zone subZone when given. Default: no.
        std::function<bool(const TvirtualZoneObject& plan, const TVirtualZoneSubObject* subZone)> Confirm;
        // The sub-zone of plan an item goes into; none for Cancel. Default: none.
        std::function<TVirtualZoneSubObject*(TvirtualZoneObject& plan)> ChooseSubZone;
        // The name of a drawn sub-zone (never empty); none for Cancel. Default: none.
        std::function<std::optional<QString>()> AskSubZoneName;
        // Shows an error line (the footer). Default: the log.
        std::function<void(const QString&)> ShowError;
        // Runs a drag from the tree. Default: QDrag::exec with the link action.
        std::function<void(QDrag&)> ExecDrag;
    };

    static constexpr std::uint32_t SelectedAreaFill = 0x1FFFFFFFu;
    // Wait after a drop before the dropped item is placed.
    static constexpr int DropDelayMs = 100;
    // A tree drag starts after the pointer moved more than this.
    static constexpr int TreeDragDistance = 10;
    static const QString ItemMimeType; // "application/x-vantor-plan-item"

    // view: the plan view (its scene is the site's plan layout); strip: the widget the cards go in
    // (a horizontal box layout; created when missing).
    TPlanDesk(QGraphicsView& view, QWidget& strip, QObject* parent = nullptr);
    ~TPlanDesk() override;

    THooks Hooks;

    // The site in use; none before a site is made. Reset forgets the old one first.
    void SetSite(TMasterObject* master, TDesignerTree* tree, TPlanScene* scene);
    // Where replaced plan pictures are listed for deletion at the next save.
    void SetFileRemover(TRemovePanelFileData* fileRemover) { FFileRemover = fileRemover; }
    // Before the site goes (project load, close): blinks cancelled, cards freed, nothing selected.
    void Reset();

    // ---- plans ----
    // A plan picture from a file, read under the picture cap of TPictureCache and scaled down as
    // TPlanViewMath::LoadedPlanSize says. Raises EVantorError when the file is not a picture or too large.
    static QImage LoadPlanImage(const QString& file);
    // The card of a plan (none for the system plan), placed at slot in the strip.
    TPlanCard* AppendPlan(TvirtualZoneObject* plan, int slot);
    // A new plan from a loaded picture: appended to the site, carded, with its display settings; not
    // selected. An empty name becomes "No name".
    TvirtualZoneObject* AddPlan(const QString& name, const QImage& image, const QString& imagePath);
    // Renames the selected plan; a replaced picture gets a new file name of its own and the old file is
    // listed for deletion at the next save. False with no plan selected.
    bool ApplyPlanEdit(const QString& name, const QImage& replacedImage);
    // Asks, then removes the plan: its items unplaced, its sub-zones and settings key gone, the
    // neighbour selected when it was the selected plan. False when not removed.
    bool RemovePlan(TvirtualZoneObject* plan);
    // Selects and shows a plan (none keeps the selection and shows it again).
    void SelectPlan(TvirtualZoneObject* plan);
    TvirtualZoneObject* Selected() const { return FSelected; }
    TPlanCard* CardOf(const QUuid& planId) const;
    QList<TPlanCard*> Cards() const;

    // ---- zoom ----
    QComboBox* ZoomBox() const { return FZoom; }
    // Sizes the plan view for the zoom item and the shown bitmap.
    void ApplyZoom();
    void ZoomChanged();
    void Wheel(int delta);
    // Size of the plan view (the layout) and of the bitmap it shows.
    QSizeF ViewSize() const;
    QSize BitmapSize() const;
    // The picture the view shows, as a fire device's position is read against it.
    TPlanItemGeometry::TPlanPicture ShownPicture() const;

    // ---- sub-zones ----
    // Starts drawing a sub-zone of zone on the selected plan; false with no plan or zone.
    bool StartSubZone(TzoneObject* zone);
    bool IsDrawArea() const { return FOutline.IsDrawing(); }
    const TVirtualZoneSubObject* Drawing() const { return FOutline.Area(); }
    // The selected sub-zone (the plan view shows it alone), or none.
    TVirtualZoneSubObject* Area() const { return FArea; }
    bool IsSubzoneView() const { return FSubzoneView; }
    void SelectSubzone(TVirtualZoneSubObject* subZone);
    // Asks, then removes a sub-zone: its detectors unplaced, no view left on it, and the plan unlocked
    // from its fire zone when it was its last sub-zone.
    bool RemoveSubzone(TVirtualZoneSubObject* subZone);
    TVirtualZoneSubObject* FindSubzoneById(const QUuid& id) const;
    TvirtualZoneObject* FindPlanOfSubzone(const TVirtualZoneSubObject* subZone) const;
    // The line colour of the next sub-zone.
    std::uint32_t NewLineColor = 0xFF0000FFu;
    int NewLineWidth = 5;

    // ---- placing ----
    // Places the unplaced and unplaces the placed fire items (the sub-zone is chosen once).
    void TogglePlanSensors(const QList<TsensorObject*>& sensors);
    // A fire item's button: the item with the other selected items of its tree parent.
    void ToggleSensorFromTree(TsensorObject& sensor);
    // Vostrel zone, output or device; Kelto zone or siren. Raises EVantorError with "Error adding Vostrel
    // item " or "Error adding Kelto item " and the cause.
    void ToggleIntruderItem(TPlanItemPresentation& item);

    // ---- mouse on the plan view (scene coordinates = layout pixels) ----
    void PressAt(const QPointF& p, Qt::MouseButton button);
    void MoveTo(const QPointF& p);
    void ReleaseAt(const QPointF& p, Qt::MouseButton button);
    void DoubleClickAt(const QPointF& p);
    bool IsDraggingItem() const { return FDragged != nullptr; }
    // An item dragged to the edge of a view that shows part of the plan scrolls the view, the item
    // under the pointer, at this pace, while the pointer stays there.
    static constexpr int EdgeScrollMs = 30;
    bool IsEdgeScrolling() const;
    // A button is held on the view (a drag or a pan may follow).
    bool IsPointerDown() const { return FMouseDown; }

    // ---- dragging fire items from the tree ----
    void WatchTree(QTreeWidget& tree);
    // The item a drop on the plan view carried (its GUID): placed (or taken off) DropDelayMs after the
    // drop, when the tree still has it; it then becomes the highlighted row and its panel is shown.
    void DropOnPlan(const QUuid& id);

    // ---- locating ----
    void LocateSensor(TsensorObject& sensor);
    void LocateIntruderItem(TPlanItemPresentation& item);
    TPlanBlinker& Blinker() const { return *FBlinker; }
    int SensorBlinkMs = 150;
    int VostrelBlinkMs = 200;

    // A panel is being removed: its blinks end and its items leave their plans.
    void NotifyPanelRemoved(const QUuid& panelId);
    // gone's objects are about to be freed: their blinks end, a sub-zone shown or an outline drawn on a plan
    // that goes, or for a fire zone that goes, is let go, and no item names a sub-zone that goes.
    void ForgetRemoved(const TRemovedObjects& gone);
    // The site's removal, which the plan's and sub-zone's removals go through (none: the desk tells only
    // itself and its tree).
    void SetRemoval(TSiteRemoval* removal);

    // ---- redrawing one item after its properties changed ----
    // A fire item's look, size and place on the shown plan (nothing for an item not shown).
    void RedrawSensor(TsensorObject& sensor);
    // An intruder item shown where the shown plan draws it, or hidden when that plan does not draw it.
    void RedrawIntruderItem(TPlanItemPresentation& item);

Q_SIGNALS:
    // The plan is shown (chosen, or shown again after a resize, a zoom or an edit).
    void PlanSelected(TvirtualZoneObject* plan);
    // The installer chose the plan by its card: the plan edit panel edits it from now on.
    void PlanChosen(TvirtualZoneObject* plan);
    // The selected plan was removed (a neighbour may be shown now): the plan edit panel adds plans again.
    void SelectedPlanRemoved();
    void EditPlanRequested();
    void SubzoneAdded(TVirtualZoneSubObject* subZone);
    // A sub-zone was selected and is shown alone.
    void SubzoneSelected(TVirtualZoneSubObject* subZone);

private:
    // The placer draws what it places.
    friend class TPlanItemPlacer;

    void ShowPlanItems();
    void HideAllItems();
    // Whether the shown plan draws this intruder item (placed on it, the drawn copy, not in a sub-zone view).
    bool DrawsIntruderItem(TPlanItemPresentation& item) const;
    void AlignSensor(TsensorObject& sensor);
    void DrawIntruderItem(TPlanItemPresentation& item);
    void PlaceIntruderGraphic(TPlanItemPresentation& item);
    void AbandonDrawing();
    void FinishSubzone();
    bool ZoneInSite(const QUuid& zoneId) const;
    // The outline's zone is gone: the plan it was begun on takes the zone it had before again.
    void FreeOutlinePlan();
    void AddSubzonePoint(const QPointF& p, bool rightButton);
    void UpdateDrawingPath(const std::optional<QPointF>& rubberTo);
    QImage ShownBitmap() const;
    void ShowPicture();
    void RefreshCards();
    void Error(const QString& text) const;
    TPlanItemGraphic* GraphicAt(const QPointF& p) const;
    // The dragged icon under the pointer at p (scene coordinates), kept on the layout.
    void DragTo(const QPointF& p);
    // Starts or stops the edge scroll for the pointer where the drag left it; one tick of it.
    void FollowDragEdge();
    void EdgeScrollTick();

    QGraphicsView& FView;
    TPlanStrip FStrip;
    QComboBox* FZoom = nullptr;
    std::unique_ptr<TPlanBlinker> FBlinker;
    std::unique_ptr<TPlanItemPlacer> FPlacer;
    TMasterObject* FMaster = nullptr;
    TDesignerTree* FTree = nullptr;
    QPointer<TPlanScene> FScene;
    TRemovePanelFileData* FFileRemover = nullptr;

    TvirtualZoneObject* FSelected = nullptr;
    bool FSubzoneView = false;
    TVirtualZoneSubObject* FArea = nullptr;
    TSubzoneOutline FOutline;
    // The fire zone the outline is drawn for, the plan it was begun on, and the zone that plan's sub-zones
    // belonged to before.
    QUuid FOutlineZone;
    QUuid FOutlinePlan;
    QUuid FZoneBeforeOutline;

    QPointer<TSiteRemoval> FRemoval;
    void Removing(const TRemovedObjects& gone);
    void Removed(const TRemovedObjects& gone);

    // Item drag and pan.
    QPointer<TPlanItemGraphic> FDragged;
    QPointF FGrab;
    bool FMouseDown = false;
    QPoint FPressView;
    // The pointer of an item drag, in the view's viewport, and the edge scroll's timer.
    QPoint FDragView;
    QTimer* FEdgeScroll = nullptr;

    // The view's events, and drags from the tree.
    TPlanViewEvents* FViewEvents = nullptr;
    TPlanTreeDrag* FTreeDrag = nullptr;
};
