#include "monitor/vantor_main_window.h"

#include "model/email_settings.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/live_notices.h"
#include "model/log_file.h"
#include "model/master_object.h"
#include "model/messaging.h"
#include "model/panel_object.h"
#include "model/plan_item_geometry.h"
#include "model/sensor_object.h"
#include "model/string_helpers.h"
#include "model/ui/fire_alarm_push_button.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/ui/plan_scene.h"
#include "model/value_text.h"
#include "model/vantor_error.h"
#include "model/vantor_log.h"
#include "model/vantor_settings.h"
#include "model/virtual_zone_object.h"
#include "model/vostrel_master.h"
#include "model/vostrel_panel.h"
#include "model/vostrel_area.h"
#include "model/vostrel_pgm.h"
#include "model/vostrel_zone.h"
#include "model/kelto_area.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "monitor/camera_buttons.h"
#include "monitor/event_list_model.h"
#include "monitor/event_list_view.h"
#include "monitor/login_form.h"
#include "model/ui/site_tree_delegate.h"
#include "model/ui/site_tree_row.h"
#include "monitor/indicator_update.h"
#include "monitor/monitor_project_load.h"
#include "records/panel_receiver_store.h"
#include "monitor/plan_view.h"
#include "project/load_kvp_thread.h"
#include "records/email_body_helper.h"
#include "records/event_log_item.h"
#include "records/event_log_thread.h"
#include "records/open_scope.h"
#include "records/records_shutdown.h"
#include "records/smtp_account_store.h"
#include "records/sql_base_manager.h"
#include "records/va_vod_helper.h"
#include "records/vantor_database.h"
#include "monitor/object_popups.h"
#include "monitor/panel_error_callout.h"
#include "shell/about_box.h"
#include "shell/busy_overlay.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_box.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"
#include "shell/shell_icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

const QString TVantorMainWindow::Caption = QStringLiteral("Morvick Vantor Viewer [ v. 2.5.4 ]");
const QString TVantorMainWindow::BoxCaption = QStringLiteral("Morvick Vantor Viewer");
const QString TVantorMainWindow::VersionText = QStringLiteral("[ v. 2.5.4 ]");
const QString TVantorMainWindow::MainLogName = QStringLiteral("VantorLog.txt");
const QString TVantorMainWindow::OperationLogName = QStringLiteral("Operation.txt");
const QString TVantorMainWindow::ProjectFileName = QStringLiteral("project.kvp");
const QString TVantorMainWindow::RegLang = QStringLiteral("lang");
const QString TVantorMainWindow::RegStyle = QStringLiteral("VantorAppStyle");
const QString TVantorMainWindow::RegEventPnl = QStringLiteral("EventPnl");
const QString TVantorMainWindow::RegTreeviewPnl = QStringLiteral("TreeviewPnl");
const QString TVantorMainWindow::RegMiniPnlHeight = QStringLiteral("MiniPnlHeight");
const QString TVantorMainWindow::NameFireExecutor = QStringLiteral("ExecuterPointer FELK/TARVO");
const QString TVantorMainWindow::NameFirePoller = QStringLiteral("Modbus manager Thread");
const QString TVantorMainWindow::NameFireReplyDecoder = QStringLiteral("Result thread FELK / TARVO");
const QString TVantorMainWindow::NameOperationLog = QStringLiteral("OPERATION FELK / TARVO");
const QString TVantorMainWindow::NameIntruderManager = QStringLiteral("Thread Manager [ALL VOSTREL THREADS]");

namespace {

const QString KvpLoaded = QStringLiteral("KVP LOADED");
const QString ShutdownCommand = QStringLiteral("CMD WRITE|shutdown|0");
constexpr int DefaultPanelWidth = 265;
constexpr int MinPanelsListHeight = 190;

// Lines of the "vantor" logging category go to the main log of the window that is running, besides
// wherever they went before.
QMutex routeLock;
TLogFile* routeLog = nullptr; // under routeLock
QtMessageHandler previousHandler = nullptr;

void routeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && qstrcmp(context.category, "vantor") == 0) {
        QMutexLocker lock(&routeLock);
        if (routeLog)
            routeLog->SetMsg(text);
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

void setRouteLog(TLogFile* log)
{
    QMutexLocker lock(&routeLock);
    routeLog = log;
}

QString closingError(const std::exception_ptr& error)
{
    return QStringLiteral("Error in closing: Message: %1 Class: %2 Stack: %3")
        .arg(TVantorThreadBase::ExceptionMessage(error), TVantorThreadBase::ExceptionClassName(error),
            QString());
}

// A short pause of the GUI thread that keeps serving queued calls and posted messages (never input).
void pauseServing(int ms)
{
    TVantorThreadBase::WaitUntil([] { return false; }, ms);
}

double readNumber(const QString& text, bool* ok)
{
    // Written in the user's number format; read in it or with a point.
    double value = QLocale().toDouble(text, ok);
    if (!*ok)
        value = QLocale::c().toDouble(text, ok);
    return value;
}

QFrame* panel(const QString& name, QWidget* parent, const QString& lookup = QString())
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    if (!lookup.isEmpty())
        TStyleSwitch::SetStyleLookup(frame, lookup);
    return frame;
}

QLabel* header(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    TStyleSwitch::SetStyleLookup(label, QStringLiteral("labelHeader"));
    TCaptionTranslator::SetKey(label, key);
    return label;
}

// The plan an intruder row leads to and the item whose picture may blink. Zones, outputs and sirens
// that are not placed lead nowhere; areas lead to the plan of their row but have no picture.
struct TIntruderTarget {
    bool Intruder = false;
    bool Area = false;
    QUuid PlanId;
    TPlanItemPresentation* Item = nullptr;
};

TIntruderTarget IntruderTargetOf(const TSiteObject& object)
{
    TIntruderTarget target;
    const auto placed = [&target](auto* item, bool isSet) {
        target.Intruder = true;
        if (item && isSet) {
            target.PlanId = item->VZoneID;
            target.Item = item;
        }
    };
    if (auto* const* zone = std::get_if<TVostrelZone*>(&object))
        placed(*zone, *zone && (*zone)->IsSet);
    else if (auto* const* pgm = std::get_if<TVostrelPGM*>(&object))
        placed(*pgm, *pgm && (*pgm)->IsSet);
    // Kelto items are marked set only by the panel's reports: one put on a plan counts as placed too.
    else if (auto* const* kzone = std::get_if<TKeltoZone*>(&object))
        placed(*kzone, *kzone && ((*kzone)->IsSet || (*kzone)->Added));
    else if (auto* const* siren = std::get_if<TKeltoSiren*>(&object))
        placed(*siren, *siren && ((*siren)->IsSet || (*siren)->Added));
    else if (auto* const* area = std::get_if<TVostrelArea*>(&object)) {
        target.Intruder = target.Area = true;
        target.PlanId = *area ? (*area)->VzoneID : QUuid();
    } else if (auto* const* karea = std::get_if<TKeltoArea*>(&object)) {
        target.Intruder = target.Area = true;
        target.PlanId = *karea ? (*karea)->VZoneID : QUuid();
    }
    return target;
}

// The intruder item with that GUID as the plans hold it: a placed zone, output or siren first, else an
// area shown on a plan; nothing when no plan holds it (or the site has no such item any more).
TSiteObject IntruderObjectById(const TMasterObject& master, const QUuid& id)
{
    if (id.isNull())
        return {};
    const auto find = [&id](const auto& items) -> decltype(items.value(0)) {
        for (auto* item : items)
            if (item && item->ID == id)
                return item;
        return nullptr;
    };
    for (TvirtualZoneObject* plan : master.VirtualZones()) {
        if (!plan)
            continue;
        if (TVostrelZone* zone = find(plan->VostrelZones))
            return zone;
        if (TVostrelPGM* pgm = find(plan->VostrelPGMs))
            return pgm;
        if (TKeltoZone* zone = find(plan->KeltoZones))
            return zone;
        if (TKeltoSiren* siren = find(plan->KeltoSirens))
            return siren;
    }
    for (TvirtualZoneObject* plan : master.VirtualZones()) {
        if (!plan)
            continue;
        if (TVostrelArea* area = find(plan->AttachedVostrelAreas))
            return area;
        if (TKeltoArea* area = find(plan->AttachedKeltoAreas))
            return area;
    }
    return {};
}

} // namespace

