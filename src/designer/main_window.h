#pragma once
// plandesk's main window: creates the site's message bridge and database connection, lays out its panes,
// switches language and style, and is the window the project loading, the save, the export import, the
// configuration archive and the object tree report to.
//
// The window owns its panes and keeps the handlers of their controls as calls into them: the header
// (TDesignerHeader: toolbar, icon buttons and their callouts, language box), the tree pane (TTreePane:
// the object tree above the property area), the property pane (TPropertyPane: the property editor and
// the sub-zone panel), the plan section (TPlanSection: the plan view with the plan edit panel floating
// over it, TPlanEditPanel, and the plan strip below, TPlanStripPane) and the footer (TDesignerFooter).
// The plan view and the placing of items are the plan desk's (TPlanDesk), made, held and wired to the
// panes by TPlanDeskHost, which also serves the tree's plan buttons. The start-up, the site (its model,
// plan layout, loading, import and camera link), the reactions to what the loader, save and camera
// threads post, the save, the import and the close are one run of the window (TDesignerSession), which
// is also what the loading, the panel readers, the import, the save and the configuration archive
// report to; panels leave the site through TPanelRemover, which keeps the files the next save deletes,
// and the toolbar's forms (with the mail settings) are TDesignerDialogs'. Each takes the panes and
// hooks it needs, never the window; the window itself serves the object tree's handlers.
#include "designer/designer_tree_handlers.h"
#include "designer/panel_remover.h"
#include "records/user_list.h"
#include "shell/custom_tool_tip.h"
#include "shell/style_switch.h"

#include <QFrame>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolButton;
class QTreeWidget;
class TaddRemoveSensor;
class TanimationFade;
class TCameraForm;
class TDesignerBoxes;
class TBusyOverlay;
class TConfigArchive;
class TConfiguratorLoginForm;

class TDesignerDialogs;
class TDesignerFooter;
class TDesignerHeader;
class TDesignerProjectLoader;
class TDesignerSession;
class TDesignerTree;
class TDesignerEmailOptionsFrm;
class TEmailSettings;
class TExportImport;
class TFullTextToolTip;
class TKeltoMaster;
class TMasterObject;
class TMessagingSystem;
class TPanelFileReaders;
class TPlanDesk;
class TPlanDeskHost;
class TPlanEditPanel;
class TPlanSection;
class TPlanStripPane;
class TPropertyPane;
class TPlanScene;
class TPropertyEditor;
class TRelayProcess;
class TSiteRemoval;
class TSubzonePanel;
class TSubZoneNameForm;
class TSubZoneSelectionForm;
class TRemovePanelFileData;
class TsaveWorker;
class TTreePane;
class TstateMachine;
class TvirtualZoneObject;
class TVostrelMaster;
struct TCameraLinkSettings;
struct TMessage;

// What the program block (or a test) hands the window.
struct TMainWindowParts {
    // Ends the process with an exit code (a failed database, a cancelled login). Default: leave the
    // event loop with that code.
    std::function<void(int)> EndProcess;
    // Shows the login form; true when somebody logged in. Default: the form, modally.
    std::function<bool(TConfiguratorLoginForm&)> ShowLogin;
    // Starts the camera relay beside the program; whether it started. Default: the program of the
    // settings ("relays/camrelay"), from the program's folder.
    std::function<bool()> StartCamRelay;
    // Where the camera link finds the relay; the designer's values when not set.
    std::shared_ptr<TCameraLinkSettings> CameraSettings;
    // The pauses of the close: after the first shutdown command, and after the second.
    int ShutdownPauseMs = 2000;
    int FinalPauseMs = 100;
};

class TMainWindow : public QMainWindow, public TDesignerTreeHandlers {
    Q_OBJECT

public:
    static const QString Caption; // "Morvick Vantor Configurator [ v. 2.5.4 ]"
    static const QString BoxCaption; // "Morvick Vantor Configurator"
    static const QString VersionText; // "[ v. 2.5.4 ]"
    static const QString RegLang; // "lang"
    static const QString RegStyle; // "AppStyle"
    static const QString KeyCamRelayProgram; // "relays/camrelay"
    static const QString KeyCamRelayArguments; // "relays/camrelayArguments"
    // Texts of message 1025 (besides the loader's, TLoaderMessages) and 1026.
    static const QString CameraUpdate; // "UPDATE|"
    static const QString CameraError; // "ERRORSOCK|"
    static const QString ShutdownCommand; // "CMD WRITE|shutdown|0|ended "
    static const QString FinalShutdownCommand; // "CMD WRITE|shutdown|0"
    // The export open dialog's filters: "WQF File", "XML File", "All Files".
    static const QString WqfOpenFilter;

