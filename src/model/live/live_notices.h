#pragma once
// The one path by which a change of live state reaches the screen. Any thread posts (GUID, what
// changed); notices for one GUID are merged until they are delivered, and the first notice after a
// delivery posts one message through the program's message bridge. On the GUI thread the bridge's
// handler hands the whole batch to the listeners (the views), which look their items up by GUID and
// read the state there. A notice carries no pointer: an item freed (a reload) before the notice is
// delivered is simply not found.
#include "model/live/live_state.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <vector>

class TMessagingSystem;

struct TLiveNotice {
    QUuid Key;
    TLiveChanges Changes;
};

class TLiveNotices {
public:
    // The bridge message that tells the GUI thread notices are waiting; its text is empty.
    static constexpr qintptr WM_LIVE_STATE = 1024 + 4;

    using TListener = std::function<void(const std::vector<TLiveNotice>&)>;

    static TLiveNotices& Instance();

    TLiveNotices(const TLiveNotices&) = delete;
    TLiveNotices& operator=(const TLiveNotices&) = delete;

    // From now on notices go through this bridge (GUI thread; replaces an earlier one). The bridge gets
    // a handler of WM_LIVE_STATE that delivers at once; a caller that paces the delivery registers its
    // own handler afterwards, replacing it (watchdesk's main window does). Notices posted while no bridge
    // is connected are dropped: nothing shows them.
    void Connect(TMessagingSystem* bridge);
    // Stops using the bridge (the bridge calls it when it is freed); pending notices are dropped.
    void Disconnect(const TMessagingSystem* bridge);
    bool Connected() const;

    // Adds a listener (GUI thread). It runs for every delivered batch until context is freed or
    // RemoveListeners(context) is called.
    void AddListener(QObject* context, TListener listener);
    void RemoveListeners(const QObject* context);

    // Any thread: key changed in the ways named. Never blocks on the GUI.
    void Post(const QUuid& key, TLiveChanges changes);
    // GUI thread: takes the notices collected so far, one per GUID in the order first posted.
    std::vector<TLiveNotice> Take();
    // GUI thread: takes the waiting notices and hands them to the listeners (what the bridge's handler
    // does; tests may call it directly).
    void Deliver();
    // Notices waiting for delivery.
    int PendingCount() const;

private:
    TLiveNotices() = default;

    struct TListenerEntry {
        QPointer<QObject> Context;
        const QObject* ContextKey = nullptr;
        TListener Listener;
    };

    mutable QMutex FLock;
    TMessagingSystem* FBridge = nullptr; // under FLock
    bool FPosted = false; // under FLock: a message is on its way
    std::vector<TLiveNotice> FPending; // under FLock
    QHash<QUuid, std::size_t> FIndex; // under FLock: position of each key in FPending
    // GUI thread only.
    std::vector<TListenerEntry> FListeners;
};
