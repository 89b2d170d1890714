#include "intruder_link/udl_connector.h"

#include "intruder_link/jorv_error_map.h"
#include "intruder_link/udl_frame_codec.h"
#include "intruder_link/udl_frame_reader.h"
#include "intruder_link/udl_link_error.h"
#include "model/services/descriptor_budget.h"
#include "model/services/host_lookup.h"
#include "model/services/vantor_log.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// A wait is cut into slices of this length, so a stop request is seen promptly.
constexpr int SliceMs = 50;
// The status read, whose reply echoes the sub-command and block it answers.
constexpr std::uint8_t StatusRequestCode = 0x14;
// The reply code a request expects (reply: false), or the code a reply brings; −1 for none.
int ReplyCodeOf(const QByteArray& frame, bool request = true)
{
    if (!TUDLFrameCodec::HasByte(frame, TUDLFrameCodec::CodeOffset))
        return -1;
    const std::uint8_t code = TUDLFrameCodec::Byte(frame, TUDLFrameCodec::CodeOffset);
    if (!request)
        return code;
    return TJorvErrorMap::HasReplyCop(code) ? TJorvErrorMap::ReplyCopMap(code) : -1;
}

// The overdue requests remembered on one connection: a panel that answers that late is lost long before.
constexpr qsizetype MaxOverdue = 8;

// A descriptor that holds a connector's place in the open-files budget between its connections.
int openSeat()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

EUDLLinkError connectError(
    const QString& IP, std::uint16_t port, const QString& why, EUDLLinkError::TKind kind)
{
    return EUDLLinkError(
        QStringLiteral("Error connection to %1 on port %2. Err: %3").arg(IP).arg(port).arg(why), kind);
}

EUDLLinkError noDescriptorError(const QString& IP, std::uint16_t port)
{
    return connectError(IP, port,
        QStringLiteral(
            "no descriptor left for another connection: the open-files limit keeps the rest for the "
            "program itself"),
        EUDLLinkError::TKind::NoDescriptor);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TUDLConnector::TUDLConnector(int connectTimeoutMs, int readTimeoutMs, std::function<bool()> cancelled)
    : FConnectTimeoutMs(connectTimeoutMs)
    , FReadTimeoutMs(readTimeoutMs)
    , FCancelled(std::move(cancelled))
    , FLookup(std::make_unique<THostLookup>())
{
}

TUDLConnector::~TUDLConnector()
{
    LeaveSeat();
    TDescriptorBudget::LeaveLine(this);
}

void TUDLConnector::NoteHeld()
{
    const bool holds = FSeat >= 0 || (Socket && Socket->socketDescriptor() >= 0);
    if (holds == FHolds)
        return;
    FHolds = holds;
    TDescriptorBudget::Held(holds ? 1 : -1);
}

void TUDLConnector::SetAnswered(bool answered)
{
    FAnswered = answered;
}

int TUDLConnector::OpenSeatInTurn(bool& noRoom)
{
    return TDescriptorBudget::OpenInTurn(
        this, FAnswered, openSeat, [](int fd) { ::close(fd); }, &noRoom);
}

void TUDLConnector::LeaveSeat()
{
    TDescriptorBudget::Forget(this);
    if (Socket) {
        try {
            Socket->abort();
        } catch (...) {
            TVantorLog::Caught("TUDLConnector::LeaveSeat");
        }
        Socket.reset();
    }
    if (FSeat >= 0) {
        ::close(FSeat);
        FSeat = -1;
    }
    FInput.clear();
    ForgetRequests();
    NoteHeld();
}

void TUDLConnector::TakeSeat(const QString& IP, std::uint16_t port)
{
    if (FSeat >= 0)
        return;
    // A place is taken in turn: a panel that answered before one that did not, and each of those after
    // the ones that waited longer.
    bool noRoom = false;
    FSeat = OpenSeatInTurn(noRoom);
    NoteHeld();
    if (FSeat >= 0)
        return;
    if (noRoom)
        throw noDescriptorError(IP, port);
    throw connectError(IP, port, errnoText(errno), EUDLLinkError::TKind::NoAnswer);
}

int TUDLConnector::SocketInSeat(int family)
{
    return TDescriptorBudget::Exchange(
        [this] {
            ::close(FSeat);
            FSeat = -1;
        },
        [family] { return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); });
}

