#include "model/services/messaging.h"

#include "model/services/thread_base.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

#include <exception>

namespace {

// The event that carries one posted message to the bridge.
class TBridgeEvent : public QEvent {
public:
    static QEvent::Type EventType()
    {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit TBridgeEvent(TMessage message)
        : QEvent(EventType())
        , FMessage(std::move(message))
    {
    }
    TMessage FMessage;
};

} // namespace

QObject* TMessagingSystem::CheckedOwner(QObject* AOwner)
{
    const QCoreApplication* app = QCoreApplication::instance();
    const bool valid = AOwner != nullptr && app != nullptr && AOwner->thread() == app->thread()
        && QThread::currentThread() == app->thread();
    if (!valid)
        throw EVantorError(QStringLiteral("TMessagingSystem.Create failed. Invalid owner"));
    return AOwner;
}

TMessagingSystem::TMessagingSystem(QObject* AOwner)
    : QObject(CheckedOwner(AOwner))
{
    // Make sure the event type exists before any worker posts.
    TBridgeEvent::EventType();
}

namespace {
std::atomic<TMessagingSystem::TClosingHook> closingHook { nullptr };
}

void TMessagingSystem::SetClosingHook(TClosingHook hook)
{
    closingHook.store(hook);
}

TMessagingSystem::~TMessagingSystem()
{
    FClosing = true;
    if (TClosingHook hook = closingHook.load())
        hook(this);
}

bool TMessagingSystem::RegisterMessageHandler(qintptr uMsg, TMessageHandler Handler)
{
    QMutexLocker lock(&FCritSect);
    FHandlers[uMsg] = std::move(Handler);
    return true;
}

bool TMessagingSystem::PostMessage(qintptr uMsg, quintptr WParam, const QString& Text)
{
    if (FClosing || QCoreApplication::instance() == nullptr)
        return false;
    QCoreApplication::postEvent(
        this, new TBridgeEvent(TMessage { static_cast<quint32>(uMsg), WParam, Text }));
    return true;
}

void TMessagingSystem::SetErrorReporter(std::function<void(const QString&)> reporter)
{
    QMutexLocker lock(&FCritSect);
    FErrorReporter = std::move(reporter);
}

bool TMessagingSystem::event(QEvent* e)
{
    if (e->type() != TBridgeEvent::EventType())
        return QObject::event(e);
    Deliver(std::move(static_cast<TBridgeEvent*>(e)->FMessage));
    return true;
}

void TMessagingSystem::Deliver(TMessage message)
{
    // A handler that lets the event loop run (progress repaint, a short wait) must not have a later
    // message's handler run inside it: that one waits and runs right after, still in post order.
    if (FDispatching) {
        FPending.push_back(std::move(message));
        return;
    }
    const QPointer<TMessagingSystem> alive(this);
    FDispatching = true;
    Dispatch(message);
    while (alive && !FPending.empty()) {
        TMessage next = std::move(FPending.front());
        FPending.pop_front();
        Dispatch(next);
    }
    if (alive)
        FDispatching = false;
}

void TMessagingSystem::Dispatch(TMessage& message)
{
    TMessageHandler handler;
    {
        QMutexLocker lock(&FCritSect);
        const auto found = FHandlers.find(static_cast<qintptr>(message.Msg));
        if (found == FHandlers.end())
            return;
        handler = found->second; // a copy: the handler may replace itself while it runs
    }
    try {
        handler(message);
    } catch (...) {
        const QString line = TVantorThreadBase::FormatError(std::current_exception());
        std::function<void(const QString&)> reporter;
        {
            QMutexLocker lock(&FCritSect);
            reporter = FErrorReporter;
        }
        try {
            if (reporter)
                reporter(line);
            else
                TVantorLog::Warning("TMessagingSystem", line);
        } catch (...) {
            // Reporting must never take the GUI thread down: both lines go to the model's log instead.
            TVantorLog::Warning("TMessagingSystem", line);
            TVantorLog::Caught("TMessagingSystem: error reporter");
        }
    }
}
