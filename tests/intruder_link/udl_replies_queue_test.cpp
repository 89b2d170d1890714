// The reply queue between an executor and its result thread: bounded, a reply may be queued without
// waking the reader, and a reply that would change nothing after the newest waiting one of its kind is
// dropped once replies pile up.
#include "intruder_link/udl_bulk_commands.h"
#include "intruder_link/udl_replies_queue.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vantor::test;

namespace {

std::unique_ptr<TUDLBulkReply> Reply(std::int32_t type, const QByteArray& bytes)
{
    auto reply = std::make_unique<TUDLBulkReply>();
    reply->CommandType = type;
    auto result = std::make_unique<TUDLResult>();
    result->rwValue = bytes;
    reply->AddResult(std::move(result));
    return reply;
}

QByteArray Bytes(int n)
{
    return QByteArray(1, char(n & 0xFF)) + QByteArray(1, char(n >> 8));
}

} // namespace

TEST(UDLRepliesQueue, RepeatsAreDroppedOnlyOnceRepliesPileUp)
{
    TUDLRepliesQueue queue;
    // Below the fold mark every reply is kept, repeats too.
    for (int i = 0; i < TUDLRepliesQueue::FoldFrom; ++i)
        EXPECT_TRUE(queue.Enqueue(Reply(TUDLBulkCommands::ZoneStatus, Bytes(0))));
    EXPECT_EQ(queue.Count(), TUDLRepliesQueue::FoldFrom);

    struct Case {
        std::int32_t type;
        int bytes;
        bool kept;
        const char* why;
    };
    for (const Case& c : {
             Case { TUDLBulkCommands::ZoneStatus, 0, false, "the same zone states again" },
             Case { TUDLBulkCommands::ZoneStatus, 1, true, "a zone state changed" },
             Case { TUDLBulkCommands::ZoneStatus, 1, false, "the changed states again" },
             Case { TUDLBulkCommands::AreaStatus, 1, true, "another kind of reply" },
             // The newest zone reply is still the changed one: going back to the first states is a change.
             Case { TUDLBulkCommands::ZoneStatus, 0, true, "back to the first states" },
             Case { 7, 5, true, "a write reply names its items" },
             Case { 7, 5, true, "every write reply stays" },
         })
        EXPECT_EQ(queue.Enqueue(Reply(c.type, Bytes(c.bytes))), c.kept) << c.why;
    EXPECT_EQ(queue.Dropped(), 2);

    // An error reply is never taken for a good one with the same bytes.
    auto failed = Reply(TUDLBulkCommands::ZoneStatus, Bytes(0));
    failed->Error = std::make_unique<TUDLCommandError>();
    failed->Error->Msg = QStringLiteral("Read Error");
    EXPECT_TRUE(queue.Enqueue(std::move(failed)));

    // What is taken comes in the order queued.
    for (int i = 0; i < TUDLRepliesQueue::FoldFrom; ++i)
        EXPECT_EQ(queue.Dequeue()->CommandType, TUDLBulkCommands::ZoneStatus);
    EXPECT_EQ(queue.Dequeue()->SumResult->rwValue, Bytes(1));
}