TVantorMainWindow::TVantorMainWindow(TMonitorWindowParts parts, QWidget* parent)
    : QMainWindow(parent)
    , FParts(std::move(parts))
{
    setObjectName(QStringLiteral("TVantorMainWindow"));
    // Creation, in the order the program relies on.
    FEmailSettings = std::make_unique<TEmailSettings>();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().width() + 5, screen->availableGeometry().height());
    Fmaster = std::make_unique<TMasterObject>(TProgramMode::Monitor);
    FLog = std::make_unique<TLogFile>(MainLogName, true);
    FLog->SetMsg(QStringLiteral("Starting ..."));
    setRouteLog(FLog.get());
    previousHandler = qInstallMessageHandler(routeMessage);
    setWindowTitle(Caption);
    FVostrelMaster = std::make_unique<TVostrelMaster>();
    FKeltoMaster = std::make_unique<TKeltoMaster>();
    FAllPanelsCounter = 0;
    FProcessedPanelsCounter = 0;
    Fmaster->SetVostrelMaster(FVostrelMaster.get());
    Fmaster->SetKeltoMaster(FKeltoMaster.get());
    // The event list's policy; its view is built with the form.
    TEventListHooks events;
    events.FocusSensorPlan = [this](TsensorObject* sensor) { FocusSensorPlan(sensor); };
    events.ShowSensorItemPlan = [this](TsensorObject* sensor) {
        if (FPlanView)
            FPlanView->ShowSensorItemPlan(sensor);
    };
    events.SelectSensorItem = [this](TsensorObject* sensor) {
        if (sensor)
            SelectSiteItem(sensor->ID());
    };
    events.FocusItemPlan = [this](const QUuid& itemId) { FocusIntruderItemPlan(itemId); };
    FEvents = std::make_unique<TEventListModel>(std::move(events));
    BuildForm();
    LoadStyleFromRegistry();
    LocalDecimalSeparator = GetLocaleDecimalSeparator();
    LocalTimeSeparator = GetLocaleTimeSeparator();

    FDbConnection = TVantorDatabase::UniqueConnectionName(QStringLiteral("monitor"));
    FDb = TVantorDatabase::AddConnection(FDbConnection, TVantorDatabase::DatabaseFileName());
    FSession = std::make_unique<TUserSession>(FDb);
    // Sounds go to the sound relay, and texts that link threads build (rows, mails) come from the
    // language in force.
    FSound = std::make_unique<TVaVodHelper>();
    TSoundRequester::SetCurrent(FSound.get());
    TEmailBodyHelper::SetTranslator([](const QString& key) { return ::translateMessage(key); });
    FPopups = new TObjectPopups(*this);
    // The popups' labels, buttons and switches show their whole text beside them when it does not fit.
    for (QFrame* popup : FPopups->Popups())
        for (QWidget* control : popup->findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))
                FFullTextTip->Watch(control);
    for (QTreeWidget* tree : { FTreeView1, FTreeViewPanels }) {
        tree->setItemDelegate(new TSiteTreeDelegate(tree));
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QTreeWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
            QTreeWidgetItem* row = tree->itemAt(at);
            if (row)
                ShowObjectPopup(PopupTargetOfRow(row), tree->viewport()->mapToGlobal(at), Qt::RightButton,
                    QRect(tree->viewport()->mapToGlobal(tree->visualItemRect(row).topLeft()),
                        tree->visualItemRect(row).size()));
        });
    }

    // The window's message bridge and its handlers.
    FMsgSys = new TMessagingSystem(this);
    FMsgSys->RegisterMessageHandler(
        TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { HandleWorkerMessage(m); });
    FMsgSys->RegisterMessageHandler(
        TMessagingSystem::WM_UPDATE_INDICATOR, [this](TMessage& m) { WMUpdateIndicator(m); });
    FMsgSys->SetErrorReporter([this](const QString& line) { WriteLog(line); });
    TLiveNotices::Instance().Connect(FMsgSys);
    // The window takes the notices in itself, paced (see LiveDeliveryPeriodMs).
    FLiveDelivery.invalidate();
    FMsgSys->RegisterMessageHandler(TLiveNotices::WM_LIVE_STATE, [this](TMessage&) { DeliverLiveNotices(); });
    TVaVodHelper::SetFireAlarmButton(FFireAlarmButton);
    FCameraButtons = std::make_unique<TCameraButtons>(Fmaster.get(), FMsgSys);
    FCameraButtons->Serve = [](int ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (ms > 0)
            pauseServing(ms);
    };
    FCameraButtons->ShowItemText = [this](TsensorObject* camera, const QString& text) {
        if (QTreeWidgetItem* item = FindSiteItem(camera->ID()))
            item->setText(0, text);
    };
    FCameraButtons->ClosePopup = [this] {
        if (FPopups)
            FPopups->pup_camera->hide();
    };
    // The camera popup's buttons act on the camera the popup was opened for.
    const struct {
        const char* Name;
        void (TVantorMainWindow::*Handler)();
    } cameraButtons[] = { { "Start_camera_btn", &TVantorMainWindow::Start_camera_btnClick },
        { "Focus_camera_btn", &TVantorMainWindow::Focus_camera_btnClick },
        { "Stop_camera_btn", &TVantorMainWindow::Stop_camera_btnClick } };
    for (const auto& button : cameraButtons)
        if (auto* control = FPopups->pup_camera->findChild<QPushButton*>(QLatin1String(button.Name)))
            connect(control, &QPushButton::clicked, this, [this, handler = button.Handler] {
                try {
                    if (FPopups && FPopups->GlblSensorObject)
                        GlblSensorObject = FPopups->GlblSensorObject;
                    (this->*handler)();
                } catch (...) {
                    WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
                }
            });
}

TVantorMainWindow::~TVantorMainWindow()
{
    // Whatever a close query did not stop (the process ended at start-up, a window freed without a
    // close) stops here, before anything the links use goes.
    FIsClosing = true;
    try {
        StopLinks(false);
        if (MStateMachine && MStateMachine->HasThread())
            MStateMachine->Stop();
        MStateMachine.reset();
        TVaVodHelper::SetFireAlarmButton(nullptr);
        FreeSite();
        // The rows' faces go before the rows.
        delete FEventView;
        FEventView = nullptr;
        FEvents.reset();
        FEmailSettings.reset();
    } catch (...) {
        if (FLog)
            FLog->SetMsg(QStringLiteral("Error in form destroy: Message: %1 Class: %2 Stack: %3")
                             .arg(TVantorThreadBase::ExceptionMessage(std::current_exception()),
                                 TVantorThreadBase::ExceptionClassName(std::current_exception()), QString()));
    }
    delete FMsgSys;
    FMsgSys = nullptr;
    TEmailBodyHelper::SetTranslator(nullptr);
    TSoundRequester::SetCurrent(nullptr);
    FSound.reset();
    FSession.reset();
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FDbConnection);
    qInstallMessageHandler(previousHandler);
    setRouteLog(nullptr);
    FLog.reset();
}

