#pragma once
// The panel and camera links as the monitor's main window starts and stops them. The window only knows
// this interface: the program block hands it the real links (TWatchdeskLinks), tests hand it fakes, so
// the start and stop orders are the window's own and are tested without panels.
#include "model/services/thread_base.h"

#include <QUuid>

#include <memory>

class TFireJobRouter;
class TUDLCommandExecutor;
class TLogFile;
class TMasterObject;
class TMessagingSystem;
class TMonitorLinkHost;

// What the links are started with.
struct TMonitorLinkContext {
    TMasterObject* Master = nullptr;
    TMessagingSystem* MsgSys = nullptr;
    // "Operation.txt", shared by the fire pollers.
    TLogFile* OperationLog = nullptr;
    // The window's main log.
    TLogFile* MainLog = nullptr;
    // Where the links' rows, errors and progress go (the window).
    TMonitorLinkHost* Host = nullptr;
    // The window's debug switch: the links write their extra diagnostic lines.
    bool DebugMode = false;
};

// The camera link once started: its state machine and camera thread.
class TMonitorCameraLink {
public:
    virtual ~TMonitorCameraLink() = default;
    // Whether a camera thread exists.
    virtual bool HasThread() const = 0;
    // Stops the camera thread and waits for it, serving its calls to the GUI thread meanwhile.
    virtual void Stop() = 0;
};

// Starts one link each; a link that this build of the program does not hold gives none and the window
// goes on without it. Every call runs on the GUI thread; every thread given back is started already.
class TMonitorLinkStarter {
public:
    virtual ~TMonitorLinkStarter() = default;

    // The global fire executor with its two command queues and its reply queue (and its log
    // "commExectuioner.txt").
    virtual std::unique_ptr<TVantorThreadBase> StartFireExecutor(const TMonitorLinkContext& context) = 0;
    // The poller of the fire panel at that index of the site's fire panel list.
    virtual std::unique_ptr<TVantorThreadBase> StartFirePoller(
        const TMonitorLinkContext& context, int panelIndex)
        = 0;
    // The intruder thread manager, which starts the threads of every intruder panel.
    virtual std::unique_ptr<TVantorThreadBase> StartIntruderThreadManager(const TMonitorLinkContext& context)
        = 0;
    // The fire reply decoder on the global fire executor's replies.
    virtual std::unique_ptr<TVantorThreadBase> StartFireReplyDecoder(const TMonitorLinkContext& context) = 0;
    // Starts the camera relay program; whether it started.
    virtual bool StartCameraRelay() = 0;
    // The camera state machine and its thread.
    virtual std::unique_ptr<TMonitorCameraLink> StartCameraLink(const TMonitorLinkContext& context) = 0;
    // Starts the sound relay program; whether it started.
    virtual bool StartSoundRelay() = 0;

    // Where the operator's fire jobs go while the fire link runs; none without one.
    virtual TFireJobRouter* FireJobs() { return nullptr; }
    // The executor of an intruder panel while the intruder link runs; none otherwise.
    virtual TUDLCommandExecutor* IntruderExecutor(const QUuid& panelId, bool kelto)
    {
        Q_UNUSED(panelId);
        Q_UNUSED(kelto);
        return nullptr;
    }
    // Every link given out has been stopped (not yet freed): nothing may be routed to them any more.
    virtual void LinksStopped() { }
    // The links and the camera link have stopped: the relay programs started are told to end and waited
    // for. Again does nothing.
    virtual void EndRelays() { }
};
