#pragma once
// The monitor's sound requests to the sound relay: play one of six sounds, or stop. A request is handed
// to the process's sound request queue (one worker sends them all, in order, each over a connection of
// its own) and returns at once: a relay that hangs never holds up the alarm or the screen that asked.
// Nothing raises into the caller, relay running or not. The fire sound may bring up the fire alarm
// button, which blinks until the sound is stopped; the button is touched on the GUI thread only,
// whichever thread asks.
#include "model/services/sound_requester.h"
#include "records/sound_request_queue.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

class TFireAlarmButton;

class TVaVodHelper : public TSoundRequester {
public:
    // The sound relay's port in the shared settings, and the port used when none is set.
    static const QString KeyPort;
    static constexpr std::uint16_t DefaultPort = 11001;
    // Sound number of "fire.wav": the one sound that brings up the fire alarm button.
    static constexpr int FireSong = 3;

    // The sound files in wire index order: "alarm.wav", "connect.wav", "error.wav", "fire.wav",
    // "notify.wav", "warning.wav".
    static const QStringList& SoundFiles();
    // The port of the shared settings (DefaultPort when none is set).
    static std::uint16_t ConfiguredPort();

    // The relay on 127.0.0.1 at the configured port, with the time-outs of the protocol.
    TVaVodHelper();
    TVaVodHelper(
        const QString& host, std::uint16_t port, int connectTimeoutMs = 2000, int readTimeoutMs = 2000);

    // The index of a sound file name (exact, case-sensitive), or -1.
    static int SongMatch(const QString& fileName);
    // Queues "cmd:" + cmd + ":" + songN + "~"; a songN of -1 sends nothing.
    void PlaySong(int songN, const QString& cmd = QStringLiteral("play")) override;
    // The same; with fireButton and songN 3 the fire alarm button is first brought up and set blinking,
    // unless it blinks already (on the GUI thread: at once when called there, else as soon as it can).
    void PlaySong(int songN, const QString& cmd, bool fireButton);
    // Ends the fire button's blinking and queues "cmd:stop~".
    void StopSound() override;
    // Sends "cmd:shutdown~" after what was asked before, waiting at most ShutDownWaitMs for it to go out.
    void ShutDown();
    static constexpr int ShutDownWaitMs = 3000;

    // Waits until every queued sound request has been sent (or given up), at most timeoutMs.
    static bool WaitIdle(int timeoutMs);

    // GUI thread: the fire alarm button the fire sound brings up (none: the fire sound comes alone). The
    // button's owner takes it away again before freeing it.
    static void SetFireAlarmButton(TFireAlarmButton* button);

    // Set while the fire alarm button blinks in its layout: from the fire request that brought it up
    // until the next stop. The intruder result threads read it from their own threads.
    static bool Blinking() { return FBlinking.load(); }

private:
    // GUI thread: the button steps of a fire request and of a stop.
    static void BringUpFireButton();
    static void EndBlink();
    std::uint64_t Post(TSoundRequestQueue::TKind kind, int songN = -1, const QString& verb = {}) const;

    QString FHost;
    std::uint16_t FPort;
    int FConnectTimeoutMs;
    int FReadTimeoutMs;
    static inline std::atomic<bool> FBlinking { false };
    // GUI thread only.
    static inline TFireAlarmButton* FButton = nullptr;
};