void TVantorMainWindow::FreeSite()
{
    // Views first: the scene's items, the trees' rows and the popups point into the model.
    if (FPopups)
        FPopups->ForgetItems();
    if (FPlanView)
        FPlanView->Clear();
    if (FCameraButtons)
        FCameraButtons->SetMaster(nullptr);
    GlblSensorObject = nullptr;
    if (FTreeView1)
        FTreeView1->clear();
    if (FTreeViewPanels)
        FTreeViewPanels->clear();
    FSiteReading.reset();
    if (Fmaster) {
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

// ---------------------------------------------------------------------------------------------------
// The form

QToolButton* TVantorMainWindow::AddFooterButton(const QString& objectName, const QString& key)
{
    auto* button = new QToolButton(FIconHolder);
    button->setObjectName(objectName);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    TStyleSwitch::SetStyleLookup(button, QStringLiteral("ImageButton"));
    // The caption is a language key and is shown as the button's tooltip.
    TCaptionTranslator::SetKey(button, key);
    button->installEventFilter(this);
    FFooterButtons.append(button);
    return button;
}

QToolButton* TVantorMainWindow::FooterButton(const QString& objectName) const
{
    for (QToolButton* button : FFooterButtons)
        if (button->objectName() == objectName)
            return button;
    return nullptr;
}

void TVantorMainWindow::BuildForm()
{
    FCentral = panel(QStringLiteral("panelmainbackground"), this, QStringLiteral("panelmainbackground"));
    setCentralWidget(FCentral);
    auto* column = new QVBoxLayout(FCentral);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    FMainSplitter = new QSplitter(Qt::Horizontal, FCentral);
    FMainSplitter->setObjectName(QStringLiteral("PanelHolder"));
    FMainSplitter->setChildrenCollapsible(false);
    column->addWidget(FMainSplitter, 1);

    // Left: the event column, events over the panels list.
    FPanelHolderCC = new QSplitter(Qt::Vertical, FMainSplitter);
    FPanelHolderCC->setObjectName(QStringLiteral("PanelHolderCC"));
    FPanelHolderCC->setChildrenCollapsible(false);
    // The event column's splitter stops 250 pixels from the window's left edge.
    FPanelHolderCC->setMinimumWidth(250);
    FEventPnl = panel(QStringLiteral("eventPnl"), FPanelHolderCC, QStringLiteral("PanelMini"));
    auto* events = new QVBoxLayout(FEventPnl);
    events->setContentsMargins(4, 4, 4, 4);
    events->addWidget(header(QStringLiteral("label_events"), FEventPnl));
    auto* scroll = new QScrollArea(FEventPnl);
    scroll->setObjectName(QStringLiteral("EventScrollBox"));
    scroll->setWidgetResizable(true);
    events->addWidget(scroll, 1);
    auto* controls = panel(QStringLiteral("ControlsHolder"), FEventPnl);
    auto* controlsRow = new QHBoxLayout(controls);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    FConfirmAll = new QPushButton(controls);
    FConfirmAll->setObjectName(QStringLiteral("ConfirmAll_Btn"));
    TCaptionTranslator::SetKey(FConfirmAll, QStringLiteral("Confirm all"));
    FConfirmAll->setEnabled(false);
    controlsRow->addStretch(1);
    controlsRow->addWidget(FConfirmAll);
    events->addWidget(controls);
    TEventListViewHost eventHost;
    eventHost.Ask = [this](const QString& text) { return ShowCustomQuotationMessage(text) == mrYes; };
    eventHost.UserName = [this] { return loggedUser().username; };
    eventHost.ShowRowSensor = [this](TeventLogItem* row) {
        if (row->sensor())
            ShowSensorItemPlan(row->sensor());
        else
            ShowIntruderItemPlanById(row->ItemID());
    };
    eventHost.Translate = [](const QString& key) { return ::translateMessage(key); };
    FEventView = new TEventListView(*FEvents, scroll, FConfirmAll, std::move(eventHost));

    FPanelsList = panel(QStringLiteral("PanelsListHolder"), FPanelHolderCC, QStringLiteral("PanelMini"));
    auto* panelsColumn = new QVBoxLayout(FPanelsList);
    panelsColumn->setContentsMargins(4, 4, 4, 4);
    panelsColumn->addWidget(header(QStringLiteral("label_panels"), FPanelsList));
    auto* panel3 = panel(QStringLiteral("Panel3"), FPanelsList);
    auto* panel3Layout = new QVBoxLayout(panel3);
    panel3Layout->setContentsMargins(0, 0, 0, 0);
    FTreeViewPanels = new QTreeWidget(panel3);
    FTreeViewPanels->setObjectName(QStringLiteral("TreeViewPanels_Tview"));
    FTreeViewPanels->setHeaderHidden(true);
    panel3Layout->addWidget(FTreeViewPanels);
    panelsColumn->addWidget(panel3, 1);

    // Middle: the plan.
    FPanel1 = panel(QStringLiteral("Panel1"), FMainSplitter);
    auto* planLayout = new QVBoxLayout(FPanel1);
    planLayout->setContentsMargins(0, 0, 0, 0);
    FPlanView = new TPlanView(Fmaster.get(), FPanel1);
    FPlanView->viewport()->installEventFilter(this);
    FPlanView->SetItemsBuilder([this](TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder,
                                   const TVirtualZoneSubObject* subZone) {
        BuildPlanItems(plan, scene, holder, subZone);
    });
    FPlanView->OnCameraDoubleClick = [this](TsensorObject* camera) { CameraImgDblClick(camera); };
    auto* zoomRow = new QHBoxLayout();
    zoomRow->setContentsMargins(4, 2, 4, 2);
    zoomRow->addStretch(1);
    zoomRow->addWidget(FPlanView->ZoomBox());
    planLayout->addLayout(zoomRow);
    planLayout->addWidget(FPlanView, 1);

    // Right: the sites tree.
    FPanelHolderRC = panel(QStringLiteral("PanelHolderRC"), FMainSplitter);
    auto* right = new QVBoxLayout(FPanelHolderRC);
    right->setContentsMargins(0, 0, 0, 0);
    FTreeviewPnl = panel(QStringLiteral("treeview_pnl"), FPanelHolderRC, QStringLiteral("PanelMini"));
    auto* sites = new QVBoxLayout(FTreeviewPnl);
    sites->setContentsMargins(4, 4, 4, 4);
    sites->addWidget(header(QStringLiteral("label_sites"), FTreeviewPnl));
    FTreeView1 = new QTreeWidget(FTreeviewPnl);
    FTreeView1->setObjectName(QStringLiteral("TreeView1"));
    FTreeView1->setHeaderHidden(true);
    sites->addWidget(FTreeView1, 1);
    connect(FTreeView1, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { SiteItemClicked(item, false); });
    connect(FTreeView1, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { SiteItemClicked(item, true); });
    right->addWidget(FTreeviewPnl);

    FMainSplitter->setStretchFactor(0, 0);
    FMainSplitter->setStretchFactor(1, 1);
    FMainSplitter->setStretchFactor(2, 0);
    FMainSplitter->setSizes({ DefaultPanelWidth + 60, 800, DefaultPanelWidth + 60 });
    connect(FMainSplitter, &QSplitter::splitterMoved, this, [this] {
        SavePanelSizes();
        FormResize();
    });
    connect(FPanelHolderCC, &QSplitter::splitterMoved, this, [this] { SavePanelSizes(); });

    // The footer with its icon buttons.
    FIconHolder = panel(QStringLiteral("icon_holder_lout"), FCentral, QStringLiteral("panelfooterstyle"));
    auto* footer = new QHBoxLayout(FIconHolder);
    footer->setContentsMargins(6, 4, 6, 4);
    footer->addWidget(
        AddFooterButton(QStringLiteral("changeUser_btn"), QStringLiteral("tooltip_change_user")));
    footer->addWidget(AddFooterButton(QStringLiteral("settingsUser_btn"), QStringLiteral("Add user")));
    footer->addWidget(AddFooterButton(QStringLiteral("sendMsg_btn"), QStringLiteral("tooltip_send_message")));
    footer->addWidget(
        AddFooterButton(QStringLiteral("EmailOptionsBtn"), QStringLiteral("tooltip_email_options")));
    footer->addWidget(AddFooterButton(QStringLiteral("Values_button"), QStringLiteral("tooltip_show_dust")));
    footer->addWidget(AddFooterButton(QStringLiteral("FullLog_button"), QStringLiteral("tooltip_full_log")));
    footer->addWidget(
        AddFooterButton(QStringLiteral("ToggleEventsBtn"), QStringLiteral("tooltip_show_events")));
    footer->addWidget(
        AddFooterButton(QStringLiteral("TogglePanelsBtn"), QStringLiteral("tooltip_show_sensors")));
    FDebugLayout = panel(QStringLiteral("Layout24_debug"), FIconHolder);
    auto* debugRow = new QHBoxLayout(FDebugLayout);
    debugRow->setContentsMargins(0, 0, 0, 0);
    QToolButton* loadKvp = AddFooterButton(QStringLiteral("loadKvp_btn"), QStringLiteral("Load Project"));
    loadKvp->setParent(FDebugLayout);
    debugRow->addWidget(loadKvp);
    // Plays the fire sound with the fire button, as a fire alarm does.
    auto* debugSound = new QPushButton(QStringLiteral("DEBUG"), FDebugLayout);
    debugSound->setObjectName(QStringLiteral("Button1"));
    connect(debugSound, &QPushButton::clicked, this, [this] { Button1Click(); });
    debugRow->addWidget(debugSound);
    footer->addWidget(FDebugLayout);
    footer->addStretch(1);
    FFireAlarmButton = new TFireAlarmPushButton(FIconHolder);
    FFireAlarmButton->setObjectName(QStringLiteral("FireAlarmButton"));
    TStyleSwitch::SetStyleLookup(FFireAlarmButton, QStringLiteral("buttonstylered"));
    FFireAlarmButton->setIcon(TShellIcons::Icon(TShellIcon::FireAlarm, TStyleBook::Dark));
    FFireAlarmButton->hide();
    footer->addWidget(FFireAlarmButton);
    connect(FFireAlarmButton, &QPushButton::clicked, this, [this] {
        try {
            StopALarm_btnClick();
        } catch (...) {
            WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
        }
    });
    footer->addStretch(1);
    FLanguageCombo = new QComboBox(FIconHolder);
    FLanguageCombo->setObjectName(QStringLiteral("Language_combo"));
    FLanguageCombo->setIconSize(QSize(24, 24));
    FLanguageCombo->setMinimumWidth(140);
    FLoggedUserLabel = new QLabel(FIconHolder);
    FLoggedUserLabel->setObjectName(QStringLiteral("loggedUser_lbl"));
    // An account name is the user's own text.
    FLoggedUserLabel->setTextFormat(Qt::PlainText);
    FLoggedUserLabel->setContentsMargins(8, 0, 8, 0);
    footer->addWidget(FLoggedUserLabel);
    footer->addWidget(FLanguageCombo);
    footer->addWidget(
        AddFooterButton(QStringLiteral("toggleStyleBtn"), QStringLiteral("tooltip_toggle_style")));
    footer->addWidget(AddFooterButton(QStringLiteral("aboutBtn"), QStringLiteral("tooltip_about")));
    column->addWidget(FIconHolder);
    // The debug layout is shown only under the debug switch.
    FDebugLayout->hide();

    connect(FLanguageCombo, &QComboBox::currentIndexChanged, this,
        [this](int index) { Language_comboChange(index); });
    connect(FLanguageCombo, &QComboBox::activated, this, [this](int) { Language_comboClick(); });
    const auto onClick = [this](const QString& name, void (TVantorMainWindow::*handler)()) {
        connect(FooterButton(name), &QToolButton::clicked, this, [this, handler] {
            // A command's failure is the window's to report; it never reaches Qt.
            try {
                (this->*handler)();
            } catch (...) {
                WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
            }
        });
    };
    onClick(QStringLiteral("changeUser_btn"), &TVantorMainWindow::changeUser_btnClick);
    onClick(QStringLiteral("settingsUser_btn"), &TVantorMainWindow::settingsUser_btnClick);
    onClick(QStringLiteral("sendMsg_btn"), &TVantorMainWindow::sendMsg_btnClick);
    onClick(QStringLiteral("EmailOptionsBtn"), &TVantorMainWindow::EmailOptionsBtnClick);
    onClick(QStringLiteral("Values_button"), &TVantorMainWindow::Values_buttonClick);
    onClick(QStringLiteral("toggleStyleBtn"), &TVantorMainWindow::toggleStyleBtnClick);
    onClick(QStringLiteral("aboutBtn"), &TVantorMainWindow::aboutBtnClick);
    onClick(QStringLiteral("loadKvp_btn"), &TVantorMainWindow::loadKvp_btnClick);
    connect(FooterButton(QStringLiteral("FullLog_button")), &QToolButton::clicked, this, [this] {
        try {
            if (FParts.Dialogs.ShowFullLog)
                FParts.Dialogs.ShowFullLog(*this, this);
        } catch (...) {
            WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
        }
    });

    // A button whose dialog this program does not hold is not shown.
    FooterButton(QStringLiteral("changeUser_btn"))->setVisible(bool(FParts.Dialogs.ShowLogin));
    FooterButton(QStringLiteral("settingsUser_btn"))->setVisible(bool(FParts.Dialogs.ShowUserSettings));
    FooterButton(QStringLiteral("sendMsg_btn"))->setVisible(bool(FParts.Dialogs.ShowInbox));
    FooterButton(QStringLiteral("EmailOptionsBtn"))->setVisible(bool(FParts.Dialogs.ShowEmailOptions));
    FooterButton(QStringLiteral("Values_button"))->setVisible(bool(FParts.Dialogs.ShowDustValues));
    FooterButton(QStringLiteral("FullLog_button"))->setVisible(bool(FParts.Dialogs.ShowFullLog));

    FLoadProgress = new TBusyOverlay(FCentral);
    FLoadProgress->setObjectName(QStringLiteral("PanelHolderLoadProgress"));
    FClosingOverlay = new TBusyOverlay(this);
    FClosingOverlay->setObjectName(QStringLiteral("ClosingOverlay"));
    FFullTextTip = new TFullTextToolTip(this);
    const auto panelRow = [this](const QUuid& id) -> QTreeWidgetItem* {
        for (int i = 0; FTreeViewPanels && i < FTreeViewPanels->topLevelItemCount(); ++i)
            if (const auto* row = dynamic_cast<const TSiteTreeRow*>(FTreeViewPanels->topLevelItem(i));
                row && row->ObjectId() == id)
                return FTreeViewPanels->topLevelItem(i);
        return nullptr;
    };
    FErrorCallout = new TPanelErrorCallout(this, FTreeViewPanels, panelRow);

    // Shown once the project has been read.
    FIconHolder->hide();
    FPanelHolderCC->hide();
    FPanelHolderRC->hide();
    SetFooterIcons();
}

void TVantorMainWindow::SetFooterIcons()
{
    const struct {
        const char* name;
        TShellIcon icon;
    } icons[] = {
        { "changeUser_btn", TShellIcon::ChangeUser },
        { "settingsUser_btn", TShellIcon::Users },
        { "sendMsg_btn", TShellIcon::Inbox },
        { "EmailOptionsBtn", TShellIcon::EmailOptions },
        { "Values_button", TShellIcon::DustValues },
        { "FullLog_button", TShellIcon::FullLog },
        { "ToggleEventsBtn", TShellIcon::ShowEvents },
        { "TogglePanelsBtn", TShellIcon::ShowSensors },
        { "loadKvp_btn", TShellIcon::LoadProject },
        { "toggleStyleBtn", TShellIcon::ToggleStyle },
        { "aboutBtn", TShellIcon::About },
    };
    for (const auto& entry : icons)
        if (QToolButton* button = FooterButton(QString::fromLatin1(entry.name)))
            button->setIcon(TShellIcons::Icon(entry.icon, FStyle));
}

void TVantorMainWindow::WriteLog(const QString& line) const
{
    if (FLog)
        FLog->SetMsg(line);
}

void TVantorMainWindow::EndProcess(int code)
{
    FEnding = true;
    if (FParts.EndProcess)
        FParts.EndProcess(code);
    else
        QCoreApplication::exit(code);
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void TVantorMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    // Once the window is on the screen and the event loop runs (the start-up may end the process).
    QTimer::singleShot(0, this, [this] {
        try {
            FormShow();
        } catch (...) {
            WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
        }
    });
}

void TVantorMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        FMinimized.store(isMinimized(), std::memory_order_relaxed);
    QMainWindow::changeEvent(event);
}

void TVantorMainWindow::FormShow()
{
    if (FStartedUp)
        return;
    FStartedUp = true;
    // 1. The style in force, on the window and every dialog.
    ApplyStyle(FStyle);
    // 2.
    showMaximized();
    // 3. and 4.
    WriteLog(QStringLiteral("Populate languages"));
    PopulateLanguages();
    const QString lang = TRegistryStrings::ReadRegistryString(RegLang);
    WriteLog(QStringLiteral("%1: %2").arg(QStringLiteral("setting language to"), lang));
    SelectLanguage(lang);
    // 5. The single copy of the program is ensured by the program block, before anything else runs.
    // 6.
    RestorePanelSizes();
    // 7. and 8.
    FSession->Logout();
    WriteLog(QStringLiteral("Login user..."));
    if (check_db())
        LoginAtStart();
    if (FEnding)
        return;
    // 9.
    WriteLog(
        QStringLiteral("%1: %2").arg(QStringLiteral("Login successful"), FSession->loggedUser().username));
    ApplyAccessToControls();
    // 10.
    FIsDebug = ReadDebugSwitch();
    TSQLBaseManager::SetDebugMode(FIsDebug);
    UpdateLoadProjectCommand();
    FIsClosing = false;
    // 11.
    FOperationLog = std::make_unique<TLogFile>(OperationLogName, true);
    // 12.
    FLoadProgress->ShowProgress(TranslateOr(QStringLiteral("label_loading"), QStringLiteral("Loading")));
    // 13.
    TmyWorker::StartLoad(
        ProjectFileName, QStringLiteral("KVP"), TProgramMode::Monitor, *this, this, FMsgSys, FLog.get());
}

void TVantorMainWindow::LoginAtStart()
{
    // The login form logs the configured account in without being shown, and only that account; it is
    // shown when that fails. Either way the login goes into the window's one session.
    TloginForm login(*this, *FSession, this);
    login.SilentLogin(TUserAccess::SilentLoginUser(), TVantorSettings::SilentLoginPassword());
    if (!login.IsLoginFailed())
        return;
    WriteLog(QStringLiteral("Silent login failed"));
    if (FParts.Dialogs.ShowLogin && !FEnding)
        FParts.Dialogs.ShowLogin(*this, *FSession, this);
}

void TVantorMainWindow::ApplyAccessToControls()
{
    const bool admin = CheckUserAccess(int(TUserAction::UserAdministration));
    FooterButton(QStringLiteral("settingsUser_btn"))->setEnabled(admin);
    FooterButton(QStringLiteral("EmailOptionsBtn"))->setEnabled(admin);
}

void TVantorMainWindow::LoadKvpDocument(const QDomDocument& document, const QString& fileName)
{
    Q_UNUSED(fileName)
    TMonitorProjectLoad::THooks hooks;
    hooks.Progress = [this](bool isLoading, int current, int overall, const QString& panel, const QString& zone,
                         const QString& sensor) { UpdateLoadProgress(isLoading, current, overall, panel, zone, sensor); };
    hooks.ProcessPendingMessages = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    hooks.MailSelections = [this](const QList<QUuid>& panelIds) {
        // One opening of the database for all panels; the first failure is shown.
        QHash<QUuid, TEmailSettingsList> selections;
        QString failure;
        try {
            TOpenScope open(Db());
            for (const QUuid& id : panelIds) {
                QString panelFailure;
                selections.insert(id, TPanelReceiverStore::LoadEmailSelectionPerPanel(Db(), id, &panelFailure));
                if (failure.isEmpty())
                    failure = panelFailure;
            }
        } catch (const std::exception& e) {
            failure = ErrorMessage(e);
        }
        if (!failure.isEmpty())
            ShowCustomErrorMessage(
                translateMessage(QStringLiteral("label_load_from_db_failed")) + QLatin1Char('\r') + failure, true);
        return selections;
    };
    hooks.BuildFailure = [this](const QString& message) { ShowCustomErrorMessage(message, true); };
    hooks.SystemPlanName = [this] { return translateMessage(QStringLiteral("System_Plan_Name")); };
    FSiteReading = std::make_unique<TMonitorProjectLoad>(
        *Fmaster, FMsgSys, FLog.get(), FTreeView1, FTreeViewPanels, std::move(hooks));
    FSiteReading->LoadProject(document);
}

void TVantorMainWindow::UpdateLoadProgress(bool isLoading, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    if (FProjectLoaded || FIsClosing)
        return;
    QString text = isLoading ? TranslateOr(QStringLiteral("progress_loader_loading"), QStringLiteral("Loading"))
                             : TranslateOr(QStringLiteral("progress_loader_building"), QStringLiteral("Building"));
    const auto part = [&text](const QString& data, const QString& key, const QString& fallback) {
        if (!data.isEmpty())
            text += QLatin1Char(' ') + TranslateOr(key, fallback) + QLatin1Char(' ') + data;
    };
    part(PanelData, QStringLiteral("progress_loader_panel"), QStringLiteral("panel"));
    part(ZoneData, QStringLiteral("progress_loader_zone"), QStringLiteral("zone"));
    part(SensorData, QStringLiteral("progress_loader_senzor"), QStringLiteral("sensor"));
    FLoadProgress->SetProgress(currentProgress, overallProgress, text);
    FLoadProgress->setVisible(currentProgress != overallProgress);
}

QString TVantorMainWindow::GetVirtualZoneNameById(const QUuid& id) const
{
    return FSiteReading ? FSiteReading->GetVirtualZoneNameById(id) : QString();
}

void TVantorMainWindow::loadXMLKvpPanel(const QDomDocument&, const QString& fileName)
{
    // Panel files are handed to the site reading's own loaders.
    WriteLog(QStringLiteral("Panel file not expected here: ") + fileName);
}

void TVantorMainWindow::PanelFileFailed(const QString& fileName, const QString& message)
{
    WriteLog(QStringLiteral("Panel file failed: ") + fileName + QStringLiteral(": ") + message);
}

void TVantorMainWindow::ProjectFileFailed(const QString& fileName, const QString& message)
{
    WriteLog(QStringLiteral("Project file failed: ") + fileName + QStringLiteral(": ") + message);
    FProjectFileFailure = fileName + QLatin1Char('\n') + message;
}

void TVantorMainWindow::HandleWorkerMessage(TMessage& message)
{
    const QString text = message.Text;
    if (text == KvpLoaded) {
        FProjectLoaded = true;
        StartLinks();
        // Panel files that could not be read are named, each with its reason; the rest of the site runs.
        if (FSiteReading && !FSiteReading->FailedPanelFiles().isEmpty()) {
            QString text = TranslateOr(TmyWorker::ErrReadKey, TmyWorker::ErrReadKey);
            const QStringList& files = FSiteReading->FailedPanelFiles();
            const QStringList& reasons = FSiteReading->FailedPanelReasons();
            for (qsizetype i = 0; i < files.size(); ++i)
                text += QStringLiteral("\n\n") + files[i] + QLatin1Char('\n') + reasons.value(i);
            ShowCustomErrorMessage(text, true);
        }
    }
    if (text == TmyWorker::KvpError) {
        FLoadProgress->hide();
        ShowLayouts();
        UpdateLoadProjectCommand();
        // The sentence, then the file and why it could not be read.
        const QString failure = std::exchange(FProjectFileFailure, QString());
        ShowCustomErrorMessage(TranslateOr(TmyWorker::ErrReadKey, TmyWorker::ErrReadKey)
            + (failure.isEmpty() ? QString() : QStringLiteral("\n\n") + failure));
    }
    // The camera thread's reports: "UPDATE|<index>|<name>| ended " and
    // "ERRORSOCK|<error>|<index>| ended".
    const auto cameraIndex = [&text](int field) {
        bool ok = false;
        const int index = text.section(QLatin1Char('|'), field, field).trimmed().toInt(&ok);
        return ok ? index : -1;
    };
    if (text.contains(QLatin1String("UPDATE")))
        RefreshCameraItem(cameraIndex(1));
    if (text.contains(QLatin1String("ERRORSOCK"))) {
        const int index = cameraIndex(2);
        RefreshCameraItem(index);
        // The camera's stream is ended in the relay; the GUI thread is not held while it goes.
        if (index >= 0 && FMsgSys)
            FMsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND,
                TCameraButtons::CommandText(TCameraButtons::TCommand::Stop, index));
    }
}

