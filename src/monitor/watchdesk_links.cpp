/*
 * Starts and tracks the monitor's links: the fire executor with its pollers and reply decoder, the
 * intruder thread manager, the camera link and two relay processes. Each Start method hands
 * ownership of its thread to the caller and keeps only a raw pointer, which LinksStopped clears
 * when those threads go. StartFireExecutor must come before StartFirePoller and
 * StartFireReplyDecoder, which return null without it. All threads report through one sink created
 * on first use.
 */
#include "monitor/watchdesk_links.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "fire_link/comm_executioner.h"
#include "fire_link/commands_queue.h"
#include "fire_link/fire_job_router.h"
#include "fire_link/mbus_manager.h"
#include "fire_link/modbus_client.h"
#include "fire_link/replies_queue.h"
#include "fire_link/result_reader_thread.h"
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/thread_manager_creator.h"
#include "intruder_link/vostrel_command_executor.h"
#include "model/plans/master_object.h"
#include "model/services/log_file.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "monitor/monitor_link_sink.h"
#include "records/va_vod_helper.h"

#include <utility>

const QString TWatchdeskLinks::KeyCamRelayProgram = TRelayProcess::CamRelayProgramKey();
const QString TWatchdeskLinks::KeyCamRelayArguments = TRelayProcess::CamRelayArgumentsKey();
const QString TWatchdeskLinks::KeySoundRelayProgram = QStringLiteral("relays/soundrelay");
const QString TWatchdeskLinks::KeySoundRelayArguments = QStringLiteral("relays/soundrelayArguments");
const QString TWatchdeskLinks::ExecutorLogName = QStringLiteral("commExectuioner.txt");

namespace {

// The camera link of the monitor: the state machine, which owns the camera thread.
class TStateMachineLink : public TMonitorCameraLink {
public:
    // The state machine runs in monitor mode with the given settings and is owned here, so it goes
    // when this link goes.
    TStateMachineLink(TMasterObject* master, TMessagingSystem* msgSys, const TCameraLinkSettings& settings)
        : FMachine(std::make_unique<TstateMachine>(master, msgSys, TProgramMode::Monitor, settings))
    {
    }
    bool HasThread() const override { return FMachine->SThreadCameras() != nullptr; }
    void Stop() override { FMachine->Stop(); }

private:
    std::unique_ptr<TstateMachine> FMachine;
};

} // namespace

TWatchdeskLinks::TWatchdeskLinks(const TFireLinkOptions& fireOptions, const TIntruderLinkTimings& intruder)
    : FFireOptions(fireOptions)
    , FIntruderTimings(intruder)
    , FCamRelay(TRelayProcess::FromSettings(
          KeyCamRelayProgram, KeyCamRelayArguments, TRelayProcess::CamRelayDefaultName()))
    , FSoundRelay(TRelayProcess::FromSettings(
          KeySoundRelayProgram, KeySoundRelayArguments, QStringLiteral("soundrelay")))
{
}

// The explicit resets drop the router first, then the executor log, then the sink, whatever order
// the members are declared in.
TWatchdeskLinks::~TWatchdeskLinks()
{
    FRouter.reset();
    FExecutorLog.reset();
    FSink.reset();
}

TMonitorLinkSink& TWatchdeskLinks::Sink(const TMonitorLinkContext& context)
{
    // The sink is built once from the first context, so the host, messaging system and debug mode
    // of later contexts are ignored. A missing host throws only while no sink exists yet.
    if (!FSink) {
        if (!context.Host)
            throw EVantorError(QStringLiteral("The links have no window to report to"));
        FSink = std::make_unique<TMonitorLinkSink>(*context.Host, context.MsgSys, context.DebugMode);
    }
    return *FSink;
}

