/*
 * Runs count indexed jobs on up to ThreadCount threads, the calling thread included. Each thread
 * takes the next index from a shared atomic counter. The lowest failing index and its exception
 * are kept under a mutex and rethrown once every thread has joined.
 */
#include "project/parallel_jobs.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

int TParallelJobs::ThreadCount()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

void TParallelJobs::Run(std::size_t count, const std::function<void(std::size_t)>& job)
{
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(ThreadCount()), count);
    // With one thread or one job, an exception escapes at once and later jobs never start.
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::atomic<std::size_t> next { 0 };
    // The lowest failed index so far; jobs above it are not begun.
    std::atomic<std::size_t> failedAt { std::numeric_limits<std::size_t>::max() };
    std::mutex lock;
    std::exception_ptr failure;
    auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            // Indices below the current failure still run, so a lower failure can replace it. For
            // example, if job 5 fails first, job 3 can still fail and be the one raised.
            if (i >= count || i > failedAt.load())
                return;
            try {
                job(i);
            } catch (...) {
                const std::lock_guard<std::mutex> guard(lock);
                if (i < failedAt.load()) {
                    failedAt.store(i);
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    try {
        for (std::size_t t = 1; t < threads; ++t)
            pool.emplace_back(work);
    } catch (...) {
        // No further thread to be had: the calling thread does the rest of the work alone.
    }
    // The caller works too, which is why only threads - 1 extra threads are started.
    work();
    for (std::thread& thread : pool)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}
