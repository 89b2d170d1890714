#pragma once
// The poller of one intruder panel: on a fixed rhythm it puts status jobs into the normal queue of the
// panel's executor, or identification jobs while the panel's item counts are not known yet. The
// executor's thread runs the poll at its time (see TUDLCommandExecutor::SetPollSource); the poller's own
// thread hands the poll over and waits for its stop. It never talks to the panel itself. A panel without a
// usable address is shown grey once and not polled.
//
// Polling asks only what exists: a kind whose count is 0 gets no job, a block beyond the count is not
// asked, and a panel with more than 128 zones or outputs has its first 128 polled.
#include "intruder_link/intruder_link_timings.h"
#include "intruder_link/udl_bulk_commands.h"
#include "model/services/thread_base.h"

#include <QString>

#include <memory>
#include <vector>

class TIntruderLinkSink;
class TSharedLog;
class TUDLCommandExecutor;

class TUDLPanelPoller : public TVantorThreadBase {
    Q_OBJECT

public:
    ~TUDLPanelPoller() override;

    // The number of blocks of 32 that count items fill, at most 4 (128 items); 0 for no items.
    static int BlocksFor(double count);

protected:
    TUDLPanelPoller(const QString& family, TUDLCommandExecutor* executor, TIntruderLinkSink* sink,
        const TIntruderLinkTimings& timings);

    void Execute() override;
    void HandleException(const QString& errorLine) override;
    void StopThread();
    void Debug(const QString& line) const;
    // One poll (the executor's thread): its jobs, and the milliseconds to the next one.
    int Poll(std::vector<std::unique_ptr<TUDLBulkCommands>>& jobs) const;

    // ---- what the families add ----
    virtual QString PanelIP() const = 0;
    virtual std::uint16_t PanelPort() const = 0;
    virtual bool CountsKnown() const = 0;
    virtual std::unique_ptr<TUDLBulkCommands> IdentJob() const = 0;
    // The status jobs of one pass, in the order queued.
    virtual std::vector<std::unique_ptr<TUDLBulkCommands>> StatusJobs() const = 0;
    virtual int PeriodMs() const = 0;
    virtual void LogStopped() const = 0;

    const QString FFamily;
    TUDLCommandExecutor* const Executor;
    TIntruderLinkSink* const FSink;
    const TIntruderLinkTimings FTimings;
    std::unique_ptr<TSharedLog> FLog;
};
