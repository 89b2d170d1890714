#include "model/services/relay_process.h"

#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The kernel's number of the TCP state LISTEN (include/net/tcp_states.h).
constexpr unsigned int TcpListenState = 10;

// Whether a listener's local address is one a connection to 127.0.0.1 reaches: 127.0.0.1 or every
// address, over IPv4 or (mapped or unspecified) IPv6. address holds the address in network order.
bool reachesLoopback(int family, const std::uint32_t (&address)[4])
{
    if (family == AF_INET)
        return address[0] == htonl(INADDR_LOOPBACK) || address[0] == htonl(INADDR_ANY);
    const bool unspecified = address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
    const bool mappedLoopback = address[0] == 0 && address[1] == 0 && address[2] == htonl(0xffff)
        && address[3] == htonl(INADDR_LOOPBACK);
    return unspecified || mappedLoopback;
}

// The kernel's listening sockets of family on port that reach 127.0.0.1, asked over a socket diagnostics
// netlink socket for the LISTEN state alone: the kernel then walks only its listeners, so that the answer
// costs the same however many connections the machine holds (the /proc tables list every connection,
// those in TIME_WAIT too: on a machine that makes many connections a read of them took a tenth of a
// second and more under load). False when the kernel could not be asked.
bool askKernelForListeners(int family, std::uint16_t port, QSet<quint64>& inodes)
{
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return false;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message {};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.request.sdiag_family = static_cast<__u8>(family);
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = 1U << TcpListenState;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    bool done = ::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel)
        == static_cast<ssize_t>(sizeof message);
    bool answered = false;
    // Room for the largest part the kernel sends of a dump; a longer one (MSG_TRUNC gives its length)
    // counts as no answer.
    std::vector<nlmsghdr> buffer(65536 / sizeof(nlmsghdr));
    const std::size_t room = buffer.size() * sizeof(nlmsghdr);
    while (done && !answered) {
        const ssize_t length = ::recv(fd, buffer.data(), room, MSG_TRUNC);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0 || static_cast<std::size_t>(length) > room) {
            done = false;
            break;
        }
        auto remaining = static_cast<unsigned int>(length);
        for (nlmsghdr* part = buffer.data(); NLMSG_OK(part, remaining); part = NLMSG_NEXT(part, remaining)) {
            if (part->nlmsg_type == NLMSG_DONE) {
                answered = true;
                break;
            }
            if (part->nlmsg_type == NLMSG_ERROR) {
                done = false;
                break;
            }
            if (part->nlmsg_type != SOCK_DIAG_BY_FAMILY
                || part->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                continue;
            const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(part));
            if (ntohs(socket->id.idiag_sport) == port && socket->idiag_inode != 0
                && reachesLoopback(socket->idiag_family, socket->id.idiag_src))
                inodes.insert(socket->idiag_inode);
        }
    }
    ::close(fd);
    return done && answered;
}

// The same read from the /proc tables, for a kernel that cannot be asked.
void readListenerTables(std::uint16_t port, QSet<quint64>& inodes)
{
    static const QSet<QString> ipv4 { QStringLiteral("0100007F"), QStringLiteral("00000000") };
    static const QSet<QString> ipv6 { QStringLiteral("00000000000000000000000000000000"),
        QStringLiteral("0000000000000000FFFF00000100007F") };
    const auto scan = [&](const QString& table, const QSet<QString>& addresses) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        file.readLine(); // the column titles
        while (!file.atEnd()) {
            const QStringList f
                = QString::fromLatin1(file.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.size() < 10 || f.at(3) != QLatin1String("0A"))
                continue;
            const qsizetype colon = f.at(1).lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const uint localPort = f.at(1).mid(colon + 1).toUInt(&ok, 16);
            if (!ok || localPort != port || !addresses.contains(f.at(1).left(colon).toUpper()))
                continue;
            const quint64 inode = f.at(9).toULongLong(&ok);
            if (ok && inode != 0)
                inodes.insert(inode);
        }
    };
    scan(QStringLiteral("/proc/net/tcp"), ipv4);
    scan(QStringLiteral("/proc/net/tcp6"), ipv6);
}

