/*
 * The monitor's main window builds the site model, the main log, the database access and its
 * panes, then hands each pane a bundle of lambdas that call back into the window. The
 * constructor's order matters because later steps read what earlier ones made: the panes need the
 * database, the form needs the panes, and the life cycle's context needs the message bridge, trees
 * and overlays. Start-up runs once, after the first show, through a zero-delay timer. The close is
 * decided by the life cycle's close query. The destructor stops what still runs before it frees
 * the site, the message bridge, the sound relay, the database and, last, the log. Live notices and
 * whole-window repaints are throttled by one-shot timers, each guarded by a flag.
 */
#include "monitor/vantor_main_window.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/live/live_notices.h"
#include "model/plans/master_object.h"
#include "model/plans/site_release.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/email_settings.h"
#include "model/services/log_file.h"
#include "model/services/messaging.h"
#include "model/services/string_helpers.h"
#include "model/services/thread_base.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/ui/fire_alarm_push_button.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "monitor/camera_buttons.h"
#include "monitor/event_list_model.h"
#include "monitor/login_form.h"
#include "monitor/monitor_footer.h"
#include "monitor/monitor_life_cycle.h"
#include "monitor/monitor_project_load.h"
#include "monitor/monitor_site_view.h"
#include "monitor/object_popups.h"
#include "monitor/panel_error_callout.h"
#include "monitor/plan_view.h"
#include "monitor/window_popup_hooks.h"
#include "records/email_body_helper.h"
#include "records/event_log_item.h"
#include "records/va_vod_helper.h"
#include "shell/busy_overlay.h"
#include "shell/caption_translator.h"
#include "shell/custom_message_box.h"
#include "shell/custom_tool_tip.h"
#include "shell/language_box.h"
#include "shell/language_store.h"
#include "shell/pane_frame.h"
#include "shell/registry_strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

// Caption is BoxCaption and VersionText joined by a space; none is built from the others, so a
// change to one must be made in the others by hand.
const QString TVantorMainWindow::Caption = QStringLiteral("Morvick Vantor Viewer [ v. 2.5.4 ]");
const QString TVantorMainWindow::BoxCaption = QStringLiteral("Morvick Vantor Viewer");
const QString TVantorMainWindow::VersionText = QStringLiteral("[ v. 2.5.4 ]");
const QString TVantorMainWindow::MainLogName = QStringLiteral("VantorLog.txt");
const QString TVantorMainWindow::OperationLogName = QStringLiteral("Operation.txt");
const QString TVantorMainWindow::RegLang = QStringLiteral("lang");
const QString TVantorMainWindow::RegStyle = QStringLiteral("VantorAppStyle");
const QString TVantorMainWindow::NameFireExecutor = QStringLiteral("ExecuterPointer FELK/TARVO");
const QString TVantorMainWindow::NameFirePoller = QStringLiteral("Modbus manager Thread");
const QString TVantorMainWindow::NameFireReplyDecoder = QStringLiteral("Result thread FELK / TARVO");
const QString TVantorMainWindow::NameOperationLog = QStringLiteral("OPERATION FELK / TARVO");
const QString TVantorMainWindow::NameIntruderManager = QStringLiteral("Thread Manager [ALL VOSTREL THREADS]");

