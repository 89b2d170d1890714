#pragma once
// watchdesk's main window: builds the site root and its logs and owns the panes it is made of: the
// event pane (TMonitorEventPane), the site view with its trees and plan (TMonitorSiteView), the footer
// with the forms it opens (TMonitorFooter) and the start-up and close sequence that runs the links
// (TMonitorLifeCycle), which is the loader's sink and the links' host. Each pane takes the context and
// hooks it needs, never the window. The window holds the database access of the monitor, the language
// and style switches, the boxes and the popups, and keeps the handlers the rest of the program names as
// calls into its panes.
#include "monitor/form_host.h"
#include "monitor/monitor_database.h"
#include "monitor/monitor_dialogs.h"
#include "monitor/monitor_event_pane.h"
#include "monitor/monitor_footer.h"
#include "monitor/monitor_life_cycle.h"
#include "monitor/monitor_links.h"
#include "monitor/monitor_panel_sizes.h"
#include "monitor/monitor_site_view.h"
#include "monitor/popup_target.h"
#include "monitor/tree_place.h"
#include "monitor/user_session.h"
#include "records/records_shutdown.h"
#include "records/user_list.h"
#include "shell/custom_tool_tip.h"
#include "shell/style_switch.h"
#include "shell/user_access.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSizeF>
#include <QSplitter>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TCameraButtons;
class TEventListModel;
class TEventListView;
class TPlanView;
class TSiteTreeRow;
class TVirtualZoneSubObject;
class TsensorObject;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBusyOverlay;
class TEmailSettings;
class TFireAlarmPushButton;
class TFullTextToolTip;
class TKeltoMaster;
class TKeltoPanel;
class TLogFile;
class TMasterObject;
class TMessagingSystem;
class TMonitorProjectLoad;
class TObjectPopups;
class TPanelErrorCallout;
class TPanelObject;
class TPlanScene;
class TSoundRequester;
class TVostrelMaster;
class TVostrelPanel;
class TeventLogItem;
class TvirtualZoneObject;
struct TMessage;

// What the program block hands the window.
struct TMonitorWindowParts {
    // The links; none: the window starts no link.
    std::unique_ptr<TMonitorLinkStarter> Links;
    TMonitorDialogs Dialogs;
    // Ends the process at once with an exit code (a corrupt database). Default: leave the event loop.
    std::function<void(int)> EndProcess;
    // How long the close lets a journal that cannot write go on trying before it says what is left.
    int JournalStallTimeoutMs = TRecordsShutdown::DefaultTimeoutMs;
};

// The window is the host of its dialogs (TFormHost): they show their texts, boxes and rows through it and
// log users in through its one user session.
class TVantorMainWindow : public QMainWindow, public TFormHost {
    Q_OBJECT

public:
    static const QString Caption; // "Morvick Vantor Viewer [ v. 2.5.4 ]"
    static const QString BoxCaption; // "Morvick Vantor Viewer"
    static const QString VersionText; // "[ v. 2.5.4 ]"
    static const QString MainLogName; // "VantorLog.txt"
    static const QString OperationLogName; // "Operation.txt"
    // Registry values of the window.
    static const QString RegLang; // "lang"
    static const QString RegStyle; // "VantorAppStyle"
    // The log names of the links in the close order.
    static const QString NameFireExecutor; // "ExecuterPointer FELK/TARVO"
    static const QString NameFirePoller; // "Modbus manager Thread"
    static const QString NameFireReplyDecoder; // "Result thread FELK / TARVO"
    static const QString NameOperationLog; // "OPERATION FELK / TARVO"
    static const QString NameIntruderManager; // "Thread Manager [ALL VOSTREL THREADS]"
    // The colours of unconfirmed rows that need confirmation.
    static constexpr quint32 PendingRowDark = TMonitorEventPane::PendingRowDark;
    static constexpr quint32 PendingRowLight = TMonitorEventPane::PendingRowLight;
    // The event list's longest length: the oldest row goes first.
    static constexpr std::size_t MaxEventRows = 100;
    // Caption colours of the site-model tree items.
    static constexpr quint32 TreeCaptionDark = TMonitorSiteView::TreeCaptionDark;
    static constexpr quint32 TreeCaptionLight = TMonitorSiteView::TreeCaptionLight;
    // The smallest window: the plan keeps a view one can work on, the sites tree several rows and the
    // event list three rows, and it still fits a 1280 x 720 screen with a title bar and a task bar.
    static constexpr int MinimumWidth = 1100;
    static constexpr int MinimumHeight = 620;

