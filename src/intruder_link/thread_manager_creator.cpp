/*
 * Starts, indexes and stops the per-panel threads of the intruder link. Execute runs once on its
 * own thread: it starts an executor, poller and result thread for each panel, sets FAllStarted,
 * then idles until stopped. The six owner lists and the flag are guarded by FLock, so the Find
 * methods can be called from any thread while starts are in progress. The destructor stops this
 * thread first, then StopAll takes the lists out and stops the threads group by group.
 */
#include "intruder_link/thread_manager_creator.h"

#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/kelto_panel_manager.h"
#include "intruder_link/kelto_result_thread.h"
#include "intruder_link/shared_log.h"
#include "intruder_link/vostrel_command_executor.h"
#include "intruder_link/vostrel_panel_manager.h"
#include "intruder_link/vostrel_result_thread.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/plans/master_object.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

namespace {

// Once every panel's threads run, the creator only waits for its stop request (which wakes it).
constexpr int IdleWaitMs = 60000;

} // namespace

TThreadManagerCreator::TThreadManagerCreator(
    TMasterObject* pMaster, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : FMaster(pMaster)
    , FSink(sink)
    , FTimings(timings)
    , FLog(std::make_unique<TSharedLog>(QStringLiteral("VostrelManagerCreator.log")))
{
    setObjectName(QStringLiteral("TThreadManagerCreator "));
}

TThreadManagerCreator::~TThreadManagerCreator()
{
    // The creator's own thread is stopped first so that no start pass adds threads while StopAll
    // empties the lists.
    Terminate();
    WaitFor();
    StopAll();
}

void TThreadManagerCreator::HandleException(const QString& errorLine)
{
    // Errors from the thread base go to the same shared log as the start lines.
    FLog->Write(errorLine);
}

void TThreadManagerCreator::Execute()
{
    // A failure while starting a panel's threads ends the start; the threads started so far keep running.
    try {
        StartVostrelThreads();
        StartKeltoThreads();
    } catch (const std::exception& e) {
        FLog->Write(QStringLiteral("Starting the intruder link failed: %1").arg(ErrorMessage(e)));
    }
    {
        QMutexLocker lock(&FLock);
        // Set even after a failed start, since the start passes are over either way.
        FAllStarted = true;
    }
    // Nothing more to do until the stop request, which wakes the wait.
    while (!SleepUnlessTerminated(IdleWaitMs)) { }
}

void TThreadManagerCreator::StartVostrelThreads()
{
    const TVostrelMaster* master = FMaster ? FMaster->VostrelMaster() : nullptr;
    if (!master)
        return;
    for (TVostrelPanel* panel : master->VostrelPanels()) {
        // After a stop request every remaining panel is skipped, not started.
        if (!panel || Terminated())
            continue;
        // The executor is started first, because the poller and the result thread are built on its
        // pointer.
        auto executor = std::make_unique<TVostrelCommandExecutor>(panel, FSink, FTimings);
        executor->start();
        FLog->Write(QStringLiteral("Created VostrelCommandExecutor for %1").arg(panel->IP));
        auto poller = std::make_unique<TVostrelPanelManager>(panel, executor.get(), FSink, FTimings);
        poller->start();
        FLog->Write(QStringLiteral("Created VostrelPanelManager for %1").arg(panel->IP));
        auto results = std::make_unique<TVostrelResultThread>(FMaster, executor.get(), FSink, FTimings);
        results->start();
        FLog->Write(QStringLiteral("Created VostrelResultThread for %1").arg(panel->IP));
        // The lock is held only to add the three threads, so a Find sees a panel's executor once
        // its whole set is running.
        QMutexLocker lock(&FLock);
        PersonalExecutorList.push_back(std::move(executor));
        FVostrelPollers.push_back(std::move(poller));
        FVostrelResults.push_back(std::move(results));
    }
}

void TThreadManagerCreator::StartKeltoThreads()
{
    const TKeltoMaster* master = FMaster ? FMaster->KeltoMaster() : nullptr;
    if (!master)
        return;
    for (TKeltoPanel* panel : master->KeltoPanels()) {
        if (!panel || Terminated())
            continue;
        auto executor = std::make_unique<TKeltoCommandExecutor>(panel, FSink, FTimings);
        executor->start();
        FLog->Write(QStringLiteral("Created KeltoCommandExecutor for %1").arg(panel->IP));
        auto poller = std::make_unique<TKeltoPanelManager>(panel, executor.get(), FSink, FTimings);
        poller->start();
        FLog->Write(QStringLiteral("Created KeltoPanelManager for %1").arg(panel->IP));
        auto results = std::make_unique<TKeltoResultThread>(FMaster, executor.get(), FSink, FTimings);
        results->start();
        FLog->Write(QStringLiteral("Created KeltoResultThread for %1").arg(panel->IP));
        QMutexLocker lock(&FLock);
        PersonalKeltoExecutorList.push_back(std::move(executor));
        FKeltoPollers.push_back(std::move(poller));
        FKeltoResults.push_back(std::move(results));
    }
}

void TThreadManagerCreator::StopAll()
{
    // The lists leave the lock first: the waits below serve the GUI thread's queued calls, which may ask
    // for an executor meanwhile (and find none).
    std::vector<std::unique_ptr<TVostrelCommandExecutor>> vostrelExecutors;
    std::vector<std::unique_ptr<TKeltoCommandExecutor>> keltoExecutors;
    std::vector<std::unique_ptr<TVostrelPanelManager>> vostrelPollers;
    std::vector<std::unique_ptr<TKeltoPanelManager>> keltoPollers;
    std::vector<std::unique_ptr<TVostrelResultThread>> vostrelResults;
    std::vector<std::unique_ptr<TKeltoResultThread>> keltoResults;
    {
        QMutexLocker lock(&FLock);
        vostrelExecutors.swap(PersonalExecutorList);
        keltoExecutors.swap(PersonalKeltoExecutorList);
        vostrelPollers.swap(FVostrelPollers);
        keltoPollers.swap(FKeltoPollers);
        vostrelResults.swap(FVostrelResults);
        keltoResults.swap(FKeltoResults);
    }
    // Every thread is asked first, so they all wind down together; then each group is waited for and
    // freed: pollers before executors (no job reaches a freed executor), result threads before executors
    // (no reply is asked of a freed one).
    const auto ask = [](auto& group) {
        for (auto& thread : group)
            thread->Terminate();
    };
    ask(keltoPollers);
    ask(vostrelPollers);
    ask(vostrelResults);
    ask(keltoResults);
    ask(vostrelExecutors);
    ask(keltoExecutors);
    const auto stop = [this](auto& group, const char* name) {
        try {
            // A throwing wait is logged, and the groups after it are still stopped; the locals
            // free whatever is left when StopAll returns.
            for (auto& thread : group)
                thread->WaitFor();
            group.clear();
        } catch (const std::exception& e) {
            FLog->Write(
                QStringLiteral("Stopping the %1 failed: %2").arg(QLatin1String(name), ErrorMessage(e)));
        }
    };
    stop(keltoPollers, "Kelto pollers");
    stop(vostrelPollers, "Vostrel pollers");
    stop(vostrelResults, "Vostrel result threads");
    stop(keltoResults, "Kelto result threads");
    stop(vostrelExecutors, "Vostrel executors");
    stop(keltoExecutors, "Kelto executors");
}

TVostrelCommandExecutor* TThreadManagerCreator::FindExecutorByPanelID(const QUuid& ID) const
{
    QMutexLocker lock(&FLock);
    // The pointer stays owned by the list and is only valid until StopAll takes the list away;
    // after that the search finds nothing.
    for (const auto& executor : PersonalExecutorList)
        if (executor->PanelID == ID)
            return executor.get();
    return nullptr;
}

TKeltoCommandExecutor* TThreadManagerCreator::FindKeltoExecutorByPanelID(const QUuid& ID) const
{
    QMutexLocker lock(&FLock);
    for (const auto& executor : PersonalKeltoExecutorList)
        if (executor->PanelID == ID)
            return executor.get();
    return nullptr;
}

bool TThreadManagerCreator::AllStarted() const
{
    QMutexLocker lock(&FLock);
    return FAllStarted;
}

int TThreadManagerCreator::ThreadCount() const
{
    QMutexLocker lock(&FLock);
    // Three threads per panel: two Vostrel panels and one Kelto panel give 9.
    return int(PersonalExecutorList.size() + PersonalKeltoExecutorList.size() + FVostrelPollers.size()
        + FKeltoPollers.size() + FVostrelResults.size() + FKeltoResults.size());
}
