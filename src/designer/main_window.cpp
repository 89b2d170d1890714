#include "designer/main_window.h"

#include "designer/plan_desk.h"
#include "designer/designer_tree_item.h"
#include "model/ui/sensor_button.h"
#include "model/fire/zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/fire/sensor_object.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "designer/add_remove_sensor.h"
#include "designer/camera_form.h"
#include "designer/configurator_login_form.h"
#include "designer/designer_tree.h"
#include "designer/email_options_form.h"
#include "designer/fire_tree_builder.h"
#include "designer/intruder_tree_builder.h"
#include "designer/panel_removal.h"
#include "import/export_import.h"
#include "model/services/email_settings.h"
#include "model/items/jorv_image_helpers.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/live_notices.h"
#include "model/plans/master_object.h"
#include "model/services/messaging.h"
#include "model/fire/panel_object.h"
#include "model/services/relay_process.h"
#include "model/fire/sensor_object.h"
#include "model/plans/sensor_object_settings.h"
#include "model/services/string_helpers.h"
#include "model/services/thread_base.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "model/plans/virtual_zone_object.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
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
#include "shell/icon_button.h"
#include "shell/language_box.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"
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
const QString TMainWindow::KeyCamRelayProgram = TRelayProcess::CamRelayProgramKey();
const QString TMainWindow::KeyCamRelayArguments = TRelayProcess::CamRelayArgumentsKey();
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
constexpr int SettingsHeight = 222;
// The plan strip: the room around the cards.
constexpr int StripMargin = 4;
constexpr int CardsTop = 6;
constexpr int CardsBottom = 6;
constexpr int CardSpacing = 8;
constexpr int FooterHeight = 28;
constexpr int PlanPreviewWidth = 150;
constexpr int PlanPreviewHeight = 100;
constexpr quint32 ErrorLabelColor = 0xFFC30101;

QFrame* panel(const QString& name, QWidget* parent, const QString& lookup = QString())
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    if (!lookup.isEmpty())
        TStyleSwitch::SetStyleLookup(frame, lookup);
    return frame;
}

QPushButton* editButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    TStyleSwitch::SetStyleLookup(button, QStringLiteral("plon button"));
    return button;
}

// A pause of the GUI thread that keeps serving queued calls and posted messages (never input).
void pauseServing(int ms)
{
    if (ms > 0)
        TVantorThreadBase::WaitUntil([] { return false; }, ms);
}

// The index a camera report names: a decimal number within the camera list; -1 for anything else.
int cameraIndex(const QStringList& fields, int field, const TMasterObject* master)
{
    if (field >= fields.size() || !master)
        return -1;
    bool ok = false;
    const int index = fields[field].trimmed().toInt(&ok);
    return ok && index >= 0 && index < master->AllCameras().size() ? index : -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Creation and destruction

TMainWindow::TMainWindow(TMainWindowParts parts, QWidget* parent)
    : QMainWindow(parent)
    , FParts(std::move(parts))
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
        const bool started = FParts.StartCamRelay ? FParts.StartCamRelay() : [this] {
            TRelayProcess relay = TRelayProcess::FromSettings(
                KeyCamRelayProgram, KeyCamRelayArguments, TRelayProcess::CamRelayDefaultName());
            const bool ok = relay.Start();
            FCamRelayPid = relay.Pid();
            return ok;
        }();
        if (!started)
            TVantorLog::Warning("TMainWindow", QStringLiteral("camrelay not started"));
    });
    Guarded("create the site", [this] { NewSite(); });
    Guarded("set the style", [this] { setStyle(); });
    FEmailSettings = std::make_unique<TEmailSettings>();
    FAllPanelsCounter = 0;
    FProcessedPanelsCounter = 0;
    Guarded("read the locale", [] { LocalDecimalSeparator = GetLocaleDecimalSeparator(); });
}

