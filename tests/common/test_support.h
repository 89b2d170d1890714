#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QLocale>
#include <QMutex>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace vantor::test {

// Runs the Qt event loop until pred() holds or the time-out passes; returns pred().
// Generous: a loaded 2-core machine may take many seconds to start a window; a pass returns at once.
bool waitUntil(
    const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Pins the default locale for the lifetime of the guard (tests never depend on the machine's locale).
class LocaleGuard {
public:
    explicit LocaleGuard(const QLocale& locale);
    ~LocaleGuard();
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    QLocale FPrevious;
};

// A German locale (decimal comma) and a US English one (decimal point).
QLocale commaLocale();
QLocale pointLocale();

// A loopback TCP port that no other program gets by chance while the guard lives: a socket is bound to
// it and never listens, so neither a server asking for any free port (a simulator's, another test's) nor
// an outgoing connection is given it. A port found free and let go is not safe to hand on: on a busy
// machine another program may take it before the one it is meant for listens there.
class HeldPort {
public:
    ~HeldPort();
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    int Port() const { return FPort; }

protected:
    // handed: a program the test starts may still listen on the port, as our servers do (with address
    // reuse, which QTcpServer sets); otherwise nothing else can listen there.
    explicit HeldPort(bool handed);

private:
    int FSocket = -1;
    int FPort = 0;
};

// A port where nobody listens: every connection to it is refused while the guard lives.
class RefusingPort : public HeldPort {
public:
    RefusingPort()
        : HeldPort(false)
    {
    }
};

// A port to hand to a relay or simulator the test starts: nobody else listens on it meanwhile, and until
// that program does, connections are refused.
class HandedPort : public HeldPort {
public:
    HandedPort()
        : HeldPort(true)
    {
    }
};

// Collects the warnings written to the program's "vantor" log category while it lives, from any thread.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    QStringList Lines() const;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    static inline CapturedLog* FCurrent = nullptr;
    QtMessageHandler FPrevious = nullptr;
    mutable QMutex FLock;
    QStringList FLines;
};

// For a test that needs the process to itself (state that a process loads once and keeps): true in a
// process that runs nothing but the current test, where the test goes on. Otherwise the current test
// is run again in a new process of the test program, whose failures fail it here, and false is given.
bool InOwnProcess();

// Runs the disabled test name ("Suite.DISABLED_Case") of this program in a process of its own, started
// through launcher (launcher's arguments, then the program and what makes it run that test alone), with
// the variables of env set besides; fails the current test when it fails there or does not end within
// 60 s. Returns what it wrote.
QByteArray RunDisabledTestThrough(const QString& launcher, const QStringList& arguments, const QString& name,
    const QProcessEnvironment& env = QProcessEnvironment());

// Runs the disabled test name ("Suite.DISABLED_Case") of this program in a process of its own on an X
// server of its own (xvfb-run), with the variables of env set besides, and fails the current test when it
// fails there. Lines of its output that start with "On the X server: " are told here too. Skips the
// current test when there is no xvfb-run. screen: the server's screen, as Xvfb's -screen option takes it.
void RunOnAnXServer(const QString& name, const QProcessEnvironment& env = QProcessEnvironment(),
    const QString& screen = QStringLiteral("640x480x24"));

// What a process is doing, for a failure's message: "process 123: state S, 40 ms of CPU, waiting in
// do_epoll_wait", or that it is gone.
QString ProcessSnapshot(qint64 pid);

// Runs fn at the end of every test, before its working folder goes: a test program registers there
// how process-wide services that keep a folder open are stopped between tests.
void AtEachTestEnd(std::function<void()> fn);
// The functions registered with AtEachTestEnd, in order (the test entry point calls it).
void RunTestEndFunctions();

} // namespace vantor::test