TVantorMainWindow::TVantorMainWindow(TMonitorWindowParts parts, QWidget* parent)
    : QMainWindow(parent)
    , FParts(std::move(parts))
{
    setObjectName(QStringLiteral("TVantorMainWindow"));
    // Creation, in the order the program relies on.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().width() + 5, screen->availableGeometry().height());
    // The site root is made before anything else, because the masters, the database's pane
    // contexts and the hooks all read it through Fmaster.
    Fmaster = std::make_unique<TMasterObject>(TProgramMode::Monitor);
    FLog = std::make_unique<TLogFile>(MainLogName, true);
    FLog->SetMsg(QStringLiteral("Starting ..."));
    // From here on the life cycle's log lines go to this log; the destructor and EndMainLog route
    // them to nothing before the log goes away.
    TMonitorLifeCycle::RouteLog(FLog.get());
    setWindowTitle(Caption);
    FVostrelMaster = std::make_unique<TVostrelMaster>();
    FKeltoMaster = std::make_unique<TKeltoMaster>();
    // The root only receives raw pointers to the intruder and second-panel masters; the window
    // owns all three, and FreeSite hands all three together to ReleaseSite.
    Fmaster->SetVostrelMaster(FVostrelMaster.get());
    Fmaster->SetKeltoMaster(FKeltoMaster.get());
    // The event list's policy; its view is built with the form.
    TEventListHooks events;
    // These hooks capture the window, and FSiteView does not exist yet; the later hooks test it
    // for null in case the event pane calls them before or after the site view lives.
    events.FocusSensorPlan = [this](TsensorObject* sensor) { FocusSensorPlan(sensor); };
    events.ShowSensorItemPlan = [this](TsensorObject* sensor) {
        if (FSiteView && FSiteView->PlanView())
            FSiteView->PlanView()->ShowSensorItemPlan(sensor);
    };
    events.SelectSensorItem = [this](TsensorObject* sensor) {
        if (sensor && FSiteView)
            FSiteView->FollowEventItem(sensor->ID());
    };
    events.FocusItemPlan = [this](const QUuid& itemId) { FocusIntruderItemPlan(itemId); };
    events.ClickItemPlan = [this](const QUuid& itemId) {
        if (FSiteView)
            FSiteView->FocusIntruderItemPlanNow(itemId);
    };
    // A set-up step of the database that fails shows the box; the process ends once it is acknowledged.
    const auto corrupt = [this] {
        // The process ends only when the box is answered OK; any other answer returns, and the
        // set-up goes on.
        if (ShowCustomErrorMessage(TranslateOr(QStringLiteral("db_corrupt"), QStringLiteral("Corrupted DB")))
            == mrOk)
            EndProcess(1);
    };
    // The database takes a logging callback and the corruption handler; it must exist before
    // FooterContext and LifeCycleContext, which take its raw pointer.
    FDatabase = std::make_unique<TMonitorDatabase>([this](const QString& line) { WriteLog(line); }, corrupt);
    FEventPane = std::make_unique<TMonitorEventPane>(std::move(events));
    // Both panes are made before BuildForm, which asks them to build their widgets into the
    // splitters.
    FSiteView = std::make_unique<TMonitorSiteView>(SiteViewHooks());
    FFooter = std::make_unique<TMonitorFooter>(FooterContext());
    // BuildForm runs before FPopups exists; that is why its error callout's popup lambda tests
    // FPopups.
    BuildForm();
    // The stored style is read after BuildForm, so the footer's icons are first set for the
    // default style and reset when ApplyStyle runs.
    LoadStyleFromRegistry();
    LocalDecimalSeparator = GetLocaleDecimalSeparator();
    LocalTimeSeparator = GetLocaleTimeSeparator();
    // Sounds go to the sound relay, and texts that link threads build (rows, mails) come from the
    // language in force.
    FSound = std::make_unique<TVaVodHelper>();
    // Every sound request goes to this relay until the destructor clears it, which happens before
    // FSound is freed.
    TSoundRequester::SetCurrent(FSound.get());
    // This translator is process-wide, so link threads that build rows or mails use the language
    // in force when they call it; the destructor removes it.
    TEmailBodyHelper::SetTranslator([](const QString& key) { return ::translateMessage(key); });
    // The popups are parented to the window, so Qt frees them with it; FPopups stays a raw
    // pointer.
    FPopups = new TObjectPopups(WindowPopupHooks(*this), this);
    // The popups' labels, buttons and switches show their whole text beside them when it does not fit.
    for (QFrame* popup : FPopups->Popups())
        for (QWidget* control : popup->findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control))
                FFullTextTip->Watch(control);
    FSiteView->WireTreePopups();

    // The window's message bridge and its handlers.
    FMsgSys = new TMessagingSystem(this);
    FMsgSys->RegisterMessageHandler(
        TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { HandleWorkerMessage(m); });
    FMsgSys->RegisterMessageHandler(
        TMessagingSystem::WM_UPDATE_INDICATOR, [this](TMessage& m) { WMUpdateIndicator(m); });
    FMsgSys->SetErrorReporter([this](const QString& line) { WriteLog(line); });
    // The start and the close, with the project's loading and the links, once everything they use is in
    // place.
    FLifeCycle = std::make_unique<TMonitorLifeCycle>(LifeCycleContext());
    TLiveNotices::Instance().Connect(FMsgSys);
    // The window takes the notices in itself, paced (see LiveDeliveryPeriodMs): its handler replaces the
    // one Connect installed.
    FLiveDelivery.invalidate();
    FMsgSys->RegisterMessageHandler(TLiveNotices::WM_LIVE_STATE, [this](TMessage&) { DeliverLiveNotices(); });
    TVaVodHelper::SetFireAlarmButton(FFooter->FireAlarmButton());
    FCameraButtons = std::make_unique<TCameraButtons>(Fmaster.get(), FMsgSys);
    // While a camera request waits, Serve pumps pending events with user input held back; a
    // positive ms also pauses serving for that long.
    FCameraButtons->Serve = [](int ms) {
        TVantorThreadBase::ServeEventsHoldingInput();
        if (ms > 0)
            TMonitorLifeCycle::PauseServing(ms);
    };
    FCameraButtons->ShowItemText
        = [this](TsensorObject* camera, const QString& text) { FSiteView->ShowCameraText(camera, text); };
    FCameraButtons->ClosePopup = [this] {
        if (FPopups)
            FPopups->FireDevicePopup().pup_camera->hide();
    };
    // The camera popup's buttons act on the camera the popup was opened for.
    const struct {
        const char* Name;
        void (TVantorMainWindow::*Handler)();
    } cameraButtons[] = { { "Start_camera_btn", &TVantorMainWindow::Start_camera_btnClick },
        { "Focus_camera_btn", &TVantorMainWindow::Focus_camera_btnClick },
        { "Stop_camera_btn", &TVantorMainWindow::Stop_camera_btnClick } };
    for (const auto& button : cameraButtons)
        if (auto* control
            = FPopups->FireDevicePopup().pup_camera->findChild<QPushButton*>(QLatin1String(button.Name)))
            connect(control, &QPushButton::clicked, this, [this, handler = button.Handler] {
                // The camera is taken from the popup when it has one; otherwise the last
                // GlblSensorObject stays. An exception must not leave a Qt slot, so it is logged
                // here.
                try {
                    if (FPopups && FPopups->FireDevicePopup().GlblSensorObject)
                        GlblSensorObject = FPopups->FireDevicePopup().GlblSensorObject;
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
    try {
        // Running threads are stopped first, because they hold pointers into the site, the event
        // list and the bridge that the later steps free.
        FLifeCycle->StopAll();
        TVaVodHelper::SetFireAlarmButton(nullptr);
        FreeSite();
        // The rows' faces go before the rows.
        FEventPane.reset();
    } catch (...) {
        // A failure in the stop steps is only logged, so the later steps still free the bridge,
        // the sound relay, the database and the log.
        if (FLog)
            FLog->SetMsg(QStringLiteral("Error in form destroy: Message: %1 Class: %2 Stack: %3")
                             .arg(TVantorThreadBase::ExceptionMessage(std::current_exception()),
                                 TVantorThreadBase::ExceptionClassName(std::current_exception()), QString()));
    }
    // The pointer is cleared after the delete, so code that tests FMsgSys during the rest of the
    // teardown sees no bridge.
    delete FMsgSys;
    FMsgSys = nullptr;
    TEmailBodyHelper::SetTranslator(nullptr);
    TSoundRequester::SetCurrent(nullptr);
    FSound.reset();
    FDatabase.reset();
    // The log goes last, so every earlier step can still write to it; WriteLog does nothing once
    // FLog is empty.
    TMonitorLifeCycle::RouteLog(nullptr);
    FLog.reset();
}

// Frees the loaded site; the views forget their pointers into the model before the model itself is
// handed back.
void TVantorMainWindow::FreeSite()
{
    // Views first: the scene's items, the trees' rows and the popups point into the model.
    if (FPopups)
        FPopups->ForgetItems();
    if (FSiteView)
        FSiteView->Clear();
    // The camera buttons and GlblSensorObject drop the cameras they point to, so no click can
    // reach a freed sensor.
    if (FCameraButtons)
        FCameraButtons->SetMaster(nullptr);
    GlblSensorObject = nullptr;
    if (FLifeCycle)
        FLifeCycle->ForgetSite();
    // All three masters are handed over together, so the root never points to a released
    // sub-master.
    ReleaseSite(Fmaster, FVostrelMaster, FKeltoMaster);
}

// ---------------------------------------------------------------------------------------------------
// The form

void TVantorMainWindow::BuildForm()
{
    QVBoxLayout* column = nullptr;
    // CentralColumn sets column through its reference argument; the splitter and the footer are
    // added to that column.
    FCentral = TPaneFrame::CentralColumn(this, column);
    setMinimumSize(MinimumWidth, MinimumHeight);

    FMainSplitter = new QSplitter(Qt::Horizontal, FCentral);
    FMainSplitter->setObjectName(QStringLiteral("PanelHolder"));
    // No column of the main splitter can be dragged shut.
    FMainSplitter->setChildrenCollapsible(false);
    column->addWidget(FMainSplitter, 1);

    // Left: the event column, events over the panels list.
    FPanelHolderCC = new QSplitter(Qt::Vertical, FMainSplitter);
    FPanelHolderCC->setObjectName(QStringLiteral("PanelHolderCC"));
    FPanelHolderCC->setChildrenCollapsible(false);
    // The event column's splitter stops 250 pixels from the window's left edge.
    FPanelHolderCC->setMinimumWidth(250);
    TEventListViewHost eventHost;
    // True only for a Yes answer; any other answer counts as a refusal.
    eventHost.Ask = [this](const QString& text) { return ShowCustomQuotationMessage(text) == mrYes; };
    eventHost.UserName = [this] { return loggedUser().username; };
    // A row with a fire sensor shows the sensor's plan; any other row is taken as an intruder item
    // and looked up by its item ID.
    eventHost.ShowRowSensor = [this](TeventLogItem* row) {
        if (row->sensor())
            ShowSensorItemPlan(row->sensor());
        else
            ShowIntruderItemPlanById(row->ItemID());
    };
    eventHost.Translate = [](const QString& key) { return ::translateMessage(key); };
    FEventPane->Build(FPanelHolderCC, std::move(eventHost));
    // When the program block gave no journal dialog, asking for the journal does nothing.
    FEventPane->ShowJournal = [this](const QList<TLogRow>& rows) {
        if (FParts.Dialogs.ShowJournalRows)
            FParts.Dialogs.ShowJournalRows(*this, this, rows);
    };
    FSiteView->BuildPanelsList(FPanelHolderCC);
    // Middle: the plan; right: the sites tree.
    FSiteView->BuildPlan(FMainSplitter);
    FSiteView->BuildSitesTree(FMainSplitter);

    // Only the plan in the middle takes extra width when the window grows; the side columns keep
    // theirs. They start at the default panel width plus 60, around an 800-pixel plan.
    FMainSplitter->setStretchFactor(0, 0);
    FMainSplitter->setStretchFactor(1, 1);
    FMainSplitter->setStretchFactor(2, 0);
    FMainSplitter->setSizes(
        { TMonitorPanelSizes::DefaultPanelWidth + 60, 800, TMonitorPanelSizes::DefaultPanelWidth + 60 });
    // A dragged main splitter stores the new sizes and refits the plan to its new width; the
    // vertical splitter only stores.
    connect(FMainSplitter, &QSplitter::splitterMoved, this, [this] {
        SavePanelSizes();
        FormResize();
    });
    connect(FPanelHolderCC, &QSplitter::splitterMoved, this, [this] { SavePanelSizes(); });

    // The footer with its icon buttons.
    FFooter->Build(FCentral, column);

    // The load overlay covers only the central area, while the closing overlay covers the whole
    // window.
    FLoadProgress = new TBusyOverlay(FCentral);
    FLoadProgress->setObjectName(QStringLiteral("PanelHolderLoadProgress"));
    FClosingOverlay = new TBusyOverlay(this);
    FClosingOverlay->setObjectName(QStringLiteral("ClosingOverlay"));
    FFullTextTip = new TFullTextToolTip(this);
    // The callout finds a panel's row by its ID through the site view, so it follows the row after
    // the tree is rebuilt.
    FErrorCallout = new TPanelErrorCallout(
        this, FSiteView->TreeViewPanels(), [this](const QUuid& id) { return FSiteView->PanelRow(id); });
    // A command's error never covers the controls of a popup opened after it.
    FErrorCallout->SetPopups([this] {
        QList<QWidget*> popups;
        if (FPopups)
            for (QFrame* popup : FPopups->Popups())
                popups << popup;
        return popups;
    });

    // Shown once the project has been read.
    FFooter->IconHolder()->hide();
    FPanelHolderCC->hide();
    PanelHolderRC()->hide();
    FFooter->SetIcons(FStyle);
}

void TVantorMainWindow::WriteLog(const QString& line) const
{
    // Lines are dropped once the log has been ended or freed.
    if (FLog)
        FLog->SetMsg(line);
}

void TVantorMainWindow::EndProcess(int code)
{
    FLifeCycle->EndProcess(code);
}

void TVantorMainWindow::EndMainLog()
{
    // Ends the log thread once: the routing is cleared first so no line is sent while it ends;
    // then it waits for the thread and frees it. A second call finds FLog empty.
    try {
        if (FLog && !FLog->Terminated()) {
            TMonitorLifeCycle::RouteLog(nullptr);
            FLog->Terminate();
            FLog->WaitFor();
            FLog.reset();
        }
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow: main log");
    }
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void TVantorMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Start-up belongs to the first show only; a later show, after a restore for example, only
    // runs Qt's own handling.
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
    // The life cycle keeps the minimized state, which MainWindowMinimized and RestoreMainWindow
    // read.
    if (event->type() == QEvent::WindowStateChange && FLifeCycle)
        FLifeCycle->SetMinimized(isMinimized());
    QMainWindow::changeEvent(event);
}

QString TVantorMainWindow::GetVirtualZoneNameById(const QUuid& id) const
{
    const TMonitorProjectLoad* reading = ProjectLoad();
    // Before the load starts there is no reading, and the name is empty.
    return reading ? reading->GetVirtualZoneNameById(id) : QString();
}

void TVantorMainWindow::MsgError(const QString& message, const QString& title)
{
    const QString head = !title.isEmpty()
        ? title
        : TranslateOr(QStringLiteral("vostrel_cmd_error"), QStringLiteral("Panel command error"));
    // For example, "{id}|no_reply" gives the ID before the bar (trimmed) and "no_reply" as the
    // key; with "a|b|c" the key is "b". A message without a bar is a key on its own.
    const int bar = message.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        // The key translates to itself when it has no entry; '\r' puts the heading above the text
        // in the box.
        ShowCustomErrorMessage(head + QLatin1Char('\r') + TranslateOr(message, message));
        return;
    }
    const QUuid id(QStringView(message).left(bar).trimmed());
    const QString key = message.section(QLatin1Char('|'), 1, 1);
    // A null ID, or one that is no fire, intruder or second-kind panel, shows nothing; the same
    // holds when the panel has no row in the tree.
    if (id.isNull() || !(findFelkPanelById(id) || findVostrelPanelById(id) || findKeltoPanelById(id)))
        return;
    if (QTreeWidgetItem* item = FSiteView->PanelRow(id))
        TogglePanelsErrorShow(item, head + QLatin1Char('\r') + TranslateOr(key, key));
}

void TVantorMainWindow::ShowLayouts()
{
    // Undoes the hiding BuildForm did, then applies the sizes, since the columns now have their
    // real heights.
    FFooter->IconHolder()->show();
    FPanelHolderCC->show();
    PanelHolderRC()->show();
    ApplyPanelSizes();
}

// ---------------------------------------------------------------------------------------------------
// Shut-down

void TVantorMainWindow::closeEvent(QCloseEvent* event)
{
    // If the close query throws, the error is logged and the close is allowed, so a failing query
    // cannot keep the window open.
    bool allowed = false;
    try {
        allowed = FormCloseQuery();
    } catch (...) {
        WriteLog(TMonitorLifeCycle::ClosingError(std::current_exception()));
        allowed = true;
    }
    if (allowed)
        event->accept();
    else
        event->ignore();
}

void TVantorMainWindow::CloseUnattended()
{
    // The exit question is skipped, but the close still goes through closeEvent and the same close
    // query.
    FLifeCycle->SkipExitQuestion();
    close();
}

// ---------------------------------------------------------------------------------------------------
// Database and user access

QString TVantorMainWindow::encrypt_string(const QString& text) const
{
    return TJorvStringHelpers::encrypt_string(text);
}

QString TVantorMainWindow::decrypt_string(const QString& text) const
{
    return TJorvStringHelpers::decrypt_string(text);
}

// ---------------------------------------------------------------------------------------------------
// Languages, style, layout

void TVantorMainWindow::PopulateLanguages()
{
    // The store is read before the combo is filled from it.
    TLanguageStore::Instance().Populate();
    TLanguageBox::PopulateLanguages(Language_combo(), TLanguageStore::Instance());
}

void TVantorMainWindow::SelectLanguage(const QString& name)
{
    TLanguageBox::SelectLanguage(Language_combo(), name);
}

void TVantorMainWindow::Language_comboChange(int index)
{
    // A cleared combo reports index -1, which changes nothing.
    if (index < 0)
        return;
    try {
        // The store switches first, so the plan name, the captions and the event rows retranslate
        // into the new language. The choice is saved only when every step before it succeeded.
        const QString name = Language_combo()->itemText(index);
        TLanguageStore::Instance().SetCurrent(name);
        FSiteView->RenameSystemPlan();
        TCaptionTranslator::ApplyToAllWindows();
        FEventPane->Retranslate();
        TRegistryStrings::WriteRegistryString(RegLang, name);
    } catch (const std::exception& e) {
        // Only std::exception is caught here; any other exception leaves this method.
        WriteLog(QStringLiteral("Error Message: ") + ErrorMessage(e));
    }
}

void TVantorMainWindow::Language_comboClick()
{
    // The sites tree lays its rows out again for the new texts; the operator keeps his place in it.
    const TTreePlace place(TreeView1());
    // Capturing the tree's place before the layout and restoring it afterwards keeps the
    // operator's scroll position.
    TreeView1()->doItemsLayout();
    place.Restore();
}

void TVantorMainWindow::LoadStyleFromRegistry()
{
    FStyle = TStyleSwitch::FromStored(TRegistryStrings::ReadRegistryString(RegStyle));
}

void TVantorMainWindow::ApplyStyle(TStyleBook style)
{
    FStyle = style;
    // Each part is restyled in turn; the registry keeps the choice for the next start, and the
    // saved style is applied again through the life cycle's ApplyStyle step.
    TStyleSwitch::Apply(style);
    FFooter->SetIcons(style);
    FSiteView->ApplyStyle(style);
    TRegistryStrings::WriteRegistryString(RegStyle, TStyleSwitch::Name(style));
    // RecolourPendingEvents takes 1 for the light look and 0 for the dark one, and turns it back
    // into a light flag.
    RecolourPendingEvents(style == TStyleBook::Dark ? 0 : 1);
    ColourTreeCaptions();
}

void TVantorMainWindow::RestorePanelSizes()
{
    try {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // Without any screen the sizes are worked out for a 1920 x 1080 area at the origin.
        FPanelSizes.Restore(screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080),
            mapToGlobal(QPoint(0, 0)).x(), width(), FCentral->height());
        ApplyPanelSizes();
        // The load overlay is centred again, since applying the sizes may have moved the central
        // area.
        FLoadProgress->Recentre();
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow::RestorePanelSizes");
    }
}

