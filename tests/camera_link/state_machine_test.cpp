// The camera link against the camera relay stand-in over loopback: the round of state questions, the
// order of commands, reports once per change with their exact texts, the monitor's shutdown ahead of the
// queue, commands the relay must never see, and a relay that is away, silent or hangs up.
#include "camera_link_fixture.h"

#include "camera_link/cam_relay_protocol.h"
#include "model/services/relay_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

using vantor::test::CameraLinkTest;
using vantor::test::ProcessSnapshot;
using vantor::test::waitUntil;

TEST_F(CameraLinkTest, AsksEachCameraInTurnAndReportsEachChangeOnce)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"));
    TsensorObject* b = AddCamera(QStringLiteral("Hall"), QStringLiteral("admin"), QStringLiteral("s3cret"));
    TsensorObject* c = AddCamera(QStringLiteral("Yard"));
    StartRelay({ QStringLiteral("running"), QStringLiteral("stopped"), QStringLiteral("running") });
    StartLink();

    const QStringList asked = Relay->WaitForCommands(9);
    ASSERT_GE(asked.size(), 9);
    EXPECT_EQ(asked.mid(0, 9),
        (QStringList { Status(a), Status(b), Status(c), Status(a), Status(b), Status(c), Status(a), Status(b),
            Status(c) }));
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(Reports.value(0), QStringLiteral("TH START"));
    EXPECT_EQ(CameraReports(),
        (QStringList { "UPDATE|0|Gate| ended ", "UPDATE|1|Hall| ended ", "UPDATE|2|Yard| ended " }));
    EXPECT_EQ(a->CamStatus(), QStringLiteral("running"));
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(b->CamStatus(), QStringLiteral("stopped"));
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(c->OldState(), QStringLiteral("running"));

    // The same answers again report nothing; a change reports once.
    ASSERT_TRUE(Relay->Control(QStringLiteral("state ") + b->StringID() + QStringLiteral(" running")));
    ASSERT_TRUE(WaitForReports(4));
    Relay->WaitForCommands(Relay->Commands().size() + 6);
    EXPECT_EQ(CameraReports().mid(3), (QStringList { "UPDATE|1|Hall| ended " }));
    EXPECT_EQ(b->CamStatus(), QStringLiteral("running"));
}

TEST_F(CameraLinkTest, WritesCommandsInTheOrderPostedBetweenStateQuestions)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"), QStringLiteral("s3cret"),
        QStringLiteral("rtsp://10.0.0.7:554/live"));
    TsensorObject* b = AddCamera(QStringLiteral("Hall"));
    TsensorObject* c = AddCamera(QStringLiteral("Yard"));
    StartRelay({ QStringLiteral("stopped"), QStringLiteral("running"), QStringLiteral("running") });
    StartLink();
    ASSERT_TRUE(WaitForReports(3));

    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
    PostCommand(QStringLiteral("CMD WRITE|focus|1|ended "));
    PostCommand(QStringLiteral("CMD WRITE|stop|2|ended "));
    PostCommand(QStringLiteral("CMD WRITE|create|1|ended "));
    ASSERT_TRUE(WaitForRelayCommands(4));
    EXPECT_EQ(RelayCommands(),
        (QStringList {
            QStringLiteral("cmd:create:") + a->StringID() + ":Gate:admin:s3cret:rtsp://10.0.0.7:554/live~",
            QStringLiteral("cmd:focus:") + b->StringID() + "~",
            QStringLiteral("cmd:stop:") + c->StringID() + "~",
            QStringLiteral("cmd:create-direct:") + b->StringID() + ":Hall:10.0.0.7:554/Streaming/001~" }));

    // A command that changes a camera is followed by a state question to that very camera, then reported
    // as a change of that camera.
    const QStringList all = Relay->Commands();
    const qsizetype create = all.indexOf(RelayCommands().first());
    EXPECT_EQ(all.value(create + 1), Status(a));
    ASSERT_TRUE(waitUntil([&] { return CameraReports().contains(QStringLiteral("UPDATE|2|Yard| ended ")); }));
    EXPECT_TRUE(CameraReports().contains(QStringLiteral("UPDATE|0|Gate| ended ")));
    EXPECT_EQ(a->CamStatus(), QStringLiteral("running"));
    EXPECT_EQ(c->CamStatus(), QStringLiteral("stopped"));
}

TEST_F(CameraLinkTest, ACommandArrivingMidExchangeNeverRedirectsTheReport)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"));
    TsensorObject* b = AddCamera(QStringLiteral("Hall"));
    StartRelay({ QStringLiteral("stopped"), QStringLiteral("running") });
    StartLink();
    ASSERT_TRUE(WaitForReports(2));
    ASSERT_TRUE(Relay->Control(QStringLiteral("delay 300")));

    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
    // While the relay takes its time over the create, a stop for the other camera comes in.
    ASSERT_TRUE(WaitForRelayCommands(1));
    PostCommand(QStringLiteral("CMD WRITE|stop|1|ended "));
    ASSERT_TRUE(WaitForReports(4));
    EXPECT_EQ(CameraReports().mid(2), (QStringList { "UPDATE|0|Gate| ended ", "UPDATE|1|Hall| ended " }));
    EXPECT_EQ(a->CamStatus(), QStringLiteral("running"));
    EXPECT_EQ(b->CamStatus(), QStringLiteral("stopped"));
}

