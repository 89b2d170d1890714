#pragma once
// One simulated intruder panel: a TCP listener that answers UDL requests from its zones, areas, outputs,
// sirens and trouble registers, opens write sessions for the right user code and PC ID, and carries out
// arming, disarming and bypass commands. On request it misbehaves: answers busy, refuses, sends an error
// byte, a wrong reply code, a short or over-long frame or one with a wrong header, answers late, stays
// silent or drops the connection, or sends a frame nobody asked for before its answer, for a number of
// requests, all of them or every n-th one. Its frames
// are its own (udl_sim_frames.h), written from the protocol's description, not the link's codec.
#include "udl_sim_frames.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <cstdint>
#include <memory>

class QTcpSocket;

class TUDLSimPanel : public QObject {
    Q_OBJECT

public:
    enum class TFault {
        None,
        Busy,
        Refuse,
        ErrorByte,
        WrongCop,
        Short,
        Long,
        BadLength,
        Silent,
        Drop,
        BusyDrop,
        BadHeader,
        // The answer comes FaultDelayMs after its request; the answers to requests that came meanwhile
        // follow it, in order, as a panel that works through its requests one by one sends them.
        Late,
        // Before the answer, a frame nobody asked for: the identification reply (for an identification
        // request, the status reply of zone block 0), or the answer itself under reply code FaultByte.
        Unasked,
    };
    struct TRequest {
        qint64 Ms = 0;
        std::uint8_t Cop = 0;
        std::uint8_t Sub = 0;
        std::uint8_t Block = 0;
    };

    TUDLSimPanel(bool kelto, const QElapsedTimer& clock, QObject* parent = nullptr);
    ~TUDLSimPanel() override;

    bool Listen(std::uint16_t port);
    void StopListening();
    // Closes every connection open now, as a panel that ends an idle connection does; it goes on listening.
    void HangUp();
    std::uint16_t Port() const { return FPort; }
    bool IsKelto() const { return FKelto; }

    // The state the panel reports.
    QByteArray Areas = QByteArray(32, '\0');
    QByteArray Zones = QByteArray(128, '\0');
    QByteArray Outputs = QByteArray(128, '\0');
    QByteArray Sirens = QByteArray(128, '\0');
    std::uint8_t TroubleLow = 0;
    std::uint8_t TroubleHigh = 0;
    int AreaCount = 1;
    int ZoneCount = 0;
    int OutputCount = 0;
    QString UserCode = QStringLiteral("1234");
    QString PcId = QStringLiteral("0000");

    // After FaultAfter requests whose code is FaultOnly (0: any), the next FaultCount of them (−1: all
    // until cleared) get Fault; of those, only every FaultEvery-th (the last of each FaultEvery, 0 or 1:
    // each), so that a fault comes and goes between good answers.
    TFault Fault = TFault::None;
    std::uint8_t FaultByte = 0;
    int FaultCount = -1;
    int FaultAfter = 0;
    int FaultEvery = 0;
    // The requests that FaultEvery has looked at since the fault was set.
    int FaultSeen = 0;
    std::uint8_t FaultOnly = 0;
    // Only status reads of this sub-command (−1: any request).
    int FaultSub = -1;
    // The body length of a short reply (the status byte is the body's first byte); for a refusal or an
    // error byte, the length of its body when above 1 (the status byte, then what the answer would carry
    // after it).
    int FaultLength = 0;
    // How long a late answer waits.
    int FaultDelayMs = 0;

    QList<TRequest> Requests;
    int Connections = 0;
    // Requests whose frame was not well formed (header, length, checksum); each closed its connection.
    int Malformed = 0;

private:
    struct TSession {
        udlsim::TRequestReader Reader;
        bool PcIdOk = false;
        bool LoggedIn = false;
        QByteArray Challenge;
        // Answers held back behind a late one, in order (the late one first).
        QList<QByteArray> Held;
    };

    void Accept();
    void ReadFrom(QTcpSocket* socket);
    // The reply frame to request; empty for none.
    // delayMs: how long the answer is held back (0: none).
    QByteArray Answer(std::uint8_t cop, const QByteArray& body, TSession& session, bool& drop, int& delayMs);
    // Writes reply now, or after the held answers (for delayMs when it is late).
    void Send(
        QTcpSocket* socket, const std::shared_ptr<TSession>& session, const QByteArray& reply, int delayMs);
    QByteArray Handle(std::uint8_t cop, const QByteArray& body, TSession& session);
    bool AnswerMatches(const QByteArray& body, const TSession& session) const;
    void Apply(std::uint8_t cop, const QByteArray& body);

    const bool FKelto;
    const QElapsedTimer& FClock;
    QTcpServer FServer;
    std::uint16_t FPort = 0;
    // While it does not listen, the panel keeps its port (see held_port.h).
    int FHeldPort = -1;
    QHash<QTcpSocket*, std::shared_ptr<TSession>> FSessions;
};
