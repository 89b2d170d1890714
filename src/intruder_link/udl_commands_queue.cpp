/*
 * Keeps a mutex-guarded FIFO of owned bulk-command jobs: producers append with Enqueue or
 * EnqueueUnlessSame, and a consumer takes them one at a time with Dequeue or all at once with
 * TakeAll. Each public method holds FLock for its whole run. CheckSameCommandLocked expects its
 * caller to hold the lock already, so the check and the append happen with no gap between them.
 */
#include "intruder_link/udl_commands_queue.h"

#include "intruder_link/shared_log.h"

#include <algorithm>

TUDLCommandsQueue::TUDLCommandsQueue(const QString& family)
    : FLog(std::make_unique<TSharedLog>(family + QStringLiteral("CommandsQue.log")))
{
}

TUDLCommandsQueue::~TUDLCommandsQueue() = default;

void TUDLCommandsQueue::Enqueue(std::unique_ptr<TUDLBulkCommands> BulkComm)
{
    // A null job is ignored before the lock is taken.
    if (!BulkComm)
        return;
    QMutexLocker lock(&FLock);
    FJobs.push_back(std::move(BulkComm));
}

bool TUDLCommandsQueue::EnqueueUnlessSame(std::unique_ptr<TUDLBulkCommands> BulkComm)
{
    if (!BulkComm)
        return false;
    QMutexLocker lock(&FLock);
    // The check and the push share one lock, so two callers cannot both add equal jobs; a refused
    // job is freed when BulkComm goes out of scope.
    if (CheckSameCommandLocked(*BulkComm))
        return false;
    FJobs.push_back(std::move(BulkComm));
    return true;
}

std::unique_ptr<TUDLBulkCommands> TUDLCommandsQueue::Dequeue()
{
    try {
        QMutexLocker lock(&FLock);
        if (FJobs.empty())
            return nullptr;
        std::unique_ptr<TUDLBulkCommands> job = std::move(FJobs.front());
        FJobs.pop_front();
        return job;
    } catch (const std::exception& e) {
        FLog->Write(QStringLiteral("Error in Command Dequeue %1 ").arg(QString::fromUtf8(e.what())));
        return nullptr;
    }
}

std::vector<std::unique_ptr<TUDLBulkCommands>> TUDLCommandsQueue::TakeAll()
{
    QMutexLocker lock(&FLock);
    std::vector<std::unique_ptr<TUDLBulkCommands>> all;
    all.reserve(FJobs.size());
    // The moves leave null pointers behind, which clear then removes.
    for (auto& job : FJobs)
        all.push_back(std::move(job));
    FJobs.clear();
    return all;
}

bool TUDLCommandsQueue::hasPriority() const
{
    QMutexLocker lock(&FLock);
    return std::any_of(FJobs.begin(), FJobs.end(), [](const auto& job) { return job->isPriority; });
}

bool TUDLCommandsQueue::hasNormal() const
{
    QMutexLocker lock(&FLock);
    return std::any_of(FJobs.begin(), FJobs.end(), [](const auto& job) { return !job->isPriority; });
}

int TUDLCommandsQueue::Count() const
{
    QMutexLocker lock(&FLock);
    return int(FJobs.size());
}

bool TUDLCommandsQueue::CheckSameCommand(const TUDLBulkCommands& BulkComm) const
{
    QMutexLocker lock(&FLock);
    return CheckSameCommandLocked(BulkComm);
}

// Only called with FLock held; locking the non-recursive QMutex again here would deadlock.
bool TUDLCommandsQueue::CheckSameCommandLocked(const TUDLBulkCommands& BulkComm) const
{
    return std::any_of(
        FJobs.begin(), FJobs.end(), [&](const auto& job) { return job->SameCommand(BulkComm); });
}
