#pragma once
// The poller of a Vostrel panel: every second a zone job (the blocks its zones fill), an area job and an
// output job; every two seconds an identification job while the counts are unknown.
#include "intruder_link/udl_panel_poller.h"

class TVostrelCommandExecutor;
class TVostrelPanel;

class TVostrelPanelManager final : public TUDLPanelPoller {
    Q_OBJECT

public:
    TVostrelPanelManager(TVostrelPanel* pPanel, TVostrelCommandExecutor* pExecutor, TIntruderLinkSink* sink,
        const TIntruderLinkTimings& timings = {});
    ~TVostrelPanelManager() override;

    TVostrelPanel* const FPanel;

protected:
    QString PanelIP() const override;
    std::uint16_t PanelPort() const override;
    bool CountsKnown() const override;
    std::unique_ptr<TUDLBulkCommands> IdentJob() const override;
    std::vector<std::unique_ptr<TUDLBulkCommands>> StatusJobs() const override;
    int PeriodMs() const override { return FTimings.VostrelPollMs; }
    void LogStopped() const override;
};
