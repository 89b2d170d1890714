#pragma once
// A name server that takes every request and never answers, for the lookups of the system's own resolver
// (getaddrinfo). The test that needs it runs in a process of its own, in user, mount and network
// namespaces of its own (RunInNamespacesOfItsOwn, as unshare makes them); there TSilentNameServer brings
// the loopback of that network up, listens on its port 53 and never answers, and mounts a resolv.conf of
// its own over the system's, naming that server alone. The resolver then gives up as it does when its
// servers never answer: after its time-out, with "try again" (EAI_AGAIN).
#include "test_support.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace vantor::test {

// Runs the disabled test name ("Suite.DISABLED_Case") of this program in a process of its own, in user,
// mount and network namespaces of its own, and fails the current test when it fails there. Skips the
// current test where the system makes no such namespaces for this user.
inline void RunInNamespacesOfItsOwn(const QString& name)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        GTEST_SKIP() << "no unshare";
    const QStringList namespaces { QStringLiteral("--user"), QStringLiteral("--map-root-user"),
        QStringLiteral("--mount"), QStringLiteral("--net") };
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(unshare, namespaces + QStringList { QStringLiteral("true") });
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no namespaces of its own for a process here: " << probe.readAll().toStdString();
    RunDisabledTestThrough(unshare, namespaces, name);
}

class TSilentNameServer {
public:
    // In a process that RunInNamespacesOfItsOwn started: the server in place, the resolver giving up
    // after timeoutSeconds, one try. Ready() says whether it is; why not is a failure of the test.
    explicit TSilentNameServer(int timeoutSeconds)
    {
        const int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq loopback {};
        std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
        const bool up = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &loopback) == 0
            && (loopback.ifr_flags |= IFF_UP, ::ioctl(control, SIOCSIFFLAGS, &loopback) == 0);
        const int failure = errno;
        if (control >= 0)
            ::close(control);
        if (!up) {
            ADD_FAILURE() << "the loopback does not come up: " << std::strerror(failure);
            return;
        }
        FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (FSocket < 0
            || ::bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ADD_FAILURE() << "no name server port: " << std::strerror(errno);
            return;
        }
        const QString conf = FDir.filePath(QStringLiteral("resolv.conf"));
        QFile file(conf);
        if (!FDir.isValid() || !file.open(QIODevice::WriteOnly)
            || file.write(QStringLiteral("nameserver 127.0.0.1\noptions timeout:%1 attempts:1\n")
                              .arg(timeoutSeconds)
                              .toLatin1())
                < 0) {
            ADD_FAILURE() << "no resolv.conf of its own";
            return;
        }
        file.close();
        if (::mount(QFile::encodeName(conf).constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr)
            != 0) {
            ADD_FAILURE() << "resolv.conf not mounted: " << std::strerror(errno);
            return;
        }
        FReady = true;
    }
    ~TSilentNameServer()
    {
        // The mount and the network go with the process's namespaces.
        if (FSocket >= 0)
            ::close(FSocket);
    }
    TSilentNameServer(const TSilentNameServer&) = delete;
    TSilentNameServer& operator=(const TSilentNameServer&) = delete;

    bool Ready() const { return FReady; }

private:
    QTemporaryDir FDir;
    int FSocket = -1;
    bool FReady = false;
};

// The two ways a lookup of an unanswered name ends, for a link's connect: each case connects `connects`
// times with a connect time-out of `connectTimeoutMs` against a resolver that gives up after 2 s.
struct TSilentLookupCase {
    const char* what;
    int connectTimeoutMs;
    int connects;
};
inline constexpr TSilentLookupCase kSilentLookupCases[] = {
    { "the resolver gives up first", 4000, 1 },
    { "the connect's wait ends first; the next connect takes the lookup up", 1200, 2 },
};

} // namespace vantor::test
