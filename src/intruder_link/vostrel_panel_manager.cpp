#include "intruder_link/vostrel_panel_manager.h"

#include "intruder_link/vostrel_bulk_commands.h"
#include "intruder_link/vostrel_command_executor.h"
#include "model/vostrel_panel.h"

TVostrelPanelManager::TVostrelPanelManager(TVostrelPanel* pPanel, TVostrelCommandExecutor* pExecutor,
    TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLPanelPoller(QStringLiteral("Vostrel"), pExecutor, sink, timings)
    , FPanel(pPanel)
{
}

TVostrelPanelManager::~TVostrelPanelManager()
{
    StopThread();
}

QString TVostrelPanelManager::PanelIP() const
{
    return FPanel ? FPanel->IP : QString();
}

std::uint16_t TVostrelPanelManager::PanelPort() const
{
    return FPanel ? FPanel->Port : 0;
}

bool TVostrelPanelManager::CountsKnown() const
{
    // The counters stay below 0 until an identification reply was decoded; a count of 0 is known too.
    return FPanel->Live().Read([](const TLiveValues& v) {
        return v.Link.ZoneCounter >= 0 && v.Link.AreaCounter >= 0 && v.Link.PGMCounter >= 0;
    });
}

std::unique_ptr<TUDLBulkCommands> TVostrelPanelManager::IdentJob() const
{
    auto job = std::make_unique<TVostrelBulkCommands>(FPanel, TUDLBulkCommands::Identification, false);
    job->CreatePanelIdent();
    return job;
}

std::vector<std::unique_ptr<TUDLBulkCommands>> TVostrelPanelManager::StatusJobs() const
{
    const TLiveLink link = FPanel->Live().Read([](const TLiveValues& v) { return v.Link; });
    std::vector<std::unique_ptr<TUDLBulkCommands>> jobs;
    const auto add = [&](std::int32_t type, std::uint8_t sub, int blocks) {
        if (blocks <= 0)
            return;
        auto job = std::make_unique<TVostrelBulkCommands>(FPanel, type, false);
        job->CreatePanelStatus(sub, 0x14, true, blocks - 1);
        jobs.push_back(std::move(job));
    };
    add(TUDLBulkCommands::ZoneStatus, 0x00, BlocksFor(link.ZoneCounter));
    add(TUDLBulkCommands::AreaStatus, 0x20, link.AreaCounter > 0 ? 1 : 0);
    add(TUDLBulkCommands::OutputStatus, 0x40, BlocksFor(link.PGMCounter));
    return jobs;
}

void TVostrelPanelManager::LogStopped() const
{
    Debug(QStringLiteral("VostrelPanelManager Terminated"));
}
