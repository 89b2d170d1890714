#pragma once
// What the result threads of both intruder families share: the executor they take the replies of and
// the panel they decode for. TExecutor is the family's executor (Panel(), GetFirstReply()), TPanel its
// panel (ID, PanelName, IP, Port, Live(), EmailSettings()).
#include "intruder_link/udl_result_thread.h"

template <class TExecutor, class TPanel> class TUDLFamilyResultThread : public TUDLResultThread {
protected:
    TUDLFamilyResultThread(const QString& family, TMasterObject* pMaster, TExecutor* pExecutor,
        TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
        : TUDLResultThread(family, pMaster, pExecutor, sink, timings)
        , FExecutor(pExecutor)
        , FPanel(pExecutor->Panel())
    {
    }

    std::unique_ptr<TUDLBulkReply> NextReply(int waitMs) override
    {
        return FExecutor->GetFirstReply(waitMs, [this] { return Terminated(); });
    }
    QUuid PanelId() const override { return FPanel->ID; }
    QString PanelName() const override { return FPanel->PanelName; }
    QString PanelIP() const override { return FPanel->IP; }
    std::uint16_t PanelPort() const override { return FPanel->Port; }
    TLiveState& PanelLive() const override { return FPanel->Live(); }
    TEmailSettingsListPtr PanelEmailSettings() const override { return FPanel->EmailSettings(); }

    TExecutor* const FExecutor;
    TPanel* const FPanel;
};