TEST_F(CameraLinkTest, ReportsAnUnreachableCameraOnceWithTheErrorText)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"));
    StartRelay({ QStringLiteral("running") });
    StartLink();
    ASSERT_TRUE(WaitForReports(1));

    // After a state question: the report ends with a blank.
    ASSERT_TRUE(Relay->Control(QStringLiteral("state ") + a->StringID() + QStringLiteral(" noconn")));
    ASSERT_TRUE(WaitForReports(2));
    Relay->WaitForCommands(Relay->Commands().size() + 5);
    EXPECT_EQ(CameraReports(),
        (QStringList { "UPDATE|0|Gate| ended ", "ERRORSOCK|No connection to camera|0| ended " }));
    EXPECT_EQ(a->CamStatus(), QStringLiteral("No connection to camera"));
    EXPECT_EQ(a->OldState(), QStringLiteral("no connection to camera"));

    // Back, then lost through a command: that report ends without the blank.
    ASSERT_TRUE(Relay->Control(QStringLiteral("state ") + a->StringID() + QStringLiteral(" stopped")));
    ASSERT_TRUE(WaitForReports(3));
    ASSERT_TRUE(Relay->Control(QStringLiteral("mode silent")));
    const int asked = static_cast<int>(Relay->Commands().size());
    Relay->WaitForCommands(asked + 1); // a state question now hangs
    ASSERT_TRUE(Relay->Control(QStringLiteral("state ") + a->StringID() + QStringLiteral(" noconn")));
    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
    ASSERT_TRUE(Relay->Control(QStringLiteral("mode normal")));
    ASSERT_TRUE(WaitForReports(4));
    EXPECT_EQ(CameraReports().mid(2),
        (QStringList { "UPDATE|0|Gate| ended ", "ERRORSOCK|No connection to camera|0| ended" }));
}

TEST_F(CameraLinkTest, RepliesThatAreNotOkOrErrorReportNothing)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"));
    StartRelay({ QStringLiteral("running") });
    for (const char* raw : { "maybe:running~", "ok~", "OK:running~" }) {
        ASSERT_TRUE(
            Relay->Control(QStringLiteral("raw ") + a->StringID() + QLatin1Char(' ') + QLatin1String(raw)));
        if (!Machine)
            StartLink();
        Relay->WaitForCommands(Relay->Commands().size() + 3);
    }
    EXPECT_TRUE(CameraReports().isEmpty()) << CameraReports().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Relay->Control(QStringLiteral("raw ") + a->StringID()));
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(CameraReports(), QStringList { "UPDATE|0|Gate| ended " });
}

TEST_F(CameraLinkTest, CommandsForNoCameraInTheListNeverReachTheRelay)
{
    AddCamera(QStringLiteral("Gate"));
    AddCamera(QStringLiteral("Hall"));
    StartRelay({ QStringLiteral("running"), QStringLiteral("running") });
    StartLink();
    ASSERT_TRUE(WaitForReports(2));
    for (const char* text : { "CMD WRITE|focus|-1|ended ", "CMD WRITE|focus|2|ended ",
             "CMD WRITE|create|x|ended ", "CMD WRITE|zoom|0|ended ", "CMD WRITE|focus", "focus|0" })
        PostCommand(QLatin1String(text));
    EXPECT_TRUE(Machine->SThreadCameras()->QueuedCommands().empty());
    Relay->WaitForCommands(Relay->Commands().size() + 4);
    EXPECT_TRUE(RelayCommands().isEmpty()) << RelayCommands().join(QLatin1Char('\n')).toStdString();

    // A text ended by a NUL, as the monitor's buttons build it, is a command like any other.
    PostCommand(QStringLiteral("CMD WRITE|focus|1|ended ") + QChar(0));
    ASSERT_TRUE(WaitForRelayCommands(1));
}

TEST_F(CameraLinkTest, FieldsThatWouldSplitARequestAreNeverSent)
{
    const QString url = QStringLiteral("10.0.0.7:554/live");
    struct Case {
        const char* name;
        QString user;
        QString password;
        QString address;
    };
    const Case cases[] = {
        { "Gate:1", "admin", "pw", url },
        { "Gate|1", "", "", url },
        { "Gate", "ad:min", "pw", url },
        { "Gate", "admin", "p~w", url },
        { "Gate", "admin", "p\r\nw", url },
        { "Gate", "", "", QStringLiteral("10.0.0.7:554/live~cmd:shutdown") },
    };
    for (const Case& c : cases)
        AddCamera(QLatin1String(c.name), c.user, c.password, c.address);
    StartRelay({});
    StartLink();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        PostCommand(QStringLiteral("CMD WRITE|create|%1|ended ").arg(i));
    PostCommand(QStringLiteral("CMD WRITE|focus|0|ended "));
    ASSERT_TRUE(WaitForRelayCommands(1));
    EXPECT_EQ(RelayCommands(),
        QStringList { QStringLiteral("cmd:focus:") + Master.AllCameras().at(0)->StringID() + "~" });
    EXPECT_TRUE(waitUntil([&] {
        return CameraReports().filter(QStringLiteral("CMDERROR|log_event_camera_fields_refused|")).size()
            == static_cast<int>(std::size(cases));
    })) << CameraReports().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CameraLinkTest, CredentialsGoOnlyToTheRelayThisProgramStarted)
{
    AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"), QStringLiteral("s3cret"));
    AddCamera(QStringLiteral("Hall"), {}, {}, QStringLiteral("rtsp://viewer:pw@10.0.0.8/live"));
    TsensorObject* c = AddCamera(QStringLiteral("Yard"));
    StartRelay({});
    TCameraLinkSettings settings = FastSettings();
    settings.TrustedRelayPid = QCoreApplication::applicationPid() + 100000; // not the relay
    StartLink(settings);
    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
    PostCommand(QStringLiteral("CMD WRITE|create|1|ended "));
    PostCommand(QStringLiteral("CMD WRITE|create|2|ended "));
    ASSERT_TRUE(WaitForRelayCommands(1));
    Relay->WaitForCommands(Relay->Commands().size() + 3);
    EXPECT_EQ(RelayCommands(),
        QStringList {
            QStringLiteral("cmd:create-direct:") + c->StringID() + ":Yard:10.0.0.7:554/Streaming/001~" });
    // Each request refused is shown to the operator.
    for (const char* report : { "CMDERROR|log_event_camera_relay_not_own|0| ended",
             "CMDERROR|log_event_camera_relay_not_own|1| ended" })
        EXPECT_TRUE(WaitForReports(1) && waitUntil([&] {
            return CameraReports().contains(QLatin1String(report));
        })) << report
            << '\n'
            << CameraReports().join(QLatin1Char('\n')).toStdString();
}