    // FormCreate: the camera relay, the site root with both family masters, the style in force, the
    // mail settings, the project loading, the controls and the message bridge.
    explicit TMainWindow(TMainWindowParts parts = {}, QWidget* parent = nullptr);
    // FormDestroy: the camera link stopped and waited for, a save still running waited for, the site
    // freed.
    ~TMainWindow() override;

    // ---- start-up and shut-down ----
    // The first show's start-up (runs once, right after the window is first shown).
    void FormShow();
    // The close query: true when the window may close.
    bool FormCloseQuery();
    // The close for a termination signal: nothing is asked; the site as it stands is saved as a recovery
    // copy beside the project (see TDesignerSession::CloseOnSignal).
    void CloseOnSignal();
    // How long the camera relay is given to end by itself when the window goes.
    static constexpr int RelayEndGraceMs = 2000;
    void FormResize();
    // Message 1025.
    void HandleWorkerMessage(TMessage& message);
    void EnableToolbarButtons(QWidget* layout);
    void DisableToolbarButtons(QWidget* layout);
    // The progress overlay's line and bar; lets pending messages run once.
    void UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress, const QString& PanelData,
        const QString& ZoneData, const QString& SensorData) override;
    void UpdateLoadLabelNoProgress(const QString& updateMessage) override;
    // Whether the work area has been revealed (by the first message 1025).
    bool AnimationInit() const;

    // ---- project save and export import ----
    void SaveToSingleKvp();
    void SaveProject();
    TsaveWorker* LastSaveWorker() const;
    void LoadWQFNew_btnClick();
    // Starts the import of one export (or older site file); false when the file's kind is unknown.
    bool StartImport(const QString& path);
    void ImportBtnClick();
    void ExportBtnClick();

    // ---- camera link ----
    // Stops a running camera link and starts a new one on the site.
    void StartCameraLink();
    void StopCameraLink();
    TstateMachine* MstateMachine() const;
    // A camera's status changed (index in the site's camera list).
    void UpdateCameraStatus(int index);

    // ---- boxes, languages and style ----
    QString translateMessage(const QString& key);
    int ShowCustomInformationMessage(const QString& msg, bool showCaption);
    int ShowCustomErrorMessage(const QString& msg, bool showCaption);
    int ShowCustomQuotationMessage(const QString& msg, bool showCaption);
    void MsgError(const QString& msg);
    void PopulateCombo();
    void SelectLanguage(const QString& stored);
    void ComboBox2Change(int index);
    void ComboBox2Click();
    void ChangeStyle(TStyleBook style);
    void setStyle();
    void ToggleStyleButtonClick();
    TStyleBook CurrentStyle() const { return FStyle; }
    void AboutBtnClick();

    // ---- database and login ----
    bool check_db();
    const QList<TUserList>& userList() const;
    const TUserList& loggedUser() const;

    // ---- tips ----
    // A caption that may not fit gets the full-text tip (the property panels' labels, boxes, buttons).
    void WatchCaption(QWidget* control);
    // Every label, check box and push button below root.
    void WatchCaptions(QWidget* root);
    TCustomToolTip* helptooltip() const;
    TFullTextToolTip* FullTextTip() const { return FFullTextTip; }

    // ---- state ----
    // The site (the session's).
    TMasterObject* master() const;
    TVostrelMaster* VostrelMasterObject() const;
    TKeltoMaster* KeltoMasterObject() const;
    TPlanScene* PlanLayout() const;
    TDesignerProjectLoader* ProjectLoader() const;
    TExportImport* ExportImport() const;
    TMessagingSystem* MsgSys() const { return FMsgSys; }
    // The mail settings (the dialogs').
    TEmailSettings& EmailSettings();
    // The files the next save deletes (the panel removal's).
    TRemovePanelFileData* FileRemover() const;
    TDesignerTree* DesignerTree() const;
    TvirtualZoneObject* GlblVirtualZoneObject() const;
    // The plans, the plan view and the placing of items (the plan desk host's).
    TPlanDesk* PlanDesk() const;
    QSqlDatabase& Db() { return FDb; }

    // ---- named controls and the places of the other parts ----
    QWidget* HolderButtonsLoutNew() const;
    QToolButton* ToolbarButton(const QString& objectName) const;
    QWidget* VZ_edit_holder() const;
    QWidget* VZ_settings_panel() const;
    // The floating plan edit panel and its plan picture.
    QWidget* VirtualZoneControlPanelLayout() const;
    QWidget* VirtualZoneControlPanel() const;
    QLabel* VZ_image() const;
    bool ControlPanelOpen() const;
    QPushButton* VZ_ADD_button() const;
    QPushButton* VZ_load_image_btn() const;
    QPushButton* VZ_cancel() const;
    QPushButton* VZ_Apply_button() const;
    QPushButton* CloseControlPanel_btn() const;
    QLineEdit* VZ_name_edit() const;
    QTreeWidget* TreeView1() const;
    QWidget* TreeviewHolder() const;
    QWidget* PropertyEditorArea() const;
    QWidget* SectionVirtualZone_Pane() const;
    QWidget* PlanArea() const;
    QGraphicsView* PlanView() const;
    QWidget* Panel_virt_zones() const;
    QWidget* PlanStrip() const;
    QToolButton* addPlanButton() const;
    QListWidget* CameraList() const;
    // The panes.
    TTreePane& TreePane() const { return *FTreePane; }
    TPropertyPane& PropertyPane() const { return *FPropertyPane; }
    TPlanEditPanel& PlanEditPanel() const;
    TPlanStripPane& PlanStripPane() const;
    TDesignerHeader& Header() const { return *FHeader; }
    QComboBox* ComboBox2() const;
    QToolButton* ToggleStyleButton() const;
    QToolButton* AboutBtn() const;
    QProgressBar* AniIndicator1() const;
    TBusyOverlay* PanelHolderLoadProgress() const { return FLoadProgress; }
    QLabel* error_lbl() const;

    // ---- what the tree hands the window ----
    // Selects the plan (when there is a site with its plan layout).
    void VZ_pnl_click(TvirtualZoneObject* plan);
    void FirePanelDropped(const QString& message) override;
    void ToggleEventsBtnMouseEnter(QPushButton& button) override;
    void ToggleEventsBtnMouseLeave(QPushButton& button) override;

    // The picture of a plan being added or edited, from a file (the plan edit panel's); false (nothing
    // changed) when the file is no picture.
    bool LoadPlanPicture(const QString& file);
    // A panel is being removed: its items stop blinking and leave their plans.
    void NotifyPanelRemoved(const QUuid& panelId);

    // ---- the tree's item handlers served by the plans ----
    void add_remove_Sensor(TsensorButton& button) override;
    void add_remove_vostrel_items(QPushButton& button, TPlanItemPresentation& item) override;
    void addRemoveKeltoItems(QPushButton& button, TPlanItemPresentation& item) override;
    void blinkSensor(TsensorObject& sensor) override;
    void ShowVostrelItemOnPlan(TPlanItemPresentation& item) override;
    void ShowKeltoItemOnPlan(TPlanItemPresentation& item) override;
    void WireSubzoneItem(TVirtualZoneSubObject& subZone, QTreeWidgetItem& item) override;
    void RemoveSubzoneClick(TVirtualZoneSubObject& subZone) override;
    void SubzoneClick(TVirtualZoneSubObject& subZone) override;

    // ---- mail settings (toolbar button EmailOptionsBtn) ----
    void EmailOptionsBtnClick();
    TDesignerEmailOptionsFrm* EmailOptionsFrm();

    // ---- camera editor (toolbar button Camerabtn, a camera row's double-click) ----
    void CamerabtnClick();
    void cameraDblClick(TsensorObject& camera) override;
    TCameraForm* CameraForm();

    // ---- adding and removing devices (toolbar button ShowAddRemoveSensor) ----
    // A fire zone's panel shown: the add-device form for that zone; the panel of a device that is no
    // camera: the question (naming the device), then the device off its plan and out of its zone.
    void ShowAddRemoveSensorClick();
    TaddRemoveSensor* AddRemoveSensorForm();
    bool RemoveSensorFromPlan(TsensorObject* sensor);

    // ---- removing panels (the remove buttons of the panel rows) ----
    void remPanel(TPanelObject& panel) override;
    void remPanelVostrel(TVostrelPanel& panel) override;
    void remPanelKelto(TKeltoPanel& panel) override;
    // The removal once the installer said Yes, by the panel's GUID: its files queued for deletion at the
    // next save, its rows and plan pictures gone, the panel out of the site. False when no such panel is
    // there (or, for the intruder families, the removal failed; error_lbl says why).
    using TPanelFamily = TPanelRemover::TPanelFamily;
    bool RemovePanel(TPanelFamily family, const QUuid& id);

    // ---- property editor: a tree item's click shows its panel ----
    TPropertyEditor* PropertyEditor() const;
    void sensClicked(TsensorObject& sensor) override;
    void ZoneClick(TzoneObject& zone) override;
    void panelTview_clicked(TPanelObject& panel) override;
    void VostrelClicked(TPlanItemPresentation& item) override;
    void VostrelAreaClick(TVostrelArea& area) override;
    void VostrelPanelClick(TVostrelPanel& panel) override;
    void KeltoClicked(TPlanItemPresentation& item) override;
    void KeltoAreaClick(TKeltoArea& area) override;
    void KeltoPanelClick(TKeltoPanel& panel) override;
    // The picture open dialog of the property panels; tests replace it. Empty when cancelled.
    std::function<QString()> PickItemPicture;
    // The selected sub-zone's panel, and its Apply: the panel's values into the selected sub-zone, its
    // tree caption renamed and the sub-zone shown again with them.
    TSubzonePanel* SubzonePanel() const;
    // The dialogs that name a drawn sub-zone and choose the sub-zone of an item being placed.
    TSubZoneNameForm* SubZoneNameForm();
    TSubZoneSelectionForm* SubZoneSelectionForm();
    void btnApplySubzoneChangesClick();

