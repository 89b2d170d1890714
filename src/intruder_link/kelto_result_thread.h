#pragma once
// The result thread of one Kelto panel: decodes its zone, area and siren states. Its panel indicator
// goes to the panels tree as a "panel" text; it declares the panel online after its pause even when told
// to stop meanwhile.
#include "intruder_link/kelto_bulk_reply.h"
#include "intruder_link/udl_result_thread.h"

class TKeltoArea;
class TKeltoCommandExecutor;
class TKeltoMaster;
class TKeltoPanel;
class TKeltoSiren;
class TKeltoZone;

class TKeltoResultThread final : public TUDLResultThread {
    Q_OBJECT

public:
    TKeltoResultThread(TMasterObject* pMaster, TKeltoCommandExecutor* pExecutor, TIntruderLinkSink* sink,
        const TIntruderLinkTimings& timings = {});
    ~TKeltoResultThread() override;

    TKeltoMaster* const BMaster;

    void ParsePanelStatusArea(const TKeltoBulkReply& reply);
    void ParsePanelStatusZone(const TKeltoBulkReply& reply);
    void ParsePanelStatusSiren(const TKeltoBulkReply& reply);

protected:
    std::unique_ptr<TUDLBulkReply> NextReply(int waitMs) override;
    QUuid PanelId() const override;
    QString PanelName() const override;
    QString PanelIP() const override;
    std::uint16_t PanelPort() const override;
    TLiveState& PanelLive() const override;
    TEmailSettingsListPtr PanelEmailSettings() const override;
    bool IdentHasOutputs() const override { return false; }
    std::int32_t CommandErrorEventType(const TUDLCommandError& error) const override;
    void DecodeStatus(const TUDLBulkReply& reply) override;
    void ShowPanelPriority(TEventPriority priority, bool click, bool cleared) override;
    bool OnlineAfterStoppedPause() const override { return true; }
    QString OutputKindName() const override { return QStringLiteral("SIREN"); }
    QString StoppedLine() const override { return QStringLiteral("KeltoResultThread Terminated"); }

private:
    void DecodeArea(TKeltoArea& area, std::uint8_t b, int index, int matches, bool& click);
    void DecodeZone(TKeltoZone& zone, std::uint8_t b, int index, int matches, bool& click);
    void DecodeSiren(TKeltoSiren& siren, std::uint8_t b, int index, int matches, bool& click);

    TKeltoCommandExecutor* const FExecutor;
    TKeltoPanel* const FPanel;
};