// A request with a camera's user and password that cannot go out names its own cause: nothing listens
// once the relay this program started has stopped listening or was killed; a relay of another program on
// the port is not the program's own. A relay that listens again, and the next relay of the program
// restarted after the kill, take the request.
TEST_F(CameraLinkTest, ARefusedCreateNamesWhatIsOnTheRelaysPort)
{
    TsensorObject* gate
        = AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"), QStringLiteral("s3cret"));
    // The port stays this test's while the relays on it come and go.
    const vantor::test::HandedPort held;
    const auto port = static_cast<quint16>(held.Port());
    StartRelay({ QStringLiteral("stopped") }, { QStringLiteral("--port"), QString::number(port) });
    ASSERT_EQ(Relay->Port(), port);
    const qint64 firstPid = Relay->Pid();
    TCameraLinkSettings settings = FastSettings();
    settings.RelayStartWaitMs = 200;
    const QString create = QStringLiteral("CMD WRITE|create|0|ended ");
    const QString sent
        = QStringLiteral("cmd:create:") + gate->StringID() + QStringLiteral(":Gate:admin:s3cret:");
    const QString unreachable = QStringLiteral("CMDERROR|log_event_camera_relay_unreachable|0| ended");
    const QString notOwn = QStringLiteral("CMDERROR|log_event_camera_relay_not_own|0| ended");
    const auto reported = [&](const QString& report) { return CameraReports().count(report); };
    vantor::test::CapturedLog log;
    StartLink(settings);

    // The program's relay takes the request; stops listening, its process running on; listens again.
    PostCommand(create);
    ASSERT_TRUE(waitUntil([&] { return Relay->Commands().filter(sent).size() == 1; }));
    ASSERT_TRUE(Relay->Control(QStringLiteral("mode refuse")));
    PostCommand(create);
    ASSERT_TRUE(waitUntil([&] { return reported(unreachable) + reported(notOwn) == 1; }))
        << CameraReports().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(reported(unreachable), 1);
    ASSERT_TRUE(Relay->Control(QStringLiteral("mode normal")));
    PostCommand(create);
    ASSERT_TRUE(waitUntil([&] { return Relay->Commands().filter(sent).size() == 2; }));

    // Killed: nothing listens.
    ASSERT_EQ(::kill(static_cast<pid_t>(firstPid), SIGKILL), 0);
    ASSERT_TRUE(Relay->WaitForExit());
    PostCommand(create);
    ASSERT_TRUE(waitUntil([&] { return reported(unreachable) + reported(notOwn) == 2; }));
    EXPECT_EQ(reported(unreachable), 2);

    // Another program's relay on the port: not the program's own, and it is sent nothing with credentials.
    vantor::test::RelayStandIn foreign(vantor::test::camRelay(),
        { QStringLiteral("--keep-running"), QStringLiteral("--port"), QString::number(port) });
    ASSERT_TRUE(foreign.Running());
    PostCommand(create);
    ASSERT_TRUE(waitUntil([&] { return reported(unreachable) + reported(notOwn) == 3; }));
    EXPECT_EQ(reported(notOwn), 1);
    EXPECT_TRUE(foreign.Commands().filter(sent).isEmpty());

    // The program's log says each cause once.
    const QString lines = log.Lines().join(QLatin1Char('\n'));
    const QString nothing
        = QStringLiteral("camera %1 not created: nothing listens on the relay's port %2 (the "
                         "relay this program started (process %3) ")
              .arg(gate->StringID())
              .arg(port)
              .arg(firstPid);
    EXPECT_EQ(lines.count(nothing + QStringLiteral("does not listen)")), 1) << lines.toStdString();
    EXPECT_EQ(lines.count(nothing + QStringLiteral("has ended)")), 1) << lines.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("is not the one this program started")), 1) << lines.toStdString();

    // The program restarted after the kill: its new relay on the port takes the request.
    Machine.reset();
    foreign.Stop();
    ASSERT_TRUE(waitUntil([&] { return !TRelayProcess::Listened(port); }));
    Relay = std::make_unique<vantor::test::RelayStandIn>(vantor::test::camRelay(),
        QStringList { QStringLiteral("--keep-running"), QStringLiteral("--port"), QString::number(port) });
    ASSERT_TRUE(Relay->Running());
    settings.TrustedRelayPid = Relay->Pid();
    StartLink(settings);
    PostCommand(create);
    ASSERT_TRUE(waitUntil([&] { return Relay->Commands().filter(sent).size() == 1; }));
    EXPECT_EQ(reported(unreachable) + reported(notOwn), 3);
}