    // FormCreate: the site root, the main log, the caption, the event list, the stored style; the
    // message bridge with its handlers.
    explicit TVantorMainWindow(TMonitorWindowParts parts = {}, QWidget* parent = nullptr);
    // FormDestroy: stops whatever still runs (the camera link first), then frees the event list, the site
    // and the logs.
    ~TVantorMainWindow() override;

    // ---- start-up and shut-down ----
    // The first show's start-up sequence (runs once, right after the window is first shown).
    void FormShow() { FLifeCycle->FormShow(); }
    // The close query: true when the close is allowed (the links are stopped by then).
    bool FormCloseQuery() { return FLifeCycle->FormCloseQuery(); }
    // Message 1025 ("KVP LOADED" starts the links, "KVP ERROR" reports the failed load).
    void HandleWorkerMessage(TMessage& message) { FLifeCycle->HandleWorkerMessage(message); }
    // The camera at that position of the site's camera list shows its state on its tree row.
    void RefreshCameraItem(int index) { FSiteView->RefreshCameraItem(index); }
    // A panel command failed: "<panel GUID>|<key>" shows the error at the panel's row of the panels
    // tree, a bare key in the error box; under title, or the panel command's own title when empty.
    void MsgError(const QString& message, const QString& title = {});
    // Message 1027: drops updates once the close began and malformed texts; the rest go to the site
    // view (logged until the trees of the site view are in place).
    void WMUpdateIndicator(TMessage& message) { FSiteView->WMUpdateIndicator(message); }
    // Closes without the exit question (a run nobody attends); the stop order is the same.
    void CloseUnattended();

    // ---- database and user access (see TMonitorDatabase) ----
    bool check_db() { return FDatabase->check_db(); }
    bool create_db() { return FDatabase->create_db(); }
    bool checkAdmExist() { return FDatabase->checkAdmExist(); }
    // The session logs what it could not read.
    void getALlusers() { Access().getALlusers(); }
    // Runs one statement with its values bound; false, logged as "UPSERT error: %s : %s", on failure.
    bool sql_upd_insert(const QString& sql, const QVariantList& params = {})
    {
        return FDatabase->sql_upd_insert(sql, params);
    }
    bool CheckUserAccess(int action) const { return FDatabase->Session().CheckUserAccess(action); }
    QString encrypt_string(const QString& text) const;
    QString decrypt_string(const QString& text) const;
    bool ReadDebugSwitch() { return FDatabase->ReadDebugSwitch(); }
    bool DEBUG_MODE() const { return FLifeCycle && FLifeCycle->DebugMode(); }
    // The one user session: the dialogs' logins set the user every access check reads.
    TUserSession& Access() { return FDatabase->Session(); }
    const QList<TUserList>& userList() const { return FDatabase->Session().userList(); }
    int userLoginIndex() const { return FDatabase->Session().userLoginIndex(); }
    TUserList loggedUser() const { return FDatabase->Session().loggedUser(); }

    // ---- languages, style, layout ----
    void PopulateLanguages();
    void SelectLanguage(const QString& name);
    void Language_comboChange(int index);
    void Language_comboClick();
    void ApplyStyle(TStyleBook style);
    void LoadStyleFromRegistry();
    TStyleBook CurrentStyle() const { return FStyle; }
    void RestorePanelSizes();
    void FormResize();
    void changeUser_btnClick() { FFooter->changeUser_btnClick(); }
    void aboutBtnClick() { FFooter->aboutBtnClick(); }

    // ---- boxes and tooltips ----
    int ShowCustomErrorMessage(const QString& msg, bool showCaption);
    int ShowCustomQuotationMessage(const QString& msg, bool showCaption);
    // Shows a failed command at a panel's row of the panels tree (see TPanelErrorCallout).
    void TogglePanelsErrorShow(QTreeWidgetItem* item, const QString& text);
    // The callout of the last failed command (none before the first).
    TCustomToolTip* helptooltip() const;
    // The callout of a footer or row button while the mouse is over it (none otherwise).
    TCustomToolTip* FooterTip() const { return FFooter->Tip(); }
    TPanelErrorCallout* ErrorCallout() const { return FErrorCallout; }
    // A command of that panel was given: the callout of its last failure closes.
    void PanelCommandGiven(const QUuid& panelId);
    TFullTextToolTip* FullTextTip() const { return FFullTextTip; }

