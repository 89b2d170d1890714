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

#include <cstdint>

class TcommParams;
class TModbusStop;
struct _modbus;

class TModbusClient {
public:
    // nagle: whether small requests may be held back by the system (Nagle's algorithm). stop: the stop
    // request of the thread that owns the client, or none.
    TModbusClient(const TcommParams& params, bool nagle, TModbusStop* stop);
    // The link waits for answers with select(), which takes only descriptors below FD_SETSIZE: a reserve
    // of low descriptor numbers is kept from the program's start, for connections that would otherwise
    // get a higher one. Grows it, while low numbers are free, to hold as many connections as a site
    // needs at once (a poller's per panel and the global executor's); returns the reserve's size.
    static int ReserveLowDescriptors(int connections);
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

    const QString& LastError() const { return FLastError; }
    // Whether the last failed request was refused by the panel with an exception answer.
    bool LastWasException() const { return FLastWasException; }
    const QString& Host() const { return FHost; }
    int Port() const { return FPort; }

private:
    template <class F> bool Request(F&& send);
    bool Fail(const QString& why);

    QString FHost;
    int FPort = 0;
    int FUnit = 1;
    int FConnectTimeOutMs = 0;
    int FTimeOutMs = 0;
    int FBaseRegister = 0;
    bool FNagle = false;
    TModbusStop* FStop = nullptr;
    _modbus* FContext = nullptr;
    int FSocket = -1;
    QString FLastError;
    bool FLastWasException = false;
};