TMainWindow::~TMainWindow()
{
    try {
        StopCameraLink();
        // A save still running is let finish: its files go in place together or not at all.
        FLastSaveWorker.reset();
        FArchive.reset();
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
    try {
        step();
    } catch (...) {
        TVantorLog::Caught(where);
    }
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
    FTree = std::make_unique<TDesignerTree>(*FTreeView1, *FLayout, *this);
    FTree->SetImageList(TShellIcons::TreeButtonImages());
    FTree->SetStyle(FStyle == TStyleBook::Dark ? TDesignerTree::TStyle::Dark : TDesignerTree::TStyle::Light);
    FPlanDesk->SetSite(Fmaster.get(), FTree.get(), FLayout);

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
    FPropertyEditor.reset();
    if (FSubzonePanel)
        FSubzonePanel->hide();
    FTree.reset();
    if (FTreeView1)
        FTreeView1->clear();
    ClearPlanStrip();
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
    FEnding = true;
    FCloseAllowed = true;
    if (FParts.EndProcess)
        FParts.EndProcess(code);
    else
        QCoreApplication::exit(code);
}

// ---------------------------------------------------------------------------------------------------
// The form

QToolButton* TMainWindow::AddIconButton(QWidget* parent, const QString& objectName, const QString& key)
{
    // The caption is the key of the button's tip.
    QToolButton* button = TIconButton::Make(parent, objectName, key, 36, this);
    button->setProperty("tooltipKey", key);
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
    return TIconButton::FindByName(FIconButtons, objectName);
}

void TMainWindow::BuildForm()
{
    QVBoxLayout* column = nullptr;
    FCentral = TPaneFrame::CentralColumn(this, column);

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

    FTreeviewHolder = panel(QStringLiteral("TreeviewHolder"), FBody, QStringLiteral("PanelMini"));
    auto* treeColumn = new QVBoxLayout(FTreeviewHolder);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    auto* treeSplit = new QSplitter(Qt::Vertical, FTreeviewHolder);
    treeSplit->setObjectName(QStringLiteral("TreeSplitter"));
    treeSplit->setChildrenCollapsible(false);
    FTreeView1 = new QTreeWidget(treeSplit);
    FTreeView1->setObjectName(QStringLiteral("TreeView1"));
    FTreeView1->setHeaderHidden(true);
    FTreeView1->setUniformRowHeights(true);
    FHolderLayoutSettings
        = panel(QStringLiteral("Holder_layout_settings"), treeSplit, QStringLiteral("PanelControlPanel"));
    auto* settings = new QVBoxLayout(FHolderLayoutSettings);
    settings->setContentsMargins(0, 0, 0, 0);
    treeSplit->setSizes({ 600, SettingsHeight });
    treeColumn->addWidget(treeSplit);

    FSectionPane = panel(QStringLiteral("SectionVirtualZone_Pane"), FBody);
    auto* section = new QVBoxLayout(FSectionPane);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(0);
    FImageLayoutHolder
        = panel(QStringLiteral("ImageLayoutHolder"), FSectionPane, QStringLiteral("PanelBackgroundDarkBlue"));
    auto* planArea = new QVBoxLayout(FImageLayoutHolder);
    planArea->setContentsMargins(0, 0, 0, 0);
    planArea->setSpacing(0);
    // The plan edit panel floats over the plan view: the plan's picture on the left, the name edit and
    // the plan's buttons on the right.
    FVZControlPanelLayout = panel(QStringLiteral("VirtualZoneControlPanelLayout"), FImageLayoutHolder);
    auto* floating = new QHBoxLayout(FVZControlPanelLayout);
    floating->setContentsMargins(0, 0, 0, 0);
    FVZControlPanel
        = panel(QStringLiteral("VirtualZoneControlPanel"), FVZControlPanelLayout, QStringLiteral("PanelMini"));
    floating->addWidget(FVZControlPanel);
    auto* controlRow = new QHBoxLayout(FVZControlPanel);
    controlRow->setContentsMargins(8, 8, 8, 8);
    controlRow->setSpacing(8);
    FVZImage_preview = new QLabel(FVZControlPanel);
    FVZImage_preview->setObjectName(QStringLiteral("VZ_image"));
    FVZImage_preview->setFixedSize(PlanPreviewWidth, PlanPreviewHeight);
    FVZImage_preview->setAlignment(Qt::AlignCenter);
    FVZImage_preview->setCursor(Qt::PointingHandCursor);
    FVZImage_preview->installEventFilter(this);
    controlRow->addWidget(FVZImage_preview);
    FVZSettingsPanel = panel(QStringLiteral("VZ_settings_panel"), FVZControlPanel);
    auto* edit = new QVBoxLayout(FVZSettingsPanel);
    edit->setContentsMargins(0, 0, 0, 0);
    FVZNameEdit = new QLineEdit(FVZSettingsPanel);
    FVZNameEdit->setObjectName(QStringLiteral("VZ_name_edit"));
    TCaptionTranslator::SetKey(FVZNameEdit, QStringLiteral("Plan name:"));
    edit->addWidget(FVZNameEdit);
    FVZEditHolder = panel(QStringLiteral("VZ_edit_holder"), FVZSettingsPanel);
    auto* editRow = new QHBoxLayout(FVZEditHolder);
    editRow->setContentsMargins(0, 0, 0, 0);
    FVZLoadImage = editButton(QStringLiteral("VZ_load_image_btn"), FVZEditHolder);
    FVZAdd = editButton(QStringLiteral("VZ_ADD_button"), FVZEditHolder);
    FVZCancel = editButton(QStringLiteral("VZ_cancel"), FVZEditHolder);
    FVZApply = editButton(QStringLiteral("VZ_Apply_button"), FVZEditHolder);
    FCloseControlPanel = editButton(QStringLiteral("CloseControlPanel_btn"), FVZEditHolder);
    TCaptionTranslator::SetKey(FCloseControlPanel, QStringLiteral("Close"));
    TStyleSwitch::SetStyleLookup(FCloseControlPanel, QStringLiteral("buttonstylered"));
    TStyleSwitch::SetStyleLookup(FVZAdd, QStringLiteral("buttonstylegreen"));
    for (QPushButton* b : { FVZLoadImage, FVZAdd, FVZCancel, FVZApply, FCloseControlPanel })
        editRow->addWidget(b);
    edit->addWidget(FVZEditHolder);
    edit->addStretch(1);
    controlRow->addWidget(FVZSettingsPanel, 1);
    FVZSettingsPanel->hide();
    FVZControlPanelLayout->hide();
    FPlanView = new QGraphicsView(FImageLayoutHolder);
    FPlanView->setObjectName(QStringLiteral("ImageScrollBox"));
    FPlanView->setAlignment(Qt::AlignCenter);
    FPlanView->setRenderHint(QPainter::SmoothPixmapTransform);
    planArea->addWidget(FPlanView, 1);
    section->addWidget(FImageLayoutHolder, 1);

    // The plan strip with the add-plan button and the camera list.
    FPanelVirtZones = panel(QStringLiteral("Panel_virt_zones"), FSectionPane, QStringLiteral("PanelMini"));
    auto* stripColumn = new QVBoxLayout(FPanelVirtZones);
    stripColumn->setContentsMargins(0, 0, 0, 0);
    stripColumn->setSpacing(0);
    // The grip along the strip's top edge: dragging it gives the strip or the plan view more room.
    FStripGrip = panel(QStringLiteral("Panel_resize_right"), FPanelVirtZones, QStringLiteral("ResizePanelTop"));
    FStripGrip->setFixedHeight(TPlanViewMath::StripGripHeight);
    FStripGrip->setCursor(Qt::SizeVerCursor);
    FStripGrip->installEventFilter(this);
    stripColumn->addWidget(FStripGrip);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(StripMargin, StripMargin, StripMargin, StripMargin);
    stripColumn->addLayout(strip, 1);
    FPlanStripScroll = new QScrollArea(FPanelVirtZones);
    FPlanStripScroll->setObjectName(QStringLiteral("VirtZonesScrollBox"));
    FPlanStripScroll->setWidgetResizable(true);
    FPlanStripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FPlanStripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FPlanStrip = new QWidget(FPlanStripScroll);
    FPlanStrip->setObjectName(QStringLiteral("PlanStrip"));
    auto* cards = new QHBoxLayout(FPlanStrip);
    cards->setContentsMargins(CardSpacing, CardsTop, CardSpacing, CardsBottom);
    cards->setSpacing(CardSpacing);
    cards->addStretch(1);
    FPlanStripScroll->setWidget(FPlanStrip);
    strip->addWidget(FPlanStripScroll, 1);
    FAddPlanButton
        = AddIconButton(FPanelVirtZones, QStringLiteral("addPlanButton"), QStringLiteral("tooltip_add_plan"));
    strip->addWidget(FAddPlanButton);
    FCameraList = new QListWidget(FPanelVirtZones);
    FCameraList->setObjectName(QStringLiteral("CameraList"));
    FCameraList->setFixedWidth(260);
    // The camera group is kept out of sight: the camera editor lists the cameras.
    FCameraList->hide();
    strip->addWidget(FCameraList);
    section->addWidget(FPanelVirtZones);
    // Tall enough for a whole card above the strip's scroll bar.
    FPanelVirtZones->setFixedHeight(TPlanViewMath::StripGripHeight + 2 * StripMargin
        + 2 * FPlanStripScroll->frameWidth() + CardsTop + TPlanViewMath::CardHeight + CardsBottom
        + FPlanStripScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FPlanStripScroll));

    FBody->addWidget(FTreeviewHolder);
    FBody->addWidget(FSectionPane);
    FBody->setStretchFactor(0, 0);
    FBody->setStretchFactor(1, 1);
    FBody->setSizes({ TreeWidth, 800 });
    // The tree's edge drags between the tree's own width and a plan area of at least PlanAreaMinWidth.
    FTreeviewHolder->setMinimumWidth(TreeWidth);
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
    WatchCaptions(FVZSettingsPanel);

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
    connect(FCloseControlPanel, &QPushButton::clicked, this,
        [this] { Guarded("CloseControlPanel_btnClick", [this] { CloseControlPanel_btnClick(); }); });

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
    if (FStartedUp)
        return;
    FStartedUp = true;
    // 1. The work area waits, transparent, for the first worker message.
    TanimationFade::OpacityOf(FPanelVirtZones)->setOpacity(0.0);
    TanimationFade::OpacityOf(FTreeviewHolder)->setOpacity(0.0);
    FTreeviewHolder->hide();
    FImageLayoutHolder->hide();
    // 2.
    setWindowTitle(Caption);
    showColorBox = false;
    // 3.
    PopulateCombo();
    SelectLanguage(TRegistryStrings::ReadRegistryString(RegLang));
    // 4.
    if (!check_db())
        return;
    // 5.
    {
        TConfiguratorLoginForm login(FDb, FUsers, this);
        const bool logged = FParts.ShowLogin ? FParts.ShowLogin(login) : login.exec() == QDialog::Accepted;
        if (!logged || !login.LoggedIn()) {
            TVantorLog::Warning("TMainWindow", QStringLiteral("no login: the program ends"));
            EndProcess(0);
            return;
        }
        FLoggedUser = login.loggedUser();
        setWindowTitle(TConfiguratorLoginForm::MainWindowCaption(FLoggedUser.username));
    }
    // 6.
    FSectionPane->show();
    FTreeviewHolder->show();
    // 7.
    ChangeStyle(FStyle);
    // 8.
    FPlanStripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // 9.
    FLoadProgress->ShowProgress(QString());
    // 10.
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    // 11.
    ReadProject();
    // 12. Keyed, so that they follow a change of language as every other caption does.
    TCaptionTranslator::SetKey(FVZLoadImage, QStringLiteral("Load image"));
    TCaptionTranslator::SetKey(FVZAdd, QStringLiteral("Add"));
    TCaptionTranslator::SetKey(FVZCancel, QStringLiteral("vz_delete_image"));
    TCaptionTranslator::SetKey(FVZApply, QStringLiteral("Apply"));
    // 13.
    FFileRemover = std::make_unique<TRemovePanelFileData>();
    FPlanDesk->SetFileRemover(FFileRemover.get());
    IsDrawArea = false;
    FVZImageScaleFactor = 1.0f;
}

