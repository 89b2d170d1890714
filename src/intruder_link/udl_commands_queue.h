#pragma once
// A locked queue of jobs for one panel's executor (its priority queue or its normal queue). It owns the
// jobs it holds. Every operation holds the queue's lock for its whole run; none holds two queue locks.
#include "intruder_link/udl_bulk_commands.h"

#include <QMutex>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class TSharedLog;

class TUDLCommandsQueue {
public:
    // family: "Vostrel" or "Kelto"; the queues of a family share the log "<family>CommandsQue.log".
    explicit TUDLCommandsQueue(const QString& family);
    ~TUDLCommandsQueue();
    TUDLCommandsQueue(const TUDLCommandsQueue&) = delete;
    TUDLCommandsQueue& operator=(const TUDLCommandsQueue&) = delete;

    void Enqueue(std::unique_ptr<TUDLBulkCommands> BulkComm);
    // Appends the job unless an equal one waits (CheckSameCommand), in one step; false when refused (the
    // job is then freed).
    bool EnqueueUnlessSame(std::unique_ptr<TUDLBulkCommands> BulkComm);
    // The first job, or none.
    std::unique_ptr<TUDLBulkCommands> Dequeue();
    // Every job waiting, in order; the queue is empty afterwards.
    std::vector<std::unique_ptr<TUDLBulkCommands>> TakeAll();
    bool hasPriority() const;
    bool hasNormal() const;
    int Count() const;
    // Whether a job that does the same as BulkComm waits (TUDLBulkCommands::SameCommand).
    bool CheckSameCommand(const TUDLBulkCommands& BulkComm) const;

private:
    bool CheckSameCommandLocked(const TUDLBulkCommands& BulkComm) const;

    mutable QMutex FLock;
    std::deque<std::unique_ptr<TUDLBulkCommands>> FJobs; // under FLock
    std::unique_ptr<TSharedLog> FLog;
};
