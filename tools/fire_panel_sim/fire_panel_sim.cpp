// A fire panel simulator: one or more panels, each a Modbus TCP server (libmodbus) on its own loopback
// port (ephemeral, or with --port P panel n on P + n) with its own input and holding registers, laid out
// by the fire link's register map for the panel's type. It prints "READY <port> ..." once it listens and
// then takes commands, one per line, on its standard input; it ends when that closes.
//
// Commands (an "@n " prefix picks panel n, from 0; panel 0 otherwise). Each answer ends with "OK" or
// "ERR <why>":
//   type T                  panel type 0 to 3 for the commands below
//   in R V | hold R V       sets input (holding) register R
//   zone K V                zone word of zone K
//   state L S V | system L S V | dust L S V | io L S V
//                           detector S of loop L: state word, system-sensor word, dust, module word
//   change                  the change register reports a change at its next read
//   afterread R <command>   runs the command (any command above, for the same panel) once, right after
//                           the next read request that takes in register R was answered: a change that
//                           comes in the middle of a read of many blocks
//   blockclear on|off       whether a read of many registers that takes in the change register takes the
//                           change (on at start); off: only a read of the change register alone does
//   autochange on|off       whether every register set above reports a change (on at start)
//   mode normal|refuse|silent|exception [code]
//                           answer; refuse connections (listening stops, connections close); take
//                           requests and never answer; answer every request with an exception
//   drop                    closes every open connection
//   dropafter N             answers N more requests, then closes the connection at the next one (which
//                           stays unanswered); a full read cut off in its middle
//   refusereads R N [code]  answers the next N read requests that take in register R with an exception
//                           (code 4, server device failure, unless given); a block the panel keeps refusing
//   refusewrites on [code] | refusewrites off
//                           answers every register write with an exception (code 4 unless given) and takes
//                           none of them: a panel that refuses commands and still answers its reads
//   requests                "REQ <function> <address> <count> <times>" per distinct request
//   log                     "LOG <ms> <function> <address> <count-or-value>" per request, in order
//   writes                  "WRITE <register> <value>" per register write taken, in order
//   stats                   "STATS <requests> <accepted connections> <open connections>"
//   totals                  "TOTAL <panel> <requests>" for every panel
//   clear                   forgets requests, log and writes
// While nothing changed, the change register 596 answers 0xAA55; once a change is pending its next read
// (any read that takes it in, unless blockclear is off) answers 1 and the change is taken. The register
// layout is the panels' own, as the protocol's description gives it for each panel type; the simulator shares
// no code with the link.
#include "../common/held_port.h"

#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int Registers = 10000;
constexpr int ChangeRegister = 596;
constexpr std::uint16_t NoChange = 0xAA55;

// Register numbers of panel type 0 and 1 (Felk, Tarvo), 2 (Felk8) and 3 (Felk4); L loop, S detector.
struct TLayout {
    int Type = 0;
    bool Wide() const { return Type == 2 || Type == 3; }
    int Zone(int k) const { return (Type == 2 ? 4000 : 500) + k - 1; }
    int General(int L, int S) const { return Wide() ? 1000 + 250 * (L - 1) + S - 1 : 1000 * L + S - 1; }
    int Dust(int L, int S) const
    {
        return Wide() ? (Type == 2 ? 8000 : 6000) + 250 * (L - 1) + S - 1 : 6000 + 250 * (L - 1) + S;
    }
    int Module(int L, int S) const { return 5000 + 250 * (L - 1) + S - (Wide() ? 1 : 0); }
    static int System(int L, int S) { return 100 * L + S - 1; }
};

enum class TMode { Normal, Refuse, Silent, Exception };

struct TRequest {
    long long Ms = 0;
    int Function = 0;
    int Address = 0;
    int CountOrValue = 0;
};

// Reads that take in a register, answered with an exception while any are left.
struct TReadRefusal {
    int Register = 0;
    int Left = 0;
    int Code = MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
};

