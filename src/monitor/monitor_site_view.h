#pragma once
// watchdesk's site view: the "Panels" tree under the events, the plan in the middle and the "Sites" tree
// at the right. It finds the rows of items, brings an item's plan to the front and makes its picture
// blink, and opens the popup of a clicked row or plan item. What it needs of the rest of the window
// comes as hooks (TMonitorSiteViewHooks).
#include "monitor/popup_target.h"
#include "shell/style_switch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QUuid>

#include <functional>

class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TPlanScene;
class TPlanView;
class TSiteTreeRow;
class TLogFile;
class TMasterObject;
class TMonitorProjectLoad;
class TVirtualZoneSubObject;
class TsensorObject;
class TvirtualZoneObject;
struct TMessage;

// What the site view asks of the rest of the window.
struct TMonitorSiteViewHooks {
    // The site (none once it has gone) and its reading, which makes the plans' items.
    std::function<TMasterObject*()> Master;
    std::function<TMonitorProjectLoad*()> ProjectLoad;
    // The popup of a clicked row or plan item, at globalPos or to the right of anchor.
    std::function<void(
        const TPopupTarget& target, const QPoint& globalPos, Qt::MouseButton button, const QRect& anchor)>
        ShowPopup;
    // Whether one of the items' popups is open.
    std::function<bool()> PopupOpen;
    // A camera's double click (its tree row or its picture on the plan).
    std::function<void(TsensorObject* camera)> OpenCamera;
    // The close has begun: updates are dropped.
    std::function<bool()> Closing;
    // The debug switch: the link's greying of rows is logged.
    std::function<bool()> DebugMode;
    std::function<void(const QString& line)> Log;
};

class TMonitorSiteView : public QObject {
public:
    // How often a held selection checks whether the tree is free again.
    static constexpr int ReleaseCheckMs = 100;
    // The shortest time between two plans that intruder alarms bring forward.
    static constexpr int FocusDwellMs = 200;
    // Caption colours of the site-model tree items.
    static constexpr quint32 TreeCaptionDark = 0xffafd2fb;
    static constexpr quint32 TreeCaptionLight = 0xff081d44;

    explicit TMonitorSiteView(TMonitorSiteViewHooks hooks);

    // The panes: the panels tree ("PanelsListHolder") into the event column, the plan ("Panel1") and the
    // sites tree ("PanelHolderRC") into the window's splitter.
    void BuildPanelsList(QSplitter* column);
    void BuildPlan(QSplitter* holder);
    void BuildSitesTree(QSplitter* holder);
    // The trees draw their rows' faces and open a row's popup on a right click.
    void WireTreePopups();
    // Before the site goes: the plan and both trees let go of its items (the trees are emptied).
    void Clear();

    // ---- plans ----
    void ShowPlan(TvirtualZoneObject* plan);
    void VZ_pnl_click(TvirtualZoneObject* plan);
    void ZoomToSubzone(TVirtualZoneSubObject* sub);
    void FocusSensorPlan(TsensorObject* sensor);
    void ShowSensorItemPlan(TsensorObject* sensor);
    // The plan fits the plan panel again.
    void Refit();
    TPlanScene* PlanScene() const;
    TvirtualZoneObject* ShownPlan() const;

    // ---- trees ----
    void SelectSiteItem(const QUuid& id);
    // An event's selection of its item's row. The sites tree is left as it is while the operator's
    // pointer is over it or a popup is open (a row the operator aims at never moves away); the row of
    // the latest such event is selected once the pointer has left the tree and no popup is open.
    void FollowEventItem(const QUuid& id);
    // Whether an event may move the sites tree now.
    bool TreeFreeForEvents() const;
    void SiteItemClicked(QTreeWidgetItem* item, bool doubleClick);
    bool ShowIntruderItemPlan(const TSiteTreeRow& row);
    bool BlinkIntruderItem(const TSiteTreeRow& row);
    // An intruder alarm's item: its plan comes forward, its picture blinks and its row is selected, on a
    // later turn of the event loop (see FocusDwellMs).
    void FocusIntruderItemPlan(const QUuid& itemId);
    // The same at once (the operator clicked the alarm's row); an alarm's focus still waiting is dropped.
    void FocusIntruderItemPlanNow(const QUuid& itemId);
    void ShowIntruderItemPlanById(const QUuid& itemId);
    QTreeWidgetItem* FindSiteItem(const QUuid& id) const;
    // The top row of the panels tree that shows the panel with that GUID; none when none does.
    QTreeWidgetItem* PanelRow(const QUuid& panelId) const;
    TPopupTarget PopupTargetOfRow(const QTreeWidgetItem* row) const;
    // The camera at that position of the site's camera list shows its state on its tree rows.
    void RefreshCameraItem(int index);
    // Every row that shows the camera, in the sites tree (on a plan) or the panels tree (on none),
    // reads text.
    void ShowCameraText(const TsensorObject* camera, const QString& text);
    // The system plan's row follows the language.
    void RenameSystemPlan();
    // The rows of an item a link reports offline or disabled are greyed (shown again when back).
    void SetLinkItemEnabled(const QUuid& key, bool enabled);
    // Message 1027: drops updates once the close began and malformed texts; the rest go to the items.
    void WMUpdateIndicator(TMessage& message);

    // ---- looks ----
    void ApplyStyle(TStyleBook style);
    void ColourTreeCaptions(TStyleBook style);

    QWidget* PanelsList() const { return FPanelsList; }
    QTreeWidget* TreeViewPanels() const { return FTreeViewPanels; }
    QWidget* Panel1() const { return FPanel1; }
    TPlanView* PlanView() const { return FPlanView; }
    QWidget* PanelHolderRC() const { return FPanelHolderRC; }
    QWidget* TreeviewPnl() const { return FTreeviewPnl; }
    QTreeWidget* TreeView1() const { return FTreeView1; }

protected:
    // The plan's viewport: refits after a resize, opens the popup of the plan item pressed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BringIntruderItemPlan(const QUuid& itemId, bool blink);
    void BuildPlanItems(TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder,
        const TVirtualZoneSubObject* subZone);

    TMasterObject* Master() const { return FHooks.Master(); }

    TMonitorSiteViewHooks FHooks;
    QWidget* FPanelsList = nullptr;
    QTreeWidget* FTreeViewPanels = nullptr;
    QWidget* FPanel1 = nullptr;
    TPlanView* FPlanView = nullptr;
    QWidget* FPanelHolderRC = nullptr;
    QWidget* FTreeviewPnl = nullptr;
    QTreeWidget* FTreeView1 = nullptr;
    bool FRefitPending = false;
    // The row an event asked for while the tree was held, and the check for the tree's release.
    QUuid FHeldSelection;
    QTimer* FReleaseCheck = nullptr;
    // The intruder alarm whose plan comes forward next, and when the last one did.
    QUuid FPendingFocus;
    bool FFocusQueued = false;
    QElapsedTimer FLastFocus;
};
