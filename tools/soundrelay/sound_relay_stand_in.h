#pragma once
// The sound relay stand-in: takes the sound commands on 127.0.0.1 (one per connection, no reply),
// records every one, and can be made to keep silent (take connections, read nothing), refuse them, or
// hang like a frozen process (take no connection at all: they wait in a listen queue cut to two places,
// and once it is full further connects wait for their time-out; back to normal, the queue gets its
// usual length again and the waiting connections are taken).
//
// Control lines (standard input), each answered "OK <line>" or "ERR <line>":
//   mode normal|silent|refuse|hang
//   ping
#include "standin_console.h"

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class TSoundRelayStandIn : public QObject {
    Q_OBJECT

public:
    enum class TMode { Normal, Silent, Refuse, Hang };

    TSoundRelayStandIn(TStandInConsole& console, bool keepRunning, QObject* parent = nullptr);
    ~TSoundRelayStandIn() override;
    TSoundRelayStandIn(const TSoundRelayStandIn&) = delete;
    TSoundRelayStandIn& operator=(const TSoundRelayStandIn&) = delete;

    bool Listen(quint16 port);
    bool Control(const QString& line);
    bool SetMode(const QString& name);

private:
    // Sets the length of the listening socket's queue of connections not yet taken.
    void SetListenQueue(int length);
    void Accept();
    void Finish(QTcpSocket* socket);

    TStandInConsole& FConsole;
    const bool FKeepRunning;
    QTcpServer FServer;
    quint16 FPort = 0;
    // While it refuses connections, the relay keeps its port (see held_port.h).
    int FHeldPort = -1;
    TMode FMode = TMode::Normal;
};