void TUDLConnector::SeatInPlaceOf(int socket)
{
    FSeat = TDescriptorBudget::Exchange([socket] { ::close(socket); }, openSeat);
    NoteHeld();
}

void TUDLConnector::ConnectSocket(const QString& IP, std::uint16_t port)
{
    if (IP.isEmpty() || port == 0)
        return;
    if (Socket && !CloseConnection())
        TVantorLog::Warning(
            "TUDLConnector::ConnectSocket", QStringLiteral("the previous connection did not close cleanly"));
    const QList<QHostAddress> addresses = AddressesOf(IP, port);
    if (addresses.isEmpty())
        throw connectError(IP, port, QStringLiteral("Host not found"), EUDLLinkError::TKind::NoAnswer);
    // Each address in turn, until one takes the connection; the failure told is the last one's.
    for (qsizetype i = 0;; ++i) {
        try {
            ConnectTo(addresses.at(i), IP, port);
            return;
        } catch (const EUDLLinkError& e) {
            if (e.Kind() == EUDLLinkError::TKind::NoDescriptor || Cancelled() || i + 1 == addresses.size())
                throw;
        }
    }
}

QList<QHostAddress> TUDLConnector::AddressesOf(const QString& IP, std::uint16_t port)
{
    QHostAddress literal;
    if (literal.setAddress(IP))
        return { literal };
    // The name is looked up on a thread of its own while this one sleeps, looking at its stop request in
    // slices: a resolver that does not answer costs this thread nothing and holds neither a stop nor the
    // program's end.
    std::vector<THostLookup::TAddress> resolved;
    switch (FLookup->Find(
        IP, FConnectTimeoutMs, [this] { return Cancelled(); }, resolved)) {
    case THostLookup::TOutcome::Stopped:
        throw connectError(IP, port, QStringLiteral("stopped"), EUDLLinkError::TKind::NoAnswer);
    case THostLookup::TOutcome::TimedOut:
        throw connectError(IP, port, QStringLiteral("Host lookup timed out"), EUDLLinkError::TKind::NoAnswer);
    case THostLookup::TOutcome::NotFound:
    case THostLookup::TOutcome::Found:
        break;
    }
    QList<QHostAddress> found;
    for (const THostLookup::TAddress& a : resolved)
        found << QHostAddress(reinterpret_cast<const sockaddr*>(&a.Address));
    // IPv4 addresses first, as the panels' networks mostly are.
    QList<QHostAddress> addresses;
    for (const QHostAddress& a : found)
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << a;
    for (const QHostAddress& a : found)
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            addresses << a;
    return addresses;
}

