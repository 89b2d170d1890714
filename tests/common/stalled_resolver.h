#pragma once
// A name resolver that does not answer, in the place of the system's while the guard lives: as a DNS
// server that takes no requests, each lookup blocks until the guard answers it (Answer), the resolver
// gives up as the system's does when its servers never answer (GiveUp: timed out), or the guard goes
// (then it finds nothing). Counts the lookups asked of it and measures the CPU time of a thread.
#include "model/services/host_lookup.h"

#include <QByteArray>

#include <netinet/in.h>
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace vantor::test {

class TStalledResolver {
public:
    TStalledResolver()
    {
        // The lookup threads may outlive the guard: they share its state.
        FPrevious = THostLookup::SetResolver([state = FState](const QByteArray&, int) {
            ++state->Asked;
            std::unique_lock lock(state->Lock);
            state->Wake.wait(lock, [&state] { return state->Answered || state->GivenUp || state->Gone; });
            THostLookup::TAnswer answer;
            if (state->Answered && !state->Gone) {
                answer.Found = state->Answer;
                answer.Outcome = THostLookup::TOutcome::Found;
            } else if (state->GivenUp) {
                answer.Outcome = THostLookup::TOutcome::TimedOut;
            }
            return answer;
        });
    }
    ~TStalledResolver()
    {
        THostLookup::SetResolver(FPrevious);
        {
            const std::lock_guard lock(FState->Lock);
            FState->Gone = true;
        }
        FState->Wake.notify_all();
    }
    TStalledResolver(const TStalledResolver&) = delete;
    TStalledResolver& operator=(const TStalledResolver&) = delete;

    // From now on every lookup finds the IPv4 loopback address.
    void Answer()
    {
        THostLookup::TAddress loopback;
        auto* in = reinterpret_cast<sockaddr_in*>(&loopback.Address);
        in->sin_family = AF_INET;
        in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        loopback.Length = sizeof(sockaddr_in);
        {
            const std::lock_guard lock(FState->Lock);
            FState->Answer = { loopback };
            FState->Answered = true;
        }
        FState->Wake.notify_all();
    }
    // From now on every lookup ends without an answer, timed out.
    void GiveUp()
    {
        {
            const std::lock_guard lock(FState->Lock);
            FState->GivenUp = true;
        }
        FState->Wake.notify_all();
    }
    // The lookups asked of it so far.
    int Asked() const { return FState->Asked; }

    // The CPU time the calling thread has used, in milliseconds.
    static double ThreadCpuMs()
    {
        timespec t {};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
    }

private:
    struct TState {
        std::mutex Lock;
        std::condition_variable Wake;
        bool Answered = false;
        bool GivenUp = false;
        bool Gone = false;
        std::vector<THostLookup::TAddress> Answer;
        std::atomic_int Asked { 0 };
    };
    std::shared_ptr<TState> FState = std::make_shared<TState>();
    THostLookup::TResolver FPrevious;
};

} // namespace vantor::test