void TVantorMainWindow::RefreshCameraItem(int index)
{
    if (!Fmaster || index < 0 || index >= Fmaster->AllCameras().size()) {
        WriteLog(QStringLiteral("camera report for no camera: %1").arg(index));
        return;
    }
    TsensorObject* camera = Fmaster->AllCameras().at(index);
    QString indicator;
    const QString label = camera->GetCameraStatusLabel(&indicator);
    if (QTreeWidgetItem* item = FindSiteItem(camera->ID()))
        item->setText(0, TCameraButtons::ItemText(*camera, label));
    if (!indicator.isEmpty())
        camera->SetImageIndicatorResourceByName(indicator);
}

void TVantorMainWindow::MsgError(const QString& message)
{
    const QString head = TranslateOr(QStringLiteral("vostrel_cmd_error"), QStringLiteral("Panel command error"));
    const int bar = message.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        ShowCustomErrorMessage(head + QLatin1Char('\r') + TranslateOr(message, message));
        return;
    }
    const QUuid id(QStringView(message).left(bar).trimmed());
    const QString key = message.section(QLatin1Char('|'), 1, 1);
    if (id.isNull() || !(findFelkPanelById(id) || findVostrelPanelById(id) || findKeltoPanelById(id)))
        return;
    for (int i = 0; FTreeViewPanels && i < FTreeViewPanels->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FTreeViewPanels->topLevelItem(i);
        if (const auto* row = dynamic_cast<const TSiteTreeRow*>(item); row && row->ObjectId() == id) {
            TogglePanelsErrorShow(item, head + QLatin1Char('\r') + TranslateOr(key, key));
            return;
        }
    }
}

