#include "records/sound_request_queue.h"

#include "model/services/vantor_log.h"
#include "records/records_shutdown.h"
#include "records/sound_relay_protocol.h"
#include "records/sounder.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The shortest time-out a request begun during Stop is given: a relay on the same machine that is
// well takes a connection and a few bytes in far less.
constexpr int MinStopTimeoutMs = 50;

// The text request would put on the wire, built by a TSounder as the worker's will build it; empty when
// nothing would be sent.
QString commandOf(const TSoundRequestQueue::TRequest& request)
{
    switch (request.Kind) {
    case TSoundRequestQueue::TKind::Stop:
        return TSoundRelayProtocol::StopCommand();
    case TSoundRequestQueue::TKind::Shutdown:
        return TSoundRelayProtocol::ShutdownCommand();
    case TSoundRequestQueue::TKind::Play:
        break;
    }
    TSounder sounder(request.Host, request.Port);
    sounder.SetSongNumber(request.SongNumber);
    sounder.SetCMD(request.Verb);
    if (sounder.CMD().isEmpty())
        sounder.SetCMD(QStringLiteral("play"));
    return sounder.CMD();
}

// Only a sound to play may be dropped or merged: a stop or a shut-down must always arrive.
bool isDroppable(const TSoundRequestQueue::TRequest& request)
{
    if (request.Kind != TSoundRequestQueue::TKind::Play)
        return false;
    const QString verb = request.Verb.toLower();
    return verb != QLatin1String("stop") && verb != QLatin1String("shutdown");
}

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}

} // namespace

TSoundRequestQueue& TSoundRequestQueue::Instance()
{
    static TSoundRequestQueue queue;
    return queue;
}

TSoundRequestQueue::~TSoundRequestQueue()
{
    // Normally stopped long before, by the records' shut-down; a worker still running here would
    // outlive the queue it reads.
    Stop(0);
}

std::uint64_t TSoundRequestQueue::Post(const TRequest& request) noexcept
{
    try {
        TEntry entry;
        entry.Command = commandOf(request);
        if (entry.Command.isEmpty())
            return 0;
        entry.Request = request;
        entry.Droppable = isDroppable(request);

        bool started = false;
        bool overflowBegins = false;
        std::uint64_t id = 0;
        {
            std::lock_guard lock(FMutex);
            if (entry.Droppable && !FPending.empty() && FPending.back().Droppable
                && FPending.back().Command == entry.Command && FPending.back().Request.Host == request.Host
                && FPending.back().Request.Port == request.Port)
                return 0;
            if (static_cast<int>(FPending.size()) >= Capacity) {
                overflowBegins = !FOverflowing;
                FOverflowing = true;
                const auto oldestPlay = std::find_if(
                    FPending.begin(), FPending.end(), [](const TEntry& e) { return e.Droppable; });
                if (oldestPlay != FPending.end()) {
                    FPending.erase(oldestPlay);
                    ++FDropped;
                } else if (entry.Droppable) {
                    // Nothing but stops queued: the new sound is the one that gives way.
                    ++FDropped;
                    entry.Command.clear();
                }
                // A stop or shut-down is queued even beyond the cap: only an operator or a program's
                // end asks for one, never a burst of alarms.
            }
            if (!entry.Command.isEmpty()) {
                if (!FRunning) {
                    FThread = std::thread(&TSoundRequestQueue::Run, this);
                    FRunning = true;
                    started = true;
                }
                entry.Id = ++FNextId;
                id = entry.Id;
                FPending.push_back(std::move(entry));
                FWork.notify_one();
            }
        }
        if (overflowBegins)
            TVantorLog::Warning("TSoundRequestQueue",
                QStringLiteral(
                    "the sound relay does not take requests; the oldest waiting sounds are dropped "
                    "while more than %1 wait")
                    .arg(Capacity));
        if (started)
            TRecordsShutdown::EnsureRunsAtExit();
        return id;
    } catch (...) {
        // a sound that cannot be queued is not the caller's concern
        TVantorLog::Caught("TSoundRequestQueue::Post");
        return 0;
    }
}

void TSoundRequestQueue::Run()
{
    for (;;) {
        TEntry entry;
        int capMs = INT_MAX;
        qsizetype dropped = 0;
        {
            std::unique_lock lock(FMutex);
            FWork.wait(lock, [this] { return !FPending.empty() || FStopping; });
            if (FPending.empty())
                break;
            if (FStopping) {
                capMs = remainingMs(FStopDeadline);
                if (capMs == 0) {
                    dropped = static_cast<qsizetype>(FPending.size());
                    FDropped += FPending.size();
                    FPending.clear();
                    FHandledId = FNextId;
                    FDone.notify_all();
                    lock.unlock();
                    TVantorLog::Warning("TSoundRequestQueue",
                        QStringLiteral(
                            "%1 sound requests not sent: the sound relay did not take them in time")
                            .arg(dropped));
                    break;
                }
                capMs = std::max(capMs, MinStopTimeoutMs);
            }
            entry = std::move(FPending.front());
            FPending.pop_front();
            FSending = true;
        }
        Send(entry, capMs);
        {
            std::lock_guard lock(FMutex);
            FSending = false;
            FHandledId = entry.Id;
            if (FPending.empty())
                FOverflowing = false;
            FDone.notify_all();
        }
    }
}

void TSoundRequestQueue::Send(const TEntry& entry, int capMs)
{
    const TRequest& r = entry.Request;
    try {
        TSounder sounder(
            r.Host, r.Port, std::min(r.ConnectTimeoutMs, capMs), std::min(r.ReadTimeoutMs, capMs));
        switch (r.Kind) {
        case TKind::Play:
            sounder.SetSongNumber(r.SongNumber);
            sounder.SetCMD(r.Verb);
            sounder.PlaySound();
            break;
        case TKind::Stop:
            sounder.StopSound();
            break;
        case TKind::Shutdown:
            sounder.ShutDown();
            break;
        }
    } catch (...) {
        TVantorLog::Caught("TSoundRequestQueue: request to the sound relay");
    }
}

bool TSoundRequestQueue::WaitHandled(std::uint64_t id, int timeoutMs)
{
    std::unique_lock lock(FMutex);
    return FDone.wait_for(
        lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [&] { return FHandledId >= id; });
}

bool TSoundRequestQueue::WaitIdle(int timeoutMs)
{
    std::unique_lock lock(FMutex);
    return FDone.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
        [this] { return FPending.empty() && !FSending; });
}

bool TSoundRequestQueue::Stop(int timeoutMs)
{
    std::lock_guard life(FLifeMutex);
    std::thread worker;
    std::uint64_t droppedBefore = 0;
    {
        std::lock_guard lock(FMutex);
        if (!FRunning)
            return true;
        droppedBefore = FDropped;
        FStopping = true;
        FStopDeadline = TClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        worker = std::move(FThread);
        FWork.notify_all();
    }
    worker.join();
    std::lock_guard lock(FMutex);
    // Requests queued after the worker's last look go with it.
    FDropped += FPending.size();
    FPending.clear();
    FHandledId = FNextId;
    FRunning = false;
    FStopping = false;
    FSending = false;
    FOverflowing = false;
    FDone.notify_all();
    return FDropped == droppedBefore;
}

QStringList TSoundRequestQueue::PendingCommands() const
{
    std::lock_guard lock(FMutex);
    QStringList commands;
    for (const TEntry& entry : FPending)
        commands << entry.Command;
    return commands;
}

std::uint64_t TSoundRequestQueue::DroppedCount() const
{
    std::lock_guard lock(FMutex);
    return FDropped;
}
