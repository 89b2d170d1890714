#include "monitor/monitor_life_cycle.h"

#include "camera_link/cam_thread.h"
#include "fire_link/fire_event_row.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/services/email_settings.h"
#include "model/services/log_file.h"
#include "model/services/messaging.h"
#include "model/services/project_file_names.h"
#include "model/services/thread_base.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "monitor/camera_buttons.h"
#include "monitor/login_form.h"
#include "monitor/monitor_database.h"
#include "monitor/monitor_project_load.h"
#include "monitor/vantor_main_window.h"
#include "project/load_kvp_thread.h"
#include "project/loader_messages.h"
#include "records/open_scope.h"
#include "records/panel_receiver_store.h"
#include "records/records_shutdown.h"
#include "records/sql_base_manager.h"
#include "shell/busy_overlay.h"
#include "shell/custom_message_box.h"
#include "shell/language_store.h"
#include "shell/registry_strings.h"
#include "shell/user_access.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTreeWidget>

namespace {

const QString ShutdownCommand = QStringLiteral("CMD WRITE|shutdown|0");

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

} // namespace

TMonitorLifeCycle::TMonitorLifeCycle(TMonitorLifeCycleContext context)
    : FContext(std::move(context))
{
}

TMonitorLifeCycle::~TMonitorLifeCycle() = default;

void TMonitorLifeCycle::WriteLog(const QString& line) const
{
    if (TLogFile* log = FContext.MainLog ? FContext.MainLog() : nullptr)
        log->SetMsg(line);
}

void TMonitorLifeCycle::EndProcess(int code)
{
    FEnding = true;
    if (FContext.EndProcess)
        FContext.EndProcess(code);
    else
        QCoreApplication::exit(code);
}

void TMonitorLifeCycle::StartLoad(const QString& file)
{
    TmyWorker::StartLoad(file, QStringLiteral("KVP"), TProgramMode::Monitor, *this, FContext.Window,
        FContext.MsgSys, FContext.MainLog ? FContext.MainLog() : nullptr);
}

void TMonitorLifeCycle::RouteLog(TLogFile* log)
{
    if (log) {
        setRouteLog(log);
        previousHandler = qInstallMessageHandler(routeMessage);
    } else {
        qInstallMessageHandler(previousHandler);
        setRouteLog(nullptr);
    }
}

void TMonitorLifeCycle::PauseServing(int ms)
{
    TVantorThreadBase::WaitUntil([] { return false; }, ms);
}

