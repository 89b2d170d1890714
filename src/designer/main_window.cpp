#include "designer/main_window.h"

#include "designer/plan_desk.h"
#include "designer/designer_tree_item.h"
#include "model/ui/sensor_button.h"
#include "model/zone_object.h"
#include "model/virtual_zone_sub_object.h"
#include "model/plan_item_presentation.h"
#include "model/sensor_object.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "designer/add_remove_sensor.h"
#include "designer/camera_form.h"
#include "designer/configurator_login_form.h"
#include "designer/designer_dialogs.h"
#include "designer/designer_session.h"
#include "designer/designer_tree.h"
#include "designer/email_options_form.h"
#include "designer/form_guard.h"
#include "designer/pane_frame.h"
#include "designer/panel_removal.h"
#include "designer/plan_edit_panel.h"
#include "designer/plan_strip_pane.h"
#include "designer/property_pane.h"
#include "designer/tree_pane.h"
#include "import/export_import.h"
#include "model/email_settings.h"
#include "model/jorv_image_helpers.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/live_notices.h"
#include "model/master_object.h"
#include "model/messaging.h"
#include "model/panel_object.h"
#include "model/relay_process.h"
#include "model/sensor_object.h"
#include "model/sensor_object_settings.h"
#include "model/string_helpers.h"
#include "model/thread_base.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/vantor_error.h"
#include "model/vantor_log.h"
#include "model/vantor_settings.h"
#include "model/virtual_zone_object.h"
#include "model/vostrel_device.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"
#include "designer/property_editor.h"
#include "designer/plan_view_math.h"
#include "designer/subzone_panel.h"
#include "designer/sub_zone_name_form.h"
#include "designer/sub_zone_selection_form.h"
#include "project/config_archive.h"
#include "project/designer_project_loader.h"
#include "project/load_kvp_thread.h"
#include "project/panel_file_readers.h"
#include "project/plan_save_data.h"
#include "project/project_file_set.h"
#include "project/project_root_file.h"
#include "project/remove_panel_file_data.h"
#include "project/save_kvp_thread.h"
#include "records/vantor_database.h"
#include "shell/about_box.h"
#include "shell/animation_fade.h"
#include "shell/busy_overlay.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_box.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"
#include "shell/shell_icons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMouseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

const QString TMainWindow::Caption = QStringLiteral("Morvick Vantor Configurator [ v. 2.5.4 ]");
const QString TMainWindow::BoxCaption = QStringLiteral("Morvick Vantor Configurator");
const QString TMainWindow::VersionText = QStringLiteral("[ v. 2.5.4 ]");
const QString TMainWindow::RegLang = QStringLiteral("lang");
const QString TMainWindow::RegStyle = QStringLiteral("AppStyle");
const QString TMainWindow::KeyCamRelayProgram = QStringLiteral("relays/camrelay");
const QString TMainWindow::KeyCamRelayArguments = QStringLiteral("relays/camrelayArguments");
const QString TMainWindow::WqfLoaded = QStringLiteral("WQF LOADED");
const QString TMainWindow::KvpLoaded = QStringLiteral("KVP LOADED");
const QString TMainWindow::KvpSaved = QStringLiteral("KVP SAVED");
const QString TMainWindow::KvpException = QStringLiteral("KVP EXCEPTION");
const QString TMainWindow::CameraUpdate = QStringLiteral("UPDATE|");
const QString TMainWindow::CameraError = QStringLiteral("ERRORSOCK|");
const QString TMainWindow::ShutdownCommand = QStringLiteral("CMD WRITE|shutdown|0|ended ");
const QString TMainWindow::FinalShutdownCommand = QStringLiteral("CMD WRITE|shutdown|0");
const QString TMainWindow::WqfOpenFilter
    = QStringLiteral("WQF File (*.wqf *.WQF);;XML File (*.xml *.XML);;All Files (*)");

