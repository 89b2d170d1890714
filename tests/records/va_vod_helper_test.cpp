// The sound relay client against the sound relay stand-in: the exact command texts, requests that cost the
// caller nothing and the sender no more than their time-outs when the relay is away, silent or refusing,
// and the fire alarm button that the fire sound brings up and the stop ends, on the GUI thread whichever
// thread asks.
#include "model/services/fire_alarm_button.h"
#include "model/services/vantor_settings.h"
#include "records/sounder.h"
#include "records/va_vod_helper.h"

#include "relay_stand_in.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

using vantor::test::RelayStandIn;

QString soundRelay()
{
    return QStringLiteral(VANTOR_SOUNDRELAY);
}

// A button that records what the sound client asks of it and on which thread.
class FakeButton : public TFireAlarmButton {
public:
    explicit FakeButton(bool inLayout)
        : FInLayout(inLayout)
    {
    }
    bool ShowAndBlink() override
    {
        ++Shown;
        OnGuiThread = OnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        Blinking = true;
        return FInLayout;
    }
    void StopBlink() override
    {
        ++Stopped;
        OnGuiThread = OnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        Blinking = false;
    }
    int Shown = 0;
    int Stopped = 0;
    bool Blinking = false;
    bool OnGuiThread = true;

private:
    const bool FInLayout;
};

// Registers a button for one test and takes it away again.
class ButtonGuard {
public:
    explicit ButtonGuard(TFireAlarmButton* button) { TVaVodHelper::SetFireAlarmButton(button); }
    ~ButtonGuard() { TVaVodHelper::SetFireAlarmButton(nullptr); }
};

} // namespace

TEST(VaVodHelper, SendsExactlyTheCommandTextsToTheRelayOfTheSettings)
{
    RelayStandIn relay(soundRelay(), { QStringLiteral("--keep-running") });
    ASSERT_TRUE(relay.Running());
    TVantorSettings::SetValue(TVaVodHelper::KeyPort, relay.Port());
    EXPECT_EQ(TVaVodHelper::ConfiguredPort(), relay.Port());

    TVaVodHelper helper;
    TSoundRequester& requester = helper;
    std::thread caller([&] {
        requester.PlaySong(TVaVodHelper::SongMatch(QStringLiteral("fire.wav")), QStringLiteral("play"));
        requester.PlaySong(0, QStringLiteral("play"));
        requester.PlaySong(
            TVaVodHelper::SongMatch(QStringLiteral("NONE")), QStringLiteral("play")); // nothing sent
        requester.StopSound();
        helper.ShutDown();
    });
    const QStringList texts = relay.WaitForCommands(4);
    caller.join();
    EXPECT_EQ(texts, (QStringList { "cmd:play:3~", "cmd:play:0~", "cmd:stop~", "cmd:shutdown~" }));
    QThread::msleep(100);
    EXPECT_EQ(relay.Commands().size(), 4);
}

