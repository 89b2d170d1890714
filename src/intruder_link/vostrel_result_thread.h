#pragma once
// The result thread of one Vostrel panel: decodes its zone, area and output states.
#include "intruder_link/udl_family_result_thread.h"
#include "intruder_link/vostrel_bulk_reply.h"
#include "intruder_link/vostrel_command_executor.h"

class TVostrelArea;
class TVostrelMaster;
class TVostrelPGM;
class TVostrelZone;

class TVostrelResultThread final : public TUDLFamilyResultThread<TVostrelCommandExecutor, TVostrelPanel> {
    Q_OBJECT

public:
    TVostrelResultThread(TMasterObject* pMaster, TVostrelCommandExecutor* pExecutor, TIntruderLinkSink* sink,
        const TIntruderLinkTimings& timings = {});
    ~TVostrelResultThread() override;

    TVostrelMaster* const EMaster;

    void ParsePanelStatusArea(const TVostrelBulkReply& reply);
    void ParsePanelStatusZone(const TVostrelBulkReply& reply);
    void ParsePanelStatusPGM(const TVostrelBulkReply& reply);

protected:
    bool IdentHasOutputs() const override { return true; }
    std::int32_t RowEventType(const QString& text) const override;
    void DecodeStatus(const TUDLBulkReply& reply) override;
    void ShowPanelPriority(TEventPriority priority, bool click, bool cleared) override;
    bool OnlineAfterStoppedPause() const override { return false; }
    QString OutputKindName() const override { return QStringLiteral("PGM"); }
    QString StoppedLine() const override { return QStringLiteral("Stopped VostrelResultThread"); }

    // A status reply that carries states.
    bool BlockUsable(const QByteArray& bytes) const override;

private:
    void DecodeArea(TVostrelArea& area, std::uint8_t b, int index, int matches, bool& click);
    // A zone or output is one of the copies of its position (index among matches): run says whether an
    // earlier copy reported the change already.
    void DecodeZone(TVostrelZone& zone, std::uint8_t b, int index, int matches, bool& click, TCopyRun& run);
    void DecodePGM(TVostrelPGM& pgm, std::uint8_t b, int index, int matches, bool& click, TCopyRun& run);
    // The plans an area's mail names: its own, else those of its copies.
    QString AreaPlanNames(const TVostrelArea& area) const;
};
