/*
 * Is the designer's main window: it builds the header, a body splitter with the tree and property
 * pane on one side and the plan section on the other, and a footer. MakeParts then creates the
 * objects that do the work: TSiteRemoval, TDesignerDialogs, TPlanDeskHost with its TPlanDesk,
 * TDesignerSession and TPanelRemover. Each gets a context of pointers and callbacks back into this
 * window. Most public methods only forward to one of these parts. Start-up runs partly in the
 * constructor and partly once, deferred, on the first show. The destructor stops the camera link
 * and the session before it releases the messaging object and the database connection.
 */
#include "designer/main_window.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "designer/designer_boxes.h"
#include "designer/designer_dialogs.h"
#include "designer/designer_footer.h"
#include "designer/designer_header.h"
#include "designer/designer_session.h"
#include "designer/designer_tree.h"
#include "designer/form_guard.h"
#include "designer/plan_desk.h"
#include "designer/plan_desk_host.h"
#include "designer/plan_edit_panel.h"
#include "designer/plan_section.h"
#include "designer/plan_strip_pane.h"
#include "designer/property_editor.h"
#include "designer/property_pane.h"
#include "designer/site_removal.h"
#include "designer/tree_pane.h"
#include "import/export_import.h"
#include "model/fire/panel_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/live/live_notices.h"
#include "model/plans/master_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/email_settings.h"
#include "model/services/messaging.h"
#include "model/services/relay_process.h"
#include "model/services/string_helpers.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "model/ui/plan_scene.h"
#include "model/ui/sensor_button.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/designer_project_loader.h"
#include "project/panel_file_readers.h"
#include "project/plan_save_data.h"
#include "project/remove_panel_file_data.h"
#include "records/vantor_database.h"
#include "shell/about_box.h"
#include "shell/busy_overlay.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"
#include "shell/registry_strings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TMainWindow::Caption = QStringLiteral("Morvick Vantor Configurator [ v. 2.5.4 ]");
const QString TMainWindow::BoxCaption = QStringLiteral("Morvick Vantor Configurator");
const QString TMainWindow::VersionText = QStringLiteral("[ v. 2.5.4 ]");
// Registry keys: the language box stores the chosen language under RegLang, and setStyle and
// ChangeStyle use RegStyle.
const QString TMainWindow::RegLang = QStringLiteral("lang");
const QString TMainWindow::RegStyle = QStringLiteral("AppStyle");
const QString TMainWindow::KeyCamRelayProgram = TRelayProcess::CamRelayProgramKey();
const QString TMainWindow::KeyCamRelayArguments = TRelayProcess::CamRelayArgumentsKey();
const QString TMainWindow::CameraUpdate = QStringLiteral("UPDATE|");
const QString TMainWindow::CameraError = QStringLiteral("ERRORSOCK|");
const QString TMainWindow::ShutdownCommand = QStringLiteral("CMD WRITE|shutdown|0|ended ");
const QString TMainWindow::FinalShutdownCommand = QStringLiteral("CMD WRITE|shutdown|0");
// Open filter: WQF files first, then XML, each matching either case of the extension, then all
// files.
const QString TMainWindow::WqfOpenFilter
    = QStringLiteral("WQF File (*.wqf *.WQF);;XML File (*.xml *.XML);;All Files (*)");

namespace {

// Used both as the tree's starting width in the splitter and as its minimum width.
constexpr int TreeWidth = 385;
constexpr int PlanAreaMinWidth = 450;

} // namespace

// ---------------------------------------------------------------------------------------------------
// Creation and destruction

TMainWindow::TMainWindow(TMainWindowParts parts, QWidget* parent)
    : QMainWindow(parent)
    , FParts(std::move(parts))
    , FBoxes(std::make_unique<TDesignerBoxes>(*this))
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(1122, 643);
    // The bridge comes first: whatever the steps below start may post to it.
    FMsgSys = new TMessagingSystem(this);
    // Worker status messages go to HandleWorkerMessage, which hands them to the session.
    FMsgSys->RegisterMessageHandler(
        TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { HandleWorkerMessage(m); });
    FMsgSys->SetErrorReporter([](const QString& line) { TVantorLog::Warning("TMainWindow", line); });
    // Edits of an item's caption, look and size reach its plan picture as notices, as in the monitor.
    TLiveNotices::Instance().Connect(FMsgSys);

    // A name of its own for this window's connection, so that it does not collide with other
    // connections to the same database file. The destructor removes it.
    FDbConnection = TVantorDatabase::UniqueConnectionName(QStringLiteral("designer"));
    FDb = TVantorDatabase::AddConnection(FDbConnection, TVantorDatabase::DatabaseFileName());

    // Must come before the guarded steps: MakeParts, called from BuildForm, creates FSession,
    // which the site creation below uses.
    BuildForm();
    // Every step is on its own: one that fails leaves the window to open all the same.
    Guarded("start camrelay", [this] {
        // An injected StartCamRelay replaces the built-in start. In that case FCamRelay stays
        // null, so the destructor ends no relay and FCamRelayPid keeps its initial value.
        // Otherwise the relay is made from the settings keys, and its pid is kept for the session
        // through CamRelayPid.
        const bool started = FParts.StartCamRelay ? FParts.StartCamRelay() : [this] {
            FCamRelay = std::make_unique<TRelayProcess>(TRelayProcess::FromSettings(
                KeyCamRelayProgram, KeyCamRelayArguments, TRelayProcess::CamRelayDefaultName()));
            const bool ok = FCamRelay->Start();
            FCamRelayPid = FCamRelay->Pid();
            return ok;
        }();
        if (!started)
            TVantorLog::Warning("TMainWindow", QStringLiteral("camrelay not started"));
    });
    Guarded("create the site", [this] { FSession->NewSite(); });
    Guarded("set the style", [this] { setStyle(); });
    // A static shared by the whole program, read once here.
    Guarded("read the locale", [] { LocalDecimalSeparator = GetLocaleDecimalSeparator(); });
}

