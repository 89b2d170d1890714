#pragma once
// A locked first-in first-out queue of fire replies. Whoever takes a reply out owns it; replies still
// queued when the queue goes are freed with it.
#include "fire_link/bulk_reply.h"

#include <QMutex>
#include <QUuid>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>

class TrepliesQueue {
public:
    TrepliesQueue() = default;
    TrepliesQueue(const TrepliesQueue&) = delete;
    TrepliesQueue& operator=(const TrepliesQueue&) = delete;

    void Enqueue(std::unique_ptr<TBulkReply> BulkComm);
    std::unique_ptr<TBulkReply> Dequeue();
    int Count() const;
    // The first reply with that ID, taken out; none when there is none.
    std::unique_ptr<TBulkReply> findReply(const QUuid& ID);
    // Waits until a reply is queued, stopped() holds (asked under the queue's lock), WakeReaders() is
    // called or ms pass; true when a reply is there.
    bool WaitForReply(int ms, const std::function<bool()>& stopped);
    void WakeReaders();

private:
    mutable QMutex FLock;
    QWaitCondition FArrived;
    std::deque<std::unique_ptr<TBulkReply>> FReplies; // under FLock
};