void TMainWindow::ReadProject()
{
    try {
        FLoader->ReadFileChunk();
    } catch (...) {
        // A root file that cannot be read ends the load like a failed worker: the error is shown and
        // the toolbar comes back, on an empty site.
        const QString message = TVantorThreadBase::ExceptionMessage(std::current_exception());
        TVantorLog::Caught("TMainWindow: project load");
        FMsgSys->PostMessage(TMessagingSystem::WM_WORKER_STATUS,
            TsaveWorker::KvpException + (message.isEmpty() ? QStringLiteral("project.kvp") : message)
                + QLatin1Char('|'));
    }
}

bool TMainWindow::check_db()
{
    try {
        FUsers = TVantorDatabase::check_db(FDb, TProgramMode::Designer);
        return true;
    } catch (const std::exception& e) {
        TVantorLog::Warning("TMainWindow", QStringLiteral("Database set-up failed: ") + ErrorMessage(e));
        ShowCustomErrorMessage(translateMessage(QStringLiteral("db_corrupt")), true);
        EndProcess(1);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// Worker messages

void TMainWindow::HandleWorkerMessage(TMessage& message)
{
    const QString text = message.Text;
    if (text == WqfLoaded) {
        // OpenWQFDocument: the import ran inside the loader's call already.
        Ferror_lbl->clear();
        FVZSettingsPanel->show();
        EnableToolbarButtons(FToolbar);
    }
    if (text == KvpLoaded) {
        FVZSettingsPanel->show();
        EnableToolbarButtons(FToolbar);
        if (Fmaster)
            Guarded("camera link start", [this] { StartCameraLink(); });
        VZ_cancelClick();
        FAniIndicator->hide();
        FLoadProgress->hide();
        Q_EMIT ProjectLoaded();
    }
    const bool failed = text.startsWith(KvpException);
    if (text == KvpSaved || failed) {
        FAniIndicator->hide();
        FLoadProgress->hide();
        FTreeView1->setEnabled(true);
        EnableToolbarButtons(FVZEditHolder);
        EnableToolbarButtons(FToolbar);
        if (failed)
            ShowCustomErrorMessage(text.split(QLatin1Char('|')).value(1), true);
        else
            Q_EMIT ProjectSaved();
    }
    // Camera reports name a camera by its index in the site's camera list; a report whose index is
    // not one is dropped.
    if (text.startsWith(CameraUpdate) || text.startsWith(CameraError)) {
        const bool update = text.startsWith(CameraUpdate);
        const int index = cameraIndex(text.split(QLatin1Char('|')), update ? 1 : 2, Fmaster.get());
        if (index >= 0) {
            UpdateCameraStatus(index);
            FCameraList->setEnabled(true);
        } else {
            TVantorLog::Warning("TMainWindow", QStringLiteral("camera report without a camera dropped"));
        }
    }
    RevealWorkArea();
}

void TMainWindow::RevealWorkArea()
{
    if (animationInit)
        return;
    setUpdatesEnabled(false);
    FSectionPane->show();
    FTreeviewHolder->show();
    FImageLayoutHolder->show();
    animationInit = true;
    // The fade objects belong to the window; only the last is remembered.
    for (QWidget* target : { static_cast<QWidget*>(FPanelVirtZones), static_cast<QWidget*>(FTreeviewHolder) }) {
        AnimationObj = new TanimationFade(
            this, TAnimationVid::FadeIN, target, TAnimationSettings(QStringLiteral("Opacity"), 0, 1, 0.7f));
    }
    FToolbar->show();
    setUpdatesEnabled(true);
    FormResize();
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
    FTreeView1->setEnabled(true);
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
    FTreeView1->setEnabled(false);
}

void TMainWindow::UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    // The raw texts of the language: a missing key falls back to the word given here, not to the key.
    const TLanguageStore& store = TLanguageStore::Instance();
    const auto valueOr = [&store](const char* key, const QString& fallback) {
        const QString value = store.Text(QString::fromLatin1(key));
        return value.isEmpty() ? fallback : value;
    };
    QString line = isBuild ? valueOr("progress_loader_building", QStringLiteral("Building"))
                           : valueOr("progress_loader_loading", QStringLiteral("Loading"));
    const auto part = [&](const QString& data, const char* key, const QString& fallback) {
        if (data.isEmpty())
            return;
        const QString value = store.Text(QString::fromLatin1(key));
        line += value.isEmpty() ? fallback : QLatin1Char(' ') + value;
        line += QLatin1Char(' ') + data;
    };
    part(PanelData, "progress_loader_panel", QStringLiteral(" panel"));
    part(ZoneData, "progress_loader_zone", QStringLiteral(" zone"));
    part(SensorData, "progress_loader_senzor", QStringLiteral(" sensor"));
    FLoadProgress->Label()->setText(line);
    ProcessPendingMessages();
    FLoadProgress->ProgressBar()->setRange(0, std::max(0, overallProgress));
    FLoadProgress->ProgressBar()->setValue(currentProgress);
}

void TMainWindow::UpdateLoadLabelNoProgress(const QString& updateMessage)
{
    const QString value = TLanguageStore::Instance().Text(updateMessage);
    FLoadProgress->Label()->setText(value.isEmpty() ? QStringLiteral("Loading file into memory...") : value);
    ProcessPendingMessages();
    FLoadProgress->ProgressBar()->setRange(0, 100);
    FLoadProgress->ProgressBar()->setValue(100);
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
    if (FCloseAllowed || FEnding)
        return true;
    try {
        // 1. and 2.
        const int answer
            = ShowCustomQuotationMessage(translateMessage(QStringLiteral("txt_save_confirm")), true);
        if (answer != mrYes && answer != mrNo)
            return false;
        // 3. A save already running ends first; then this one.
        if (answer == mrYes) {
            if (FLastSaveWorker)
                FLastSaveWorker->WaitFor();
            SaveToSingleKvp();
            if (!FLastSaveWorker)
                return false;
            FLastSaveWorker->WaitFor();
            // The outcome's message is handled before anything closes.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const QString error = FLastSaveWorker->Ferr;
            FLastSaveWorker.reset();
            if (!error.isEmpty()) {
                // Nothing goes silently: the failure has been shown and the window stays.
                TVantorLog::Warning("TMainWindow", QStringLiteral("close cancelled: the save failed"));
                return false;
            }
        }
        // 4.
        FMsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, ShutdownCommand);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        pauseServing(FParts.ShutdownPauseMs);
        // 5.
        FMsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, FinalShutdownCommand);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        pauseServing(FParts.FinalPauseMs);
    } catch (...) {
        TVantorLog::Caught("TMainWindow: close query");
    }
    FCloseAllowed = true;
    return true;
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