// The order is: camera link, session work, site, then the relay with a grace period of
// RelayEndGraceMs. An exception from any of them is logged and swallowed, so the release steps
// after the catch still run.
TMainWindow::~TMainWindow()
{
    try {
        StopCameraLink();
        FSession->EndWork();
        FSession->FreeSite();
        // The relay runs on its own: it has been told to end by the close (or by the camera thread as it
        // stopped); one that is still there goes now.
        if (FCamRelay)
            FCamRelay->End(RelayEndGraceMs);
    } catch (...) {
        TVantorLog::Caught("TMainWindow: destroy");
    }
    delete FMsgSys;
    FMsgSys = nullptr;
    // FDb is closed and replaced by an empty handle before removeDatabase, so that no QSqlDatabase
    // still refers to the connection when it is removed.
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FDbConnection);
}

// Each step is labelled with where, so that GuardedStep can name the failing step.
void TMainWindow::Guarded(const char* where, const std::function<void()>& step)
{
    GuardedStep(where, step);
}

void TMainWindow::EndProcess(int code)
{
    FSession->EndProcess(code);
}

// ---------------------------------------------------------------------------------------------------
// The panes' controls

TMasterObject* TMainWindow::master() const
{
    // The site's objects belong to the session. These forwarders need MakeParts to have run, since
    // FSession is dereferenced without a check.
    return FSession->master();
}
TVostrelMaster* TMainWindow::VostrelMasterObject() const
{
    return FSession->VostrelMasterObject();
}
TKeltoMaster* TMainWindow::KeltoMasterObject() const
{
    return FSession->KeltoMasterObject();
}
TPlanScene* TMainWindow::PlanLayout() const
{
    return FSession->PlanLayout();
}
TDesignerProjectLoader* TMainWindow::ProjectLoader() const
{
    return FSession->ProjectLoader();
}
TExportImport* TMainWindow::ExportImport() const
{
    return FSession->ExportImport();
}
TstateMachine* TMainWindow::MstateMachine() const
{
    return FSession->MstateMachine();
}
TEmailSettings& TMainWindow::EmailSettings()
{
    return FDialogs->EmailSettings();
}
TRemovePanelFileData* TMainWindow::FileRemover() const
{
    return FPanelRemover->FileRemover();
}
TPlanDesk* TMainWindow::PlanDesk() const
{
    // Null until MakeParts has made the host.
    return FPlanDeskHost ? FPlanDeskHost->PlanDesk() : nullptr;
}
TDesignerTree* TMainWindow::DesignerTree() const
{
    return FTreePane->Tree();
}
QTreeWidget* TMainWindow::TreeView1() const
{
    return FTreePane->TreeView1();
}
QWidget* TMainWindow::TreeviewHolder() const
{
    return FTreePane->TreeviewHolder();
}
QWidget* TMainWindow::PropertyEditorArea() const
{
    return FTreePane->PropertyEditorArea();
}
TPropertyEditor* TMainWindow::PropertyEditor() const
{
    return FPropertyPane->PropertyEditor();
}
TSubzonePanel* TMainWindow::SubzonePanel() const
{
    return FPropertyPane->SubzonePanel();
}
QWidget* TMainWindow::VZ_edit_holder() const
{
    // The plan edit panel's controls are reached through FPlanSection, so they need BuildForm to
    // have run.
    return PlanEditPanel().VZ_edit_holder();
}
QWidget* TMainWindow::VZ_settings_panel() const
{
    return PlanEditPanel().VZ_settings_panel();
}
QWidget* TMainWindow::VirtualZoneControlPanelLayout() const
{
    return PlanEditPanel().VirtualZoneControlPanelLayout();
}
QWidget* TMainWindow::VirtualZoneControlPanel() const
{
    return PlanEditPanel().VirtualZoneControlPanel();
}
QLabel* TMainWindow::VZ_image() const
{
    return PlanEditPanel().VZ_image();
}
bool TMainWindow::ControlPanelOpen() const
{
    return PlanEditPanel().ControlPanelOpen();
}
QPushButton* TMainWindow::VZ_ADD_button() const
{
    return PlanEditPanel().VZ_ADD_button();
}
QPushButton* TMainWindow::VZ_load_image_btn() const
{
    return PlanEditPanel().VZ_load_image_btn();
}
QPushButton* TMainWindow::VZ_cancel() const
{
    return PlanEditPanel().VZ_cancel();
}
QPushButton* TMainWindow::VZ_Apply_button() const
{
    return PlanEditPanel().VZ_Apply_button();
}
QPushButton* TMainWindow::CloseControlPanel_btn() const
{
    return PlanEditPanel().CloseControlPanel_btn();
}
QLineEdit* TMainWindow::VZ_name_edit() const
{
    return PlanEditPanel().VZ_name_edit();
}
QWidget* TMainWindow::Panel_virt_zones() const
{
    return PlanStripPane().Panel_virt_zones();
}
QWidget* TMainWindow::PlanStrip() const
{
    return PlanStripPane().PlanStrip();
}
QToolButton* TMainWindow::addPlanButton() const
{
    return PlanStripPane().addPlanButton();
}
QListWidget* TMainWindow::CameraList() const
{
    return PlanStripPane().CameraList();
}
QWidget* TMainWindow::HolderButtonsLoutNew() const
{
    return FHeader->HolderButtonsLoutNew();
}
QComboBox* TMainWindow::ComboBox2() const
{
    return FHeader->ComboBox2();
}
QToolButton* TMainWindow::ToggleStyleButton() const
{
    return FHeader->ToggleStyleButton();
}
QToolButton* TMainWindow::AboutBtn() const
{
    return FHeader->AboutBtn();
}
QProgressBar* TMainWindow::AniIndicator1() const
{
    return FHeader->AniIndicator1();
}
TCustomToolTip* TMainWindow::helptooltip() const
{
    return FHeader->helptooltip();
}
QWidget* TMainWindow::SectionVirtualZone_Pane() const
{
    return FPlanSection->SectionVirtualZone_Pane();
}
QWidget* TMainWindow::PlanArea() const
{
    return FPlanSection->PlanArea();
}
QGraphicsView* TMainWindow::PlanView() const
{
    return FPlanSection->PlanView();
}
TPlanEditPanel& TMainWindow::PlanEditPanel() const
{
    return FPlanSection->EditPanel();
}
TPlanStripPane& TMainWindow::PlanStripPane() const
{
    return FPlanSection->StripPane();
}
QLabel* TMainWindow::error_lbl() const
{
    return FFooter->error_lbl();
}
bool TMainWindow::AnimationInit() const
{
    return FSession->AnimationInit();
}
TsaveWorker* TMainWindow::LastSaveWorker() const
{
    return FSession->LastSaveWorker();
}
const QList<TUserList>& TMainWindow::userList() const
{
    return FSession->userList();
}
const TUserList& TMainWindow::loggedUser() const
{
    return FSession->loggedUser();
}

