#pragma once
// Runs a relay stand-in of tools/ (camrelay, soundrelay) for one test: on a free loopback port, with its
// control lines on standard input, collecting every command it records (as received, from its record
// file) and every line it prints. Waits run the Qt event loop, so a worker blocked on the GUI thread goes
// on meanwhile. Header-only: for the test programs that use it.
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace vantor::test {

class RelayStandIn {
public:
    // program: the stand-in's path; arguments: besides the port and the control switch.
    explicit RelayStandIn(const QString& program, const QStringList& arguments = {})
    {
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FRecordFile = FDir.filePath(QStringLiteral("commands.txt"));
        FProcess.start(program,
            QStringList { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--control"),
                QStringLiteral("--record"), FRecordFile }
                << arguments);
        if (!FProcess.waitForStarted(10000))
            return;
        waitUntil([this] {
            Pump();
            return FPort != 0 || FProcess.state() == QProcess::NotRunning;
        });
    }
    ~RelayStandIn() { Stop(); }
    RelayStandIn(const RelayStandIn&) = delete;
    RelayStandIn& operator=(const RelayStandIn&) = delete;

    bool Running() const { return FPort != 0 && FProcess.state() == QProcess::Running; }
    quint16 Port() const { return FPort; }
    qint64 Pid() const { return FProcess.processId(); }

    // Sends one control line and waits for its answer; whether it was "OK".
    bool Control(const QString& line)
    {
        FProcess.write((line + QLatin1Char('\n')).toUtf8());
        bool answered = false;
        bool ok = false;
        waitUntil([&] {
            Pump();
            for (qsizetype i = FAnswers.size() - 1; i >= 0 && !answered; --i)
                if (FAnswers.at(i).section(QLatin1Char(' '), 1) == line) {
                    answered = true;
                    ok = FAnswers.at(i).startsWith(QLatin1String("OK "));
                    FAnswers.removeAt(i);
                }
            return answered || FProcess.state() == QProcess::NotRunning;
        });
        return ok;
    }

    // Every command recorded so far, in order.
    QStringList Commands()
    {
        Pump();
        return FCommands;
    }
    // Waits until count commands have been recorded (or the time-out passed); returns them.
    QStringList WaitForCommands(int count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        waitUntil(
            [&] {
                Pump();
                return FCommands.size() >= count;
            },
            timeout);
        return FCommands;
    }
    // Every line it printed so far, in order, its port and control answers included.
    QStringList Printed()
    {
        Pump();
        return FPrinted;
    }
    bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return waitUntil([this] { return FProcess.state() == QProcess::NotRunning; }, timeout);
    }

    // Closes its input (the stand-in ends with it) and waits; kills it if it does not end.
    void Stop()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.closeWriteChannel();
        if (!WaitForExit(std::chrono::seconds(5))) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }

private:
    void Pump()
    {
        while (FProcess.canReadLine()) {
            const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
            FPrinted << line;
            if (line.startsWith(QLatin1String("LISTENING ")))
                FPort = static_cast<quint16>(line.mid(10).toUInt());
            else if (!line.startsWith(QLatin1String("CMD ")))
                FAnswers << line;
        }
        // The commands as received; a line still being written is taken on a later pass.
        QFile record(FRecordFile);
        if (!record.open(QIODevice::ReadOnly) || !record.seek(FRecordRead))
            return;
        const QByteArray added = record.readAll();
        const qsizetype complete = added.lastIndexOf('\n') + 1;
        for (const QByteArray& line : added.left(complete).split('\n'))
            if (!line.isEmpty())
                FCommands << QString::fromUtf8(line);
        FRecordRead += complete;
    }

    QTemporaryDir FDir;
    QString FRecordFile;
    qint64 FRecordRead = 0;
    QProcess FProcess;
    quint16 FPort = 0;
    QStringList FCommands;
    QStringList FAnswers;
    QStringList FPrinted;
};

} // namespace vantor::test