QString TMonitorLifeCycle::ClosingError(const std::exception_ptr& error)
{
    return QStringLiteral("Error in closing: Message: %1 Class: %2 Stack: %3")
        .arg(TVantorThreadBase::ExceptionMessage(error), TVantorThreadBase::ExceptionClassName(error),
            QString());
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void TMonitorLifeCycle::FormShow()
{
    const TMonitorLifeCycleContext& c = FContext;
    if (FStartedUp)
        return;
    FStartedUp = true;
    // 1. The style in force, on the window and every dialog.
    c.ApplyStyle();
    // 2.
    c.Window->showMaximized();
    // 3. and 4.
    WriteLog(QStringLiteral("Populate languages"));
    c.PopulateLanguages();
    const QString lang = TRegistryStrings::ReadRegistryString(TVantorMainWindow::RegLang);
    WriteLog(QStringLiteral("%1: %2").arg(QStringLiteral("setting language to"), lang));
    c.SelectLanguage(lang);
    // 5. The single copy of the program is ensured by the program block, before anything else runs.
    // 6.
    c.RestorePanelSizes();
    // 7. and 8.
    c.Database->Session().Logout();
    WriteLog(QStringLiteral("Login user..."));
    if (c.Database->check_db())
        LoginAtStart();
    if (FEnding)
        return;
    // 9.
    WriteLog(QStringLiteral("%1: %2").arg(
        QStringLiteral("Login successful"), c.Database->Session().loggedUser().username));
    c.ApplyAccess();
    // 10.
    FIsDebug = c.Database->ReadDebugSwitch();
    TSQLBaseManager::SetDebugMode(FIsDebug);
    UpdateLoadProjectCommand();
    FIsClosing = false;
    // 11.
    FOperationLog = std::make_unique<TLogFile>(TVantorMainWindow::OperationLogName, true);
    // 12.
    c.LoadProgress->ShowProgress(TranslateOr(QStringLiteral("label_loading"), QStringLiteral("Loading")));
    // 13.
    StartLoad(TProjectFileNames::RootFile);
}

void TMonitorLifeCycle::LoginAtStart()
{
    const TMonitorLifeCycleContext& c = FContext;
    TUserSession& session = c.Database->Session();
    // The login form logs the configured account in without being shown, and only that account; it is
    // shown when that fails. Either way the login goes into the window's one session.
    TloginForm login(*c.Host, session, c.Window);
    login.SilentLogin(TUserAccess::SilentLoginUser(), TVantorSettings::SilentLoginPassword());
    if (!login.IsLoginFailed())
        return;
    WriteLog(QStringLiteral("Silent login failed"));
    if (c.ShowLogin && !FEnding)
        c.ShowLogin(*c.Host, session, c.Window);
}

void TMonitorLifeCycle::StartLinks()
{
    const TMonitorLifeCycleContext& c = FContext;
    if (FLinksStarted || FIsClosing) {
        WriteLog(QStringLiteral("KVP LOADED again: the links run already"));
        return;
    }
    FLinksStarted = true;
    // 1.
    c.ShowFirstPlan();
    TMonitorLinkStarter* links = c.Links;
    const TMonitorLinkContext context { c.Master, c.MsgSys, FOperationLog.get(),
        c.MainLog ? c.MainLog() : nullptr, this, FIsDebug };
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
        guarded(
            TVantorMainWindow::NameFireExecutor, [&] { FireExecutor = links->StartFireExecutor(context); });
        // 3.
        FirePollers.clear();
        for (int i = 0; i < c.Master->Panels().size(); ++i)
            guarded(TVantorMainWindow::NameFirePoller, [&] {
                if (auto poller = links->StartFirePoller(context, i))
                    FirePollers.push_back(std::move(poller));
            });
        // 4.
        guarded(TVantorMainWindow::NameIntruderManager,
            [&] { IntruderThreadManager = links->StartIntruderThreadManager(context); });
        // 5.
        guarded(TVantorMainWindow::NameFireReplyDecoder,
            [&] { FireReplyDecoder = links->StartFireReplyDecoder(context); });
        // 6.
        if (!c.Master->AllCameras().isEmpty())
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
    c.ColourTreeCaptions();
    c.LoadProgress->hide();
    c.ShowLayouts();
    UpdateLoadProjectCommand();
}

void TMonitorLifeCycle::UpdateLoadProjectCommand()
{
    // Offered only where a load is safe: under the debug switch, into a site that nothing has been read
    // into and no link runs on.
    if (FContext.OfferLoadProject)
        FContext.OfferLoadProject(FIsDebug && !FLinksStarted && !FSiteReading && !FIsClosing);
}

void TMonitorLifeCycle::ForgetSite()
{
    FSiteReading.reset();
}

// ---------------------------------------------------------------------------------------------------
// The project

void TMonitorLifeCycle::LoadKvpDocument(const QDomDocument& document, const QString& fileName)
{
    Q_UNUSED(fileName)
    const TMonitorLifeCycleContext& c = FContext;
    TFormHost& host = *c.Host;
    TMonitorDatabase& database = *c.Database;
    TMonitorProjectLoad::THooks hooks;
    hooks.Progress = [this](bool isLoading, int current, int overall, const QString& panel,
                         const QString& zone, const QString& sensor) {
        UpdateLoadProgress(isLoading, current, overall, panel, zone, sensor);
    };
    hooks.ProcessPendingMessages = [] { TVantorThreadBase::ServeEventsHoldingInput(); };
    hooks.MailSelections = [&host, &database](const QList<QUuid>& panelIds) {
        // One opening of the database for all panels; the first failure is shown.
        QHash<QUuid, TEmailSettingsList> selections;
        QString failure;
        try {
            TOpenScope open(database.Db());
            for (const QUuid& id : panelIds) {
                QString panelFailure;
                selections.insert(
                    id, TPanelReceiverStore::LoadEmailSelectionPerPanel(database.Db(), id, &panelFailure));
                if (failure.isEmpty())
                    failure = panelFailure;
            }
        } catch (const std::exception& e) {
            failure = ErrorMessage(e);
        }
        if (!failure.isEmpty())
            host.ShowCustomErrorMessage(host.translateMessage(QStringLiteral("label_load_from_db_failed"))
                + QLatin1Char('\r') + failure);
        return selections;
    };
    hooks.BuildFailure = [&host](const QString& message) { host.ShowCustomErrorMessage(message); };
    hooks.SystemPlanName = [&host] { return host.translateMessage(QStringLiteral("System_Plan_Name")); };
    FSiteReading = std::make_unique<TMonitorProjectLoad>(
        *c.Master, c.MsgSys, c.MainLog ? c.MainLog() : nullptr, c.SitesTree, c.PanelsTree, std::move(hooks));
    FSiteReading->LoadProject(document);
}

void TMonitorLifeCycle::loadXMLKvpPanel(const QDomDocument&, const QString& fileName)
{
    // Panel files are handed to the site reading's own loaders.
    WriteLog(QStringLiteral("Panel file not expected here: ") + fileName);
}

void TMonitorLifeCycle::PanelFileFailed(const QString& fileName, const QString& message)
{
    WriteLog(QStringLiteral("Panel file failed: ") + fileName + QStringLiteral(": ") + message);
}

void TMonitorLifeCycle::ProjectFileFailed(const QString& fileName, const QString& message)
{
    WriteLog(QStringLiteral("Project file failed: ") + fileName + QStringLiteral(": ") + message);
    FProjectFileFailure = fileName + QLatin1Char('\n') + message;
}

void TMonitorLifeCycle::UpdateLoadProgress(bool isLoading, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    if (FProjectLoaded || FIsClosing)
        return;
    QString text = isLoading
        ? TranslateOr(QStringLiteral("progress_loader_loading"), QStringLiteral("Loading"))
        : TranslateOr(QStringLiteral("progress_loader_building"), QStringLiteral("Building"));
    const auto part = [&text](const QString& data, const QString& key, const QString& fallback) {
        if (!data.isEmpty())
            text += QLatin1Char(' ') + TranslateOr(key, fallback) + QLatin1Char(' ') + data;
    };
    part(PanelData, QStringLiteral("progress_loader_panel"), QStringLiteral("panel"));
    part(ZoneData, QStringLiteral("progress_loader_zone"), QStringLiteral("zone"));
    part(SensorData, QStringLiteral("progress_loader_senzor"), QStringLiteral("sensor"));
    FContext.LoadProgress->SetProgress(currentProgress, overallProgress, text);
    FContext.LoadProgress->setVisible(currentProgress != overallProgress);
}

void TMonitorLifeCycle::HandleWorkerMessage(TMessage& message)
{
    const TMonitorLifeCycleContext& c = FContext;
    const QString text = message.Text;
    if (text == TLoaderMessages::KvpLoaded) {
        FProjectLoaded = true;
        StartLinks();
        // Panel files that could not be read are named, each with its reason; the rest of the site runs.
        if (FSiteReading && !FSiteReading->FailedPanelFiles().isEmpty()) {
            QString text = TranslateOr(TmyWorker::ErrReadKey, TmyWorker::ErrReadKey);
            const QStringList& files = FSiteReading->FailedPanelFiles();
            const QStringList& reasons = FSiteReading->FailedPanelReasons();
            for (qsizetype i = 0; i < files.size(); ++i)
                text += QStringLiteral("\n\n") + files[i] + QLatin1Char('\n') + reasons.value(i);
            c.Host->ShowCustomErrorMessage(text);
        }
    }
    if (text == TLoaderMessages::KvpError) {
        c.LoadProgress->hide();
        c.ShowLayouts();
        UpdateLoadProjectCommand();
        // The sentence, then the file and why it could not be read.
        const QString failure = std::exchange(FProjectFileFailure, QString());
        c.Host->ShowCustomErrorMessage(TranslateOr(TmyWorker::ErrReadKey, TmyWorker::ErrReadKey)
            + (failure.isEmpty() ? QString() : QStringLiteral("\n\n") + failure));
    }
    // The camera thread's reports: "UPDATE|<index>|<name>| ended " and
    // "ERRORSOCK|<error>|<index>| ended".
    const auto cameraIndex = [&text](int field) {
        bool ok = false;
        const int index = text.section(QLatin1Char('|'), field, field).trimmed().toInt(&ok);
        return ok ? index : -1;
    };
    if (text.startsWith(TCamThread::CommandErrorText + QLatin1Char('|'))) {
        CameraCommandError(cameraIndex(2), text.section(QLatin1Char('|'), 1, 1));
        return;
    }
    if (text.contains(QLatin1String("UPDATE")))
        c.RefreshCameraItem(cameraIndex(1));
    if (text.contains(QLatin1String("ERRORSOCK"))) {
        const int index = cameraIndex(2);
        c.RefreshCameraItem(index);
        // The camera's stream is ended in the relay; the GUI thread is not held while it goes.
        if (index >= 0 && c.MsgSys)
            c.MsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND,
                TCameraButtons::CommandText(TCameraButtons::TCommand::Stop, index));
    }
}