// ---------------------------------------------------------------------------------------------------
// The form

QToolButton* TMainWindow::ToolbarButton(const QString& objectName) const
{
    return FHeader->ToolbarButton(objectName);
}

void TMainWindow::BuildForm()
{
    QVBoxLayout* column = nullptr;
    // Makes the central widget and hands its vertical layout back through column.
    FCentral = TPaneFrame::CentralColumn(this, column);

    // Header: logo, toolbar, busy indicator, style and about buttons, language box.
    FHeader = std::make_unique<TDesignerHeader>(*FCentral, *this);
    column->addWidget(FHeader->HeaderPanel());

    // Body: the tree with the property editor area below it, and the plan section.
    FBody = new QSplitter(Qt::Horizontal, FCentral);
    FBody->setObjectName(QStringLiteral("BodySplitter"));
    FBody->setChildrenCollapsible(false);
    column->addWidget(FBody, 1);

    FTreePane = std::make_unique<TTreePane>(*FBody);
    // The property pane lives inside the area that the tree pane keeps below the tree.
    FPropertyPane = std::make_unique<TPropertyPane>(*FTreePane->PropertyEditorArea());

    TPlanEditPanel::THooks editHooks;
    editHooks.Style = [this] { return FStyle; };
    editHooks.ShowError = [this](const QString& text) { ShowCustomErrorMessage(text, true); };
    // The plan section gets the header panel, the edit hooks, a factory that makes its add-plan
    // button as a header icon button, and FormResize as its refit callback.
    FPlanSection = std::make_unique<TPlanSection>(
        *FBody, *FCentral, *FHeader->HeaderPanel(), std::move(editHooks),
        [this](QWidget* strip) {
            return FHeader->AddIconButton(
                strip, QStringLiteral("addPlanButton"), QStringLiteral("tooltip_add_plan"));
        },
        [this] { FormResize(); });

    // Index 0 is the tree and index 1 the plan section. With the stretch factors 0 and 1, any
    // extra width goes to the plans.
    FBody->addWidget(TreeviewHolder());
    FBody->addWidget(SectionVirtualZone_Pane());
    FBody->setStretchFactor(0, 0);
    FBody->setStretchFactor(1, 1);
    FBody->setSizes({ TreeWidth, 800 });
    // The tree's edge drags between the tree's own width and a plan area of at least PlanAreaMinWidth.
    TreeviewHolder()->setMinimumWidth(TreeWidth);
    SectionVirtualZone_Pane()->setMinimumWidth(PlanAreaMinWidth);

    // Footer: the message line.
    FFooter = std::make_unique<TDesignerFooter>(*FCentral);
    column->addWidget(FFooter->FooterPanel());

    // Lies over the central widget; resizeEvent keeps it centred.
    FLoadProgress = new TBusyOverlay(FCentral);
    FLoadProgress->setObjectName(QStringLiteral("PanelHolderLoadProgress"));
    FFullTextTip = new TFullTextToolTip(this);
    // The virtual zone settings panel's labels and buttons get the full-text tip. The property
    // area gets it later, in NewPropertyEditor.
    WatchCaptions(VZ_settings_panel());

    // Handlers of the controls this window serves itself.
    const auto onClick = [this](QToolButton* button, const char* where, void (TMainWindow::*handler)()) {
        connect(button, &QToolButton::clicked, this,
            [this, where, handler] { Guarded(where, [this, handler] { (this->*handler)(); }); });
    };
    onClick(ToolbarButton(QStringLiteral("LoadWQFNew_btn")), "LoadWQFNew_btnClick",
        &TMainWindow::LoadWQFNew_btnClick);
    onClick(ToolbarButton(QStringLiteral("SaveProject_new_btn")), "SaveToSingleKvp",
        &TMainWindow::SaveToSingleKvp);
    onClick(ToolbarButton(QStringLiteral("ImportBtn")), "ImportBtnClick", &TMainWindow::ImportBtnClick);
    onClick(ToolbarButton(QStringLiteral("ExportBtn")), "ExportBtnClick", &TMainWindow::ExportBtnClick);
    onClick(ToolbarButton(QStringLiteral("EmailOptionsBtn")), "EmailOptionsBtnClick",
        &TMainWindow::EmailOptionsBtnClick);
    onClick(ToolbarButton(QStringLiteral("ShowAddRemoveSensor")), "ShowAddRemoveSensorClick",
        &TMainWindow::ShowAddRemoveSensorClick);
    onClick(ToolbarButton(QStringLiteral("Camerabtn")), "CamerabtnClick", &TMainWindow::CamerabtnClick);
    onClick(ToggleStyleButton(), "ToggleStyleButtonClick", &TMainWindow::ToggleStyleButtonClick);
    onClick(AboutBtn(), "AboutBtnClick", &TMainWindow::AboutBtnClick);
    connect(
        ComboBox2(), &QComboBox::currentIndexChanged, this, [this](int index) { ComboBox2Change(index); });
    // currentIndexChanged switches the language. activated fires on every pick, the same entry
    // included, and scrolls the tree to the top.
    connect(ComboBox2(), &QComboBox::activated, this, [this](int) { ComboBox2Click(); });

    // The plan view refits whenever it changes size.
    PlanView()->viewport()->installEventFilter(this);
    // Needs the panes made above: the contexts take their pointers, the plan view and the error
    // label.
    MakeParts();
    // Shown once the first message arrives.
    HolderButtonsLoutNew()->hide();
}