// The inodes of the sockets in LISTEN state on port that a connection to 127.0.0.1 can reach.
QSet<quint64> loopbackListeners(std::uint16_t port)
{
    QSet<quint64> inodes;
    if (askKernelForListeners(AF_INET, port, inodes) && askKernelForListeners(AF_INET6, port, inodes))
        return inodes;
    inodes.clear();
    readListenerTables(port, inodes);
    return inodes;
}

// The text a symbolic link holds, not resolved (a socket descriptor reads "socket:[inode]").
QString linkText(const QString& path)
{
    char buffer[128];
    const QByteArray native = QFile::encodeName(path);
    const ssize_t n = ::readlink(native.constData(), buffer, sizeof buffer);
    return n > 0 ? QString::fromLatin1(buffer, static_cast<qsizetype>(n)) : QString();
}

// pid and every process descended from it.
QSet<qint64> processFamily(qint64 pid)
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 child = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets, so read after the last ")".
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList rest
            = text.mid(text.lastIndexOf(QLatin1Char(')')) + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (rest.size() >= 2)
            children[rest.at(1).toLongLong()].append(child);
    }
    QSet<qint64> family { pid };
    QList<qint64> open { pid };
    while (!open.isEmpty()) {
        for (qint64 child : children.value(open.takeLast()))
            if (!family.contains(child)) {
                family.insert(child);
                open.append(child);
            }
    }
    return family;
}

} // namespace

TRelayProcess::TRelayProcess(const QString& program, const QStringList& arguments)
    : FPath(QFileInfo(program).isAbsolute() ? QDir::cleanPath(program) : ProgramFolderPath(program))
    , FArguments(arguments)
{
}

TRelayProcess TRelayProcess::FromSettings(
    const QString& programKey, const QString& argumentsKey, const QString& defaultName)
{
    QStringList arguments;
    for (const QString& argument : TVantorSettings::Value(argumentsKey).toStringList())
        arguments << argument.trimmed();
    return TRelayProcess(TVantorSettings::Value(programKey, defaultName).toString(), arguments);
}

TRelayProcess::TRelayProcess(TRelayProcess&& other) noexcept = default;
TRelayProcess& TRelayProcess::operator=(TRelayProcess&& other) noexcept = default;

TRelayProcess::~TRelayProcess()
{
    if (FProcess && FProcess->state() != QProcess::NotRunning) {
        FProcess->kill();
        FProcess->waitForFinished(1000);
    }
}

bool TRelayProcess::Start()
{
    const QFileInfo info(FPath);
    if (!info.isFile() || !info.isExecutable()) {
        TVantorLog::Warning("TRelayProcess::Start", QStringLiteral("no program at %1").arg(FPath));
        return false;
    }
    auto process = std::make_unique<QProcess>();
    process->setProgram(FPath);
    process->setArguments(FArguments);
    process->setWorkingDirectory(info.absolutePath());
    // What the relay says goes where the program's own output goes; it reads nothing from the program.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // In the child, before the relay's program runs (only calls fit for a forked child): a session of its
    // own, and the end of the program's starting thread ends it. Should the program have ended already,
    // the signal would never come: the child goes at once instead.
    const pid_t owner = ::getpid();
    process->setChildProcessModifier([owner] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != owner)
            ::_exit(127);
    });
    process->start();
    if (!process->waitForStarted(5000) || process->processId() <= 0) {
        TVantorLog::Warning("TRelayProcess::Start",
            QStringLiteral("%1 could not be started: %2").arg(FPath, process->errorString()));
        return false;
    }
    FPid = process->processId();
    FStartTime = StartTime(FPid);
    FStarted = std::chrono::steady_clock::now();
    FProcess = std::move(process);
    return true;
}

