#include "model/services/thread_base.h"

#include "model/services/quiet_event_dispatcher.h"

#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QtGlobal>

#include <sys/resource.h>
#include <unistd.h>

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

// Length of one step of SleepUnlessTerminated: a worker asked to stop wakes within this time.
constexpr int SleepStepMs = 100;

// Read by Qt when it makes an event dispatcher: set, Qt makes its own instead of GLib's.
constexpr char NoGlibVariable[] = "QT_NO_GLIB";

QString demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && text ? text.get() : name);
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

// Only the GUI thread of a running application has events to serve while it waits.
bool servesEventsWhileWaiting()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

QDeadlineTimer deadlineOf(int timeoutMs)
{
    return timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
}

// Holds back user input that reaches objects of the GUI thread while it waits for a thread, and posts
// it again, in its order, once the wait is over. The wait runs inside whatever the GUI thread was doing
// (often freeing a window's parts): a click or a key handled there could reach half-freed objects or
// start the very work being stopped. Input still queued by the window system is kept back by
// ExcludeUserInputEvents; this covers input that is posted or sent to objects directly.
class TUserInputHold : public QObject {
public:
    TUserInputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~TUserInputHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (THeld& held : FHeld)
            if (held.Receiver)
                QCoreApplication::postEvent(held.Receiver, held.Event.release());
    }
    TUserInputHold(const TUserInputHold&) = delete;
    TUserInputHold& operator=(const TUserInputHold&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!event->isInputEvent())
            return false;
        // The event itself belongs to whoever delivers it; a copy is kept for later.
        FHeld.push_back(THeld { receiver, std::unique_ptr<QEvent>(event->clone()) });
        return true;
    }

private:
    struct THeld {
        QPointer<QObject> Receiver;
        std::unique_ptr<QEvent> Event;
    };
    std::vector<THeld> FHeld;
};

// Every wait of the GUI thread: a bare wait() there could dead-lock against a worker blocked in
// Synchronize(), so queued calls and posted events are served meanwhile, never user input. ended(ms) may
// block for up to ms milliseconds and tells whether the wait is over.
bool waitServing(const std::function<bool(int)>& ended, const QDeadlineTimer& deadline)
{
    if (ended(0))
        return true;
    const TUserInputHold hold;
    while (!ended(10)) {
        TVantorThreadBase::ServeEventsHoldingInput();
        if (deadline.hasExpired())
            return ended(0);
    }
    return true;
}

} // namespace

TVantorThreadBase::TVantorThreadBase(QObject* parent)
    : QThread(parent)
{
    setEventDispatcher(new TQuietEventDispatcher);
}

TVantorThreadBase::~TVantorThreadBase()
{
    if (isRunning() && QThread::currentThread() != this) {
        Terminate();
        WaitFor();
    }
    // A thread that ran has its dispatcher freed by Qt as it ends; one that never started has not.
    if (!Started())
        delete eventDispatcher();
}

void TVantorThreadBase::Terminate()
{
    FTerminateRequested = true;
    requestInterruption();
    std::lock_guard lock(FSleepLock);
    FSleepWake.notify_all();
}

bool TVantorThreadBase::Terminated() const
{
    // QThread::start() clears an interruption requested before it; a stop request must not be lost.
    return FTerminateRequested || isInterruptionRequested();
}

bool TVantorThreadBase::Started() const
{
    return isRunning() || isFinished();
}

