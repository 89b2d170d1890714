/*
 * Fills in the Kelto hooks of the family poller: whether the panel's zone and area counts are
 * known yet, and which status jobs one poll sends. Both read the panel's live link values in one
 * Read call, so the counts a poll uses come from a single snapshot.
 */
#include "intruder_link/kelto_panel_manager.h"

#include "model/kelto/kelto_panel.h"

TKeltoPanelManager::TKeltoPanelManager(TKeltoPanel* pPanel, TKeltoCommandExecutor* pExecutor,
    TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLFamilyPanelPoller(QStringLiteral("Kelto"), pPanel, pExecutor, sink, timings)
{
}

TKeltoPanelManager::~TKeltoPanelManager()
{
    // Stopped here, while this class's overrides still exist, so a poll still running on the
    // thread never calls into a half-destroyed object.
    StopThread();
}

bool TKeltoPanelManager::CountsKnown() const
{
    // The zone counter stays below 0 until an identification reply was decoded, which sets both.
    return FPanel->Live().Read(
        [](const TLiveValues& v) { return v.Link.ZoneCounter >= 0 && v.Link.AreaCounter >= 0; });
}

std::vector<std::unique_ptr<TUDLBulkCommands>> TKeltoPanelManager::StatusJobs() const
{
    const TLiveLink link = FPanel->Live().Read([](const TLiveValues& v) { return v.Link; });
    std::vector<std::unique_ptr<TUDLBulkCommands>> jobs;
    // A zone count that gives no block (none known, or zero zones) sends no zone job.
    // CreatePanelStatus takes the last block index counted from 0, so three blocks pass 2.
    const int zoneBlocks = BlocksFor(link.ZoneCounter);
    if (zoneBlocks > 0) {
        auto zones = std::make_unique<TKeltoBulkCommands>(FPanel, TUDLBulkCommands::ZoneStatus, false);
        zones->CreatePanelStatus(0x00, 0x14, zoneBlocks - 1);
        jobs.push_back(std::move(zones));
    }
    // Areas fit one block, so any positive count sends exactly that one.
    if (link.AreaCounter > 0) {
        auto areas = std::make_unique<TKeltoBulkCommands>(FPanel, TUDLBulkCommands::AreaStatus, false);
        areas->CreatePanelStatus(0x20, 0x14);
        jobs.push_back(std::move(areas));
    }
    // The panel reports no siren count: the first block is always asked.
    auto sirens = std::make_unique<TKeltoBulkCommands>(FPanel, TUDLBulkCommands::OutputStatus, false);
    sirens->CreatePanelStatus(0x80, 0x14);
    jobs.push_back(std::move(sirens));
    return jobs;
}

void TKeltoPanelManager::LogStopped() const
{
    Debug(QStringLiteral("KeltoPanelManager %1 stopped").arg(PanelIP()));
}
