#include "records/sounder.h"
#include "records/va_vod_helper.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Collects what each connection to the listener sent until it closed.
QStringList Received(QTcpServer& server, int connections)
{
    QStringList texts;
    QList<QTcpSocket*> sockets;
    vantor::test::waitUntil([&] {
        while (server.hasPendingConnections())
            sockets.append(server.nextPendingConnection());
        return sockets.size() >= connections
            && std::all_of(sockets.begin(), sockets.end(),
                           [](QTcpSocket* s) { return s->state() == QAbstractSocket::UnconnectedState; });
    });
    for (QTcpSocket* s : sockets)
        texts << QString::fromLatin1(s->readAll());
    return texts;
}

} // namespace

TEST(VaVodHelper, SendsExactlyTheCommandTextsToTheRelay)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), server.serverPort());
    TSoundRequester& requester = helper;
    std::thread caller([&] {
        requester.PlaySong(TVaVodHelper::SongMatch(QStringLiteral("fire.wav")), QStringLiteral("play"));
        requester.PlaySong(0, QStringLiteral("play"));
        requester.PlaySong(-1, QStringLiteral("play")); // an unknown file: nothing sent
        requester.StopSound();
        helper.ShutDown();
    });
    const QStringList texts = Received(server, 4);
    caller.join();
    EXPECT_EQ(texts, (QStringList {"cmd:play:3~", "cmd:play:0~", "cmd:stop~", "cmd:shutdown~"}));
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST(VaVodHelper, WithoutARelayEveryRequestReturnsWithinItsTimeOut)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    TVaVodHelper refused(QStringLiteral("127.0.0.1"), closedPort, 300, 300);
    QElapsedTimer timer;
    timer.start();
    EXPECT_NO_THROW(refused.PlaySong(3, QStringLiteral("play")));
    EXPECT_NO_THROW(refused.StopSound());
    EXPECT_LT(timer.elapsed(), 1500);

    // An address that never answers: the connect time-out bounds the wait.
    TVaVodHelper silent(QStringLiteral("10.255.255.1"), 11001, 300, 300);
    timer.restart();
    EXPECT_NO_THROW(silent.PlaySong(0, QStringLiteral("play")));
    EXPECT_LT(timer.elapsed(), 1500);

    TVaVodHelper defaults;
    TSounder sounder;
    EXPECT_EQ(sounder.IP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(sounder.Port(), 11001);
}

TEST(VaVodHelper, SongTableAndCommandTexts)
{
    struct Match {
        const char* name;
        int index;
    };
    for (const Match& m : {Match {"alarm.wav", 0}, {"connect.wav", 1}, {"error.wav", 2}, {"fire.wav", 3},
                           {"notify.wav", 4}, {"warning.wav", 5}, {"WARNING.WAV", -1}, {"NONE", -1}, {"", -1}})
        EXPECT_EQ(TVaVodHelper::SongMatch(QLatin1String(m.name)), m.index) << m.name;

    struct Cmd {
        int song;
        const char* verb;
        const char* expected;
    };
    for (const Cmd& c : {Cmd {3, "play", "cmd:play:3~"}, {-1, "play", ""}, {2, "STOP", "cmd:STOP~"},
                         {-1, "Shutdown", "cmd:Shutdown~"}}) {
        TSounder s;
        s.SetSongNumber(c.song);
        s.SetCMD(QLatin1String(c.verb));
        EXPECT_EQ(s.CMD(), QLatin1String(c.expected)) << c.verb;
    }
    TSounder kept; // without a song a play verb leaves the previous command
    kept.SetSongNumber(7);
    kept.SetCMD(QStringLiteral("play"));
    kept.SetSongNumber(-1);
    kept.SetCMD(QStringLiteral("play"));
    EXPECT_EQ(kept.CMD(), QStringLiteral("cmd:play:7~"));

    TVaVodHelper::SetBlinking(true);
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), 1, 100, 100);
    helper.StopSound();
    EXPECT_FALSE(TVaVodHelper::Blinking());
}
