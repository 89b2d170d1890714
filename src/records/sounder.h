#pragma once
// One request to the sound relay: one TCP connection, one command text written in ASCII with no line end,
// nothing read back, then closed. Every failure is logged and stops there; the caller goes on unaffected.
#include <QString>

#include <cstdint>
#include <functional>

class TSounder {
public:
    static constexpr const char* DefaultHost = "127.0.0.1";
    static constexpr std::uint16_t DefaultPort = 11001;
    static constexpr int DefaultConnectTimeoutMs = 2000;
    static constexpr int DefaultReadTimeoutMs = 2000;

    explicit TSounder(const QString& host = QString::fromLatin1(DefaultHost),
        std::uint16_t port = DefaultPort, int connectTimeoutMs = DefaultConnectTimeoutMs,
        int readTimeoutMs = DefaultReadTimeoutMs);

    const QString& IP() const { return FIP; }
    std::uint16_t Port() const { return FPort; }
    // Sound index; -1 for none.
    int SongNumber() const { return FSongNumber; }
    void SetSongNumber(int value) { FSongNumber = value; }
    const QString& CMD() const { return FCMD; }
    // The command for verb: "cmd:" + verb + ":" + SongNumber + "~" when a song is set; "cmd:" + verb + "~"
    // for "stop" and "shutdown" (any case, the verb kept as given); otherwise CMD stays as it was.
    void SetCMD(const QString& verb);
    // Called after each send attempt, whether or not the relay was reached.
    std::function<void()> OnSoundFinish;

    // Sends CMD ("play" of SongNumber when CMD is empty). An empty command sends nothing.
    void PlaySound();
    void StopSound();
    void ShutDown();

private:
    void Send();

    QString FIP;
    std::uint16_t FPort;
    int FConnectTimeoutMs;
    int FReadTimeoutMs;
    QString FCMD;
    int FSongNumber = 0;
};