std::unique_ptr<TVantorThreadBase> TWatchdeskLinks::StartFireExecutor(const TMonitorLinkContext& context)
{
    FFireOptions.DebugMode = context.DebugMode;
    Sink(context);
    // A connection per fire panel, and the global executor's own, each on a descriptor select() takes.
    if (context.Master) {
        constexpr int GlobalExecutorConnections = 8;
        // For example, 12 panels ask for 20 descriptors; when fewer are reserved, only a warning
        // is logged and the executor still starts.
        const int wanted = int(context.Master->Panels().size()) + GlobalExecutorConnections;
        const int reserved = TModbusClient::ReserveLowDescriptors(wanted);
        if (reserved < wanted)
            TVantorLog::Warning("TWatchdeskLinks",
                QStringLiteral("only %1 low socket descriptors for %2 fire panels")
                    .arg(reserved)
                    .arg(wanted));
    }
    FExecutorLog = std::make_unique<TLogFile>(ExecutorLogName, true);
    // The priority queue first, then the normal queue, then the replies.
    auto executor = std::make_unique<TCommExecutioner>(std::make_unique<TCommandsQueue>(),
        std::make_unique<TCommandsQueue>(), std::make_unique<TrepliesQueue>(), FExecutorLog.get(),
        FFireOptions);
    // Its operator's commands that fail are shown as failed, as those of the pollers' executors are.
    executor->SetCommandErrorSink(&Sink(context));
    executor->start();
    // The executor is owned by the caller from here on, and this raw pointer feeds the router, the
    // pollers and the decoder.
    FExecutor = executor.get();
    // A new executor starts with no pollers, and the router is rebuilt around it.
    FPollers.clear();
    FRouter = std::make_unique<TFireJobRouter>(*FExecutor, context.OperationLog);
    return executor;
}

std::unique_ptr<TVantorThreadBase> TWatchdeskLinks::StartFirePoller(
    const TMonitorLinkContext& context, int panelIndex)
{
    if (!FExecutor || !context.Master)
        return nullptr;
    auto poller = std::make_unique<TMbusManager>(
        Sink(context), *context.Master, context.OperationLog, panelIndex, *FExecutor, FFireOptions);
    poller->start();
    FPollers.append(poller.get());
    // The router gets the whole poller list after each addition, not just the new poller.
    FRouter->SetPollers(FPollers);
    return poller;
}

std::unique_ptr<TVantorThreadBase> TWatchdeskLinks::StartIntruderThreadManager(
    const TMonitorLinkContext& context)
{
    if (!context.Master)
        return nullptr;
    auto manager = std::make_unique<TThreadManagerCreator>(context.Master, &Sink(context), FIntruderTimings);
    manager->start();
    // Kept for IntruderExecutor lookups until LinksStopped clears it.
    FIntruder = manager.get();
    return manager;
}

std::unique_ptr<TVantorThreadBase> TWatchdeskLinks::StartFireReplyDecoder(const TMonitorLinkContext& context)
{
    if (!FExecutor || !context.Master)
        return nullptr;
    auto decoder
        = std::make_unique<TResultReaderThread>(*FExecutor, *context.Master, Sink(context), FFireOptions);
    decoder->start();
    return decoder;
}

void TWatchdeskLinks::LinksStopped()
{
    // The router's pollers and executor are about to go.
    FRouter.reset();
    FPollers.clear();
    FExecutor = nullptr;
    FIntruder = nullptr;
}

// Returns null before the thread manager has started or after LinksStopped. When kelto is set the
// Kelto lookup is used; otherwise FindExecutorByPanelID is used.
TUDLCommandExecutor* TWatchdeskLinks::IntruderExecutor(const QUuid& panelId, bool kelto)
{
    if (!FIntruder)
        return nullptr;
    if (kelto)
        return FIntruder->FindKeltoExecutorByPanelID(panelId);
    return FIntruder->FindExecutorByPanelID(panelId);
}

bool TWatchdeskLinks::StartCameraRelay()
{
    return FCamRelay.Start();
}

std::unique_ptr<TMonitorCameraLink> TWatchdeskLinks::StartCameraLink(const TMonitorLinkContext& context)
{
    TCameraLinkSettings settings = TCameraLinkSettings::For(TProgramMode::Monitor);
    // Camera credentials go only to the relay this program started.
    settings.TrustedRelayPid = FCamRelay.Pid();
    return std::make_unique<TStateMachineLink>(context.Master, context.MsgSys, settings);
}

bool TWatchdeskLinks::StartSoundRelay()
{
    return FSoundRelay.Start();
}

void TWatchdeskLinks::EndRelays()
{
    // std::exchange marks the relays ended and returns the old flag, so a second call does
    // nothing.
    if (std::exchange(FRelaysEnded, true))
        return;
    // The relay runs on its own: nothing else ends it when this program does.
    // A close that comes while the relay still starts would find nobody to tell: it is given time to
    // listen first.
    if (FSoundRelay.Pid() > 0) {
        // Waits up to RelayStartMs for the relay to listen on the configured port before the
        // shutdown message is sent.
        FSoundRelay.WaitListening(TVaVodHelper::ConfiguredPort(), RelayStartMs);
        TVaVodHelper().ShutDown();
    }
    // Both relays get RelayEndGraceMs to end, the sound relay first.
    FSoundRelay.End(RelayEndGraceMs);
    FCamRelay.End(RelayEndGraceMs);
}