    // ---- footer and helpers ----
    void Values_buttonClick() { FFooter->Values_buttonClick(); }
    void settingsUser_btnClick() { FFooter->settingsUser_btnClick(); }
    void sendMsg_btnClick() { FFooter->sendMsg_btnClick(); }
    void EmailOptionsBtnClick() { FFooter->EmailOptionsBtnClick(); }
    void toggleStyleBtnClick();
    // Loads a project chosen by hand; offered (the debug layout) only while the site is empty.
    void loadKvp_btnClick() { FLifeCycle->loadKvp_btnClick(); }
    void UpdateLoadProjectCommand() { FLifeCycle->UpdateLoadProjectCommand(); }
    TTreePlace MovePrepareTviewForStyle() const;
    void RecolourPendingEvents(int style) { FEventPane->RecolourPending(style == 1); }
    TPanelObject* findFelkPanelById(const QUuid& id) const;
    TVostrelPanel* findVostrelPanelById(const QUuid& id) const;
    TKeltoPanel* findKeltoPanelById(const QUuid& id) const;

    // ---- plan view and navigation ----
    // Shows a plan fitted into the plan panel (the plan items' click).
    void ShowPlan(TvirtualZoneObject* plan) { FSiteView->ShowPlan(plan); }
    // Shows a plan at the zoom box's zoom.
    void VZ_pnl_click(TvirtualZoneObject* plan) { FSiteView->VZ_pnl_click(plan); }
    // Shows one sub-zone enlarged (the sub-zone items' click).
    void ZoomToSubzone(TVirtualZoneSubObject* sub) { FSiteView->ZoomToSubzone(sub); }
    // Brings an alarmed device's plan to the front and makes the device blink.
    void FocusSensorPlan(TsensorObject* sensor) { FSiteView->FocusSensorPlan(sensor); }
    // A fire device's tree row clicked: selects it and shows its plan.
    void ShowSensorItemPlan(TsensorObject* sensor) { FSiteView->ShowSensorItemPlan(sensor); }
    // Selects the row of an item (found by its GUID) in the sites tree.
    void SelectSiteItem(const QUuid& id) { FSiteView->SelectSiteItem(id); }
    // A row of the sites tree clicked or double-clicked.
    void SiteItemClicked(QTreeWidgetItem* item, bool doubleClick)
    {
        FSiteView->SiteItemClicked(item, doubleClick);
    }
    // An intruder area, zone, output or siren row clicked: shows the plan it lies on (nothing for an
    // item that is not placed). False when the row shows no intruder item.
    bool ShowIntruderItemPlan(const TSiteTreeRow& row) { return FSiteView->ShowIntruderItemPlan(row); }
    // An intruder zone, output or siren row double-clicked: shows its plan and makes its picture blink
    // (nothing for an item that is not placed). False when the row shows no such item.
    bool BlinkIntruderItem(const TSiteTreeRow& row) { return FSiteView->BlinkIntruderItem(row); }
    // An intruder alarm (a new row, or a click on its row): the plan of the item with that GUID comes to
    // the front, its picture blinks and its row in the sites tree is selected; an area's plan is shown.
    // Nothing for an item that lies on no plan.
    void FocusIntruderItemPlan(const QUuid& itemId) { FSiteView->FocusIntruderItemPlan(itemId); }
    // A right click on an intruder item's row: its plan is shown and its tree row selected.
    void ShowIntruderItemPlanById(const QUuid& itemId) { FSiteView->ShowIntruderItemPlanById(itemId); }

    // ---- camera and alarm sound buttons ----
    void Start_camera_btnClick();
    void Focus_camera_btnClick();
    void Stop_camera_btnClick();
    void CameraDblClick(TsensorObject* camera);
    void CameraImgDblClick(TsensorObject* camera);
    void StopALarm_btnClick();
    void Button1Click();
    // The camera of the popup open (the camera buttons act on it).
    TsensorObject* GlblSensorObject = nullptr;
    TCameraButtons& CameraButtons() { return *FCameraButtons; }

