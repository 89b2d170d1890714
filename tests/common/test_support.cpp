#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace vantor::test {

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    // The event loop is served at least once, however late this thread came to run after the start: a
    // wait that only lets the loop run a while (a predicate that never holds) still lets it run.
    bool served = false;
    while (!pred()) {
        if (served && timer.elapsed() > timeout.count())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        served = true;
        QThread::msleep(1);
    }
    return true;
}

LocaleGuard::LocaleGuard(const QLocale& locale)
    : FPrevious(QLocale())
{
    QLocale::setDefault(locale);
}

LocaleGuard::~LocaleGuard()
{
    QLocale::setDefault(FPrevious);
}

QLocale commaLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

QLocale pointLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

namespace {

// Set in the process that InOwnProcess starts: the name of the test it runs.
constexpr char OwnProcessVariable[] = "VANTOR_TEST_OWN_PROCESS";

std::vector<std::function<void()>>& testEndFunctions()
{
    static std::vector<std::function<void()>> functions;
    return functions;
}

} // namespace

HeldPort::HeldPort(bool handed)
{
    FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Without address reuse a later bind of the same port, by this process or another, fails. With it, a
    // listener that sets it too may bind there; a server asking for any free port is still not given a
    // bound port, nor is an outgoing connection.
    const int reuse = handed ? 1 : 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (FSocket < 0 || ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0
        || ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no loopback port to reserve";
        return;
    }
    FPort = ntohs(address.sin_port);
}

HeldPort::~HeldPort()
{
    if (FSocket >= 0)
        ::close(FSocket);
}

CapturedLog::CapturedLog()
{
    FCurrent = this;
    FPrevious = qInstallMessageHandler(&CapturedLog::Handle);
}

CapturedLog::~CapturedLog()
{
    qInstallMessageHandler(FPrevious);
    FCurrent = nullptr;
}

QStringList CapturedLog::Lines() const
{
    QMutexLocker lock(&FLock);
    return FLines;
}

void CapturedLog::Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtWarningMsg || qstrcmp(context.category, "vantor") != 0 || !FCurrent)
        return;
    QMutexLocker lock(&FCurrent->FLock);
    FCurrent->FLines << text;
}

QByteArray RunDisabledTestThrough(const QString& launcher, const QStringList& arguments, const QString& name,
    const QProcessEnvironment& extra)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(launcher,
        arguments
            + QStringList { QCoreApplication::applicationFilePath(),
                QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=") + name });
    // The tests run there take a few seconds; one that hangs is ended, not waited for.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished(5000);
        const QByteArray output = child.readAll();
        ADD_FAILURE() << name.toStdString() << " did not end within 60 s: " << output.toStdString();
        return output;
    }
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    return output;
}

void RunOnAnXServer(const QString& name, const QProcessEnvironment& extra, const QString& screen)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no xvfb-run";
    QProcessEnvironment env = extra;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QByteArray output = RunDisabledTestThrough(xvfb,
        { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 ") + screen }, name, env);
    // What the test there measured is told here too.
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("On the X server: "))
            std::printf("%s\n", line.constData());
}

bool InOwnProcess()
{
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    const ::testing::TestInfo& test = *unit.current_test_info();
    const QString name = QString::fromUtf8(test.test_suite_name()) + u'.' + QString::fromUtf8(test.name());
    // Already alone: started for this test, or a process that runs this test only (as ctest does).
    if (qEnvironmentVariable(OwnProcessVariable) == name || unit.test_to_run_count() == 1)
        return true;

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(OwnProcessVariable), name);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=") + name, QStringLiteral("--gtest_also_run_disabled_tests") });
    const bool finished = child.waitForFinished(300000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "the test in a process of its own failed:\n"
        << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    return false;
}

void AtEachTestEnd(std::function<void()> fn)
{
    testEndFunctions().push_back(std::move(fn));
}

void RunTestEndFunctions()
{
    for (const std::function<void()>& fn : testEndFunctions()) {
        try {
            fn();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "stopping a process-wide service after the test failed: " << e.what();
        }
    }
}

QString ProcessSnapshot(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return QStringLiteral("process %1: gone").arg(pid);
    // pid (name) state ppid ... utime stime: the fields after the name's closing parenthesis.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const qint64 cpuMs
        = f.size() > 12 && ticks > 0 ? (f.at(11).toLongLong() + f.at(12).toLongLong()) * 1000 / ticks : -1;
    QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
    const QString waiting
        = wchan.open(QIODevice::ReadOnly) ? QString::fromLatin1(wchan.readAll()) : QString();
    return QStringLiteral("process %1: state %2, %3 ms of CPU, waiting in %4")
        .arg(pid)
        .arg(QString::fromLatin1(f.value(0)))
        .arg(cpuMs)
        .arg(waiting.isEmpty() ? QStringLiteral("?") : waiting);
}

} // namespace vantor::test
