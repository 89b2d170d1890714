#pragma once
// watchdesk's start-up and close: the first show's steps (style, languages, panel sizes, database,
// login, project load), the links started once the project is read, and the close in a fixed order
// that stops every link before anything they use goes. It holds the links while they run and routes the
// "vantor" logging category into the window's main log.
#include "monitor/monitor_links.h"

#include <QString>

#include <exception>
#include <memory>
#include <vector>

class QDomDocument;
class TLogFile;
class TVantorMainWindow;
class TVantorThreadBase;
struct TMessage;

class TMonitorLifeCycle {
public:
    explicit TMonitorLifeCycle(TVantorMainWindow& window);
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
    // Whatever a close query did not stop: the links, then the camera link.
    void StopAll();

    // ---- the project ----
    // The project's root file read: the site is built into the trees and the plans.
    void LoadKvpDocument(const QDomDocument& document, const QString& fileName);
    void UpdateLoadProgress(bool isLoading, int currentProgress, int overallProgress,
        const QString& PanelData, const QString& ZoneData, const QString& SensorData);
    // The loader's and the camera thread's reports ("KVP LOADED" starts the links).
    void HandleWorkerMessage(TMessage& message);
    // Loads a project chosen by hand into an empty site.
    void loadKvp_btnClick();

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

    TVantorMainWindow& FWindow;
    // The links, held for the time they run.
    std::unique_ptr<TVantorThreadBase> FireExecutor;
    std::vector<std::unique_ptr<TVantorThreadBase>> FirePollers;
    std::unique_ptr<TVantorThreadBase> IntruderThreadManager;
    std::unique_ptr<TVantorThreadBase> FireReplyDecoder;
    std::unique_ptr<TMonitorCameraLink> MStateMachine;
};
