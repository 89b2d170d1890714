#include "model/services/descriptor_budget.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// One connection is opened at a time, across every link.
std::mutex& openingLock()
{
    static std::mutex lock;
    return lock;
}

// The descriptors the process holds now (the listing's own left out).
int openDescriptors()
{
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing)
        return -1;
    int open = 0;
    while (const dirent* entry = ::readdir(listing))
        if (entry->d_name[0] != '.')
            ++open;
    ::closedir(listing);
    return open - 1;
}

// One link waiting for a place.
struct TWaiter {
    const void* Who = nullptr;
    bool Answered = false;
    std::uint64_t Turn = 0;
};

// The line (under the opening lock), in the order the links joined.
std::vector<TWaiter>& line()
{
    static std::vector<TWaiter> waiting;
    return waiting;
}

std::uint64_t nextTurn = 0;

// The places the links hold.
std::atomic_int placesHeld { 0 };

// The links ahead of who: those that answered before any that did not, each in turn.
int aheadOf(const void* who, bool answered)
{
    const std::vector<TWaiter>& waiting = line();
    const auto own
        = std::find_if(waiting.begin(), waiting.end(), [who](const TWaiter& w) { return w.Who == who; });
    int ahead = 0;
    for (const TWaiter& w : waiting) {
        if (w.Who == who)
            continue;
        if (w.Answered && !answered)
            ++ahead;
        else if (w.Answered == answered && (own == waiting.end() || w.Turn < own->Turn))
            ++ahead;
    }
    return ahead;
}

void leave(const void* who)
{
    std::vector<TWaiter>& waiting = line();
    waiting.erase(
        std::remove_if(waiting.begin(), waiting.end(), [who](const TWaiter& w) { return w.Who == who; }),
        waiting.end());
}

// A connection entered by its link: the descriptor and what it was then.
struct TEntered {
    const void* Who = nullptr;
    int Fd = -1;
    dev_t Device = 0;
    ino_t Inode = 0;
};

// The entered connections (under the opening lock).
std::vector<TEntered>& entered()
{
    static std::vector<TEntered> connections;
    return connections;
}

// Descriptors the program may still open before the limit; counted: whether those open could be counted.
int freeDescriptors(bool* counted)
{
    if (counted)
        *counted = true;
    const int limit = TDescriptorBudget::Limit();
    if (limit < 0)
        return INT_MAX;
    const int open = openDescriptors();
    if (counted)
        *counted = open >= 0;
    // Without the listing (no /proc, or no descriptor left for it) nothing is known: the limit itself is the
    // only guard.
    return open < 0 ? INT_MAX : limit - open;
}

void forget(const void* who)
{
    std::vector<TEntered>& all = entered();
    all.erase(
        std::remove_if(all.begin(), all.end(), [who](const TEntered& e) { return e.Who == who; }), all.end());
}

// Rooms of entered connections whose descriptor has gone since: not free, though no descriptor holds them.
int owedRooms()
{
    int owed = 0;
    for (const TEntered& e : entered()) {
        struct stat now { };
        if (::fstat(e.Fd, &now) != 0 || now.st_dev != e.Device || now.st_ino != e.Inode)
            ++owed;
    }
    return owed;
}

} // namespace

void TDescriptorBudget::Enter(const void* who, int fd)
{
    struct stat then { };
    const std::lock_guard lock(openingLock());
    forget(who);
    if (fd >= 0 && ::fstat(fd, &then) == 0)
        entered().push_back({ who, fd, then.st_dev, then.st_ino });
}

void TDescriptorBudget::Forget(const void* who)
{
    const std::lock_guard lock(openingLock());
    forget(who);
}

int TDescriptorBudget::Retake(const void* who, const std::function<int()>& open)
{
    const std::lock_guard lock(openingLock());
    forget(who);
    errno = 0;
    return open();
}

int TDescriptorBudget::Waiters()
{
    const std::lock_guard lock(openingLock());
    return int(line().size());
}

void TDescriptorBudget::LeaveLine(const void* who)
{
    const std::lock_guard lock(openingLock());
    leave(who);
}

void TDescriptorBudget::Held(int change)
{
    placesHeld += change;
}

int TDescriptorBudget::PlacesHeld()
{
    return placesHeld;
}

int TDescriptorBudget::Limit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur > rlim_t(INT_MAX))
        return -1;
    return int(limit.rlim_cur);
}

bool TDescriptorBudget::BelowReserve()
{
    return Room().WithPlaces <= 0;
}

TDescriptorBudget::TRoom TDescriptorBudget::Room()
{
    const std::lock_guard lock(openingLock());
    TRoom room;
    room.Free = static_cast<long long>(freeDescriptors(&room.Counted)) - owedRooms() - Kept;
    room.WithPlaces = room.Free + PlacesHeld();
    return room;
}

int TDescriptorBudget::Free()
{
    return freeDescriptors(nullptr);
}

int TDescriptorBudget::Open(
    const std::function<int()>& open, const std::function<void(int)>& close, bool* refused, int keep)
{
    if (refused)
        *refused = false;
    const std::lock_guard lock(openingLock());
    errno = 0;
    const int fd = open();
    if (fd < 0) {
        if (refused)
            *refused = errno == EMFILE || errno == ENFILE;
        return -1;
    }
    if (Free() < keep + owedRooms()) {
        close(fd);
        if (refused)
            *refused = true;
        return -1;
    }
    return fd;
}

int TDescriptorBudget::OpenInTurn(const void* who, bool answered, const std::function<int()>& open,
    const std::function<void(int)>& close, bool* refused)
{
    if (refused)
        *refused = false;
    const std::lock_guard lock(openingLock());
    const int ahead = aheadOf(who, answered);
    errno = 0;
    int fd = open();
    bool noRoom = false;
    if (fd < 0) {
        noRoom = errno == EMFILE || errno == ENFILE;
    } else if (Free() < Kept + ahead + owedRooms()) {
        close(fd);
        fd = -1;
        noRoom = true;
    }
    if (fd >= 0) {
        leave(who);
        return fd;
    }
    if (refused)
        *refused = noRoom;
    if (noRoom) {
        std::vector<TWaiter>& waiting = line();
        const auto own
            = std::find_if(waiting.begin(), waiting.end(), [who](const TWaiter& w) { return w.Who == who; });
        if (own == waiting.end())
            waiting.push_back({ who, answered, nextTurn++ });
        else
            own->Answered = answered;
    }
    return -1;
}

int TDescriptorBudget::Exchange(const std::function<void()>& close, const std::function<int()>& open)
{
    const std::lock_guard lock(openingLock());
    close();
    errno = 0;
    return open();
}
