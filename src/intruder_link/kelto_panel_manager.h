#pragma once
// The poller of a Kelto panel: every five seconds a zone job (the blocks its zones fill), an area job and
// a siren job; every two seconds an identification job while the counts are unknown.
#include "intruder_link/udl_panel_poller.h"

class TKeltoCommandExecutor;
class TKeltoPanel;

class TKeltoPanelManager final : public TUDLPanelPoller {
    Q_OBJECT

public:
    TKeltoPanelManager(TKeltoPanel* pPanel, TKeltoCommandExecutor* pExecutor, TIntruderLinkSink* sink,
        const TIntruderLinkTimings& timings = {});
    ~TKeltoPanelManager() override;

    TKeltoPanel* const FPanel;

protected:
    QString PanelIP() const override;
    std::uint16_t PanelPort() const override;
    bool CountsKnown() const override;
    std::unique_ptr<TUDLBulkCommands> IdentJob() const override;
    std::vector<std::unique_ptr<TUDLBulkCommands>> StatusJobs() const override;
    int PeriodMs() const override { return FTimings.KeltoPollMs; }
    void LogStopped() const override;
};