void TMonitorLifeCycle::CameraCommandError(int index, const QString& key)
{
    const TMasterObject* master = FContext.Master;
    const TsensorObject* camera = master && index >= 0 && index < master->AllCameras().size()
        ? master->AllCameras().at(index)
        : nullptr;
    if (!camera) {
        WriteLog(QStringLiteral("camera report for no camera: %1").arg(index));
        return;
    }
    const auto fallback = [&key] {
        if (key == TCamThread::KeyRelayNotOwn)
            return QStringLiteral(
                "The camera relay on the camera port is not the one this program started: the "
                "camera's user and password were not sent");
        if (key == TCamThread::KeyFieldsRefused)
            return QStringLiteral("The camera's name, user, password or address holds a character the camera "
                                  "relay cannot take: the request was not sent");
        if (key == TCamThread::KeyRelaySilent)
            return QStringLiteral("The camera relay does not answer its requests");
        if (key == TCamThread::KeyRelayClosed)
            return QStringLiteral("The camera relay closed the connection without answering the request");
        return QStringLiteral("The camera relay cannot be reached: the request was not sent");
    };
    const QString reason = TranslateOr(key, fallback());
    const QString name = camera->CustomName().isEmpty() ? camera->Name() : camera->CustomName();
    const TPanelObject* panel = master->FindPanelByID(camera->PanelID());
    TFireEventRow row;
    row.Labels = { TranslateOr(QStringLiteral("log_event_camera"), QStringLiteral("Camera")),
        TranslateOr(QStringLiteral("log_message_label_error"), QStringLiteral("Error")) };
    row.Values = { name, reason };
    row.TextColor = 0xFFB22222; // firebrick, as every command error row
    row.EventState = reason;
    row.EventDevice = name;
    row.EventPanel = panel ? panel->Name() : QString();
    // A request that failed waits for the operator, as every error row does.
    row.BothLogs = true;
    row.EventKey = QStringLiteral("error");
    AddToLog(row.Make());
    // The request failed: the row leaves its "Starting" mark and shows the state the camera is in as the
    // relay last reported it (none yet: the camera's resting look).
    if (FContext.RefreshCameraItem) {
        TsensorObject* shown = master->AllCameras().at(index);
        if (shown->CircleIndicator() == TCameraButtons::StartingIndicator)
            shown->SetCircleIndicator(QString());
        FContext.RefreshCameraItem(index);
    }
    const QString where = camera->PanelID().isNull()
        ? key
        : TValueText::GuidToText(camera->PanelID()) + QLatin1Char('|') + key;
    WriteLog(QStringLiteral("Link error: ") + where);
    if (!FIsClosing && FContext.ShowCameraError)
        FContext.ShowCameraError(where);
}

