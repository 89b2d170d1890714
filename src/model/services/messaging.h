#pragma once
// The bridge through which any thread hands a short numbered text to the GUI thread: PostMessage() queues
// an event to a bridge object that lives on the GUI thread, and the handler registered for the number
// runs there.
//
// Guarantees: handlers run on the GUI thread, one at a time (a message that arrives while a handler spins
// the event loop waits until that handler has returned), in the order in which the messages were posted.
// A message whose number has no handler is dropped. An exception thrown by a handler is caught and
// reported (SetErrorReporter), never passed on to Qt.
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <unordered_map>

// One delivered message. The text is the message's own copy: the handler may keep or drop it.
struct TMessage {
    quint32 Msg = 0;
    quintptr WParam = 0;
    QString Text;
};

using TMessageHandler = std::function<void(TMessage&)>;

class TMessagingSystem : public QObject {
    Q_OBJECT

public:
    static constexpr qintptr WM_USER = 1024;
    // Loader, save and camera status texts to the main window ("KVP LOADED", "UPDATE|...", ...).
    static constexpr qintptr WM_WORKER_STATUS = WM_USER + 1;
    // Camera commands to the camera thread's handler ("CMD WRITE|...").
    static constexpr qintptr WM_CAMERA_COMMAND = WM_USER + 2;
    // Indicator updates to the monitor's main window ("kind:{GUID}:image").
    static constexpr qintptr WM_UPDATE_INDICATOR = WM_USER + 3;

    // AOwner is the window the bridge serves: a QObject living on the GUI thread; the bridge must be
    // made on the GUI thread too. It becomes the owner's child (freed with it unless freed before).
    // Any other owner raises EVantorError "TMessagingSystem.Create failed. Invalid owner".
    explicit TMessagingSystem(QObject* AOwner);
    ~TMessagingSystem() override;

    TMessagingSystem(const TMessagingSystem&) = delete;
    TMessagingSystem& operator=(const TMessagingSystem&) = delete;

    // Adds the handler for uMsg or replaces the one registered before; any thread. Returns true.
    bool RegisterMessageHandler(qintptr uMsg, TMessageHandler Handler);

    // Queues the message for the GUI thread and returns at once; any thread. False when the bridge is
    // being destroyed or no application object exists (the message is then lost).
    bool PostMessage(qintptr uMsg, quintptr WParam, const QString& Text);
    bool PostMessage(qintptr uMsg, const QString& Text) { return PostMessage(uMsg, 0, Text); }

    // Receives "ERROR: Message: %s, Class: %s, Stack: %s" for every exception a handler throws (on the
    // GUI thread). Without one, the line goes to the Qt warning output.
    void SetErrorReporter(std::function<void(const QString&)> reporter);

    // Runs first in the destructor of every bridge, with the bridge: whoever posts through a bridge
    // from other threads (the live notices) lets go of it there. Set once, before any bridge goes.
    using TClosingHook = void (*)(const TMessagingSystem*);
    static void SetClosingHook(TClosingHook hook);

protected:
    bool event(QEvent* e) override;

private:
    static QObject* CheckedOwner(QObject* AOwner);
    void Deliver(TMessage message);
    void Dispatch(TMessage& message);

    mutable QMutex FCritSect;
    std::unordered_map<qintptr, TMessageHandler> FHandlers;
    std::function<void(const QString&)> FErrorReporter;
    std::atomic_bool FClosing { false };
    // GUI thread only: a handler is running; messages delivered meanwhile wait in FPending.
    bool FDispatching = false;
    std::deque<TMessage> FPending;
};