TEST_F(CameraLinkTest, CredentialsReachTheRelayStartedJustBeforeTheLink)
{
    // As the monitor starts them: the relay, then at once the link, whose first request may come before
    // the relay has opened its port. The link waits for the relay it started instead of refusing it.
    TsensorObject* gate
        = AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"), QStringLiteral("s3cret"));
    const vantor::test::HandedPort held;
    const auto port = static_cast<quint16>(held.Port());
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("commands.txt"));
    TRelayProcess relay(vantor::test::camRelay(),
        { QStringLiteral("--port"), QString::number(port), QStringLiteral("--record"), record });
    ASSERT_TRUE(relay.Start());
    const auto stop = qScopeGuard([&] { ::kill(static_cast<pid_t>(relay.Pid()), SIGTERM); });
    TCameraLinkSettings settings = FastSettings();
    settings.Port = port;
    settings.TrustedRelayPid = relay.Pid();
    // The wait is what is checked here, not its bound: on a machine loaded by other work a relay built
    // with the sanitizers has taken longer than the program's 10 s to open its port.
    settings.RelayStartWaitMs = 60000;
    StartLink(settings);
    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));

    const QString create
        = QStringLiteral("cmd:create:") + gate->StringID() + QStringLiteral(":Gate:admin:s3cret:");
    const auto created = [&] {
        QFile file(record);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(create);
    };
    EXPECT_TRUE(waitUntil(created, std::chrono::seconds(70))) << ProcessSnapshot(relay.Pid()).toStdString();
}

#ifdef VANTOR_SOUNDRELAY

namespace {

constexpr const char* OwnerPortsVariable = "VANTOR_TEST_RELAY_OWNER_PORTS";

} // namespace

// The program in the test below, run as a process of its own (this test program with the relays' ports
// in OwnerPortsVariable): starts the camera and the sound relay as the programs do, says their processes
// and waits to be killed. Skipped in any other run.
TEST(RelayOwner, StartsTheProgramsRelaysAndWaitsToBeKilled)
{
    const QStringList ports = QString::fromLatin1(qgetenv(OwnerPortsVariable)).split(QLatin1Char(' '));
    if (ports.size() != 2)
        GTEST_SKIP() << "the owner process of CameraLinkTest.AfterACrashTheRestartedProgramsCamerasOpen";
    TRelayProcess cam(vantor::test::camRelay(), { QStringLiteral("--port"), ports.at(0) });
    TRelayProcess sound(QStringLiteral(VANTOR_SOUNDRELAY), { QStringLiteral("--port"), ports.at(1) });
    ASSERT_TRUE(cam.Start());
    ASSERT_TRUE(sound.Start());
    std::printf("RELAYS %lld %lld\n", static_cast<long long>(cam.Pid()), static_cast<long long>(sound.Pid()));
    std::fflush(stdout);
    // Killed long before; should nobody kill it, it ends by itself.
    QThread::sleep(120);
}

// A program killed outright (kill -9, out of memory, a crash) takes its relays with it: the restarted
// program's relay can listen on the port, and a camera with credentials opens through it.
TEST_F(CameraLinkTest, AfterACrashTheRestartedProgramsCamerasOpen)
{
    TsensorObject* gate
        = AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"), QStringLiteral("s3cret"));
    // Kept from every other program for both runs of the relays.
    const vantor::test::HandedPort camHeld;
    const vantor::test::HandedPort soundHeld;
    const auto port = static_cast<quint16>(camHeld.Port());
    const auto soundPort = static_cast<quint16>(soundHeld.Port());

    QProcess owner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QString::fromLatin1(OwnerPortsVariable), QStringLiteral("%1 %2").arg(port).arg(soundPort));
    owner.setProcessEnvironment(environment);
    owner.setProcessChannelMode(QProcess::SeparateChannels);
    owner.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=RelayOwner.StartsTheProgramsRelaysAndWaitsToBeKilled") });
    ASSERT_TRUE(owner.waitForStarted(10000));
    qint64 camPid = 0;
    qint64 soundPid = 0;
    // The relays of the first run are ended whatever the outcome.
    const auto cleanUp = qScopeGuard([&] {
        for (const qint64 pid : { camPid, soundPid })
            if (TRelayProcess::Running(pid))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        if (owner.state() != QProcess::NotRunning) {
            owner.kill();
            owner.waitForFinished(5000);
        }
    });
    QString said;
    ASSERT_TRUE(waitUntil(
        [&] {
            owner.waitForReadyRead(50);
            said += QString::fromLatin1(owner.readAllStandardOutput());
            const QRegularExpressionMatch m
                = QRegularExpression(QStringLiteral("RELAYS (\\d+) (\\d+)")).match(said);
            camPid = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            soundPid = m.hasMatch() ? m.captured(2).toLongLong() : 0;
            return camPid > 0 || owner.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(30)))
        << said.toStdString();
    ASSERT_GT(camPid, 0) << said.toStdString();
    ASSERT_TRUE(waitUntil(
        [&] {
            return TRelayProcess::ListenerOwnedBy(port, camPid)
                && TRelayProcess::ListenerOwnedBy(soundPort, soundPid);
        },
        std::chrono::seconds(20)));

    ::kill(static_cast<pid_t>(owner.processId()), SIGKILL);
    ASSERT_TRUE(owner.waitForFinished(10000));
    EXPECT_TRUE(
        waitUntil([&] { return !TRelayProcess::Running(camPid) && !TRelayProcess::Running(soundPid); },
            std::chrono::seconds(20)))
        << "the relays of the killed program are still running";

    // The restart: its relay on the same port, and a camera with credentials asked to open.
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("commands.txt"));
    TRelayProcess relay(vantor::test::camRelay(),
        { QStringLiteral("--port"), QString::number(port), QStringLiteral("--record"), record });
    ASSERT_TRUE(relay.Start());
    TCameraLinkSettings settings = FastSettings();
    settings.Port = port;
    settings.TrustedRelayPid = relay.Pid();
    settings.RelayStartWaitMs = 60000; // as above: the relay's start under load is not what is checked
    StartLink(settings);
    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
    const QString create
        = QStringLiteral("cmd:create:") + gate->StringID() + QStringLiteral(":Gate:admin:s3cret:");
    EXPECT_TRUE(waitUntil(
        [&] {
            QFile file(record);
            return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(create);
        },
        std::chrono::seconds(70)))
        << ProcessSnapshot(relay.Pid()).toStdString();
    Machine.reset();
}

