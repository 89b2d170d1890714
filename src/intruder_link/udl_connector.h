#pragma once
// The TCP client of one executor: it connects to a panel, writes request frames with byte doubling and
// reads reply frames back (TUDLFrameReader). Used by its executor's thread only; no lock.
//
// Every wait is cut into short slices that ask the owner whether to give up, so a stop request ends a
// connect or a read at once instead of after the time-out. A reply read is bounded: by its own length
// byte and by one deadline for the whole reply.
//
// A reply is taken only for the request it answers: its reply code must be the request's (ReplyCopMap)
// and a status reply must echo the request's sub-command and block. A panel may answer a request after
// its read timed out; on a connection that is kept (the states read again after a write go on with their
// next part) that late answer arrives while the next request waits. It is then dropped with a log line,
// and the read goes on, within the same deadline, for the answer that follows it. A frame that answers
// nothing asked (another read's status reply, or a reply of another code a panel sends unasked) is dropped
// the same way, its log line saying so; when no answer follows a frame of another code within the
// deadline, that frame was the panel's answer after all, and the checks of its reply code fail it.
//
// A connection is made only within the program's open-files budget (TDescriptorBudget). The connector
// takes its place in the budget before its first connection and keeps it until its panel counts as lost
// (LeaveSeat): between two connections it holds a descriptor of /dev/null, which the socket of the next
// connection takes over (and which takes the socket's place again once the connection is closed). A panel
// that is served is served on, however many panels wait for a descriptor; those never get in the way of
// the program's own. A lost panel gives its place back; the panels that wait for one take places in turn,
// those that answered before those that did not (TDescriptorBudget::OpenInTurn).
// A connection the panel closed has closed its descriptor already; its room stays the connector's in the
// budget's count (TDescriptorBudget::Enter) until the connector takes it back.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;
class THostLookup;
class TUDLFrameReader;

class TUDLConnector {
public:
    static constexpr int DefaultConnectTimeoutMs = 6000;
    static constexpr int DefaultReadTimeoutMs = 6000;

    // cancelled: asked during every wait; true ends the wait with a failure.
    explicit TUDLConnector(int connectTimeoutMs = DefaultConnectTimeoutMs,
        int readTimeoutMs = DefaultReadTimeoutMs, std::function<bool()> cancelled = {});
    virtual ~TUDLConnector();
    TUDLConnector(const TUDLConnector&) = delete;
    TUDLConnector& operator=(const TUDLConnector&) = delete;

