#pragma once
// What the pollers of both intruder families share: the panel they poll, its address and its
// identification job. TPanel is the family's panel, TExecutor its executor, TJob its job.
#include "intruder_link/udl_bulk_commands.h"
#include "intruder_link/udl_panel_poller.h"

template <class TPanel, class TExecutor, class TJob> class TUDLFamilyPanelPoller : public TUDLPanelPoller {
public:
    TPanel* const FPanel;

protected:
    TUDLFamilyPanelPoller(const QString& family, TPanel* pPanel, TExecutor* pExecutor,
        TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
        : TUDLPanelPoller(family, pExecutor, sink, timings)
        , FPanel(pPanel)
    {
    }

    QString PanelIP() const override { return FPanel ? FPanel->IP : QString(); }
    std::uint16_t PanelPort() const override { return FPanel ? FPanel->Port : 0; }
    std::unique_ptr<TUDLBulkCommands> IdentJob() const override
    {
        auto job = std::make_unique<TJob>(FPanel, TUDLBulkCommands::Identification, false);
        job->CreatePanelIdent();
        return job;
    }
};
