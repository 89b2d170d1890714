#include "model/services/thread_base.h"
#include "model/services/vantor_error.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#ifdef VANTOR_TEST_XCB
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Sleeps once and records what SleepUnlessTerminated reported and how long it took.
class SleepProbe : public TVantorThreadBase {
public:
    SleepProbe(int timeout, bool terminateFirst)
        : FTimeout(timeout)
        , FTerminateFirst(terminateFirst)
    {
    }
    ~SleepProbe() override
    {
        Terminate();
        wait();
    }

    int FTimeout;
    bool FTerminateFirst;
    std::atomic_bool FSleeping { false };
    std::atomic_bool FResult { false };
    std::atomic<qint64> FElapsed { -1 };

protected:
    void Execute() override
    {
        if (FTerminateFirst)
            while (!Terminated())
                QThread::msleep(1);
        QElapsedTimer timer;
        timer.start();
        FSleeping = true;
        FResult = SleepUnlessTerminated(FTimeout);
        FElapsed = timer.elapsed();
    }
};

// Runs a few steps that all throw; every failure is reported and the loop carries on.
class ThrowingWorker : public TVantorThreadBase {
public:
    ~ThrowingWorker() override { wait(); }
    std::vector<QString> FLines;
    int FSteps = 0;
    bool FThrowFromExecute = false;

protected:
    void Execute() override
    {
        RunStep([]() { throw EVantorError(QStringLiteral("Panel gone")); });
        RunStep([]() { throw std::out_of_range("index 7"); });
        RunStep([]() { throw 42; });
        RunStep([this]() { ++FSteps; });
        if (FThrowFromExecute)
            throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
    }
    void HandleException(const QString& errorLine) override { FLines.push_back(errorLine); }
};

} // namespace

TEST(VantorThreadBase, SleepStepsOf100MsAndTheTerminateFlag)
{
    struct Case {
        int timeout;
        bool terminateFirst; // terminated before the call
        int terminateAfter; // ms after the sleep began, -1 never
        bool result;
        qint64 atLeast, below;
    };
    const Case cases[] = {
        // Upper bounds leave room for a loaded machine; each still tells the steps apart.
        { 0, false, -1, false, 0, 50 },
        { 50, true, -1, false, 50, 1000 }, // under 100: one plain sleep, the flag is not looked at
        { 99, true, -1, false, 99, 1000 },
        { 100, true, -1, true, 100, 1000 }, // the flag is first looked at after the first step
        // The remainder is not slept: one step, where sleeping the remainder too would take twice as long.
        // A single step leaves a loaded machine 90 ms to stretch it.
        { 199, false, -1, false, 100, 190 },
        // Wakes at the step after the request: never before it, though a loaded machine stretches the steps
        // so that the one after the request may end before 300 ms.
        { 1000, false, 250, true, 250, 900 },
        { 1000, true, -1, true, 100, 900 },
    };
    // A step stretched by a busy machine can overrun an upper bound once, while a wrong step count
    // overruns it every time: the table runs up to three times, and each case counts its shortest sleep.
    // What a sleep returns and its lower bound hold on every run.
    std::vector<qint64> shortest(std::size(cases), -1);
    for (int run = 0; run < 3; ++run) {
        std::vector<std::unique_ptr<SleepProbe>> probes;
        std::vector<std::thread> controllers;
        for (const Case& c : cases) {
            probes.push_back(std::make_unique<SleepProbe>(c.timeout, c.terminateFirst));
            SleepProbe* probe = probes.back().get();
            if (c.terminateFirst)
                probe->Terminate();
            probe->start();
            if (c.terminateAfter >= 0)
                controllers.emplace_back([probe, after = c.terminateAfter]() {
                    while (!probe->FSleeping)
                        QThread::usleep(200);
                    QThread::msleep(static_cast<unsigned long>(after));
                    probe->Terminate();
                });
        }
        for (std::thread& t : controllers)
            t.join();
        bool allBelow = true;
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const Case& c = cases[i];
            ASSERT_TRUE(probes[i]->wait(5000)) << "timeout " << c.timeout;
            const qint64 elapsed = probes[i]->FElapsed.load();
            EXPECT_EQ(probes[i]->FResult.load(), c.result) << "timeout " << c.timeout;
            EXPECT_GE(elapsed, c.atLeast) << "timeout " << c.timeout;
            if (shortest[i] < 0 || elapsed < shortest[i])
                shortest[i] = elapsed;
            allBelow = allBelow && shortest[i] < c.below;
        }
        if (allBelow)
            break;
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_LT(shortest[i], cases[i].below) << "timeout " << cases[i].timeout;
}

