#pragma once
// The links of the watchdesk program: the fire link (the global executor with its queues, one poller per
// fire panel, the reply decoder and the router of the operator's jobs), the intruder link's thread
// manager, the camera link on the camera relay this program started, and the camera and sound relay
// programs, started by absolute path without a shell. All of them report to the window through one
// sink (TMonitorLinkSink).
#include "fire_link/fire_link_options.h"
#include "intruder_link/intruder_link_timings.h"
#include "monitor/monitor_links.h"

#include "model/services/relay_process.h"

#include <QString>
#include <QStringList>

#include <memory>

class TCommExecutioner;
class TFireJobRouter;
class TLogFile;
class TMbusManager;
class TMonitorLinkSink;
class TThreadManagerCreator;

class TWatchdeskLinks : public TMonitorLinkStarter {
public:
    // Settings naming each relay's program (a file name in the program's folder, or an absolute path)
    // and the arguments it is started with (a list; none when not set).
    static const QString KeyCamRelayProgram; // "relays/camrelay", default "camrelay"
    static const QString KeyCamRelayArguments; // "relays/camrelayArguments"
    static const QString KeySoundRelayProgram; // "relays/soundrelay", default "soundrelay"
    static const QString KeySoundRelayArguments; // "relays/soundrelayArguments"
    // The global fire executor's log.
    static const QString ExecutorLogName; // "commExectuioner.txt"

    // The links' periods and time-outs: their own defaults unless given (tests shorten them).
    explicit TWatchdeskLinks(const TFireLinkOptions& fireOptions = {},
        const TIntruderLinkTimings& intruder = TIntruderLinkTimings::FromSettings());
    // The window has stopped and freed every link by now; the sink and the executor's log go last.
    ~TWatchdeskLinks() override;

    std::unique_ptr<TVantorThreadBase> StartFireExecutor(const TMonitorLinkContext& context) override;
    std::unique_ptr<TVantorThreadBase> StartFirePoller(
        const TMonitorLinkContext& context, int panelIndex) override;
    std::unique_ptr<TVantorThreadBase> StartIntruderThreadManager(
        const TMonitorLinkContext& context) override;
    std::unique_ptr<TVantorThreadBase> StartFireReplyDecoder(const TMonitorLinkContext& context) override;
    bool StartCameraRelay() override;
    std::unique_ptr<TMonitorCameraLink> StartCameraLink(const TMonitorLinkContext& context) override;
    bool StartSoundRelay() override;
    TFireJobRouter* FireJobs() override { return FRouter.get(); }
    TUDLCommandExecutor* IntruderExecutor(const QUuid& panelId, bool kelto) override;
    void LinksStopped() override;
    // The sound relay is sent its shutdown (after every sound asked before it; a relay still starting is
    // given until RelayStartMs after its start to listen first); the camera relay has had its own from
    // the camera link. A relay still running RelayEndGraceMs later is ended by its process.
    void EndRelays() override;
    static constexpr int RelayEndGraceMs = 2000;
    static constexpr int RelayStartMs = 10000;

    // The relay processes as started (pid 0 before a start).
    const TRelayProcess& CamRelay() const { return FCamRelay; }
    const TRelayProcess& SoundRelay() const { return FSoundRelay; }

private:
    // The sink of both links, made on the first start.
    TMonitorLinkSink& Sink(const TMonitorLinkContext& context);

    TFireLinkOptions FFireOptions;
    const TIntruderLinkTimings FIntruderTimings;
    TRelayProcess FCamRelay;
    TRelayProcess FSoundRelay;
    bool FRelaysEnded = false;
    std::unique_ptr<TMonitorLinkSink> FSink;
    std::unique_ptr<TLogFile> FExecutorLog;
    // Owned by the window while they run.
    TCommExecutioner* FExecutor = nullptr;
    QList<TMbusManager*> FPollers;
    std::unique_ptr<TFireJobRouter> FRouter;
    TThreadManagerCreator* FIntruder = nullptr;
};