void TVantorMainWindow::WMUpdateIndicator(TMessage& message)
{
    const QStringList parts = message.Text.split(QLatin1Char(':'));
    const auto part = [&parts](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    if (FIsClosing) {
        WriteLog(QStringLiteral("form is closing, drop data: %1 : %2 : %3").arg(part(0), part(1), part(2)));
        return;
    }
    QString problem;
    const std::optional<TIndicatorUpdate> update = TIndicatorUpdate::Parse(message.Text, &problem);
    if (!update) {
        WriteLog(QStringLiteral("%1: %2 : %3 : %4").arg(problem, part(0), part(1), part(2)));
        return;
    }
    WriteLog(QStringLiteral("update: %1 : %2 : %3").arg(part(0), part(1), part(2)));
    // Applied after the current message has been handled; the rows and plan items redraw from the
    // items' live states.
    QMetaObject::invokeMethod(
        this,
        [this, u = *update] {
            try {
                if (!TIndicatorUpdate::KnownKind(u.Kind))
                    WriteLog(QStringLiteral("unknown kind: %1 : %2 : %3").arg(u.Kind, u.Parts.at(1), u.Picture));
                else if (TIndicatorUpdate::Apply(*Fmaster, u) == 0)
                    WriteLog(QStringLiteral("no item: %1 : %2 : %3").arg(u.Kind, u.Parts.at(1), u.Picture));
            } catch (...) {
                WriteLog(QStringLiteral("update failed: %1: %2")
                             .arg(u.Text, TVantorThreadBase::FormatError(std::current_exception())));
            }
            WriteLog(QStringLiteral("processing complete: %1 : %2 : %3").arg(u.Kind, u.Parts.at(1), u.Picture));
        },
        Qt::QueuedConnection);
}

void TVantorMainWindow::ShowLayouts()
{
    FIconHolder->show();
    FPanelHolderCC->show();
    FPanelHolderRC->show();
    ApplyPanelSizes();
}

void TVantorMainWindow::StartLinks()
{
    if (FLinksStarted || FIsClosing) {
        WriteLog(QStringLiteral("KVP LOADED again: the links run already"));
        return;
    }
    FLinksStarted = true;
    // 1.
    if (!Fmaster->VirtualZones().isEmpty())
        ShowPlan(Fmaster->VirtualZones().first());
    TMonitorLinkStarter* links = FParts.Links.get();
    const TMonitorLinkContext context { Fmaster.get(), FMsgSys, FOperationLog.get(), FLog.get(), this,
        FIsDebug };
    // One link that fails to start is logged; the others still start.
    const auto guarded = [this](const QString& what, const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            WriteLog(QStringLiteral("Error in starting %1: %2")
                         .arg(what, TVantorThreadBase::FormatError(std::current_exception())));
        }
    };
    if (links) {
        // 2.
        guarded(NameFireExecutor, [&] { FireExecutor = links->StartFireExecutor(context); });
        // 3.
        FirePollers.clear();
        for (int i = 0; i < Fmaster->Panels().size(); ++i)
            guarded(NameFirePoller, [&] {
                if (auto poller = links->StartFirePoller(context, i))
                    FirePollers.push_back(std::move(poller));
            });
        // 4.
        guarded(
            NameIntruderManager, [&] { IntruderThreadManager = links->StartIntruderThreadManager(context); });
        // 5.
        guarded(NameFireReplyDecoder, [&] { FireReplyDecoder = links->StartFireReplyDecoder(context); });
        // 6.
        if (!Fmaster->AllCameras().isEmpty())
            guarded(QStringLiteral("camera link"), [&] {
                if (!links->StartCameraRelay())
                    WriteLog(QStringLiteral("camrelay not started"));
                MStateMachine = links->StartCameraLink(context);
            });
        // 7.
        guarded(QStringLiteral("soundrelay"), [&] {
            if (!links->StartSoundRelay())
                WriteLog(QStringLiteral("soundrelay not started"));
        });
    }
    // 8.
    ColourTreeCaptions();
    FLoadProgress->hide();
    ShowLayouts();
    UpdateLoadProjectCommand();
}

// ---------------------------------------------------------------------------------------------------
// Shut-down

void TVantorMainWindow::closeEvent(QCloseEvent* event)
{
    bool allowed = false;
    try {
        allowed = FormCloseQuery();
    } catch (...) {
        WriteLog(closingError(std::current_exception()));
        allowed = true;
    }
    if (allowed)
        event->accept();
    else
        event->ignore();
}

void TVantorMainWindow::CloseUnattended()
{
    FAskOnClose = false;
    close();
}

bool TVantorMainWindow::FormCloseQuery()
{
    if (FCloseAllowed || FEnding)
        return true;
    // 1.
    if (FSession->LoggedIn() && FAskOnClose) {
        if (ShowCustomQuotationMessage(
                TranslateOr(QStringLiteral("confirm_exit"), QStringLiteral("Are you sure?")))
            != mrYes)
            return false;
        const QString message = TranslateOr(QStringLiteral("closing_txt"), QStringLiteral("Closing..."));
        WriteLog(QStringLiteral("Closing..."));
        ShowClosingOverlay(message);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // 2.
    FIsClosing = true;
    // 3.
    WriteLog(QStringLiteral("Exiting..."));
    pauseServing(50);
    // 4. The journal written out, then the database log stopped. Rows that a failing database kept back
    // are said before the window goes: the operator is the one who must know that they are missing.
    qint64 unwritten = 0;
    try {
        TRecordsShutdown::Run(FParts.JournalStallTimeoutMs, &unwritten);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow: records shut-down");
    }
    if (unwritten > 0) {
        WriteLog(QStringLiteral("%1 journal rows could not be written").arg(unwritten));
        ShowCustomErrorMessage(
            TranslateOr(QStringLiteral("journal_rows_not_written"),
                QStringLiteral("%1 event journal entries could not be written to the database."))
                .arg(unwritten),
            true);
    }
    // 5.
    try {
        FMsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, ShutdownCommand);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        pauseServing(100);
    } catch (...) {
        WriteLog(closingError(std::current_exception()));
    }
    // 6. and 7.
    StopLinks(true);
    WriteLog(QStringLiteral("Closed  -  %1").arg(NameIntruderManager));
    pauseServing(100);
    FCloseAllowed = true;
    // 8.
    try {
        if (FLog && !FLog->Terminated()) {
            qInstallMessageHandler(previousHandler);
            setRouteLog(nullptr);
            FLog->Terminate();
            FLog->WaitFor();
            FLog.reset();
        }
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow: main log");
    }
    return true;
}

void TVantorMainWindow::StopLink(const QString& name, std::unique_ptr<TVantorThreadBase>& link,
    std::vector<std::unique_ptr<TVantorThreadBase>>& stopped)
{
    try {
        WriteLog(QStringLiteral("Closing  -  %1").arg(name));
        link->Terminate();
        // Waits serving the calls the thread hands to the GUI thread, so a thread in the middle of one can
        // end.
        link->WaitFor();
        stopped.push_back(std::move(link));
    } catch (...) {
        WriteLog(closingError(std::current_exception()));
    }
}

void TVantorMainWindow::StopLinks(bool logging)
{
    Q_UNUSED(logging)
    // Each link ends before the next is told to; none is freed before all have ended, since the pollers
    // and the reply decoder use the global executor's queues, and the pollers the operation log, up to
    // their last step.
    std::vector<std::unique_ptr<TVantorThreadBase>> stopped;
    if (FireExecutor && FireExecutor->Started())
        StopLink(NameFireExecutor, FireExecutor, stopped);
    for (auto& poller : FirePollers)
        if (poller && poller->Started())
            StopLink(NameFirePoller, poller, stopped);
    if (FireReplyDecoder && FireReplyDecoder->Started())
        StopLink(NameFireReplyDecoder, FireReplyDecoder, stopped);
    if (FOperationLog && FOperationLog->Started()) {
        std::unique_ptr<TVantorThreadBase> log(FOperationLog.release());
        StopLink(NameOperationLog, log, stopped);
    }
    if (IntruderThreadManager && !IntruderThreadManager->Terminated())
        StopLink(NameIntruderManager, IntruderThreadManager, stopped);
    try {
        if (FParts.Links)
            FParts.Links->LinksStopped();
        // The users of a link go before it: the reverse of the start order.
        while (!stopped.empty()) {
            stopped.back().reset();
            stopped.pop_back();
        }
        // Links given back without being started go without a stop.
        FirePollers.clear();
        IntruderThreadManager.reset();
        FireReplyDecoder.reset();
        FireExecutor.reset();
    } catch (...) {
        WriteLog(closingError(std::current_exception()));
    }
}

