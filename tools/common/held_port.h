#pragma once
// The port of a simulated panel or relay stand-in that refuses connections: kept bound but not listening,
// so connections to it are refused, while the system does not hand it to a listener of another program
// meanwhile (a test running beside would otherwise get the port, and the link under test would reach the
// wrong panel or relay, or the stand-in could not listen there again).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A socket bound to the loopback port, or -1.
inline int HoldPort(int port)
{
    if (port <= 0)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Connections of the listener just closed may linger on the port.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Lets the port go, once the panel listens on it again (a listener with address reuse binds beside the
// held socket).
inline void ReleasePort(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
