/*
 * Runs one simulated panel over TCP. Accept gives each connection its own TSession, and ReadFrom
 * feeds the session's reader. Each complete request goes to Answer, which decides whether the
 * request gets the configured fault. A good request goes to Handle, which builds the reply from
 * the public state fields and may call Apply to change it. Send writes the reply now or queues it
 * behind a late one. The fault fields and counters are shared by all connections of the panel.
 */
#include "udl_sim_panel.h"

#include "../common/held_port.h"
#include "intruder_link/udl_command_generator.h"
#include "udl_sim_frames.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

constexpr std::uint8_t WrongPcId = 0x23;
constexpr std::uint8_t UnknownRequest = 0x10;
constexpr int ChallengeLength = 8;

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
    // Once a port is known the panel comes back on it. The listener (with address reuse) binds beside
    // the held socket: the port is never free meanwhile.
    const bool listening = FServer.listen(QHostAddress::LocalHost, FPort ? FPort : port);
    // The held port is released only after the listen attempt, whether it succeeded or not.
    ReleasePort(FHeldPort);
    if (!listening)
        return false;
    // Stored so that later Listen calls reuse this port even when the argument differs; a port of
    // 0 lets the server pick one.
    FPort = FServer.serverPort();
    return true;
}

void TUDLSimPanel::StopListening()
{
    FServer.close();
    // Open sessions are aborted, not closed gracefully, so no queued reply goes out.
    for (QTcpSocket* socket : FSessions.keys())
        socket->abort();
    // The port stays held until the next Listen or the destructor releases it.
    if (FHeldPort < 0)
        FHeldPort = HoldPort(FPort);
}

void TUDLSimPanel::HangUp()
{
    for (QTcpSocket* socket : FSessions.keys())
        socket->disconnectFromHost();
}

TUDLSimPanel::~TUDLSimPanel()
{
    ReleasePort(FHeldPort);
}

void TUDLSimPanel::Accept()
{
    // Takes every pending connection, not just one, since several can queue up before the signal
    // is handled.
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
        // Looked up again for each byte; once the socket's session has left FSessions, the rest of
        // the bytes are ignored.
        const std::shared_ptr<TSession> session = FSessions.value(socket);
        if (!session)
            return;
        const udlsim::TRequestReader::TStep step = session->Reader.Feed(static_cast<std::uint8_t>(c));
        if (step == udlsim::TRequestReader::TStep::More)
            continue;
        if (step == udlsim::TRequestReader::TStep::Malformed) {
            ++Malformed;
            std::fprintf(stderr, "udl_panel_sim: malformed request, connection closed\n");
            socket->abort();
            return;
        }
        // Copied before the reset so the next byte starts a new frame; several requests in one
        // read are answered in order.
        const udlsim::TRequestReader request = session->Reader;
        session->Reader = udlsim::TRequestReader();
        bool drop = false;
        int delayMs = 0;
        const QByteArray reply = Answer(request.Code(), request.Body(), *session, drop, delayMs);
        // An empty reply means the panel stays silent for this request.
        if (!reply.isEmpty())
            Send(socket, session, reply, delayMs);
        // Drop with no reply aborts at once; BusyDrop disconnects gracefully so its busy frame is
        // written first. Either way the remaining bytes are dropped.
        if (drop) {
            if (reply.isEmpty())
                socket->abort();
            else
                socket->disconnectFromHost(); // after the reply is written
            return;
        }
    }
}

void TUDLSimPanel::Send(
    QTcpSocket* socket, const std::shared_ptr<TSession>& session, const QByteArray& reply, int delayMs)
{
    // Writes directly only when nothing is held back and no delay is asked for.
    if (session->Held.isEmpty() && delayMs <= 0) {
        socket->write(reply);
        return;
    }
    session->Held.append(reply);
    // A timer is already pending and will flush this reply after the late one. Example: A is late
    // by 500 ms and B arrives at 100 ms; both go out at 500 ms, A first.
    if (session->Held.size() > 1)
        return; // the late answer before it is on its way
    // The socket is the timer's context: a connection closed meanwhile takes the answers with it.
    QTimer::singleShot(delayMs, socket, [socket, session] {
        // std::exchange empties Held before writing, so a reply that comes afterwards starts a new
        // cycle.
        for (const QByteArray& held : std::exchange(session->Held, {}))
            socket->write(held);
    });
}

