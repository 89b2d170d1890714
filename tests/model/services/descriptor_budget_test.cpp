#include "model/services/descriptor_budget.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

int openSocket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

void closeSocket(int fd)
{
    ::close(fd);
}

} // namespace

// Connections are kept only while the program keeps its own descriptors free: past that point every
// further one is refused (and closed), whether the budget or the limit itself refuses it, and one given
// back makes room for one more. A failure of the opening itself is no refusal.
TEST(DescriptorBudget, ConnectionsAreKeptOnlyWhileTheProgramsOwnDescriptorsStayFree)
{
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int room = 3;
    rlimit scarce = saved;
    const int freeBefore = TDescriptorBudget::Free();
    ASSERT_GT(freeBefore, 0);
    // The limit that leaves exactly Kept + room descriptors free.
    scarce.rlim_cur = rlim_t(saved.rlim_cur == RLIM_INFINITY ? 0 : saved.rlim_cur) - rlim_t(freeBefore)
        + rlim_t(TDescriptorBudget::Kept + room);
    if (saved.rlim_cur == RLIM_INFINITY || scarce.rlim_cur > saved.rlim_max)
        GTEST_SKIP() << "no open-files limit to work under";
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &scarce), 0);
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept + room);

    std::vector<int> kept;
    int refusals = 0;
    for (int i = 0; i < room + 4; ++i) {
        bool refused = false;
        const int fd = TDescriptorBudget::Open(openSocket, closeSocket, &refused);
        if (fd >= 0)
            kept.push_back(fd);
        else
            refusals += refused ? 1 : 0;
    }
    EXPECT_EQ(int(kept.size()), room);
    EXPECT_EQ(refusals, 4);
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept) << "refused ones are closed";

    // One given back is room for one more.
    ::close(kept.back());
    kept.pop_back();
    const int again = TDescriptorBudget::Open(openSocket, closeSocket);
    EXPECT_GE(again, 0);
    if (again >= 0)
        kept.push_back(again);

    // Up to the limit itself when asked to keep nothing.
    bool refused = true;
    const int past = TDescriptorBudget::Open(openSocket, closeSocket, &refused, 0);
    EXPECT_GE(past, 0);
    EXPECT_FALSE(refused);
    if (past >= 0)
        kept.push_back(past);

    bool failedRefused = true;
    EXPECT_EQ(TDescriptorBudget::Open(
                  [] {
                      errno = EINVAL;
                      return -1;
                  },
                  closeSocket, &failedRefused),
        -1);
    EXPECT_FALSE(failedRefused);

    for (int fd : kept)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
}

// A connection entered by its link keeps its room once another hand has closed its descriptor, also when
// the number is another descriptor's by then: nobody else's opening takes the room. The link takes it back
// whatever the program holds meanwhile (only the limit refuses); forgotten, the room is free again.
TEST(DescriptorBudget, AnEnteredConnectionKeepsItsRoomOnceItsDescriptorIsGone)
{
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int freeBefore = TDescriptorBudget::Free();
    rlimit scarce = saved;
    scarce.rlim_cur = rlim_t(saved.rlim_cur == RLIM_INFINITY ? 0 : saved.rlim_cur) - rlim_t(freeBefore)
        + rlim_t(TDescriptorBudget::Kept + 1);
    if (saved.rlim_cur == RLIM_INFINITY || scarce.rlim_cur > saved.rlim_max)
        GTEST_SKIP() << "no open-files limit to work under";
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &scarce), 0);
    const int link = 0;
    // Whatever stops the test, the rest of the program runs at its own limit with nothing entered.
    struct TRestore {
        const rlimit& Saved;
        const void* Link;
        ~TRestore()
        {
            TDescriptorBudget::Forget(Link);
            ::setrlimit(RLIMIT_NOFILE, &Saved);
        }
    } restore { saved, &link };

    const int fd = TDescriptorBudget::Open(openSocket, closeSocket);
    ASSERT_GE(fd, 0);
    TDescriptorBudget::Enter(&link, fd);
    ::close(fd);
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept + 1);
    bool refused = false;
    EXPECT_EQ(TDescriptorBudget::Open(openSocket, closeSocket, &refused), -1);
    EXPECT_TRUE(refused);
    EXPECT_EQ(TDescriptorBudget::OpenInTurn(&refused, true, openSocket, closeSocket), -1);
    TDescriptorBudget::LeaveLine(&refused);

    // The number is another descriptor's now, opened beside the budget: the room is still owed.
    const int opened = openSocket();
    ASSERT_GE(opened, 0);
    int beside = opened;
    if (opened != fd) {
        beside = ::dup2(opened, fd);
        ::close(opened);
    }
    ASSERT_EQ(beside, fd);
    EXPECT_EQ(TDescriptorBudget::Open(openSocket, closeSocket), -1);

    const int back = TDescriptorBudget::Retake(&link, openSocket);
    EXPECT_GE(back, 0);
    EXPECT_EQ(TDescriptorBudget::Free(), TDescriptorBudget::Kept - 1) << "taken back out of the reserve";
    ::close(beside);
    ::close(back);
    const int again = TDescriptorBudget::Open(openSocket, closeSocket);
    EXPECT_GE(again, 0) << "the room is free once taken back and given up";
    ::close(again);

    // Forgotten while its descriptor is gone: the room is free at once.
    const int other = TDescriptorBudget::Open(openSocket, closeSocket);
    ASSERT_GE(other, 0);
    TDescriptorBudget::Enter(&link, other);
    ::close(other);
    TDescriptorBudget::Forget(&link);
    const int last = TDescriptorBudget::Open(openSocket, closeSocket);
    EXPECT_GE(last, 0);
    ::close(last);
}
