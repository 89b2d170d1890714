#pragma once
// The Modbus TCP client of the fire panel link: one connection to one panel, unit identifier and
// time-outs from the panel's connection parameters, one register request at a time (function codes 3, 4
// and 6). libmodbus speaks the protocol; this class only opens the socket so that a connect can be
// bounded and broken off, and keeps track of whether the connection is still worth using.
//
// A request that times out, finds the connection reset or gets a malformed answer drops the connection:
// an answer arriving late would otherwise be taken for the answer to the next request. An exception
// answer of the panel leaves the connection as it is.
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class THostLookup;
class TcommParams;
class TModbusStop;
struct _modbus;

class TModbusClient {
public:
    // nagle: whether small requests may be held back by the system (Nagle's algorithm). stop: the stop
    // request of the thread that owns the client, or none.
    TModbusClient(const TcommParams& params, bool nagle, TModbusStop* stop);
    // Why the last connect or request failed.
    enum class TFailure {
        None,
        // No connection came about (time-out, no route, no such host or port).
        Unreachable,
        // A request was not answered in time, or its answer was broken (the connection is dropped then).
        NoAnswer,
        // The panel answered with an exception: it refused the request; the connection stays.
        Refused,
        // The panel's address refused the connection.
        ConnectionRefused,
        // The program has no descriptor for another connection that select() could wait on: its
        // open-files limit is reached, or every number below FD_SETSIZE is taken.
        NoDescriptor,
    };

    // The link waits for answers with select(), which takes only descriptors below FD_SETSIZE. Where the
    // hard open-files limit lets descriptors reach FD_SETSIZE, a reserve of low descriptor numbers is
    // kept from the program's start, for connections that would otherwise get a higher one; where it
    // keeps every descriptor below FD_SETSIZE there is no reserve and it costs nothing. Grows the
    // reserve, while low numbers are free, to hold as many connections as a site needs at once (a
    // poller's per panel and the global executor's); returns how many of them can have a low number
    // (all of them where no reserve is needed).
    static int ReserveLowDescriptors(int connections);
    // Descriptor numbers the reserve holds now (0 where none is needed).
    static int ReservedDescriptors();
    ~TModbusClient();
    TModbusClient(const TModbusClient&) = delete;
    TModbusClient& operator=(const TModbusClient&) = delete;

    // Connects anew (an open connection is closed first), waiting at most the connect time-out. False
    // with LastError() when the panel cannot be reached or the stop was requested.
    bool Connect();
    void Disconnect();
    bool Connected() const;
    // Drops the connection because its state is no longer known (a write that was not acknowledged).
    void MarkBroken(const QString& why);

    // One request each; false when it was not answered (not connected, time-out, exception answer,
    // broken connection). Register numbers are taken as the panel numbers them, plus BaseRegister.
    bool ReadInputRegisters(int reg, int count, std::uint16_t* dest);
    bool ReadHoldingRegisters(int reg, int count, std::uint16_t* dest);
    bool WriteRegister(int reg, std::uint16_t value);
    // A fire panel takes its change (register 596) back when a read takes that register in, whether the
    // read asks for it alone or for a block around it. Whether any read answered since the last call took
    // in a change register that reported a change; the note is taken. Safe from any thread: the poller
    // and its executor's jobs read on one connection.
    bool TakeReportedChange() { return FReportedChange.exchange(false); }

    const QString& LastError() const { return FLastError; }
    TFailure LastFailure() const { return FLastFailure; }
    // Whether the last failed request was refused by the panel with an exception answer.
    bool LastWasException() const { return FLastFailure == TFailure::Refused; }
    const QString& Host() const { return FHost; }
    int Port() const { return FPort; }

private:
    template <class F> bool Request(F&& send);
    bool Fail(const QString& why, TFailure failure = TFailure::NoAnswer);

    QString FHost;
    int FPort = 0;
    int FUnit = 1;
    int FConnectTimeOutMs = 0;
    int FTimeOutMs = 0;
    int FBaseRegister = 0;
    bool FNagle = false;
    TModbusStop* FStop = nullptr;
    // The lookups of a host name: one at a time, one left by a stop or time-out taken up again.
    std::unique_ptr<THostLookup> FLookup;
    _modbus* FContext = nullptr;
    int FSocket = -1;
    QString FLastError;
    TFailure FLastFailure = TFailure::None;
    std::atomic<bool> FReportedChange { false };
};