void TUDLConnector::ConnectTo(const QHostAddress& address, const QString& IP, std::uint16_t port)
{
    sockaddr_storage peer {};
    socklen_t peerLength = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&peer);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof(in6->sin6_addr));
        // A scope is a number or the name of an interface (fe80::1%eth0).
        const QString scope = address.scopeId();
        if (!scope.isEmpty()) {
            bool number = false;
            unsigned index = scope.toUInt(&number);
            if (!number)
                index = ::if_nametoindex(scope.toLocal8Bit().constData());
            if (index == 0)
                throw connectError(IP, port, QStringLiteral("No network interface %1").arg(scope),
                    EUDLLinkError::TKind::NoAnswer);
            in6->sin6_scope_id = index;
        }
        peerLength = sizeof(sockaddr_in6);
    } else {
        auto* in = reinterpret_cast<sockaddr_in*>(&peer);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        peerLength = sizeof(sockaddr_in);
    }

    // The panel's connection is made only in the connector's place in the open-files budget: the socket
    // is made with its descriptor in hand, in place of the one the connector holds for it.
    TakeSeat(IP, port);
    const int fd = SocketInSeat(peer.ss_family);
    if (fd < 0) {
        const int error = errno;
        NoteHeld();
        if (error == EMFILE || error == ENFILE)
            throw noDescriptorError(IP, port);
        throw connectError(IP, port, errnoText(error), EUDLLinkError::TKind::NoAnswer);
    }
    QString why;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), peerLength) != 0) {
        if (errno != EINPROGRESS) {
            why = errnoText(errno);
        } else {
            const QDeadlineTimer deadline(FConnectTimeoutMs);
            for (;;) {
                if (Cancelled()) {
                    why = QStringLiteral("stopped");
                    break;
                }
                const qint64 left = deadline.remainingTime();
                if (left <= 0) {
                    why = QStringLiteral("Connect timed out");
                    break;
                }
                pollfd p { fd, POLLOUT, 0 };
                const int rc = ::poll(&p, 1, int(std::min<qint64>(SliceMs, left)));
                if (rc < 0 && errno != EINTR) {
                    why = errnoText(errno);
                    break;
                }
                if (rc > 0) {
                    int error = 0;
                    socklen_t length = sizeof(error);
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                    if (error != 0)
                        why = errnoText(error);
                    break;
                }
            }
        }
    }
    if (!why.isEmpty()) {
        SeatInPlaceOf(fd);
        throw connectError(IP, port, why, EUDLLinkError::TKind::NoAnswer);
    }
    // The client gets a duplicate, so that whatever it does with a descriptor it refuses, the seat's own
    // stays the connector's: it takes the seat's place again, as after any failed connect.
    const int handed = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (handed < 0) {
        const int error = errno;
        SeatInPlaceOf(fd);
        if (error == EMFILE || error == ENFILE)
            throw noDescriptorError(IP, port);
        throw connectError(IP, port, errnoText(error), EUDLLinkError::TKind::NoAnswer);
    }
    auto socket = std::make_unique<QTcpSocket>();
    if (!HandOver(*socket, handed)) {
        why = socket->errorString();
        socket.reset();
        // The client may have closed the duplicate, and its number may be another's by now: it is closed
        // only while it is still the duplicate of the seat's socket.
        struct stat own { };
        struct stat dup { };
        if (::fstat(handed, &dup) == 0 && ::fstat(fd, &own) == 0 && dup.st_dev == own.st_dev
            && dup.st_ino == own.st_ino)
            ::close(handed);
        SeatInPlaceOf(fd);
        throw connectError(IP, port, why, EUDLLinkError::TKind::NoAnswer);
    }
    // The client holds the connection in the duplicate: the seat's descriptor goes, the count stays.
    ::close(fd);
    // Requests are small and each waits for its reply: Nagle's algorithm stays on, as the panels expect.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 0);
    FInput.clear();
    ForgetRequests();
    Socket = std::move(socket);
    // The client closes the descriptor itself when the panel closes the connection: the room stays the
    // connector's until it is taken back.
    TDescriptorBudget::Enter(this, handed);
    NoteHeld();
}

bool TUDLConnector::HandOver(QTcpSocket& socket, int fd)
{
    return socket.setSocketDescriptor(fd, QAbstractSocket::ConnectedState);
}

bool TUDLConnector::Connected() const
{
    return Socket && Socket->state() == QAbstractSocket::ConnectedState;
}

bool TUDLConnector::StillConnected()
{
    if (!Connected())
        return false;
    // Looks at the connection without waiting: input or a close that came is taken in.
    Socket->waitForReadyRead(0);
    return Connected();
}

void TUDLConnector::SendCommand(const QByteArray& command)
{
    if (!Connected())
        return;
    // A request whose reply was never read is overdue: its answer may still come.
    if (!FPending.isEmpty())
        RememberOverdue(std::exchange(FPending, QByteArray()));
    // A late answer to an earlier request must never pass for the answer to this one. Whatever arrived
    // unasked is taken off the connection and dropped, unless an answer is overdue: ReadReply then tells
    // it from this request's own, and a part of it is not left behind to spoil the frame after it.
    if (FOverdue.isEmpty()) {
        do
            Socket->readAll();
        while (Socket->waitForReadyRead(0));
        FInput.clear();
    }
    FPending = command;
    const QByteArray wire = TUDLFrameCodec::Stuff(command);
    qint64 written = 0;
    while (written < wire.size()) {
        const qint64 n = Socket->write(wire.constData() + written, wire.size() - written);
        if (n < 0)
            throw EUDLLinkError(QStringLiteral("Error Writing to socket ") + Socket->errorString(),
                EUDLLinkError::TKind::NoAnswer);
        written += n;
    }
    // A request of a few bytes goes out at once; the waits below are only for what the socket did not take.
    Socket->flush();
    QDeadlineTimer deadline(FReadTimeoutMs);
    while (Socket->bytesToWrite() > 0) {
        if (!Socket->waitForBytesWritten(SliceMs)) {
            if (Socket->state() != QAbstractSocket::ConnectedState)
                throw EUDLLinkError(QStringLiteral("Error Writing to socket ") + Socket->errorString(),
                    EUDLLinkError::TKind::NoAnswer);
            if (Cancelled() || deadline.hasExpired())
                throw EUDLLinkError(QStringLiteral("Error Writing to socket Write timed out"),
                    EUDLLinkError::TKind::NoAnswer);
        }
    }
}

