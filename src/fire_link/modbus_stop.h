#pragma once
// The stop request of one link thread as its Modbus work sees it: waits end at once, connects and
// requests in progress on the thread's sockets fail at once, and no new request starts. A thread's
// Terminate() raises it; its own waits and the clients it uses follow it.
#include <condition_variable>
#include <mutex>
#include <set>

class TModbusStop {
public:
    TModbusStop() = default;
    TModbusStop(const TModbusStop&) = delete;
    TModbusStop& operator=(const TModbusStop&) = delete;

    // Any thread: from now on Stopped() holds, every Sleep() returns at once and every socket attached
    // is shut down, so a blocked read or connect on it returns with an error.
    void Stop();
    bool Stopped() const;

    // Waits ms milliseconds; returns true (early) when the stop was or is requested.
    bool Sleep(int ms);

    // A client registers the socket it uses while it is open (a socket attached after the stop is shut
    // down at once).
    void Attach(int socket);
    void Detach(int socket);

private:
    mutable std::mutex FLock;
    std::condition_variable FWake;
    bool FStopped = false; // under FLock
    std::set<int> FSockets; // under FLock
};
