#pragma once
// The views of the GUI thread, found by the GUID of the item they show. The registry listens to the
// live-state notices and hands each notice to the views of its GUID; a view that is gone has
// unregistered itself, so a notice for an item freed meanwhile reaches nobody.
#include "model/live/live_state.h"

#include <QHash>
#include <QList>
#include <QUuid>

// Implemented by whatever draws an item (plan icons, tree rows); GUI thread only.
class TLiveView {
public:
    virtual ~TLiveView() = default;
    // The item's live state changed in the ways named: read it again and redraw.
    virtual void LiveStateChanged(TLiveChanges changes) = 0;
};

class TLiveViews {
public:
    TLiveViews() = delete;

    // GUI thread. A view may be registered under one GUID at a time; registering again moves it.
    static void Register(const QUuid& key, TLiveView* view);
    static void Unregister(TLiveView* view);
    // The views registered under key (for tests and for the tree's selection).
    static QList<TLiveView*> ViewsOf(const QUuid& key);
};
