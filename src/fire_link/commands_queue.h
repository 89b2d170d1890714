#pragma once
// A locked first-in first-out queue of fire jobs. The queue owns a job from Enqueue until Dequeue hands
// it over; consumers poll it (nothing waits for an entry).
#include "fire_link/bulk_command.h"

#include <QMutex>

#include <deque>
#include <functional>
#include <memory>

class TCommandsQueue {
public:
    TCommandsQueue() = default;
    TCommandsQueue(const TCommandsQueue&) = delete;
    TCommandsQueue& operator=(const TCommandsQueue&) = delete;

    void Enqueue(std::unique_ptr<TBulkCommand> BulkComm);
    // The first job, taken out; none when empty.
    std::unique_ptr<TBulkCommand> Dequeue();
    int Count() const;
    // Whether any queued job has any priority (normal) operation.
    bool hasPriority() const;
    bool hasNormal() const;
    // Marks every queued job as ignored (nothing reads the mark).
    void MarkIgnore();
    // Takes every queued job out, oldest first, handing each to drop; returns how many.
    int DropAll(const std::function<void(const TBulkCommand&)>& drop);

private:
    mutable QMutex FLock;
    std::deque<std::unique_ptr<TBulkCommand>> FJobs; // under FLock
};