TEST(VantorThreadBase, ExceptionsOfStepsAndExecuteAreReportedNeverFatal)
{
    ThrowingWorker worker;
    worker.FThrowFromExecute = true;
    worker.start();
    ASSERT_TRUE(worker.wait(5000));
    EXPECT_EQ(worker.FSteps, 1);
    ASSERT_EQ(worker.FLines.size(), 4u);
    EXPECT_EQ(worker.FLines[0], QStringLiteral("ERROR: Message: Panel gone, Class: EVantorError, Stack: "));
    EXPECT_EQ(worker.FLines[1], QStringLiteral("ERROR: Message: index 7, Class: std::out_of_range, Stack: "));
    EXPECT_EQ(worker.FLines[2], QStringLiteral("ERROR: Message: Unknown exception, Class: Unknown, Stack: "));
    EXPECT_EQ(worker.FLines[3],
        QStringLiteral("ERROR: Message: 'x' is not a valid integer value, Class: EConvertError, Stack: "));
}

namespace {

// Makes synchronised calls to the GUI thread, one of which throws.
class SyncWorker : public TVantorThreadBase {
public:
    ~SyncWorker() override { wait(); }
    std::atomic<QThread*> FRanOn { nullptr };
    QString FCarried;

protected:
    void Execute() override
    {
        QThread::msleep(50); // let the GUI thread enter WaitFor first
        Synchronize([this]() { FRanOn = QThread::currentThread(); });
        try {
            Synchronize(
                []() { throw EVantorError(QStringLiteral("Error reading kvp properties item [X]")); });
        } catch (const EVantorError& e) {
            FCarried = e.Message();
        }
    }
};

} // namespace

TEST(VantorThreadBase, WaitForOnTheGuiThreadServesSynchronisedCalls)
{
    SyncWorker worker;
    worker.start();
    // A bare wait() here would dead-lock: the worker blocks until the GUI thread runs its call.
    ASSERT_TRUE(worker.WaitFor(5000));
    EXPECT_EQ(worker.FRanOn.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(worker.FCarried, QStringLiteral("Error reading kvp properties item [X]"));

    // The same for a plain QThread (loader and save threads).
    std::atomic_bool ran { false };
    std::unique_ptr<QThread> plain(QThread::create([&ran]() {
        QThread::msleep(30);
        TVantorThreadBase::Synchronize([&ran]() { ran = QThread::currentThread() == qApp->thread(); });
    }));
    plain->start();
    ASSERT_TRUE(TVantorThreadBase::WaitForThread(plain.get(), 5000));
    EXPECT_TRUE(ran);
}

TEST(VantorThreadBase, FreeOnTerminateDeletesTheFinishedThread)
{
    QPointer<ThrowingWorker> worker = new ThrowingWorker;
    worker->SetFreeOnTerminate(true);
    worker->start();
    EXPECT_TRUE(vantor::test::waitUntil([&]() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return worker.isNull();
    }));
}

