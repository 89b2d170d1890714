#include "sound_relay_stand_in.h"

#include "records/sound_relay_protocol.h"

#include <QCoreApplication>
#include <QHash>
#include <QTcpSocket>
#include <QTimer>

TSoundRelayStandIn::TSoundRelayStandIn(TStandInConsole& console, bool keepRunning, QObject* parent)
    : QObject(parent)
    , FConsole(console)
    , FKeepRunning(keepRunning)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TSoundRelayStandIn::Accept);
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
        { QStringLiteral("silent"), TMode::Silent }, { QStringLiteral("refuse"), TMode::Refuse } };
    if (!modes.contains(name))
        return false;
    FMode = modes.value(name);
    if (FMode == TMode::Refuse)
        FServer.close();
    else if (!FServer.isListening() && FPort != 0)
        return FServer.listen(QHostAddress::LocalHost, FPort);
    return true;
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
    for (const QString& command : TSoundRelayProtocol::SplitCommands(socket->readAll())) {
        FConsole.Record(command);
        shutdown = shutdown || command == TSoundRelayProtocol::ShutdownCommand();
    }
    socket->deleteLater();
    if (shutdown && !FKeepRunning)
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}
