#pragma once
// The executor of one Vostrel panel: its jobs carry Vostrel items, a write session ends with the zone,
// area and output states read again, and a panel shown offline is shown online again as soon as it
// takes a connection.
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

    // Grey panel, areas, zones and outputs, remembered values 0; Status and PreviousStatus 4.
    void EditPanelSensorsOff() override;
    // The panel, its areas and zones green again and Status 1, when the panel is shown offline.
    void EditPanelSensorsOn() override;

protected:
    std::unique_ptr<TUDLBulkReply> NewReply(const TUDLBulkCommands& job) const override;
    bool ReusesOpenConnection() const override { return true; }
    bool RereadsOutputs() const override { return true; }
    bool LogsReread() const override { return true; }
    QByteArray CommandStep(
        const TUDLBulkCommands& job, const QByteArray& ch, bool& rereadOnly) const override;
};