bool TMainWindow::StripGripEvent(QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        FResizingPlanStrip = true;
        return true;
    case QEvent::MouseButtonRelease:
        FResizingPlanStrip = false;
        return true;
    case QEvent::MouseMove: {
        if (!FResizingPlanStrip)
            return false;
        const QPointF inGrip = static_cast<QMouseEvent&>(event).position();
        const int dy = FStripGrip->mapTo(FPanelVirtZones, inGrip.toPoint()).y();
        const int pointerY = FStripGrip->mapTo(FCentral, inGrip.toPoint()).y();
        if (const std::optional<int> height = TPlanViewMath::StripHeightAfterDrag(
                FPanelVirtZones->height(), dy, pointerY, FCentral->height(), FHeader->height())) {
            FPanelVirtZones->setFixedHeight(*height);
            FormResize();
        }
        return true;
    }
    default:
        return false;
    }
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (FPlanView && watched == FPlanView->viewport() && event->type() == QEvent::Resize) {
        QTimer::singleShot(0, this, [this] { FormResize(); });
        return false;
    }
    if (watched == FStripGrip && StripGripEvent(*event))
        return true;
    // The plan picture of the edit panel loads a picture like its button.
    if (watched == FVZImage_preview && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Guarded("VZ_imageClick", [this] { VZ_load_image_btnClick(); });
        return true;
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
    if (!Fmaster)
        return;
    // Editing stays off until the save's outcome arrives: the model keeps still meanwhile.
    FTreeView1->setEnabled(false);
    FHolderLayoutSettings->setEnabled(false);
    DisableToolbarButtons(FVZEditHolder);
    DisableToolbarButtons(FToolbar);
    FAniIndicator->show();
    SaveProject();
    FHolderLayoutSettings->setEnabled(true);
}