void TVantorMainWindow::ShowClosingOverlay(const QString& message)
{
    FClosingOverlay->ShowMessage(message);
    setWindowTitle(windowTitle() + QLatin1Char(' ') + message);
}

// ---------------------------------------------------------------------------------------------------
// Database and user access

QSqlDatabase& TVantorMainWindow::Db()
{
    return FDb;
}

bool TVantorMainWindow::check_db()
{
    try {
        FSession->SetUsers(TVantorDatabase::check_db(Db(), TProgramMode::Monitor));
        return true;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Database set-up failed: ") + ErrorMessage(e));
        if (ShowCustomErrorMessage(TranslateOr(QStringLiteral("db_corrupt"), QStringLiteral("Corrupted DB")))
            == mrOk)
            EndProcess(1);
        return false;
    }
}

bool TVantorMainWindow::create_db()
{
    try {
        TVantorDatabase::create_db(Db(), TProgramMode::Monitor);
        return true;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Creating tables failed: ") + ErrorMessage(e));
        if (ShowCustomErrorMessage(TranslateOr(QStringLiteral("db_corrupt"), QStringLiteral("Corrupted DB")))
            == mrOk)
            EndProcess(1);
        return false;
    }
}

bool TVantorMainWindow::checkAdmExist()
{
    try {
        return TVantorDatabase::checkAdmExist(Db());
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Ensuring an administrator failed: ") + ErrorMessage(e));
        if (ShowCustomErrorMessage(TranslateOr(QStringLiteral("db_corrupt"), QStringLiteral("Corrupted DB")))
            == mrOk)
            EndProcess(1);
        return false;
    }
}

void TVantorMainWindow::getALlusers()
{
    // The session logs what it could not read.
    FSession->getALlusers();
}

bool TVantorMainWindow::sql_upd_insert(const QString& sql, const QVariantList& params)
{
    try {
        TOpenScope open(Db());
        QSqlQuery query(Db());
        TVantorDatabase::Exec(query, sql, params);
        return true;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("UPSERT error: %1 : %2").arg(ErrorMessage(e), QString()));
        return false;
    }
}

bool TVantorMainWindow::CheckUserAccess(int action) const
{
    return FSession->CheckUserAccess(action);
}

QString TVantorMainWindow::encrypt_string(const QString& text) const
{
    return TJorvStringHelpers::encrypt_string(text);
}

QString TVantorMainWindow::decrypt_string(const QString& text) const
{
    return TJorvStringHelpers::decrypt_string(text);
}

bool TVantorMainWindow::ReadDebugSwitch()
{
    return TVantorDatabase::ReadDebugSwitch(Db());
}

// ---------------------------------------------------------------------------------------------------
// Languages, style, layout

void TVantorMainWindow::PopulateLanguages()
{
    TLanguageStore::Instance().Populate();
    TLanguageBox::PopulateLanguages(FLanguageCombo, TLanguageStore::Instance());
}

void TVantorMainWindow::SelectLanguage(const QString& name)
{
    TLanguageBox::SelectLanguage(FLanguageCombo, name);
}

void TVantorMainWindow::Language_comboChange(int index)
{
    if (index < 0)
        return;
    try {
        const QString name = FLanguageCombo->itemText(index);
        TLanguageStore::Instance().SetCurrent(name);
        if (Fmaster && !Fmaster->VirtualZones().isEmpty()) {
            const QString planName = translateMessage(QStringLiteral("Plan name:"));
            const TvirtualZoneObject* last = Fmaster->VirtualZones().last();
            const int rows = FTreeView1->topLevelItemCount();
            if (!planName.isEmpty() && last->IsSystemVzone && rows == Fmaster->VirtualZones().size())
                FTreeView1->topLevelItem(rows - 1)->setText(0, QString(6, QLatin1Char(' ')) + planName);
        }
        TCaptionTranslator::ApplyToAllWindows();
        TRegistryStrings::WriteRegistryString(RegLang, name);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Error Message: ") + ErrorMessage(e));
    }
}

void TVantorMainWindow::Language_comboClick()
{
    // The sites tree lays its rows out again.
    FTreeView1->scrollToBottom();
}

void TVantorMainWindow::LoadStyleFromRegistry()
{
    FStyle = TStyleSwitch::FromStored(TRegistryStrings::ReadRegistryString(RegStyle));
}

void TVantorMainWindow::ApplyStyle(TStyleBook style)
{
    FStyle = style;
    TStyleSwitch::Apply(style);
    SetFooterIcons();
    for (QToolButton* button : FTreeView1->findChildren<QToolButton*>(QStringLiteral("SubzoneBtn")))
        button->setIcon(TShellIcons::Icon(TShellIcon::ZoomSubzone, style));
    TStyleSwitch::SetStyleLookup(
        FPanel1, style == TStyleBook::Dark ? QStringLiteral("panelHeaderStyle") : QString());
    TRegistryStrings::WriteRegistryString(RegStyle, TStyleSwitch::Name(style));
    RecolourPendingEvents(style == TStyleBook::Dark ? 0 : 1);
    ColourTreeCaptions();
}

void TVantorMainWindow::ColourTreeCaptions()
{
    // Captions of the site's tree items take the colour of the look, not the style sheet's.
    const QColor caption = QColor::fromRgba(FStyle == TStyleBook::Dark ? TreeCaptionDark : TreeCaptionLight);
    for (QTreeWidget* tree : { FTreeView1, FTreeViewPanels }) {
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it)
            (*it)->setForeground(0, caption);
    }
}

void TVantorMainWindow::RestorePanelSizes()
{
    try {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
        bool ok = false;
        // The side columns are still hidden here: their widths are the ones they will be shown with.
        // 1. The event column, at the window's left edge.
        if (!TRegistryStrings::Exists(RegEventPnl)) {
            TRegistryStrings::WriteRegistryString(RegEventPnl, QLocale().toString(FEventWidth));
        } else {
            const double w = readNumber(TRegistryStrings::ReadRegistryString(RegEventPnl), &ok);
            const int left = mapToGlobal(QPoint(0, 0)).x();
            FEventWidth = !ok || w >= area.width() || left + FEventWidth >= area.right() + 1 || w <= 0
                ? DefaultPanelWidth
                : static_cast<int>(w);
        }
        // 2. The sites tree, at the window's right edge.
        if (!TRegistryStrings::Exists(RegTreeviewPnl)) {
            TRegistryStrings::WriteRegistryString(RegTreeviewPnl, QLocale().toString(FTreeWidth));
        } else {
            const double w = readNumber(TRegistryStrings::ReadRegistryString(RegTreeviewPnl), &ok);
            const int left = mapToGlobal(QPoint(width() - FTreeWidth, 0)).x();
            FTreeWidth
                = !ok || w >= area.width() || area.left() >= left ? DefaultPanelWidth : static_cast<int>(w);
        }
        // 3. The panels list under the events.
        FPanelsListHeight = MinPanelsListHeight;
        if (TRegistryStrings::Exists(RegMiniPnlHeight)) {
            const double stored = readNumber(TRegistryStrings::ReadRegistryString(RegMiniPnlHeight), &ok);
            if (ok)
                FPanelsListHeight = std::max(static_cast<int>(stored), MinPanelsListHeight);
            const int half = FCentral->height() / 2;
            if (half > 0)
                FPanelsListHeight = std::min(FPanelsListHeight, half);
        }
        ApplyPanelSizes();
        // 4.
        FLoadProgress->Recentre();
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::RestorePanelSizes");
    }
}

void TVantorMainWindow::ApplyPanelSizes()
{
    const int total = std::max(FMainSplitter->width(), FEventWidth + FTreeWidth + 200);
    FMainSplitter->setSizes({ FEventWidth, total - FEventWidth - FTreeWidth, FTreeWidth });
    const int height
        = std::max(FPanelHolderCC->height(), FCentral->height() - FIconHolder->sizeHint().height());
    FPanelHolderCC->setSizes({ std::max(height - FPanelsListHeight, 100), FPanelsListHeight });
}

void TVantorMainWindow::SavePanelSizes()
{
    FEventWidth = FPanelHolderCC->width();
    FTreeWidth = FPanelHolderRC->width();
    FPanelsListHeight = FPanelsList->height();
    TRegistryStrings::WriteRegistryString(RegEventPnl, QLocale().toString(FEventWidth));
    TRegistryStrings::WriteRegistryString(RegMiniPnlHeight, QLocale().toString(FPanelsListHeight));
    TRegistryStrings::WriteRegistryString(RegTreeviewPnl, QLocale().toString(FTreeWidth));
}

void TVantorMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TVantorMainWindow::FormResize()
{
    if (FPlanView)
        FPlanView->Panel1Resize();
}

void TVantorMainWindow::ShowPlan(TvirtualZoneObject* plan)
{
    FPlanView->ShowPlan(plan);
}

void TVantorMainWindow::BuildPlanItems(
    TvirtualZoneObject* plan, TPlanScene& scene, const QSizeF& holder, const TVirtualZoneSubObject* subZone)
{
    if (!FSiteReading)
        return;
    for (TPlanItemGraphic* graphic : FSiteReading->Trees().MakePlanItems(plan, holder, subZone))
        scene.AddPlanItem(graphic);
}

void TVantorMainWindow::VZ_pnl_click(TvirtualZoneObject* plan)
{
    FPlanView->VZ_pnl_click(plan);
}

void TVantorMainWindow::ZoomToSubzone(TVirtualZoneSubObject* sub)
{
    FPlanView->ZoomToSubzone(sub);
}

void TVantorMainWindow::FocusSensorPlan(TsensorObject* sensor)
{
    FPlanView->FocusSensorPlan(sensor);
}

