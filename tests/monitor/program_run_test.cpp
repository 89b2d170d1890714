// The watchdesk program as scripts/run starts it: on the demo site, with the relay stand-ins it starts
// itself, without anybody at the screen; it saves a picture of the loaded window and closes in order.
#include "model/services/descriptor_budget.h"
#include "model/services/relay_process.h"

#include "demo_program_run.h"
#include "monitor_test_support.h"
#include "sanitizers.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QThread>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <signal.h>

#include <gtest/gtest.h>

#ifdef VANTOR_WATCHDESK

using namespace vantor::test;

namespace {

void tellToEnd(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (socket.waitForConnected(1000)) {
        // The camera relay reads lines; the sound relay reads up to the "~" and ignores the rest.
        socket.write("cmd:shutdown~\r\n");
        socket.waitForBytesWritten(1000);
    }
}

// The processes of both relays the running program started; false when the program ended first.
bool RelaysStarted(DemoProgramRun& demo, qint64* camPid, qint64* soundPid, bool camLinkAsked)
{
    return waitUntil(
               [&] {
                   QThread::msleep(40);
                   *camPid = *camPid ? *camPid : DemoProgramRun::RelayPid(demo.CamPort);
                   *soundPid = *soundPid ? *soundPid : DemoProgramRun::RelayPid(demo.SoundPort);
                   const bool asked
                       = !camLinkAsked || DemoProgramRun::ReadText(demo.CamRecord()).contains("cmd:status:");
                   return (*camPid && *soundPid && asked) || demo.Program.state() == QProcess::NotRunning;
               },
               std::chrono::seconds(90))
        && *camPid && *soundPid;
}

TEST(ProgramRun, TheDemoSiteLoadsIsPicturedAndClosesInOrder)
{
    DemoProgramRun demo;
    ASSERT_TRUE(demo.Write(VANTOR_DEMOSITE, VANTOR_CAMRELAY, VANTOR_SOUNDRELAY));
    const QString picture = demo.Work + "/screenshot.png";
    demo.Start(VANTOR_WATCHDESK, { "--screenshot", picture });
    qint64 camPid = 0;
    qint64 soundPid = 0;
    EXPECT_TRUE(RelaysStarted(demo, &camPid, &soundPid, false)) << "the window started both relays";
    ASSERT_TRUE(demo.Program.waitForFinished(90000));
    const QString errors = QString::fromUtf8(demo.Program.readAllStandardError());
    EXPECT_EQ(demo.Program.exitCode(), 0) << errors.toStdString();
    // The camera relay got its shutdown and ended: the close has nothing to warn of.
    EXPECT_FALSE(errors.contains("could not be told to end")) << errors.toStdString();

    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 300);

    const QString text = DemoProgramRun::ReadText(demo.Work + "/log/VantorLog.txt");
    EXPECT_TRUE(text.contains("Login successful: user"));
    EXPECT_TRUE(text.contains("Closing  -  OPERATION FELK / TARVO"));
    EXPECT_TRUE(text.contains("Closed  -  Thread Manager [ALL VOSTREL THREADS]"));
    EXPECT_FALSE(text.contains("camrelay not started"));
    EXPECT_FALSE(text.contains("soundrelay not started"));
    // Started on its own, the program ends what it started: both relays are told to end and are gone.
    EXPECT_TRUE(DemoProgramRun::ReadText(demo.SoundRecord()).contains("cmd:shutdown~"));
    EXPECT_TRUE(DemoProgramRun::ReadText(demo.CamRecord()).contains("cmd:shutdown~"));
    EXPECT_FALSE(TRelayProcess::Running(camPid));
    EXPECT_FALSE(TRelayProcess::Running(soundPid));
}

// The event journal's rows in the demo's database.
QStringList JournalRows(const QString& work)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "journal-rows");
        db.setDatabaseName(work + "/morvickVantor_db.dat");
        if (db.open()) {
            QSqlQuery q("SELECT sensor_name, state FROM logs ORDER BY id", db);
            while (q.next())
                rows << q.value(0).toString() + ": " + q.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase("journal-rows");
    return rows;
}