void TMainWindow::SaveProject()
{
    // The site gets its system plan before its first save.
    if (!Fmaster->FindVirtZoneByName(TProjectRootFile::SystemPlanName)) {
        QImage blank(64, 64, QImage::Format_RGB32);
        blank.fill(Qt::white);
        auto* plan = new TvirtualZoneObject(QString(), blank, TProjectRootFile::SystemPlanName, false, true);
        Fmaster->VirtualZones().append(plan);
    }
    if (FLastSaveWorker)
        FLastSaveWorker->WaitFor();
    auto worker = std::make_unique<TsaveWorker>(
        TProjectFileSet::RootFileName, Fmaster.get(), TPlanSaveData::FromPlans(Fmaster->VirtualZones()));
    worker->MsgSys = FMsgSys;
    worker->Sink = this;
    worker->GuiContext = this;
    // The files of removed panels go once the new set is in place.
    worker->FileRemover = FFileRemover.get();
    if (FLoader)
        worker->KeptPanelFiles = FLoader->UnreadPanelFiles();
    FLastSaveWorker = std::move(worker);
    FLastSaveWorker->start();
}

void TMainWindow::PlanSaved(TvirtualZoneObject* plan, const QString& fileName)
{
    if (Fmaster && plan && Fmaster->VirtualZones().contains(plan))
        TPlanSaveData::ApplySaved(*plan, fileName);
}

void TMainWindow::LoadWQFNew_btnClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), WqfOpenFilter);
    if (path.isEmpty())
        return;
    // "All Files" lets any file through; only exports and older site files can be read.
    if (!StartImport(path))
        ShowCustomErrorMessage(translateMessage(QStringLiteral("invalid_wqf")), true);
}

bool TMainWindow::StartImport(const QString& path)
{
    const QString kind = TExportImport::LoaderKindOf(QFileInfo(path).fileName());
    if (kind.isEmpty() || !FExportImport)
        return false;
    FLoadProgress->ShowProgress(QString());
    UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    DisableToolbarButtons(FToolbar);
    FExportImport->SetSelectedWQFFileName(path);
    TmyWorker::StartLoad(path, kind, TProgramMode::Designer, *FExportImport, this, FMsgSys);
    return true;
}

void TMainWindow::ImportEnded()
{
    FAniIndicator->hide();
    FLoadProgress->hide();
}

void TMainWindow::LegacyImportFinished(TvirtualZoneObject* mainPlan)
{
    FVZSettingsPanel->show();
    EnableToolbarButtons(FToolbar);
    FAniIndicator->hide();
    FLoadProgress->hide();
    if (mainPlan)
        VZ_pnl_click(mainPlan);
}

void TMainWindow::ImportBtnClick()
{
    const QString path
        = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Archive Files (*.zip)"));
    if (path.isEmpty())
        return;
    if (!FArchive)
        FArchive = std::make_unique<TConfigArchive>(*this);
    FArchive->Import(path);
}

void TMainWindow::ExportBtnClick()
{
    if (!FArchive)
        FArchive = std::make_unique<TConfigArchive>(*this);
    FArchive->ExportBtnClick();
}

void TMainWindow::ArchiveWorkStarted()
{
    FTreeView1->setEnabled(false);
    DisableToolbarButtons(FVZEditHolder);
    DisableToolbarButtons(FToolbar);
    FAniIndicator->show();
}

void TMainWindow::ArchiveWorkEnded()
{
    FVZSettingsPanel->show();
    EnableToolbarButtons(FVZEditHolder);
    EnableToolbarButtons(FToolbar);
    FAniIndicator->hide();
}

void TMainWindow::TearDownSite()
{
    // The camera thread reads the site's cameras: it stops before the site goes.
    StopCameraLink();
    if (FLastSaveWorker)
        FLastSaveWorker->WaitFor();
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
    FAllPanelsCounter = 0;
    FProcessedPanelsCounter = 0;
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
    TCameraLinkSettings settings;
    if (FParts.CameraSettings) {
        settings = *FParts.CameraSettings;
    } else {
        settings = TCameraLinkSettings::For(TProgramMode::Designer);
        settings.TrustedRelayPid = FCamRelayPid;
    }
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
    const QSignalBlocker quiet(FTreeView1);
    FTreeView1->scrollToTop();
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
    if (FVZImage_preview && FVZImage_preview->property("placeholder").toBool())
        ShowPlanPreview(QImage());
    if (FTree)
        FTree->SetStyle(
            style == TStyleBook::Dark ? TDesignerTree::TStyle::Dark : TDesignerTree::TStyle::Light);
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
    if (!FTree)
        return;
    TFireTreeBuilder::TPlanView view;
    view.CurrentPlan = GlblVirtualZoneObject();
    view.ImageSize = FLayout ? FLayout->HolderSize() : QSizeF();
    view.BitmapSize = view.CurrentPlan ? QSizeF(view.CurrentPlan->Image.size()) : QSizeF();
    TFireTreeBuilder(*FTree, *Fmaster, view).SetUpWQF_UI();
}

void TMainWindow::AttachSubzoneItems()
{
    if (FTree)
        TFireTreeBuilder(*FTree, *Fmaster).AttachSubzoneItems();
}

void TMainWindow::BuildVostrelTree()
{
    if (FTree)
        TIntruderTreeBuilder(*FTree, *Fmaster).BuildVostrelTree();
}

void TMainWindow::BuildKeltoTree()
{
    if (FTree)
        TIntruderTreeBuilder(*FTree, *Fmaster).BuildKeltoTree();
}