void TVantorMainWindow::ShowSensorItemPlan(TsensorObject* sensor)
{
    // A tree row's action: whatever fails stays here.
    try {
        if (!sensor)
            return;
        SelectSiteItem(sensor->ID());
        FPlanView->ShowSensorItemPlan(sensor);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::ShowSensorItemPlan");
    }
}

TPlanScene* TVantorMainWindow::PlanScene() const
{
    return FPlanView ? FPlanView->Scene() : nullptr;
}

TvirtualZoneObject* TVantorMainWindow::ShownPlan() const
{
    return FPlanView ? FPlanView->GlblVirtualZoneObject() : nullptr;
}

QTreeWidgetItem* TVantorMainWindow::FindSiteItem(const QUuid& id) const
{
    if (id.isNull())
        return nullptr;
    for (QTreeWidgetItemIterator it(FTreeView1); *it; ++it)
        if (const auto* row = dynamic_cast<const TSiteTreeRow*>(*it); row && row->ObjectId() == id)
            return *it;
    return nullptr;
}

void TVantorMainWindow::SelectSiteItem(const QUuid& id)
{
    if (QTreeWidgetItem* item = FindSiteItem(id))
        FTreeView1->setCurrentItem(item);
}

void TVantorMainWindow::SiteItemClicked(QTreeWidgetItem* item, bool doubleClick)
{
    try {
        const auto* row = dynamic_cast<const TSiteTreeRow*>(item);
        if (!row || !Fmaster)
            return;
        if (TvirtualZoneObject* plan = row->As<TvirtualZoneObject>()) {
            ShowPlan(plan);
        } else if (TVirtualZoneSubObject* sub = row->As<TVirtualZoneSubObject>()) {
            ZoomToSubzone(sub);
        } else if (TsensorObject* sensor = row->As<TsensorObject>()) {
            if (doubleClick && sensor->IsCamera()) {
                GlblSensorObject = sensor;
                CameraDblClick(sensor);
            } else {
                ShowSensorItemPlan(sensor);
            }
        } else if (!(doubleClick && BlinkIntruderItem(*row))) {
            ShowIntruderItemPlan(*row);
        }
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::SiteItemClicked");
    }
}

bool TVantorMainWindow::ShowIntruderItemPlan(const TSiteTreeRow& row)
{
    const TIntruderTarget target = IntruderTargetOf(row.Object());
    if (!target.Intruder)
        return false;
    // A tree row's action: whatever fails stays here.
    try {
        if (FPlanView && !target.PlanId.isNull())
            FPlanView->ShowPlanById(target.PlanId);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::ShowIntruderItemPlan");
    }
    return true;
}

void TVantorMainWindow::FocusIntruderItemPlan(const QUuid& itemId)
{
    BringIntruderItemPlan(itemId, true);
}

void TVantorMainWindow::ShowIntruderItemPlanById(const QUuid& itemId)
{
    BringIntruderItemPlan(itemId, false);
}

void TVantorMainWindow::BringIntruderItemPlan(const QUuid& itemId, bool blink)
{
    // The item is looked up now: the row keeps only its GUID.
    try {
        if (!Fmaster || !FPlanView)
            return;
        const TIntruderTarget target = IntruderTargetOf(IntruderObjectById(*Fmaster, itemId));
        if (target.PlanId.isNull())
            return;
        SelectSiteItem(itemId);
        if (blink && target.Item)
            FPlanView->BlinkItem(target.Item);
        else
            FPlanView->ShowPlanById(target.PlanId);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::BringIntruderItemPlan");
    }
}

bool TVantorMainWindow::BlinkIntruderItem(const TSiteTreeRow& row)
{
    const TIntruderTarget target = IntruderTargetOf(row.Object());
    // Areas have no picture of their own: a double click on one acts as a click.
    if (!target.Intruder || target.Area)
        return false;
    try {
        if (FPlanView && target.Item)
            FPlanView->BlinkItem(target.Item);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::BlinkIntruderItem");
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Camera and alarm sound buttons

void TVantorMainWindow::Start_camera_btnClick()
{
    FCameraButtons->Start(GlblSensorObject);
}

void TVantorMainWindow::Focus_camera_btnClick()
{
    FCameraButtons->Focus(GlblSensorObject);
}

void TVantorMainWindow::Stop_camera_btnClick()
{
    FCameraButtons->Stop(GlblSensorObject);
}

void TVantorMainWindow::CameraDblClick(TsensorObject* camera)
{
    if (camera)
        GlblSensorObject = camera;
    FCameraButtons->DoubleClick(GlblSensorObject);
}

void TVantorMainWindow::CameraImgDblClick(TsensorObject* camera)
{
    if (!camera)
        return;
    GlblSensorObject = camera;
    CameraDblClick(camera);
}

void TVantorMainWindow::StopALarm_btnClick()
{
    FFireAlarmButton->hide();
    FSound->StopSound();
    FEvents->ReleaseFireFocus();
}

void TVantorMainWindow::Button1Click()
{
    if (auto* sound = dynamic_cast<TVaVodHelper*>(FSound.get()))
        sound->PlaySong(TVaVodHelper::SongMatch(QStringLiteral("fire.wav")), QStringLiteral("play"), true);
}

std::vector<std::unique_ptr<TeventLogItem>>& TVantorMainWindow::EventList()
{
    return FEvents->Rows();
}

int TVantorMainWindow::currentFelkTarvoFirePriority() const
{
    return FEvents->FirePriority();
}

void TVantorMainWindow::ShowObjectPopup(
    const TPopupTarget& target, const QPoint& globalPos, Qt::MouseButton button, const QRect& anchor)
{
    if (FPopups && !FIsClosing)
        FPopups->MouseDown(target, button, globalPos, anchor);
}

TPopupTarget TVantorMainWindow::PopupTargetOfRow(const QTreeWidgetItem* row) const
{
    if (!row || !Fmaster)
        return {};
    if (row->treeWidget() == FTreeViewPanels && !row->parent()) {
        // Fire panels first, then Vostrel and Kelto panels, as the panels tree lists them.
        int index = FTreeViewPanels->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row));
        if (index < 0)
            return {};
        if (index < Fmaster->Panels().size())
            return TPopupTarget(Fmaster->Panels().At(index));
        index -= Fmaster->Panels().size();
        const QList<TVostrelPanel*> vostrel = FVostrelMaster->VostrelPanels();
        if (index < vostrel.size())
            return TPopupTarget(vostrel.at(index));
        index -= vostrel.size();
        const QList<TKeltoPanel*> kelto = FKeltoMaster->KeltoPanels();
        return index < kelto.size() ? TPopupTarget(kelto.at(index)) : TPopupTarget();
    }
    // The rows under a panel (its areas, zones, outputs, sirens and the devices on no plan) are the same
    // items as on the plans: an area on no plan is reached here only.
    const auto* site = dynamic_cast<const TSiteTreeRow*>(row);
    if ((row->treeWidget() != FTreeView1 && row->treeWidget() != FTreeViewPanels) || !site)
        return {};
    // Plans and sub-zones offer no commands.
    return std::visit(
        [site](const auto& object) -> TPopupTarget {
            using T = std::decay_t<decltype(object)>;
            if constexpr (std::is_constructible_v<TPopupTarget::TObject, T>
                && !std::is_same_v<T, std::monostate>)
                return TPopupTarget(object, !site->isDisabled());
            else
                return {};
        },
        site->Object());
}

void TVantorMainWindow::changeUser_btnClick()
{
    if (FParts.Dialogs.ShowLogin)
        FParts.Dialogs.ShowLogin(*this, *FSession, this);
    ApplyAccessToControls();
}

void TVantorMainWindow::aboutBtnClick()
{
    TAbtForm about(this);
    about.SetVersion(VersionText);
    about.exec();
}

// ---------------------------------------------------------------------------------------------------
// Boxes and tooltips

int TVantorMainWindow::ShowCustomErrorMessage(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomErrorMessage(this, showCaption ? BoxCaption : QString(), msg);
}

int TVantorMainWindow::ShowCustomQuotationMessage(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomQuotationMessage(this, showCaption ? BoxCaption : QString(), msg);
}

void TVantorMainWindow::TogglePanelsErrorShow(QTreeWidgetItem* item, const QString& text)
{
    const auto* row = dynamic_cast<const TSiteTreeRow*>(item);
    if (!row || item->treeWidget() != FTreeViewPanels)
        return;
    // One callout at a time, at the row as long as it is in sight, for a while or until the panel's next
    // command.
    FErrorCallout->Show(row->ObjectId(), text);
    // A popup open meanwhile stays on top of it.
    if (FPopups)
        for (QFrame* popup : FPopups->Popups())
            if (popup->isVisible())
                popup->raise();
}

TCustomToolTip* TVantorMainWindow::helptooltip() const
{
    return FErrorCallout ? FErrorCallout->ToolTip() : nullptr;
}

void TVantorMainWindow::PanelCommandGiven(const QUuid& panelId)
{
    if (FErrorCallout)
        FErrorCallout->CommandGiven(panelId);
}