bool TUDLConnector::WaitForInput(std::int64_t deadlineMs, QString& why, bool& noAnswer)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (Socket->bytesAvailable() > 0)
            return true;
        if (Socket->state() != QAbstractSocket::ConnectedState) {
            why = QStringLiteral("Connection closed by the panel");
            noAnswer = true;
            return false;
        }
        if (Cancelled()) {
            why = QStringLiteral("stopped");
            noAnswer = true;
            return false;
        }
        const std::int64_t left = deadlineMs - clock.elapsed();
        if (left <= 0) {
            why = QStringLiteral("Read timed out");
            noAnswer = true;
            return false;
        }
        if (Socket->waitForReadyRead(int(std::min<std::int64_t>(SliceMs, left))))
            return true;
        if (Socket->state() != QAbstractSocket::ConnectedState) {
            why = QStringLiteral("Connection closed by the panel");
            noAnswer = true;
            return false;
        }
    }
}

bool TUDLConnector::ReadFrame(
    TUDLFrameReader& reader, QByteArray& wire, const QDeadlineTimer& deadline, QString& why, bool& noAnswer)
{
    qsizetype at = 0;
    while (reader.Step() == TUDLFrameReader::TStep::More) {
        if (at >= FInput.size()) {
            FInput.clear();
            at = 0;
            if (!WaitForInput(deadline.remainingTime(), why, noAnswer))
                return false;
            FInput = Socket->readAll();
            continue;
        }
        const char byte = FInput.at(at++);
        wire.append(byte);
        reader.Feed(static_cast<std::uint8_t>(byte));
    }
    FInput.remove(0, at);
    if (reader.Step() == TUDLFrameReader::TStep::Done)
        return true;
    why = reader.Failure();
    return false;
}

bool TUDLConnector::Answers(const QByteArray& request, const QByteArray& reply)
{
    using C = TUDLFrameCodec;
    const int expected = ReplyCodeOf(request);
    if (expected < 0 || expected != ReplyCodeOf(reply, false))
        return false;
    if (C::Byte(request, C::CodeOffset) != StatusRequestCode)
        return true;
    // A reply too short to echo them (a busy panel's) cannot be told apart: it is taken.
    const auto echoes = [&](int requestOffset, int replyOffset) {
        return !C::HasByte(request, requestOffset) || !C::HasByte(reply, replyOffset)
            || C::Byte(request, requestOffset) == C::Byte(reply, replyOffset);
    };
    return echoes(C::RequestSubCommandOffset, C::ReplySubCommandOffset)
        && echoes(C::RequestBlockOffset, C::ReplyBlockOffset);
}

bool TUDLConnector::TakeLateAnswer(const QByteArray& frame)
{
    for (qsizetype i = 0; i < FOverdue.size(); ++i) {
        if (!Answers(FOverdue.at(i), frame))
            continue;
        // A panel answers in order: the requests sent before this one will not be answered any more.
        FOverdue.remove(0, i + 1);
        return true;
    }
    return false;
}

void TUDLConnector::RememberOverdue(QByteArray request)
{
    FOverdue.append(std::move(request));
    while (FOverdue.size() > MaxOverdue)
        FOverdue.removeFirst();
}

void TUDLConnector::ForgetRequests()
{
    FPending.clear();
    FOverdue.clear();
}