bool TRelayProcess::End(int graceMs)
{
    // Ours while the number still names the process started then.
    const auto ours = [this] { return Running(FPid) && FStartTime != 0 && StartTime(FPid) == FStartTime; };
    const auto gone = [&ours] { return !ours(); };
    if (FPid <= 0 || TVantorThreadBase::WaitUntil(gone, graceMs))
        return true;
    TVantorLog::Warning("TRelayProcess::End",
        QStringLiteral("%1 (process %2) has not ended when told to: it is asked to by SIGTERM")
            .arg(FPath)
            .arg(FPid));
    ::kill(static_cast<pid_t>(FPid), SIGTERM);
    if (TVantorThreadBase::WaitUntil(gone, graceMs))
        return true;
    TVantorLog::Warning(
        "TRelayProcess::End", QStringLiteral("%1 (process %2) is still running").arg(FPath).arg(FPid));
    return false;
}

bool TRelayProcess::WaitListening(std::uint16_t port, int withinMs, int* waitMs) const
{
    if (waitMs != nullptr)
        *waitMs = 0;
    if (FPid <= 0 || !Running(FPid))
        return false;
    if (OwnsListener(port))
        return true;
    const auto running
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStarted);
    const int timeoutMs = int(std::max<long long>(0, withinMs - running.count()));
    if (timeoutMs == 0)
        return false;
    if (waitMs != nullptr)
        *waitMs = timeoutMs;
    TVantorLog::Warning("TRelayProcess::WaitListening",
        QStringLiteral("%1 (process %2) does not listen on port %3 yet: waiting up to %4 ms")
            .arg(FPath)
            .arg(FPid)
            .arg(port)
            .arg(timeoutMs));
    // No check begins once the time is up, and none follows the wait: what the last one found stands,
    // so that the wait chosen bounds the call.
    const QDeadlineTimer deadline(timeoutMs);
    bool listening = false;
    TVantorThreadBase::WaitUntil([&] {
        if (deadline.hasExpired())
            return true;
        listening = OwnsListener(port);
        return listening || !Running(FPid);
    });
    return listening;
}

bool TRelayProcess::ListenerOwnedBy(std::uint16_t port, qint64 pid)
{
    if (pid <= 0)
        return false;
    QSet<quint64> unclaimed = loopbackListeners(port);
    if (unclaimed.isEmpty())
        return false;
    // The relay itself listens, as a rule: its own descriptors are read first, and the whole process
    // table only for a listener they do not hold (one of a process it started).
    const auto claim = [&unclaimed](qint64 member) {
        const QString folder = QStringLiteral("/proc/%1/fd").arg(member);
        const QStringList fds = QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            const QString link = linkText(folder + QLatin1Char('/') + fd); // "socket:[inode]"
            if (link.startsWith(QLatin1String("socket:[")))
                unclaimed.remove(QStringView(link).mid(8, link.size() - 9).toULongLong());
        }
    };
    claim(pid);
    if (unclaimed.isEmpty())
        return true;
    for (qint64 member : processFamily(pid))
        if (member != pid)
            claim(member);
    return unclaimed.isEmpty();
}

bool TRelayProcess::Listened(std::uint16_t port)
{
    return !loopbackListeners(port).isEmpty();
}

bool TRelayProcess::Running(qint64 pid)
{
    if (pid <= 0)
        return false;
    // "pid (name) state ...": an ended process that is not yet reaped reads "Z" (or "X").
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromLatin1(stat.readAll());
    const QString state = text.mid(text.lastIndexOf(QLatin1Char(')')) + 1).trimmed().left(1);
    return !state.isEmpty() && state != QLatin1String("Z") && state != QLatin1String("X");
}

quint64 TRelayProcess::StartTime(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the start time is the 22nd field, the 20th after the name.
    const QString text = QString::fromLatin1(stat.readAll());
    const QStringList rest
        = text.mid(text.lastIndexOf(QLatin1Char(')')) + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return rest.size() > 19 ? rest.at(19).toULongLong() : 0;
}

QString TRelayProcess::ProgramFolderPath(const QString& fileName)
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(fileName);
}
