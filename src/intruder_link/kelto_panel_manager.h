#pragma once
// The poller of a Kelto panel: every five seconds a zone job (the blocks its zones fill), an area job and
// a siren job; every two seconds an identification job while the counts are unknown.
#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/udl_family_panel_poller.h"

class TKeltoPanelManager final
    : public TUDLFamilyPanelPoller<TKeltoPanel, TKeltoCommandExecutor, TKeltoBulkCommands> {
    Q_OBJECT

public:
    TKeltoPanelManager(TKeltoPanel* pPanel, TKeltoCommandExecutor* pExecutor, TIntruderLinkSink* sink,
        const TIntruderLinkTimings& timings = {});
    ~TKeltoPanelManager() override;

protected:
    bool CountsKnown() const override;
    std::vector<std::unique_ptr<TUDLBulkCommands>> StatusJobs() const override;
    int PeriodMs() const override { return FTimings.KeltoPollMs; }
    void LogStopped() const override;
};