// A logout or a kill (SIGTERM) or Ctrl+C (SIGINT) closes watchdesk as its own close does, asking nothing:
// the close's steps in the main log, the journal written out, the relays it started gone. (A closed
// terminal's SIGHUP takes the same way: the designer's program run sends it, the shell's tests all three.)
TEST(ProgramRun, ATerminationSignalClosesWatchdeskAsItsOwnCloseDoes)
{
    DemoProgramRun demo;
    ASSERT_TRUE(demo.Write(VANTOR_DEMOSITE, VANTOR_CAMRELAY, VANTOR_SOUNDRELAY));
    for (const auto& [signalNumber, name] :
        { std::pair { SIGTERM, "SIGTERM" }, std::pair { SIGINT, "SIGINT" } }) {
        SCOPED_TRACE(name);
        const bool inFlight = signalNumber == SIGTERM;
        const QString mainLog = demo.Work + "/log/VantorLog.txt";
        QFile::remove(mainLog);
        QFile::remove(demo.CamRecord());
        QFile::remove(demo.SoundRecord());
        const qsizetype rowsBefore = JournalRows(demo.Work).size();
        demo.Start(VANTOR_WATCHDESK);
        // Once the login's row is in, another writer holds the database for a while: the rows of the
        // fire panels that go offline (nothing answers on their ports) wait in the journal's queue.
        QSqlDatabase holder = QSqlDatabase::addDatabase("QSQLITE", "holder");
        holder.setDatabaseName(demo.Work + "/morvickVantor_db.dat");
        if (inFlight) {
            ASSERT_TRUE(waitUntil([&] {
                QThread::msleep(20);
                return JournalRows(demo.Work).size() > rowsBefore;
            }));
            ASSERT_TRUE(holder.open());
            ASSERT_TRUE(QSqlQuery(holder).exec("BEGIN IMMEDIATE"));
        }
        qint64 camPid = 0;
        qint64 soundPid = 0;
        // Loaded and running: the links are up and the camera link asks about the cameras.
        ASSERT_TRUE(RelaysStarted(demo, &camPid, &soundPid, true))
            << "camera relay " << camPid << ", sound relay " << soundPid << '\n'
            << demo.Program.readAllStandardOutput().toStdString() << '\n'
            << demo.Program.readAllStandardError().toStdString() << '\n'
            << DemoProgramRun::ReadText(mainLog).toStdString();
        if (inFlight) {
            // Both fire panels are shown offline: their rows follow at once (a moment is left for them).
            ASSERT_TRUE(waitUntil([&] {
                QThread::msleep(20);
                return DemoProgramRun::ReadText(mainLog).count(
                           QRegularExpression("processing complete: panel : \\{[^}]+\\} : gray_circle"))
                    >= 2;
            }));
            QThread::msleep(200);
        }
        ::kill(static_cast<pid_t>(demo.Program.processId()), signalNumber);
        if (inFlight) {
            // The close waits for the journal: the database comes free again meanwhile.
            EXPECT_FALSE(demo.Program.waitForFinished(300));
            QSqlQuery(holder).exec("ROLLBACK");
            holder.close();
        }
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase("holder");

        ASSERT_TRUE(demo.Program.state() == QProcess::NotRunning || demo.Program.waitForFinished(30000));
        EXPECT_EQ(demo.Program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(demo.Program.exitCode(), 0) << demo.Program.readAllStandardError().toStdString();
        const QString log = DemoProgramRun::ReadText(mainLog);
        EXPECT_TRUE(log.contains(QString::fromLatin1(name) + " received: closing")) << log.toStdString();
        EXPECT_TRUE(log.contains("Exiting..."));
        EXPECT_TRUE(log.contains("Closed  -  Thread Manager [ALL VOSTREL THREADS]"));
        const QStringList rows = JournalRows(demo.Work).mid(rowsBefore);
        EXPECT_TRUE(rows.contains(": Logged in")) << rows.join('\n').toStdString();
        if (inFlight) {
            for (const char* panel : { "Fire panel 1: Offline", "Fire panel 2: Offline" })
                EXPECT_TRUE(rows.contains(QLatin1String(panel))) << panel << '\n'
                                                                 << rows.join('\n').toStdString();
        }
        EXPECT_TRUE(DemoProgramRun::ReadText(demo.SoundRecord()).contains("cmd:shutdown~"));
        EXPECT_FALSE(TRelayProcess::Running(camPid));
        EXPECT_FALSE(TRelayProcess::Running(soundPid));
    }
}

// A close that comes while the sound relay still starts waits for it to listen and tells it to end, as
// it tells a relay that runs: the relay is not left to be ended by its process after the grace.
TEST(ProgramRun, ACloseWhileTheSoundRelayStillStartsTellsItToEndOnceItListens)
{
    DemoProgramRun demo;
    const QString starter = demo.Work + "/slow-soundrelay";
    const QString go = demo.Work + "/soundrelay-go";
    ASSERT_TRUE(demo.Write(VANTOR_DEMOSITE, VANTOR_CAMRELAY, starter));
    // The relay starts listening only once the test lets it.
    {
        QFile script(starter);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\nexec '%2' \"$@\"\n")
                         .arg(go, QStringLiteral(VANTOR_SOUNDRELAY))
                         .toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    demo.Start(VANTOR_WATCHDESK);
    qint64 camPid = 0;
    qint64 soundPid = 0;
    ASSERT_TRUE(RelaysStarted(demo, &camPid, &soundPid, true))
        << demo.Program.readAllStandardError().toStdString();
    ASSERT_FALSE(TRelayProcess::Listened(demo.SoundPort));
    ::kill(static_cast<pid_t>(demo.Program.processId()), SIGTERM);
    // The relay is let go once the close has come to it (or the program has ended without waiting).
    QString errors;
    waitUntil(
        [&] {
            demo.Program.waitForReadyRead(20);
            errors += QString::fromUtf8(demo.Program.readAllStandardError());
            return errors.contains("does not listen on port") || demo.Program.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(30));
    QFile(go).open(QIODevice::WriteOnly);

    ASSERT_TRUE(demo.Program.state() == QProcess::NotRunning || demo.Program.waitForFinished(30000));
    errors += QString::fromUtf8(demo.Program.readAllStandardError());
    EXPECT_EQ(demo.Program.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(DemoProgramRun::ReadText(demo.SoundRecord()).contains("cmd:shutdown~"));
    EXPECT_FALSE(errors.contains("has not ended when told to")) << errors.toStdString();
    EXPECT_FALSE(TRelayProcess::Running(soundPid));
    EXPECT_FALSE(TRelayProcess::Running(camPid));
}

#if defined(VANTOR_FIRE_PANEL_SIM) && defined(UDL_PANEL_SIM)

// A site of 400 panels (200 fire, 150 Vostrel, 50 Kelto) on simulators that took free ports, written as
// a working folder, and watchdesk run on it as scripts/run starts it.
class LargeSite {
public:
    static constexpr int Fire = 200;
    static constexpr int Vostrel = 150;
    static constexpr int Kelto = 50;

    explicit LargeSite(int fire = Fire, int vostrel = Vostrel, int kelto = Kelto)
        : FVostrel(UDL_PANEL_SIM, { "--family", "vostrel", "--panels", QString::number(vostrel) })
        , FKelto(UDL_PANEL_SIM, { "--family", "kelto", "--panels", QString::number(kelto) })
        , Work(QDir::current().filePath("site"))
        , FFireCount(fire)
        , FVostrelCount(vostrel)
        , FKeltoCount(kelto)
    {
        // A simulator serves its panels through select() (its own and libmodbus's), which takes no
        // descriptor beyond FD_SETSIZE: many fire panels are spread over several simulators.
        for (int first = 0; first < fire; first += FirePerSimulator)
            FFire.push_back(std::make_unique<SimulatorProcess>(VANTOR_FIRE_PANEL_SIM,
                QStringList { "--panels", QString::number(std::min(FirePerSimulator, fire - first)) }));
    }

    // Writes the folder and sets the simulators up as it says; false on a failure (reported).
    bool Write()
    {
        if (FirePorts().size() != FFireCount || FVostrel.Ports.size() != FVostrelCount
            || FKelto.Ports.size() != FKeltoCount) {
            ADD_FAILURE() << "the simulators did not start";
            return false;
        }
        const auto list = [](const QList<int>& ports) {
            QStringList texts;
            for (int p : ports)
                texts << QString::number(p);
            return texts.join(',');
        };
        QProcess builder;
        builder.start(VANTOR_DEMOSITE,
            { "--out", Work, "--fire-port", list(FirePorts()), "--vostrel-port", list(FVostrel.Ports),
                "--kelto-port", list(FKelto.Ports) });
        if (!builder.waitForFinished(120000) || builder.exitCode() != 0) {
            ADD_FAILURE() << builder.readAllStandardError().toStdString();
            return false;
        }
        // The fire panels' lines ("@<panel> ...") each to the simulator of its panel, numbered there.
        const auto feedFire = [this] {
            QFile init(Work + "/simulators/fire.init");
            if (!init.open(QIODevice::ReadOnly))
                return false;
            std::vector<QStringList> lines(FFire.size());
            for (const QByteArray& line : init.readAll().split('\n')) {
                const QString text = QString::fromUtf8(line.trimmed());
                if (text.isEmpty())
                    continue;
                const int panel = text.section(' ', 0, 0).mid(1).toInt();
                lines.at(std::size_t(panel / FirePerSimulator))
                    << QStringLiteral("@%1 ").arg(panel % FirePerSimulator) + text.section(' ', 1);
            }
            for (std::size_t s = 0; s < FFire.size(); ++s)
                if (!FFire[s]->Commands(lines[s]))
                    return false;
            return true;
        };
        const auto feed = [this](SimulatorProcess& sim, const QString& name) {
            QFile init(Work + "/simulators/" + name + ".init");
            if (!init.open(QIODevice::ReadOnly))
                return false;
            QStringList lines;
            for (const QByteArray& line : init.readAll().split('\n'))
                if (!line.trimmed().isEmpty())
                    lines << QString::fromUtf8(line.trimmed());
            return sim.Commands(lines);
        };
        if (!feedFire() || !feed(FVostrel, "vostrel") || !feed(FKelto, "kelto")) {
            ADD_FAILURE() << "no simulator set-up in " << Work.toStdString();
            return false;
        }
        const QDir source(VANTOR_SOURCE_DIR "/assets/lang");
        for (const char* entry : { "languages.txt", "English/English.txt", "English/English.png" }) {
            QDir().mkpath(QFileInfo(Work + "/lang/" + entry).absolutePath());
            QFile::copy(source.filePath(entry), Work + "/lang/" + entry);
        }
        // The relays' ports are kept from every other program until the relays listen there.
        FCamPort = static_cast<quint16>(FCamPortHeld.Port());
        FSoundPort = static_cast<quint16>(FSoundPortHeld.Port());
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Morvick", "Vantor");
        settings.setValue("relays/camrelay", VANTOR_CAMRELAY);
        settings.setValue("relays/camrelayArguments", QStringList { "--port", QString::number(FCamPort) });
        settings.setValue("relays/soundrelay", VANTOR_SOUNDRELAY);
        settings.setValue(
            "relays/soundrelayArguments", QStringList { "--port", QString::number(FSoundPort) });
        settings.setValue("relays/camRelayPort", FCamPort);
        settings.setValue("relays/soundRelayPort", FSoundPort);
        return true;
    }

    // Starts watchdesk (the program of VANTOR_BENCH_WATCHDESK when set, to measure another build),
    // which takes its picture delayMs after the load and closes. openFiles > 0: its soft open-files limit
    // at the start; hardLimit: its hard one too.
    void Start(int delayMs, rlim_t openFiles = 0, bool hardLimit = false)
    {
        Program.setWorkingDirectory(Work);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", QDir::current().filePath("runtime"));
        QDir().mkpath(QDir::current().filePath("runtime"));
        Program.setProcessEnvironment(env);
        Program.setChildProcessModifier([openFiles, hardLimit] {
            rlimit limit {};
            if (openFiles > 0 && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
                limit.rlim_cur = std::min(openFiles, limit.rlim_max);
                if (hardLimit)
                    limit.rlim_max = limit.rlim_cur;
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
        });
        FProgramPath = qEnvironmentVariable("VANTOR_BENCH_WATCHDESK", VANTOR_WATCHDESK);
        Program.start(FProgramPath,
            { "--screenshot", Work + "/screenshot.png", "--screenshot-delay", QString::number(delayMs) });
        Program.waitForStarted(10000);
    }

    // Every intruder panel answers each request delayMs after it, as a busy panel does: a connection is
    // held for a while. With dropEvery, every dropEvery-th panel (the first included) answers at once but
    // closes the connection at every third request instead.
    bool SlowIntruderAnswers(int delayMs, int dropEvery = 0)
    {
        for (SimulatorProcess* sim : { &FVostrel, &FKelto }) {
            QStringList lines;
            for (int p = 0; p < sim->Ports.size(); ++p)
                lines << (dropEvery > 0 && p % dropEvery == 0
                        ? QStringLiteral("fault %1 drop every=3").arg(p)
                        : QStringLiteral("fault %1 late delay=%2").arg(p).arg(delayMs));
            if (!sim->Commands(lines))
                return false;
        }
        return true;
    }

    // Whether every simulated panel has been asked something since the simulators started.
    bool EveryPanelAsked()
    {
        if (!FireNeverAsked().isEmpty())
            return false;
        for (SimulatorProcess* sim : { &FVostrel, &FKelto })
            for (int p = 0; p < sim->Ports.size(); ++p)
                if (sim->Command(QStringLiteral("stats %1").arg(p)).value(0).section(' ', 1, 1).toInt() == 0)
                    return false;
        return true;
    }

    // The fire panels (from 0, in the site's order) no simulator was asked anything by.
    QList<int> FireNeverAsked()
    {
        QList<int> panels;
        for (std::size_t s = 0; s < FFire.size(); ++s)
            for (const QString& line : FFire[s]->Command("totals"))
                if (line.section(' ', 2, 2).toInt() == 0)
                    panels << int(s) * FirePerSimulator + line.section(' ', 1, 1).toInt();
        return panels;
    }
    QList<int> FirePorts() const
    {
        QList<int> ports;
        for (const auto& sim : FFire)
            ports << sim->Ports;
        return ports;
    }

    // The names of the panels no simulator was asked anything by, each family in the site's order.
    QStringList PanelsNeverAsked()
    {
        QStringList names;
        for (int panel : FireNeverAsked())
            names << QStringLiteral("Fire panel %1").arg(panel + 1);
        const auto intruder = [&names](SimulatorProcess& sim, const QString& name) {
            for (int p = 0; p < sim.Ports.size(); ++p)
                if (sim.Command(QStringLiteral("stats %1").arg(p)).value(0).section(' ', 1, 1).toInt() == 0)
                    names << name.arg(p + 1);
        };
        intruder(FVostrel, QStringLiteral("Vostrel %1 – Büro"));
        intruder(FKelto, QStringLiteral("Kelto %1 – Halle"));
        return names;
    }

    // Open descriptors and threads of the running program; -1 when it is not running.
    int OpenFiles() const
    {
        return Program.state() == QProcess::Running
            ? int(QDir(QStringLiteral("/proc/%1/fd").arg(Program.processId()))
                      .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                      .size())
            : -1;
    }
    int Threads() const
    {
        return Program.state() == QProcess::Running
            ? int(QDir(QStringLiteral("/proc/%1/task").arg(Program.processId()))
                      .entryList(QDir::NoDotAndDotDot | QDir::Dirs)
                      .size())
            : -1;
    }
    // Whether the program started runs still, as itself: its process has not ended (an ended process
    // not yet reaped, which QProcess notices only in a wait, reads as one thread, no open files and a
    // processor time that no longer grows) and runs the program's file (not another process given its
    // number).
    bool Runs() const
    {
        const qint64 pid = Program.processId();
        return pid > 0 && TRelayProcess::Running(pid)
            && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath()
            == QFileInfo(FProgramPath).canonicalFilePath();
    }
    // The processor time the program has used so far, in seconds.
    double CpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(Program.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        // The fields after the command name, which is in parentheses and may hold blanks.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        const double ticks = double(::sysconf(_SC_CLK_TCK));
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
    }

    // Waits for the program to end and the relays it started to go.
    bool Finish(int timeoutMs)
    {
        const bool ended = Program.state() == QProcess::NotRunning || Program.waitForFinished(timeoutMs);
        if (!ended)
            Program.kill();
        tellToEnd(FCamPort);
        tellToEnd(FSoundPort);
        Program.waitForFinished(5000);
        return ended;
    }
    QString MainLog() const
    {
        QFile log(Work + "/log/VantorLog.txt");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

private:
    QString FProgramPath;
    // Declared before the program: they are let go only after it has gone.
    HandedPort FCamPortHeld;
    HandedPort FSoundPortHeld;

public:
    QProcess Program;

private:
    static constexpr int FirePerSimulator = 400;
    std::vector<std::unique_ptr<SimulatorProcess>> FFire;
    SimulatorProcess FVostrel;
    SimulatorProcess FKelto;

public:
    const QString Work;

private:
    quint16 FCamPort = 0;
    quint16 FSoundPort = 0;
    int FFireCount;
    int FVostrelCount;
    int FKeltoCount;
};

// Started with the 1024 open files a desktop session gives, watchdesk runs a site of 400 panels: every
// panel is asked, the program closes in order, and it never holds more than a bounded number of
// descriptors (a panel costs at most its connection; threads and idle logs cost none).
TEST(ProgramRun, FourHundredPanelsRunUnderTheDesktopsOpenFilesLimit)
{
#ifdef VANTOR_SANITIZED
    GTEST_SKIP() << "1,400 threads under the sanitizers take minutes; the plain build runs this test";
#endif
    LargeSite site;
    ASSERT_TRUE(site.Write());
    site.Start(3000, 1024);
    int mostFiles = 0;
    int mostThreads = 0;
    bool asked = false;
    QElapsedTimer clock;
    clock.start();
    while (site.Program.state() == QProcess::Running && clock.elapsed() < 120000) {
        mostFiles = std::max(mostFiles, site.OpenFiles());
        mostThreads = std::max(mostThreads, site.Threads());
        asked = asked || site.EveryPanelAsked();
        site.Program.waitForFinished(300);
    }
    ASSERT_TRUE(site.Finish(30000));
    EXPECT_EQ(site.Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(site.Program.exitCode(), 0) << site.Program.readAllStandardError().toStdString();
    EXPECT_TRUE(asked || site.EveryPanelAsked()) << "every panel of the site was polled";
    const QString log = site.MainLog();
    EXPECT_FALSE(log.contains("Too many open files"));
    EXPECT_TRUE(log.contains("Closed  -  Thread Manager [ALL VOSTREL THREADS]"));
    EXPECT_GT(mostThreads, 1000) << "a thread set per panel";
    EXPECT_LT(mostFiles, 900) << "descriptors stay well below the limit";
    EXPECT_FALSE(QImage(site.Work + "/screenshot.png").isNull());
}

// Under a hard open-files limit of 1024, a site of more panels than that: 1,100 fire panels and panels of
// both intruder families. watchdesk keeps the descriptors it needs for itself (its threads' event loops,
// the journal, the logs, the relays) and never aborts for want of one: every panel is polled, or shown
// offline with the row that says why, and the main log and the journal are written to the end.
TEST(ProgramRun, MorePanelsThanTheOpenFilesLimitAllowsAreShownOfflineWithWhy)
{
#ifdef VANTOR_SANITIZED
    GTEST_SKIP() << "2,500 threads under the sanitizers take minutes; the plain build runs this test";
#endif
    // A simulator holds a listening socket and a connection for each of its panels, well under 1024 for
    // 400 panels; the room is raised all the same where the hard limit allows.
    rlimit own {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    if (own.rlim_max != RLIM_INFINITY && own.rlim_max < 1024)
        GTEST_SKIP() << "the hard open-files limit is " << own.rlim_max << ", under the 1024 this test gives";
    rlimit raised = own;
    raised.rlim_cur = own.rlim_max == RLIM_INFINITY ? rlim_t(65536) : std::max(own.rlim_cur, own.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    struct TRestore {
        rlimit Limit;
        ~TRestore() { ::setrlimit(RLIMIT_NOFILE, &Limit); }
    } restore { own };

    LargeSite site(1100, 40, 20);
    ASSERT_TRUE(site.Write());
    site.Start(15000, 1024, true);
    int mostFiles = 0;
    QElapsedTimer clock;
    clock.start();
    while (site.Program.state() == QProcess::Running && clock.elapsed() < 240000) {
        mostFiles = std::max(mostFiles, site.OpenFiles());
        site.Program.waitForFinished(300);
    }
    ASSERT_TRUE(site.Finish(60000));
    const QByteArray errors = site.Program.readAllStandardError();
    EXPECT_EQ(site.Program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(site.Program.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("GLib-ERROR")) << errors.toStdString();
    EXPECT_LE(mostFiles, 1024 - 64) << "descriptors are kept free for the program itself";
    const QString log = site.MainLog();
    EXPECT_FALSE(log.contains("Too many open files"));
    EXPECT_TRUE(log.contains("Exiting..."));
    EXPECT_TRUE(log.contains("Closed  -  Thread Manager [ALL VOSTREL THREADS]")) << "the log to its end";
    EXPECT_FALSE(QImage(site.Work + "/screenshot.png").isNull());

    // More panels than descriptors: those that find no room are offline, with the row that says why
    // (a panel that gets a connection later and loses it again is told again). A panel that never got
    // one is told once.
    const QStringList rows = JournalRows(site.Work);
    const QString why = QStringLiteral(
        "No connection to this panel can be opened: the program's open-files limit is used up. The panel is "
        "not polled.");
    QStringList told;
    for (const QString& row : rows)
        if (row.endsWith(": " + why) && !told.contains(row.chopped(why.size() + 2)))
            told << row.chopped(why.size() + 2);
    EXPECT_GE(told.size(), 1100 + 40 + 20 - 1024) << "more panels than descriptors";
    const QStringList unserved = site.PanelsNeverAsked();
    EXPECT_LT(unserved.size(), 1100 + 40 + 20 - 700) << "most panels are polled";
    int missing = 0;
    for (const QString& panel : told + unserved) {
        const bool offline = rows.contains(panel + ": Offline");
        const qsizetype times = rows.count(panel + ": " + why);
        if ((!offline || times < 1 || (unserved.contains(panel) && times != 1)) && ++missing <= 5)
            ADD_FAILURE() << panel.toStdString() << ": offline " << offline << ", told " << times;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(rows.contains(": Logged in")) << "the journal from its start";
}

// The intruder twin: under a hard open-files limit that leaves room for a quarter of them beyond the
// program's descriptor reserve, a site of 201 Vostrel and Kelto panels (and the demo's two fire panels). The
// connections to the panels never take the reserve: no log line is lost for want of a descriptor; a panel
// that got a connection is served on, one that found no room is offline once with the row that says why,
// and none goes offline and online again and again. Some panels close their connections now and then: the
// descriptors never pass the limit less the reserve (but for a small slack) all the same.
TEST(ProgramRun, MoreIntruderPanelsThanTheOpenFilesLimitAllowsAreShownOfflineWithWhy)
{
#ifdef VANTOR_SANITIZED
    GTEST_SKIP() << "600 threads under the sanitizers take long; the plain build runs this test";
#endif
    constexpr int Vostrel = 150;
    constexpr int Kelto = 51;
    // About 25 descriptors for the program itself and the reserve of 128: room for about 50 panels.
    constexpr rlim_t Limit = 200;
    LargeSite site(2, Vostrel, Kelto);
    ASSERT_TRUE(site.Write());
    // Panels that take their time to answer hold their connections long: many at once. Every fifth panel
    // closes a connection now and then: its place is taken back only as the budget allows.
    ASSERT_TRUE(site.SlowIntruderAnswers(300, 5));
    site.Start(10000, Limit, true);
    int mostFiles = 0;
    QElapsedTimer clock;
    clock.start();
    while (site.Program.state() == QProcess::Running && clock.elapsed() < 120000) {
        mostFiles = std::max(mostFiles, site.OpenFiles());
        site.Program.waitForFinished(200);
    }
    ASSERT_TRUE(site.Finish(60000));
    const QString errors = QString::fromUtf8(site.Program.readAllStandardError());
    EXPECT_EQ(site.Program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(site.Program.exitCode(), 0) << errors.toStdString();
    const QStringList lost = errors.split('\n').filter("cannot open the log file");
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " log files could not be opened, e.g. "
                                << lost.value(0).toStdString();
    // The connections stay within the limit less the program's reserve; the slack is for what the program
    // opens beside them (a log file while it is written, a thread started later).
    constexpr int Slack = 12;
    EXPECT_LE(mostFiles, int(Limit) - TDescriptorBudget::Kept + Slack)
        << "descriptors are kept free for the program itself";
    const QString log = site.MainLog();
    EXPECT_FALSE(log.contains("Too many open files"));
    EXPECT_TRUE(log.contains("Closed  -  Thread Manager [ALL VOSTREL THREADS]")) << "the log to its end";

    const QStringList rows = JournalRows(site.Work);
    const QString why = QStringLiteral(
        "No connection to this panel can be opened: the program's open-files limit is used up. The panel is "
        "not polled.");
    const QStringList unserved = site.PanelsNeverAsked();
    int told = 0;
    int flapping = 0;
    int missing = 0;
    const auto check = [&](const QString& panel) {
        const qsizetype offline = rows.count(panel + ": Offline");
        const qsizetype online = rows.count(panel + ": Online");
        const qsizetype times = rows.count(panel + ": " + why);
        told += times > 0 ? 1 : 0;
        if ((offline > 1 || online > 1 || times > 1) && ++flapping <= 5)
            ADD_FAILURE() << panel.toStdString() << " flapped: offline " << offline << ", online " << online
                          << ", told " << times;
        if (unserved.contains(panel) && (offline != 1 || times != 1) && ++missing <= 5)
            ADD_FAILURE() << panel.toStdString() << " never served: offline " << offline << ", told "
                          << times;
    };
    for (int p = 1; p <= Vostrel; ++p)
        check(QStringLiteral("Vostrel %1 – Büro").arg(p));
    for (int p = 1; p <= Kelto; ++p)
        check(QStringLiteral("Kelto %1 – Halle").arg(p));
    EXPECT_EQ(flapping, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_GT(told, 0) << "more panels than descriptors";
    EXPECT_LT(unserved.size(), Vostrel + Kelto) << "the room there is serves panels";
    EXPECT_TRUE(rows.contains(": Logged in")) << "the journal from its start";
}

// The idle cost of watchdesk on that site, at the links' own periods: the share of one core it takes
// while every panel is polled and nothing changes.
TEST(ProgramRun, DISABLED_Benchmark_IdleCpuOfAFourHundredPanelSite)
{
    // The window measured (VANTOR_BENCH_IDLE_MS, 15 s when not set).
    const int idleMs = qEnvironmentVariableIntValue("VANTOR_BENCH_IDLE_MS") > 0
        ? qEnvironmentVariableIntValue("VANTOR_BENCH_IDLE_MS")
        : 15000;
    constexpr int askedWithinMs = 90000;
    constexpr int settleMs = 8000;
    LargeSite site;
    ASSERT_TRUE(site.Write());
    // The program closes only after every wait below has run out (the test ends it itself before).
    site.Start(askedWithinMs + settleMs + idleMs + 60000);
    std::printf("watchdesk runs as process %lld\n", static_cast<long long>(site.Program.processId()));
    std::fflush(stdout);
    ASSERT_TRUE(waitUntil([&] { return site.EveryPanelAsked(); }, std::chrono::milliseconds(askedWithinMs)));
    // Every poll has settled: the first full reads and identifications are over.
    QThread::msleep(settleMs);
    ASSERT_TRUE(site.Runs()) << "watchdesk ended before the window";
    const double before = site.CpuSeconds();
    QElapsedTimer window;
    window.start();
    QThread::msleep(static_cast<unsigned long>(idleMs));
    const double cpu = site.CpuSeconds() - before;
    const double seconds = double(window.elapsed()) / 1000.0;
    const int threads = site.Threads();
    const int files = site.OpenFiles();
    // What was measured is the program, running to the window's end: a thread set per panel and a
    // connection to each.
    const bool ran = site.Runs();
    site.Program.terminate();
    site.Finish(30000);
    ASSERT_TRUE(ran) << "watchdesk ended during the window: " << threads << " threads, " << files
                     << " open files";
    ASSERT_GE(before, 0.0);
    EXPECT_GT(threads, LargeSite::Vostrel + LargeSite::Kelto);
    EXPECT_GT(files, LargeSite::Vostrel + LargeSite::Kelto);
    std::printf("BENCH watchdesk idle, %d fire + %d Vostrel + %d Kelto panels: %.1f %% of one core "
                "(goal < 10 %%), %d threads, %d open files\n",
        LargeSite::Fire, LargeSite::Vostrel, LargeSite::Kelto, 100.0 * cpu / seconds, threads, files);
    std::fflush(stdout);
}

#endif

} // namespace

#endif