// The order of creation counts. FRemoval comes first because every later part takes it; the
// dialogs before the host, which takes FDialogs; the desk before the session, which takes the
// desk.
void TMainWindow::MakeParts()
{
    // The one way an object leaves the site: its holders are told here, in this order, before it is
    // freed. The plan desk first (a device in a sub-zone that goes gets its row back below its fire
    // zone), then the property panels, then the tree; the forms are told by the dialogs, the camera
    // editor by itself.
    FRemoval = new TSiteRemoval(this);
    connect(FRemoval, &TSiteRemoval::AboutToRemove, this, [this](const TRemovedObjects& gone) {
        // The lambda captures by reference, which is fine because Guarded runs the step at once,
        // while gone is still alive.
        Guarded("AboutToRemove", [&] {
            if (TPlanDesk* desk = PlanDesk())
                desk->ForgetRemoved(gone);
            FPropertyPane->ForgetRemoved(gone);
            if (TDesignerTree* tree = DesignerTree())
                tree->ForgetRemoved(gone);
        });
    });
    // The camera link serves a copy of the site's camera list: it takes the list as it is now.
    connect(FRemoval, &TSiteRemoval::AfterRemoval, this, [this](const TRemovedObjects& gone) {
        Guarded("AfterRemoval", [&] {
            // The camera link is told only when the removed objects include a camera.
            if (TstateMachine* link = gone.HasCamera() ? MstateMachine() : nullptr)
                link->CamerasChanged();
        });
    });

    TDesignerDialogsContext dialogs;
    dialogs.Parent = this;
    dialogs.Db = &FDb;
    dialogs.MsgSys = FMsgSys;
    dialogs.Boxes = FBoxes.get();
    dialogs.TreePane = FTreePane.get();
    dialogs.PropertyPane = FPropertyPane.get();
    dialogs.Header = FHeader.get();
    dialogs.CameraList = CameraList();
    dialogs.Master = [this] { return master(); };
    dialogs.Style = [this] { return FStyle; };
    dialogs.CameraLink = [this] { return MstateMachine(); };
    dialogs.Removal = FRemoval;
    FDialogs = std::make_unique<TDesignerDialogs>(std::move(dialogs));

    TPlanDeskHostContext host;
    host.Window = this;
    host.Boxes = FBoxes.get();
    host.Dialogs = FDialogs.get();
    host.Header = FHeader.get();
    host.TreePane = FTreePane.get();
    host.PropertyPane = FPropertyPane.get();
    host.PlanSection = FPlanSection.get();
    host.ErrorLine = error_lbl();
    host.Master = [this] { return master(); };
    host.Style = [this] { return FStyle; };
    host.ShowPlan = [this](TvirtualZoneObject* plan) { VZ_pnl_click(plan); };
    // A plain function pointer, not a callback into this window.
    host.PickItemPicture = &PickItemPicture;
    FPlanDeskHost = std::make_unique<TPlanDeskHost>(std::move(host));
    TPlanDesk* desk = FPlanDeskHost->MakePlanDesk(*PlanView());
    desk->SetRemoval(FRemoval);

    TDesignerSessionContext session;
    session.Window = this;
    session.Db = &FDb;
    session.MsgSys = FMsgSys;
    session.Boxes = FBoxes.get();
    session.Header = FHeader.get();
    session.TreePane = FTreePane.get();
    session.PropertyPane = FPropertyPane.get();
    session.PlanSection = FPlanSection.get();
    session.LoadProgress = FLoadProgress;
    session.ErrorLine = error_lbl();
    session.PlanDesk = desk;
    // The window serves the tree's clicks itself (sensClicked, ZoneClick and the others below),
    // each run through Guarded.
    session.TreeHandlers = this;
    session.Style = [this] { return FStyle; };
    session.ChangeStyle = [this](TStyleBook style) { ChangeStyle(style); };
    session.SetButtonsEnabled
        = [this](QWidget* row, bool enabled) { SetToolbarButtonsEnabled(row, enabled); };
    session.NewPropertyEditor = [this] { NewPropertyEditor(); };
    session.Refit = [this] { FormResize(); };
    session.FileRemover = [this] { return FileRemover(); };
    session.CamRelayPid = [this] { return FCamRelayPid; };
    session.Loaded = [this] { Q_EMIT ProjectLoaded(); };
    session.Saved = [this] { Q_EMIT ProjectSaved(); };
    session.CameraStatusChanged = [this](int index) { UpdateCameraStatus(index); };
    session.Removal = FRemoval;
    // The session also gets the injected parts, for example a replacement camrelay start.
    FSession = std::make_unique<TDesignerSession>(std::move(session), FParts);

    TPanelRemoverContext remover;
    remover.Context = this;
    remover.Boxes = FBoxes.get();
    remover.TreePane = FTreePane.get();
    remover.ErrorLine = error_lbl();
    remover.Master = [this] { return master(); };
    remover.PlanDesk = [this] { return PlanDesk(); };
    // Before removing a panel, the remover waits for any save the session still has running.
    remover.WaitForSave = [this] { FSession->WaitForSave(); };
    remover.Removed = [this](const QUuid& id) { Q_EMIT PanelRemoved(id); };
    remover.Removal = FRemoval;
    FPanelRemover = std::make_unique<TPanelRemover>(std::move(remover));
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // showEvent runs on every show; FShown lets the start-up run only on the first.
    if (FShown)
        return;
    FShown = true;
    // Once the window is on the screen and the event loop runs (the start-up may end the process).
    QTimer::singleShot(0, this, [this] { Guarded("FormShow", [this] { FormShow(); }); });
}

