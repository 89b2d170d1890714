#pragma once
// The camera relay stand-in: answers the relay's requests on 127.0.0.1 from a state per camera that its
// starter scripts, records every request, and can be made to keep silent, hang up without a reply, or
// refuse connections.
//
// Control lines (standard input), each answered "OK <line>" or "ERR <line>":
//   state <camera> <word>   the camera's state: "running", "stopped", "noconn" (answered
//                           "error:no connection to camera~") or any other word (answered "ok:<word>~")
//   raw <camera> [text]     answer exactly text to every request for the camera (nothing: back to states)
//   mode normal|silent|hangup|refuse|statusonly|statushangup
//                           silent: takes every request and never answers; statusonly: answers the
//                           "status" questions only, and takes the other requests without an answer;
//                           statushangup: answers the "status" questions only, and reads every other
//                           request and closes the connection without a reply, doing nothing of it (a
//                           relay whose request handler fails)
//   delay <ms>              wait before each answer (and each hang-up)
//   ping
#include "standin_console.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class TCamRelayStandIn : public QObject {
    Q_OBJECT

public:
    enum class TMode { Normal, Silent, Hangup, Refuse, StatusOnly, StatusHangup };

    TCamRelayStandIn(TStandInConsole& console, bool keepRunning, QObject* parent = nullptr);
    ~TCamRelayStandIn() override;
    TCamRelayStandIn(const TCamRelayStandIn&) = delete;
    TCamRelayStandIn& operator=(const TCamRelayStandIn&) = delete;

    bool Listen(quint16 port);
    bool Control(const QString& line);
    void SetState(const QString& camera, const QString& word) { FStates.insert(camera, word); }
    bool SetMode(const QString& name);
    // A request line as the console prints it, as the program's own log shows the requests it sends: a
    // create's user and password "***" and its address in the form a log may hold (the host, a numeric
    // port and the path; TCamRelayProtocol::MaskedAddress). The other requests carry a camera's string ID
    // only and are printed as received; of a line that is no request of a known verb, nothing after the
    // verb is.
    static QString Printed(const QByteArray& line);

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Handle(QTcpSocket* socket, const QByteArray& line);
    QByteArray Answer(const QString& verb, const QString& camera);
    QByteArray StateReply(const QString& camera) const;

    TStandInConsole& FConsole;
    const bool FKeepRunning;
    QTcpServer FServer;
    quint16 FPort = 0;
    // While it refuses connections, the relay keeps its port (see held_port.h).
    int FHeldPort = -1;
    TMode FMode = TMode::Normal;
    int FDelayMs = 0;
    QHash<QString, QString> FStates;
    QHash<QString, QByteArray> FRaw;
};