bool TVantorMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (FPlanView && watched == FPlanView->viewport() && event->type() == QEvent::Resize) {
        // Once the layout has settled: a plan shown from inside a resize would resize the view again.
        if (!FRefitPending) {
            FRefitPending = true;
            QTimer::singleShot(0, this, [this] {
                FRefitPending = false;
                FormResize();
            });
        }
        return false;
    }
    if (FPlanView && watched == FPlanView->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const TPopupTarget target
            = TObjectPopups::TargetOfPlanItem(FPlanView->itemAt(mouse->position().toPoint()));
        if (!target.IsEmpty())
            ShowObjectPopup(target, mouse->globalPosition().toPoint(), mouse->button());
        return false;
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button && (FFooterButtons.contains(button) || button->property("calloutTip").toBool())) {
        if (event->type() == QEvent::Enter) {
            // ToggleEventsBtnMouseEnter: a new callout with the button's caption.
            if (FFooterTip)
                FFooterTip->deleteLater();
            auto* tip = new TCustomToolTip(this);
            FFooterTip = tip;
            tip->show(button, button->text());
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide) {
            if (FFooterTip) {
                FFooterTip->hide();
                FFooterTip->deleteLater();
                FFooterTip = nullptr;
            }
        } else if (event->type() == QEvent::ToolTip) {
            // The callout is the button's tooltip.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------
// The dialogs' host

QString TVantorMainWindow::translateMessage(const QString& key) const
{
    return ::translateMessage(key);
}

void TVantorMainWindow::ApplyStyle(QWidget* form)
{
    // The look is the application's style sheet; a dialog takes the panel lookup of its look.
    if (form)
        TStyleSwitch::SetStyleLookup(form, QStringLiteral("panelmainbackground"));
}

void TVantorMainWindow::AddToLog(std::unique_ptr<TeventLogItem> row)
{
    // The link sinks queue their rows here on the GUI thread, in the order they came.
    if (!row || FIsClosing || !FEvents)
        return;
    try {
        // The fire link writes the language's own word for a fire alarm.
        FEvents->SetFireStateTexts({ ::translateMessage(QStringLiteral("log_message_label_fire")) });
        FEvents->Add(std::move(row), FStyle == TStyleBook::Light ? PendingRowLight : PendingRowDark);
    } catch (...) {
        WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
    }
}

void TVantorMainWindow::LoggedUserChanged(const TUserList& user, bool mayAdministrate)
{
    setWindowTitle(TloginForm::MainWindowCaption(user.username));
    FLoggedUserLabel->setText(user.username);
    FooterButton(QStringLiteral("settingsUser_btn"))->setEnabled(mayAdministrate);
    FooterButton(QStringLiteral("EmailOptionsBtn"))->setEnabled(mayAdministrate);
    // A popup offers the commands of the user who opened it: it goes with that user.
    if (FPopups)
        FPopups->timer_popupsTimer();
}

void TVantorMainWindow::QuitProgram()
{
    WriteLog(QStringLiteral("Login cancelled with nobody logged in"));
    FAskOnClose = false;
    EndProcess(0);
}

// ---------------------------------------------------------------------------------------------------
// What the links hand over

void TVantorMainWindow::SetLinkItemEnabled(const QUuid& key, bool enabled)
{
    // The rows of the item (a panel offline, a device disabled) are greyed or shown again.
    for (TLiveView* view : TLiveViews::ViewsOf(key))
        if (auto* row = dynamic_cast<TSiteTreeRow*>(view)) {
            // The links report every poll; the tree lays out and repaints a row each time it is set, so
            // it is set only on a change. The row's own mark is kept apart from a parent's greying.
            constexpr int LinkGreyedRole = Qt::UserRole + 40;
            if (row->data(0, LinkGreyedRole).toBool() == !enabled)
                continue;
            row->setData(0, LinkGreyedRole, !enabled);
            row->setDisabled(!enabled);
        }
    if (FIsDebug)
        WriteLog(QStringLiteral("%1 %2").arg(
            enabled ? QStringLiteral("enabled") : QStringLiteral("greyed"), TValueText::GuidToText(key)));
}

void TVantorMainWindow::DeliverLiveNotices()
{
    // Notices that come while a delivery is due wait for it: no further message is posted until the
    // batch is taken, so what changes meanwhile joins the batch (merged per item).
    if (FLiveDeliveryDue)
        return;
    const qint64 since = FLiveDelivery.isValid() ? FLiveDelivery.elapsed() : LiveDeliveryPeriodMs;
    if (since < LiveDeliveryPeriodMs) {
        FLiveDeliveryDue = true;
        QTimer::singleShot(int(LiveDeliveryPeriodMs - since), this, [this] {
            FLiveDeliveryDue = false;
            FLiveDelivery.restart();
            TLiveNotices::Instance().Deliver();
        });
        return;
    }
    FLiveDelivery.restart();
    TLiveNotices::Instance().Deliver();
}

void TVantorMainWindow::RepaintMainWindow()
{
    if (FRepaintQueued)
        return;
    FRepaintQueued = true;
    QTimer::singleShot(RepaintPeriodMs, this, [this] {
        FRepaintQueued = false;
        update();
    });
}

void TVantorMainWindow::ShowLinkError(const QString& text)
{
    WriteLog(QStringLiteral("Link error: ") + text);
    if (!FIsClosing)
        MsgError(text);
}

void TVantorMainWindow::ShowLinkProgress(int current, int overall, const QString& text)
{
    // Once the project is loaded the overlay never comes back: a link that reads its panel again (after
    // an alarm, or back from offline) must not cover the plan the operator is watching.
    if (FIsClosing || FProjectLoaded)
        return;
    FLoadProgress->ShowProgress(
        overall > 0 ? QStringLiteral("%1 (%2/%3)").arg(text).arg(current).arg(overall) : text);
}

void TVantorMainWindow::HideLinkProgress()
{
    // The start-up's own progress stays until the project is read.
    if (FLinksStarted)
        FLoadProgress->hide();
}

void TVantorMainWindow::RestoreMainWindow()
{
    showNormal();
    raise();
    activateWindow();
    QApplication::alert(this);
}

// ---------------------------------------------------------------------------------------------------
// Footer and helpers

void TVantorMainWindow::Values_buttonClick()
{
    if (FParts.Dialogs.ShowDustValues)
        FParts.Dialogs.ShowDustValues(*this, Fmaster.get(), this);
}

void TVantorMainWindow::settingsUser_btnClick()
{
    if (!CheckUserAccess(int(TUserAction::UserAdministration))) {
        WriteLog(QStringLiteral("User administration refused: no access"));
        return;
    }
    if (FParts.Dialogs.ShowUserSettings)
        FParts.Dialogs.ShowUserSettings(*this, *FSession, this);
    ApplyAccessToControls();
}

void TVantorMainWindow::sendMsg_btnClick()
{
    if (!FSession->LoggedIn()) {
        WriteLog(QStringLiteral("Inbox refused: nobody is logged in"));
        return;
    }
    if (FParts.Dialogs.ShowInbox)
        FParts.Dialogs.ShowInbox(*this, *FSession, this);
}

void TVantorMainWindow::EmailOptionsBtnClick()
{
    if (!CheckUserAccess(int(TUserAction::UserAdministration))) {
        WriteLog(QStringLiteral("E-mail settings refused: no access"));
        return;
    }
    try {
        TSmtpAccountStore::LoadNewest(Db(), *FEmailSettings);
    } catch (const std::exception& e) {
        ShowCustomErrorMessage(translateMessage(QStringLiteral("label_load_from_db_failed"))
            + QLatin1Char('\r') + ErrorMessage(e));
    }
    const auto unencryptedWarning = [this](const TEmailSettings& settings) {
        if (!TSmtpAccountStore::LoginUnencrypted(settings))
            return QString();
        const QString warning = TranslateOr(QStringLiteral("label_smtp_login_unencrypted"),
            QStringLiteral("The SMTP login goes over a link without encryption"));
        WriteLog(QStringLiteral("SMTP account %1: the login goes over a link without encryption")
                     .arg(settings.SmtpHost()));
        return warning;
    };
    const QString warning = unencryptedWarning(*FEmailSettings);
    if (!FParts.Dialogs.ShowEmailOptions)
        return;
    TEmailSettings edited = *FEmailSettings;
    if (!FParts.Dialogs.ShowEmailOptions(this, edited, warning))
        return;
    *FEmailSettings = edited;
    unencryptedWarning(*FEmailSettings);
    try {
        TSmtpAccountStore::Save(Db(), *FEmailSettings);
    } catch (const std::exception& e) {
        ShowCustomErrorMessage(translateMessage(QStringLiteral("label_save_to_db_failed")) + QLatin1Char('\r')
            + ErrorMessage(e));
    }
}

void TVantorMainWindow::toggleStyleBtnClick()
{
    MovePrepareTviewForStyle();
    ApplyStyle(FStyle == TStyleBook::Light ? TStyleBook::Dark : TStyleBook::Light);
}

void TVantorMainWindow::loadKvp_btnClick()
{
    // A project goes into an empty site only: replacing a loaded site would pull the model from under the
    // running links, so once a project is loaded the command is refused.
    if (FLinksStarted || FSiteReading || FIsClosing) {
        WriteLog(QStringLiteral("Load Project refused: a project is loaded"));
        return;
    }
    const QString file
        = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("kvp (*.kvp)"));
    if (file.isEmpty())
        return;
    FDebugLayout->hide();
    FLoadProgress->ShowProgress(TranslateOr(QStringLiteral("label_loading"), QStringLiteral("Loading")));
    TmyWorker::StartLoad(
        file, QStringLiteral("KVP"), TProgramMode::Monitor, *this, this, FMsgSys, FLog.get());
}

void TVantorMainWindow::UpdateLoadProjectCommand()
{
    // Offered only where a load is safe: under the debug switch, into a site that nothing has been read
    // into and no link runs on.
    FDebugLayout->setVisible(FIsDebug && !FLinksStarted && !FSiteReading && !FIsClosing);
}

void TVantorMainWindow::MovePrepareTviewForStyle()
{
    FTreeView1->scrollToBottom();
}

void TVantorMainWindow::RecolourPendingEvents(int style)
{
    for (const auto& row : EventList())
        if (row->BothLogs() && !row->Confirmed())
            row->SetBackground(style == 1 ? PendingRowLight : PendingRowDark);
}

TPanelObject* TVantorMainWindow::findFelkPanelById(const QUuid& id) const
{
    for (TPanelObject* panel : Fmaster->Panels())
        if (panel->ID() == id)
            return panel;
    return nullptr;
}

TVostrelPanel* TVantorMainWindow::findVostrelPanelById(const QUuid& id) const
{
    for (TVostrelPanel* panel : FVostrelMaster->VostrelPanels())
        if (panel->ID == id)
            return panel;
    return nullptr;
}

TKeltoPanel* TVantorMainWindow::findKeltoPanelById(const QUuid& id) const
{
    for (TKeltoPanel* panel : FKeltoMaster->KeltoPanels())
        if (panel->ID == id)
            return panel;
    return nullptr;
}