Q_SIGNALS:
    // A camera's status changed: the camera list and editor show it anew.
    void CameraStatusChanged(int index);
    // The project has been loaded ("KVP LOADED") or saved ("KVP SAVED").
    void ProjectLoaded();
    void ProjectSaved();
    // A panel has left the site: whatever refers to it (current selections, editors) lets go.
    void PanelRemoved(const QUuid& panelId);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    // The session, the dialogs, the plan desk host and the panel removal, on the panes just built.
    void MakeParts();
    void NewPropertyEditor();
    void SetToolbarButtonsEnabled(QWidget* layout, bool enabled);
    void EndProcess(int code);
    // Runs a handler of a control; whatever it raises is logged and shown, never passed on to Qt.
    void Guarded(const char* where, const std::function<void()>& step);

    TMainWindowParts FParts;
    // The camera relay this window started (0: none, or started by FParts.StartCamRelay): camera
    // credentials go to it only. It is told to end by the close and ended when the window goes.
    qint64 FCamRelayPid = 0;
    std::unique_ptr<TRelayProcess> FCamRelay;
    TStyleBook FStyle = TStyleBook::Dark;

    TMessagingSystem* FMsgSys = nullptr;
    // The message boxes over the window.
    std::unique_ptr<TDesignerBoxes> FBoxes;

    QString FDbConnection;
    QSqlDatabase FDb;
    // Start-up, the site, load, save and close.
    std::unique_ptr<TDesignerSession> FSession;

    bool FShown = false;
    // The dialogs of the toolbar and the plan.
    std::unique_ptr<TDesignerDialogs> FDialogs;
    // The removal of the tree's panels and the files the next save deletes.
    std::unique_ptr<TPanelRemover> FPanelRemover;
    // The site's removal, which tells every holder of what goes (a child of the window).
    TSiteRemoval* FRemoval = nullptr;
    // The plan desk, its wiring, the property editor's hooks and the tree's plan buttons.
    std::unique_ptr<TPlanDeskHost> FPlanDeskHost;

    // Controls.
    QWidget* FCentral = nullptr;
    std::unique_ptr<TDesignerHeader> FHeader;
    QSplitter* FBody = nullptr;
    std::unique_ptr<TTreePane> FTreePane;
    std::unique_ptr<TPropertyPane> FPropertyPane;
    // The plan area with its edit panel, and the plan strip.
    std::unique_ptr<TPlanSection> FPlanSection;
    std::unique_ptr<TDesignerFooter> FFooter;
    TBusyOverlay* FLoadProgress = nullptr;
    TFullTextToolTip* FFullTextTip = nullptr;
};