void TMainWindow::ClearPlanStrip()
{
    if (!FPlanStrip)
        return;
    for (QToolButton* card : FPlanStrip->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        delete card;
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
    FPropertyEditor = std::make_unique<TPropertyEditor>(
        *FHolderLayoutSettings, *FTree, *Fmaster, *FVostrelMaster, *FKeltoMaster, std::move(hooks));
    // The property panels and the sub-zone panel.
    WatchCaptions(FHolderLayoutSettings);
}

void TMainWindow::sensClicked(TsensorObject& sensor)
{
    Guarded("sensClicked", [&] { FPropertyEditor->sensClicked(sensor); });
}

void TMainWindow::ZoneClick(TzoneObject& zone)
{
    Guarded("ZoneClick", [&] { FPropertyEditor->ZoneClick(zone); });
}

void TMainWindow::panelTview_clicked(TPanelObject& panel)
{
    Guarded("panelTview_clicked", [&] { FPropertyEditor->panelTview_clicked(panel); });
}

void TMainWindow::VostrelClicked(TPlanItemPresentation& item)
{
    Guarded("VostrelClicked", [&] { FPropertyEditor->VostrelClicked(item); });
}

void TMainWindow::VostrelAreaClick(TVostrelArea& area)
{
    Guarded("VostrelAreaClick", [&] { FPropertyEditor->VostrelAreaClick(area); });
}

void TMainWindow::VostrelPanelClick(TVostrelPanel& panel)
{
    Guarded("VostrelPanelClick", [&] { FPropertyEditor->VostrelPanelClick(panel); });
}

void TMainWindow::KeltoClicked(TPlanItemPresentation& item)
{
    Guarded("KeltoClicked", [&] { FPropertyEditor->KeltoClicked(item); });
}

void TMainWindow::KeltoAreaClick(TKeltoArea& area)
{
    Guarded("KeltoAreaClick", [&] { FPropertyEditor->KeltoAreaClick(area); });
}

void TMainWindow::KeltoPanelClick(TKeltoPanel& panel)
{
    Guarded("KeltoPanelClick", [&] { FPropertyEditor->KeltoPanelClick(panel); });
}

void TMainWindow::VZ_cancelClick()
{
    FVZNameEdit->clear();
    FVZImageFilename.clear();
    FVZImage = QImage();
    IsEditingPlan = false;
    FEditedPlan = QUuid();
    FVZApply->hide();
    // A new plan needs its picture first: Add waits for one.
    FVZAdd->show();
    FVZAdd->setEnabled(false);
    FVZCancel->hide();
    ShowPlanPreview(QImage());
}

void TMainWindow::ShowPlanPreview(const QImage& picture)
{
    // No picture: the placeholder of the look in force.
    const QImage shown = !picture.isNull() ? picture
                                           : TJorvImageHelpers::loadImageFromResource(FStyle == TStyleBook::Dark
                                                   ? QStringLiteral("no_image_dark")
                                                   : QStringLiteral("no_image_light"));
    FVZImage_preview->setProperty("placeholder", picture.isNull());
    FVZImage_preview->setPixmap(shown.isNull() ? QPixmap()
                                               : QPixmap::fromImage(shown.scaled(FVZImage_preview->size(),
                                                   Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TMainWindow::AddButtonImageClick(bool fromButton)
{
    if (FControlPanelOpen)
        return;
    // The add-plan button starts a new plan; a card's double-click keeps the panel's mode (after the
    // card's click, editing that plan).
    if (fromButton)
        VZ_cancelClick();
    FVZSettingsPanel->show();
    FVZControlPanelLayout->adjustSize();
    const QWidget* parent = FVZControlPanelLayout->parentWidget();
    FVZControlPanelLayout->move(parent->width() / 2 - FVZControlPanelLayout->width() / 2,
        parent->height() / 2 - FVZControlPanelLayout->height() / 2);
    FVZControlPanelLayout->raise();
    FControlPanelOpen = true;
    FVZControlPanelLayout->show();
    AnimationObj = new TanimationFade(this, TAnimationVid::FadeInGrow, FVZControlPanel,
        TAnimationSettings(QStringLiteral("Opacity"), 0, 1, TanimationFade::FixedDuration),
        FVZControlPanelLayout->width());
    AnimationObj->OnAnimationFinish = [](TanimationHelperBase* fade) {
        // Grown: the panel paints without its opacity effect again.
        if (auto* done = qobject_cast<TanimationFade*>(fade)) {
            TanimationFade::ClearOpacity(done->Target());
            done->deleteLater();
        }
    };
}

void TMainWindow::CloseControlPanel_btnClick()
{
    FControlPanelOpen = false;
    if (!FVZControlPanelLayout->isVisible())
        return;
    // The panel shrinks and fades out, then it is hidden.
    AnimationObj = new TanimationFade(this, TAnimationVid::FadeOutShrink, FVZControlPanel,
        TAnimationSettings(QStringLiteral("Opacity"), 1, 0, TanimationFade::FixedDuration), -1);
    AnimationObj->OnAnimationFinish = [this](TanimationHelperBase* fade) {
        if (auto* done = qobject_cast<TanimationFade*>(fade)) {
            if (!FControlPanelOpen)
                FVZControlPanelLayout->hide();
            done->Target()->setMaximumWidth(QWIDGETSIZE_MAX);
            TanimationFade::ClearOpacity(done->Target());
            done->deleteLater();
        }
    };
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
    if (!Fmaster || !FTree)
        return false;
    if (!FFileRemover)
        FFileRemover = std::make_unique<TRemovePanelFileData>();
    // A save in flight reads the site: the panel goes once it has ended.
    if (FLastSaveWorker)
        FLastSaveWorker->WaitFor();
    if (family == TPanelFamily::Fire) {
        TPanelObject* panel = Fmaster->FindPanelByID(id);
        if (!panel)
            return false;
        TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), *FFileRemover);
        PanelGoing(id, *panel);
        FTree->RemoveItem(FTree->ItemOf(panel));
        TPanelRemoval::DetachFire(*Fmaster, panel);
        for (const char* name : { "PanelName_pnl", "sens_edit_panel", "Zone_clicked_pnl" })
            if (auto* shown = FHolderLayoutSettings->findChild<QWidget*>(QString::fromLatin1(name)))
                shown->hide();
    } else {
        const bool vostrel = family == TPanelFamily::Vostrel;
        try {
            if (vostrel) {
                TVostrelPanel* panel = FVostrelMaster ? FVostrelMaster->FindPanelByID(id) : nullptr;
                if (!panel)
                    return false;
                TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), *FFileRemover);
                PanelGoing(id, *panel);
                FTree->RemoveItem(FTree->ItemOf(panel));
                TPanelRemoval::DetachVostrel(*Fmaster, *FVostrelMaster, panel).reset();
            } else {
                TKeltoPanel* panel = FKeltoMaster ? FKeltoMaster->FindPanelByID(id) : nullptr;
                if (!panel)
                    return false;
                TPanelRemoval::Queue(TPanelRemoval::PanelFiles(*panel), *FFileRemover);
                PanelGoing(id, *panel);
                FTree->RemoveItem(FTree->ItemOf(panel));
                TPanelRemoval::DetachKelto(*Fmaster, *FKeltoMaster, panel).reset();
            }
        } catch (const std::exception& e) {
            Ferror_lbl->setText((vostrel ? QStringLiteral("Error removing Vostrel panel ")
                                         : QStringLiteral("Error removing Kelto panel "))
                + ErrorMessage(e));
            return false;
        }
        for (QWidget* shown : FHolderLayoutSettings->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            shown->hide();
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
    FPlanDesk = new TPlanDesk(*FPlanView, *FPlanStrip, this);
    FSubzonePanel = new TSubzonePanel(FHolderLayoutSettings);
    FHolderLayoutSettings->layout()->addWidget(FSubzonePanel);
    connect(FSubzonePanel, &TSubzonePanel::ApplyClicked, this,
        [this] { Guarded("btnApplySubzoneChangesClick", [this] { btnApplySubzoneChangesClick(); }); });
    connect(FPlanDesk, &TPlanDesk::SubzoneSelected, this, [this](TVirtualZoneSubObject* sub) {
        FSubzonePanel->Fill(*sub);
        if (FPropertyEditor)
            FPropertyEditor->ShowSettingsPanel(FSubzonePanel);
    });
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
    FPlanDesk->WatchTree(*FTreeView1);
    FToolbar->layout()->addWidget(FPlanDesk->ZoomBox());
    FPlanDesk->ZoomBox()->show();
    // The plan edit panel keeps the mode the installer chose: a card's click edits its plan, the add-plan
    // button and Cancel add plans. Showing a plan again (a resize, a zoom, an item's plan brought into
    // view) changes no mode; while editing, the panel follows the plan shown, so Apply renames that plan
    // and no other.
    connect(FPlanDesk, &TPlanDesk::PlanChosen, this, [this](TvirtualZoneObject* plan) { EditPlan(plan); });
    connect(FPlanDesk, &TPlanDesk::PlanSelected, this, [this](TvirtualZoneObject* plan) {
        if (IsEditingPlan && plan && plan->ID() != FEditedPlan)
            EditPlan(plan);
    });
    connect(FPlanDesk, &TPlanDesk::SelectedPlanRemoved, this, [this] { VZ_cancelClick(); });
    connect(FPlanDesk, &TPlanDesk::EditPlanRequested, this,
        [this] { Guarded("vzPnlDblClick", [this] { AddButtonImageClick(false); }); });
    connect(FAddPlanButton, &QToolButton::clicked, this,
        [this] { Guarded("AddButtonImageClick", [this] { AddButtonImageClick(true); }); });
    connect(FVZLoadImage, &QPushButton::clicked, this,
        [this] { Guarded("VZ_load_image_btnClick", [this] { VZ_load_image_btnClick(); }); });
    connect(FVZAdd, &QPushButton::clicked, this,
        [this] { Guarded("VZ_Apply_buttonClick", [this] { VZ_Apply_buttonClick(); }); });
    connect(FVZApply, &QPushButton::clicked, this,
        [this] { Guarded("VZ_Apply_buttonClick", [this] { VZ_Apply_buttonClick(); }); });
    connect(FVZCancel, &QPushButton::clicked, this, [this] { VZ_cancelClick(); });
    if (QToolButton* newSubzone = ToolbarButton(QStringLiteral("btnNewSubzone")))
        connect(newSubzone, &QToolButton::clicked, this, [this] {
            Guarded("btnNewSubzoneClick", [this] {
                // The fire zone of the tree's current row (a zone, or the zone of a detector).
                auto* row = dynamic_cast<TDesignerTreeItem*>(FTreeView1->currentItem());
                TzoneObject* zone = row ? row->As<TzoneObject>() : nullptr;
                if (TsensorObject* sensor = row && !zone ? row->As<TsensorObject>() : nullptr) {
                    TPanelObject* panel = nullptr;
                    zone = Fmaster ? Fmaster->FindZoneByID(sensor->PanelID(), sensor->ZoneID(), panel) : nullptr;
                }
                FPlanDesk->StartSubZone(zone);
            });
        });
    connect(FTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        auto* row = dynamic_cast<TDesignerTreeItem*>(item);
        if (TVirtualZoneSubObject* sub = row ? row->As<TVirtualZoneSubObject>() : nullptr)
            Guarded("SelectSubzone", [this, sub] { FPlanDesk->SelectSubzone(sub); });
    });
}

TSubZoneNameForm* TMainWindow::SubZoneNameForm()
{
    if (!FSubZoneNameForm)
        FSubZoneNameForm = new TSubZoneNameForm(this);
    return FSubZoneNameForm;
}

TSubZoneSelectionForm* TMainWindow::SubZoneSelectionForm()
{
    if (!FSubZoneSelectionForm)
        FSubZoneSelectionForm = new TSubZoneSelectionForm(this);
    return FSubZoneSelectionForm;
}

TvirtualZoneObject* TMainWindow::GlblVirtualZoneObject() const
{
    return FPlanDesk ? FPlanDesk->Selected() : nullptr;
}

void TMainWindow::VZ_load_image_btnClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
        QStringLiteral("Image files (*.png *.bmp *.jpg *.jpeg);;All files (*)"));
    if (file.isEmpty())
        return;
    LoadPlanPicture(file);
}

