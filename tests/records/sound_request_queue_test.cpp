// The sound request queue against the sound relay stand-in: requests from any thread reach the relay in
// the order each thread asked; a relay that hangs (its listen queue full, nothing taken) never holds up
// whoever asks, keeps the queue bounded without losing a stop, and cannot hold up a program's end.
#include "records/sound_request_queue.h"
#include "records/sounder.h"
#include "records/va_vod_helper.h"

#include "relay_stand_in.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using vantor::test::CapturedLog;
using vantor::test::RelayStandIn;
using vantor::test::waitUntil;

QString soundRelay()
{
    return QStringLiteral(VANTOR_SOUNDRELAY);
}

// In "hang" mode the relay's listen queue holds two connections; the next connect waits.
QStringList hangableRelayArguments()
{
    return { QStringLiteral("--keep-running") };
}

QString play(int songN)
{
    return QStringLiteral("cmd:play:%1~").arg(songN);
}

// The connect time-out of the requests a test holds the worker on: far longer than any burst a test
// sends meanwhile, however loaded the machine, so that the worker stays on that one request until the
// relay answers again.
constexpr int HeldConnectTimeoutMs = 60000;

// Against a relay in "hang" mode: two requests fill its listen queue, and the worker is left waiting on
// the connect of a third (nothing pending, one request under way). The commands of the three.
QStringList holdWorkerOnAConnect(TVaVodHelper& helper)
{
    TSoundRequestQueue& queue = TSoundRequestQueue::Instance();
    helper.PlaySong(1000, QStringLiteral("play"));
    helper.PlaySong(1001, QStringLiteral("play"));
    EXPECT_TRUE(TVaVodHelper::WaitIdle(10000));
    helper.PlaySong(1002, QStringLiteral("play"));
    EXPECT_TRUE(waitUntil([&] { return queue.PendingCommands().isEmpty(); }));
    EXPECT_FALSE(TVaVodHelper::WaitIdle(0)) << "the worker is not held on the third request";
    return { play(1000), play(1001), play(1002) };
}

// Whether every text of part appears in whole, in the same order.
bool isOrderedPartOf(const QStringList& part, const QStringList& whole)
{
    qsizetype at = 0;
    for (const QString& text : part) {
        at = whole.indexOf(text, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

} // namespace

TEST(SoundRequestQueue, RequestsFromManyThreadsArriveInTheOrderEachThreadAsked)
{
    RelayStandIn relay(soundRelay(), { QStringLiteral("--keep-running") });
    ASSERT_TRUE(relay.Running());
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), relay.Port());

    // Each thread sends its own verb, so that its requests can be told apart at the relay.
    const QStringList verbs { "a", "b", "c" };
    constexpr int perThread = 20;
    std::vector<std::thread> callers;
    for (const QString& verb : verbs)
        callers.emplace_back([&helper, verb] {
            for (int i = 0; i < perThread; ++i)
                helper.PlaySong(i, verb);
        });
    for (std::thread& caller : callers)
        caller.join();
    helper.StopSound();
    ASSERT_TRUE(TVaVodHelper::WaitIdle(20000));

    const QStringList received = relay.WaitForCommands(static_cast<int>(verbs.size()) * perThread + 1);
    ASSERT_EQ(received.size(), verbs.size() * perThread + 1) << received.join(u' ').toStdString();
    for (const QString& verb : verbs) {
        const QStringList own = received.filter(QStringLiteral("cmd:%1:").arg(verb));
        QStringList expected;
        for (int i = 0; i < perThread; ++i)
            expected << QStringLiteral("cmd:%1:%2~").arg(verb).arg(i);
        EXPECT_EQ(own, expected) << verb.toStdString();
    }
    EXPECT_EQ(received.last(), QStringLiteral("cmd:stop~"));
}

