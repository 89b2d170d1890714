#pragma once
// Connects the live-state notices to a message bridge of its own for one test and records every batch
// delivered on the GUI thread. Header-only: only the test programs that link the model include it.
#include "model/live/live_notices.h"
#include "model/services/messaging.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <memory>
#include <vector>

namespace vantor::test {

class LiveNoticeRecorder {
public:
    LiveNoticeRecorder()
        : FOwner(std::make_unique<QObject>())
        , FBridge(new TMessagingSystem(FOwner.get()))
    {
        TLiveNotices::Instance().Connect(FBridge);
        TLiveNotices::Instance().AddListener(FOwner.get(), [this](const std::vector<TLiveNotice>& batch) {
            Batches.push_back(batch);
            DeliveredOnGuiThread
                = DeliveredOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }
    ~LiveNoticeRecorder()
    {
        TLiveNotices::Instance().RemoveListeners(FOwner.get());
        TLiveNotices::Instance().Disconnect(FBridge);
    }
    LiveNoticeRecorder(const LiveNoticeRecorder&) = delete;
    LiveNoticeRecorder& operator=(const LiveNoticeRecorder&) = delete;

    // Delivers what is waiting now, as the event loop would.
    void Deliver() { QCoreApplication::sendPostedEvents(FBridge); }
    // Everything delivered for key so far, merged.
    TLiveChanges ChangesOf(const QUuid& key) const
    {
        TLiveChanges all;
        for (const auto& batch : Batches)
            for (const TLiveNotice& n : batch)
                if (n.Key == key)
                    all |= n.Changes;
        return all;
    }
    int NoticeCount() const
    {
        int count = 0;
        for (const auto& batch : Batches)
            count += static_cast<int>(batch.size());
        return count;
    }
    void Clear() { Batches.clear(); }
    TMessagingSystem* Bridge() const { return FBridge; }

    std::vector<std::vector<TLiveNotice>> Batches;
    bool DeliveredOnGuiThread = true;

private:
    std::unique_ptr<QObject> FOwner;
    TMessagingSystem* FBridge; // child of FOwner
};

} // namespace vantor::test
