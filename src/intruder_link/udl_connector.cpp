#include "intruder_link/udl_connector.h"

#include "intruder_link/jorv_error_map.h"
#include "intruder_link/udl_frame_codec.h"
#include "intruder_link/udl_frame_reader.h"
#include "intruder_link/udl_link_error.h"
#include "model/services/descriptor_budget.h"
#include "model/services/vantor_log.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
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

} // namespace

TUDLConnector::TUDLConnector(int connectTimeoutMs, int readTimeoutMs, std::function<bool()> cancelled)
    : FConnectTimeoutMs(connectTimeoutMs)
    , FReadTimeoutMs(readTimeoutMs)
    , FCancelled(std::move(cancelled))
{
}

TUDLConnector::~TUDLConnector()
{
    CloseConnection();
}

void TUDLConnector::ConnectSocket(const QString& IP, std::uint16_t port)
{
    if (IP.isEmpty() || port == 0)
        return;
    if (Socket && !CloseConnection())
        TVantorLog::Warning(
            "TUDLConnector::ConnectSocket", QStringLiteral("the previous connection did not close cleanly"));
    auto socket = std::make_unique<QTcpSocket>();
    // Requests are small and each waits for its reply: Nagle's algorithm stays on, as the panels expect.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 0);
    // The panel's connection is kept only while the program keeps the descriptors it needs for itself.
    // An address (all the panels have one) is connected to at once: the socket exists when this returns.
    bool noRoom = false;
    TDescriptorBudget::Open(
        [&socket, &IP, port] {
            socket->connectToHost(IP, port);
            const int fd = int(socket->socketDescriptor());
            if (fd < 0 && socket->error() == QAbstractSocket::SocketResourceError)
                errno = EMFILE;
            return fd;
        },
        [&socket](int) { socket->abort(); }, &noRoom);
    if (noRoom) {
        socket->abort();
        throw EUDLLinkError(QStringLiteral("Error connection to %1 on port %2. Err: no descriptor left for "
                                           "another connection: the open-files limit keeps the rest for "
                                           "the program itself")
                                .arg(IP)
                                .arg(port),
            EUDLLinkError::TKind::NoDescriptor);
    }
    QDeadlineTimer deadline(FConnectTimeoutMs);
    QString why;
    for (;;) {
        if (socket->waitForConnected(
                int(std::min<qint64>(SliceMs, std::max<qint64>(0, deadline.remainingTime())))))
            break;
        if (Cancelled()) {
            why = QStringLiteral("stopped");
            break;
        }
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            why = socket->errorString();
            break;
        }
        if (deadline.hasExpired()) {
            why = QStringLiteral("Connect timed out");
            break;
        }
    }
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();
        throw EUDLLinkError(
            QStringLiteral("Error connection to %1 on port %2. Err: %3").arg(IP).arg(port).arg(why),
            EUDLLinkError::TKind::NoAnswer);
    }
    FInput.clear();
    ForgetRequests();
    Socket = std::move(socket);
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
        for (;;) {
            reader = TUDLFrameReader();
            QByteArray wire;
            if (ReadFrame(reader, wire, deadline, why, noAnswer)) {
                const QByteArray& frame = reader.Frame();
                if (request.isEmpty() || Answers(request, frame)) {
                    // Answers come in order: none to an earlier request follows this one.
                    FOverdue.clear();
                    return frame;
                }
                // A reply with this request's reply code that still does not answer it is a status reply
                // of another sub-command or block: it answers another read, never this one.
                const bool otherRead = ReplyCodeOf(request) == ReplyCodeOf(frame, false);
                if (!TakeLateAnswer(frame) && !otherRead)
                    return frame; // not an answer to anything asked: its checks fail it
                TVantorLog::Warning("TUDLConnector::ReadReply",
                    QStringLiteral("dropped a reply that came after its request's time-out, while the reply "
                                   "to request 0x%1 was awaited: %2")
                        .arg(int(TUDLFrameCodec::Byte(request, TUDLFrameCodec::CodeOffset)), 2, 16,
                            QLatin1Char('0'))
                        .arg(TUDLFrameCodec::LogHex(frame)));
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
    try {
        Socket->abort();
    } catch (...) {
        TVantorLog::Caught("TUDLConnector::CloseConnection");
        ok = false;
    }
    Socket.reset();
    FInput.clear();
    ForgetRequests();
    return ok;
}
