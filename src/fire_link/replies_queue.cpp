/*
 * Guards the reply deque with one mutex. Producers push to the back and wake all waiters; readers
 * take from the front or by ID; a waiting reader sleeps on the condition under the same lock.
 */
#include "fire_link/replies_queue.h"

void TrepliesQueue::Enqueue(std::unique_ptr<TBulkReply> BulkComm)
{
    // A null reply is dropped, so the deque never holds null and findReply can dereference each
    // entry.
    if (!BulkComm)
        return;
    QMutexLocker lock(&FLock);
    FReplies.push_back(std::move(BulkComm));
    FArrived.wakeAll();
}

bool TrepliesQueue::WaitForReply(int ms, const std::function<bool()>& stopped)
{
    QMutexLocker lock(&FLock);
    // A single wait: a wake by WakeReaders or a timeout with nothing queued returns false.
    if (FReplies.empty() && !(stopped && stopped()))
        FArrived.wait(&FLock, QDeadlineTimer(ms));
    return !FReplies.empty();
}

void TrepliesQueue::WakeReaders()
{
    QMutexLocker lock(&FLock);
    FArrived.wakeAll();
}

std::unique_ptr<TBulkReply> TrepliesQueue::Dequeue()
{
    QMutexLocker lock(&FLock);
    if (FReplies.empty())
        return nullptr;
    std::unique_ptr<TBulkReply> reply = std::move(FReplies.front());
    FReplies.pop_front();
    return reply;
}

int TrepliesQueue::Count() const
{
    QMutexLocker lock(&FLock);
    return static_cast<int>(FReplies.size());
}

std::unique_ptr<TBulkReply> TrepliesQueue::findReply(const QUuid& ID)
{
    QMutexLocker lock(&FLock);
    for (auto it = FReplies.begin(); it != FReplies.end(); ++it) {
        if ((*it)->ID == ID) {
            std::unique_ptr<TBulkReply> reply = std::move(*it);
            FReplies.erase(it);
            return reply;
        }
    }
    return nullptr;
}