    // ---- project loading ----
    // The load overlay: "Loading" or "Building", with the panel, zone and device texts; the bar at
    // current of overall, hidden when they meet. Never shown again once the project is loaded.
    void UpdateLoadProgress(bool isLoading, int currentProgress, int overallProgress,
        const QString& PanelData, const QString& ZoneData, const QString& SensorData)
    {
        FLifeCycle->UpdateLoadProgress(
            isLoading, currentProgress, overallProgress, PanelData, ZoneData, SensorData);
    }
    // The project's reading (none before the load starts).
    TMonitorProjectLoad* ProjectLoad() const { return FLifeCycle ? FLifeCycle->ProjectLoad() : nullptr; }
    bool ProjectLoaded() const { return FLifeCycle->ProjectLoaded(); }
    // The name of the first plan with that ID; empty when none.
    QString GetVirtualZoneNameById(const QUuid& id) const;

    // A click on a model object in a tree or on the plan: its popup (right button), at globalPos or to
    // the right of anchor (the item's rectangle on screen).
    void ShowObjectPopup(const TPopupTarget& target, const QPoint& globalPos,
        Qt::MouseButton button = Qt::RightButton, const QRect& anchor = QRect());
    TObjectPopups* ObjectPopups() const { return FPopups; }
    // The model object of a row of the sites or panels tree (none for a plan row).
    TPopupTarget PopupTargetOfRow(const QTreeWidgetItem* row) const
    {
        return FSiteView->PopupTargetOfRow(row);
    }

    // ---- the window's state that the rest of the program reads ----
    TMasterObject* master() const { return Fmaster.get(); }
    TLogFile* Log() const { return FLog.get(); }
    TLogFile* OperationLogPointer() const { return FLifeCycle->OperationLog(); }
    TMessagingSystem* MsgSys() const { return FMsgSys; }
    TEmailSettings& EmailSettings() { return FFooter->EmailSettings(); }
    std::vector<std::unique_ptr<TeventLogItem>>& EventList() { return FEventPane->Model().Rows(); }
    TEventListModel& EventListModel() { return FEventPane->Model(); }
    TEventListView* EventListView() const { return FEventPane->View(); }
    bool IsClosing() const { return FLifeCycle && FLifeCycle->IsClosing(); }
    int currentFelkTarvoFirePriority() const { return FEventPane->Model().FirePriority(); }
    bool LinksStarted() const { return FLifeCycle->LinksStarted(); }

    // Named controls (tests and the other parts of the window find them through these).
    QComboBox* Language_combo() const { return FFooter->LanguageCombo(); }
    QTreeWidget* TreeView1() const { return FSiteView->TreeView1(); }
    QTreeWidget* TreeViewPanels_Tview() const { return FSiteView->TreeViewPanels(); }
    TBusyOverlay* PanelHolderLoadProgress() const { return FLoadProgress; }
    TBusyOverlay* ClosingOverlay() const { return FClosingOverlay; }
    QWidget* PanelHolderCC() const { return FPanelHolderCC; }
    QWidget* PanelHolderRC() const { return FSiteView->PanelHolderRC(); }
    QWidget* icon_holder_lout() const { return FFooter->IconHolder(); }
    QWidget* eventPnl() const { return FEventPane->Panel(); }
    QWidget* treeview_pnl() const { return FSiteView->TreeviewPnl(); }
    QWidget* PanelsList() const { return FSiteView->PanelsList(); }
    QWidget* Panel1() const { return FSiteView->Panel1(); }
    QToolButton* FooterButton(const QString& objectName) const { return FFooter->FooterButton(objectName); }
    TPlanScene* PlanScene() const { return FSiteView->PlanScene(); }
    TvirtualZoneObject* ShownPlan() const { return FSiteView->ShownPlan(); }
    TPlanView* PlanView() const { return FSiteView->PlanView(); }
    // The panes.
    TMonitorEventPane& EventPane() { return *FEventPane; }
    TMonitorSiteView& SiteView() { return *FSiteView; }
    TMonitorFooter& Footer() { return *FFooter; }
    TMonitorLifeCycle& LifeCycle() { return *FLifeCycle; }