void TMonitorLifeCycle::loadKvp_btnClick()
{
    // A project goes into an empty site only: replacing a loaded site would pull the model from under the
    // running links, so once a project is loaded the command is refused.
    if (FLinksStarted || FSiteReading || FIsClosing) {
        WriteLog(QStringLiteral("Load Project refused: a project is loaded"));
        return;
    }
    const QString file
        = QFileDialog::getOpenFileName(FContext.Window, QString(), QString(), QStringLiteral("kvp (*.kvp)"));
    if (file.isEmpty())
        return;
    FContext.OfferLoadProject(false);
    FContext.LoadProgress->ShowProgress(
        TranslateOr(QStringLiteral("label_loading"), QStringLiteral("Loading")));
    StartLoad(file);
}

// ---------------------------------------------------------------------------------------------------
// What the links hand over

QObject* TMonitorLifeCycle::LinkCallContext()
{
    return FContext.Window;
}

void TMonitorLifeCycle::AddToLog(std::unique_ptr<TeventLogItem> row)
{
    FContext.AddToLog(std::move(row));
}

void TMonitorLifeCycle::SetLinkItemEnabled(const QUuid& key, bool enabled)
{
    FContext.SetLinkItemEnabled(key, enabled);
}

void TMonitorLifeCycle::ShowLinkError(const QString& text)
{
    WriteLog(QStringLiteral("Link error: ") + text);
    if (!FIsClosing)
        FContext.ShowPanelError(text);
}

