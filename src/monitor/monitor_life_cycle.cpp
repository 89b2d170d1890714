#include "monitor/monitor_life_cycle.h"

#include "model/services/email_settings.h"
#include "model/services/log_file.h"
#include "model/plans/master_object.h"
#include "model/services/messaging.h"
#include "model/services/project_file_names.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"
#include "monitor/camera_buttons.h"
#include "monitor/login_form.h"
#include "monitor/monitor_footer.h"
#include "monitor/monitor_project_load.h"
#include "monitor/monitor_site_view.h"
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

#include <QCoreApplication>
#include <QFileDialog>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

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

TMonitorLifeCycle::TMonitorLifeCycle(TVantorMainWindow& window)
    : FWindow(window)
{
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
    TVantorMainWindow& w = FWindow;
    if (w.FStartedUp)
        return;
    w.FStartedUp = true;
    // 1. The style in force, on the window and every dialog.
    w.ApplyStyle(w.FStyle);
    // 2.
    w.showMaximized();
    // 3. and 4.
    w.WriteLog(QStringLiteral("Populate languages"));
    w.PopulateLanguages();
    const QString lang = TRegistryStrings::ReadRegistryString(TVantorMainWindow::RegLang);
    w.WriteLog(QStringLiteral("%1: %2").arg(QStringLiteral("setting language to"), lang));
    w.SelectLanguage(lang);
    // 5. The single copy of the program is ensured by the program block, before anything else runs.
    // 6.
    w.RestorePanelSizes();
    // 7. and 8.
    w.Access().Logout();
    w.WriteLog(QStringLiteral("Login user..."));
    if (w.check_db())
        LoginAtStart();
    if (w.FEnding)
        return;
    // 9.
    w.WriteLog(
        QStringLiteral("%1: %2").arg(QStringLiteral("Login successful"), w.Access().loggedUser().username));
    w.ApplyAccessToControls();
    // 10.
    w.FIsDebug = w.ReadDebugSwitch();
    TSQLBaseManager::SetDebugMode(w.FIsDebug);
    w.UpdateLoadProjectCommand();
    w.FIsClosing = false;
    // 11.
    w.FOperationLog = std::make_unique<TLogFile>(TVantorMainWindow::OperationLogName, true);
    // 12.
    w.FLoadProgress->ShowProgress(TranslateOr(QStringLiteral("label_loading"), QStringLiteral("Loading")));
    // 13.
    TmyWorker::StartLoad(TProjectFileNames::RootFile, QStringLiteral("KVP"), TProgramMode::Monitor, w, &w,
        w.FMsgSys, w.FLog.get());
}

void TMonitorLifeCycle::LoginAtStart()
{
    TVantorMainWindow& w = FWindow;
    // The login form logs the configured account in without being shown, and only that account; it is
    // shown when that fails. Either way the login goes into the window's one session.
    TloginForm login(w, w.Access(), &w);
    login.SilentLogin(TUserAccess::SilentLoginUser(), TVantorSettings::SilentLoginPassword());
    if (!login.IsLoginFailed())
        return;
    w.WriteLog(QStringLiteral("Silent login failed"));
    if (w.FParts.Dialogs.ShowLogin && !w.FEnding)
        w.FParts.Dialogs.ShowLogin(w, w.Access(), &w);
}

void TMonitorLifeCycle::StartLinks()
{
    TVantorMainWindow& w = FWindow;
    if (w.FLinksStarted || w.FIsClosing) {
        w.WriteLog(QStringLiteral("KVP LOADED again: the links run already"));
        return;
    }
    w.FLinksStarted = true;
    // 1.
    if (!w.Fmaster->VirtualZones().isEmpty())
        w.ShowPlan(w.Fmaster->VirtualZones().first());
    TMonitorLinkStarter* links = w.FParts.Links.get();
    const TMonitorLinkContext context { w.Fmaster.get(), w.FMsgSys, w.FOperationLog.get(), w.FLog.get(), &w,
        w.FIsDebug };
    // One link that fails to start is logged; the others still start.
    const auto guarded = [&w](const QString& what, const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            w.WriteLog(QStringLiteral("Error in starting %1: %2")
                           .arg(what, TVantorThreadBase::FormatError(std::current_exception())));
        }
    };
    if (links) {
        // 2.
        guarded(
            TVantorMainWindow::NameFireExecutor, [&] { FireExecutor = links->StartFireExecutor(context); });
        // 3.
        FirePollers.clear();
        for (int i = 0; i < w.Fmaster->Panels().size(); ++i)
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
        if (!w.Fmaster->AllCameras().isEmpty())
            guarded(QStringLiteral("camera link"), [&] {
                if (!links->StartCameraRelay())
                    w.WriteLog(QStringLiteral("camrelay not started"));
                MStateMachine = links->StartCameraLink(context);
            });
        // 7.
        guarded(QStringLiteral("soundrelay"), [&] {
            if (!links->StartSoundRelay())
                w.WriteLog(QStringLiteral("soundrelay not started"));
        });
    }
    // 8.
    w.ColourTreeCaptions();
    w.FLoadProgress->hide();
    w.ShowLayouts();
    w.UpdateLoadProjectCommand();
}

