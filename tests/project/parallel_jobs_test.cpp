#include "project/parallel_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

TEST(ParallelJobs, EveryJobRunsOnceAndTheLowestFailureIsRaised)
{
    // Without failures every index runs exactly once, for counts below, at and above the thread count.
    for (const std::size_t count : { std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(500) }) {
        std::vector<std::atomic<int>> runs(count);
        TParallelJobs::Run(count, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "job " << i << " of " << count;
    }

    // Two jobs fail, the later one first: the earlier one's failure is the one raised, and every job
    // before it has run, as it would one after the other. Repeated, as thread timing varies.
    for (int round = 0; round < 20; ++round) {
        constexpr std::size_t count = 400;
        std::vector<std::atomic<int>> runs(count);
        try {
            TParallelJobs::Run(count, [&](std::size_t i) {
                runs[i].fetch_add(1);
                if (i == 350)
                    throw std::runtime_error("job 350");
                if (i == 120) {
                    std::this_thread::yield();
                    throw std::runtime_error("job 120");
                }
            });
            FAIL() << "no failure raised";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "job 120");
        }
        for (std::size_t i = 0; i <= 120; ++i)
            ASSERT_EQ(runs[i].load(), 1) << "job " << i << " in round " << round;
    }
}
