#include "model/services/relay_process.h"

#include "model/services/thread_base.h"
#include "model/services/vantor_log.h"
#include "model/services/vantor_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <chrono>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The inodes of the sockets in LISTEN state on port that a connection to 127.0.0.1 can reach: bound to
// 127.0.0.1 or to every address, over IPv4 or (mapped or unspecified) IPv6.
QSet<quint64> loopbackListeners(std::uint16_t port)
{
    static const QSet<QString> ipv4 { QStringLiteral("0100007F"), QStringLiteral("00000000") };
    static const QSet<QString> ipv6 { QStringLiteral("00000000000000000000000000000000"),
        QStringLiteral("0000000000000000FFFF00000100007F") };
    QSet<quint64> inodes;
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

bool TRelayProcess::WaitListening(std::uint16_t port, int withinMs) const
{
    if (FPid <= 0 || !Running(FPid))
        return false;
    if (OwnsListener(port))
        return true;
    const auto running
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - FStarted);
    const int timeoutMs = int(std::max<long long>(0, withinMs - running.count()));
    if (timeoutMs == 0)
        return false;
    TVantorLog::Warning("TRelayProcess::WaitListening",
        QStringLiteral("%1 (process %2) does not listen on port %3 yet: waiting up to %4 ms")
            .arg(FPath)
            .arg(FPid)
            .arg(port)
            .arg(timeoutMs));
    TVantorThreadBase::WaitUntil([&] { return OwnsListener(port) || !Running(FPid); }, timeoutMs);
    return OwnsListener(port);
}

bool TRelayProcess::ListenerOwnedBy(std::uint16_t port, qint64 pid)
{
    if (pid <= 0)
        return false;
    const QSet<quint64> listeners = loopbackListeners(port);
    if (listeners.isEmpty())
        return false;
    QSet<quint64> owned;
    for (qint64 member : processFamily(pid)) {
        const QString folder = QStringLiteral("/proc/%1/fd").arg(member);
        const QStringList fds = QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            const QString link = linkText(folder + QLatin1Char('/') + fd); // "socket:[inode]"
            if (!link.startsWith(QLatin1String("socket:[")))
                continue;
            const quint64 inode = QStringView(link).mid(8, link.size() - 9).toULongLong();
            if (listeners.contains(inode))
                owned.insert(inode);
        }
    }
    return owned == listeners;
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