namespace {

constexpr int HeaderHeight = 73;
constexpr int TreeWidth = 385;
constexpr int PlanAreaMinWidth = 450;
constexpr int FooterHeight = 28;
constexpr quint32 ErrorLabelColor = 0xFFC30101;

QFrame* panel(const QString& name, QWidget* parent, const QString& lookup = QString())
{
    return PaneFrame(name, parent, lookup);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Creation and destruction

TMainWindow::TMainWindow(TMainWindowParts parts, QWidget* parent)
    : QMainWindow(parent)
    , FParts(std::move(parts))
    , FSession(std::make_unique<TDesignerSession>(*this, FParts))
    , FDialogs(std::make_unique<TDesignerDialogs>(*this))
{
    setObjectName(QStringLiteral("MainWindow"));
    resize(1122, 643);
    // The bridge comes first: whatever the steps below start may post to it.
    FMsgSys = new TMessagingSystem(this);
    FMsgSys->RegisterMessageHandler(
        TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { HandleWorkerMessage(m); });
    FMsgSys->SetErrorReporter([](const QString& line) { TVantorLog::Warning("TMainWindow", line); });
    // Edits of an item's caption, look and size reach its plan picture as notices, as in the monitor.
    TLiveNotices::Instance().Connect(FMsgSys);

    FDbConnection = TVantorDatabase::UniqueConnectionName(QStringLiteral("designer"));
    FDb = TVantorDatabase::AddConnection(FDbConnection, TVantorDatabase::DatabaseFileName());

    BuildForm();
    // Every step is on its own: one that fails leaves the window to open all the same.
    Guarded("start camrelay", [this] {
        const bool started = FParts.StartCamRelay ? FParts.StartCamRelay() : [] {
            QStringList arguments;
            for (const QString& a : TVantorSettings::Value(KeyCamRelayArguments).toStringList())
                arguments << a.trimmed();
            TRelayProcess relay(
                TVantorSettings::Value(KeyCamRelayProgram, QStringLiteral("camrelay")).toString(), arguments);
            return relay.Start();
        }();
        if (!started)
            TVantorLog::Warning("TMainWindow", QStringLiteral("camrelay not started"));
    });
    Guarded("create the site", [this] { NewSite(); });
    Guarded("set the style", [this] { setStyle(); });
    FEmailSettings = std::make_unique<TEmailSettings>();
    Guarded("read the locale", [] { LocalDecimalSeparator = GetLocaleDecimalSeparator(); });
}

TMainWindow::~TMainWindow()
{
    try {
        StopCameraLink();
        FSession->EndWork();
        FreeSite();
    } catch (...) {
        TVantorLog::Caught("TMainWindow: destroy");
    }
    delete FMsgSys;
    FMsgSys = nullptr;
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FDbConnection);
}

void TMainWindow::Guarded(const char* where, const std::function<void()>& step)
{
    GuardedStep(where, step);
}

void TMainWindow::NewSite()
{
    Fmaster = std::make_unique<TMasterObject>(TProgramMode::Designer);
    FVostrelMaster = std::make_unique<TVostrelMaster>();
    FKeltoMaster = std::make_unique<TKeltoMaster>();
    Fmaster->SetVostrelMaster(FVostrelMaster.get());
    Fmaster->SetKeltoMaster(FKeltoMaster.get());

    // The plan layout and the tree hold views of the site's objects: both start anew with it.
    auto* layout = new TPlanScene(this);
    FPlanView->setScene(layout);
    delete FLayout;
    FLayout = layout;
    FTreePane->NewTree(*FLayout, *this, FStyle);
    FPlanDesk->SetSite(Fmaster.get(), DesignerTree(), FLayout);

    NewPropertyEditor();

    FReaders = std::make_unique<TPanelFileReaders>(*Fmaster, *this);
    FLoader = std::make_unique<TDesignerProjectLoader>(*this, FReaders->Readers());
    FLoader->SetMaster(Fmaster.get());
    FLoader->SetMsgSys(FMsgSys);
    FExportImport = std::make_unique<TExportImport>(*Fmaster, *this);
}

void TMainWindow::FreeSite()
{
    // The loading first (it may still wait for panel files), then the views, then the model.
    if (FPlanDesk)
        FPlanDesk->Reset();
    FLoader.reset();
    FReaders.reset();
    FExportImport.reset();
    if (FPropertyPane)
        FPropertyPane->FreePropertyEditor();
    if (FTreePane)
        FTreePane->FreeTree();
    if (FPlanStripPane)
        FPlanStripPane->ClearPlanStrip();
    if (FLayout) {
        FPlanView->setScene(nullptr);
        delete FLayout;
        FLayout = nullptr;
    }
    if (Fmaster) {
        for (TvirtualZoneObject* plan : std::as_const(Fmaster->VirtualZones()))
            plan->Destroy();
        qDeleteAll(Fmaster->VirtualZones());
        Fmaster->VirtualZones().clear();
    }
    if (FVostrelMaster) {
        qDeleteAll(FVostrelMaster->VostrelPanels());
        FVostrelMaster->VostrelPanels().clear();
    }
    if (FKeltoMaster) {
        qDeleteAll(FKeltoMaster->KeltoPanels());
        FKeltoMaster->KeltoPanels().clear();
    }
    Fmaster.reset();
    FVostrelMaster.reset();
    FKeltoMaster.reset();
}

void TMainWindow::EndProcess(int code)
{
    FSession->EndProcess(code);
}

// ---------------------------------------------------------------------------------------------------
// The panes' controls

TDesignerTree* TMainWindow::DesignerTree() const { return FTreePane->Tree(); }
QTreeWidget* TMainWindow::TreeView1() const { return FTreePane->TreeView1(); }
QWidget* TMainWindow::TreeviewHolder() const { return FTreePane->TreeviewHolder(); }
QWidget* TMainWindow::PropertyEditorArea() const { return FTreePane->PropertyEditorArea(); }
TPropertyEditor* TMainWindow::PropertyEditor() const { return FPropertyPane->PropertyEditor(); }
TSubzonePanel* TMainWindow::SubzonePanel() const { return FPropertyPane->SubzonePanel(); }
QWidget* TMainWindow::VZ_edit_holder() const { return FPlanEdit->VZ_edit_holder(); }
QWidget* TMainWindow::VZ_settings_panel() const { return FPlanEdit->VZ_settings_panel(); }
QWidget* TMainWindow::VirtualZoneControlPanelLayout() const { return FPlanEdit->VirtualZoneControlPanelLayout(); }
QWidget* TMainWindow::VirtualZoneControlPanel() const { return FPlanEdit->VirtualZoneControlPanel(); }
QLabel* TMainWindow::VZ_image() const { return FPlanEdit->VZ_image(); }
bool TMainWindow::ControlPanelOpen() const { return FPlanEdit->ControlPanelOpen(); }
QPushButton* TMainWindow::VZ_ADD_button() const { return FPlanEdit->VZ_ADD_button(); }
QPushButton* TMainWindow::VZ_load_image_btn() const { return FPlanEdit->VZ_load_image_btn(); }
QPushButton* TMainWindow::VZ_cancel() const { return FPlanEdit->VZ_cancel(); }
QPushButton* TMainWindow::VZ_Apply_button() const { return FPlanEdit->VZ_Apply_button(); }
QPushButton* TMainWindow::CloseControlPanel_btn() const { return FPlanEdit->CloseControlPanel_btn(); }
QLineEdit* TMainWindow::VZ_name_edit() const { return FPlanEdit->VZ_name_edit(); }
QWidget* TMainWindow::Panel_virt_zones() const { return FPlanStripPane->Panel_virt_zones(); }
QWidget* TMainWindow::PlanStrip() const { return FPlanStripPane->PlanStrip(); }
QToolButton* TMainWindow::addPlanButton() const { return FPlanStripPane->addPlanButton(); }
QListWidget* TMainWindow::CameraList() const { return FPlanStripPane->CameraList(); }
bool TMainWindow::AnimationInit() const { return FSession->AnimationInit(); }
TsaveWorker* TMainWindow::LastSaveWorker() const { return FSession->LastSaveWorker(); }
const QList<TUserList>& TMainWindow::userList() const { return FSession->userList(); }
const TUserList& TMainWindow::loggedUser() const { return FSession->loggedUser(); }

// ---------------------------------------------------------------------------------------------------
// The form

QToolButton* TMainWindow::AddIconButton(QWidget* parent, const QString& objectName, const QString& key)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(36, 36));
    button->setAutoRaise(true);
    TStyleSwitch::SetStyleLookup(button, QStringLiteral("ImageButton"));
    // The caption is the key of the button's tip.
    TCaptionTranslator::SetKey(button, key);
    button->setProperty("tooltipKey", key);
    button->installEventFilter(this);
    FIconButtons.append(button);
    return button;
}

