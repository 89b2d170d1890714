#include "intruder_link/udl_replies_queue.h"

#include "intruder_link/udl_bulk_commands.h"

#include <chrono>

namespace {

// How often a producer waiting for room looks at its stop request.
constexpr int RoomSliceMs = 100;

QByteArray bytesOf(const TUDLBulkReply& reply)
{
    return reply.SumResult ? reply.SumResult->rwValue : QByteArray();
}

} // namespace

bool TUDLRepliesQueue::Repeats(const TUDLBulkReply& a, const TUDLBulkReply& b)
{
    // Write replies name their target items: each stays.
    if (a.CommandType != b.CommandType || a.CommandType > TUDLBulkCommands::Identification)
        return false;
    if (bool(a.Error) != bool(b.Error))
        return false;
    if (a.Error && (a.Error->Code != b.Error->Code || a.Error->Msg != b.Error->Msg))
        return false;
    return a.CommResult.size() == b.CommResult.size() && bytesOf(a) == bytesOf(b);
}

bool TUDLRepliesQueue::Enqueue(
    std::unique_ptr<TUDLBulkReply> BulkComm, const std::function<bool()>& stopped, bool wakeReader)
{
    if (!BulkComm)
        return false;
    std::unique_lock lock(FLock);
    while (int(FReplies.size()) >= Capacity && !(stopped && stopped()))
        FRoom.wait_for(lock, std::chrono::milliseconds(RoomSliceMs));
    if (int(FReplies.size()) >= FoldFrom) {
        for (auto it = FReplies.rbegin(); it != FReplies.rend(); ++it) {
            if ((*it)->CommandType != BulkComm->CommandType)
                continue;
            if (Repeats(**it, *BulkComm)) {
                ++FDropped;
                return false;
            }
            break;
        }
    }
    FReplies.push_back(std::move(BulkComm));
    if (!wakeReader && int(FReplies.size()) < FoldFrom)
        return true;
    // The reader is woken once the lock is free: woken under it, it would only wait for the lock again,
    // a second wake-up for every reply.
    lock.unlock();
    FArrived.notify_all();
    return true;
}

std::unique_ptr<TUDLBulkReply> TUDLRepliesQueue::Dequeue()
{
    return WaitDequeue(0);
}

std::unique_ptr<TUDLBulkReply> TUDLRepliesQueue::WaitDequeue(
    int timeoutMs, const std::function<bool()>& stopped)
{
    std::unique_lock lock(FLock);
    if (FReplies.empty() && timeoutMs > 0 && !(stopped && stopped()))
        FArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs));
    if (FReplies.empty())
        return nullptr;
    std::unique_ptr<TUDLBulkReply> reply = std::move(FReplies.front());
    FReplies.pop_front();
    lock.unlock();
    FRoom.notify_all();
    return reply;
}

void TUDLRepliesQueue::WakeReaders()
{
    // Taking the lock orders the wake-up after a reader's look at the queue; it is woken once the lock
    // is free again.
    {
        std::lock_guard lock(FLock);
    }
    FArrived.notify_all();
}

int TUDLRepliesQueue::Count() const
{
    std::lock_guard lock(FLock);
    return int(FReplies.size());
}

int TUDLRepliesQueue::Dropped() const
{
    std::lock_guard lock(FLock);
    return FDropped;
}