QByteArray TUDLSimPanel::Answer(
    std::uint8_t cop, const QByteArray& body, TSession& session, bool& drop, int& delayMs)
{
    // Every request is logged, faulty or not; sub and block are the first two body bytes, or 0
    // when the body is shorter.
    Requests.append({ FClock.elapsed(), cop, At(body, 0), At(body, 1) });

    // FaultCount of −1 is nonzero, so it matches until cleared; FaultSub only ever matches 0x14
    // requests.
    bool faulty = Fault != TFault::None && FaultCount != 0 && (FaultOnly == 0 || FaultOnly == cop)
        && (FaultSub < 0 || (cop == 0x14 && At(body, 0) == FaultSub));
    // Each skipped matching request is answered well and counts down FaultAfter.
    if (faulty && FaultAfter > 0) {
        --FaultAfter;
        faulty = false;
    }
    // With every=2, FaultSeen goes 1 (good), 2 (faulty), 3 (good) and so on.
    if (faulty && FaultEvery > 1)
        faulty = ++FaultSeen % FaultEvery == 0;
    if (!faulty)
        return udlsim::Doubled(Handle(cop, body, session));
    // Only faulty answers use up FaultCount; −1 is never decremented.
    if (FaultCount > 0)
        --FaultCount;
    std::uint8_t replyCop = 0;
    // A request code the panels don't know still gets a reply code, its own with the top bit set.
    if (!udlsim::ReplyCode(cop, replyCop))
        replyCop = std::uint8_t(cop | 0x80);
    // A status answer: the status byte alone, or (length above 1) followed by what a status or
    // identification read would carry after its status byte (zeros for other requests), up to that length.
    const auto status = [&](std::uint8_t s) {
        // Example: FaultLength 4 on a 0x14 read gives the status byte plus the first three body
        // bytes after the real status. Other codes get three zero bytes instead.
        if (FaultLength <= 1)
            return udlsim::Frame(replyCop, QByteArray(1, char(s)));
        QByteArray rest;
        if (cop == 0x14 || cop == 0x71) {
            const QByteArray answer = Handle(cop, body, session);
            // Frame offset 4 holds the real status byte, so reading from offset 5 skips it.
            rest = answer.mid(5, std::uint8_t(answer.at(2)) - 1).left(FaultLength - 1);
        }
        rest.resize(FaultLength - 1, '\0');
        return udlsim::Frame(replyCop, QByteArray(1, char(s)) + rest);
    };
    switch (Fault) {
    case TFault::Busy:
        return udlsim::Doubled(status(udlsim::Busy));
    case TFault::BusyDrop:
        // Busy, and the panel closes the connection after saying so.
        drop = true;
        return udlsim::Doubled(status(udlsim::Busy));
    case TFault::Refuse:
        return udlsim::Doubled(status(udlsim::Refused));
    case TFault::ErrorByte:
        return udlsim::Doubled(status(FaultByte));
    case TFault::WrongCop: {
        // The answer the request would get, under another reply code.
        QByteArray reply = Handle(cop, body, session);
        // Unless FaultByte is given, the reply code has its low bit flipped: 0x94 becomes 0x95.
        // Handle has already run, so a login or command still takes effect.
        const std::uint8_t other = FaultByte ? FaultByte : std::uint8_t(replyCop ^ 0x01);
        return udlsim::Doubled(udlsim::Frame(other, reply.mid(4, std::uint8_t(reply.at(2)))));
    }
    case TFault::Short: {
        // The answer the request would get, its body cut to FaultLength bytes.
        const QByteArray reply = Handle(cop, body, session);
        const QByteArray full = reply.mid(4, std::uint8_t(reply.at(2)));
        // With FaultLength 0 the body is empty, not even a status byte.
        return udlsim::Doubled(udlsim::Frame(replyCop, full.left(FaultLength)));
    }
    case TFault::Long: {
        // The length byte promises one body byte; twenty follow before the end marker.
        QByteArray frame;
        frame.append(char(udlsim::Head));
        frame.append(char(udlsim::Head2));
        frame.append(char(1));
        frame.append(char(replyCop));
        frame.append(QByteArray(20, '\0'));
        frame.append(char(udlsim::Head));
        frame.append(char(udlsim::End));
        // Returned undoubled and without a checksum; only zero bytes follow the code, so no
        // doubling could apply.
        return frame;
    }
    case TFault::BadLength: {
        QByteArray frame;
        frame.append(char(udlsim::Head));
        frame.append(char(udlsim::Head2));
        // 57 is one above MaxBody. The frame stops after the reply code, with no body, checksum or
        // trailer.
        frame.append(char(57));
        frame.append(char(replyCop));
        return frame;
    }
    case TFault::BadHeader: {
        // The answer the request would get, its second header byte wrong.
        QByteArray wire = udlsim::Doubled(Handle(cop, body, session));
        // Changed after doubling, so the wire carries 0xAA 0x54.
        wire[1] = char(udlsim::Head2 - 1);
        return wire;
    }
    case TFault::Late:
        delayMs = FaultDelayMs;
        // Handle runs now, so any state change happens at request time; only the bytes wait.
        return udlsim::Doubled(Handle(cop, body, session));
    case TFault::Unasked: {
        const QByteArray answer = Handle(cop, body, session);
        QByteArray unasked;
        if (FaultByte)
            unasked = udlsim::Frame(FaultByte, answer.mid(4, std::uint8_t(answer.at(2))));
        else if (cop == 0x71)
            unasked = Handle(0x14, QByteArray(2, '\0'), session);
        else
            unasked = Handle(0x71, QByteArray(), session);
        // Both frames go out in one write, the unasked one first.
        return udlsim::Doubled(unasked) + udlsim::Doubled(answer);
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
    // The session must hold a challenge from a 0x16 request, and the first 8 body bytes must equal
    // CalcPassCode of it and the access key derived from UserCode.
    if (session.Challenge.size() != ChallengeLength || body.size() < 8)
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

QByteArray TUDLSimPanel::Handle(std::uint8_t cop, const QByteArray& body, TSession& session)
{
    std::uint8_t replyCop = 0;
    // Codes without a reply code get their code with the top bit set, carrying the status
    // UnknownRequest.
    if (!udlsim::ReplyCode(cop, replyCop))
        return udlsim::Frame(std::uint8_t(cop | 0x80), QByteArray(1, char(UnknownRequest)));
    const auto status
        = [replyCop](std::uint8_t s) { return udlsim::Frame(replyCop, QByteArray(1, char(s))); };
    switch (cop) {
    case 0x14: {
        // Status byte, sub-command, block, the two trouble registers, zeros up to offset 23, then one
        // byte per object of the block.
        const std::uint8_t sub = At(body, 0);
        const int block = At(body, 1);
        const QByteArray* source = sub == 0x00 ? &Zones
            : sub == 0x20                      ? &Areas
            : sub == 0x40                      ? &Outputs
                                               : &Sirens;
        // The area read ignores the block and always returns the first 32 areas. For the others, a
        // block past the end (block 4 of 128 zones) comes back all zeros after padding.
        QByteArray objects = sub == 0x20 ? Areas.left(32) : source->mid(block * 32, 32);
        objects.resize(32, '\0');
        QByteArray reply;
        reply.append(char(udlsim::Accepted));
        reply.append(char(sub));
        reply.append(char(block));
        reply.append(char(TroubleLow));
        reply.append(char(TroubleHigh));
        // The 5 leading bytes plus 15 zeros put the objects at body offset 20; the body is 52
        // bytes.
        reply.append(QByteArray(15, '\0'));
        reply.append(objects);
        return udlsim::Frame(replyCop, reply);
    }
    case 0x71: {
        QByteArray reply(8, '\0');
        reply[5] = char(AreaCount);
        reply[6] = char(ZoneCount);
        // A Kelto panel always reports zero outputs, whatever OutputCount holds.
        reply[7] = char(FKelto ? 0 : OutputCount);
        return udlsim::Frame(replyCop, reply);
    }
    case 0x72: {
        QString pcId;
        for (int i = 3; i >= 0; --i)
            pcId.append(QChar('0' + At(body, i)));
        // Only a body of exactly 4 bytes can match; a wrong attempt clears an earlier success.
        session.PcIdOk = body.size() == 4 && pcId == PcId;
        return status(session.PcIdOk ? udlsim::Accepted : WrongPcId);
    }
    case 0x16: {
        // Each request replaces the challenge with 8 new random bytes, so an answer to an older
        // one no longer matches.
        session.Challenge.resize(ChallengeLength);
        for (char& c : session.Challenge)
            c = char(QRandomGenerator::global()->bounded(256));
        return udlsim::Frame(replyCop, QByteArray(1, char(udlsim::Accepted)) + session.Challenge);
    }
    case 0x21:
        // A failed attempt clears an earlier login.
        session.LoggedIn = session.PcIdOk && AnswerMatches(body, session);
        return status(session.LoggedIn ? udlsim::Accepted : udlsim::Refused);
    case 0x31:
    case 0x33:
    case 0x35:
    case 0x37:
    case 0x3A:
        // Each command checks its answer again against the session's current challenge.
        if (!session.LoggedIn || !AnswerMatches(body, session))
            return status(udlsim::Refused);
        Apply(cop, body);
        return status(udlsim::Accepted);
    case 0x70:
        session.LoggedIn = false;
        return status(udlsim::Accepted);
    default:
        return status(UnknownRequest);
    }
}

void TUDLSimPanel::Apply(std::uint8_t cop, const QByteArray& body)
{
    const auto setState = [](QByteArray& bytes, int at, int mask, int value) {
        // Only the bits under mask are replaced; a position outside the array is ignored.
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
        // Mode 1 gives 4, mode 2 gives 5 and any other mode 3; 0x33 writes 1 regardless of mode.
        const int armed = mode == 1 ? 4 : mode == 2 ? 5 : 3;
        for (int n = 0; n < 32; ++n)
            if (mask & (1u << n))
                setState(Areas, n, 0x07, cop == 0x31 ? armed : 1);
        break;
    }
    case 0x35: {
        const int at = At(body, 8);
        // Toggles the zone's low three bits: 4 becomes 1, and any other value becomes 4.
        setState(Zones, at, 0x07, state(Zones, at, 0x07) == 4 ? 1 : 4);
        break;
    }
    case 0x37: {
        const int at = At(body, 8);
        // Toggles the output's low two bits between 2 and 1; any value other than 2 becomes 2.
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