bool TVantorThreadBase::SleepUnlessTerminated(int Timeout)
{
    const int steps = Timeout / SleepStepMs;
    if (steps <= 0) {
        if (Timeout > 0)
            QThread::msleep(static_cast<unsigned long>(Timeout));
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto whole = std::chrono::milliseconds(qint64(steps) * SleepStepMs);
    {
        std::unique_lock lock(FSleepLock);
        if (!FSleepWake.wait_until(lock, start + whole, [this] { return Terminated(); }))
            return false;
    }
    // The request is answered at the end of the step in which it came (the first step at the least).
    const auto passed = std::chrono::steady_clock::now() - start;
    const auto step = std::chrono::milliseconds(SleepStepMs);
    const auto endOfStep = std::min<std::chrono::steady_clock::duration>(
        whole, std::max<std::chrono::steady_clock::duration>(step, (passed / step + 1) * step));
    if (endOfStep > passed)
        std::this_thread::sleep_for(endOfStep - passed);
    return true;
}

void TVantorThreadBase::SetFreeOnTerminate(bool value)
{
    if (value == FFreeOnTerminate.exchange(value))
        return;
    if (value)
        FFreeConnection = connect(this, &QThread::finished, this, &QObject::deleteLater);
    else
        disconnect(FFreeConnection);
}

bool TVantorThreadBase::FreeOnTerminate() const
{
    return FFreeOnTerminate;
}

bool TVantorThreadBase::WaitFor(int timeoutMs)
{
    return WaitForThread(this, timeoutMs);
}

bool TVantorThreadBase::WaitForThread(QThread* thread, int timeoutMs)
{
    if (thread == nullptr)
        return true;
    if (QThread::currentThread() == thread)
        return false;
    if (!servesEventsWhileWaiting())
        return thread->wait(deadlineOf(timeoutMs));
    // A thread that frees itself may be deleted by a deferred delete served during the wait; once it is
    // gone it has ended.
    const QPointer<QThread> alive(thread);
    return waitServing([&alive](int blockMs) { return !alive || alive->wait(QDeadlineTimer(blockMs)); },
        deadlineOf(timeoutMs));
}

bool TVantorThreadBase::WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto ended = [&done](int blockMs) {
        if (done())
            return true;
        if (blockMs > 0)
            QThread::msleep(static_cast<unsigned long>(std::min(blockMs, 5)));
        return done();
    };
    const QDeadlineTimer deadline = deadlineOf(timeoutMs);
    if (servesEventsWhileWaiting())
        return waitServing(ended, deadline);
    while (!ended(10))
        if (deadline.hasExpired())
            return ended(0);
    return true;
}

void TVantorThreadBase::ServeEventsHoldingInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The pass set the window system's input aside: the X11 platform takes it up again in the window
    // system's part of a later pass, which the event loop reaches only once it is woken (Qt's own loop
    // waits for something to happen before it reads the window system's events), and nothing else may
    // wake it for a long time on an idle site. A close request of the window manager that came during a
    // wait would sit there unseen until the next request.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool TVantorThreadBase::ChooseOwnEventLoop()
{
    if (!qEnvironmentVariableIsEmpty(NoGlibVariable))
        return false;
    qputenv(NoGlibVariable, "1");
    return true;
}

void TVantorThreadBase::EndEventLoopChoice(bool chosen)
{
    if (chosen)
        qunsetenv(NoGlibVariable);
}

void TVantorThreadBase::Synchronize(const std::function<void()>& fn)
{
    if (onGuiThread()) {
        fn();
        return;
    }
    std::exception_ptr error;
    const bool queued = QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&fn, &error]() {
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (!queued)
        throw EVantorError(QStringLiteral("Synchronize failed: the GUI thread cannot be reached"));
    if (error)
        std::rethrow_exception(error);
}

QString TVantorThreadBase::ExceptionMessage(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const EVantorError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
    return {};
}

QString TVantorThreadBase::ExceptionClassName(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const EVantorError& e) {
        return e.ClassName();
    } catch (const std::exception& e) {
        return demangled(typeid(e).name());
    } catch (...) {
        return QStringLiteral("Unknown");
    }
    return {};
}

QString TVantorThreadBase::FormatError(const std::exception_ptr& error)
{
    // No stack traces are collected; the field stays empty but keeps its place in the line.
    return QStringLiteral("ERROR: Message: %1, Class: %2, Stack: %3")
        .arg(ExceptionMessage(error), ExceptionClassName(error), QString());
}

bool TVantorThreadBase::RunStep(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (...) {
        const QString line = FormatError(std::current_exception());
        try {
            HandleException(line);
        } catch (...) {
            // Reporting must never take the thread down: both lines go to the model's log instead.
            TVantorLog::Warning("TVantorThreadBase::RunStep", line);
            TVantorLog::Caught("TVantorThreadBase::HandleException");
        }
        return false;
    }
}

void TVantorThreadBase::HandleException(const QString& errorLine)
{
    TVantorLog::Warning("TVantorThreadBase", objectName() + QStringLiteral(": ") + errorLine);
}

void TVantorThreadBase::run()
{
    // Links, logs and loaders yield to the GUI thread when the processor is short: a program with
    // hundreds of panels runs hundreds of these threads, and the operator's screen must not wait for
    // them. They still take every cycle the GUI thread leaves.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), WorkerNice);
    RunStep([this]() { Execute(); });
}