QToolButton* TMainWindow::AddToolbarButton(const QString& objectName, const QString& key)
{
    QToolButton* button = AddIconButton(FToolbar, objectName, key);
    FToolbar->layout()->addWidget(button);
    FToolbarButtons.append(button);
    return button;
}

QToolButton* TMainWindow::ToolbarButton(const QString& objectName) const
{
    for (QToolButton* button : FIconButtons)
        if (button->objectName() == objectName)
            return button;
    return nullptr;
}

void TMainWindow::BuildForm()
{
    FCentral = panel(QStringLiteral("panelmainbackground"), this, QStringLiteral("panelmainbackground"));
    setCentralWidget(FCentral);
    auto* column = new QVBoxLayout(FCentral);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: logo, toolbar, busy indicator, style and about buttons, language box.
    FHeader = panel(QStringLiteral("HeaderPanel"), FCentral, QStringLiteral("panelHeaderStyle"));
    FHeader->setFixedHeight(HeaderHeight);
    auto* header = new QHBoxLayout(FHeader);
    header->setContentsMargins(8, 4, 8, 4);
    auto* logo = new QLabel(QStringLiteral("Vantor"), FHeader);
    logo->setObjectName(QStringLiteral("logo"));
    TStyleSwitch::SetStyleLookup(logo, QStringLiteral("labelHeader"));
    QFont logoFont = logo->font();
    logoFont.setPixelSize(26);
    logoFont.setBold(true);
    logo->setFont(logoFont);
    header->addWidget(logo);
    header->addSpacing(16);
    FToolbar = new QWidget(FHeader);
    FToolbar->setObjectName(QStringLiteral("HolderButtonsLoutNew"));
    auto* tools = new QHBoxLayout(FToolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    header->addWidget(FToolbar);
    AddToolbarButton(QStringLiteral("LoadWQFNew_btn"), QStringLiteral("tooltip_load_wqf"));
    AddToolbarButton(QStringLiteral("Camerabtn"), QStringLiteral("tooltip_load_cameras"));
    AddToolbarButton(QStringLiteral("ImportBtn"), QStringLiteral("tooltip_import_config"));
    AddToolbarButton(QStringLiteral("ExportBtn"), QStringLiteral("tooltip_export_config"));
    AddToolbarButton(QStringLiteral("SaveProject_new_btn"), QStringLiteral("tooltip_save_kvp"));
    AddToolbarButton(QStringLiteral("EmailOptionsBtn"), QStringLiteral("tooltip_email_options"));
    AddToolbarButton(QStringLiteral("ShowAddRemoveSensor"), QStringLiteral("tooltip_add_sensor"));
    // Shown once a fire zone is chosen.
    AddToolbarButton(QStringLiteral("btnNewSubzone"), QStringLiteral("tooltip_new_subzone"))->hide();
    header->addStretch(1);
    FAniIndicator = new QProgressBar(FHeader);
    FAniIndicator->setObjectName(QStringLiteral("AniIndicator1"));
    FAniIndicator->setRange(0, 0);
    FAniIndicator->setTextVisible(false);
    FAniIndicator->setFixedWidth(120);
    FAniIndicator->hide();
    header->addWidget(FAniIndicator);
    header->addStretch(1);
    FToggleStyle
        = AddIconButton(FHeader, QStringLiteral("ToggleStyleButton"), QStringLiteral("tooltip_toggle_style"));
    header->addWidget(FToggleStyle);
    FAboutBtn = AddIconButton(FHeader, QStringLiteral("AboutBtn"), QStringLiteral("tooltip_about"));
    header->addWidget(FAboutBtn);
    FComboBox2 = new QComboBox(FHeader);
    FComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    FComboBox2->setIconSize(QSize(24, 24));
    FComboBox2->setMinimumWidth(140);
    header->addWidget(FComboBox2);
    column->addWidget(FHeader);

    // Body: the tree with the property editor area below it, and the plan section.
    FBody = new QSplitter(Qt::Horizontal, FCentral);
    FBody->setObjectName(QStringLiteral("BodySplitter"));
    FBody->setChildrenCollapsible(false);
    column->addWidget(FBody, 1);

    FTreePane = std::make_unique<TTreePane>(*FBody);
    FPropertyPane = std::make_unique<TPropertyPane>(*FTreePane->PropertyEditorArea());

    FSectionPane = panel(QStringLiteral("SectionVirtualZone_Pane"), FBody);
    auto* section = new QVBoxLayout(FSectionPane);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    FImageLayoutHolder
        = panel(QStringLiteral("ImageLayoutHolder"), FSectionPane, QStringLiteral("PanelBackgroundDarkBlue"));
    auto* planArea = new QVBoxLayout(FImageLayoutHolder);
    planArea->setContentsMargins(0, 0, 0, 0);
    planArea->setSpacing(0);
    TPlanEditPanel::THooks editHooks;
    editHooks.Style = [this] { return FStyle; };
    editHooks.ShowError = [this](const QString& text) { ShowCustomErrorMessage(text, true); };
    FPlanEdit = std::make_unique<TPlanEditPanel>(*FImageLayoutHolder, std::move(editHooks));
    FPlanView = new QGraphicsView(FImageLayoutHolder);
    FPlanView->setObjectName(QStringLiteral("ImageScrollBox"));
    FPlanView->setAlignment(Qt::AlignCenter);
    FPlanView->setRenderHint(QPainter::SmoothPixmapTransform);
    planArea->addWidget(FPlanView, 1);
    section->addWidget(FImageLayoutHolder, 1);

    // The plan strip with the add-plan button and the camera list.
    FPlanStripPane = std::make_unique<TPlanStripPane>(
        *FSectionPane, *FCentral, *FHeader,
        [this](QWidget* strip) {
            return AddIconButton(strip, QStringLiteral("addPlanButton"), QStringLiteral("tooltip_add_plan"));
        },
        [this] { FormResize(); });
    section->addWidget(FPlanStripPane->Panel_virt_zones());

    FBody->addWidget(TreeviewHolder());
    FBody->addWidget(FSectionPane);
    FBody->setStretchFactor(0, 0);
    FBody->setStretchFactor(1, 1);
    FBody->setSizes({ TreeWidth, 800 });
    // The tree's edge drags between the tree's own width and a plan area of at least PlanAreaMinWidth.
    TreeviewHolder()->setMinimumWidth(TreeWidth);
    FSectionPane->setMinimumWidth(PlanAreaMinWidth);

    // Footer: the message line.
    FFooter = panel(QStringLiteral("FooterPanel"), FCentral, QStringLiteral("panelfooterstyle"));
    FFooter->setFixedHeight(FooterHeight);
    auto* footer = new QHBoxLayout(FFooter);
    footer->setContentsMargins(8, 0, 8, 0);
    Ferror_lbl = new QLabel(FFooter);
    Ferror_lbl->setObjectName(QStringLiteral("error_lbl"));
    Ferror_lbl->setTextFormat(Qt::PlainText);
    QFont errorFont = Ferror_lbl->font();
    errorFont.setBold(true);
    errorFont.setPixelSize(16);
    Ferror_lbl->setFont(errorFont);
    Ferror_lbl->setStyleSheet(
        QStringLiteral("color: #%1;").arg(ErrorLabelColor & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    footer->addWidget(Ferror_lbl, 1);
    column->addWidget(FFooter);

    FLoadProgress = new TBusyOverlay(FCentral);
    FLoadProgress->setObjectName(QStringLiteral("PanelHolderLoadProgress"));
    FFullTextTip = new TFullTextToolTip(this);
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
    onClick(FToggleStyle, "ToggleStyleButtonClick", &TMainWindow::ToggleStyleButtonClick);
    onClick(FAboutBtn, "AboutBtnClick", &TMainWindow::AboutBtnClick);
    connect(FComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) { ComboBox2Change(index); });
    connect(FComboBox2, &QComboBox::activated, this, [this](int) { ComboBox2Click(); });

    // The plan view refits whenever it changes size.
    FPlanView->viewport()->installEventFilter(this);
    BuildPlanDesk();
    // Shown once the first message arrives.
    FToolbar->hide();
}

void TMainWindow::SetStyleIcons()
{
    const struct {
        const char* name;
        TShellIcon icon;
    } icons[] = {
        { "LoadWQFNew_btn", TShellIcon::LoadExport },
        { "Camerabtn", TShellIcon::Cameras },
        { "ImportBtn", TShellIcon::ImportArchive },
        { "ExportBtn", TShellIcon::ExportArchive },
        { "SaveProject_new_btn", TShellIcon::SaveProject },
        { "EmailOptionsBtn", TShellIcon::EmailOptions },
        { "ShowAddRemoveSensor", TShellIcon::AddSensor },
        { "btnNewSubzone", TShellIcon::NewSubzone },
        { "ToggleStyleButton", TShellIcon::ToggleStyle },
        { "AboutBtn", TShellIcon::About },
        { "addPlanButton", TShellIcon::AddPlan },
    };
    for (const auto& entry : icons)
        if (QToolButton* button = ToolbarButton(QString::fromLatin1(entry.name)))
            button->setIcon(TShellIcons::Icon(entry.icon, FStyle));
    // The add-device button in its remove role shows its remove picture.
    if (QToolButton* button = ToolbarButton(QStringLiteral("ShowAddRemoveSensor")))
        if (button->property("Tag").toInt() == 2)
            button->setIcon(TShellIcons::Icon(TShellIcon::RemoveSensor, FStyle));
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    // Once the window is on the screen and the event loop runs (the start-up may end the process).
    QTimer::singleShot(0, this, [this] { Guarded("FormShow", [this] { FormShow(); }); });
}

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
    FFileRemover = std::make_unique<TRemovePanelFileData>();
    FPlanDesk->SetFileRemover(FFileRemover.get());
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
    FToolbar->show();
    // Its own buttons only; the add-plan button keeps its state (it follows the plan edit panel's mode).
    const QObjectList children = layout->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto* push = qobject_cast<QPushButton*>(*it)) {
            if (push->objectName() != QLatin1String("VZ_ADD_button"))
                push->setEnabled(true);
        } else if (auto* speed = qobject_cast<QToolButton*>(*it)) {
            speed->setEnabled(true);
        }
    }
    TreeView1()->setEnabled(true);
}