// When the session's start-up fails, nothing more is done here, and the plan desk gets no file
// remover.
void TMainWindow::FormShow()
{
    // 1. to 11.
    if (!FSession->FormShow())
        return;
    // 12. Keyed, so that they follow a change of language as every other caption does.
    TCaptionTranslator::SetKey(VZ_load_image_btn(), QStringLiteral("Load image"));
    TCaptionTranslator::SetKey(VZ_ADD_button(), QStringLiteral("Add"));
    TCaptionTranslator::SetKey(VZ_cancel(), QStringLiteral("vz_delete_image"));
    TCaptionTranslator::SetKey(VZ_Apply_button(), QStringLiteral("Apply"));
    // 13.
    PlanDesk()->SetFileRemover(&FPanelRemover->NewFileRemover());
}

bool TMainWindow::check_db()
{
    return FSession->check_db();
}

// ---------------------------------------------------------------------------------------------------
// Worker messages

void TMainWindow::HandleWorkerMessage(TMessage& message)
{
    FSession->HandleWorkerMessage(message);
}

void TMainWindow::EnableToolbarButtons(QWidget* layout)
{
    SetToolbarButtonsEnabled(layout, true);
}

void TMainWindow::DisableToolbarButtons(QWidget* layout)
{
    SetToolbarButtonsEnabled(layout, false);
}

