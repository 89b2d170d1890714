#pragma once
// Small helpers shared by the test programs.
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

// A loopback TCP port that refuses every connection for the guard's lifetime: a socket is bound to it
// and never listens, so no server started meanwhile (a simulator's ephemeral ports) can take it.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int Port() const { return FPort; }

private:
    int FSocket = -1;
    int FPort = 0;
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

// Runs the disabled test name ("Suite.DISABLED_Case") of this program in a process of its own on an X
// server of its own (xvfb-run), with the variables of env set besides, and fails the current test when it
// fails there. Lines of its output that start with "On the X server: " are told here too. Skips the
// current test when there is no xvfb-run.
void RunOnAnXServer(const QString& name, const QProcessEnvironment& env = QProcessEnvironment());

// Runs fn at the end of every test, before its working folder goes: a test program registers there
// how process-wide services that keep a folder open are stopped between tests.
void AtEachTestEnd(std::function<void()> fn);
// The functions registered with AtEachTestEnd, in order (the test entry point calls it).
void RunTestEndFunctions();

} // namespace vantor::test
