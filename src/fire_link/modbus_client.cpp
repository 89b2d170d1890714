#include "fire_link/modbus_client.h"
#include "fire_link/fire_register_map.h"

#include "fire_link/modbus_stop.h"
#include "model/fire/comm_params.h"
#include "model/services/descriptor_budget.h"
#include "model/services/host_lookup.h"

#include <modbus.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace {

// A connect in progress looks at the stop request this often.
constexpr int ConnectSliceMs = 100;

// Whether a descriptor of this program can reach FD_SETSIZE: only where the hard open-files limit lets
// it (the soft limit may be raised up to the hard one at any time, and the program does raise it).
bool descriptorsMayReachSetSize()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return true;
    return limit.rlim_max == RLIM_INFINITY || limit.rlim_max > rlim_t(FD_SETSIZE);
}

// libmodbus waits for answers with select(), which takes only descriptors below FD_SETSIZE. A monitor
// with many panels may hold far more descriptors than that (every thread and every log file has some),
// so where the limit allows such numbers the link keeps low descriptor numbers in reserve from the start
// and moves a socket that got a higher number onto one of them. A reserved number holds /dev/null while
// no socket uses it. Where the limit keeps every number below FD_SETSIZE a reserve would only take
// descriptors the connections need: there is none.
class TLowDescriptors {
public:
    static constexpr int Reserve = 320;

    static TLowDescriptors& Instance()
    {
        static TLowDescriptors instance;
        return instance;
    }

    // The descriptor to use for socket: itself when low enough, else a reserved one it was moved onto;
    // -1 (socket closed) when the reserve is used up.
    int Lower(int socket)
    {
        if (socket < FD_SETSIZE)
            return socket;
        std::lock_guard lock(FLock);
        if (FFree.empty()) {
            ::close(socket);
            return -1;
        }
        const int low = FFree.back();
        if (::dup3(socket, low, O_CLOEXEC) < 0) {
            ::close(socket);
            return -1;
        }
        FFree.pop_back();
        ::close(socket);
        return low;
    }

    // Reserves more low numbers, while any are free, until wanted are reserved in all. Returns how many
    // are reserved.
    int Grow(int wanted)
    {
        if (!FNeeded)
            return wanted;
        std::lock_guard lock(FLock);
        ReserveUpTo(wanted);
        return int(FReserved.size());
    }

    int Reserved()
    {
        std::lock_guard lock(FLock);
        return int(FReserved.size());
    }

    // Closes a socket; a reserved number goes back to the reserve.
    void Close(int socket)
    {
        std::lock_guard lock(FLock);
        if (FReserved.count(socket) != 0 && FNull >= 0 && ::dup3(FNull, socket, O_CLOEXEC) >= 0) {
            FFree.push_back(socket);
            return;
        }
        ::close(socket);
    }

private:
    TLowDescriptors()
        : FNeeded(descriptorsMayReachSetSize())
    {
        if (!FNeeded)
            return;
        FNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ReserveUpTo(Reserve);
    }

    // Duplicates /dev/null onto low numbers until wanted are reserved or none below FD_SETSIZE is free
    // (under FLock, or while nothing else can see the reserve).
    void ReserveUpTo(int wanted)
    {
        while (FNull >= 0 && int(FReserved.size()) < wanted) {
            const int fd = ::fcntl(FNull, F_DUPFD_CLOEXEC, 0);
            if (fd < 0 || fd >= FD_SETSIZE) {
                if (fd >= 0)
                    ::close(fd);
                return;
            }
            FReserved.insert(fd);
            FFree.push_back(fd);
        }
    }

    const bool FNeeded;
    std::mutex FLock;
    int FNull = -1;
    std::set<int> FReserved;
    std::vector<int> FFree; // under FLock
};

// Taken when the program starts, while low numbers are still free.
const TLowDescriptors& reserveAtStart = TLowDescriptors::Instance();