namespace {

// Notes the user input it receives, in order.
class TInputCounter : public QObject {
public:
    QList<QEvent::Type> Seen;

protected:
    bool event(QEvent* e) override
    {
        if (e->isInputEvent())
            Seen << e->type();
        return QObject::event(e);
    }
};

// Posts a click and a key to the counter, then makes a synchronised call that notes what the counter had
// received by then, and lingers a little so that the GUI thread keeps waiting.
void PostInputThenSynchronize(TInputCounter& counter, std::atomic_int& seenAtCall)
{
    QCoreApplication::postEvent(&counter,
        new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&counter, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    TVantorThreadBase::Synchronize([&]() { seenAtCall = static_cast<int>(counter.Seen.size()); });
    QThread::msleep(50);
}

class InputPoster : public TVantorThreadBase {
public:
    InputPoster(TInputCounter& counter, std::atomic_int& seenAtCall)
        : FCounter(counter)
        , FSeenAtCall(seenAtCall)
    {
    }
    ~InputPoster() override { wait(); }

protected:
    void Execute() override { PostInputThenSynchronize(FCounter, FSeenAtCall); }

private:
    TInputCounter& FCounter;
    std::atomic_int& FSeenAtCall;
};

} // namespace

TEST(VantorThreadBase, WaitingOnTheGuiThreadServesSynchronisedCallsButHoldsUserInputBack)
{
    // The input is posted ahead of the synchronised call: a wait serving every event would deliver it
    // first. The input devices the events name are made here, on the GUI thread they belong to.
    QPointingDevice::primaryPointingDevice();
    QInputDevice::primaryKeyboard();
    enum class Wait { For, ForThread, Until };
    for (const Wait wait : { Wait::For, Wait::ForThread, Wait::Until }) {
        SCOPED_TRACE(static_cast<int>(wait));
        TInputCounter counter;
        std::atomic_int seenAtCall { -1 };
        std::unique_ptr<QThread> thread;
        if (wait == Wait::For)
            thread = std::make_unique<InputPoster>(counter, seenAtCall);
        else
            thread.reset(QThread::create([&]() { PostInputThenSynchronize(counter, seenAtCall); }));
        thread->start();
        bool ended = false;
        switch (wait) {
        case Wait::For:
            ended = static_cast<InputPoster*>(thread.get())->WaitFor(5000);
            break;
        case Wait::ForThread:
            ended = TVantorThreadBase::WaitForThread(thread.get(), 5000);
            break;
        case Wait::Until:
            ended = TVantorThreadBase::WaitUntil([&thread]() { return thread->isFinished(); }, 5000);
            break;
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(seenAtCall.load(), 0);
        EXPECT_TRUE(counter.Seen.isEmpty());
        // Held back, not lost: it runs after the wait, in its order.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.Seen, QList<QEvent::Type>({ QEvent::MouseButtonPress, QEvent::KeyPress }));
    }
}

// A call served during a wait may open a modal box, whose event loop runs inside the wait: the box's user
// answers it there, so input reaches it (Qt itself keeps input from the windows a modal box blocks).
// The input that came before the box, in the wait itself, is still held until the wait is over.
TEST(VantorThreadBase, AnEventLoopOpenedInsideAWaitTakesInput)
{
    (void)QPointingDevice::primaryPointingDevice();
    (void)QInputDevice::primaryKeyboard();
    TInputCounter before;
    TInputCounter box;
    QList<QEvent::Type> beforeSeenInTheBox;
    bool answered = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QCoreApplication::postEvent(&before, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        TVantorThreadBase::Synchronize([&] {
            // The box: an event loop that ends once its answer (a key) came, or after 3 s.
            QEventLoop loop;
            QTimer::singleShot(3000, &loop, &QEventLoop::quit);
            QTimer::singleShot(50, &box, [&box] {
                QCoreApplication::postEvent(&box, new QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier));
            });
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!box.Seen.isEmpty()) {
                    answered = true;
                    loop.quit();
                }
            });
            poll.start(5);
            loop.exec();
            beforeSeenInTheBox = before.Seen;
        });
    }));
    worker->start();
    ASSERT_TRUE(TVantorThreadBase::WaitForThread(worker.get(), 10000));
    EXPECT_TRUE(answered) << "the box opened inside the wait got its key";
    EXPECT_EQ(box.Seen, QList<QEvent::Type>({ QEvent::KeyPress }));
    EXPECT_TRUE(beforeSeenInTheBox.isEmpty()) << "what came in the wait itself waits for its end";
    vantor::test::waitUntil([&before] { return !before.Seen.isEmpty(); }, std::chrono::seconds(2));
    EXPECT_EQ(before.Seen, QList<QEvent::Type>({ QEvent::KeyPress }));
}

namespace {

class NiceProbe : public TVantorThreadBase {
public:
    std::atomic<int> Nice { -100 };

protected:
    void Execute() override { Nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); }
};

} // namespace