#endif

TEST_F(CameraLinkTest, TheMonitorPutsShutdownFirstAndSendsItOnce)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"));
    TsensorObject* b = AddCamera(QStringLiteral("Hall"));
    StartRelay({ QStringLiteral("running"), QStringLiteral("running") });
    StartLink();
    ASSERT_TRUE(WaitForReports(2));

    // The relay keeps silent, so the link hangs in a state question while the commands come in.
    ASSERT_TRUE(Relay->Control(QStringLiteral("mode silent")));
    Relay->WaitForCommands(Relay->Commands().size() + 1);
    PostCommand(QStringLiteral("CMD WRITE|focus|0|ended "));
    PostCommand(QStringLiteral("CMD WRITE|stop|1|ended "));
    PostCommand(QStringLiteral("CMD WRITE|shutdown|0"));
    const std::vector<TmessageQue_Plon> queued = Machine->SThreadCameras()->QueuedCommands();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued.front().CMD, QStringLiteral("shutdown"));
    ASSERT_TRUE(Relay->Control(QStringLiteral("mode normal")));

    ASSERT_TRUE(WaitForRelayCommands(3));
    EXPECT_EQ(RelayCommands().mid(0, 3),
        (QStringList { "cmd:shutdown~", QStringLiteral("cmd:focus:") + a->StringID() + "~",
            QStringLiteral("cmd:stop:") + b->StringID() + "~" }));
    Relay->WaitForCommands(Relay->Commands().size() + 3);
    EXPECT_EQ(RelayCommands().count(QStringLiteral("cmd:shutdown~")), 1);
}

// A close may send its shutdown more than once (the designer sends two): once the relay has ended as
// told, a later one finds nobody listening, as it should be, and warns of nothing. A relay that keeps
// running is told again; a relay that could not be told at all is warned of.
TEST_F(CameraLinkTest, ACloseWarnsOnlyOfARelayThatCouldNotBeToldToEnd)
{
    AddCamera(QStringLiteral("Gate"));
    const auto warned = [](const vantor::test::CapturedLog& log) {
        return log.Lines().join(QLatin1Char('\n')).contains(QLatin1String("could not be told to end"));
    };
    for (const bool keepsRunning : { false, true }) {
        SCOPED_TRACE(keepsRunning ? "a relay that keeps running" : "a relay that ends when told");
        Relay = std::make_unique<vantor::test::RelayStandIn>(vantor::test::camRelay(),
            keepsRunning ? QStringList { QStringLiteral("--keep-running") } : QStringList {});
        ASSERT_TRUE(Relay->Running());
        const quint16 port = Relay->Port();
        vantor::test::CapturedLog log;
        StartLink();
        ASSERT_FALSE(Relay->WaitForCommands(1).isEmpty());
        PostCommand(QStringLiteral("CMD WRITE|shutdown|0|ended "));
        ASSERT_TRUE(WaitForRelayCommands(1));
        if (!keepsRunning) {
            ASSERT_TRUE(waitUntil([&] { return !TRelayProcess::Listened(port); }));
        }
        PostCommand(QStringLiteral("CMD WRITE|shutdown|0"));
        Machine.reset();
        EXPECT_FALSE(warned(log)) << log.Lines().join(QLatin1Char('\n')).toStdString();
        if (keepsRunning) {
            EXPECT_TRUE(WaitForRelayCommands(2));
        }
        EXPECT_EQ(RelayCommands().count(QStringLiteral("cmd:shutdown~")), keepsRunning ? 2 : 1);
    }
    Relay.reset();
    vantor::test::CapturedLog log;
    const vantor::test::RefusingPort refusing;
    TCameraLinkSettings settings = FastSettings();
    settings.Port = static_cast<quint16>(refusing.Port());
    StartLink(settings);
    PostCommand(QStringLiteral("CMD WRITE|shutdown|0"));
    Machine.reset();
    EXPECT_TRUE(warned(log));
}