void TVantorMainWindow::ApplyPanelSizes()
{
    // The side columns get the central area's height less the footer icon row's preferred height.
    FPanelSizes.Apply(
        FMainSplitter, FPanelHolderCC, FCentral->height() - FFooter->IconHolder()->sizeHint().height());
}

void TVantorMainWindow::SavePanelSizes()
{
    // Stores both side columns' widths and the panels list's height, the values ApplyPanelSizes
    // later sets again.
    FPanelSizes.Save(FPanelHolderCC->width(), PanelHolderRC()->width(), PanelsList()->height());
}

void TVantorMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TVantorMainWindow::FormResize()
{
    // The plan is fitted to its panel again after each window or splitter change.
    if (FSiteView)
        FSiteView->Refit();
}

// ---------------------------------------------------------------------------------------------------
// Camera and alarm sound buttons

void TVantorMainWindow::Start_camera_btnClick()
{
    // The camera buttons act on GlblSensorObject, which may be null when no camera was picked.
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
    // A null camera keeps the camera picked before, and the double click acts on that.
    if (camera)
        GlblSensorObject = camera;
    FCameraButtons->DoubleClick(GlblSensorObject);
}

void TVantorMainWindow::CameraImgDblClick(TsensorObject* camera)
{
    if (!camera)
        return;
    // A null image click does nothing, unlike CameraDblClick, which falls back to the last camera.
    GlblSensorObject = camera;
    CameraDblClick(camera);
}

