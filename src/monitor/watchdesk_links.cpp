#include "monitor/watchdesk_links.h"

#include "camera_link/camera_link_settings.h"
#include "camera_link/state_machine.h"
#include "model/log_file.h"
#include "model/vantor_settings.h"

const QString TWatchdeskLinks::KeyCamRelayProgram = QStringLiteral("relays/camrelay");
const QString TWatchdeskLinks::KeyCamRelayArguments = QStringLiteral("relays/camrelayArguments");
const QString TWatchdeskLinks::KeySoundRelayProgram = QStringLiteral("relays/soundrelay");
const QString TWatchdeskLinks::KeySoundRelayArguments = QStringLiteral("relays/soundrelayArguments");

namespace {

QStringList argumentsOf(const QString& key)
{
    return TVantorSettings::Value(key).toStringList();
}

// The camera link of the monitor: the state machine, which owns the camera thread.
class TStateMachineLink : public TMonitorCameraLink {
public:
    TStateMachineLink(TMasterObject* master, TMessagingSystem* msgSys, const TCameraLinkSettings& settings)
        : FMachine(std::make_unique<TstateMachine>(master, msgSys, TProgramMode::Monitor, settings))
    {
    }
    bool HasThread() const override { return FMachine->SThreadCameras() != nullptr; }
    void Stop() override { FMachine->Stop(); }

private:
    std::unique_ptr<TstateMachine> FMachine;
};

void notInThisBuild(const TMonitorLinkContext& context, const QString& what)
{
    if (context.MainLog)
        context.MainLog->SetMsg(what + QStringLiteral(": not part of this build, not started"));
}

} // namespace

TWatchdeskLinks::TWatchdeskLinks()
    : FCamRelay(TVantorSettings::Value(KeyCamRelayProgram, QStringLiteral("camrelay")).toString(),
        argumentsOf(KeyCamRelayArguments))
    , FSoundRelay(TVantorSettings::Value(KeySoundRelayProgram, QStringLiteral("soundrelay")).toString(),
          argumentsOf(KeySoundRelayArguments))
{
}

TWatchdeskLinks::~TWatchdeskLinks() = default;

std::unique_ptr<TVantorThreadBase> TWatchdeskLinks::StartFireExecutor(const TMonitorLinkContext& context)
{
    notInThisBuild(context, QStringLiteral("ExecuterPointer FELK/TARVO"));
    return nullptr;
}

std::unique_ptr<TVantorThreadBase> TWatchdeskLinks::StartFirePoller(const TMonitorLinkContext& context, int)
{
    notInThisBuild(context, QStringLiteral("Modbus manager Thread"));
    return nullptr;
}

std::unique_ptr<TVantorThreadBase> TWatchdeskLinks::StartIntruderThreadManager(
    const TMonitorLinkContext& context)
{
    notInThisBuild(context, QStringLiteral("Thread Manager [ALL VOSTREL THREADS]"));
    return nullptr;
}

std::unique_ptr<TVantorThreadBase> TWatchdeskLinks::StartFireReplyDecoder(const TMonitorLinkContext& context)
{
    notInThisBuild(context, QStringLiteral("Result thread FELK / TARVO"));
    return nullptr;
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