TEST_F(CameraLinkTest, ASilentOrAbsentRelayCostsNoMoreThanItsTimeOutsAndTheThreadStopsPromptly)
{
    AddCamera(QStringLiteral("Gate"));
    StartRelay({ QStringLiteral("running") }, { QStringLiteral("--mode"), QStringLiteral("silent") });
    TCameraLinkSettings settings = FastSettings();
    // Beyond the protocol's own limit (5 s): a close that waited for the reply would take a minute, far
    // beyond the bound of a prompt close however busy the machine.
    settings.ReadTimeoutMs = 60000;
    settings.ReplyDelayMs = 300;
    StartLink(settings);
    Relay->WaitForCommands(1);
    PostCommand(QStringLiteral("CMD WRITE|shutdown|0"));
    QElapsedTimer timer;
    timer.start();
    Machine.reset();
    EXPECT_LT(timer.elapsed(), 3000);
    // The close still tells the relay to end, although its question was cut short.
    EXPECT_TRUE(Relay->WaitForCommands(2).contains(QStringLiteral("cmd:shutdown~")));

    // A relay that hangs up without "~", or is not there at all: each question fails within its time-outs
    // and, the state text never changing, nothing is reported.
    ASSERT_TRUE(Relay->Control(QStringLiteral("mode hangup")));
    settings = FastSettings();
    StartLink(settings);
    const int before = static_cast<int>(Relay->Commands().size());
    Relay->WaitForCommands(before + 5);
    EXPECT_GE(Relay->Commands().size(), before + 5);
    Machine.reset();
    Relay.reset();
    // The port is closed now; time-outs of a minute, so that a close that waited out a connect or a
    // reply would take that long.
    settings.ConnectTimeoutMs = 60000;
    settings.ReadTimeoutMs = 60000;
    StartLink(settings);
    QThread::msleep(300);
    QCoreApplication::processEvents();
    timer.restart();
    Machine.reset();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_TRUE(CameraReports().isEmpty()) << CameraReports().join(QLatin1Char('\n')).toStdString();
}

// A relay that takes connections but does not answer: the operator's request is reported with its own
// cause, once, and never reaches the relay later on its own. Taken and left unanswered, the request is
// not sent again; with the relay hung (its process stopped, the kernel still taking connections for it),
// the state question asked ahead of the request goes unanswered and the request is not written at all,
// so the relay does not serve it when it wakes.
TEST_F(CameraLinkTest, ARelayThatDoesNotAnswerIsReportedAndNeverServesTheRequestLate)
{
    TsensorObject* gate = AddCamera(QStringLiteral("Gate"));
    const QString silent = QStringLiteral("CMDERROR|log_event_camera_relay_silent|0| ended");
    const QString create = QStringLiteral("cmd:create"); // "create" or "create-direct"
    const QString stop = QStringLiteral("cmd:stop:") + gate->StringID() + QLatin1Char('~');
    const auto reported = [&] { return CameraReports().count(silent); };
    const auto sent = [&](const QString& request) {
        int count = 0;
        for (const QString& c : Relay->Commands())
            count += c.startsWith(request) ? 1 : 0;
        return count;
    };
    struct Case {
        const char* what;
        bool hung; // the relay's process stopped; otherwise it answers state questions only
    };
    for (const Case& c :
        { Case { "takes requests, answers state questions only", false }, Case { "hung", true } }) {
        SCOPED_TRACE(c.what);
        Reports.clear();
        StartRelay({ QStringLiteral("stopped") });
        const pid_t pid = static_cast<pid_t>(Relay->Pid());
        auto wake = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        StartLink();
        ASSERT_TRUE(Relay->WaitForCommands(2).size() >= 2);
        if (c.hung) {
            ASSERT_EQ(::kill(pid, SIGSTOP), 0);
            // A state question goes unanswered first.
            QThread::msleep(2500);
        } else {
            ASSERT_TRUE(Relay->Control(QStringLiteral("mode statusonly")));
        }
        QElapsedTimer took;
        took.start();
        PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
        ASSERT_TRUE(waitUntil([&] { return reported() == 1; }, std::chrono::seconds(30)))
            << CameraReports().join(QLatin1Char('\n')).toStdString();
        // Within the read time-outs of the question in flight, of the one asked ahead of the request and
        // of the request (3 * 1.5 s), with as much again for a busy machine: a link that waited with the
        // protocol's own time-out (5 s) would take three times that, one that waited for the relay to
        // wake would never report.
        EXPECT_LT(took.elapsed(), 2 * 3 * FastSettings().ReadTimeoutMs);
        PostCommand(QStringLiteral("CMD WRITE|stop|0|ended "));
        ASSERT_TRUE(waitUntil([&] { return reported() == 2; }, std::chrono::seconds(10)));

        if (c.hung) {
            ASSERT_EQ(::kill(pid, SIGCONT), 0);
        }
        wake.dismiss();
        // The relay serves what it holds and the link asks it again: the requests stay as they were.
        const int seen = static_cast<int>(Relay->Commands().size());
        Relay->WaitForCommands(seen + 4);
        ASSERT_GE(Relay->Commands().size(), seen + 4);
        EXPECT_EQ(sent(create), c.hung ? 0 : 1) << Relay->Commands().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(sent(stop), c.hung ? 0 : 1) << Relay->Commands().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(reported(), 2);
        EXPECT_EQ(CameraReports().filter(QStringLiteral("CMDERROR")).size(), 2)
            << CameraReports().join(QLatin1Char('\n')).toStdString();
        Machine.reset();
        Relay.reset();
    }
}