void TVantorMainWindow::StopALarm_btnClick()
{
    // The alarm button hides and the sound stops before the event list's fire row gives up its
    // focus.
    FFooter->FireAlarmButton()->hide();
    FSound->StopSound();
    FEventPane->Model().ReleaseFireFocus();
}

void TVantorMainWindow::Button1Click()
{
    // The constructor always makes FSound a TVaVodHelper, so the cast only fails once FSound is
    // gone.
    if (auto* sound = dynamic_cast<TVaVodHelper*>(FSound.get()))
        sound->PlaySong(TVaVodHelper::SongMatch(QStringLiteral("fire.wav")), QStringLiteral("play"), true);
}

void TVantorMainWindow::ShowObjectPopup(
    const TPopupTarget& target, const QPoint& globalPos, Qt::MouseButton button, const QRect& anchor)
{
    // While the window closes no popup opens, but an error callout on show is still raised above
    // them.
    if (FPopups && !IsClosing())
        FPopups->MouseDown(target, button, globalPos, anchor);
    // A command's error stays in sight, clear of the popup.
    if (FErrorCallout)
        FErrorCallout->Raise();
}

// ---------------------------------------------------------------------------------------------------
// Boxes and tooltips

int TVantorMainWindow::ShowCustomErrorMessage(const QString& msg, bool showCaption)
{
    // With showCaption false the box gets an empty caption.
    return TShellBoxes::ShowCustomErrorMessage(this, showCaption ? BoxCaption : QString(), msg);
}

