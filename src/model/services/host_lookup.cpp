/*
 * Looks up host names without letting a blocking resolver hold the caller. Numeric addresses are
 * parsed at once; any other name goes to a detached thread that writes its answer into a shared
 * TRunning block, while Find waits on that block's condition variable in slices, checking the stop
 * callback and the deadline. The resolver given to new threads is one process-wide function
 * guarded by one mutex. An early return keeps FRunning, so a later Find of the same name collects
 * that thread's answer.
 */
#include "model/services/host_lookup.h"

#include "model/services/vantor_log.h"

#include <netdb.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Function-local statics are built on first use, so the lock and the resolver exist before any
// lookup or SetResolver touches them.
std::mutex& resolverLock()
{
    static std::mutex lock;
    return lock;
}

THostLookup::TResolver& installedResolver()
{
    static THostLookup::TResolver resolver;
    return resolver;
}

THostLookup::TResolver currentResolver()
{
    const std::lock_guard lock(resolverLock());
    const THostLookup::TResolver& installed = installedResolver();
    // A copy is returned under the lock, so a concurrent SetResolver cannot change the function a
    // new thread runs; an empty installed resolver means the system's.
    return installed ? installed : THostLookup::TResolver(&THostLookup::SystemResolver);
}

std::vector<THostLookup::TAddress> addressesOf(const addrinfo* list)
{
    std::vector<THostLookup::TAddress> found;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        // Entries without an address, or longer than a sockaddr_storage, are skipped so the memcpy
        // stays inside Address.
        if (!a->ai_addr || a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        THostLookup::TAddress address;
        std::memcpy(&address.Address, a->ai_addr, a->ai_addrlen);
        address.Length = a->ai_addrlen;
        found.push_back(address);
    }
    return found;
}

// A numeric address, read without asking any server; false when name is no numeric address.
bool numericAddress(const QByteArray& name, int family, std::vector<THostLookup::TAddress>& found)
{
    addrinfo hints {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST makes getaddrinfo fail rather than ask a name server, so a non-numeric name
    // costs no wait here.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &list) != 0)
        return false;
    found = addressesOf(list);
    ::freeaddrinfo(list);
    return !found.empty();
}

} // namespace

// What a lookup thread and its owner share: the owner may be gone before the answer comes.
struct THostLookup::TRunning {
    QByteArray Name;
    std::mutex Lock;
    std::condition_variable Answered;
    bool Done = false;
    TAnswer Answer;
};

THostLookup::THostLookup(int family)
    : FFamily(family)
{
}

THostLookup::~THostLookup() = default;

THostLookup::TResolver THostLookup::SetResolver(TResolver resolver)
{
    const std::lock_guard lock(resolverLock());
    return std::exchange(installedResolver(), std::move(resolver));
}

THostLookup::TAnswer THostLookup::SystemResolver(const QByteArray& name, int family)
{
    addrinfo hints {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int failure = ::getaddrinfo(name.constData(), nullptr, &hints, &list);
    TAnswer answer;
    if (failure != 0 || !list) {
        // EAI_AGAIN is a temporary failure; reporting it as TimedOut lets callers tell it from an
        // unknown name.
        answer.Outcome = failure == EAI_AGAIN ? TOutcome::TimedOut : TOutcome::NotFound;
        return answer;
    }
    answer.Found = addressesOf(list);
    ::freeaddrinfo(list);
    answer.Outcome = answer.Found.empty() ? TOutcome::NotFound : TOutcome::Found;
    return answer;
}

THostLookup::TOutcome THostLookup::Find(
    const QString& name, int timeoutMs, const std::function<bool()>& stopped, std::vector<TAddress>& found)
{
    found.clear();
    const QByteArray wanted = name.toUtf8();
    // An empty name is NotFound without starting a thread.
    if (wanted.isEmpty())
        return TOutcome::NotFound;
    if (numericAddress(wanted, FFamily, found))
        return TOutcome::Found;
    if (stopped && stopped())
        return TOutcome::Stopped;
    // A lookup of another name that is still running is left to itself.
    if (FRunning && FRunning->Name != wanted)
        FRunning.reset();
    // A lookup of the same name still running is reused, so repeated Finds after TimedOut or
    // Stopped wait on one thread instead of starting more.
    if (!FRunning) {
        auto running = std::make_shared<TRunning>();
        running->Name = wanted;
        try {
            // The thread holds the shared part and its own copy of the resolver: it may outlive its owner,
            // and the resolver may be replaced meanwhile.
            std::thread([running, resolver = currentResolver(), family = FFamily] {
                TAnswer answer;
                try {
                    // If the resolver throws, the answer stays default: no addresses and NotFound.
                    answer = resolver(running->Name, family);
                } catch (...) {
                    TVantorLog::Caught("THostLookup");
                }
                {
                    const std::lock_guard lock(running->Lock);
                    running->Answer = std::move(answer);
                    // Done is set under the lock before the notify, so a waiter that checks Done
                    // under the same lock cannot miss the wake-up.
                    running->Done = true;
                }
                running->Answered.notify_all();
            }).detach();
        } catch (const std::system_error& e) {
            TVantorLog::Warning("THostLookup::Find",
                QStringLiteral("no thread for the lookup of %1: %2")
                    .arg(name, QString::fromLocal8Bit(e.what())));
            // No thread was started and FRunning stays empty, so the next Find tries again.
            return TOutcome::NotFound;
        }
        FRunning = std::move(running);
    }
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    std::unique_lock lock(FRunning->Lock);
    while (!FRunning->Done) {
        if (stopped && stopped())
            return TOutcome::Stopped;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return TOutcome::TimedOut;
        // Each wait lasts at most SliceMs; with timeoutMs 120 the waiter wakes at about 50, 100
        // and 120 ms to check the stop request.
        FRunning->Answered.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(SliceMs)));
    }
    found = std::move(FRunning->Answer.Found);
    const TOutcome outcome = FRunning->Answer.Outcome;
    lock.unlock();
    // The answer is taken: the next Find asks anew.
    FRunning.reset();
    // Any address found counts as Found, whatever outcome the resolver set.
    if (!found.empty())
        return TOutcome::Found;
    // A resolver whose servers did not answer has timed out as surely as a wait for it does.
    return outcome == TOutcome::TimedOut ? TOutcome::TimedOut : TOutcome::NotFound;
}
