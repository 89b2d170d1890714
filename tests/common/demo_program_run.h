#pragma once
// A program of the suite run as its own process on the demo site, as scripts/run starts it: the demo
// builder writes the working folder, the relay stand-ins are the programs its settings name (each on a
// free port, recording what it is sent), and the program runs offscreen. The relays are found by their
// ports, so that a test can tell by process number whether the program left one running. Whatever is
// still running when the run goes is ended.
#include "model/services/relay_process.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <signal.h>

namespace vantor::test {

class DemoProgramRun {
public:
    explicit DemoProgramRun(QString work = QDir::current().filePath(QStringLiteral("demo")))
        : Work(std::move(work))
    {
    }
    ~DemoProgramRun()
    {
        if (Program.state() != QProcess::NotRunning) {
            Program.kill();
            Program.waitForFinished(5000);
        }
        EndRelays();
    }
    DemoProgramRun(const DemoProgramRun&) = delete;
    DemoProgramRun& operator=(const DemoProgramRun&) = delete;

    // Writes the demo site (demosite: the builder), its language files and the relay settings (the
    // stand-ins camRelay and soundRelay, when given); false, reported, on a failure.
    bool Write(const QString& demosite, const QString& camRelay, const QString& soundRelay = QString())
    {
        QProcess builder;
        builder.start(demosite, { QStringLiteral("--out"), Work });
        if (!builder.waitForFinished(60000) || builder.exitCode() != 0) {
            ADD_FAILURE() << builder.readAllStandardError().toStdString();
            return false;
        }
        const QDir source(QStringLiteral(VANTOR_SOURCE_DIR "/assets/lang"));
        for (const char* entry : { "languages.txt", "English/English.txt", "English/English.png" }) {
            const QString target = Work + QStringLiteral("/lang/") + QLatin1String(entry);
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::exists(target) && !QFile::copy(source.filePath(QLatin1String(entry)), target)) {
                ADD_FAILURE() << "no language file " << entry;
                return false;
            }
        }
        // The relays' ports are kept from every other program until the relays listen there.
        CamPort = static_cast<quint16>(FCamPortHeld.Port());
        SoundPort = static_cast<quint16>(FSoundPortHeld.Port());
        QSettings settings(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Morvick"), QStringLiteral("Vantor"));
        settings.setValue(QStringLiteral("relays/camrelay"), camRelay);
        settings.setValue(QStringLiteral("relays/camrelayArguments"),
            QStringList { QStringLiteral("--port"), QString::number(CamPort), QStringLiteral("--record"),
                CamRecord() });
        settings.setValue(QStringLiteral("relays/camRelayPort"), CamPort);
        if (!soundRelay.isEmpty()) {
            settings.setValue(QStringLiteral("relays/soundrelay"), soundRelay);
            settings.setValue(QStringLiteral("relays/soundrelayArguments"),
                QStringList { QStringLiteral("--port"), QString::number(SoundPort),
                    QStringLiteral("--record"), SoundRecord() });
            settings.setValue(QStringLiteral("relays/soundRelayPort"), SoundPort);
        }
        return true;
    }

    // Starts the program in the working folder, offscreen.
    void Start(const QString& program, const QStringList& arguments = {})
    {
        Program.setWorkingDirectory(Work);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir::current().filePath(QStringLiteral("runtime")));
        QDir().mkpath(QDir::current().filePath(QStringLiteral("runtime")));
        Program.setProcessEnvironment(env);
        Program.start(program, arguments);
        Program.waitForStarted(10000);
    }

    // The process of the relay stand-in started with "--port <port>"; 0 when none runs.
    static qint64 RelayPid(quint16 port)
    {
        const QByteArray wanted = QByteArray("\0--port\0", 8) + QByteArray::number(port) + '\0';
        const QStringList entries
            = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(wanted)
                && TRelayProcess::Running(pid))
                return pid;
        }
        return 0;
    }

    QString CamRecord() const { return Work + QStringLiteral("/camrelay.txt"); }
    QString SoundRecord() const { return Work + QStringLiteral("/soundrelay.txt"); }
    static QString ReadText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Relays still running are told to end by their protocol, then ended.
    void EndRelays()
    {
        for (const quint16 port : { CamPort, SoundPort }) {
            const qint64 pid = port ? RelayPid(port) : 0;
            if (pid == 0)
                continue;
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(1000)) {
                // The camera relay reads lines; the sound relay reads up to the "~" and ignores the rest.
                socket.write("cmd:shutdown~\r\n");
                socket.waitForBytesWritten(1000);
            }
            if (!waitUntil([pid] { return !TRelayProcess::Running(pid); }, std::chrono::seconds(2)))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }

private:
    HandedPort FCamPortHeld;
    HandedPort FSoundPortHeld;

public:
    const QString Work;
    QProcess Program;
    quint16 CamPort = 0;
    quint16 SoundPort = 0;
};

} // namespace vantor::test