void TMainWindow::DisableToolbarButtons(QWidget* layout)
{
    FToolbar->hide();
    const QObjectList children = layout->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (auto* push = qobject_cast<QPushButton*>(*it)) {
            if (push->objectName() != QLatin1String("VZ_ADD_button"))
                push->setEnabled(false);
        } else if (auto* speed = qobject_cast<QToolButton*>(*it)) {
            speed->setEnabled(false);
        }
    }
    TreeView1()->setEnabled(false);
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

void TMainWindow::ProcessPendingMessages()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------------------------------------------
// Shut-down

void TMainWindow::closeEvent(QCloseEvent* event)
{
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

void TMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FLoadProgress->Recentre();
    FormResize();
}

void TMainWindow::FormResize()
{
    if (GlblVirtualZoneObject() && FLayout)
        VZ_pnl_click(GlblVirtualZoneObject());
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (FPlanView && watched == FPlanView->viewport() && event->type() == QEvent::Resize) {
        QTimer::singleShot(0, this, [this] { FormResize(); });
        return false;
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button && FIconButtons.contains(button)) {
        if (event->type() == QEvent::Enter)
            ShowIconTip(button, button->property("tooltipKey").toString());
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            HideIconTip();
        else if (event->type() == QEvent::ToolTip)
            // The callout is the button's tip.
            return true;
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

void TMainWindow::PlanSaved(TvirtualZoneObject* plan, const QString& fileName)
{
    if (Fmaster && plan && Fmaster->VirtualZones().contains(plan))
        TPlanSaveData::ApplySaved(*plan, fileName);
}

void TMainWindow::LoadWQFNew_btnClick()
{
    FSession->LoadWQFNew_btnClick();
}

bool TMainWindow::StartImport(const QString& path)
{
    return FSession->StartImport(path);
}

void TMainWindow::ImportEnded()
{
    FSession->ImportEnded();
}

void TMainWindow::LegacyImportFinished(TvirtualZoneObject* mainPlan)
{
    FSession->LegacyImportFinished(mainPlan);
}

void TMainWindow::ImportBtnClick()
{
    FSession->ImportBtnClick();
}

void TMainWindow::ExportBtnClick()
{
    FSession->ExportBtnClick();
}

void TMainWindow::ArchiveWorkStarted()
{
    FSession->ArchiveWorkStarted();
}

void TMainWindow::ArchiveWorkEnded()
{
    FSession->ArchiveWorkEnded();
}

void TMainWindow::TearDownSite()
{
    // The camera thread reads the site's cameras: it stops before the site goes.
    StopCameraLink();
    FSession->WaitForSave();
    FLoadProgress->ShowProgress(QString());
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    // The plans go with their display settings: a plan of the new files with the GUID of an old one
    // starts from the defaults.
    if (Fmaster)
        for (TvirtualZoneObject* plan : std::as_const(Fmaster->VirtualZones()))
            if (TSensorObjectSettings* settings = plan->CurrentSettings())
                settings->DeleteRegistryKey();
    VZ_cancelClick();
    FreeSite();
    NewSite();
}

void TMainWindow::ReloadProject()
{
    FLoader->ReadFileChunk();
}

// ---------------------------------------------------------------------------------------------------
// Camera link

void TMainWindow::StartCameraLink()
{
    StopCameraLink();
    const TCameraLinkSettings settings
        = FParts.CameraSettings ? *FParts.CameraSettings : TCameraLinkSettings::For(TProgramMode::Designer);
    FStateMachine = std::make_unique<TstateMachine>(Fmaster.get(), FMsgSys, TProgramMode::Designer, settings);
}

void TMainWindow::StopCameraLink()
{
    if (!FStateMachine)
        return;
    // Waits serving the thread's calls to the GUI thread, so a thread in the middle of one can end.
    FStateMachine->Stop();
    FStateMachine.reset();
}

void TMainWindow::UpdateCameraStatus(int index)
{
    Q_EMIT CameraStatusChanged(index);
}

// ---------------------------------------------------------------------------------------------------
// Boxes, languages and style

QString TMainWindow::translateMessage(const QString& key)
{
    return TLanguageStore::Instance().TextOrKey(key);
}

namespace {

QString boxCaption(bool showCaption, const char* kindKey)
{
    return showCaption ? TMainWindow::BoxCaption
                       : TMainWindow::BoxCaption + QStringLiteral(" - ")
            + TLanguageStore::Instance().TextOrKey(QString::fromLatin1(kindKey));
}

} // namespace

int TMainWindow::ShowCustomInformationMessage(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomInformationMessage(
        this, boxCaption(showCaption, "cmd_caption_information"), msg);
}

int TMainWindow::ShowCustomErrorMessage(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomErrorMessage(this, boxCaption(showCaption, "cmd_caption_error"), msg);
}

int TMainWindow::ShowCustomQuotationMessage(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomQuotationMessage(
        this, boxCaption(showCaption, "cmd_caption_quotation"), msg, true);
}

void TMainWindow::MsgError(const QString& msg)
{
    ShowCustomErrorMessage(msg, true);
}

void TMainWindow::ShowCustomErrorMessage(const QString& text)
{
    ShowCustomErrorMessage(text, true);
}

void TMainWindow::ShowCustomInformationMessage(const QString& text)
{
    ShowCustomInformationMessage(text, true);
}

void TMainWindow::ShowPlainMessage(const QString& text)
{
    TShellBoxes::ShowCustomInformationMessage(this, QString(), text);
}

void TMainWindow::FirePanelDropped(const QString& message)
{
    ShowCustomErrorMessage(message, true);
}

void TMainWindow::PopulateCombo()
{
    TLanguageStore& store = TLanguageStore::Instance();
    store.Clear();
    TCaptionTranslator::ApplyToAllWindows();
    store.Populate();
    TLanguageBox::PopulateLanguages(FComboBox2, store);
}

void TMainWindow::SelectLanguage(const QString& stored)
{
    // The stored language; else "English"; else the first one.
    if (stored.isEmpty() || !TLanguageBox::SelectLanguage(FComboBox2, stored))
        TLanguageBox::SelectLanguage(FComboBox2, QString(), true);
}

void TMainWindow::ComboBox2Change(int index)
{
    if (index < 0)
        return;
    try {
        const QString code = FComboBox2->itemText(index);
        TLanguageStore::Instance().SetCurrent(code);
        TCaptionTranslator::ApplyToAllWindows();
        TRegistryStrings::WriteRegistryString(RegLang, code);
    } catch (...) {
        TVantorLog::Caught("TMainWindow::ComboBox2Change");
    }
}

void TMainWindow::ComboBox2Click()
{
    const QSignalBlocker quiet(TreeView1());
    TreeView1()->scrollToTop();
}

void TMainWindow::setStyle()
{
    // An unknown stored text keeps the look the window is designed in: dark.
    FStyle = TStyleSwitch::FromStored(TRegistryStrings::ReadRegistryString(RegStyle));
    TStyleSwitch::Apply(FStyle);
    SetStyleIcons();
}

void TMainWindow::ChangeStyle(TStyleBook style)
{
    FStyle = style;
    // One sheet for the whole application: every dialog, open or opened later, takes the look.
    TStyleSwitch::Apply(style);
    SetStyleIcons();
    if (FPlanEdit)
        FPlanEdit->StyleChanged();
    if (FTreePane)
        FTreePane->SetStyle(style);
    TRegistryStrings::WriteRegistryString(RegStyle, TStyleSwitch::Name(style));
}

void TMainWindow::ToggleStyleButtonClick()
{
    ComboBox2Click();
    ChangeStyle(FStyle == TStyleBook::Dark ? TStyleBook::Light : TStyleBook::Dark);
}

void TMainWindow::AboutBtnClick()
{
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

void TMainWindow::ShowIconTip(QWidget* button, const QString& key)
{
    // One icon tip at a time: a new one replaces the one shown.
    HideIconTip();
    auto* tip = new TCustomToolTip(this);
    FHelpTooltip = tip;
    tip->show(button, translateMessage(key));
}

void TMainWindow::HideIconTip()
{
    if (!FHelpTooltip)
        return;
    FHelpTooltip->hide();
    FHelpTooltip->deleteLater();
    FHelpTooltip = nullptr;
}

void TMainWindow::ToggleEventsBtnMouseEnter(QPushButton& button)
{
    ShowIconTip(&button, button.property("tooltipKey").toString());
}

void TMainWindow::ToggleEventsBtnMouseLeave(QPushButton&)
{
    HideIconTip();
}

// ---------------------------------------------------------------------------------------------------
// The tree and the plans as the loading and the import build them

void TMainWindow::SetUpWQF_UI()
{
    if (Fmaster)
        FTreePane->SetUpWQF_UI(*Fmaster, GlblVirtualZoneObject(), FLayout ? FLayout->HolderSize() : QSizeF());
}

void TMainWindow::AttachSubzoneItems()
{
    if (Fmaster)
        FTreePane->AttachSubzoneItems(*Fmaster);
}

void TMainWindow::BuildVostrelTree()
{
    if (Fmaster)
        FTreePane->BuildVostrelTree(*Fmaster);
}

void TMainWindow::BuildKeltoTree()
{
    if (Fmaster)
        FTreePane->BuildKeltoTree(*Fmaster);
}

void TMainWindow::PlanAppended(TvirtualZoneObject* plan, int slot)
{
    if (!plan)
        return;
    FPlanDesk->AppendPlan(plan, slot);
    VZ_cancelClick();
}

void TMainWindow::VZ_pnl_click(TvirtualZoneObject* plan)
{
    if (!FLayout || !Fmaster)
        return;
    FPlanDesk->SelectPlan(plan);
}

void TMainWindow::NewPropertyEditor()
{
    TPropertyEditorHooks hooks;
    hooks.ShowError = [this](const QString& key) { ShowCustomErrorMessage(translateMessage(key), true); };
    hooks.ShownPlan = [this] { return GlblVirtualZoneObject(); };
    hooks.ShowPlan = [this](TvirtualZoneObject* plan) { VZ_pnl_click(plan); };
    hooks.PickPicture = [this] {
        if (PickItemPicture)
            return PickItemPicture();
        return QFileDialog::getOpenFileName(this, QString(), QString(),
            QStringLiteral("Image files (*.png *.bmp *.jpg *.jpeg);;All files (*)"));
    };
    hooks.FitPlanImage = [this] {
        // The plan shown is drawn again with the item's new picture.
        if (FPlanDesk)
            FPlanDesk->SelectPlan(FPlanDesk->Selected());
    };
    hooks.RedrawSensor = [this](TsensorObject& sensor) {
        if (FPlanDesk)
            FPlanDesk->RedrawSensor(sensor);
    };
    hooks.RedrawItem = [this](TPlanItemPresentation& item) {
        if (FPlanDesk)
            FPlanDesk->RedrawIntruderItem(item);
    };
    hooks.SensorButtonRole = [this](int role) {
        if (QToolButton* button = ToolbarButton(QStringLiteral("ShowAddRemoveSensor"))) {
            button->setVisible(role != 0);
            button->setProperty("Tag", role);
            if (role != 0) {
                button->setProperty("tooltipKey",
                    role == 1 ? QStringLiteral("tooltip_add_sensor") : QStringLiteral("tooltip_remove_sensor"));
                button->setIcon(TShellIcons::Icon(
                    role == 1 ? TShellIcon::AddSensor : TShellIcon::RemoveSensor, FStyle));
            }
        }
    };
    hooks.SubzoneButtonVisible = [this](bool visible) {
        if (QToolButton* button = ToolbarButton(QStringLiteral("btnNewSubzone")))
            button->setVisible(visible);
    };
    hooks.ErrorLabel = Ferror_lbl;
    FPropertyPane->NewPropertyEditor(*DesignerTree(), *Fmaster, *FVostrelMaster, *FKeltoMaster, std::move(hooks));
    // The property panels and the sub-zone panel.
    WatchCaptions(PropertyEditorArea());
}

void TMainWindow::sensClicked(TsensorObject& sensor)
{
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

void TMainWindow::VZ_cancelClick()
{
    FPlanEdit->VZ_cancelClick();
}

void TMainWindow::AddButtonImageClick(bool fromButton)
{
    FPlanEdit->AddButtonImageClick(fromButton);
}

void TMainWindow::CloseControlPanel_btnClick()
{
    FPlanEdit->CloseControlPanel_btnClick();
}

// ---------------------------------------------------------------------------------------------------
// Removing panels

void TMainWindow::remPanel(TPanelObject& panel)
{
    AskPanelRemoval(TPanelFamily::Fire, panel.ID());
}

void TMainWindow::remPanelVostrel(TVostrelPanel& panel)
{
    AskPanelRemoval(TPanelFamily::Vostrel, panel.ID);
}

void TMainWindow::remPanelKelto(TKeltoPanel& panel)
{
    AskPanelRemoval(TPanelFamily::Kelto, panel.ID);
}

void TMainWindow::AskPanelRemoval(TPanelFamily family, const QUuid& id)
{
    // The clicked button sits on a row about to go: the question and the removal run once its click has
    // ended, and find the panel again by its GUID.
    QTimer::singleShot(0, this, [this, family, id] {
        Guarded("remove panel", [this, family, id] {
            if (ShowCustomQuotationMessage(translateMessage(QStringLiteral("txt_confirm")), true) != mrYes)
                return;
            RemovePanel(family, id);
        });
    });
}

bool TMainWindow::RemovePanel(TPanelFamily family, const QUuid& id)
{
    TDesignerTree* tree = DesignerTree();
    if (!Fmaster || !tree)
        return false;
    if (!FFileRemover)
        FFileRemover = std::make_unique<TRemovePanelFileData>();
    // A save in flight reads the site: the panel goes once it has ended.
    FSession->WaitForSave();
    if (family == TPanelFamily::Fire) {
        TPanelObject* panel = Fmaster->FindPanelByID(id);
        if (!panel)
            return false;
        TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), *FFileRemover);
        PanelGoing(id, *panel);
        tree->RemoveItem(tree->ItemOf(panel));
        TPanelRemoval::DetachFire(*Fmaster, panel);
        FPropertyPane->HidePanels(
            { QStringLiteral("PanelName_pnl"), QStringLiteral("sens_edit_panel"), QStringLiteral("Zone_clicked_pnl") });
    } else {
        const bool vostrel = family == TPanelFamily::Vostrel;
        try {
            if (vostrel) {
                TVostrelPanel* panel = FVostrelMaster ? FVostrelMaster->FindPanelByID(id) : nullptr;
                if (!panel)
                    return false;
                TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), *FFileRemover);
                PanelGoing(id, *panel);
                tree->RemoveItem(tree->ItemOf(panel));
                TPanelRemoval::DetachVostrel(*Fmaster, *FVostrelMaster, panel).reset();
            } else {
                TKeltoPanel* panel = FKeltoMaster ? FKeltoMaster->FindPanelByID(id) : nullptr;
                if (!panel)
                    return false;
                TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), *FFileRemover);
                PanelGoing(id, *panel);
                tree->RemoveItem(tree->ItemOf(panel));
                TPanelRemoval::DetachKelto(*Fmaster, *FKeltoMaster, panel).reset();
            }
        } catch (const std::exception& e) {
            Ferror_lbl->setText((vostrel ? QStringLiteral("Error removing Vostrel panel ")
                                         : QStringLiteral("Error removing Kelto panel "))
                + ErrorMessage(e));
            return false;
        }
        FPropertyPane->HidePanels();
    }
    // The camera link serves a copy of the camera list: it takes the shorter one.
    if (FStateMachine)
        FStateMachine->CamerasChanged();
    // The plan shown is drawn again without the panel's items.
    if (FPlanDesk)
        FPlanDesk->SelectPlan(FPlanDesk->Selected());
    Q_EMIT PanelRemoved(id);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Plans, the plan view and placing

