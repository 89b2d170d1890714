// The program raises its soft open-files limit to the hard one when it starts.
#include "model/process_limits.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

// The soft limit is first dropped to 1024 so that raising it can be seen. An infinite hard limit,
// or one not above 1024, leaves nothing to observe, so the test is skipped.
TEST(ProcessLimits, TheSoftOpenFilesLimitRisesToTheHardOne)
{
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max == RLIM_INFINITY || saved.rlim_max <= 1024)
        GTEST_SKIP() << "the hard limit leaves nothing to raise";
    rlimit desktop = saved;
    desktop.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &desktop), 0);
    EXPECT_EQ(TProcessLimits::OpenFilesLimit(), 1024);
    // The raised soft limit is returned as a long and must equal the hard limit, while the hard
    // limit itself stays where it was.
    EXPECT_EQ(TProcessLimits::RaiseOpenFilesLimit(), long(saved.rlim_max));
    rlimit now {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &now), 0);
    EXPECT_EQ(now.rlim_cur, saved.rlim_max);
    EXPECT_EQ(now.rlim_max, saved.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &saved);
}
