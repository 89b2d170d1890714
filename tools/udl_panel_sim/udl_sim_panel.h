#pragma once
// One simulated intruder panel: a TCP listener that answers UDL requests from its zones, areas, outputs,
// sirens and trouble registers, opens write sessions for the right user code and PC ID, and carries out
// arming, disarming and bypass commands. On request it misbehaves: answers busy, refuses, sends an error
// byte, a wrong reply code, a short or over-long frame, stays silent or drops the connection.
#include "intruder_link/udl_frame_reader.h"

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
    enum class TFault { None, Busy, Refuse, ErrorByte, WrongCop, Short, Long, BadLength, Silent, Drop };
    struct TRequest {
        qint64 Ms = 0;
        std::uint8_t Cop = 0;
        std::uint8_t Sub = 0;
        std::uint8_t Block = 0;
    };

    TUDLSimPanel(bool kelto, const QElapsedTimer& clock, QObject* parent = nullptr);

    bool Listen(std::uint16_t port);
    void StopListening();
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
    // until cleared) get Fault.
    TFault Fault = TFault::None;
    std::uint8_t FaultByte = 0;
    int FaultCount = -1;
    int FaultAfter = 0;
    std::uint8_t FaultOnly = 0;

    QList<TRequest> Requests;
    int Connections = 0;

private:
    struct TSession {
        TUDLFrameReader Reader;
        bool PcIdOk = false;
        bool LoggedIn = false;
        QByteArray Challenge;
    };

    void Accept();
    void ReadFrom(QTcpSocket* socket);
    // The reply frame to request; empty for none.
    QByteArray Answer(const QByteArray& request, TSession& session, bool& drop);
    QByteArray Handle(const QByteArray& request, TSession& session);
    bool AnswerMatches(const QByteArray& body, const TSession& session) const;
    void Apply(std::uint8_t cop, const QByteArray& body);

    const bool FKelto;
    const QElapsedTimer& FClock;
    QTcpServer FServer;
    std::uint16_t FPort = 0;
    QHash<QTcpSocket*, std::shared_ptr<TSession>> FSessions;
};
