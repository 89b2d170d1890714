#include "udl_sim_panel.h"

#include "intruder_link/jorv_error_map.h"
#include "intruder_link/udl_command_generator.h"
#include "intruder_link/udl_frame_codec.h"

#include <QRandomGenerator>
#include <QTcpSocket>

#include <cstdio>

namespace {

constexpr std::uint8_t WrongPcId = 0x23;
constexpr std::uint8_t UnknownRequest = 0x10;

std::uint8_t At(const QByteArray& bytes, int i)
{
    return i < bytes.size() ? static_cast<std::uint8_t>(bytes.at(i)) : 0;
}

} // namespace

TUDLSimPanel::TUDLSimPanel(bool kelto, const QElapsedTimer& clock, QObject* parent)
    : QObject(parent)
    , FKelto(kelto)
    , FClock(clock)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TUDLSimPanel::Accept);
}

bool TUDLSimPanel::Listen(std::uint16_t port)
{
    if (FServer.isListening())
        return true;
    // Once a port is known the panel comes back on it.
    if (!FServer.listen(QHostAddress::LocalHost, FPort ? FPort : port))
        return false;
    FPort = FServer.serverPort();
    return true;
}

void TUDLSimPanel::StopListening()
{
    FServer.close();
    for (QTcpSocket* socket : FSessions.keys())
        socket->abort();
}

void TUDLSimPanel::Accept()
{
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        ++Connections;
        FSessions.insert(socket, std::make_shared<TSession>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            FSessions.remove(socket);
            socket->deleteLater();
        });
    }
}

void TUDLSimPanel::ReadFrom(QTcpSocket* socket)
{
    const QByteArray wire = socket->readAll();
    for (char c : wire) {
        const std::shared_ptr<TSession> session = FSessions.value(socket);
        if (!session)
            return;
        const TUDLFrameReader::TStep step = session->Reader.Feed(static_cast<std::uint8_t>(c));
        if (step == TUDLFrameReader::TStep::More)
            continue;
        if (step == TUDLFrameReader::TStep::Failed) {
            socket->abort();
            return;
        }
        const QByteArray request = session->Reader.Frame();
        session->Reader = TUDLFrameReader();
        bool drop = false;
        const QByteArray reply = Answer(request, *session, drop);
        if (drop) {
            socket->abort();
            return;
        }
        if (!reply.isEmpty())
            socket->write(reply);
    }
}

QByteArray TUDLSimPanel::Answer(const QByteArray& request, TSession& session, bool& drop)
{
    const std::uint8_t cop = At(request, 3);
    const QByteArray body = TUDLFrameCodec::Body(request);
    Requests.append({ FClock.elapsed(), cop, At(body, 0), At(body, 1) });

    bool faulty = Fault != TFault::None && FaultCount != 0 && (FaultOnly == 0 || FaultOnly == cop);
    if (faulty && FaultAfter > 0) {
        --FaultAfter;
        faulty = false;
    }
    if (!faulty)
        return TUDLFrameCodec::Stuff(Handle(request, session));
    if (FaultCount > 0)
        --FaultCount;
    const std::uint8_t replyCop
        = TJorvErrorMap::HasReplyCop(cop) ? TJorvErrorMap::ReplyCopMap(cop) : std::uint8_t(cop | 0x80);
    switch (Fault) {
    case TFault::Busy:
        return TUDLFrameCodec::Stuff(TUDLFrameCodec::Reply(replyCop, TUDLFrameCodec::StatusBusy));
    case TFault::Refuse:
        return TUDLFrameCodec::Stuff(TUDLFrameCodec::Reply(replyCop, TUDLFrameCodec::StatusRefused));
    case TFault::ErrorByte:
        return TUDLFrameCodec::Stuff(TUDLFrameCodec::Reply(replyCop, FaultByte));
    case TFault::WrongCop: {
        // The answer the request would get, under another reply code.
        QByteArray reply = Handle(request, session);
        reply[3] = char(FaultByte ? FaultByte : std::uint8_t(replyCop ^ 0x01));
        return TUDLFrameCodec::Stuff(reply);
    }
    case TFault::Short:
        return TUDLFrameCodec::Stuff(TUDLFrameCodec::Frame(replyCop, {}));
    case TFault::Long: {
        // The length byte promises one body byte; twenty follow before the end marker.
        QByteArray frame;
        frame.append(char(0xAA));
        frame.append(char(0x55));
        frame.append(char(1));
        frame.append(char(replyCop));
        frame.append(QByteArray(20, '\0'));
        frame.append(char(0xAA));
        frame.append(char(0x03));
        return frame;
    }
    case TFault::BadLength: {
        QByteArray frame;
        frame.append(char(0xAA));
        frame.append(char(0x55));
        frame.append(char(57));
        frame.append(char(replyCop));
        return frame;
    }
    case TFault::Silent:
        return {};
    case TFault::Drop:
        drop = true;
        return {};
    case TFault::None:
        break;
    }
    return {};
}

