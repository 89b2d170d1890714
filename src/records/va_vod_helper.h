#pragma once
// The monitor's sound requests to the sound relay: play one of six sounds, or stop. Each request makes
// its own connection on the calling thread and never raises into its caller, relay running or not.
#include "model/sound_requester.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

class TVaVodHelper : public TSoundRequester {
public:
    // The sound files in wire index order: "alarm.wav", "connect.wav", "error.wav", "fire.wav",
    // "notify.wav", "warning.wav".
    static const QStringList& SoundFiles();

    explicit TVaVodHelper(const QString& host = QStringLiteral("127.0.0.1"), std::uint16_t port = 11001,
                          int connectTimeoutMs = 2000, int readTimeoutMs = 2000);

    // The index of a sound file name (exact, case-sensitive), or -1.
    static int SongMatch(const QString& fileName);
    // Sends "cmd:" + cmd + ":" + songN + "~"; a songN of -1 sends nothing.
    void PlaySong(int songN, const QString& cmd = QStringLiteral("play")) override;
    // Sends "cmd:stop~" and ends the fire button's blinking.
    void StopSound() override;
    // Sends "cmd:shutdown~".
    void ShutDown();

    // Set while the fire alarm button blinks (from the fire request that brought it up until the next
    // stop); the intruder result threads read it. The monitor's button code sets it.
    static bool Blinking() { return FBlinking.load(); }
    static void SetBlinking(bool value) { FBlinking.store(value); }

private:
    QString FHost;
    std::uint16_t FPort;
    int FConnectTimeoutMs;
    int FReadTimeoutMs;
    static inline std::atomic<bool> FBlinking { false };
};
