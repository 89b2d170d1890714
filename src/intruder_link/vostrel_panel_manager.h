#pragma once
// The poller of a Vostrel panel: every second a zone job (the blocks its zones fill), an area job and an
// output job; every two seconds an identification job while the counts are unknown.
#include "intruder_link/udl_family_panel_poller.h"
#include "intruder_link/vostrel_bulk_commands.h"
#include "intruder_link/vostrel_command_executor.h"

class TVostrelPanelManager final
    : public TUDLFamilyPanelPoller<TVostrelPanel, TVostrelCommandExecutor, TVostrelBulkCommands> {
    Q_OBJECT

public:
    TVostrelPanelManager(TVostrelPanel* pPanel, TVostrelCommandExecutor* pExecutor, TIntruderLinkSink* sink,
        const TIntruderLinkTimings& timings = {});
    ~TVostrelPanelManager() override;

protected:
    bool CountsKnown() const override;
    std::vector<std::unique_ptr<TUDLBulkCommands>> StatusJobs() const override;
    int PeriodMs() const override { return FTimings.VostrelPollMs; }
    void LogStopped() const override;
};