void TMainWindow::BuildPlanDesk()
{
    FPlanDesk = new TPlanDesk(*FPlanView, *PlanStrip(), this);
    connect(SubzonePanel(), &TSubzonePanel::ApplyClicked, this,
        [this] { Guarded("btnApplySubzoneChangesClick", [this] { btnApplySubzoneChangesClick(); }); });
    connect(FPlanDesk, &TPlanDesk::SubzoneSelected, this,
        [this](TVirtualZoneSubObject* sub) { FPropertyPane->ShowSubzone(*sub); });
    FPlanDesk->Hooks.Confirm = [this] {
        return ShowCustomQuotationMessage(translateMessage(QStringLiteral("txt_confirm")), true) == mrYes;
    };
    FPlanDesk->Hooks.ChooseSubZone = [this](TvirtualZoneObject& plan) -> TVirtualZoneSubObject* {
        TSubZoneSelectionForm* form = SubZoneSelectionForm();
        form->FormShow(plan);
        if (form->exec() != QDialog::Accepted)
            return nullptr;
        // The dialog ran an event loop: only a sub-zone the plan still holds is taken.
        for (const auto& sub : plan.SubZonesList)
            if (sub.get() == form->SubZone)
                return sub.get();
        return nullptr;
    };
    FPlanDesk->Hooks.AskSubZoneName = [this]() -> std::optional<QString> {
        // OK closes only with a name; Cancel drops the outline.
        TSubZoneNameForm* form = SubZoneNameForm();
        if (form->exec() != QDialog::Accepted)
            return std::nullopt;
        return form->SubZoneName();
    };
    FPlanDesk->Hooks.ShowError = [this](const QString& text) { Ferror_lbl->setText(text); };
    FPlanDesk->WatchTree(*TreeView1());
    FToolbar->layout()->addWidget(FPlanDesk->ZoomBox());
    FPlanDesk->ZoomBox()->show();
    // A selected plan is edited in the plan edit panel.
    FPlanEdit->SetPlanDesk(*FPlanDesk);
    connect(addPlanButton(), &QToolButton::clicked, this,
        [this] { Guarded("AddButtonImageClick", [this] { AddButtonImageClick(true); }); });
    if (QToolButton* newSubzone = ToolbarButton(QStringLiteral("btnNewSubzone")))
        connect(newSubzone, &QToolButton::clicked, this, [this] {
            Guarded("btnNewSubzoneClick", [this] {
                // The fire zone of the tree's current row (a zone, or the zone of a detector).
                FPlanDesk->StartSubZone(FTreePane->CurrentFireZone(Fmaster.get()));
            });
        });
    connect(TreeView1(), &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        auto* row = dynamic_cast<TDesignerTreeItem*>(item);
        if (TVirtualZoneSubObject* sub = row ? row->As<TVirtualZoneSubObject>() : nullptr)
            Guarded("SelectSubzone", [this, sub] { FPlanDesk->SelectSubzone(sub); });
    });
}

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
    return FPlanDesk ? FPlanDesk->Selected() : nullptr;
}