TEST(VantorThreadBase, WorkersYieldToTheGuiThread)
{
    const int own = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    NiceProbe worker;
    worker.start();
    worker.WaitFor();
    // A process started nicer already keeps its niceness (it cannot be lowered again).
    EXPECT_EQ(worker.Nice.load(), std::max(own, TVantorThreadBase::WorkerNice));
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), own)
        << "the GUI thread stays as it was";
}

// The test programs make their application object as the programs do. Its event loop is Qt's own; the
// choice is not left in the environment for the threads and processes started later.
TEST(VantorThreadBase, TheGuiThreadAloneRunsQtsOwnEventLoop)
{
    if (!qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        GTEST_SKIP() << "GLib's event loop is turned off for the whole run";
    EXPECT_FALSE(QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"));
    std::atomic_bool glib { false };
    std::unique_ptr<QThread> plain(QThread::create(
        [&glib] { glib = QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"); }));
    plain->start();
    plain->wait();
    EXPECT_TRUE(glib.load()) << "a thread of the program keeps Qt's default event loop";
}

#ifdef VANTOR_TEST_XCB

namespace {

// A window that notes the close requests it gets (and stays open), and tells closed() of each.
class TCloseProbe : public QWindow {
public:
    int Closes = 0;
    std::function<void()> Closed;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::Close)
            return QWindow::event(e);
        ++Closes;
        e->ignore();
        if (Closed)
            Closed();
        return true;
    }
};

// Stands in for a window manager and a user's mouse: requests and clicks sent to a window over an X
// connection of its own, as the window manager and the X server send them.
class TXClient {
public:
    TXClient()
        : FConnection(xcb_connect(nullptr, nullptr))
    {
        if (Connected()) {
            FProtocols = Atom("WM_PROTOCOLS");
            FDeleteWindow = Atom("WM_DELETE_WINDOW");
        }
    }
    ~TXClient() { xcb_disconnect(FConnection); }
    TXClient(const TXClient&) = delete;
    TXClient& operator=(const TXClient&) = delete;

    bool Connected() const { return xcb_connection_has_error(FConnection) == 0; }

    // A WM_DELETE_WINDOW message; returns once the X server has passed it on.
    void AskToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = FProtocols;
        message.data.data32[0] = FDeleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // No event mask: the message goes to the client that made the window.
        Send(window, &message);
    }

    // A press and a release of the left button at (x, y) of window.
    void Click(xcb_window_t window, int16_t x, int16_t y)
    {
        for (const uint8_t type : { uint8_t(XCB_BUTTON_PRESS), uint8_t(XCB_BUTTON_RELEASE) }) {
            xcb_button_press_event_t button {};
            button.response_type = type;
            button.detail = 1;
            button.root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
            button.event = window;
            button.event_x = x;
            button.event_y = y;
            button.same_screen = 1;
            button.state = type == XCB_BUTTON_RELEASE ? uint16_t(XCB_BUTTON_MASK_1) : uint16_t(0);
            Send(window, &button);
        }
    }

    // A press and a release of the key with the given key code, to window.
    void Type(xcb_window_t window, uint8_t keycode)
    {
        for (const uint8_t type : { uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE) }) {
            xcb_key_press_event_t key {};
            key.response_type = type;
            key.detail = keycode;
            key.root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
            key.event = window;
            key.event_x = 10;
            key.event_y = 10;
            key.same_screen = 1;
            Send(window, &key);
        }
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }
    template <class TEvent> void Send(xcb_window_t window, const TEvent* event)
    {
        static_assert(sizeof(TEvent) == 32);
        xcb_send_event(FConnection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(event));
        // The server has handled the event once it answers a later request.
        std::free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr));
    }

    xcb_connection_t* FConnection;
    xcb_atom_t FProtocols = XCB_ATOM_NONE;
    xcb_atom_t FDeleteWindow = XCB_ATOM_NONE;
};

// Asks for window to be closed as a window manager does, on a connection of its own. Returns once the X
// server has passed the message on.
bool AskToClose(xcb_window_t window)
{
    TXClient x;
    if (!x.Connected())
        return false;
    x.AskToClose(window);
    return true;
}

} // namespace