void setTimeout(modbus_t* ctx, int ms)
{
    const int bounded = ms > 0 ? ms : 1;
    modbus_set_response_timeout(
        ctx, static_cast<uint32_t>(bounded / 1000), static_cast<uint32_t>((bounded % 1000) * 1000));
}

bool isExceptionAnswer(int error)
{
    // The panel's own refusals (illegal function, address or value, device failure, busy ...).
    return error > MODBUS_ENOBASE && error <= MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET;
}

} // namespace

int TModbusClient::ReserveLowDescriptors(int connections)
{
    return TLowDescriptors::Instance().Grow(connections);
}

int TModbusClient::ReservedDescriptors()
{
    return TLowDescriptors::Instance().Reserved();
}

TModbusClient::TModbusClient(const TcommParams& params, bool nagle, TModbusStop* stop)
    : FHost(params.IP)
    , FPort(params.Port)
    , FUnit(params.ModBusUnit)
    , FConnectTimeOutMs(params.ConnectTimeOut)
    , FTimeOutMs(params.TimeOut)
    , FBaseRegister(params.BaseRegister)
    , FNagle(nagle)
    , FStop(stop)
    , FLookup(std::make_unique<THostLookup>(AF_INET))
{
}

TModbusClient::~TModbusClient()
{
    Disconnect();
}

bool TModbusClient::Fail(const QString& why, TFailure failure)
{
    FLastError = why;
    FLastFailure = failure;
    return false;
}

bool TModbusClient::Connect()
{
    Disconnect();
    FLastFailure = TFailure::None;
    if (FStop && FStop->Stopped())
        return Fail(QStringLiteral("Stopped"), TFailure::Unreachable);
    if (FPort <= 0 || FPort > 65535)
        return Fail(QStringLiteral("Invalid port %1").arg(FPort), TFailure::Unreachable);

    // A host name is looked up on a thread of its own while this one sleeps: a resolver that does not
    // answer holds neither the stop nor the program's end. The lookup is bounded as the connect is.
    std::vector<THostLookup::TAddress> found;
    switch (FLookup->Find(
        FHost, FConnectTimeOutMs > 0 ? FConnectTimeOutMs : 1, [this] { return FStop && FStop->Stopped(); },
        found)) {
    case THostLookup::TOutcome::Stopped:
        return Fail(QStringLiteral("Stopped"), TFailure::Unreachable);
    case THostLookup::TOutcome::TimedOut:
        return Fail(QStringLiteral("Host lookup of %1 timed out").arg(FHost), TFailure::Unreachable);
    case THostLookup::TOutcome::NotFound:
        return Fail(QStringLiteral("Unknown host %1").arg(FHost), TFailure::Unreachable);
    case THostLookup::TOutcome::Found:
        break;
    }
    sockaddr_in address {};
    std::memcpy(&address, &found.front().Address, sizeof(address));
    address.sin_port = htons(static_cast<uint16_t>(FPort));

    // A panel's connection is kept only while the program keeps the descriptors it needs for itself.
    bool noRoom = false;
    int error = 0;
    const int opened = TDescriptorBudget::Open(
        [&error] {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            error = errno;
            return fd;
        },
        [](int fd) { ::close(fd); }, &noRoom);
    if (opened < 0) {
        if (noRoom)
            return Fail(QStringLiteral("No descriptor left for another connection: the open-files limit "
                                       "keeps the rest for the program itself"),
                TFailure::NoDescriptor);
        return Fail(QString::fromLocal8Bit(std::strerror(error)), TFailure::Unreachable);
    }
    const int fd = TLowDescriptors::Instance().Lower(opened);
    if (fd < 0)
        return Fail(
            QStringLiteral("No socket descriptor below %1 left").arg(FD_SETSIZE), TFailure::NoDescriptor);
    TDescriptorBudget::Held(1);
    const int noDelay = FNagle ? 0 : 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    if (FStop)
        FStop->Attach(fd);
    auto abandon = [this, fd](const QString& why, TFailure failure = TFailure::Unreachable) {
        if (FStop)
            FStop->Detach(fd);
        TLowDescriptors::Instance().Close(fd);
        TDescriptorBudget::Held(-1);
        return Fail(why, failure);
    };
    const auto connectError = [&abandon](int error) {
        return abandon(QString::fromLocal8Bit(std::strerror(error)),
            error == ECONNREFUSED ? TFailure::ConnectionRefused : TFailure::Unreachable);
    };

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno != EINPROGRESS)
            return connectError(errno);
        const QDeadlineTimer deadline(FConnectTimeOutMs > 0 ? FConnectTimeOutMs : 1);
        for (;;) {
            if (FStop && FStop->Stopped())
                return abandon(QStringLiteral("Stopped"));
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                return abandon(QStringLiteral("Connect timed out"));
            pollfd p { fd, POLLOUT, 0 };
            const int rc = ::poll(&p, 1, static_cast<int>(qMin<qint64>(left, ConnectSliceMs)));
            if (rc < 0 && errno != EINTR)
                return abandon(QString::fromLocal8Bit(std::strerror(errno)));
            if (rc > 0)
                break;
        }
        int error = 0;
        socklen_t length = sizeof(error);
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0)
            return connectError(error);
    }

    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, ip, sizeof(ip));
    FContext = modbus_new_tcp(ip, FPort);
    if (!FContext)
        return abandon(QString::fromLocal8Bit(modbus_strerror(errno)));
    modbus_set_slave(FContext, FUnit);
    setTimeout(FContext, FTimeOutMs);
    modbus_set_socket(FContext, fd);
    FSocket = fd;
    FLastError.clear();
    return true;
}