TEST(UDLRepliesQueue, AFullQueueHoldsItsProducerBackUntilThereIsRoomOrItIsToStop)
{
    TUDLRepliesQueue queue;
    for (int i = 0; i < TUDLRepliesQueue::Capacity; ++i)
        ASSERT_TRUE(queue.Enqueue(Reply(TUDLBulkCommands::ZoneStatus, Bytes(i))));

    std::atomic_bool queued { false };
    std::thread producer([&] {
        queue.Enqueue(Reply(TUDLBulkCommands::ZoneStatus, Bytes(TUDLRepliesQueue::Capacity)));
        queued = true;
    });
    // The producer waits while the queue is full (checked over a while: it may never get through).
    EXPECT_FALSE(waitUntil([&] { return queued.load(); }, std::chrono::milliseconds(300)));
    EXPECT_EQ(queue.Count(), TUDLRepliesQueue::Capacity);
    // Taking one makes room: the waiting reply goes in as the last one.
    ASSERT_NE(queue.WaitDequeue(1000), nullptr);
    EXPECT_TRUE(waitUntil([&] { return queued.load(); }, std::chrono::seconds(30)));
    producer.join();
    EXPECT_EQ(queue.Count(), TUDLRepliesQueue::Capacity);

    // A producer that is told to stop does not wait for room (its reply is kept all the same).
    std::atomic_bool stop { false };
    queued = false;
    std::thread stopping([&] {
        queue.Enqueue(Reply(TUDLBulkCommands::AreaStatus, Bytes(1)), [&] { return stop.load(); });
        queued = true;
    });
    EXPECT_FALSE(waitUntil([&] { return queued.load(); }, std::chrono::milliseconds(300)));
    stop = true;
    EXPECT_TRUE(waitUntil([&] { return queued.load(); }, std::chrono::seconds(30)));
    stopping.join();
    EXPECT_EQ(queue.Count(), TUDLRepliesQueue::Capacity + 1);
}

TEST(UDLRepliesQueue, AWaitingReaderIsWokenByAReplyOrAtOnceWhenItIsToStop)
{
    TUDLRepliesQueue queue;
    std::atomic_bool stop { false };
    std::atomic_bool returned { false };
    std::thread reader([&] {
        // A wait far longer than the test.
        queue.WaitDequeue(600000, [&] { return stop.load(); });
        returned = true;
    });
    EXPECT_FALSE(waitUntil([&] { return returned.load(); }, std::chrono::milliseconds(200)));
    stop = true;
    queue.WakeReaders();
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }, std::chrono::seconds(30)));
    reader.join();

    std::unique_ptr<TUDLBulkReply> taken;
    std::thread waiting([&] { taken = queue.WaitDequeue(600000); });
    queue.Enqueue(Reply(TUDLBulkCommands::ZoneStatus, Bytes(3)));
    waiting.join();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->SumResult->rwValue, Bytes(3));
}

TEST(UDLRepliesQueue, AReplyQueuedWithoutAWakeUpIsHandedOverByTheNextWakeUpInOrder)
{
    TUDLRepliesQueue queue;
    std::unique_ptr<TUDLBulkReply> taken;
    std::atomic_bool returned { false };
    std::thread reader([&] {
        taken = queue.WaitDequeue(600000);
        returned = true;
    });
    queue.Enqueue(Reply(TUDLBulkCommands::ZoneStatus, Bytes(1)), {}, false);
    queue.WakeReaders();
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }, std::chrono::seconds(30)));
    reader.join();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->SumResult->rwValue, Bytes(1));

    // A held reply goes with the next one that wakes the reader, before it.
    returned = false;
    std::thread second([&] {
        taken = queue.WaitDequeue(600000);
        returned = true;
    });
    queue.Enqueue(Reply(TUDLBulkCommands::AreaStatus, Bytes(2)), {}, false);
    queue.Enqueue(Reply(TUDLBulkCommands::ZoneStatus, Bytes(3)));
    second.join();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->SumResult->rwValue, Bytes(2));
    std::unique_ptr<TUDLBulkReply> next = queue.Dequeue();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->SumResult->rwValue, Bytes(3));

    // Held replies that pile up wake the reader all the same.
    returned = false;
    std::thread third([&] {
        taken = queue.WaitDequeue(600000);
        returned = true;
    });
    for (int i = 0; i < TUDLRepliesQueue::FoldFrom; ++i)
        queue.Enqueue(Reply(TUDLBulkCommands::ZoneStatus, Bytes(10 + i)), {}, false);
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }, std::chrono::seconds(30)));
    third.join();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->SumResult->rwValue, Bytes(10));
}
