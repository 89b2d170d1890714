#pragma once
// The one object through which the monitor starts, finds and stops the intruder link. At its first run
// it starts, for every Vostrel panel and then every Kelto panel of the site, an executor, a poller and a
// result thread; the operator commands find a panel's executor through it; freeing it stops every
// thread (all asked at once, then waited for in an order that never leaves a poller or a result thread
// with a freed executor) within about a second.
#include "intruder_link/intruder_link_timings.h"
#include "model/services/thread_base.h"

#include <QMutex>
#include <QUuid>

#include <memory>
#include <vector>

class TIntruderLinkSink;
class TKeltoCommandExecutor;
class TKeltoPanelManager;
class TKeltoResultThread;
class TMasterObject;
class TSharedLog;
class TVostrelCommandExecutor;
class TVostrelPanelManager;
class TVostrelResultThread;

class TThreadManagerCreator : public TVantorThreadBase {
    Q_OBJECT

public:
    // pMaster: the site whose panels get threads; sink: where everything the link shows goes. Both stay
    // the caller's and must outlive the manager. Call start() to run it.
    TThreadManagerCreator(
        TMasterObject* pMaster, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings = {});
    // Stops the manager and every thread it started, and frees them.
    ~TThreadManagerCreator() override;

    // The executor of that panel, or none; any thread.
    TVostrelCommandExecutor* FindExecutorByPanelID(const QUuid& ID) const;
    TKeltoCommandExecutor* FindKeltoExecutorByPanelID(const QUuid& ID) const;
    // Whether the start passes are done.
    bool AllStarted() const;
    // Threads started (executors, pollers, result threads), for the logs and tests.
    int ThreadCount() const;

protected:
    void Execute() override;
    void HandleException(const QString& errorLine) override;

private:
    void StartVostrelThreads();
    void StartKeltoThreads();
    void StopAll();

    TMasterObject* const FMaster;
    TIntruderLinkSink* const FSink;
    const TIntruderLinkTimings FTimings;
    std::unique_ptr<TSharedLog> FLog;

    mutable QMutex FLock;
    std::vector<std::unique_ptr<TVostrelCommandExecutor>> PersonalExecutorList; // under FLock
    std::vector<std::unique_ptr<TKeltoCommandExecutor>> PersonalKeltoExecutorList; // under FLock
    std::vector<std::unique_ptr<TVostrelPanelManager>> FVostrelPollers; // under FLock
    std::vector<std::unique_ptr<TKeltoPanelManager>> FKeltoPollers; // under FLock
    std::vector<std::unique_ptr<TVostrelResultThread>> FVostrelResults; // under FLock
    std::vector<std::unique_ptr<TKeltoResultThread>> FKeltoResults; // under FLock
    bool FAllStarted = false; // under FLock
};
