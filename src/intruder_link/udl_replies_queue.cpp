#include "intruder_link/udl_replies_queue.h"

void TUDLRepliesQueue::Enqueue(std::unique_ptr<TUDLBulkReply> BulkComm)
{
    if (!BulkComm)
        return;
    QMutexLocker lock(&FLock);
    FReplies.push_back(std::move(BulkComm));
    FArrived.wakeAll();
}

std::unique_ptr<TUDLBulkReply> TUDLRepliesQueue::Dequeue()
{
    return WaitDequeue(0);
}

std::unique_ptr<TUDLBulkReply> TUDLRepliesQueue::WaitDequeue(int timeoutMs)
{
    QMutexLocker lock(&FLock);
    if (FReplies.empty() && timeoutMs > 0)
        FArrived.wait(&FLock, QDeadlineTimer(timeoutMs));
    if (FReplies.empty())
        return nullptr;
    std::unique_ptr<TUDLBulkReply> reply = std::move(FReplies.front());
    FReplies.pop_front();
    return reply;
}

int TUDLRepliesQueue::Count() const
{
    QMutexLocker lock(&FLock);
    return int(FReplies.size());
}
