#pragma once
// The result thread of one Kelto panel: decodes its zone, area and siren states. Its panel indicator
// goes to the panels tree as a "panel" text; it declares the panel online after its pause even when told
// to stop meanwhile.
#include "intruder_link/kelto_bulk_reply.h"
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/udl_family_result_thread.h"

class TKeltoArea;
class TKeltoMaster;
class TKeltoSiren;
class TKeltoZone;

class TKeltoResultThread final : public TUDLFamilyResultThread<TKeltoCommandExecutor, TKeltoPanel> {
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
    bool IdentHasOutputs() const override { return false; }
    std::int32_t RowEventType(const QString& text) const override;
    void DecodeStatus(const TUDLBulkReply& reply) override;
    void ShowPanelPriority(TEventPriority priority, bool click, bool cleared) override;
    bool OnlineAfterStoppedPause() const override { return true; }
    QString OutputKindName() const override { return QStringLiteral("SIREN"); }
    QString StoppedLine() const override { return QStringLiteral("KeltoResultThread Terminated"); }

private:
    void DecodeArea(TKeltoArea& area, std::uint8_t b, int index, int matches, bool& click);
    // A zone or siren is one of the copies of its position (index among matches): run says whether an
    // earlier copy reported the change already.
    void DecodeZone(TKeltoZone& zone, std::uint8_t b, int index, int matches, bool& click, TCopyRun& run);
    void DecodeSiren(TKeltoSiren& siren, std::uint8_t b, int index, int matches, bool& click, TCopyRun& run);
    // What a decoded zone or siren shows: its progress step, the picture of a grey one that answers
    // without a message, its messages, and the alarm step of an alarm that rose, on the plans of run.
    // Only the first copy that takes the change makes rows, sounds and mails.
    void ShowDetector(const TShownItem& item, const TDecoded& d, TCopyRun& run, int index, int matches,
        std::initializer_list<TEventPriority> confirmed, bool& click);
    // The picture of an item's state (standing: the priority its state byte gives) once its alarm has
    // ended, without the alarm's overlay.
    void ShowStandingState(const QString& kind, const QUuid& id, TLiveState& live, TEventPriority standing);
};