    // Nothing when IP is empty or port is 0 (Connected then says false). Otherwise closes any client and
    // connects a new one, to each address of IP in turn (AddressesOf); a failure raises EUDLLinkError
    // "Error connection to " + IP + " on port " + port + ". Err: " + the reason, the last address's (of
    // kind NoDescriptor when the budget has no place for the connector, or when it lost its place to the
    // limit itself).
    void ConnectSocket(const QString& IP, std::uint16_t port);
    // False when there is no client; otherwise whether its connection is open.
    bool Connected() const;
    // Connected, after taking note of a close by the panel that arrived since the last read.
    bool StillConnected();
    // Writes one frame with byte doubling; its reply is the one ReadReply waits for. Whatever the panel sent
    // that nobody asked for is dropped first; while an earlier request's answer is overdue, what came is
    // left for ReadReply, which tells that answer from the one it waits for. Nothing when not connected.
    // A failure raises "Error Writing to socket " + the reason.
    void SendCommand(const QByteArray& command);
    // Reads the reply to the last request sent and returns it un-doubled (header, length byte and end
    // marker included); a late answer to an earlier request is dropped on the way (see above). A failure
    // (not connected, wrong header, bad length, a frame running past its length, the deadline, a closed
    // connection) raises EUDLLinkError "Error reading from socket on byte N from E Excpected length: L " +
    // the reason when shouldRise is set; otherwise it returns what was read so far.
    QByteArray ReadReply(bool shouldRise);
    // Whether reply answers request: the reply code that ReplyCopMap gives for the request's code and, for
    // a status read, the request's sub-command and block echoed (as far as the reply holds them).
    static bool Answers(const QByteArray& request, const QByteArray& reply);
    // Disconnects and frees the client; true when there was none or the disconnect went well. The
    // connector keeps its place in the budget, also when the panel closed the connection (the client then
    // closed its descriptor): only the limit itself can take it away then (a descriptor the program
    // opened took the last number), and the next ConnectSocket raises the NoDescriptor error until there
    // is room again.
    bool CloseConnection();
    // Disconnects and gives the connector's place in the budget back: its panel counts as lost, and a
    // lost panel must not keep live ones waiting. The next ConnectSocket asks the budget for a place anew,
    // in turn (TDescriptorBudget::OpenInTurn): after every connector that waits for one before it.
    void LeaveSeat();
    // Whether the connector's panel has answered (since it was last lost): such a connector takes a place
    // before every one whose panel has not. Not answered until told.
    void SetAnswered(bool answered);

protected:
    // The addresses of IP: itself when it is one, else those its name resolves to (IPv4 ones first). A
    // lookup (THostLookup) costs the thread nothing while it waits; it is bounded by the connect time-out
    // and ends within a slice on a stop request, raising the connect error either way.
    virtual QList<QHostAddress> AddressesOf(const QString& IP, std::uint16_t port);
    // Hands the connected descriptor fd (a duplicate of the socket in the connector's place) to the
    // client; false (the client's error string saying why) when it refuses it, having closed fd or not.
    virtual bool HandOver(QTcpSocket& socket, int fd);

private:
    // Connects to one address of IP, raising the connect error when that fails.
    void ConnectTo(const QHostAddress& address, const QString& IP, std::uint16_t port);
    // The connector's place in the budget, taken when it has none; a refusal raises the NoDescriptor
    // error of a connection to IP:port.
    void TakeSeat(const QString& IP, std::uint16_t port);
    // A descriptor in the connector's place, asked of the budget in its turn; -1 when refused (noRoom
    // then says whether for want of room).
    int OpenSeatInTurn(bool& noRoom);
    // A socket of that address family in the seat's place; -1 (errno set, the seat lost) when the limit
    // itself refuses.
    int SocketInSeat(int family);
    // Counts the connector's place among those the links hold (TDescriptorBudget::Held) as it is now.
    void NoteHeld();
    // Closes a socket that was not handed to a client and takes the seat back in its place.
    void SeatInPlaceOf(int socket);

    // Waits for more input until the deadline; false on time-out, closed connection or cancellation
    // (why says which).
    bool WaitForInput(std::int64_t deadlineMs, QString& why, bool& noAnswer);
    bool Cancelled() const { return FCancelled && FCancelled(); }
    // Reads one frame from the input into reader until it is done or fails, or the deadline passes.
    // wire collects the bytes fed to it.
    bool ReadFrame(TUDLFrameReader& reader, QByteArray& wire, const QDeadlineTimer& deadline, QString& why,
        bool& noAnswer);
    // Whether frame is the late answer to an overdue request; that request and those sent before it are
    // then answered and forgotten.
    bool TakeLateAnswer(const QByteArray& frame);
    void ForgetRequests();
    // Remembers a request whose answer may still come, the latest MaxOverdue at most.
    void RememberOverdue(QByteArray request);

    int FConnectTimeoutMs;
    int FReadTimeoutMs;
    std::function<bool()> FCancelled;
    // The name lookups of this connector: one at a time, a lookup left by a stop or time-out taken up again.
    std::unique_ptr<THostLookup> FLookup;
    std::unique_ptr<QTcpSocket> Socket;
    // The descriptor held between connections (/dev/null), -1 while a socket has its place or the
    // connector has none.
    int FSeat = -1;
    // The panel has answered since it was last lost (SetAnswered).
    bool FAnswered = false;
    // The place counted as held (NoteHeld).
    bool FHolds = false;
    QByteArray FInput;
    // The request sent last, whose reply is not read yet.
    QByteArray FPending;
    // Requests on this connection whose reply never came in time (oldest first): an answer to one of them
    // may still come.
    QList<QByteArray> FOverdue;
};
