#pragma once
// watchdesk's start-up and close: the first show's steps (style, languages, panel sizes, database,
// login, project load), the links started once the project is read, and the close in a fixed order
// that stops every link before anything they use goes. It is the loader's sink for the project's root
// file and the links' host: it holds the project's reading, the links while they run, the operation log
// and the state of the start and of the close, and routes the "vantor" logging category into the main
// log. What it needs of the window comes as a context and hooks (TMonitorLifeCycleContext).
#include "monitor/monitor_dialogs.h"
#include "monitor/monitor_link_host.h"
#include "monitor/monitor_links.h"
#include "project/loader_sink.h"

#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QDomDocument;
class QTreeWidget;
class QWidget;
class TBusyOverlay;
class TFormHost;
class TLogFile;
class TMasterObject;
class TMessagingSystem;
class TMonitorDatabase;
class TMonitorProjectLoad;
class TVantorThreadBase;
class TeventLogItem;
struct TMessage;

// What the life cycle works on: the window's parts it is handed and the steps it asks of the others.
struct TMonitorLifeCycleContext {
    // The window: shown and captioned, the dialogs' parent and the context the links' calls queue to.
    QWidget* Window = nullptr;
    // The texts and boxes (and the login form's host).
    TFormHost* Host = nullptr;
    TMonitorDatabase* Database = nullptr;
    TMasterObject* Master = nullptr;
    TMessagingSystem* MsgSys = nullptr;
    // The trees the project is built into.
    QTreeWidget* SitesTree = nullptr;
    QTreeWidget* PanelsTree = nullptr;
    // The load overlay and the close overlay.
    TBusyOverlay* LoadProgress = nullptr;
    TBusyOverlay* ClosingOverlay = nullptr;
    // The links (none: none is started) and the login form shown when the silent login fails.
    TMonitorLinkStarter* Links = nullptr;
    std::function<void(TFormHost& host, TUserSession& session, QWidget* window)> ShowLogin;
    int JournalStallTimeoutMs = 0;
    // Ends the process at once with an exit code (none: leave the event loop).
    std::function<void(int)> EndProcess;

    // ---- the window's main log: written, handed to the links and the loader, ended at the close ----
    std::function<TLogFile*()> MainLog;
    std::function<void()> EndMainLog;

    // ---- the first show's steps of the other panes ----
    std::function<void()> ApplyStyle;
    std::function<void()> PopulateLanguages;
    std::function<void(const QString& name)> SelectLanguage;
    std::function<void()> RestorePanelSizes;
    // The footer's commands follow the logged user's rights.
    std::function<void()> ApplyAccess;
    // The footer's debug layout with its load command shown or hidden.
    std::function<void(bool offered)> OfferLoadProject;
    // Once the project is read: the columns shown, the trees' captions coloured, a plan shown.
    std::function<void()> ShowLayouts;
    std::function<void()> ColourTreeCaptions;
    std::function<void()> ShowFirstPlan;
    // The camera at that position of the site's camera list shows its state on its tree row.
    std::function<void(int index)> RefreshCameraItem;
    // How many events wait for a confirmation, listed or held back from a full list (the close question
    // names them).
    std::function<int()> PendingEvents;

    // ---- what the links hand over that other panes show ----
    std::function<void(std::unique_ptr<TeventLogItem> row)> AddToLog;
    std::function<void(const QUuid& key, bool enabled)> SetLinkItemEnabled;
    // A panel command's error: at the panel's row or in the error box.
    std::function<void(const QString& text)> ShowPanelError;
    // A camera request's error, as a panel command's under the camera's own title.
    std::function<void(const QString& text)> ShowCameraError;
    std::function<void()> RepaintWindow;
};

class TMonitorLifeCycle : public TLoaderSink, public TMonitorLinkHost {
public:
    explicit TMonitorLifeCycle(TMonitorLifeCycleContext context);
    ~TMonitorLifeCycle() override;
    TMonitorLifeCycle(const TMonitorLifeCycle&) = delete;
    TMonitorLifeCycle& operator=(const TMonitorLifeCycle&) = delete;

    // The first show's start-up sequence (runs once).
    void FormShow();
    // The close query: true when the close is allowed (the links are stopped by then).
    bool FormCloseQuery();
    // The close question: how many events of the list wait for a confirmation (none: the plain question).
    static QString ExitQuestion(int pending);
    // Starts the links once the project is read (once).
    void StartLinks();
    // Whatever a close query did not stop: the links, then the camera link. The close has begun.
    void StopAll();
    // The next close asks nothing (a run nobody attends, a login cancelled with nobody logged in).
    void SkipExitQuestion() { FAskOnClose = false; }
    // Ends the process at once with that exit code; the close that follows asks nothing.
    void EndProcess(int code);