// A relay that reads an operator's request and closes the connection without a reply (its request handler
// failed, or it restarted): the request is reported as failed with that cause, once, and logged; it is not
// sent again, and the camera keeps the state the relay reports. Whether the relay goes on answering its
// state questions meanwhile or hangs up on them too.
TEST_F(CameraLinkTest, ARequestTheRelayTakesAndCutsOffIsReportedWithItsOwnCause)
{
    TsensorObject* gate = AddCamera(QStringLiteral("Gate"));
    const QString cut = QStringLiteral("CMDERROR|log_event_camera_relay_closed|0| ended");
    const auto sent = [&](const QString& request) {
        int count = 0;
        for (const QString& c : Relay->Commands())
            count += c.startsWith(request) ? 1 : 0;
        return count;
    };
    for (const char* mode : { "statushangup", "hangup" }) {
        SCOPED_TRACE(mode);
        Reports.clear();
        StartRelay({ QStringLiteral("stopped") });
        vantor::test::CapturedLog log;
        StartLink();
        ASSERT_GE(Relay->WaitForCommands(2).size(), 2);
        ASSERT_TRUE(waitUntil([&] { return gate->CamStatus() == QStringLiteral("stopped"); }));
        ASSERT_TRUE(Relay->Control(QStringLiteral("mode ") + QLatin1String(mode)));

        PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
        ASSERT_TRUE(waitUntil([&] { return CameraReports().count(cut) == 1; }, std::chrono::seconds(10)))
            << CameraReports().join(QLatin1Char('\n')).toStdString();
        PostCommand(QStringLiteral("CMD WRITE|focus|0|ended "));
        ASSERT_TRUE(waitUntil([&] { return CameraReports().count(cut) == 2; }, std::chrono::seconds(10)))
            << CameraReports().join(QLatin1Char('\n')).toStdString();

        // The link asks on; the requests stay as they were, and nothing else is reported.
        const int seen = static_cast<int>(Relay->Commands().size());
        ASSERT_GE(Relay->WaitForCommands(seen + 4).size(), seen + 4);
        EXPECT_EQ(sent(QStringLiteral("cmd:create")), 1)
            << Relay->Commands().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(sent(QStringLiteral("cmd:focus:")), 1)
            << Relay->Commands().join(QLatin1Char('\n')).toStdString();
        QStringList reports = CameraReports();
        reports.removeAll(QStringLiteral("UPDATE|0|Gate| ended "));
        EXPECT_EQ(reports, (QStringList { cut, cut }));
        EXPECT_EQ(gate->CamStatus(), QStringLiteral("stopped"));
        const QString lines = log.Lines().join(QLatin1Char('\n'));
        for (const char* verb : { "create", "focus" })
            EXPECT_EQ(
                lines.count(QStringLiteral("camera %1: the camera relay on port %2 closed the connection "
                                           "without answering the request \"%3\"")
                                .arg(gate->StringID())
                                .arg(Relay->Port())
                                .arg(QLatin1String(verb))),
                1)
                << lines.toStdString();
        Machine.reset();
        Relay.reset();
    }
}

class DesignerCameraLinkTest : public CameraLinkTest {
protected:
    DesignerCameraLinkTest() { Mode = TProgramMode::Designer; }
};