int TVantorMainWindow::ShowCustomQuotationMessage(const QString& msg, bool showCaption)
{
    return TShellBoxes::ShowCustomQuotationMessage(this, showCaption ? BoxCaption : QString(), msg);
}

void TVantorMainWindow::TogglePanelsErrorShow(QTreeWidgetItem* item, const QString& text)
{
    const auto* row = dynamic_cast<const TSiteTreeRow*>(item);
    // Only rows of the panels tree that are site-tree rows carry a panel ID; any other item shows
    // nothing.
    if (!row || item->treeWidget() != FSiteView->TreeViewPanels())
        return;
    // One callout at a time, at the row as long as it is in sight, for a while or until the panel's next
    // command.
    FErrorCallout->Show(row->ObjectId(), text);
}

TCustomToolTip* TVantorMainWindow::helptooltip() const
{
    // Null before the callout is built in BuildForm.
    return FErrorCallout ? FErrorCallout->ToolTip() : nullptr;
}

void TVantorMainWindow::PanelCommandGiven(const QUuid& panelId)
{
    if (FErrorCallout)
        FErrorCallout->CommandGiven(panelId);
}

bool TVantorMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The icon buttons' callouts (the footer's and the sub-zone buttons of the sites tree).
    if (FFooter && FFooter->TipEvent(watched, event))
        return true;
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
    if (!row || IsClosing() || !FEventPane)
        return;
    try {
        // The pane takes the row together with a light-look flag for its colours.
        FEventPane->Add(std::move(row), FStyle == TStyleBook::Light);
    } catch (...) {
        WriteLog(TVantorThreadBase::FormatError(std::current_exception()));
    }
}

