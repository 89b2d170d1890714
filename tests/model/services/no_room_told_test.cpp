#include "model/services/no_room_told.h"

#include "model/services/descriptor_budget.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

// What a link tells of a panel that finds no room, reckoned at each refusal with what the program holds
// then: the first refusal as it stands; "too low" taken back ("used up") once room has come that the
// links' places hold, once; not while the room that came is free (the panel's next try takes it); never
// back again while the panel waits, however the program's own descriptors come and go; nothing taken back
// on a count that could not be made; everything anew once the panel had a place.
TEST(NoRoomTold, EachRowIsReckonedWhenItIsWrittenAndToldOnce)
{
    using W = TNoRoomTold::TWhy;
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int freeBefore = TDescriptorBudget::Free();
    // The limit under which room descriptors are free beyond the reserve (with nothing opened here).
    const auto leaving = [&](int room) {
        rlimit limit = saved;
        limit.rlim_cur = rlim_t(saved.rlim_cur == RLIM_INFINITY ? 0 : saved.rlim_cur) - rlim_t(freeBefore)
            + rlim_t(TDescriptorBudget::Kept + room);
        return limit;
    };
    if (saved.rlim_cur == RLIM_INFINITY || leaving(2).rlim_cur > saved.rlim_max)
        GTEST_SKIP() << "no open-files limit to work under";
    // The places of two links, counted as the links count theirs.
    std::vector<int> places;
    // Whatever stops the test, the rest of the program runs at its own limit with no place held.
    struct TRestore {
        const rlimit& Saved;
        std::vector<int>& Places;
        ~TRestore()
        {
            for (int fd : Places)
                ::close(fd);
            TDescriptorBudget::Held(-int(Places.size()));
            ::setrlimit(RLIMIT_NOFILE, &Saved);
        }
    } restore { saved, places };
    const auto set = [](const rlimit& limit) { ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0); };

    TNoRoomTold told;
    EXPECT_FALSE(told.Told());
    set(leaving(0));
    EXPECT_EQ(told.Refused(), W::TooLow);
    EXPECT_TRUE(told.Told());
    EXPECT_EQ(told.Refused(), W::Nothing) << "told once while it holds";
    // Room came (the program holds fewer descriptors): free now, the panel's next try takes it.
    set(leaving(2));
    EXPECT_EQ(told.Refused(), W::Nothing);
    // Other links' places take it.
    for (int i = 0; i < 2; ++i)
        places.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_GE(places.back(), 0);
    TDescriptorBudget::Held(2);
    EXPECT_EQ(told.Refused(), W::UsedUp);
    EXPECT_EQ(told.Refused(), W::Nothing);
    // The program's own descriptors take the room again: nothing more while the panel waits.
    set(leaving(0));
    EXPECT_EQ(told.Refused(), W::Nothing);

    // A new wait after a place: told anew, as it stands.
    told.Placed();
    EXPECT_FALSE(told.Told());
    EXPECT_EQ(told.Refused(), W::TooLow);
    // Not a descriptor left to count those open with: what was told stands.
    rlimit none = saved;
    none.rlim_cur = 3;
    set(none);
    const W uncounted = told.Refused();
    set(leaving(2));
    EXPECT_EQ(uncounted, W::Nothing);
    EXPECT_EQ(told.Refused(), W::UsedUp) << "counted again";
}
