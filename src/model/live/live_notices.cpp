#include "model/live/live_notices.h"

#include "model/services/messaging.h"
#include "model/services/vantor_log.h"

#include <QMutexLocker>

TLiveNotices& TLiveNotices::Instance()
{
    static TLiveNotices notices;
    return notices;
}

void TLiveNotices::Connect(TMessagingSystem* bridge)
{
    // The bridge lets go of the notices when it is freed.
    TMessagingSystem::SetClosingHook(
        [](const TMessagingSystem* closing) { TLiveNotices::Instance().Disconnect(closing); });
    // The default handler delivers each batch at once. A window that paces the delivery installs its own
    // handler of WM_LIVE_STATE after this call, which replaces this one (watchdesk's main window does).
    if (bridge)
        bridge->RegisterMessageHandler(WM_LIVE_STATE, [](TMessage&) { TLiveNotices::Instance().Deliver(); });
    QMutexLocker lock(&FLock);
    FBridge = bridge;
    FPosted = false;
    FPending.clear();
    FIndex.clear();
}

void TLiveNotices::Disconnect(const TMessagingSystem* bridge)
{
    QMutexLocker lock(&FLock);
    if (FBridge != bridge)
        return;
    FBridge = nullptr;
    FPosted = false;
    FPending.clear();
    FIndex.clear();
}

bool TLiveNotices::Connected() const
{
    QMutexLocker lock(&FLock);
    return FBridge != nullptr;
}

void TLiveNotices::AddListener(QObject* context, TListener listener)
{
    FListeners.push_back(TListenerEntry { context, context, std::move(listener) });
}

void TLiveNotices::RemoveListeners(const QObject* context)
{
    std::erase_if(FListeners, [context](const TListenerEntry& e) { return e.ContextKey == context; });
}

void TLiveNotices::Post(const QUuid& key, TLiveChanges changes)
{
    if (!changes)
        return;
    QMutexLocker lock(&FLock);
    if (!FBridge)
        return;
    const auto found = FIndex.constFind(key);
    if (found != FIndex.constEnd()) {
        FPending[found.value()].Changes |= changes;
    } else {
        FIndex.insert(key, FPending.size());
        FPending.push_back(TLiveNotice { key, changes });
    }
    if (FPosted)
        return;
    // The bridge only queues an event, so posting under the lock never waits for the GUI thread.
    FPosted = FBridge->PostMessage(WM_LIVE_STATE, QString());
}

std::vector<TLiveNotice> TLiveNotices::Take()
{
    QMutexLocker lock(&FLock);
    FPosted = false;
    FIndex.clear();
    return std::exchange(FPending, {});
}

void TLiveNotices::Deliver()
{
    const std::vector<TLiveNotice> batch = Take();
    if (batch.empty())
        return;
    // A listener may add or remove listeners: run over a copy, skipping those whose context is gone.
    const std::vector<TListenerEntry> listeners = FListeners;
    for (const TListenerEntry& entry : listeners) {
        if (entry.ContextKey && !entry.Context)
            continue;
        try {
            entry.Listener(batch);
        } catch (...) {
            // One failing view must not keep the others from their notices.
            TVantorLog::Caught("TLiveNotices::Deliver");
        }
    }
    std::erase_if(FListeners, [](const TListenerEntry& e) { return e.ContextKey && !e.Context; });
}

int TLiveNotices::PendingCount() const
{
    QMutexLocker lock(&FLock);
    return static_cast<int>(FPending.size());
}
