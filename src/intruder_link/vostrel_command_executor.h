#pragma once
// The executor of one Vostrel panel: its jobs carry Vostrel items, a write session ends with the zone,
// area and output states read again, and a panel shown offline is shown online again as soon as a reply
// is read from it (a connection alone is not enough).
#include "intruder_link/udl_family_command_executor.h"
#include "intruder_link/vostrel_bulk_commands.h"
#include "intruder_link/vostrel_bulk_reply.h"
#include "model/vostrel_panel.h"

class TVostrelCommandExecutor final
    : public TUDLFamilyCommandExecutor<TVostrelPanel, TVostrelBulkReply, TVostrelBulkCommands> {
    Q_OBJECT

public:
    TVostrelCommandExecutor(
        TVostrelPanel* panel, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings = {});
    ~TVostrelCommandExecutor() override;

    // Grey panel, areas, zones and outputs; the trouble registers remembered as 0 (troubles standing at
    // the return are reported), each item's last state kept; Status and PreviousStatus 4.
    void EditPanelSensorsOff() override;
    // The panel green again, each item as its kept state shows it, and Status 1, when the panel is shown
    // offline.
    void EditPanelSensorsOn() override;

protected:
    std::unique_ptr<TUDLBulkReply> NewReply(const TUDLBulkCommands& job) const override;
    bool ReusesOpenConnection() const override { return true; }
    bool RereadsOutputs() const override { return true; }
    bool LogsReread() const override { return true; }
    QByteArray CommandStep(
        const TUDLBulkCommands& job, const QByteArray& ch, bool& rereadOnly) const override;
};
