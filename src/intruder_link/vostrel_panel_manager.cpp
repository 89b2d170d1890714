/*
 * Tells the generic Vostrel poller whether the panel's counts are known and which status jobs to
 * send. The jobs are built from the zone, area and output counters that the identification reply
 * left in the panel's live link.
 */
#include "intruder_link/vostrel_panel_manager.h"

#include "model/vostrel/vostrel_panel.h"

TVostrelPanelManager::TVostrelPanelManager(TVostrelPanel* pPanel, TVostrelCommandExecutor* pExecutor,
    TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLFamilyPanelPoller(QStringLiteral("Vostrel"), pPanel, pExecutor, sink, timings)
{
}

TVostrelPanelManager::~TVostrelPanelManager()
{
    StopThread();
}

bool TVostrelPanelManager::CountsKnown() const
{
    // The counters stay below 0 until an identification reply was decoded; a count of 0 is known too.
    return FPanel->Live().Read([](const TLiveValues& v) {
        // All three counters must be known; a single unknown one keeps the result false.
        return v.Link.ZoneCounter >= 0 && v.Link.AreaCounter >= 0 && v.Link.PGMCounter >= 0;
    });
}

std::vector<std::unique_ptr<TUDLBulkCommands>> TVostrelPanelManager::StatusJobs() const
{
    const TLiveLink link = FPanel->Live().Read([](const TLiveValues& v) { return v.Link; });
    std::vector<std::unique_ptr<TUDLBulkCommands>> jobs;
    // A kind with no blocks gets no job, so a panel without zones sends no zone read.
    const auto add = [&](std::int32_t type, std::uint8_t sub, int blocks) {
        if (blocks <= 0)
            return;
        auto job = std::make_unique<TVostrelBulkCommands>(FPanel, type, false);
        // The last block is blocks − 1 and is read with all set, so 3 blocks give reads of blocks
        // 0, 1 and 2 with code 0x14.
        job->CreatePanelStatus(sub, 0x14, true, blocks - 1);
        jobs.push_back(std::move(job));
    };
    add(TUDLBulkCommands::ZoneStatus, 0x00, BlocksFor(link.ZoneCounter));
    // Areas are read in one block, and only when the panel has any areas.
    add(TUDLBulkCommands::AreaStatus, 0x20, link.AreaCounter > 0 ? 1 : 0);
    add(TUDLBulkCommands::OutputStatus, 0x40, BlocksFor(link.PGMCounter));
    return jobs;
}

void TVostrelPanelManager::LogStopped() const
{
    Debug(QStringLiteral("VostrelPanelManager Terminated"));
}