void TMainWindow::VZ_load_image_btnClick()
{
    FPlanEdit->VZ_load_image_btnClick();
}

bool TMainWindow::LoadPlanPicture(const QString& file)
{
    return FPlanEdit->LoadPlanPicture(file);
}

void TMainWindow::EditPlan(TvirtualZoneObject* plan)
{
    FPlanEdit->EditPlan(plan);
}

void TMainWindow::VZ_Apply_buttonClick()
{
    FPlanEdit->VZ_Apply_buttonClick();
}

void TMainWindow::NotifyPanelRemoved(const QUuid& panelId)
{
    if (FPlanDesk)
        FPlanDesk->NotifyPanelRemoved(panelId);
}

template <class TPanel> void TMainWindow::PanelGoing(const QUuid& panelId, const TPanel& panel)
{
    // While the panel still exists: its items leave the plans and stop blinking, and no editor keeps
    // one of them selected.
    NotifyPanelRemoved(panelId);
    if (PropertyEditor())
        PropertyEditor()->ForgetSelectionsOf(panel);
}

// ---------------------------------------------------------------------------------------------------
// Mail settings

TEmailOptionsFrm* TMainWindow::EmailOptionsFrm()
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
    if (camera.SensorGroup() != QLatin1String("CAMERA"))
        return;
    TDesignerTree* tree = DesignerTree();
    if (TDesignerTreeItem* row = tree ? tree->ItemOf(&camera) : nullptr)
        TreeView1()->setCurrentItem(row);
    // The double-click's own handling ends first.
    QTimer::singleShot(0, this, [this] { Guarded("cameraDblClick", [this] { CamerabtnClick(); }); });
}

