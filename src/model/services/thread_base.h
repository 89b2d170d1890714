#pragma once
// The base of the worker threads: a QThread whose waits end early once the thread is asked to stop.
//
// "Terminate" here always means QThread::requestInterruption(): the thread finishes its current step and
// leaves its loop. QThread::terminate() is never used. Every exception that escapes Execute() is caught
// in run() and reported through HandleException(); it never reaches Qt.
//
// A worker never runs an event loop: it gets a dispatcher that holds no descriptor (a site's thousand
// worker threads would otherwise hold a thousand wake-up descriptors), and its waits sleep until their
// time is up or a stop request wakes them, not in polling steps.
#include <QCoreApplication>
#include <QPoint>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TVantorThreadBase : public QThread {
    Q_OBJECT

public:
    // The scheduling niceness of every worker thread (the GUI thread keeps the program's own).
    static constexpr int WorkerNice = 5;
    explicit TVantorThreadBase(QObject* parent = nullptr);
    // Stops and joins a thread still running, serving synchronised calls meanwhile (see WaitFor). A
    // subclass whose Execute() uses its own members must stop the thread in its own destructor first.
    ~TVantorThreadBase() override;

    TVantorThreadBase(const TVantorThreadBase&) = delete;
    TVantorThreadBase& operator=(const TVantorThreadBase&) = delete;

    // Asks the thread to stop (never kills it); a request made before start() holds too. A subclass that
    // blocks outside the base's waits (a socket read) extends it to end that wait too.
    virtual void Terminate();
    bool Terminated() const;
    // True once start() has been called and the thread has begun (or already ended).
    bool Started() const;

    // Waits in steps of 100 ms and returns true as soon as a terminate request is seen after a step;
    // false when the whole time passed. The remainder below 100 ms is not slept (250 waits 200 ms). A
    // timeout from 0 to 99 ms is one plain sleep that returns false without looking at the flag. The
    // thread sleeps through the steps at once and is woken by the request, which it answers at the end
    // of the step in which it came.
    bool SleepUnlessTerminated(int Timeout);

    // With FreeOnTerminate the thread object deletes itself (deleteLater) once Execute() has ended.
    void SetFreeOnTerminate(bool value);
    bool FreeOnTerminate() const;

    // Waits for the thread to end. On the GUI thread it keeps serving queued calls and posted events
    // while it waits, so a worker in the middle of Synchronize() can finish; what a user causes (mouse,
    // keys, touch, context menus, the window manager's close request; whether from the window system or
    // posted) never runs meanwhile: it is held back and runs once the GUI thread is out of every wait, in
    // its order (a drag and drop is refused meanwhile). An event loop that a call served in the wait runs
    // (a question box) takes input as any event loop does. timeoutMs < 0: no limit. Returns true when the
    // thread has ended. Every wait for a thread on the GUI thread goes through here.
    bool WaitFor(int timeoutMs = -1);
    // The same for any QThread. A thread that frees itself may be deleted during the wait; it counts as
    // ended.
    static bool WaitForThread(QThread* thread, int timeoutMs = -1);
    // The same wait for what is not one QThread (a set of threads that free themselves, say): until
    // done() holds, which it is asked every few milliseconds. Returns done().
    static bool WaitUntil(const std::function<bool()>& done, int timeoutMs = -1);

    // Serves what the event loop of the calling thread has queued (queued calls, posted events, the
    // window system's events) once. On the GUI thread it holds back what a user causes, as the waits
    // above do, and every pass that must not run input goes through here. The pass takes the window
    // system's input in too (only to hold it): a pass that left it with Qt (ExcludeUserInputEvents) would
    // leave Qt's X11 platform to set it aside until some later pass without that flag, and an idle
    // program might never make one.
    static void ServeEventsHoldingInput();
    // True on the GUI thread while input that a wait held back has not yet been delivered: what the
    // user pointed at must stay where it is until it is.
    static bool HoldsUserInput();
    // Where, on the screen, the newest pointer event that a wait holds back was made; empty when none is
    // held. What the user points at while a wait holds the motions back, known without asking the window
    // system.
    static std::optional<QPoint> HeldPointer();

    // Makes the program's application object (QGuiApplication, QApplication) with Qt's own event loop
    // instead of GLib's (Qt's default here): each pass takes the window system's events after the posted
    // ones, so what a wait held back (delivered by a posted event) comes before any input that came
    // after it. Worker threads and the processes the program starts keep their default loop.
    // The dialogs (files, colours, fonts) are Qt's own: the desktop's native ones of a GTK desktop run
    // GLib's loop while they are open, which serves nothing of Qt's own loop, so the program would stand
    // still (no drawing, no timers, no worker's synchronised call) until the dialog closed.
    template <class TApplication>
    static std::unique_ptr<TApplication> MakeGuiApplication(int& argc, char** argv)
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        const bool chosen = ChooseOwnEventLoop();
        auto application = std::make_unique<TApplication>(argc, argv);
        EndEventLoopChoice(chosen);
        return application;
    }

    // Runs fn on the GUI thread and waits for it (the worker's "synchronised call"). Runs fn directly
    // when called on the GUI thread or when there is no application object. An exception thrown by fn
    // is carried back and rethrown in the calling thread.
    static void Synchronize(const std::function<void()>& fn);

    // "ERROR: Message: %s, Class: %s, Stack: %s" for an exception caught by a worker.
    static QString FormatError(const std::exception_ptr& error);
    static QString ExceptionMessage(const std::exception_ptr& error);
    static QString ExceptionClassName(const std::exception_ptr& error);

protected:
    // The thread's work. Runs on the new thread.
    virtual void Execute() = 0;

    // Runs one step of work; an exception is caught, reported through HandleException and false is
    // returned, so that a loop goes on with its next step.
    bool RunStep(const std::function<void()>& step);

    // Called on the worker thread with the formatted line of an exception that a step or Execute() let
    // escape. The default writes it to the model's log (TVantorLog); threads with a log write it there.
    virtual void HandleException(const QString& errorLine);

private:
    void run() final;

    // Around the making of the application object: true when the choice was made here (nobody had
    // made it in the environment), and is to be taken back once the object is made.
    static bool ChooseOwnEventLoop();
    static void EndEventLoopChoice(bool chosen);

    std::atomic_bool FTerminateRequested { false };
    // Wakes SleepUnlessTerminated at a stop request.
    std::mutex FSleepLock;
    std::condition_variable FSleepWake;
    std::atomic_bool FFreeOnTerminate { false };
    QMetaObject::Connection FFreeConnection;
};
