#pragma once
// The executor of one Kelto panel: its jobs carry Kelto items, it connects anew for every job, and a
// write session ends with the zone and area states read again. A panel shown offline is shown again at
// its first reply, and counts as online for good through its result thread.
#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/kelto_bulk_reply.h"
#include "intruder_link/udl_family_command_executor.h"
#include "model/kelto_panel.h"

class TKeltoCommandExecutor final
    : public TUDLFamilyCommandExecutor<TKeltoPanel, TKeltoBulkReply, TKeltoBulkCommands> {
    Q_OBJECT

public:
    TKeltoCommandExecutor(
        TKeltoPanel* panel, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings = {});
    ~TKeltoCommandExecutor() override;

    // Grey panel, areas, zones and sirens; the trouble registers remembered as 0, each item's last state
    // and alarm text kept; Status and PreviousStatus 4.
    void EditPanelSensorsOff() override;
    // The panel and each item as its kept state shows it, and Status 1, when the panel is shown offline.
    void EditPanelSensorsOn() override;

protected:
    std::unique_ptr<TUDLBulkReply> NewReply(const TUDLBulkCommands& job) const override;
    bool ReusesOpenConnection() const override { return false; }
    bool RereadsOutputs() const override { return false; }
    bool LogsReread() const override { return false; }
    QByteArray CommandStep(
        const TUDLBulkCommands& job, const QByteArray& ch, bool& rereadOnly) const override;
};