// Run by the test below in a process of its own on an X server: the window manager's close request comes
// while the GUI thread waits for a thread, and the GUI thread is idle after the wait.
TEST(VantorThreadBase, DISABLED_OnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by VantorThreadBase.ACloseRequestThatCameDuringAWaitIsTakenAfterIt";
    TCloseProbe window;
    window.resize(240, 120);
    window.show();
    ASSERT_TRUE(vantor::test::waitUntil([&window] { return window.isExposed(); }, std::chrono::seconds(20)));
    // What showing the window brought is served.
    vantor::test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    const auto id = xcb_window_t(window.winId());

    for (const bool untilDone : { false, true }) {
        SCOPED_TRACE(untilDone ? "WaitUntil" : "WaitForThread");
        window.Closes = 0;
        std::atomic_bool asked { false };
        std::unique_ptr<QThread> worker(QThread::create([&asked, id] {
            asked = AskToClose(id);
            // The GUI thread keeps waiting, serving what comes meanwhile, the request among it.
            QThread::msleep(600);
        }));
        worker->start();
        const bool ended = untilDone
            ? TVantorThreadBase::WaitUntil([&worker] { return worker->isFinished(); }, 20000)
            : TVantorThreadBase::WaitForThread(worker.get(), 20000);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(asked.load()) << "no connection to the X server";
        EXPECT_EQ(window.Closes, 0) << "no input runs during the wait";

        // The program is idle: nothing but its own event loop runs, and nothing else comes to wake it.
        QEventLoop idle;
        window.Closed = [&idle] { idle.quit(); };
        QTimer::singleShot(4000, &idle, &QEventLoop::quit);
        idle.exec();
        window.Closed = nullptr;
        EXPECT_EQ(window.Closes, 1) << "the close request that came during the wait is taken after it";
    }
}

TEST(VantorThreadBase, ACloseRequestThatCameDuringAWaitIsTakenAfterIt)
{
    vantor::test::RunOnAnXServer(QStringLiteral("VantorThreadBase.DISABLED_OnAnXServer"));
}

namespace {

// A thread that makes a synchronised call and ends a few milliseconds later, as a busy site's links end
// theirs all the time. The GUI thread's wait for it serves the call, so every such wait makes a pass.
class TShortTask : public TVantorThreadBase {
protected:
    void Execute() override
    {
        Synchronize([] {});
        QThread::msleep(15);
    }
};

// The GUI thread of a busy site: one wait for a thread after the other, each started by a queued call
// from the event loop, which the call before posted when its wait was over. Every pass of the event
// loop starts a wait.
class TBackToBackWaits {
public:
    TBackToBackWaits() { Next(); }
    ~TBackToBackWaits() { Stop(); }
    TBackToBackWaits(const TBackToBackWaits&) = delete;
    TBackToBackWaits& operator=(const TBackToBackWaits&) = delete;

    // Starts no further wait: the queued call already posted runs, and returns at once, before this does.
    void Stop()
    {
        FStopped = true;
        vantor::test::waitUntil([this] { return !FPending; });
    }

    bool Waiting() const { return FWaiting; }
    int Waits() const { return FWaits; }

private:
    void Next()
    {
        FPending = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                FPending = false;
                if (FStopped)
                    return;
                TShortTask task;
                task.start();
                FWaiting = true;
                task.WaitFor();
                FWaiting = false;
                ++FWaits;
                Next();
            },
            Qt::QueuedConnection);
    }

    bool FStopped = false;
    bool FPending = false;
    bool FWaiting = false;
    int FWaits = 0;
};

// A window that notes the close requests and the clicks it gets (and stays open), and whether any came
// while the GUI thread was in a wait.
class TInputProbe : public QWindow {
public:
    explicit TInputProbe(const TBackToBackWaits& waits)
        : FWaits(waits)
    {
    }
    std::atomic_int Closes { 0 };
    std::atomic_int Clicks { 0 };
    int DuringAWait = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::Close && e->type() != QEvent::MouseButtonRelease)
            return QWindow::event(e);
        if (FWaits.Waiting())
            ++DuringAWait;
        if (e->type() == QEvent::Close) {
            ++Closes;
            e->ignore();
        } else {
            ++Clicks;
        }
        return true;
    }