    // ---- the project ----
    void UpdateLoadProgress(bool isLoading, int currentProgress, int overallProgress,
        const QString& PanelData, const QString& ZoneData, const QString& SensorData);
    // The loader's and the camera thread's reports ("KVP LOADED" starts the links).
    void HandleWorkerMessage(TMessage& message);
    // Loads a project chosen by hand into an empty site.
    void loadKvp_btnClick();
    // The load command is offered only where a load is safe.
    void UpdateLoadProjectCommand();
    // Before the site goes: its reading (which the plans' items are made by) goes first.
    void ForgetSite();

    // ---- its state that the rest of the window reads ----
    TMonitorProjectLoad* ProjectLoad() const { return FSiteReading.get(); }
    bool ProjectLoaded() const { return FProjectLoaded; }
    bool LinksStarted() const { return FLinksStarted; }
    bool IsClosing() const { return FIsClosing; }
    bool DebugMode() const { return FIsDebug; }
    TLogFile* OperationLog() const { return FOperationLog.get(); }
    // The window's state changed (asked from link threads, so kept apart).
    void SetMinimized(bool minimized) { FMinimized.store(minimized, std::memory_order_relaxed); }

    // ---- TLoaderSink: the project's root file, handed over by the loader thread ----
    void LoadKvpDocument(const QDomDocument& document, const QString& fileName) override;
    void loadXMLKvpPanel(const QDomDocument& document, const QString& fileName) override;
    void PanelFileFailed(const QString& fileName, const QString& message) override;
    void ProjectFileFailed(const QString& fileName, const QString& message) override;

    // ---- TMonitorLinkHost: what the links hand over, on the GUI thread ----
    QObject* LinkCallContext() override;
    void AddToLog(std::unique_ptr<TeventLogItem> row) override;
    void SetLinkItemEnabled(const QUuid& key, bool enabled) override;
    void ShowLinkError(const QString& text) override;
    void ShowLinkProgress(int current, int overall, const QString& text) override;
    void HideLinkProgress() override;
    // Read by link threads: the answer is kept up to date on each change of the window's state.
    bool MainWindowMinimized() const override { return FMinimized.load(std::memory_order_relaxed); }
    void RestoreMainWindow() override;
    void RepaintMainWindow() override;

    // Lines of the "vantor" logging category go to log as well (none: no longer).
    static void RouteLog(TLogFile* log);
    // A short pause of the GUI thread that keeps serving queued calls and posted messages (never input).
    static void PauseServing(int ms);
    static QString ClosingError(const std::exception_ptr& error);

private:
    void LoginAtStart();
    void StopLinks(bool logging);
    void StopLink(const QString& name, std::unique_ptr<TVantorThreadBase>& link,
        std::vector<std::unique_ptr<TVantorThreadBase>>& stopped);
    void ShowClosingOverlay(const QString& message);
    // An operator's camera request that could not be made (the camera thread's CMDERROR report): an
    // error row, the camera's row back to the camera's state, and the camera error callout at the
    // camera's panel (the error box without one).
    void CameraCommandError(int index, const QString& key);
    void WriteLog(const QString& line) const;
    void StartLoad(const QString& file);

    TMonitorLifeCycleContext FContext;
    // The links, held for the time they run.
    std::unique_ptr<TVantorThreadBase> FireExecutor;
    std::vector<std::unique_ptr<TVantorThreadBase>> FirePollers;
    std::unique_ptr<TVantorThreadBase> IntruderThreadManager;
    std::unique_ptr<TVantorThreadBase> FireReplyDecoder;
    std::unique_ptr<TMonitorCameraLink> MStateMachine;
    // "Operation.txt", from the start-up on; the fire pollers and the operator's commands write it.
    std::unique_ptr<TLogFile> FOperationLog;
    // The project's reading (none before the load starts).
    std::unique_ptr<TMonitorProjectLoad> FSiteReading;

    bool FStartedUp = false;
    bool FLinksStarted = false;
    bool FProjectLoaded = false;
    // Why the project file could not be read, until the box for "KVP ERROR" says it.
    QString FProjectFileFailure;
    bool FIsDebug = false;
    bool FIsClosing = false;
    bool FEnding = false;
    bool FAskOnClose = true;
    bool FCloseAllowed = false;
    std::atomic<bool> FMinimized { false };
};