TEST_F(DesignerCameraLinkTest, QueuesShutdownLastAndLogsRequestsWithTheirSecretsMasked)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"), QStringLiteral("s3cret"),
        QStringLiteral("http://cam/cgi?a=1&rtsp://viewer:pw2@10.0.0.7/live"));
    AddCamera(QStringLiteral("Hall"));
    // The relay's reply about the second camera echoes an address with its password.
    StartRelay({ QStringLiteral("stopped"), QStringLiteral("rtsp://viewer:Echo5ecret@10.0.0.8/live") });
    StartLink();
    ASSERT_TRUE(WaitForReports(2));

    ASSERT_TRUE(Relay->Control(QStringLiteral("mode silent")));
    Relay->WaitForCommands(Relay->Commands().size() + 1);
    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
    PostCommand(QStringLiteral("CMD WRITE|shutdown|0|ended "));
    PostCommand(QStringLiteral("CMD WRITE|stop|1|ended "));
    const std::vector<TmessageQue_Plon> queued = Machine->SThreadCameras()->QueuedCommands();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued.at(1).CMD, QStringLiteral("shutdown"));
    ASSERT_TRUE(Relay->Control(QStringLiteral("mode normal")));
    ASSERT_TRUE(WaitForRelayCommands(3));
    Machine.reset();

    QFile log(QDir::current().filePath(TstateMachine::LogFileName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(
        QStringLiteral("Command: cmd:create:") + a->StringID() + QStringLiteral(":Gate:***:***:http://***~")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RESPONSE [AFTER REPLACE]: ***@10.0.0.8/live")))
        << text.toStdString();
    for (const char* secret : { "s3cret", "pw2", "admin", "viewer", "Echo5ecret" })
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
    EXPECT_TRUE(text.contains(QStringLiteral("READING Camera: Gate index: 0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Command: cmd:shutdown~")));
}

// A relay's reply may repeat a camera's user or password anywhere, plain or percent-encoded: its log line
// holds none of them, of any camera, and keeps the rest of what the relay said.
TEST_F(DesignerCameraLinkTest, ARelaysReplyIsLoggedWithoutAnyCamerasUserOrPassword)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"), QStringLiteral("s3cret"),
        QStringLiteral("rtsp://viewer:Echo5ecret@10.0.0.8/live"));
    TsensorObject* b = AddCamera(QStringLiteral("Hall"), QStringLiteral("op"), QStringLiteral("Hall-Pw9"));
    // A password in the address's query only.
    TsensorObject* c = AddCamera(
        QStringLiteral("Yard"), {}, {}, QStringLiteral("rtsp://10.0.0.7/cgi?user=admin&password=Qu3ryPw9"));
    StartRelay({ QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("running") });
    ASSERT_TRUE(Relay->Control(QStringLiteral("raw ") + a->StringID()
        + QStringLiteral(" error:open rtsp://viewer:Echo5ecret@10.0.0.8/live failed (auth Echo5ecret, "
                         "admin/s3cret)~")));
    ASSERT_TRUE(Relay->Control(QStringLiteral("raw ") + b->StringID()
        + QStringLiteral(" error:user op password Hall%2dPw9 rejected by rtsp://10.0.0.9/live~")));
    ASSERT_TRUE(Relay->Control(QStringLiteral("raw ") + c->StringID()
        + QStringLiteral(" error:Qu3ryPw9 rejected by rtsp://10.0.0.7/cgi?password=Qu3ryPw9~")));
    StartLink();
    ASSERT_TRUE(WaitForReports(3));
    Machine.reset();

    QFile log(QDir::current().filePath(TstateMachine::LogFileName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(
        QStringLiteral("RESPONSE [AFTER REPLACE]: ***@10.0.0.8/live failed (auth ***, ***/***)\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(
        "RESPONSE [AFTER REPLACE]: error:user *** password *** rejected by rtsp://10.0.0.9/live\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("RESPONSE [AFTER REPLACE]: error:*** rejected by rtsp://10.0.0.7/cgi?***\r\n")))
        << text.toStdString();
    for (const char* secret :
        { "s3cret", "Echo5ecret", "admin", "viewer", "Hall-Pw9", "Pw9", " op ", "Qu3ryPw9" })
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
}

// The relay keeps what it was sent: once the installer fixed a camera's password or removed the camera,
// a reply that still repeats an old password is logged without it.
TEST_F(DesignerCameraLinkTest, AReplyRepeatingWhatTheRelayWasSentBeforeACameraChangedIsLoggedWithoutIt)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"), QStringLiteral("admin"), QStringLiteral("0ldGatePw"),
        QStringLiteral("rtsp://10.0.0.7/cgi?password=0ldQueryPw"));
    TsensorObject* b = AddCamera(QStringLiteral("Hall"), QStringLiteral("op"), QStringLiteral("H4llPassw"));
    StartRelay({ QStringLiteral("running"), QStringLiteral("running") });
    StartLink();
    ASSERT_TRUE(WaitForReports(2));
    PostCommand(QStringLiteral("CMD WRITE|create|0|ended "));
    PostCommand(QStringLiteral("CMD WRITE|create|1|ended "));
    ASSERT_TRUE(WaitForRelayCommands(2));

    a->SetPass(QStringLiteral("N3wGatePw"));
    a->SetURL(QStringLiteral("rtsp://10.0.0.7/cgi?password=N3wQueryPw"));
    a->addressWrite();
    Master.AllCameras().removeAll(b);
    Machine->CamerasChanged();
    ASSERT_TRUE(Relay->Control(QStringLiteral("raw ") + a->StringID()
        + QStringLiteral(" error:auth 0ldGatePw refused, 0ldQueryPw expired, H4llPassw gone~")));
    const auto logText = [] {
        QFile log(QDir::current().filePath(TstateMachine::LogFileName));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    EXPECT_TRUE(waitUntil([&] { return logText().contains(QStringLiteral("error:auth ")); }));
    Machine.reset();

    const QString text = logText();
    EXPECT_TRUE(text.contains(
        QStringLiteral("RESPONSE [AFTER REPLACE]: error:auth *** refused, *** expired, *** gone\r\n")))
        << text.toStdString();
    for (const char* secret : { "0ldGatePw", "0ldQueryPw", "H4llPassw", "N3wGatePw", "N3wQueryPw" })
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret;
}

TEST_F(CameraLinkTest, CamerasChangedWhileTheLinkRunsAreServedByGuid)
{
    TsensorObject* a = AddCamera(QStringLiteral("Gate"));
    TsensorObject* b = AddCamera(QStringLiteral("Hall"));
    StartRelay({ QStringLiteral("running"), QStringLiteral("stopped") });
    StartLink();
    ASSERT_TRUE(WaitForReports(2));

    // The first camera leaves the list: the second is now camera 0, by position and in reports.
    Master.AllCameras().removeAll(a);
    Machine->CamerasChanged();
    ASSERT_TRUE(Relay->Control(QStringLiteral("state ") + b->StringID() + QStringLiteral(" running")));
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(CameraReports().at(2), QStringLiteral("UPDATE|0|Hall| ended "));
    PostCommand(QStringLiteral("CMD WRITE|stop|0|ended "));
    ASSERT_TRUE(WaitForRelayCommands(1));
    EXPECT_EQ(RelayCommands().first(), QStringLiteral("cmd:stop:") + b->StringID() + "~");
    const int asked = static_cast<int>(Relay->Commands().size());
    Relay->WaitForCommands(asked + 3);
    EXPECT_FALSE(Relay->Commands().mid(asked).contains(Status(a)));
}