// The button row is shown when enabled and hidden when disabled. Only direct children that are
// push or tool buttons are switched; a button inside a nested widget is not reached. The tree is
// switched with them.
void TMainWindow::SetToolbarButtonsEnabled(QWidget* layout, bool enabled)
{
    HolderButtonsLoutNew()->setVisible(enabled);
    // Its own buttons only; the add-plan button keeps its state (it follows the plan edit panel's mode).
    const QObjectList children = layout->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto* push = qobject_cast<QPushButton*>(*it)) {
            if (push->objectName() != QLatin1String("VZ_ADD_button"))
                push->setEnabled(enabled);
        } else if (auto* speed = qobject_cast<QToolButton*>(*it)) {
            speed->setEnabled(enabled);
        }
    }
    TreeView1()->setEnabled(enabled);
}

void TMainWindow::UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    FSession->UpdateLoadProgress(isBuild, currentProgress, overallProgress, PanelData, ZoneData, SensorData);
}

void TMainWindow::UpdateLoadLabelNoProgress(const QString& updateMessage)
{
    FSession->UpdateLoadLabelNoProgress(updateMessage);
}

// ---------------------------------------------------------------------------------------------------
// Shut-down

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // If the close query throws, the exception is logged and allowed stays true, so the window
    // closes anyway.
    bool allowed = true;
    try {
        allowed = FormCloseQuery();
    } catch (...) {
        TVantorLog::Caught("TMainWindow: close query");
    }
    if (allowed)
        event->accept();
    else
        event->ignore();
}

bool TMainWindow::FormCloseQuery()
{
    return FSession->FormCloseQuery();
}

// close() goes through closeEvent, so the session's close query still decides after the session
// has handled the signal.
void TMainWindow::CloseOnSignal()
{
    FSession->CloseOnSignal();
    close();
}

void TMainWindow::resizeEvent(QResizeEvent* event)
{
    // The overlay is recentred before the refit, on every size change of the window.
    QMainWindow::resizeEvent(event);
    FLoadProgress->Recentre();
    FormResize();
}