TEST(VaVodHelper, ARelayThatIsAwaySilentOrRefusingCostsAtMostTheTimeOuts)
{
    RelayStandIn relay(soundRelay(), { QStringLiteral("--keep-running") });
    ASSERT_TRUE(relay.Running());
    const vantor::test::RefusingPort closed;
    const auto closedPort = static_cast<quint16>(closed.Port());
    struct Case {
        const char* name;
        const char* mode; // of the stand-in, or none
        QString host;
        quint16 port;
    };
    const Case cases[] = {
        { "silent relay", "silent", QStringLiteral("127.0.0.1"), relay.Port() },
        { "refusing relay", "refuse", QStringLiteral("127.0.0.1"), relay.Port() },
        { "nothing listening", nullptr, QStringLiteral("127.0.0.1"), closedPort },
        // an address that never answers: only the connect time-out bounds the wait
        { "unreachable address", nullptr, QStringLiteral("10.255.255.1"), 11001 },
    };
    for (const Case& c : cases) {
        if (c.mode) {
            ASSERT_TRUE(relay.Control(QStringLiteral("mode ") + QLatin1String(c.mode))) << c.name;
        }
        TVaVodHelper helper(c.host, c.port, 1000, 1000);
        QElapsedTimer timer;
        timer.start();
        EXPECT_NO_THROW(helper.PlaySong(3, QStringLiteral("play"), true)) << c.name;
        EXPECT_NO_THROW(helper.StopSound()) << c.name;
        // Asking never waits (a wait would last a time-out at least); sending gives up after the time-outs.
        EXPECT_LT(timer.elapsed(), 700) << c.name;
        EXPECT_TRUE(TVaVodHelper::WaitIdle(5000)) << c.name;
    }
    EXPECT_TRUE(relay.Commands().isEmpty());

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
    for (const Match& m :
        { Match { "alarm.wav", 0 }, { "connect.wav", 1 }, { "error.wav", 2 }, { "fire.wav", 3 },
            { "notify.wav", 4 }, { "warning.wav", 5 }, { "WARNING.WAV", -1 }, { "NONE", -1 }, { "", -1 } })
        EXPECT_EQ(TVaVodHelper::SongMatch(QLatin1String(m.name)), m.index) << m.name;

    struct Cmd {
        int song;
        const char* verb;
        const char* expected;
    };
    for (const Cmd& c : { Cmd { 3, "play", "cmd:play:3~" }, { -1, "play", "" }, { 2, "STOP", "cmd:STOP~" },
             { -1, "Shutdown", "cmd:Shutdown~" } }) {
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
}

TEST(VaVodHelper, TheFireSoundBringsUpTheButtonOnceAndTheStopEndsItsBlink)
{
    RelayStandIn relay(soundRelay(), { QStringLiteral("--keep-running") });
    ASSERT_TRUE(relay.Running());
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), relay.Port());
    FakeButton button(true);
    ButtonGuard guard(&button);

    helper.PlaySong(TVaVodHelper::FireSong, QStringLiteral("play"), true);
    EXPECT_EQ(button.Shown, 1);
    EXPECT_TRUE(TVaVodHelper::Blinking());
    // (A fire sound asked while the same one still waits to be sent is sent once.)
    ASSERT_TRUE(TVaVodHelper::WaitIdle(5000));
    // Later fire sounds are sent but leave the button alone; other sounds never touch it.
    helper.PlaySong(TVaVodHelper::FireSong, QStringLiteral("play"), true);
    helper.PlaySong(0, QStringLiteral("play"), true);
    EXPECT_EQ(button.Shown, 1);

    helper.StopSound();
    EXPECT_EQ(button.Stopped, 1);
    EXPECT_FALSE(button.Blinking);
    EXPECT_FALSE(TVaVodHelper::Blinking());
    // A stop with nothing playing still reaches the relay.
    helper.StopSound();
    EXPECT_EQ(relay.WaitForCommands(5),
        (QStringList { "cmd:play:3~", "cmd:play:3~", "cmd:play:0~", "cmd:stop~", "cmd:stop~" }));

    // Without the button, or for another sound, nothing but the sound.
    helper.PlaySong(TVaVodHelper::FireSong, QStringLiteral("play"), false);
    helper.PlaySong(5, QStringLiteral("play"), true);
    EXPECT_EQ(button.Shown, 1);
    EXPECT_FALSE(TVaVodHelper::Blinking());
    EXPECT_TRUE(button.OnGuiThread);
}

TEST(VaVodHelper, AFireSoundFromALinkThreadBringsUpTheButtonOnTheGuiThread)
{
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), 1, 100, 100);
    FakeButton button(true);
    ButtonGuard guard(&button);
    std::thread link([&] {
        helper.PlaySong(TVaVodHelper::FireSong, QStringLiteral("play"), true);
        helper.PlaySong(TVaVodHelper::FireSong, QStringLiteral("play"), true);
    });
    link.join();
    EXPECT_EQ(button.Shown, 0); // handed over, not done on the link's thread
    ASSERT_TRUE(vantor::test::waitUntil([&] { return TVaVodHelper::Blinking(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(button.Shown, 1);

    std::thread stopper([&] { helper.StopSound(); });
    stopper.join();
    ASSERT_TRUE(vantor::test::waitUntil([&] { return button.Stopped == 1; }));
    EXPECT_FALSE(TVaVodHelper::Blinking());
    EXPECT_TRUE(button.OnGuiThread);
}

TEST(VaVodHelper, AButtonOutsideALayoutIsBroughtUpByEveryFireSound)
{
    TVaVodHelper helper(QStringLiteral("127.0.0.1"), 1, 100, 100);
    FakeButton button(false);
    ButtonGuard guard(&button);
    helper.PlaySong(TVaVodHelper::FireSong, QStringLiteral("play"), true);
    helper.PlaySong(TVaVodHelper::FireSong, QStringLiteral("play"), true);
    EXPECT_EQ(button.Shown, 2);
    EXPECT_FALSE(TVaVodHelper::Blinking());
}
