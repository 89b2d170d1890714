#pragma once
// How the site model asks for a sound without knowing who plays it: the records layer's sound relay
// client implements this and registers itself at start; with nobody registered a request does nothing.
#include <QString>

#include <atomic>

class TSoundRequester {
public:
    virtual ~TSoundRequester() = default;
    // Play sound number songN (0 alarm, 1 connect, 2 error, 3 fire, 4 notify, 5 warning) with the verb
    // cmd ("play"). Returns promptly and never raises, whether or not anything can play it.
    virtual void PlaySong(int songN, const QString& cmd) = 0;
    // Stop the sound being played.
    virtual void StopSound() = 0;

    // The process-wide requester, or none. Safe to call from any thread.
    static TSoundRequester* Current() { return FCurrent.load(std::memory_order_acquire); }
    static void SetCurrent(TSoundRequester* requester)
    {
        FCurrent.store(requester, std::memory_order_release);
    }
    // Asks the current requester, if any, for sound songN; never raises.
    static void Request(int songN, const QString& cmd = QStringLiteral("play"));

private:
    static inline std::atomic<TSoundRequester*> FCurrent { nullptr };
};