// The shown plan is redrawn only when a plan is shown and a plan layout exists. Both are null
// before loading, and then nothing is redrawn.
void TMainWindow::FormResize()
{
    if (GlblVirtualZoneObject() && PlanLayout())
        VZ_pnl_click(GlblVirtualZoneObject());
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The refit is deferred to the next turn of the event loop so that it sees the viewport's new
    // size. The filter returns false, so the viewport still handles its own resize.
    if (FPlanSection && watched == PlanView()->viewport() && event->type() == QEvent::Resize) {
        QTimer::singleShot(0, this, [this] { FormResize(); });
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------
// Project save and export import

void TMainWindow::SaveToSingleKvp()
{
    FSession->SaveToSingleKvp();
}

void TMainWindow::SaveProject()
{
    FSession->SaveProject();
}

void TMainWindow::LoadWQFNew_btnClick()
{
    FSession->LoadWQFNew_btnClick();
}

bool TMainWindow::StartImport(const QString& path)
{
    return FSession->StartImport(path);
}

void TMainWindow::ImportBtnClick()
{
    FSession->ImportBtnClick();
}

void TMainWindow::ExportBtnClick()
{
    FSession->ExportBtnClick();
}

// ---------------------------------------------------------------------------------------------------
// Camera link

void TMainWindow::StartCameraLink()
{
    FSession->StartCameraLink();
}

void TMainWindow::StopCameraLink()
{
    FSession->StopCameraLink();
}

// The dialogs are updated before anything connected to the window's signal runs.
void TMainWindow::UpdateCameraStatus(int index)
{
    FDialogs->CameraStatusChanged(index);
    Q_EMIT CameraStatusChanged(index);
}

// ---------------------------------------------------------------------------------------------------
// Boxes, languages and style

QString TMainWindow::translateMessage(const QString& key)
{
    // Needs no window; the translation goes through TDesignerBoxes alone.
    return TDesignerBoxes::Translate(key);
}

int TMainWindow::ShowCustomInformationMessage(const QString& msg, bool showCaption)
{
    return FBoxes->Information(msg, showCaption);
}

int TMainWindow::ShowCustomErrorMessage(const QString& msg, bool showCaption)
{
    return FBoxes->Error(msg, showCaption);
}

int TMainWindow::ShowCustomQuotationMessage(const QString& msg, bool showCaption)
{
    return FBoxes->Quotation(msg, showCaption);
}

void TMainWindow::MsgError(const QString& msg)
{
    ShowCustomErrorMessage(msg, true);
}

void TMainWindow::FirePanelDropped(const QString& message)
{
    ShowCustomErrorMessage(message, true);
}

void TMainWindow::PopulateCombo()
{
    FHeader->PopulateCombo();
}

void TMainWindow::SelectLanguage(const QString& stored)
{
    FHeader->SelectLanguage(stored);
}

void TMainWindow::ComboBox2Change(int index)
{
    FHeader->ComboBox2Change(index, RegLang);
}

void TMainWindow::ComboBox2Click()
{
    // Blocks the tree's signals while it scrolls, so scrolling to the top starts no selection or
    // click handling.
    const QSignalBlocker quiet(TreeView1());
    TreeView1()->scrollToTop();
}

void TMainWindow::setStyle()
{
    // An unknown stored text keeps the look the window is designed in: dark.
    FStyle = TStyleSwitch::FromStored(TRegistryStrings::ReadRegistryString(RegStyle));
    TStyleSwitch::Apply(FStyle);
    FHeader->SetStyleIcons(FStyle);
}

void TMainWindow::ChangeStyle(TStyleBook style)
{
    FStyle = style;
    // One sheet for the whole application: every dialog, open or opened later, takes the look.
    TStyleSwitch::Apply(style);
    FHeader->SetStyleIcons(style);
    if (FPlanSection)
        PlanEditPanel().StyleChanged();
    if (FTreePane)
        FTreePane->SetStyle(style);
    // Written under the same key that setStyle reads at the next start.
    TRegistryStrings::WriteRegistryString(RegStyle, TStyleSwitch::Name(style));
}

void TMainWindow::ToggleStyleButtonClick()
{
    ComboBox2Click();
    // Toggles between the dark and light styles; any style other than Dark switches to Dark. The
    // tree goes back to the top first.
    ChangeStyle(FStyle == TStyleBook::Dark ? TStyleBook::Light : TStyleBook::Dark);
}

void TMainWindow::AboutBtnClick()
{
    // A modal dialog on the stack: the call returns only when it is closed.
    TAbtForm about(this);
    about.SetVersion(VersionText);
    about.exec();
}

// ---------------------------------------------------------------------------------------------------
// Tips

void TMainWindow::WatchCaption(QWidget* control)
{
    FFullTextTip->Watch(control);
}

void TMainWindow::WatchCaptions(QWidget* root)
{
    // Labels, check boxes and push buttons: a caption that does not fit shows whole in the tip.
    // Controls of windows of their own (a colour picker) are not among them.
    for (QWidget* control : root->findChildren<QWidget*>())
        if ((qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))
            && control->window() == root->window())
            WatchCaption(control);
}

void TMainWindow::ToggleEventsBtnMouseEnter(QPushButton& button)
{
    // The tip text is the key stored in the button's tooltipKey property; a button without it gets
    // an empty key.
    FHeader->ShowIconTip(&button, button.property("tooltipKey").toString());
}

void TMainWindow::ToggleEventsBtnMouseLeave(QPushButton&)
{
    FHeader->HideIconTip();
}

// ---------------------------------------------------------------------------------------------------
// The tree and the plans as the loading and the import build them

void TMainWindow::VZ_pnl_click(TvirtualZoneObject* plan)
{
    FSession->VZ_pnl_click(plan);
}

void TMainWindow::NewPropertyEditor()
{
    // The hooks come from the plan desk host. The tree and all three masters are dereferenced, so
    // they must all exist before a property editor is made.
    TPropertyEditorHooks hooks = FPlanDeskHost->PropertyEditorHooks();
    FPropertyPane->NewPropertyEditor(
        *DesignerTree(), *master(), *VostrelMasterObject(), *KeltoMasterObject(), std::move(hooks));
    // The property panels and the sub-zone panel.
    WatchCaptions(PropertyEditorArea());
}

void TMainWindow::sensClicked(TsensorObject& sensor)
{
    // Tree clicks from here down go through Guarded, so an exception in the property editor is
    // logged and does not leave the window.
    Guarded("sensClicked", [&] { PropertyEditor()->sensClicked(sensor); });
}

void TMainWindow::ZoneClick(TzoneObject& zone)
{
    Guarded("ZoneClick", [&] { PropertyEditor()->ZoneClick(zone); });
}

void TMainWindow::panelTview_clicked(TPanelObject& panel)
{
    Guarded("panelTview_clicked", [&] { PropertyEditor()->panelTview_clicked(panel); });
}

void TMainWindow::VostrelClicked(TPlanItemPresentation& item)
{
    Guarded("VostrelClicked", [&] { PropertyEditor()->VostrelClicked(item); });
}

void TMainWindow::VostrelAreaClick(TVostrelArea& area)
{
    Guarded("VostrelAreaClick", [&] { PropertyEditor()->VostrelAreaClick(area); });
}

void TMainWindow::VostrelPanelClick(TVostrelPanel& panel)
{
    Guarded("VostrelPanelClick", [&] { PropertyEditor()->VostrelPanelClick(panel); });
}

void TMainWindow::KeltoClicked(TPlanItemPresentation& item)
{
    Guarded("KeltoClicked", [&] { PropertyEditor()->KeltoClicked(item); });
}

void TMainWindow::KeltoAreaClick(TKeltoArea& area)
{
    Guarded("KeltoAreaClick", [&] { PropertyEditor()->KeltoAreaClick(area); });
}

void TMainWindow::KeltoPanelClick(TKeltoPanel& panel)
{
    Guarded("KeltoPanelClick", [&] { PropertyEditor()->KeltoPanelClick(panel); });
}

// ---------------------------------------------------------------------------------------------------
// Removing panels

void TMainWindow::remPanel(TPanelObject& panel)
{
    // A fire panel gives its id through ID(), a Vostrel or Kelto panel through its ID field. All
    // three go to the same remover with their family.
    FPanelRemover->AskPanelRemoval(TPanelFamily::Fire, panel.ID());
}

void TMainWindow::remPanelVostrel(TVostrelPanel& panel)
{
    FPanelRemover->AskPanelRemoval(TPanelFamily::Vostrel, panel.ID);
}

void TMainWindow::remPanelKelto(TKeltoPanel& panel)
{
    FPanelRemover->AskPanelRemoval(TPanelFamily::Kelto, panel.ID);
}

bool TMainWindow::RemovePanel(TPanelFamily family, const QUuid& id)
{
    return FPanelRemover->RemovePanel(family, id);
}

// ---------------------------------------------------------------------------------------------------
// Plans, the plan view and placing

TSubZoneNameForm* TMainWindow::SubZoneNameForm()
{
    return FDialogs->SubZoneNameForm();
}

TSubZoneSelectionForm* TMainWindow::SubZoneSelectionForm()
{
    return FDialogs->SubZoneSelectionForm();
}

TvirtualZoneObject* TMainWindow::GlblVirtualZoneObject() const
{
    // Null until MakeParts has made the host, and whenever the host shows no plan. FormResize then
    // does nothing.
    return FPlanDeskHost ? FPlanDeskHost->ShownPlan() : nullptr;
}

bool TMainWindow::LoadPlanPicture(const QString& file)
{
    return PlanEditPanel().LoadPlanPicture(file);
}

void TMainWindow::NotifyPanelRemoved(const QUuid& panelId)
{
    // Nothing is done when there is no plan desk.
    if (TPlanDesk* desk = PlanDesk())
        desk->NotifyPanelRemoved(panelId);
}

// ---------------------------------------------------------------------------------------------------
// Mail settings

TDesignerEmailOptionsFrm* TMainWindow::EmailOptionsFrm()
{
    return FDialogs->EmailOptionsFrm();
}

void TMainWindow::EmailOptionsBtnClick()
{
    FDialogs->EmailOptionsBtnClick();
}

// ---------------------------------------------------------------------------------------------------
// Adding and removing devices

TaddRemoveSensor* TMainWindow::AddRemoveSensorForm()
{
    return FDialogs->AddRemoveSensorForm();
}

void TMainWindow::ShowAddRemoveSensorClick()
{
    FDialogs->ShowAddRemoveSensorClick();
}

bool TMainWindow::RemoveSensorFromPlan(TsensorObject* sensor)
{
    return FDialogs->RemoveSensorFromPlan(sensor);
}

// ---------------------------------------------------------------------------------------------------
// Camera editor

TCameraForm* TMainWindow::CameraForm()
{
    return FDialogs->CameraForm();
}

void TMainWindow::CamerabtnClick()
{
    FDialogs->CamerabtnClick();
}

void TMainWindow::cameraDblClick(TsensorObject& camera)
{
    FPlanDeskHost->cameraDblClick(camera);
}

void TMainWindow::add_remove_Sensor(TsensorButton& button)
{
    // A tree button with no sensor is ignored.
    if (button.Sensor)
        Guarded("add_remove_Sensor", [this, &button] { PlanDesk()->ToggleSensorFromTree(*button.Sensor); });
}

void TMainWindow::add_remove_vostrel_items(QPushButton&, TPlanItemPresentation& item)
{
    // The flag picks the family: false for Vostrel, true for Kelto, as in addRemoveKeltoItems
    // below.
    FPlanDeskHost->ToggleIntruderFromTree(item, false);
}

void TMainWindow::addRemoveKeltoItems(QPushButton&, TPlanItemPresentation& item)
{
    FPlanDeskHost->ToggleIntruderFromTree(item, true);
}

void TMainWindow::blinkSensor(TsensorObject& sensor)
{
    Guarded("blinkSensor", [this, &sensor] { PlanDesk()->LocateSensor(sensor); });
}

void TMainWindow::ShowVostrelItemOnPlan(TPlanItemPresentation& item)
{
    // Both intruder families are located through the same plan desk call; only the log label
    // differs.
    Guarded("ShowVostrelItemOnPlan", [this, &item] { PlanDesk()->LocateIntruderItem(item); });
}

void TMainWindow::ShowKeltoItemOnPlan(TPlanItemPresentation& item)
{
    Guarded("ShowKeltoItemOnPlan", [this, &item] { PlanDesk()->LocateIntruderItem(item); });
}

void TMainWindow::btnApplySubzoneChangesClick()
{
    FPlanDeskHost->btnApplySubzoneChangesClick();
}

void TMainWindow::WireSubzoneItem(TVirtualZoneSubObject& subZone, QTreeWidgetItem& item)
{
    // The plan desk host wires the sub-zone's tree row; the window only passes it on.
    FPlanDeskHost->WireSubzoneItem(subZone, item);
}

void TMainWindow::RemoveSubzoneClick(TVirtualZoneSubObject& subZone)
{
    FPlanDeskHost->RemoveSubzoneClick(subZone);
}

void TMainWindow::SubzoneClick(TVirtualZoneSubObject& subZone)
{
    FPlanDeskHost->SubzoneClick(subZone);
}
