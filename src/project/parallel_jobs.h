#pragma once
// Independent jobs of one save (panel documents, pictures, files) run on a few threads of their own. The
// outcome is that of running the jobs one after the other in index order: when jobs fail, the failure of
// the lowest index is raised, and no job above it is begun once it is known.
#include <cstddef>
#include <functional>

class TParallelJobs {
public:
    TParallelJobs() = delete;

    // Runs job(0) .. job(count - 1) and returns when every begun job has ended; raises the exception of
    // the lowest failed index. Jobs must not touch one another's data. With one thread (or one job) the
    // jobs run on the calling thread.
    static void Run(std::size_t count, const std::function<void(std::size_t)>& job);

    // The threads a run uses at most: a few, so that a save never takes the whole machine.
    static int ThreadCount();
};