// ---------------------------------------------------------------------------------------------------
// The project

void TMonitorLifeCycle::LoadKvpDocument(const QDomDocument& document, const QString& fileName)
{
    Q_UNUSED(fileName)
    TVantorMainWindow& w = FWindow;
    TMonitorProjectLoad::THooks hooks;
    hooks.Progress = [&w](bool isLoading, int current, int overall, const QString& panel, const QString& zone,
                         const QString& sensor) {
        w.UpdateLoadProgress(isLoading, current, overall, panel, zone, sensor);
    };
    hooks.ProcessPendingMessages
        = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    hooks.MailSelections = [&w](const QList<QUuid>& panelIds) {
        // One opening of the database for all panels; the first failure is shown.
        QHash<QUuid, TEmailSettingsList> selections;
        QString failure;
        try {
            TOpenScope open(w.Db());
            for (const QUuid& id : panelIds) {
                QString panelFailure;
                selections.insert(
                    id, TPanelReceiverStore::LoadEmailSelectionPerPanel(w.Db(), id, &panelFailure));
                if (failure.isEmpty())
                    failure = panelFailure;
            }
        } catch (const std::exception& e) {
            failure = ErrorMessage(e);
        }
        if (!failure.isEmpty())
            w.ShowCustomErrorMessage(
                w.translateMessage(QStringLiteral("label_load_from_db_failed")) + QLatin1Char('\r') + failure,
                true);
        return selections;
    };
    hooks.BuildFailure = [&w](const QString& message) { w.ShowCustomErrorMessage(message, true); };
    hooks.SystemPlanName = [&w] { return w.translateMessage(QStringLiteral("System_Plan_Name")); };
    w.FSiteReading = std::make_unique<TMonitorProjectLoad>(
        *w.Fmaster, w.FMsgSys, w.FLog.get(), w.TreeView1(), w.TreeViewPanels_Tview(), std::move(hooks));
    w.FSiteReading->LoadProject(document);
}

void TMonitorLifeCycle::UpdateLoadProgress(bool isLoading, int currentProgress, int overallProgress,
    const QString& PanelData, const QString& ZoneData, const QString& SensorData)
{
    TVantorMainWindow& w = FWindow;
    if (w.FProjectLoaded || w.FIsClosing)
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
    w.FLoadProgress->SetProgress(currentProgress, overallProgress, text);
    w.FLoadProgress->setVisible(currentProgress != overallProgress);
}