void TVantorMainWindow::LoggedUserChanged(const TUserList& user, bool mayAdministrate)
{
    // The title and the footer label show the new user's name, and the footer's access follows the
    // new rights.
    setWindowTitle(TloginForm::MainWindowCaption(user.username));
    LoggedUserLabel()->setText(user.username);
    FFooter->ApplyAccess(mayAdministrate);
    // A popup offers the commands of the user who opened it: it goes with that user.
    if (FPopups)
        FPopups->timer_popupsTimer();
}

void TVantorMainWindow::QuitProgram()
{
    // The exit question is skipped and the process ends with code 0.
    WriteLog(QStringLiteral("Login cancelled with nobody logged in"));
    FLifeCycle->SkipExitQuestion();
    EndProcess(0);
}

// ---------------------------------------------------------------------------------------------------
// What the links hand over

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
    // Requests are joined: the first schedules one update RepaintPeriodMs later, and later
    // requests are ignored until it runs, so the delay is always the full period from the first
    // request.
    if (FRepaintQueued)
        return;
    FRepaintQueued = true;
    QTimer::singleShot(RepaintPeriodMs, this, [this] {
        FRepaintQueued = false;
        update();
    });
}

// ---------------------------------------------------------------------------------------------------
// Footer and helpers

void TVantorMainWindow::toggleStyleBtnClick()
{
    // The tree's place is taken before the style changes and put back after, because the new look
    // lays the rows out again.
    const TTreePlace place = MovePrepareTviewForStyle();
    ApplyStyle(FStyle == TStyleBook::Light ? TStyleBook::Dark : TStyleBook::Light);
    place.Restore();
}

