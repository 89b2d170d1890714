#pragma once
// Host name lookups for the panel links that hold neither the thread that asks nor the program's end.
// The system's resolver blocks for as long as its servers take (one that does not answer holds it for
// many seconds) and cannot be broken off. So a name is looked up on a thread of its own, which nobody
// waits for, not even the program as it ends: it finishes on its own and is freed then. The thread that
// asks sleeps until the answer comes, its time is up or it is told to stop, which it sees within a slice.
// A numeric address is read at once, without a thread.
#include <QByteArray>
#include <QString>

#include <sys/socket.h>

#include <functional>
#include <memory>
#include <vector>

class THostLookup {
public:
    // How often a waiting lookup looks at its stop request.
    static constexpr int SliceMs = 50;

    // One address found: a socket address whose port is 0.
    struct TAddress {
        sockaddr_storage Address {};
        socklen_t Length = 0;
        int Family() const { return Address.ss_family; }
    };
    enum class TOutcome { Found, NotFound, TimedOut, Stopped };
    // What a resolver answers: the addresses found, in its order, or why there are none: NotFound (the
    // name is unknown) or TimedOut (its name servers did not answer in time, or failed for the moment:
    // the name may well exist).
    struct TAnswer {
        std::vector<TAddress> Found;
        TOutcome Outcome = TOutcome::NotFound;
    };
    // The lookup a lookup thread runs: the addresses of name in family (AF_INET, AF_INET6 or AF_UNSPEC).
    // It may block as long as it likes.
    using TResolver = std::function<TAnswer(const QByteArray& name, int family)>;

    explicit THostLookup(int family = AF_UNSPEC);
    ~THostLookup();
    THostLookup(const THostLookup&) = delete;
    THostLookup& operator=(const THostLookup&) = delete;

    // The addresses of name, into found. Waits at most timeoutMs (TimedOut), and ends within a slice
    // once stopped says true (Stopped). A lookup left so goes on: the next Find of the same name waits
    // for it instead of starting another, so that one owner never has more than one lookup running. A
    // lookup that ends without an address says why as the resolver does: NotFound, or TimedOut when the
    // resolver's own servers did not answer.
    TOutcome Find(const QString& name, int timeoutMs, const std::function<bool()>& stopped,
        std::vector<TAddress>& found);

    // Puts resolver in the place of the system's for the lookups started from now on (empty: the
    // system's again) and returns the one it replaces. For tests.
    static TResolver SetResolver(TResolver resolver);
    // The system's resolver (getaddrinfo): its "try again" (EAI_AGAIN, what it answers when no name server
    // answered within its time-out) is TimedOut; every other failure is NotFound.
    static TAnswer SystemResolver(const QByteArray& name, int family);

private:
    struct TRunning;
    const int FFamily;
    // The lookup started last, still running or with its answer not yet taken.
    std::shared_ptr<TRunning> FRunning;
};