struct TPanel {
    int Port = 0;
    int Type = 0;
    modbus_t* Server = nullptr; // answers on whichever connection it is given
    int Listen = -1;
    // While it refuses connections, the panel keeps its port (see held_port.h).
    int Held = -1;
    std::vector<int> Clients;
    modbus_mapping_t* Map = nullptr;
    TMode Mode = TMode::Normal;
    int ExceptionCode = MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
    std::uint16_t Change = NoChange;
    int DropAfter = -1; // requests still answered before the connection is closed; -1: never
    bool Pending = false;
    bool AutoChange = true;
    bool BlockClear = true;
    std::vector<TReadRefusal> ReadRefusals;
    // Commands run once right after a read that takes in their register was answered.
    std::vector<std::pair<int, std::string>> AfterRead;
    int WriteRefusal = 0; // the exception code of every write; 0: writes are taken
    std::vector<TRequest> Log;
    std::map<std::tuple<int, int, int>, int> Counts;
    std::vector<std::pair<int, int>> Writes;
    int Accepted = 0;
};

std::vector<TPanel> panels;
const auto started = std::chrono::steady_clock::now();

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
        .count();
}

int listenOn(int port)
{
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx)
        return -1;
    const int fd = modbus_tcp_listen(ctx, 64);
    modbus_free(ctx);
    return fd;
}