bool TMainWindow::LoadPlanPicture(const QString& file)
{
    QImage picture;
    try {
        picture = TPlanDesk::LoadPlanImage(file);
    } catch (const std::exception& e) {
        // The preview, the file name and the buttons stay as they were.
        ShowCustomErrorMessage(ErrorMessage(e), true);
        return false;
    }
    FVZImage = picture;
    ShowPlanPreview(FVZImage);
    FVZImageFilename = QFileInfo(file).fileName();
    FVZNameEdit->show();
    FVZCancel->show();
    FVZApply->setVisible(IsEditingPlan);
    FVZAdd->setVisible(!IsEditingPlan);
    FVZAdd->setEnabled(!IsEditingPlan);
    return true;
}

void TMainWindow::EditPlan(TvirtualZoneObject* plan)
{
    if (!plan)
        return;
    IsEditingPlan = true;
    FEditedPlan = plan->ID();
    FVZNameEdit->setText(plan->Name);
    // A picture loaded for another plan is not carried over.
    FVZImage = QImage();
    ShowPlanPreview(plan->Image);
    FVZApply->show();
    FVZAdd->hide();
    FVZCancel->show();
}

void TMainWindow::VZ_Apply_buttonClick()
{
    if (FVZNameEdit->text().isEmpty())
        FVZNameEdit->setText(QStringLiteral("No name"));
    if (IsEditingPlan) {
        const TvirtualZoneObject* shown = GlblVirtualZoneObject();
        if (!shown || shown->ID() != FEditedPlan)
            return;
        FPlanDesk->ApplyPlanEdit(FVZNameEdit->text(), FVZImage);
        FVZImage = QImage();
        return;
    }
    // A new plan always has a picture.
    if (FVZImage.isNull())
        return;
    FPlanDesk->AddPlan(FVZNameEdit->text(), FVZImage, FVZImageFilename);
    VZ_cancelClick();
    FVZNameEdit->hide();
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
    if (FPropertyEditor)
        FPropertyEditor->ForgetSelectionsOf(panel);
}