void TMainWindow::add_remove_Sensor(TsensorButton& button)
{
    if (button.Sensor)
        Guarded("add_remove_Sensor", [this, &button] { FPlanDesk->ToggleSensorFromTree(*button.Sensor); });
}

void TMainWindow::add_remove_vostrel_items(QPushButton&, TPlanItemPresentation& item)
{
    ToggleIntruderFromTree(item, false);
}

void TMainWindow::addRemoveKeltoItems(QPushButton&, TPlanItemPresentation& item)
{
    ToggleIntruderFromTree(item, true);
}

void TMainWindow::ToggleIntruderFromTree(TPlanItemPresentation& item, bool kelto)
{
    TDesignerTree* tree = DesignerTree();
    if (!GlblVirtualZoneObject() || !tree)
        return;
    // The item becomes the tree's current row, is placed or taken off, and its property panel shows it:
    // the next Apply edits this item.
    if (QTreeWidgetItem* row = tree->ItemOf(&item))
        TreeView1()->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect);
    try {
        FPlanDesk->ToggleIntruderItem(item);
    } catch (const std::exception& e) {
        Ferror_lbl->setText(ErrorMessage(e)
            + (kelto ? QStringLiteral(" Adding Kelto device ButtonClick")
                     : QStringLiteral(" Adding Vostrel device ButtonClick")));
        return;
    }
    if (kelto)
        KeltoClicked(item);
    else
        VostrelClicked(item);
}