QByteArray TUDLConnector::ReadReply(bool shouldRise)
{
    TUDLFrameReader reader;
    QString why;
    bool noAnswer = false;
    // The request this read answers; none when nothing was sent on this connection.
    const QByteArray request = std::exchange(FPending, QByteArray());
    if (!Connected()) {
        why = QStringLiteral("Not connected");
        noAnswer = true;
    } else {
        const QDeadlineTimer deadline(FReadTimeoutMs);
        // A frame of another reply code that answers nothing asked (a panel's unasked message) is set aside
        // while the read goes on for the answer: should none come, it was the answer after all, and the
        // checks of its reply code fail it.
        QByteArray unasked;
        const auto dropped = [&request](const QByteArray& frame, bool late) {
            TVantorLog::Warning("TUDLConnector::ReadReply",
                QStringLiteral("dropped a reply that %1, while the reply to request 0x%2 was awaited: %3")
                    .arg(late ? QStringLiteral("came after its request's time-out")
                              : QStringLiteral("answered nothing asked"))
                    .arg(int(TUDLFrameCodec::Byte(request, TUDLFrameCodec::CodeOffset)), 2, 16,
                        QLatin1Char('0'))
                    .arg(TUDLFrameCodec::LogHex(frame)));
        };
        for (;;) {
            reader = TUDLFrameReader();
            QByteArray wire;
            if (ReadFrame(reader, wire, deadline, why, noAnswer)) {
                const QByteArray& frame = reader.Frame();
                if (request.isEmpty() || Answers(request, frame)) {
                    // Answers come in order: none to an earlier request follows this one.
                    FOverdue.clear();
                    if (!unasked.isEmpty())
                        dropped(unasked, false);
                    return frame;
                }
                if (TakeLateAnswer(frame)) {
                    dropped(frame, true);
                    continue;
                }
                // A reply with this request's reply code that still does not answer it is a status reply
                // of another sub-command or block: it answers another read, never this one.
                if (ReplyCodeOf(request) == ReplyCodeOf(frame, false) || !unasked.isEmpty())
                    dropped(frame, false);
                else
                    unasked = frame;
                continue;
            }
            // The rest of a late answer whose start was read before its time-out ran out: the next frame
            // starts after it. The search goes on from the byte after this attempt's first.
            if (reader.Step() == TUDLFrameReader::TStep::Failed && !FOverdue.isEmpty() && wire.size() > 1) {
                FInput.prepend(wire.mid(1));
                continue;
            }
            break;
        }
        if (!unasked.isEmpty())
            return unasked;
        // The answer may still come, after this request's time-out.
        if (noAnswer && Connected() && !request.isEmpty())
            RememberOverdue(request);
    }
    if (!shouldRise)
        return reader.Frame();
    throw EUDLLinkError(QStringLiteral("Error reading from socket on byte %1 from %2 Excpected length: %3 %4")
                            .arg(reader.ByteCounter())
                            .arg(reader.ExpectedLength())
                            .arg(reader.Length())
                            .arg(why),
        noAnswer ? EUDLLinkError::TKind::NoAnswer : EUDLLinkError::TKind::BadReply);
}

bool TUDLConnector::CloseConnection()
{
    if (!Socket)
        return true;
    bool ok = true;
    const auto closeClient = [this, &ok] {
        try {
            Socket->abort();
        } catch (...) {
            TVantorLog::Caught("TUDLConnector::CloseConnection");
            ok = false;
        }
        Socket.reset();
    };
    if (Socket->socketDescriptor() >= 0) {
        // The socket gives its descriptor back to the connector's place in the budget.
        TDescriptorBudget::Forget(this);
        FSeat = TDescriptorBudget::Exchange(closeClient, openSeat);
    } else {
        // The client closed the descriptor itself when the panel closed the connection. No other link has
        // taken the room meanwhile (it stayed this connector's in the budget's count): it is taken back
        // at once, whoever waits for a place. Only the limit itself can refuse (a descriptor the program
        // opened took the very last number); the connector has then lost its place, and its next connect
        // says so, in turn.
        closeClient();
        FSeat = TDescriptorBudget::Retake(this, openSeat);
    }
    FInput.clear();
    ForgetRequests();
    NoteHeld();
    return ok;
}
