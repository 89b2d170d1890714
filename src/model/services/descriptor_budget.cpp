#include "model/services/descriptor_budget.h"

#include <dirent.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>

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

std::atomic_int& waiters()
{
    static std::atomic_int count { 0 };
    return count;
}

} // namespace

void TDescriptorBudget::Waiting(bool waits)
{
    waiters() += waits ? 1 : -1;
}

int TDescriptorBudget::Waiters()
{
    return waiters();
}

int TDescriptorBudget::Free()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur > rlim_t(INT_MAX))
        return INT_MAX;
    const int open = openDescriptors();
    // Without the listing (no /proc) nothing is known: the limit itself is the only guard.
    return open < 0 ? INT_MAX : int(limit.rlim_cur) - open;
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
    if (Free() < keep) {
        close(fd);
        if (refused)
            *refused = true;
        return -1;
    }
    return fd;
}

int TDescriptorBudget::Exchange(const std::function<void()>& close, const std::function<int()>& open)
{
    const std::lock_guard lock(openingLock());
    close();
    errno = 0;
    return open();
}