// ---------------------------------------------------------------------------------------------------
// Mail settings

TEmailOptionsFrm* TMainWindow::EmailOptionsFrm()
{
    if (!FEmailOptions)
        FEmailOptions = new TEmailOptionsFrm(FDb, BoxCaption, this);
    return FEmailOptions;
}

void TMainWindow::EmailOptionsBtnClick()
{
    EmailOptionsFrm()->Run(*FEmailSettings);
}

// ---------------------------------------------------------------------------------------------------
// Adding and removing devices

TaddRemoveSensor* TMainWindow::AddRemoveSensorForm()
{
    // The form works on the site's tree: a new site (a reload, an import) gets a new form.
    if (FAddRemoveSensor && (!FAddRemoveSensorTree || FAddRemoveSensorTree != FTree.get()))
        delete FAddRemoveSensor;
    if (!FAddRemoveSensor && FTree && Fmaster) {
        FAddRemoveSensor = new TaddRemoveSensor(*FTree, *Fmaster, this);
        FAddRemoveSensorTree = FTree.get();
        FAddRemoveSensor->ShowErr = [this](const QString& text) { ShowCustomInformationMessage(text, true); };
    }
    return FAddRemoveSensor;
}

void TMainWindow::ShowAddRemoveSensorClick()
{
    auto* row = dynamic_cast<TDesignerTreeItem*>(FTreeView1->currentItem());
    if (!row)
        return;
    if (TzoneObject* zone = row->As<TzoneObject>()) {
        if (TaddRemoveSensor* form = AddRemoveSensorForm())
            form->ShowFor(zone);
        return;
    }
    TsensorObject* sensor = row->As<TsensorObject>();
    if (!sensor || sensor->SensorGroup() == QLatin1String("CAMERA"))
        return;
    const QUuid id = sensor->ID();
    if (ShowCustomQuotationMessage(
            translateMessage(QStringLiteral("label_remove_sensor_from_plan_quot")), true)
        != mrYes)
        return;
    // The question ran an event loop: the device is looked up again.
    for (TsensorObject* still : Fmaster ? Fmaster->getAllSensorsFromAllZones() : QList<TsensorObject*>())
        if (still->ID() == id) {
            RemoveSensorFromPlan(still);
            break;
        }
}

bool TMainWindow::RemoveSensorFromPlan(TsensorObject* sensor)
{
    if (!Fmaster || !FTree || !TaddRemoveSensor::RemoveSensorFromPlan(*Fmaster, *FTree, sensor))
        return false;
    // Nothing shows the device any more: its property panel goes with it.
    if (auto* shown = FHolderLayoutSettings->findChild<QWidget*>(QStringLiteral("sens_edit_panel")))
        shown->hide();
    FTreeView1->setCurrentItem(nullptr);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Camera editor

TCameraForm* TMainWindow::CameraForm()
{
    if (!FCameraForm) {
        FCameraForm = new TCameraForm(FMsgSys, this);
        FCameraForm->CamerasChanged = [this] {
            if (FStateMachine)
                FStateMachine->CamerasChanged();
        };
        connect(this, &TMainWindow::CameraStatusChanged, FCameraForm.data(), [this](int index) {
            if (FCameraForm && FCameraForm->isVisible())
                FCameraForm->UpdateCameraStatus(index);
        });
    }
    return FCameraForm;
}

void TMainWindow::CamerabtnClick()
{
    FCameraList->clearSelection();
    // The editor starts from the designer's current item: a camera opens with its fields filled.
    TsensorObject* current = nullptr;
    if (auto* row = dynamic_cast<TDesignerTreeItem*>(FTreeView1->currentItem()))
        current = row->As<TsensorObject>();
    CameraForm()->Open(Fmaster.get(), FTree.get(), current);
}

void TMainWindow::cameraDblClick(TsensorObject& camera)
{
    if (camera.SensorGroup() != QLatin1String("CAMERA"))
        return;
    if (TDesignerTreeItem* row = FTree ? FTree->ItemOf(&camera) : nullptr)
        FTreeView1->setCurrentItem(row);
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
    if (!GlblVirtualZoneObject() || !FTree)
        return;
    // The item becomes the tree's current row, is placed or taken off, and its property panel shows it:
    // the next Apply edits this item.
    if (QTreeWidgetItem* row = FTree->ItemOf(&item))
        FTreeView1->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect);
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
    TVirtualZoneSubObject* sub = FPlanDesk ? FPlanDesk->Area() : nullptr;
    if (!sub || !FSubzonePanel)
        return;
    FSubzonePanel->ApplyTo(*sub);
    if (FTree)
        if (QTreeWidgetItem* row = FTree->ItemOf(sub))
            row->setText(0, sub->Caption());
    FPlanDesk->SelectSubzone(sub);
}

void TMainWindow::WireSubzoneItem(TVirtualZoneSubObject& subZone, QTreeWidgetItem& item)
{
    if (!FTree || FTree->ButtonOf(&item))
        return;
    // The tree hands the button's clicks to RemoveSubzoneClick.
    QPushButton* remove = FTree->AddRowButton(&item, [] { return new QPushButton; }, 2);
    FTree->SetButtonLook(*remove, QStringLiteral("rem_btn"), 1, TVirtualZoneSubObject::RemoveButtonHint());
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
                    if (FPlanDesk->RemoveSubzone(sub) && FPropertyEditor)
                        FPropertyEditor->ShowSettingsPanel(nullptr);
                    return;
                }
        });
    });
}
