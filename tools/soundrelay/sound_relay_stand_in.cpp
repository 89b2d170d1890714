#include "sound_relay_stand_in.h"

#include "../common/held_port.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {

// The commands in what a client sent, read off the protocol as the relay speaks it, not off the client's
// own code: each "cmd:" + verb [+ ":" + argument] + "~", back to back, with no line end; a tail without
// "~" is no command.
QStringList Commands(const QByteArray& received)
{
    QStringList commands;
    qsizetype start = 0;
    for (qsizetype end = received.indexOf('~'); end >= 0; end = received.indexOf('~', start)) {
        commands << QString::fromLatin1(received.mid(start, end + 1 - start));
        start = end + 1;
    }
    return commands;
}

const QString ShutdownCommand = QStringLiteral("cmd:shutdown~");

} // namespace

TSoundRelayStandIn::TSoundRelayStandIn(TStandInConsole& console, bool keepRunning, QObject* parent)
    : QObject(parent)
    , FConsole(console)
    , FKeepRunning(keepRunning)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TSoundRelayStandIn::Accept);
}

TSoundRelayStandIn::~TSoundRelayStandIn()
{
    ReleasePort(FHeldPort);
}

bool TSoundRelayStandIn::Listen(quint16 port)
{
    if (!FServer.listen(QHostAddress::LocalHost, port))
        return false;
    FPort = FServer.serverPort();
    FConsole.Listening(FPort);
    return true;
}

bool TSoundRelayStandIn::SetMode(const QString& name)
{
    static const QHash<QString, TMode> modes { { QStringLiteral("normal"), TMode::Normal },
        { QStringLiteral("silent"), TMode::Silent }, { QStringLiteral("refuse"), TMode::Refuse },
        { QStringLiteral("hang"), TMode::Hang } };
    if (!modes.contains(name))
        return false;
    const TMode previous = FMode;
    FMode = modes.value(name);
    if (FMode == TMode::Refuse) {
        FServer.close();
        if (FHeldPort < 0)
            FHeldPort = HoldPort(FPort);
        return true;
    }
    if (!FServer.isListening() && FPort != 0) {
        const bool listening = FServer.listen(QHostAddress::LocalHost, FPort);
        ReleasePort(FHeldPort);
        if (!listening)
            return false;
    }
    if (FMode == TMode::Hang && previous != TMode::Hang) {
        FServer.pauseAccepting();
        SetListenQueue(1);
    } else if (FMode != TMode::Hang && previous == TMode::Hang) {
        SetListenQueue(FServer.listenBacklogSize());
        FServer.resumeAccepting();
    }
    return true;
}

void TSoundRelayStandIn::SetListenQueue(int length)
{
    // Listening again on a listening socket only changes the length of its queue; what waits stays.
    if (FServer.isListening() && ::listen(static_cast<int>(FServer.socketDescriptor()), length) != 0)
        FConsole.Say(QStringLiteral("ERR cannot set the listen queue"));
}

bool TSoundRelayStandIn::Control(const QString& line)
{
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.value(0) == QLatin1String("ping"))
        return true;
    if (f.value(0) == QLatin1String("mode") && f.size() == 2)
        return SetMode(f.at(1));
    return false;
}

void TSoundRelayStandIn::Accept()
{
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        // A silent relay holds the connection and reads nothing.
        if (FMode == TMode::Silent)
            continue;
        // The client writes its one command and closes: what came is read when it has gone.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Finish(socket); });
        if (socket->state() != QAbstractSocket::ConnectedState)
            Finish(socket);
    }
}

void TSoundRelayStandIn::Finish(QTcpSocket* socket)
{
    if (socket->property("finished").toBool())
        return;
    socket->setProperty("finished", true);
    bool shutdown = false;
    for (const QString& command : Commands(socket->readAll())) {
        FConsole.Record(command);
        shutdown = shutdown || command == ShutdownCommand;
    }
    socket->deleteLater();
    if (shutdown && !FKeepRunning)
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}
