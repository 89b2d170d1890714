/*
 * One mutex guards both the flag and the socket set, so a socket is shut down either by Stop()
 * walking the set or by Attach() seeing the flag already raised; neither order lets one slip
 * through.
 */
#include "fire_link/modbus_stop.h"

#include <sys/socket.h>

#include <chrono>

void TModbusStop::Stop()
{
    std::lock_guard lock(FLock);
    FStopped = true;
    for (const int socket : FSockets)
        ::shutdown(socket, SHUT_RDWR);
    FWake.notify_all();
}

bool TModbusStop::Stopped() const
{
    std::lock_guard lock(FLock);
    return FStopped;
}

bool TModbusStop::Sleep(int ms)
{
    std::unique_lock lock(FLock);
    // A wait of zero or less skips the condition variable and only reports the flag.
    if (ms > 0)
        FWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FStopped; });
    return FStopped;
}

void TModbusStop::Attach(int socket)
{
    std::lock_guard lock(FLock);
    FSockets.insert(socket);
    if (FStopped)
        ::shutdown(socket, SHUT_RDWR);
}

void TModbusStop::Detach(int socket)
{
    std::lock_guard lock(FLock);
    FSockets.erase(socket);
}
