#pragma once
// The process's one sender of sound relay requests. Whoever asks for a sound (the fire reply decoder, the
// intruder result threads, the GUI thread) only queues the request and goes on at once; one worker thread
// makes the connections, one request after the other in the order they were asked, each through its own
// TSounder with that request's time-outs. A relay that hangs therefore delays the sounds, never an alarm
// or the screen.
//
// While the relay does not take requests the queue stays bounded: at Capacity the oldest pending play
// request makes room (a stop or a shut-down is never dropped), and a play request identical to the one
// queued just before it is not queued a second time (a burst of fire alarms needs the fire sound once).
//
// The worker starts with the first request and ends with Stop(), which the records' shut-down calls when
// a program closes (and when its application object goes); a later request starts it again.
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

class TSoundRequestQueue {
public:
    // Pending requests kept while the relay does not take them.
    static constexpr int Capacity = 64;
    // How long a program's end waits for queued requests to reach the relay (milliseconds).
    static constexpr int DefaultStopTimeoutMs = 3000;

    enum class TKind { Play, Stop, Shutdown };
    struct TRequest {
        QString Host;
        std::uint16_t Port = 0;
        int ConnectTimeoutMs = 0;
        int ReadTimeoutMs = 0;
        TKind Kind = TKind::Play;
        int SongNumber = -1;
        QString Verb;
    };

    static TSoundRequestQueue& Instance();

    // Queues request and returns at once; never raises. The number it gives is for WaitHandled; 0 when
    // nothing was queued (a play of no sound sends nothing; an identical play was queued just before).
    std::uint64_t Post(const TRequest& request) noexcept;

    // Waits until request number id has been sent (or given up), at most timeoutMs; whether it was.
    bool WaitHandled(std::uint64_t id, int timeoutMs);
    // Waits until nothing is queued or being sent, at most timeoutMs; whether that came.
    bool WaitIdle(int timeoutMs);

    // Ends the worker. Queued requests go on being sent for up to timeoutMs; what is still queued then is
    // dropped (and logged), and requests begun then get at most what is left of timeoutMs as time-outs.
    // A request already under way when Stop is called runs to its own time-outs, so Stop returns within
    // timeoutMs plus one request's time-outs. True when nothing was dropped. Safe to call again and from
    // any thread but the worker's.
    bool Stop(int timeoutMs = DefaultStopTimeoutMs);

    // For tests and diagnostics: the command texts waiting, oldest first (the one being sent is not
    // among them), and how many requests were dropped since the process began.
    QStringList PendingCommands() const;
    std::uint64_t DroppedCount() const;

    ~TSoundRequestQueue();

private:
    struct TEntry {
        std::uint64_t Id = 0;
        TRequest Request;
        QString Command;
        bool Droppable = false;
    };
    using TClock = std::chrono::steady_clock;

    TSoundRequestQueue() = default;
    void Run();
    void Send(const TEntry& entry, int capMs);

    mutable std::mutex FMutex;
    std::condition_variable FWork;
    std::condition_variable FDone;
    std::deque<TEntry> FPending;
    std::thread FThread;
    bool FRunning = false;
    bool FStopping = false;
    bool FSending = false;
    bool FOverflowing = false;
    TClock::time_point FStopDeadline;
    std::uint64_t FNextId = 0;
    std::uint64_t FHandledId = 0;
    std::uint64_t FDropped = 0;
    // Serialises Stop calls.
    std::mutex FLifeMutex;
};