int portOf(int fd)
{
    sockaddr_in address {};
    socklen_t length = sizeof(address);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

void closeClients(TPanel& p)
{
    for (const int fd : p.Clients)
        ::close(fd);
    p.Clients.clear();
}

void setMode(TPanel& p, TMode mode)
{
    if (mode == TMode::Refuse) {
        if (p.Listen >= 0)
            ::close(p.Listen);
        p.Listen = -1;
        closeClients(p);
        if (p.Held < 0)
            p.Held = HoldPort(p.Port);
    } else if (p.Listen < 0) {
        // The listener (with address reuse) binds beside the held socket: the port is never free.
        p.Listen = listenOn(p.Port);
        ReleasePort(p.Held);
    }
    p.Mode = mode;
}

void setInput(TPanel& p, int reg, int value)
{
    if (reg < 0 || reg >= Registers)
        throw std::runtime_error("register out of range");
    if (reg == ChangeRegister)
        p.Change = static_cast<std::uint16_t>(value);
    else
        p.Map->tab_input_registers[reg] = static_cast<std::uint16_t>(value);
    if (p.AutoChange && reg != ChangeRegister)
        p.Pending = true;
}

std::string command(const std::string& line);

// The commands waiting for a read that takes in their register, once each, in the order given.
void runAfterRead(TPanel& p, int address, int count)
{
    const auto index = static_cast<std::size_t>(&p - panels.data());
    std::vector<std::string> due;
    for (auto it = p.AfterRead.begin(); it != p.AfterRead.end();) {
        if (address <= it->first && it->first < address + count) {
            due.push_back('@' + std::to_string(index) + ' ' + it->second);
            it = p.AfterRead.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& line : due) {
        try {
            command(line);
        } catch (const std::exception& e) {
            std::cerr << "afterread: " << line << ": " << e.what() << std::endl;
        }
    }
}

// One request on one connection; false when the connection is to be closed.
bool serve(TPanel& p, int fd)
{
    std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    modbus_set_socket(p.Server, fd);
    const int length = modbus_receive(p.Server, query);
    if (length == 0)
        return true; // not for us
    if (length < 0)
        return false;
    const int header = modbus_get_header_length(p.Server);
    const int function = query[header];
    const int address = MODBUS_GET_INT16_FROM_INT8(query, header + 1);
    const int countOrValue = MODBUS_GET_INT16_FROM_INT8(query, header + 3);
    p.Log.push_back({ nowMs(), function, address, countOrValue });
    ++p.Counts[{ function, address, countOrValue }];
    const bool write = function == MODBUS_FC_WRITE_SINGLE_REGISTER;
    if (write && p.WriteRefusal == 0)
        p.Writes.emplace_back(address, countOrValue);
    if (p.DropAfter == 0) {
        p.DropAfter = -1;
        return false;
    }
    if (p.DropAfter > 0)
        --p.DropAfter;

    switch (p.Mode) {
    case TMode::Silent:
        return true;
    case TMode::Exception:
        modbus_reply_exception(p.Server, query, static_cast<unsigned int>(p.ExceptionCode));
        return true;
    default:
        break;
    }
    if (write && p.WriteRefusal != 0) {
        modbus_reply_exception(p.Server, query, static_cast<unsigned int>(p.WriteRefusal));
        return true;
    }
    const bool read
        = function == MODBUS_FC_READ_INPUT_REGISTERS || function == MODBUS_FC_READ_HOLDING_REGISTERS;
    for (TReadRefusal& refusal : p.ReadRefusals) {
        if (read && refusal.Left > 0 && address <= refusal.Register
            && refusal.Register < address + countOrValue) {
            --refusal.Left;
            modbus_reply_exception(p.Server, query, static_cast<unsigned int>(refusal.Code));
            return true;
        }
    }
    const bool readsChange = function == MODBUS_FC_READ_INPUT_REGISTERS && address <= ChangeRegister
        && ChangeRegister < address + countOrValue;
    if (readsChange)
        p.Map->tab_input_registers[ChangeRegister] = p.Pending ? 1 : p.Change;
    const int rc = modbus_reply(p.Server, query, length, p.Map);
    if (readsChange && (p.BlockClear || countOrValue == 1))
        p.Pending = false;
    if (read && rc >= 0)
        runAfterRead(p, address, countOrValue);
    return rc >= 0;
}

std::string command(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::size_t index = 0;
    if (!word.empty() && word[0] == '@') {
        index = static_cast<std::size_t>(std::stoul(word.substr(1)));
        in >> word;
    }
    if (index >= panels.size())
        throw std::runtime_error("no such panel");
    TPanel& p = panels[index];
    const TLayout map { p.Type };
    std::ostringstream out;
    auto args = [&in](int n) {
        std::vector<int> v(static_cast<std::size_t>(n));
        for (int& x : v)
            if (!(in >> x))
                throw std::runtime_error("missing argument");
        return v;
    };
    if (word == "type") {
        p.Type = args(1)[0];
    } else if (word == "in") {
        const auto a = args(2);
        setInput(p, a[0], a[1]);
    } else if (word == "hold") {
        const auto a = args(2);
        if (a[0] < 0 || a[0] >= Registers)
            throw std::runtime_error("register out of range");
        p.Map->tab_registers[a[0]] = static_cast<std::uint16_t>(a[1]);
    } else if (word == "zone") {
        const auto a = args(2);
        setInput(p, map.Zone(a[0]), a[1]);
    } else if (word == "state" || word == "system" || word == "dust" || word == "io") {
        const auto a = args(3);
        const int reg = word == "state" ? map.General(a[0], a[1])
            : word == "system"          ? TLayout::System(a[0], a[1])
            : word == "dust"            ? map.Dust(a[0], a[1])
                                        : map.Module(a[0], a[1]);
        setInput(p, reg, a[2]);
    } else if (word == "change") {
        p.Pending = true;
    } else if (word == "afterread") {
        const int reg = args(1)[0];
        std::string rest;
        std::getline(in >> std::ws, rest);
        if (rest.empty())
            throw std::runtime_error("afterread R <command>");
        p.AfterRead.emplace_back(reg, rest);
    } else if (word == "blockclear") {
        std::string on;
        in >> on;
        if (on != "on" && on != "off")
            throw std::runtime_error("blockclear on|off");
        p.BlockClear = on == "on";
    } else if (word == "autochange") {
        std::string on;
        in >> on;
        p.AutoChange = on == "on";
    } else if (word == "mode") {
        std::string mode;
        in >> mode;
        if (mode == "normal")
            setMode(p, TMode::Normal);
        else if (mode == "refuse")
            setMode(p, TMode::Refuse);
        else if (mode == "silent")
            setMode(p, TMode::Silent);
        else if (mode == "exception") {
            int code = 0;
            if (in >> code)
                p.ExceptionCode = code;
            setMode(p, TMode::Exception);
        } else
            throw std::runtime_error("unknown mode");
    } else if (word == "drop") {
        closeClients(p);
    } else if (word == "dropafter") {
        p.DropAfter = args(1)[0];
    } else if (word == "refusereads") {
        const auto a = args(2);
        TReadRefusal refusal { a[0], a[1] };
        int code = 0;
        if (in >> code)
            refusal.Code = code;
        p.ReadRefusals.push_back(refusal);
    } else if (word == "refusewrites") {
        std::string on;
        in >> on;
        int code = MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE;
        int given = 0;
        if (on == "on" && in >> given && given > 0)
            code = given;
        else if (on != "on" && on != "off")
            throw std::runtime_error("refusewrites on|off");
        p.WriteRefusal = on == "on" ? code : 0;
    } else if (word == "requests") {
        for (const auto& [key, times] : p.Counts)
            out << "REQ " << std::get<0>(key) << ' ' << std::get<1>(key) << ' ' << std::get<2>(key) << ' '
                << times << '\n';
    } else if (word == "log") {
        for (const TRequest& r : p.Log)
            out << "LOG " << r.Ms << ' ' << r.Function << ' ' << r.Address << ' ' << r.CountOrValue << '\n';
    } else if (word == "writes") {
        for (const auto& [reg, value] : p.Writes)
            out << "WRITE " << reg << ' ' << value << '\n';
    } else if (word == "stats") {
        out << "STATS " << p.Log.size() << ' ' << p.Accepted << ' ' << p.Clients.size() << '\n';
    } else if (word == "totals") {
        for (std::size_t i = 0; i < panels.size(); ++i)
            out << "TOTAL " << i << ' ' << panels[i].Log.size() << '\n';
    } else if (word == "clear") {
        p.Log.clear();
        p.Counts.clear();
        p.Writes.clear();
    } else if (word == "ping") {
    } else {
        throw std::runtime_error("unknown command");
    }
    out << "OK\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    int count = 1;
    int type = 0;
    // Panel n listens on firstPort + n; 0: each on an ephemeral port.
    int firstPort = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--panels")
            count = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--type")
            type = std::atoi(argv[i + 1]);
        else if (option == "--port")
            firstPort = std::max(0, std::atoi(argv[i + 1]));
    }
    panels.resize(static_cast<std::size_t>(count));
    std::string ready = "READY";
    int n = 0;
    for (TPanel& p : panels) {
        p.Type = type;
        p.Listen = listenOn(firstPort > 0 ? firstPort + n : 0);
        ++n;
        if (p.Listen < 0) {
            std::perror("listen");
            return 1;
        }
        p.Port = portOf(p.Listen);
        p.Server = modbus_new_tcp("127.0.0.1", p.Port);
        p.Map = modbus_mapping_new(0, 0, Registers, Registers);
        if (!p.Server || !p.Map)
            return 1;
        // libmodbus sleeps for the response time-out before it answers a malformed request: one stray
        // client would hold up every simulated panel for half a second a request.
        modbus_set_response_timeout(p.Server, 0, 1000);
        ready += ' ' + std::to_string(p.Port);
    }
    std::cout << ready << std::endl;

    std::string pendingInput;
    for (;;) {
        fd_set read;
        FD_ZERO(&read);
        int top = STDIN_FILENO;
        FD_SET(STDIN_FILENO, &read);
        for (const TPanel& p : panels) {
            if (p.Listen >= 0) {
                FD_SET(p.Listen, &read);
                top = std::max(top, p.Listen);
            }
            for (const int fd : p.Clients) {
                FD_SET(fd, &read);
                top = std::max(top, fd);
            }
        }
        if (::select(top + 1, &read, nullptr, nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("select");
            return 1;
        }
        if (FD_ISSET(STDIN_FILENO, &read)) {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            pendingInput.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = pendingInput.find('\n')) != std::string::npos) {
                const std::string line = pendingInput.substr(0, end);
                pendingInput.erase(0, end + 1);
                if (line.empty())
                    continue;
                if (line == "quit") {
                    std::cout << "OK" << std::endl;
                    return 0;
                }
                try {
                    std::cout << command(line) << std::flush;
                } catch (const std::exception& e) {
                    std::cout << "ERR " << e.what() << std::endl;
                }
            }
        }
        for (TPanel& p : panels) {
            if (p.Listen >= 0 && FD_ISSET(p.Listen, &read)) {
                const int fd = ::accept4(p.Listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    p.Clients.push_back(fd);
                    ++p.Accepted;
                }
            }
            std::vector<int> keep;
            for (const int fd : p.Clients) {
                if (FD_ISSET(fd, &read) && !serve(p, fd))
                    ::close(fd);
                else
                    keep.push_back(fd);
            }
            p.Clients = keep;
        }
    }
    for (TPanel& p : panels) {
        closeClients(p);
        if (p.Listen >= 0)
            ::close(p.Listen);
        ReleasePort(p.Held);
        modbus_mapping_free(p.Map);
        modbus_free(p.Server);
    }
    return 0;
}