private:
    const TBackToBackWaits& FWaits;
};

} // namespace

// Run by the test below in a process of its own on an X server: close requests of the window manager and
// clicks come while the GUI thread makes waits back to back. Each is taken as soon as the GUI thread is
// back in its event loop, never during a wait.
TEST(VantorThreadBase, DISABLED_BackToBackWaitsOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by VantorThreadBase.InputThatCameDuringBackToBackWaitsIsTakenBetweenThem";
    constexpr int Requests = 20;
    constexpr int Clicks = 10;
    TBackToBackWaits waits;
    TInputProbe window(waits);
    window.resize(240, 120);
    window.show();
    ASSERT_TRUE(vantor::test::waitUntil([&window] { return window.isExposed(); }, std::chrono::seconds(20)));
    const auto id = xcb_window_t(window.winId());

    // Busy loops beside the program meanwhile, one for every core of the machine, as other programs of a
    // busy machine run. They run at the lowest priority, so that the tests run beside this one keep the
    // processor: the input is held back by the waits alone, which the loops only space out.
    std::atomic_bool busy { true };
    std::vector<std::thread> loops;
    for (unsigned i = 0; i < std::max(2U, std::thread::hardware_concurrency()); ++i)
        loops.emplace_back([&busy] {
            ::setpriority(PRIO_PROCESS, 0, 19); // this thread only, on Linux
            while (busy.load(std::memory_order_relaxed)) { }
        });
    // Sent from a thread of its own, each once the one before was taken or its time was up.
    std::atomic_bool connected { false };
    QEventLoop mainLoop;
    std::vector<qint64> closeMs;
    std::vector<qint64> clickMs;
    std::thread user([&] {
        TXClient x;
        connected = x.Connected();
        // How long the window took to get the wanted count; -1 when it had not within 5 s.
        const auto taken = [](const std::atomic_int& count, int wanted) {
            QElapsedTimer clock;
            clock.start();
            while (count.load() < wanted && clock.elapsed() < 5000)
                QThread::msleep(1);
            return count.load() >= wanted ? clock.elapsed() : qint64(-1);
        };
        for (int k = 0; connected && k < Requests; ++k) {
            x.AskToClose(id);
            closeMs.push_back(taken(window.Closes, k + 1));
            QThread::msleep(std::uint64_t(2 + 5 * (k % 3)));
        }
        for (int k = 0; connected && k < Clicks; ++k) {
            x.Click(id, 20, 20);
            clickMs.push_back(taken(window.Clicks, k + 1));
            QThread::msleep(std::uint64_t(2 + 5 * (k % 3)));
        }
        QMetaObject::invokeMethod(&mainLoop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The program is in its event loop all along, asleep when nothing comes, save for the waits its
    // queued calls make.
    mainLoop.exec();
    user.join();
    busy = false;
    for (std::thread& loop : loops)
        loop.join();
    waits.Stop();
    const int waitsMade = waits.Waits();
    ASSERT_TRUE(connected.load()) << "no connection to the X server";

    const auto inTime = [](const std::vector<qint64>& ms) {
        return int(std::count_if(ms.begin(), ms.end(), [](qint64 t) { return t >= 0; }));
    };
    const auto slowest = [](const std::vector<qint64>& ms) {
        return ms.empty() ? qint64(-1) : *std::max_element(ms.begin(), ms.end());
    };
    std::printf("On the X server: close requests taken in time: %d of %d (slowest %lld ms); clicks: %d of %d "
                "(slowest %lld ms); %d waits\n",
        inTime(closeMs), Requests, static_cast<long long>(slowest(closeMs)), inTime(clickMs), Clicks,
        static_cast<long long>(slowest(clickMs)), waitsMade);
    EXPECT_EQ(inTime(closeMs), Requests);
    EXPECT_EQ(inTime(clickMs), Clicks);
    EXPECT_EQ(window.DuringAWait, 0) << "no input runs during a wait";
    EXPECT_GT(waitsMade, Requests) << "the waits went on all along";
}

// The waits of a busy site come back to back, each started from the event loop; whatever the window
// system delivered meanwhile is taken between two of them.
TEST(VantorThreadBase, InputThatCameDuringBackToBackWaitsIsTakenBetweenThem)
{
    vantor::test::RunOnAnXServer(QStringLiteral("VantorThreadBase.DISABLED_BackToBackWaitsOnAnXServer"));
}

namespace {

// A window that notes the close requests, clicks and keys it gets, in their order (and stays open).
class TInputLog : public QWindow {
public:
    QList<QEvent::Type> Seen;

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Close:
            e->ignore();
            Seen << e->type();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            Seen << e->type();
            return true;
        default:
            return QWindow::event(e);
        }
    }
};

// Shows window and waits until it is on the screen and what showing it brought is served.
bool showOnTheScreen(QWindow& window)
{
    window.resize(240, 120);
    window.show();
    if (!vantor::test::waitUntil([&window] { return window.isExposed(); }, std::chrono::seconds(20)))
        return false;
    vantor::test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    return true;
}

// Waits for a thread that sends what send() sends over an X connection of its own and stays a while, so
// that it all comes during the wait; true when it could send.
bool sendDuringAWait(const std::function<void(TXClient&)>& send)
{
    std::atomic_bool sent { false };
    std::unique_ptr<QThread> user(QThread::create([&] {
        TXClient x;
        if (!x.Connected())
            return;
        send(x);
        sent = true;
        QThread::msleep(400);
    }));
    user->start();
    TVantorThreadBase::WaitForThread(user.get(), 20000);
    return sent;
}

} // namespace

// Run by the test below in a process of its own on an X server.
TEST(VantorThreadBase, DISABLED_InputOfEveryKindOnAnXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "run by VantorThreadBase.EveryKindOfInputThatCameDuringAWaitIsTakenAfterItInItsOrder";
    TInputLog window;
    ASSERT_TRUE(showOnTheScreen(window));
    const auto id = xcb_window_t(window.winId());
    const auto settle = [](const std::function<bool()>& done) {
        vantor::test::waitUntil(done, std::chrono::seconds(4));
        vantor::test::waitUntil([] { return false; }, std::chrono::milliseconds(200));
    };

    // A click, a key and a close request, each as the X server delivers it: none runs in the wait, all
    // run after it, in the order they came.
    ASSERT_TRUE(sendDuringAWait([id](TXClient& x) {
        x.Click(id, 20, 20);
        x.Type(id, 38);
        x.AskToClose(id);
    })) << "no connection to the X server";
    EXPECT_TRUE(window.Seen.isEmpty()) << "no input runs during the wait";
    settle([&window] { return window.Seen.size() >= 5; });
    EXPECT_EQ(window.Seen,
        QList<QEvent::Type>({ QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::KeyPress,
            QEvent::KeyRelease, QEvent::Close }));

    // A modal window came up after the wait: what the wait held for the window it blocks is dropped, as
    // Qt drops input for a blocked window; the modal window's own close request is taken.
    window.Seen.clear();
    TInputLog box;
    box.setModality(Qt::ApplicationModal);
    box.setTransientParent(&window);
    const auto boxWindow = xcb_window_t(box.winId());
    ASSERT_TRUE(sendDuringAWait([id, boxWindow](TXClient& x) {
        x.AskToClose(id);
        x.Click(id, 20, 20);
        x.AskToClose(boxWindow);
    }));
    // Shown by the code that made the wait, before the event loop runs again.
    box.resize(120, 60);
    box.show();
    ASSERT_TRUE(vantor::test::waitUntil([&box] { return box.isExposed(); }, std::chrono::seconds(20)));
    settle([&box] { return !box.Seen.isEmpty(); });
    EXPECT_TRUE(window.Seen.isEmpty()) << "the blocked window gets nothing";
    EXPECT_EQ(box.Seen, QList<QEvent::Type>({ QEvent::Close }));
}

// Every kind of input a user can give during a wait (a click, a key, the window manager's close request)
// is taken once the wait is over, in its order; a modal window that came meanwhile blocks it as it
// blocks any input.
TEST(VantorThreadBase, EveryKindOfInputThatCameDuringAWaitIsTakenAfterItInItsOrder)
{
    vantor::test::RunOnAnXServer(QStringLiteral("VantorThreadBase.DISABLED_InputOfEveryKindOnAnXServer"));
}

#endif
