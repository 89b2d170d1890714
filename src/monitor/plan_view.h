#pragma once
// The plan view of watchdesk: one plan at a time on a plan scene, fitted into the view or at a zoom step
// of the zoom box, dragged with the mouse, zoomed with the wheel, or one sub-zone of a plan enlarged.
// It also brings an alarmed device's plan to the front and makes the device blink; the blink timers
// belong to the view and stop when the device's picture or the site goes.
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>

#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <vector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QTimer;
class TMasterObject;
class TPlanItemGraphic;
class TPlanItemPresentation;
struct TPlanItemLook;
class QUuid;
class TPlanScene;
class TVirtualZoneSubObject;
class TsensorObject;
class TvirtualZoneObject;

class TPlanView : public QGraphicsView {
    Q_OBJECT
public:
    // Zoom box entries: "Fit", "25 %", "50 %", "75 %", "100 %", "150 %", "200 %", "400 %".
    static const QStringList& ZoomItems();
    // The zoom factor in quarters of the entry at index (1 to 7); 0 for "Fit" or an index out of range.
    static int ZoomQuarters(int index);
    // The picture's size at a zoom step: (bitmap side x quarters) div 4, whole pixels.
    static QSize ZoomSize(const QSize& bitmap, int index);
    // The picture's size fitted into the panel, keeping its aspect ratio (the longer side first); the
    // panel's size for an empty or degenerate bitmap.
    static QSizeF FitSize(const QSizeF& panel, const QSize& bitmap);
    // The picture's size for the zoom box's "Fit": panel width first, then the panel height when the
    // picture would be taller; the panel's size for an empty or degenerate bitmap.
    static QSizeF ApplyZoomFit(const QSizeF& panel, const QSize& bitmap);
    // Blinks: seven toggles, then the picture is left shown. A fire device brought forward by its alarm
    // toggles every 150 ms, an intruder item found from the tree every 200 ms.
    static constexpr int BlinkToggles = 7;
    static constexpr int FireBlinkPeriodMs = 150;
    static constexpr int ItemBlinkPeriodMs = 200;

    // Builds the items of a plan on its scene; holder is the plan layout's size. With a sub-zone, which
    // the layout then shows enlarged: the plan's fire devices and intruder items placed in it.
    using TItemsBuilder = std::function<void(TvirtualZoneObject* plan, TPlanScene& scene,
        const QSizeF& holder, const TVirtualZoneSubObject* subZone)>;

    TPlanView(TMasterObject* master, QWidget* parent = nullptr);
    ~TPlanView() override;

    // The zoom box the view follows (cbZoom); filled with ZoomItems.
    QComboBox* ZoomBox() const { return FZoomBox; }
    void SetItemsBuilder(TItemsBuilder builder) { FBuilder = std::move(builder); }
    // The site went: no plan, no scene, no blink.
    void Clear();
    void SetMaster(TMasterObject* master) { FMaster = master; }

    // Shows a plan fitted into the view; the system plan, which holds the items placed on no plan, and a
    // plan without a picture show an empty plan.
    void ShowPlan(TvirtualZoneObject* plan);
    // Shows a plan at the zoom box's zoom.
    void VZ_pnl_click(TvirtualZoneObject* plan);
    // Shows one sub-zone of a plan enlarged, with the plan's devices and intruder items of that sub-zone.
    void ZoomToSubzone(TVirtualZoneSubObject* sub);
    // The zoom box changed: the sub-zone shown again at the new zoom, else the whole plan.
    void cbZoomChange();
    // The view's size changed: the picture is laid out again.
    void Panel1Resize();
    // Shows the plan of an alarmed device and makes it blink (nothing for a camera).
    void FocusSensorPlan(TsensorObject* sensor);
    // Shows the plan of a device; false when it has none.
    bool ShowSensorItemPlan(TsensorObject* sensor);
    // Makes the device's picture on the plan shown blink.
    void StartBlink(TsensorObject* sensor);
    // Shows the plan with that ID (left as it is when already shown whole); false when no plan has it.
    bool ShowPlanById(const QUuid& planId);
    // Shows the plan of a placed intruder zone, output or siren and makes its picture blink; false when
    // it lies on no plan.
    bool BlinkItem(TPlanItemPresentation* item);

