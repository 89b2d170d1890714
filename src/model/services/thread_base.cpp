#include "model/services/thread_base.h"

#include "model/services/quiet_event_dispatcher.h"
#include "model/services/typed_ahead_keys.h"

#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include <QtGlobal>
// The one way Qt gives to make an event point a copy of its own (see heldCopy).
#include <QtGui/private/qeventpoint_p.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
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

// What a wait of the GUI thread does with an event that reaches an object of the GUI thread meanwhile.
enum class THeldKind {
    Pass, // served now
    Hold, // kept back and delivered once the GUI thread is out of every wait, in its order
    Refuse, // answered "not here" now: a drag and drop whose source waits for the answer
};

THeldKind heldKind(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // A question to the focus widget whether it takes a key itself; whatever it answers, the key
        // (or the shortcut it makes) is held back after it.
        return THeldKind::Pass;
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return THeldKind::Hold;
    case QEvent::Close:
    case QEvent::Leave:
        // A window manager's close request and the pointer leaving a window, as the window system
        // delivers them; a close() of the program's own answers at once.
        return event->spontaneous() ? THeldKind::Hold : THeldKind::Pass;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return THeldKind::Refuse;
    default:
        // Mouse, keys, wheel, touch, tablet, context menus, hover, the pointer entering.
        return event->isInputEvent() ? THeldKind::Hold : THeldKind::Pass;
    }
}

// A copy of event that stays as the event was made, for as long as it is kept. A pointer event's points
// (positions, state, times) are shared with its pointing device, and the device's next event writes its
// own into them as it is made: a kept copy of a press would come out at the position of the motion that
// followed it. The copy's points are made its own.
std::unique_ptr<QEvent> heldCopy(const QEvent* event)
{
    std::unique_ptr<QEvent> copy(event->clone());
    if (copy->isPointerEvent()) {
        auto* pointer = static_cast<QPointerEvent*>(copy.get());
        for (qsizetype i = 0; i < pointer->pointCount(); ++i)
            QMutableEventPoint::detach(pointer->point(i));
    }
    return copy;
}

// Holds back every event a user causes that reaches an object of the GUI thread while it waits (for a
// thread, or in a pass serving events), and delivers it, in its order, once the GUI thread is out of
// every wait. The wait runs inside whatever the GUI thread was doing (often freeing a window's parts): a
// click, a key or a close request handled there could reach half-freed objects or start the very work
// being stopped.
// The waits serve every event, the window system's input included: input the window system has for the
// program is taken from it in each pass and comes here, where it is held, and nothing is left with Qt
// or its platform plugin to be taken up by some later pass (Qt's X11 plugin sets a close request met in
// a pass that excludes user input aside, and only a later pass without that exclusion takes it up).
// The events held are delivered by an event posted to this object when the last wait ends, with a
// priority above the queued calls, so they come before any further work of the event loop. Until they
// are delivered, newer input is held behind them.
class TUserInputHold : public QObject {
public:
    static TUserInputHold& Instance()
    {
        QPointer<TUserInputHold>& instance = Current();
        if (instance.isNull())
            instance = new TUserInputHold(QCoreApplication::instance());
        return *instance;
    }

    // Whether input a user gave waits here to be delivered.
    static bool Holding()
    {
        const QPointer<TUserInputHold>& instance = Current();
        return !instance.isNull() && !instance->FHeld.empty();
    }

    // The screen position of the newest pointer event held.
    static std::optional<QPoint> Pointer()
    {
        const QPointer<TUserInputHold>& instance = Current();
        if (instance.isNull())
            return std::nullopt;
        for (auto it = instance->FHeld.crbegin(); it != instance->FHeld.crend(); ++it)
            if (it->Event->isSinglePointEvent())
                return static_cast<const QSinglePointEvent*>(it->Event.get())->globalPosition().toPoint();
        return std::nullopt;
    }

    void Enter()
    {
        FLoopLevels.push_back(QThread::currentThread()->loopLevel());
        if (FDepth++ == 0)
            // Installed anew so that it comes before any filter installed since.
            QCoreApplication::instance()->installEventFilter(this);
    }