TEST(SoundRequestQueue, AHungRelayHoldsUpNoCallerAndAStopGoesThroughOnceItAnswers)
{
    RelayStandIn relay(soundRelay(), hangableRelayArguments());
    ASSERT_TRUE(relay.Running());
    ASSERT_TRUE(relay.Control(QStringLiteral("mode hang")));
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), relay.Port(), HeldConnectTimeoutMs, 1000);
    TSoundRequestQueue& queue = TSoundRequestQueue::Instance();
    const QStringList before = holdWorkerOnAConnect(helper);
    const std::uint64_t droppedBefore = queue.DroppedCount();

    // A link thread, then the GUI thread, each asks for 100 sounds (all different) while the relay hangs.
    constexpr int calls = 100;
    QStringList asked;
    qint64 linkMs = 0;
    std::thread link([&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            helper.PlaySong(i, QStringLiteral("play"));
        linkMs = timer.elapsed();
    });
    link.join();
    for (int i = 0; i < calls; ++i)
        asked << play(i);
    QElapsedTimer timer;
    timer.start();
    for (int i = calls; i < 2 * calls; ++i)
        helper.PlaySong(i, QStringLiteral("play"), true);
    helper.StopSound();
    const qint64 guiMs = timer.elapsed();
    const QStringList pending = queue.PendingCommands();
    for (int i = calls; i < 2 * calls; ++i)
        asked << play(i);
    asked << QStringLiteral("cmd:stop~");
    std::printf(
        "hung relay: %d requests from a link thread took %lld ms\n", calls, static_cast<long long>(linkMs));
    std::printf("hung relay: %d requests and a stop from the GUI thread took %lld ms\n", calls,
        static_cast<long long>(guiMs));
    // A caller held up by the relay would wait out the worker's connect (HeldConnectTimeoutMs) at least.
    EXPECT_LT(linkMs, HeldConnectTimeoutMs / 4);
    EXPECT_LT(guiMs, HeldConnectTimeoutMs / 4);

    // The worker took nothing of the burst: what waits is the newest of what was asked, in the order
    // asked, the stop last, and every older request was dropped to make room for it.
    const QStringList newest = asked.mid(asked.size() - TSoundRequestQueue::Capacity);
    EXPECT_EQ(pending, newest);
    EXPECT_EQ(queue.DroppedCount() - droppedBefore, static_cast<std::uint64_t>(asked.size() - newest.size()));

    // The relay answers again: the stop reaches it, and so does everything the queue kept, and nothing
    // that was not asked. (Which of the connections made while it hung it still takes is up to it and
    // the system: it may take some all at once, in an order of its own, or lose them.)
    ASSERT_TRUE(relay.Control(QStringLiteral("mode normal")));
    ASSERT_TRUE(TVaVodHelper::WaitIdle(HeldConnectTimeoutMs));
    EXPECT_TRUE(waitUntil([&] { return relay.Commands().contains(QStringLiteral("cmd:stop~")); }));
    const QStringList received = relay.Commands();
    for (const QString& command : pending)
        EXPECT_TRUE(received.contains(command)) << command.toStdString();
    for (const QString& command : received)
        EXPECT_TRUE(asked.contains(command) || before.contains(command)) << command.toStdString();
}

TEST(SoundRequestQueue, ABurstAgainstAHungRelayKeepsTheCapEveryStopAndOneOfEachRepeat)
{
    RelayStandIn relay(soundRelay(), hangableRelayArguments());
    ASSERT_TRUE(relay.Running());
    ASSERT_TRUE(relay.Control(QStringLiteral("mode hang")));
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), relay.Port(), HeldConnectTimeoutMs, 1000);
    TSoundRequestQueue& queue = TSoundRequestQueue::Instance();
    const QStringList before = holdWorkerOnAConnect(helper);

    const std::uint64_t droppedBefore = queue.DroppedCount();
    CapturedLog log;
    int stops = 0;
    std::thread link([&] {
        for (int i = 0; i < 1000; ++i) {
            if (i % 100 == 50) {
                helper.StopSound();
                ++stops;
            } else if (i >= 960) {
                helper.PlaySong(TVaVodHelper::FireSong, QStringLiteral("play")); // a burst of fire alarms
            } else {
                helper.PlaySong(i, QStringLiteral("play"));
            }
        }
    });
    link.join();
    const QStringList pending = queue.PendingCommands();

    QStringList asked;
    for (int i = 0; i < 1000; ++i)
        asked << (i % 100 == 50 ? QStringLiteral("cmd:stop~") : play(i >= 960 ? TVaVodHelper::FireSong : i));
    EXPECT_TRUE(isOrderedPartOf(pending, asked)) << pending.join(u' ').toStdString();
    EXPECT_LE(pending.size(), TSoundRequestQueue::Capacity);
    EXPECT_EQ(pending.count(QStringLiteral("cmd:stop~")), stops);
    EXPECT_EQ(pending.count(play(TVaVodHelper::FireSong)), 1);
    EXPECT_EQ(pending.last(), play(TVaVodHelper::FireSong));
    for (qsizetype i = 1; i < pending.size(); ++i)
        EXPECT_FALSE(
            pending.at(i) == pending.at(i - 1) && pending.at(i).startsWith(QLatin1String("cmd:play")))
            << "repeated at " << i;
    // 40 fire alarms queued once; every other play kept or counted as dropped (the worker took none).
    const auto queuedPlays = static_cast<std::uint64_t>(1000 - stops - 39);
    EXPECT_EQ(queue.DroppedCount() - droppedBefore, queuedPlays - (pending.size() - stops));
    const QStringList warnings = log.Lines();
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                  [](const QString& line) { return line.contains("oldest waiting sounds are dropped"); }),
        1);

    // Once the relay answers, the queue empties and it gets what was kept, as far as it takes them.
    ASSERT_TRUE(relay.Control(QStringLiteral("mode normal")));
    ASSERT_TRUE(TVaVodHelper::WaitIdle(HeldConnectTimeoutMs));
    EXPECT_TRUE(queue.PendingCommands().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return relay.Commands().contains(QStringLiteral("cmd:stop~")); }));
    const QStringList received = relay.Commands();
    for (const QString& command : received)
        EXPECT_TRUE(before.contains(command) || pending.contains(command)) << command.toStdString();
    EXPECT_LE(received.size() - pending.size(), before.size());
}