    TvirtualZoneObject* GlblVirtualZoneObject() const { return FPlan; }
    bool SubzoneZoomActive() const { return FSubzoneZoomActive; }
    TVirtualZoneSubObject* Area() const { return FArea; }
    TPlanScene* Scene() const { return FScene; }
    // The plan layout's size now shown.
    QSizeF HolderSize() const;
    int BlinksRunning() const;
    // The picture of a device on the plan shown, or none.
    TPlanItemGraphic* SensorGraphic(const TsensorObject* sensor) const;
    // The picture of an intruder item on the plan shown, or none.
    TPlanItemGraphic* ItemGraphic(const TPlanItemPresentation* item) const;

    // A double click on a camera's picture.
    std::function<void(TsensorObject*)> OnCameraDoubleClick;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class TMode { None, Fitted, Zoomed, SubZone };
    void Show(TvirtualZoneObject* plan, TMode mode);
    QSizeF PictureSize(const QSize& bitmap, TMode mode) const;
    void ReplaceScene(TPlanScene* scene);
    void StopBlinks();
    // A sub-zone's look follows the states of its devices on the plan shown: filled red while one of
    // them is in fire alarm, at rest again once none is. The devices' pictures report their changes.
    void WatchSubZones();
    void QueueSubZoneStates();
    void FollowSubZoneStates();
    QSet<const TVirtualZoneSubObject*> AlarmedSubZones() const;
    // Shows FAlarmedSubZones on the plan picture and in the looks of the blinks under way, as far as
    // their pictures are made; the rest follows once they are.
    void ApplyPlanLooks();
    // The plan's picture with its sub-zones, those in FAlarmedSubZones filled, atRest drawn at rest.
    // Nothing while that picture is being made: it is made on the picture maker's thread (a plan picture
    // is too large to copy between two frames), and the looks are applied again once it is there.
    // A picture the maker could not make (short of memory) is shown as the one MakeStandIn draws.
    std::optional<TPlanItemLook> PlanLook(const TVirtualZoneSubObject* atRest);
    // The plan's picture with alarmed filled, drawn at the size of the plan fitted into the view.
    void MakeStandIn(const QSet<const TVirtualZoneSubObject*>& alarmed);
    using TLooks = std::shared_ptr<std::pair<TPlanItemLook, TPlanItemLook>>;
    // Toggles graphic every periodMs; picture, when set, swaps between the two looks with it: the first
    // shows subZone at rest, the second the plan's sub-zones as their devices' states are.
    void Blink(TPlanItemGraphic* graphic, TPlanItemGraphic* picture, TLooks looks, int periodMs,
        const TVirtualZoneSubObject* subZone = nullptr);
    // One tick of the clock of that period: every picture blinking at that pace toggles at once.
    void BlinkTick(int periodMs);

    TMasterObject* FMaster;
    QComboBox* FZoomBox = nullptr;
    TPlanScene* FScene = nullptr;
    TvirtualZoneObject* FPlan = nullptr;
    TVirtualZoneSubObject* FArea = nullptr;
    bool FSubzoneZoomActive = false;
    TMode FMode = TMode::None;
    TItemsBuilder FBuilder;
    // Dragging.
    bool FMouseDown = false;
    QPoint FDownAt;
    QPoint FScrollAtDown;
    // Pictures blinking at one pace share one clock: a burst of alarms toggles them all in one repaint of
    // the plan, not in one repaint each.
    struct TBlinkEntry {
        QPointer<TPlanItemGraphic> Target;
        QPointer<TPlanItemGraphic> Picture;
        TLooks Looks;
        // The sub-zone the picture's looks blink, none when they do not.
        const TVirtualZoneSubObject* SubZone = nullptr;
        int PeriodMs = FireBlinkPeriodMs;
        int Toggles = 0;
    };
    std::vector<TBlinkEntry> FBlinks;
    // The sub-zones the plan picture shows in alarm, and whether a look at the states is on its way.
    QSet<const TVirtualZoneSubObject*> FAlarmedSubZones;
    // The pictures drawn at the view's size for the plan shown where the maker could not make them, per
    // set of sub-zones in alarm (none where even that failed); those the looks shown need, until another
    // plan or scene is shown.
    std::vector<std::pair<QSet<const TVirtualZoneSubObject*>, QImage>> FStandIns;
    bool FSubZonesQueued = false;
    // The pictures of the site's plans at rest are asked to be made ahead, at the view's size, a moment
    // after a plan was shown at a size they were not made for (a drag of the window's edge asks once).
    static constexpr int AheadDelayMs = 100;
    QTimer* FAheadClock = nullptr;
    QSize FAheadViewport;
    void MakePicturesAhead();
    // One clock per pace, made on first use.
    std::vector<std::pair<int, QTimer*>> FBlinkClocks;
    QTimer* BlinkClock(int periodMs);
};
