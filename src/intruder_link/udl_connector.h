#pragma once
// The TCP client of one executor: it connects to a panel, writes request frames with byte doubling and
// reads reply frames back (TUDLFrameReader). Used by its executor's thread only; no lock.
//
// Every wait is cut into short slices that ask the owner whether to give up, so a stop request ends a
// connect or a read at once instead of after the time-out. A reply read is bounded: by its own length
// byte and by one deadline for the whole reply.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;

class TUDLConnector {
public:
    static constexpr int DefaultConnectTimeoutMs = 6000;
    static constexpr int DefaultReadTimeoutMs = 6000;

    // cancelled: asked during every wait; true ends the wait with a failure.
    explicit TUDLConnector(int connectTimeoutMs = DefaultConnectTimeoutMs,
        int readTimeoutMs = DefaultReadTimeoutMs, std::function<bool()> cancelled = {});
    ~TUDLConnector();
    TUDLConnector(const TUDLConnector&) = delete;
    TUDLConnector& operator=(const TUDLConnector&) = delete;

    // Nothing when IP is empty or port is 0 (Connected then says false). Otherwise closes any client and
    // connects a new one; a failure raises EUDLLinkError "Error connection to " + IP + " on port " + port
    // + ". Err: " + the reason.
    void ConnectSocket(const QString& IP, std::uint16_t port);
    // False when there is no client; otherwise whether its connection is open.
    bool Connected() const;
    // Connected, after taking note of a close by the panel that arrived since the last read.
    bool StillConnected();
    // Writes one frame with byte doubling, after dropping whatever the panel sent that nobody asked for.
    // Nothing when not connected. A failure raises "Error Writing to socket " + the reason.
    void SendCommand(const QByteArray& command);
    // Reads one frame and returns it un-doubled (header, length byte and end marker included). A failure
    // (not connected, wrong header, bad length, a frame running past its length, the deadline, a closed
    // connection) raises EUDLLinkError "Error reading from socket on byte N from E Excpected length: L " +
    // the reason when shouldRise is set; otherwise it returns what was read so far.
    QByteArray ReadReply(bool shouldRise);
    // Disconnects and frees the client; true when there was none or the disconnect went well.
    bool CloseConnection();

private:
    // Waits for more input until the deadline; false on time-out, closed connection or cancellation
    // (why says which).
    bool WaitForInput(std::int64_t deadlineMs, QString& why, bool& noAnswer);
    bool Cancelled() const { return FCancelled && FCancelled(); }

    int FConnectTimeoutMs;
    int FReadTimeoutMs;
    std::function<bool()> FCancelled;
    std::unique_ptr<QTcpSocket> Socket;
    QByteArray FInput;
};
