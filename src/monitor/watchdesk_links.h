#pragma once
// The links of the watchdesk program: the camera relay and the sound relay programs started by absolute
// path without a shell, and the camera link on the relay this program started. The fire and intruder
// links plug in here too (StartFireExecutor and the others) as soon as their libraries are part of the
// build; until then the window runs without them and says so in its main log.
#include "monitor/monitor_links.h"

#include "model/relay_process.h"

#include <QString>
#include <QStringList>

#include <memory>

class TWatchdeskLinks : public TMonitorLinkStarter {
public:
    // Settings naming each relay's program (a file name in the program's folder, or an absolute path)
    // and the arguments it is started with (a list; none when not set).
    static const QString KeyCamRelayProgram; // "relays/camrelay", default "camrelay"
    static const QString KeyCamRelayArguments; // "relays/camrelayArguments"
    static const QString KeySoundRelayProgram; // "relays/soundrelay", default "soundrelay"
    static const QString KeySoundRelayArguments; // "relays/soundrelayArguments"

    TWatchdeskLinks();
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

    // The relay processes as started (pid 0 before a start).
    const TRelayProcess& CamRelay() const { return FCamRelay; }
    const TRelayProcess& SoundRelay() const { return FSoundRelay; }

private:
    TRelayProcess FCamRelay;
    TRelayProcess FSoundRelay;
};