void TMainWindow::blinkSensor(TsensorObject& sensor)
{
    Guarded("blinkSensor", [this, &sensor] { FPlanDesk->LocateSensor(sensor); });
}

void TMainWindow::ShowVostrelItemOnPlan(TPlanItemPresentation& item)
{
    Guarded("ShowVostrelItemOnPlan", [this, &item] { FPlanDesk->LocateIntruderItem(item); });
}

void TMainWindow::ShowKeltoItemOnPlan(TPlanItemPresentation& item)
{
    Guarded("ShowKeltoItemOnPlan", [this, &item] { FPlanDesk->LocateIntruderItem(item); });
}

void TMainWindow::btnApplySubzoneChangesClick()
{
    FPropertyPane->ApplySubzoneChanges(FPlanDesk, DesignerTree());
}

void TMainWindow::WireSubzoneItem(TVirtualZoneSubObject& subZone, QTreeWidgetItem& item)
{
    TDesignerTree* tree = DesignerTree();
    if (!tree || tree->ButtonOf(&item))
        return;
    // The tree hands the button's clicks to RemoveSubzoneClick.
    QPushButton* remove = tree->AddRowButton(&item, [] { return new QPushButton; }, 2);
    tree->SetButtonLook(*remove, QStringLiteral("rem_btn"), 1, TVirtualZoneSubObject::RemoveButtonHint());
}

void TMainWindow::RemoveSubzoneClick(TVirtualZoneSubObject& subZone)
{
    // The clicked button sits on the row about to go: the question and the removal run once its click
    // has ended, and find the sub-zone again by its GUID.
    const QUuid id = subZone.ID;
    QTimer::singleShot(0, this, [this, id] {
        Guarded("RemoveSubzone", [this, id] {
            if (!FPlanDesk || !Fmaster)
                return;
            for (TvirtualZoneObject* plan : std::as_const(Fmaster->VirtualZones()))
                if (TVirtualZoneSubObject* sub = plan->FindSubByID(id)) {
                    if (FPlanDesk->RemoveSubzone(sub))
                        FPropertyPane->ShowNoPanel();
                    return;
                }
        });
    });
}