void TMonitorLifeCycle::ShowLinkProgress(int current, int overall, const QString& text)
{
    // Once the project is loaded the overlay never comes back: a link that reads its panel again (after
    // an alarm, or back from offline) must not cover the plan the operator is watching.
    if (FIsClosing || FProjectLoaded)
        return;
    FContext.LoadProgress->ShowProgress(
        overall > 0 ? QStringLiteral("%1 (%2/%3)").arg(text).arg(current).arg(overall) : text);
}

void TMonitorLifeCycle::HideLinkProgress()
{
    // The start-up's own progress stays until the project is read.
    if (FLinksStarted)
        FContext.LoadProgress->hide();
}

void TMonitorLifeCycle::RestoreMainWindow()
{
    QWidget* window = FContext.Window;
    window->showNormal();
    window->raise();
    window->activateWindow();
    QApplication::alert(window);
}

void TMonitorLifeCycle::RepaintMainWindow()
{
    FContext.RepaintWindow();
}

// ---------------------------------------------------------------------------------------------------
// Close

QString TMonitorLifeCycle::ExitQuestion(int pending)
{
    // The operator learns what closing leaves behind: the events in the list that wait for a
    // confirmation.
    if (pending == 1)
        return TranslateOr(QStringLiteral("confirm_exit_pending_one"),
            QStringLiteral("One event in the event list has not been confirmed. Do you really want to close "
                           "the program?"));
    if (pending > 1)
        return TranslateOr(QStringLiteral("confirm_exit_pending"),
            QStringLiteral("%1 events in the event list have not been confirmed. Do you really want to close "
                           "the program?"))
            .arg(pending);
    return TranslateOr(QStringLiteral("confirm_exit"), QStringLiteral("Are you sure?"));
}

