// Starting a relay by absolute path without a shell, and telling whether what listens on a relay's port
// is the relay this program started.
#include "model/services/relay_process.h"

#include "camera_link_fixture.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

TEST(RelayProcess, StartsTheRelayByPathAndKnowsItsListener)
{
    const quint16 port = freePort();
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
    EXPECT_FALSE(TRelayProcess::ListenerOwnedBy(freePort(), QCoreApplication::applicationPid()));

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