void TModbusClient::Disconnect()
{
    if (FSocket >= 0 && FStop)
        FStop->Detach(FSocket);
    if (FContext) {
        // The socket is the client's own: libmodbus forgets it rather than closing it.
        modbus_set_socket(FContext, -1);
        modbus_free(FContext);
        FContext = nullptr;
    }
    if (FSocket >= 0) {
        TLowDescriptors::Instance().Close(FSocket);
        TDescriptorBudget::Held(-1);
    }
    FSocket = -1;
}

bool TModbusClient::Connected() const
{
    return FContext != nullptr && FSocket >= 0;
}

void TModbusClient::MarkBroken(const QString& why)
{
    FLastError = why;
    FLastFailure = TFailure::NoAnswer;
    Disconnect();
}

template <class F> bool TModbusClient::Request(F&& send)
{
    FLastFailure = TFailure::None;
    if (!Connected())
        return Fail(QStringLiteral("Not connected"), TFailure::NoAnswer);
    if (FStop && FStop->Stopped()) {
        MarkBroken(QStringLiteral("Stopped"));
        return false;
    }
    // Bytes still waiting belong to an earlier request that was given up.
    modbus_flush(FContext);
    if (send(FContext) != -1)
        return true;
    const int error = errno;
    FLastError = QString::fromLocal8Bit(modbus_strerror(error));
    FLastFailure = isExceptionAnswer(error) ? TFailure::Refused : TFailure::NoAnswer;
    if (FLastFailure != TFailure::Refused)
        MarkBroken(FLastError);
    return false;
}

bool TModbusClient::ReadInputRegisters(int reg, int count, std::uint16_t* dest)
{
    if (!Request([&](modbus_t* ctx) {
            return modbus_read_input_registers(ctx, reg + FBaseRegister, count, dest);
        }))
        return false;
    const int change = TFireRegisterMap::ChangeRegister;
    if (reg <= change && change < reg + count && dest[change - reg] != TFireRegisterMap::NoChange)
        FReportedChange = true;
    return true;
}

bool TModbusClient::ReadHoldingRegisters(int reg, int count, std::uint16_t* dest)
{
    return Request(
        [&](modbus_t* ctx) { return modbus_read_registers(ctx, reg + FBaseRegister, count, dest); });
}

bool TModbusClient::WriteRegister(int reg, std::uint16_t value)
{
    return Request([&](modbus_t* ctx) { return modbus_write_register(ctx, reg + FBaseRegister, value); });
}