    // ---- TFormHost: what the dialogs ask of the window ----
    QString translateMessage(const QString& key) const override;
    int ShowCustomErrorMessage(const QString& text) override { return ShowCustomErrorMessage(text, true); }
    int ShowCustomQuotationMessage(const QString& text) override
    {
        return ShowCustomQuotationMessage(text, true);
    }
    bool DarkStyle() const override { return FStyle == TStyleBook::Dark; }
    void ApplyStyle(QWidget* form) override;
    // The event list takes the row (GUI thread; the link sinks queue their rows here).
    void AddToLog(std::unique_ptr<TeventLogItem> row) override;
    void LoggedUserChanged(const TUserList& user, bool mayAdministrate) override;
    void OpenInbox() override { sendMsg_btnClick(); }
    void QuitProgram() override;
    // The logged user's name in the footer.
    QLabel* LoggedUserLabel() const { return FFooter->LoggedUserLabel(); }

    // ---- what the links hand over (the life cycle is their host; see TMonitorLifeCycle) ----
    void SetLinkItemEnabled(const QUuid& key, bool enabled) { FSiteView->SetLinkItemEnabled(key, enabled); }
    void ShowLinkError(const QString& text) { FLifeCycle->ShowLinkError(text); }
    void ShowLinkProgress(int current, int overall, const QString& text)
    {
        FLifeCycle->ShowLinkProgress(current, overall, text);
    }
    void HideLinkProgress() { FLifeCycle->HideLinkProgress(); }
    bool MainWindowMinimized() const { return FLifeCycle->MainWindowMinimized(); }
    void RestoreMainWindow() { FLifeCycle->RestoreMainWindow(); }
    // The fire link asks after every reply it decodes. What changed is repainted by the views of the
    // items concerned; the whole window follows at most once per RepaintPeriodMs, however many panels
    // ask (with hundreds of panels a repaint per reply would hold the GUI thread).
    void RepaintMainWindow();
    static constexpr int RepaintPeriodMs = 1000;
    // Live states reach the trees and the plan at most once per LiveDeliveryPeriodMs: a burst of alarms
    // from hundreds of panels is then drawn in a few large steps instead of hundreds of small repaints.
    static constexpr int LiveDeliveryPeriodMs = 40;
    // The links as the program block handed them (none in a window without links).
    TMonitorLinkStarter* Links() const { return FParts.Links.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    TMonitorLifeCycleContext LifeCycleContext();
    TMonitorSiteViewHooks SiteViewHooks();
    TMonitorFooterContext FooterContext();
    void EndMainLog();
    void WriteLog(const QString& line) const;
    void EndProcess(int code);
    void ShowLayouts();
    void FreeSite();
    QSqlDatabase& Db() { return FDatabase->Db(); }
    void ApplyAccessToControls() { FFooter->ApplyUserAccess(); }
    void SavePanelSizes();
    void ApplyPanelSizes();
    void ColourTreeCaptions() { FSiteView->ColourTreeCaptions(FStyle); }
    QTreeWidgetItem* FindSiteItem(const QUuid& id) const { return FSiteView->FindSiteItem(id); }

    TMonitorWindowParts FParts;
    std::unique_ptr<TMonitorDatabase> FDatabase;
    std::unique_ptr<TSoundRequester> FSound;
    TStyleBook FStyle = TStyleBook::Dark;

    std::unique_ptr<TMasterObject> Fmaster;
    std::unique_ptr<TVostrelMaster> FVostrelMaster;
    std::unique_ptr<TKeltoMaster> FKeltoMaster;
    std::unique_ptr<TLogFile> FLog;
    std::unique_ptr<TMonitorEventPane> FEventPane;
    std::unique_ptr<TMonitorSiteView> FSiteView;
    std::unique_ptr<TMonitorFooter> FFooter;
    std::unique_ptr<TMonitorLifeCycle> FLifeCycle;
    std::unique_ptr<TCameraButtons> FCameraButtons;
    TMessagingSystem* FMsgSys = nullptr;
    TObjectPopups* FPopups = nullptr;

    bool FShown = false;
    bool FRepaintQueued = false;
    void DeliverLiveNotices();
    QElapsedTimer FLiveDelivery;
    bool FLiveDeliveryDue = false;
    // The sizes the side columns are shown with (restored from the settings at start).
    TMonitorPanelSizes FPanelSizes;

    // Controls.
    QWidget* FCentral = nullptr;
    QSplitter* FMainSplitter = nullptr;
    QSplitter* FPanelHolderCC = nullptr;
    TBusyOverlay* FLoadProgress = nullptr;
    TBusyOverlay* FClosingOverlay = nullptr;
    TPanelErrorCallout* FErrorCallout = nullptr;
    TFullTextToolTip* FFullTextTip = nullptr;
};
