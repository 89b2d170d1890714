#include "intruder_link/udl_connector.h"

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

namespace {

// A wait is cut into slices of this length, so a stop request is seen promptly.
constexpr int SliceMs = 50;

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
    // A late answer to an earlier request must never pass for the answer to this one: whatever arrived
    // unasked is taken off the connection and dropped.
    do
        Socket->readAll();
    while (Socket->waitForReadyRead(0));
    FInput.clear();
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

QByteArray TUDLConnector::ReadReply(bool shouldRise)
{
    TUDLFrameReader reader;
    QString why;
    bool noAnswer = false;
    if (!Connected()) {
        why = QStringLiteral("Not connected");
        noAnswer = true;
    } else {
        QDeadlineTimer deadline(FReadTimeoutMs);
        qsizetype at = 0;
        while (reader.Step() == TUDLFrameReader::TStep::More) {
            if (at >= FInput.size()) {
                FInput.clear();
                at = 0;
                if (!WaitForInput(deadline.remainingTime(), why, noAnswer))
                    break;
                FInput = Socket->readAll();
                continue;
            }
            reader.Feed(static_cast<std::uint8_t>(FInput.at(at++)));
        }
        FInput.remove(0, at);
        if (reader.Step() == TUDLFrameReader::TStep::Done)
            return reader.Frame();
        if (reader.Step() == TUDLFrameReader::TStep::Failed)
            why = reader.Failure();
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
    return ok;
}