void TMonitorLifeCycle::HandleWorkerMessage(TMessage& message)
{
    TVantorMainWindow& w = FWindow;
    const QString text = message.Text;
    if (text == TLoaderMessages::KvpLoaded) {
        w.FProjectLoaded = true;
        StartLinks();
        // Panel files that could not be read are named, each with its reason; the rest of the site runs.
        if (w.FSiteReading && !w.FSiteReading->FailedPanelFiles().isEmpty()) {
            QString text = TranslateOr(TmyWorker::ErrReadKey, TmyWorker::ErrReadKey);
            const QStringList& files = w.FSiteReading->FailedPanelFiles();
            const QStringList& reasons = w.FSiteReading->FailedPanelReasons();
            for (qsizetype i = 0; i < files.size(); ++i)
                text += QStringLiteral("\n\n") + files[i] + QLatin1Char('\n') + reasons.value(i);
            w.ShowCustomErrorMessage(text, true);
        }
    }
    if (text == TLoaderMessages::KvpError) {
        w.FLoadProgress->hide();
        w.ShowLayouts();
        w.UpdateLoadProjectCommand();
        // The sentence, then the file and why it could not be read.
        const QString failure = std::exchange(w.FProjectFileFailure, QString());
        w.ShowCustomErrorMessage(TranslateOr(TmyWorker::ErrReadKey, TmyWorker::ErrReadKey)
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
        w.RefreshCameraItem(cameraIndex(1));
    if (text.contains(QLatin1String("ERRORSOCK"))) {
        const int index = cameraIndex(2);
        w.RefreshCameraItem(index);
        // The camera's stream is ended in the relay; the GUI thread is not held while it goes.
        if (index >= 0 && w.FMsgSys)
            w.FMsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND,
                TCameraButtons::CommandText(TCameraButtons::TCommand::Stop, index));
    }
}

void TMonitorLifeCycle::loadKvp_btnClick()
{
    TVantorMainWindow& w = FWindow;
    // A project goes into an empty site only: replacing a loaded site would pull the model from under the
    // running links, so once a project is loaded the command is refused.
    if (w.FLinksStarted || w.FSiteReading || w.FIsClosing) {
        w.WriteLog(QStringLiteral("Load Project refused: a project is loaded"));
        return;
    }
    const QString file
        = QFileDialog::getOpenFileName(&w, QString(), QString(), QStringLiteral("kvp (*.kvp)"));
    if (file.isEmpty())
        return;
    w.FFooter->DebugLayout()->hide();
    w.FLoadProgress->ShowProgress(TranslateOr(QStringLiteral("label_loading"), QStringLiteral("Loading")));
    TmyWorker::StartLoad(file, QStringLiteral("KVP"), TProgramMode::Monitor, w, &w, w.FMsgSys, w.FLog.get());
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
    TVantorMainWindow& w = FWindow;
    if (w.FCloseAllowed || w.FEnding)
        return true;
    // 1.
    if (w.Access().LoggedIn() && w.FAskOnClose) {
        if (w.ShowCustomQuotationMessage(ExitQuestion(w.FEventPane->Model().PendingCount())) != mrYes)
            return false;
        const QString message = TranslateOr(QStringLiteral("closing_txt"), QStringLiteral("Closing..."));
        w.WriteLog(QStringLiteral("Closing..."));
        ShowClosingOverlay(message);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // 2.
    w.FIsClosing = true;
    // 3.
    w.WriteLog(QStringLiteral("Exiting..."));
    PauseServing(50);
    // 4. The journal written out, then the database log stopped. Rows that a failing database kept back
    // are said before the window goes: the operator is the one who must know that they are missing.
    qint64 unwritten = 0;
    try {
        TRecordsShutdown::Run(w.FParts.JournalStallTimeoutMs, &unwritten);
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow: records shut-down");
    }
    if (unwritten > 0) {
        w.WriteLog(QStringLiteral("%1 journal rows could not be written").arg(unwritten));
        w.ShowCustomErrorMessage(
            TranslateOr(QStringLiteral("journal_rows_not_written"),
                QStringLiteral("%1 event journal entries could not be written to the database."))
                .arg(unwritten),
            true);
    }
    // 5.
    try {
        w.FMsgSys->PostMessage(TMessagingSystem::WM_CAMERA_COMMAND, ShutdownCommand);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        PauseServing(100);
    } catch (...) {
        w.WriteLog(ClosingError(std::current_exception()));
    }
    // 6. and 7.
    StopLinks(true);
    w.WriteLog(QStringLiteral("Closed  -  %1").arg(TVantorMainWindow::NameIntruderManager));
    PauseServing(100);
    w.FCloseAllowed = true;
    // 8.
    try {
        if (w.FLog && !w.FLog->Terminated()) {
            RouteLog(nullptr);
            w.FLog->Terminate();
            w.FLog->WaitFor();
            w.FLog.reset();
        }
    } catch (...) {
        TVantorLog::Caught("TVantorMainWindow: main log");
    }
    return true;
}

void TMonitorLifeCycle::StopLink(const QString& name, std::unique_ptr<TVantorThreadBase>& link,
    std::vector<std::unique_ptr<TVantorThreadBase>>& stopped)
{
    try {
        FWindow.WriteLog(QStringLiteral("Closing  -  %1").arg(name));
        link->Terminate();
        // Waits serving the calls the thread hands to the GUI thread, so a thread in the middle of one can
        // end.
        link->WaitFor();
        stopped.push_back(std::move(link));
    } catch (...) {
        FWindow.WriteLog(ClosingError(std::current_exception()));
    }
}

void TMonitorLifeCycle::StopLinks(bool logging)
{
    Q_UNUSED(logging)
    TVantorMainWindow& w = FWindow;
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
    if (w.FOperationLog && w.FOperationLog->Started()) {
        std::unique_ptr<TVantorThreadBase> log(w.FOperationLog.release());
        StopLink(TVantorMainWindow::NameOperationLog, log, stopped);
    }
    if (IntruderThreadManager && !IntruderThreadManager->Terminated())
        StopLink(TVantorMainWindow::NameIntruderManager, IntruderThreadManager, stopped);
    try {
        if (w.FParts.Links)
            w.FParts.Links->LinksStopped();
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
        w.WriteLog(ClosingError(std::current_exception()));
    }
}

void TMonitorLifeCycle::StopAll()
{
    StopLinks(false);
    if (MStateMachine && MStateMachine->HasThread())
        MStateMachine->Stop();
    MStateMachine.reset();
    // Last, once the camera link has told its relay to end.
    if (FWindow.FParts.Links)
        FWindow.FParts.Links->EndRelays();
}

void TMonitorLifeCycle::ShowClosingOverlay(const QString& message)
{
    FWindow.FClosingOverlay->ShowMessage(message);
    FWindow.setWindowTitle(FWindow.windowTitle() + QLatin1Char(' ') + message);
}