TEST(SoundRequestQueue, ShutDownFollowsWhatWasAskedBeforeAndAHungRelayCannotHoldUpTheEnd)
{
    {
        RelayStandIn relay(soundRelay(), { QStringLiteral("--keep-running") });
        ASSERT_TRUE(relay.Running());
        TVaVodHelper helper(QStringLiteral("127.0.0.1"), relay.Port());
        helper.PlaySong(3, QStringLiteral("play"));
        helper.StopSound();
        helper.ShutDown();
        // Waited for: nothing is left to send when it returns.
        EXPECT_TRUE(TVaVodHelper::WaitIdle(0));
        EXPECT_EQ(relay.WaitForCommands(3), (QStringList { "cmd:play:3~", "cmd:stop~", "cmd:shutdown~" }));
    }

    // A relay that never answers again, with the time-outs programs use, and more sounds queued than it
    // could be sent within many times the bounds of the end: a caller of either that waited for the
    // relay would wait a connect time-out for each.
    RelayStandIn relay(soundRelay(), hangableRelayArguments());
    ASSERT_TRUE(relay.Running());
    ASSERT_TRUE(relay.Control(QStringLiteral("mode hang")));
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), relay.Port());
    constexpr int queued = 50;
    for (int i = 0; i < queued; ++i)
        helper.PlaySong(i, QStringLiteral("play"));
    const std::uint64_t droppedBefore = TSoundRequestQueue::Instance().DroppedCount();
    CapturedLog log;
    QElapsedTimer timer;
    timer.start();
    helper.ShutDown();
    const qint64 shutDownMs = timer.elapsed();
    timer.restart();
    EXPECT_FALSE(TSoundRequestQueue::Instance().Stop(TSoundRequestQueue::DefaultStopTimeoutMs));
    const qint64 stopMs = timer.elapsed();
    std::printf("hung relay: ShutDown returned after %lld ms\n", static_cast<long long>(shutDownMs));
    std::printf("hung relay: the queue's stop returned after %lld ms\n", static_cast<long long>(stopMs));
    // Each gave up on the relay, as its bound told it: the shut-down was not waited for beyond its time,
    // and the stop dropped what was still queued.
    const QString warnings = log.Lines().join(u'\n');
    EXPECT_EQ(warnings.count(QStringLiteral("has not taken the shut-down yet")), 1) << warnings.toStdString();
    EXPECT_EQ(warnings.count(QStringLiteral("not sent: the sound relay did not take them in time")), 1)
        << warnings.toStdString();
    EXPECT_GT(TSoundRequestQueue::Instance().DroppedCount(), droppedBefore);
    EXPECT_GE(shutDownMs, TVaVodHelper::ShutDownWaitMs) << "the shut-down was not given its time";
    // Within its bound, 3 s (the stop within its own and one request's time-outs, 7 s), with as much again
    // for a loaded machine: far below what a wait for the relay would take, a connect time-out for each
    // request queued (100 s).
    constexpr qint64 stopBoundMs
        = TSoundRequestQueue::DefaultStopTimeoutMs + 2 * TSounder::DefaultConnectTimeoutMs;
    static_assert(queued * TSounder::DefaultConnectTimeoutMs > 4 * 2 * stopBoundMs);
    EXPECT_LT(shutDownMs, 2 * TVaVodHelper::ShutDownWaitMs);
    EXPECT_LT(stopMs, 2 * stopBoundMs);
    EXPECT_TRUE(TVaVodHelper::WaitIdle(0));
    EXPECT_TRUE(TSoundRequestQueue::Instance().PendingCommands().isEmpty());
}
