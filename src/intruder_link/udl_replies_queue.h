#pragma once
// The locked queue of one executor's replies; its result thread takes them. It owns what it holds.
#include "intruder_link/udl_bulk_reply.h"

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <memory>

class TUDLRepliesQueue {
public:
    void Enqueue(std::unique_ptr<TUDLBulkReply> BulkComm);
    // The first reply, or none.
    std::unique_ptr<TUDLBulkReply> Dequeue();
    // The first reply, waiting up to timeoutMs for one to come.
    std::unique_ptr<TUDLBulkReply> WaitDequeue(int timeoutMs);
    int Count() const;

private:
    mutable QMutex FLock;
    QWaitCondition FArrived;
    std::deque<std::unique_ptr<TUDLBulkReply>> FReplies; // under FLock
};