    void Leave()
    {
        FLoopLevels.pop_back();
        if (--FDepth > 0)
            return;
        if (FHeld.empty()) {
            RemoveWhenIdle();
            return;
        }
        PostDelivery();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Out of every wait: what the delivery of a held event brings (the widget's own copy of a click)
        // passes, newer input waits behind what is still held.
        if (FDepth == 0 && (FDelivering > 0 || FHeld.empty()))
            return false;
        // An event loop run inside the wait (a modal box that a served call opened) takes input as any
        // event loop does: its user acts in it, and Qt keeps input from the windows it blocks.
        if (FDepth > 0 && QThread::currentThread()->loopLevel() > FLoopLevels.back())
            return false;
        switch (heldKind(event)) {
        case THeldKind::Pass:
            return false;
        case THeldKind::Refuse:
            event->ignore();
            return true;
        case THeldKind::Hold:
            break;
        }
        // The event itself belongs to whoever delivers it; a copy is kept for later.
        FHeld.push_back(THeld { receiver, heldCopy(event) });
        return true;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != DeliverType())
            return QObject::event(event);
        FDeliveryPosted = false;
        Deliver();
        return true;
    }

private:
    explicit TUserInputHold(QObject* parent)
        : QObject(parent)
    {
    }

    static QPointer<TUserInputHold>& Current()
    {
        static QPointer<TUserInputHold> instance;
        return instance;
    }

    static QEvent::Type DeliverType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    // Delivers what was held, oldest first, unless a wait has begun again (its end delivers it). What a
    // handler's own wait holds meanwhile comes after what is still held. A handler may run an event loop
    // of its own (a question box): before each event is handed over, the delivery of the rest is posted,
    // so that loop takes it up, in its order.
    void Deliver()
    {
        while (!FHeld.empty() && FDepth == 0) {
            THeld held = std::move(FHeld.front());
            FHeld.pop_front();
            if (held.Receiver.isNull())
                continue;
            // Input that a modal window opened since keeps from its window is dropped, as Qt drops it;
            // keys typed ahead for a window that a command opened go to that window.
            QObject* receiver = held.Receiver.data();
            const auto* window = qobject_cast<const QWindow*>(receiver);
            if (window != nullptr && TTypedAheadKeys::BlockedByModalWindow(window)) {
                const bool key
                    = held.Event->type() == QEvent::KeyPress || held.Event->type() == QEvent::KeyRelease;
                receiver = key ? TTypedAheadKeys::ReceiverFor(window) : nullptr;
                if (receiver == nullptr)
                    continue;
            }
            if (!FHeld.empty())
                PostDelivery();
            ++FDelivering;
            QCoreApplication::sendEvent(receiver, held.Event.get());
            --FDelivering;
        }
        RemoveWhenIdle();
    }

    // One delivery event pending is enough: whichever event loop takes it up delivers all that is held.
    void PostDelivery()
    {
        if (FDeliveryPosted)
            return;
        FDeliveryPosted = true;
        QCoreApplication::postEvent(this, new QEvent(DeliverType()), Qt::HighEventPriority);
    }

    void RemoveWhenIdle()
    {
        if (FDepth == 0 && FDelivering == 0 && FHeld.empty())
            QCoreApplication::instance()->removeEventFilter(this);
    }

    struct THeld {
        QPointer<QObject> Receiver;
        std::unique_ptr<QEvent> Event;
    };
    std::deque<THeld> FHeld;
    bool FDeliveryPosted = false;
    // The event loop level at which each wait began, the innermost last.
    std::vector<int> FLoopLevels;
    int FDepth = 0;
    // How many held events are being delivered (a handler's event loop may deliver the next).
    int FDelivering = 0;
};

// Holds user input back for as long as it lives (see TUserInputHold).
class THoldScope {
public:
    THoldScope() { TUserInputHold::Instance().Enter(); }
    ~THoldScope() { TUserInputHold::Instance().Leave(); }
    THoldScope(const THoldScope&) = delete;
    THoldScope& operator=(const THoldScope&) = delete;
};

// Every wait of the GUI thread: a bare wait() there could dead-lock against a worker blocked in
// Synchronize(), so queued calls and posted events are served meanwhile, never user input. ended(ms) may
// block for up to ms milliseconds and tells whether the wait is over.
bool waitServing(const std::function<bool(int)>& ended, const QDeadlineTimer& deadline)
{
    if (ended(0))
        return true;
    const THoldScope hold;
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
    if (!servesEventsWhileWaiting()) {
        QCoreApplication::processEvents();
        return;
    }
    const THoldScope hold;
    QCoreApplication::processEvents();
}

bool TVantorThreadBase::HoldsUserInput()
{
    return servesEventsWhileWaiting() && TUserInputHold::Holding();
}

std::optional<QPoint> TVantorThreadBase::HeldPointer()
{
    return servesEventsWhileWaiting() ? TUserInputHold::Pointer() : std::nullopt;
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
