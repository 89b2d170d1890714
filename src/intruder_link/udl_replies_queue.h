#pragma once
// The locked queue of one executor's replies; its result thread takes them. It owns what it holds.
//
// The queue is bounded: once it holds Capacity replies the executor waits for room (it reads nothing
// from its panel meanwhile), so a result thread that falls behind never makes it grow without end. From
// FoldFrom waiting replies on, a reply that repeats the newest waiting reply of its kind is dropped:
// decoding it after that one would change nothing.
#include "intruder_link/udl_bulk_reply.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class TUDLRepliesQueue {
public:
    static constexpr int Capacity = 256;
    static constexpr int FoldFrom = 16;

    // Queues the reply; false when it was dropped as a repeat. While the queue is full it waits for room,
    // asking stopped() between short waits: when that holds, the reply is queued all the same.
    // wakeReader false: a waiting reader is not woken for this reply (unless FoldFrom replies wait); the
    // next reply queued with a wake-up, or WakeReaders(), hands it over.
    bool Enqueue(std::unique_ptr<TUDLBulkReply> BulkComm, const std::function<bool()>& stopped = {},
        bool wakeReader = true);
    // The first reply, or none.
    std::unique_ptr<TUDLBulkReply> Dequeue();
    // The first reply, waiting up to timeoutMs for one to come; stopped() (asked under the queue's lock)
    // ends the wait, and so does WakeReaders().
    std::unique_ptr<TUDLBulkReply> WaitDequeue(int timeoutMs, const std::function<bool()>& stopped = {});
    int Count() const;
    // Ends every wait of WaitDequeue at once (with no reply when none came).
    void WakeReaders();
    // Replies dropped as repeats so far.
    int Dropped() const;

    // Whether decoding b right after a would change nothing: the same kind of reply with the same bytes
    // and the same error.
    static bool Repeats(const TUDLBulkReply& a, const TUDLBulkReply& b);

private:
    // Standard conditions: woken outside the lock, a waiting thread wakes once (a QWaitCondition wakes it
    // under a lock of its own, which it then has to wait for again).
    mutable std::mutex FLock;
    std::condition_variable FArrived;
    std::condition_variable FRoom;
    std::deque<std::unique_ptr<TUDLBulkReply>> FReplies; // under FLock
    int FDropped = 0; // under FLock
};
