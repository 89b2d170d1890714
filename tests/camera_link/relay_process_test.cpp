// Starting a relay by absolute path without a shell, and telling whether what listens on a relay's port
// is the relay this program started.
#include "model/services/relay_process.h"

#include "camera_link_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <csignal>
#include <thread>

TEST(RelayProcess, StartsTheRelayByPathAndKnowsItsListener)
{
    const vantor::test::HandedPort held;
    const auto port = static_cast<quint16>(held.Port());
    TRelayProcess relay(vantor::test::camRelay(), { QStringLiteral("--port"), QString::number(port) });
    EXPECT_EQ(relay.Path(), vantor::test::camRelay());
    EXPECT_FALSE(relay.OwnsListener(port)); // nothing started yet
    ASSERT_TRUE(relay.Start());
    ASSERT_GT(relay.Pid(), 0);
    EXPECT_TRUE(vantor::test::waitUntil([&] { return relay.OwnsListener(port); }));

    // A listener of another process is not the relay's; this test's own is this test's.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    EXPECT_FALSE(relay.OwnsListener(other.serverPort()));
    EXPECT_TRUE(TRelayProcess::ListenerOwnedBy(other.serverPort(), QCoreApplication::applicationPid()));
    EXPECT_FALSE(TRelayProcess::ListenerOwnedBy(other.serverPort(), 0));
    const vantor::test::RefusingPort nobody;
    EXPECT_FALSE(TRelayProcess::ListenerOwnedBy(
        static_cast<quint16>(nobody.Port()), QCoreApplication::applicationPid()));

    // The relay ends when told to.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("cmd:shutdown~\r\n");
    socket.waitForBytesWritten(2000);
    socket.disconnectFromHost();
    const bool ended = vantor::test::waitUntil([&] { return !relay.OwnsListener(port); });
    if (!ended)
        ::kill(static_cast<pid_t>(relay.Pid()), SIGTERM);
    EXPECT_TRUE(ended);
}

TEST(RelayProcess, ARelayIsLookedForInTheProgramsFolderOnly)
{
    const TRelayProcess relay(QStringLiteral("camrelay"));
    EXPECT_EQ(relay.Path(), QCoreApplication::applicationDirPath() + QStringLiteral("/camrelay"));
    TRelayProcess missing(QStringLiteral("no-such-relay"));
    EXPECT_FALSE(missing.Start());
    EXPECT_EQ(missing.Pid(), 0);
}

// A relay that does not end when told to (here one that keeps running on its shutdown request) is ended
// by its process when the program ends; one that ended by itself, or never started, is left alone.
TEST(RelayProcess, ARelayThatDoesNotEndWhenToldIsEndedByItsProcess)
{
    const vantor::test::HandedPort held;
    const auto port = static_cast<quint16>(held.Port());
    TRelayProcess relay(vantor::test::camRelay(),
        { QStringLiteral("--port"), QString::number(port), QStringLiteral("--keep-running") });
    EXPECT_TRUE(relay.End(50)) << "nothing started, nothing to end";
    ASSERT_TRUE(relay.Start());
    ASSERT_TRUE(vantor::test::waitUntil([&] { return relay.OwnsListener(port); }));
    ASSERT_GT(TRelayProcess::StartTime(relay.Pid()), 0u);
    QElapsedTimer clock;
    clock.start();
    const bool ended = relay.End(100);
    if (!ended)
        ::kill(static_cast<pid_t>(relay.Pid()), SIGKILL);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(TRelayProcess::Running(relay.Pid()));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(relay.End(100)) << "gone already";
    EXPECT_EQ(TRelayProcess::StartTime(0), 0u);
}

// A close may wait for a relay still starting to listen, but only while it starts: for what is left of the
// time given since the relay's start, so that one that has run that long without listening on the port
// asked is not waited for. The verdicts rest on the wait the program chose, on whether it waited it out,
// and on a bound that lies as far from the right length of the call as from the wrong one: load can only
// make the relay seem older and a call longer, by far less than that.
TEST(RelayProcess, ARelayIsWaitedForToListenOnlyWhileItStarts)
{
    const vantor::test::HandedPort held;
    const vantor::test::RefusingPort nobody;
    const auto port = static_cast<quint16>(held.Port());
    const auto elsewhere = static_cast<quint16>(nobody.Port());
    TRelayProcess relay(vantor::test::camRelay(), { QStringLiteral("--port"), QString::number(port) });
    int waitMs = -1;
    EXPECT_FALSE(relay.WaitListening(port, 5000, &waitMs)) << "nothing started";
    EXPECT_EQ(waitMs, 0);
    ASSERT_TRUE(relay.Start());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(relay.WaitListening(port, 60000, &waitMs)) << "waited for while it starts";

    // Given 3 s from its start, a relay that has run 1 s is waited for what is left of the 3 s, at most
    // 2 s (counted from the call the wait would be 3 s), and the call waits it out. It ends well within
    // twice the wait it chose: a call that overran it threefold (a check begun after the deadline, checks
    // that take long) lies as far beyond.
    std::this_thread::sleep_until(started + std::chrono::seconds(1));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(relay.WaitListening(elsewhere, 3000, &waitMs));
    const qint64 tookMs = clock.elapsed();
    EXPECT_LE(waitMs, 2000) << "waited from its start, not from the call";
    EXPECT_GE(tookMs, waitMs) << "gave up before the wait it chose";
    EXPECT_LT(tookMs, 2 * waitMs) << "overran the wait it chose (" << waitMs << " ms)";

    // That wait took it to the end of its 3 s: it is no longer starting, and not waited for at all.
    ASSERT_TRUE(TRelayProcess::Running(relay.Pid()));
    EXPECT_FALSE(relay.WaitListening(elsewhere, 3000, &waitMs));
    EXPECT_EQ(waitMs, 0) << "no longer starting";
}