bool TUDLSimPanel::AnswerMatches(const QByteArray& body, const TSession& session) const
{
    if (session.Challenge.size() != TUDLFrameCodec::ChallengeLength || body.size() < 8)
        return false;
    try {
        return body.left(8)
            == TUDLCommandGenerator::CalcPassCode(
                session.Challenge, TUDLCommandGenerator::AccessKey(UserCode));
    } catch (const std::exception& e) {
        // A user code the panel was given that is no code: nothing matches it.
        std::fprintf(stderr, "udl_panel_sim: user code not usable: %s\n", e.what());
        return false;
    }
}

QByteArray TUDLSimPanel::Handle(const QByteArray& request, TSession& session)
{
    const std::uint8_t cop = At(request, 3);
    const QByteArray body = TUDLFrameCodec::Body(request);
    if (!TJorvErrorMap::HasReplyCop(cop))
        return TUDLFrameCodec::Reply(std::uint8_t(cop | 0x80), UnknownRequest);
    const std::uint8_t replyCop = TJorvErrorMap::ReplyCopMap(cop);
    switch (cop) {
    case 0x14: {
        const std::uint8_t sub = At(body, 0);
        const int block = At(body, 1);
        const QByteArray* source = sub == 0x00 ? &Zones
            : sub == 0x20                      ? &Areas
            : sub == 0x40                      ? &Outputs
                                               : &Sirens;
        const QByteArray objects = sub == 0x20 ? Areas.left(32) : source->mid(block * 32, 32);
        return TUDLFrameCodec::StatusReply(0, sub, std::uint8_t(block), TroubleLow, TroubleHigh, objects);
    }
    case 0x71:
        return TUDLFrameCodec::IdentReply(
            0, std::uint8_t(AreaCount), std::uint8_t(ZoneCount), FKelto ? 0 : std::uint8_t(OutputCount));
    case 0x72: {
        QString pcId;
        for (int i = 3; i >= 0; --i)
            pcId.append(QChar('0' + At(body, i)));
        session.PcIdOk = body.size() == 4 && pcId == PcId;
        return TUDLFrameCodec::Reply(replyCop, session.PcIdOk ? 0 : WrongPcId);
    }
    case 0x16: {
        session.Challenge.resize(TUDLFrameCodec::ChallengeLength);
        for (char& c : session.Challenge)
            c = char(QRandomGenerator::global()->bounded(256));
        return TUDLFrameCodec::ChallengeReply(0, session.Challenge);
    }
    case 0x21:
        session.LoggedIn = session.PcIdOk && AnswerMatches(body, session);
        return TUDLFrameCodec::Reply(replyCop, session.LoggedIn ? 0 : TUDLFrameCodec::StatusRefused);
    case 0x31:
    case 0x33:
    case 0x35:
    case 0x37:
    case 0x3A:
        if (!session.LoggedIn || !AnswerMatches(body, session))
            return TUDLFrameCodec::Reply(replyCop, TUDLFrameCodec::StatusRefused);
        Apply(cop, body);
        return TUDLFrameCodec::Reply(replyCop, 0);
    case 0x70:
        session.LoggedIn = false;
        return TUDLFrameCodec::Reply(replyCop, 0);
    default:
        return TUDLFrameCodec::Reply(replyCop, UnknownRequest);
    }
}

void TUDLSimPanel::Apply(std::uint8_t cop, const QByteArray& body)
{
    const auto setState = [](QByteArray& bytes, int at, int mask, int value) {
        if (at >= 0 && at < bytes.size())
            bytes[at] = char((static_cast<std::uint8_t>(bytes.at(at)) & ~mask) | value);
    };
    const auto state = [](const QByteArray& bytes, int at, int mask) {
        return at >= 0 && at < bytes.size() ? static_cast<std::uint8_t>(bytes.at(at)) & mask : 0;
    };
    switch (cop) {
    case 0x31:
    case 0x33: {
        const std::uint32_t mask
            = At(body, 8) | (At(body, 9) << 8) | (At(body, 10) << 16) | (std::uint32_t(At(body, 11)) << 24);
        const std::uint8_t mode = At(body, 12);
        const int armed = mode == 1 ? 4 : mode == 2 ? 5 : 3;
        for (int n = 0; n < 32; ++n)
            if (mask & (1u << n))
                setState(Areas, n, 0x07, cop == 0x31 ? armed : 1);
        break;
    }
    case 0x35: {
        const int at = At(body, 8);
        setState(Zones, at, 0x07, state(Zones, at, 0x07) == 4 ? 1 : 4);
        break;
    }
    case 0x37: {
        const int at = At(body, 8);
        setState(Outputs, at, 0x03, state(Outputs, at, 0x03) == 2 ? 1 : 2);
        break;
    }
    case 0x3A: {
        const int at = At(body, 8);
        setState(Sirens, at, 0x07, state(Sirens, at, 0x07) == 4 ? 1 : 4);
        break;
    }
    default:
        break;
    }
}