bool TMonitorLifeCycle::FormCloseQuery()
{
    const TMonitorLifeCycleContext& c = FContext;
    if (FCloseAllowed || FEnding)
        return true;
    // 1.
    if (c.Database->Session().LoggedIn() && FAskOnClose) {
        if (c.Host->ShowCustomQuotationMessage(ExitQuestion(c.PendingEvents())) != mrYes)
            return false;
        const QString message = TranslateOr(QStringLiteral("closing_txt"), QStringLiteral("Closing..."));
        WriteLog(QStringLiteral("Closing..."));
        ShowClosingOverlay(message);
        TVantorThreadBase::ServeEventsHoldingInput();
    }
    // 2.
    FIsClosing = true;
    // 3.
    WriteLog(QStringLiteral("Exiting..."));
    PauseServing(50);
    // 4. The journal written out, then the database log stopped. Rows that a failing database kept back
    // are said before the window goes: the operator is the one who must know that they are missing.
    qint64 unwritten = 0;
    try {
        TRecordsShutdown::Run(c.JournalStallTimeoutMs, &unwritten);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow: records shut-down");
    }
    if (unwritten > 0) {
        WriteLog(QStringLiteral("%1 journal rows could not be written").arg(unwritten));
        c.Host->ShowCustomErrorMessage(TranslateOr(QStringLiteral("journal_rows_not_written"),
            QStringLiteral("%1 event journal entries could not be written to the database."))
                                           .arg(unwritten));
    }
    // 5.
    try {
        c.MsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, ShutdownCommand);
        TVantorThreadBase::ServeEventsHoldingInput();
        PauseServing(100);
    } catch (...) {
        WriteLog(ClosingError(std::current_exception()));
    }
    // 6. and 7.
    StopLinks(true);
    WriteLog(QStringLiteral("Closed  -  %1").arg(TVantorMainWindow::NameIntruderManager));
    PauseServing(100);
    FCloseAllowed = true;
    // 8.
    c.EndMainLog();
    return true;
}

void TMonitorLifeCycle::StopLink(const QString& name, std::unique_ptr<TVantorThreadBase>& link,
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
        WriteLog(ClosingError(std::current_exception()));
    }
}

void TMonitorLifeCycle::StopLinks(bool logging)
{
    Q_UNUSED(logging)
    // Each link ends before the next is told to; none is freed before all have ended, since the pollers
    // and the reply decoder use the global executor's queues, and the pollers the operation log, up to
    // their last step.
    std::vector<std::unique_ptr<TVantorThreadBase>> stopped;
    if (FireExecutor && FireExecutor->Started())
        StopLink(TVantorMainWindow::NameFireExecutor, FireExecutor, stopped);
    for (auto& poller : FirePollers)
        if (poller && poller->Started())
            StopLink(TVantorMainWindow::NameFirePoller, poller, stopped);
    if (FireReplyDecoder && FireReplyDecoder->Started())
        StopLink(TVantorMainWindow::NameFireReplyDecoder, FireReplyDecoder, stopped);
    if (FOperationLog && FOperationLog->Started()) {
        std::unique_ptr<TVantorThreadBase> log(FOperationLog.release());
        StopLink(TVantorMainWindow::NameOperationLog, log, stopped);
    }
    if (IntruderThreadManager && !IntruderThreadManager->Terminated())
        StopLink(TVantorMainWindow::NameIntruderManager, IntruderThreadManager, stopped);
    try {
        if (FContext.Links)
            FContext.Links->LinksStopped();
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
        WriteLog(ClosingError(std::current_exception()));
    }
}

void TMonitorLifeCycle::StopAll()
{
    FIsClosing = true;
    StopLinks(false);
    if (MStateMachine && MStateMachine->HasThread())
        MStateMachine->Stop();
    MStateMachine.reset();
    // Last, once the camera link has told its relay to end.
    if (FContext.Links)
        FContext.Links->EndRelays();
}

void TMonitorLifeCycle::ShowClosingOverlay(const QString& message)
{
    FContext.ClosingOverlay->ShowMessage(message);
    FContext.Window->setWindowTitle(FContext.Window->windowTitle() + QLatin1Char(' ') + message);
}