TTreePlace TVantorMainWindow::MovePrepareTviewForStyle() const
{
    // The new look lays the sites tree's rows out again; the row at its top is taken to be put back.
    return TTreePlace(TreeView1());
}

TPanelObject* TVantorMainWindow::findFelkPanelById(const QUuid& id) const
{
    // A linear search; the first panel with the ID wins, and null means none of that kind.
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

// ---------------------------------------------------------------------------------------------------
// What the panes are handed

TMonitorSiteViewHooks TVantorMainWindow::SiteViewHooks()
{
    TMonitorSiteViewHooks hooks;
    // The hooks read the window's members when they are called, not when they are made, so they
    // see a root freed or replaced later.
    hooks.Master = [this] { return Fmaster.get(); };
    hooks.ProjectLoad = [this] { return ProjectLoad(); };
    hooks.ShowPopup = [this](const TPopupTarget& target, const QPoint& globalPos, Qt::MouseButton button,
                          const QRect& anchor) { ShowObjectPopup(target, globalPos, button, anchor); };
    // True while any popup is visible; false also when the popups do not exist yet.
    hooks.PopupOpen = [this] {
        if (FPopups)
            for (const QFrame* popup : FPopups->Popups())
                if (popup->isVisible())
                    return true;
        return false;
    };
    hooks.OpenCamera = [this](TsensorObject* camera) { CameraImgDblClick(camera); };
    hooks.Closing = [this] { return IsClosing(); };
    hooks.DebugMode = [this] { return DEBUG_MODE(); };
    hooks.Log = [this](const QString& line) { WriteLog(line); };
    return hooks;
}

TMonitorFooterContext TVantorMainWindow::FooterContext()
{
    TMonitorFooterContext context;
    context.Window = this;
    context.Host = this;
    // The footer takes a copy of the dialog callbacks, while the database is passed as a raw
    // pointer the window keeps owning.
    context.Dialogs = FParts.Dialogs;
    context.Database = FDatabase.get();
    context.Master = [this] { return master(); };
    context.Version = VersionText;
    context.Log = [this](const QString& line) { WriteLog(line); };
    context.StopAlarm = [this] { StopALarm_btnClick(); };
    context.PlayFireSound = [this] { Button1Click(); };
    context.LanguageChanged = [this](int index) { Language_comboChange(index); };
    context.LanguageClicked = [this] { Language_comboClick(); };
    context.ToggleStyle = [this] { toggleStyleBtnClick(); };
    context.LoadProject = [this] { loadKvp_btnClick(); };
    return context;
}

TMonitorLifeCycleContext TVantorMainWindow::LifeCycleContext()
{
    TMonitorLifeCycleContext context;
    context.Window = this;
    context.Host = this;
    context.Database = FDatabase.get();
    // The root and the bridge are taken as pointers now, so both must outlive the life cycle.
    context.Master = Fmaster.get();
    context.MsgSys = FMsgSys;
    context.SitesTree = FSiteView->TreeView1();
    context.PanelsTree = FSiteView->TreeViewPanels();
    context.LoadProgress = FLoadProgress;
    context.ClosingOverlay = FClosingOverlay;
    context.Links = FParts.Links.get();
    context.ShowLogin = FParts.Dialogs.ShowLogin;
    context.JournalStallTimeoutMs = FParts.JournalStallTimeoutMs;
    context.EndProcess = FParts.EndProcess;
    // The log is read at each call, so the life cycle sees null once EndMainLog has freed it.
    context.MainLog = [this] { return FLog.get(); };
    context.EndMainLog = [this] { EndMainLog(); };
    context.ApplyStyle = [this] { ApplyStyle(FStyle); };
    context.PopulateLanguages = [this] { PopulateLanguages(); };
    context.SelectLanguage = [this](const QString& name) { SelectLanguage(name); };
    context.RestorePanelSizes = [this] { RestorePanelSizes(); };
    context.ApplyAccess = [this] { ApplyAccessToControls(); };
    // The debug layout holds the manual project load; the life cycle decides when it is offered.
    context.OfferLoadProject = [this](bool offered) { FFooter->DebugLayout()->setVisible(offered); };
    context.ShowLayouts = [this] { ShowLayouts(); };
    context.ColourTreeCaptions = [this] { ColourTreeCaptions(); };
    // The first plan of the root is shown, and nothing when the site has no plan.
    context.ShowFirstPlan = [this] {
        if (!Fmaster->VirtualZones().isEmpty())
            ShowPlan(Fmaster->VirtualZones().first());
    };
    context.RefreshCameraItem = [this](int index) { RefreshCameraItem(index); };
    // Listed or held back, every event that waits for its confirmation.
    context.PendingEvents = [this] { return FEventPane->Model().WaitingCount(); };
    context.AddToLog = [this](std::unique_ptr<TeventLogItem> row) { AddToLog(std::move(row)); };
    context.SetLinkItemEnabled
        = [this](const QUuid& key, bool enabled) { FSiteView->SetLinkItemEnabled(key, enabled); };
    context.ShowPanelError = [this](const QString& text) { MsgError(text); };
    // Camera errors take the same "<panel ID>|<key>" or bare key forms as panel errors, under a
    // camera heading.
    context.ShowCameraError = [this](const QString& text) {
        MsgError(
            text, TranslateOr(QStringLiteral("camera_cmd_error"), QStringLiteral("Camera request failed")));
    };
    // Repaint requests from the links go through the same one-per-period throttle.
    context.RepaintWindow = [this] { RepaintMainWindow(); };
    return context;
}
