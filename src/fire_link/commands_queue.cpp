/*
 * Holds queued fire jobs in a deque under one mutex. Every method holds FLock for its whole work
 * except DropAll, which empties the deque under the lock and handles the jobs afterwards.
 */
#include "fire_link/commands_queue.h"

#include <algorithm>

void TCommandsQueue::Enqueue(std::unique_ptr<TBulkCommand> BulkComm)
{
    // Null jobs are never queued, so the other methods dereference entries without checks.
    if (!BulkComm)
        return;
    QMutexLocker lock(&FLock);
    FJobs.push_back(std::move(BulkComm));
}

std::unique_ptr<TBulkCommand> TCommandsQueue::Dequeue()
{
    QMutexLocker lock(&FLock);
    if (FJobs.empty())
        return nullptr;
    std::unique_ptr<TBulkCommand> job = std::move(FJobs.front());
    FJobs.pop_front();
    return job;
}

int TCommandsQueue::Count() const
{
    QMutexLocker lock(&FLock);
    return static_cast<int>(FJobs.size());
}

bool TCommandsQueue::hasPriority() const
{
    QMutexLocker lock(&FLock);
    return std::any_of(FJobs.begin(), FJobs.end(), [](const auto& job) { return job->HasPriority(); });
}

bool TCommandsQueue::hasNormal() const
{
    QMutexLocker lock(&FLock);
    return std::any_of(FJobs.begin(), FJobs.end(), [](const auto& job) { return job->HasNormal(); });
}

void TCommandsQueue::MarkIgnore()
{
    QMutexLocker lock(&FLock);
    for (const auto& job : FJobs)
        job->SetIgnoreCommand(true);
}

int TCommandsQueue::DropAll(const std::function<void(const TBulkCommand&)>& drop)
{
    std::deque<std::unique_ptr<TBulkCommand>> taken;
    {
        QMutexLocker lock(&FLock);
        // Swapping leaves the queue empty at once and lets drop run without FLock held.
        taken.swap(FJobs);
    }
    for (const auto& job : taken)
        if (drop)
            drop(*job);
    // Jobs are counted even when drop is empty; all of them are freed with taken.
    return static_cast<int>(taken.size());
}
