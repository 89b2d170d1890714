#pragma once
// The executor of one Kelto panel: its jobs carry Kelto items, it connects anew for every job, and a
// write session ends with the zone and area states read again. A panel shown offline comes back through
// its result thread.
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

    // Grey panel, areas, zones and sirens, remembered item values 255, last alarm texts empty; Status and
    // PreviousStatus 4.
    void EditPanelSensorsOff() override;

protected:
    std::unique_ptr<TUDLBulkReply> NewReply(const TUDLBulkCommands& job) const override;
    bool ReusesOpenConnection() const override { return false; }
    bool RereadsOutputs() const override { return false; }
    bool LogsReread() const override { return false; }
    QByteArray CommandStep(
        const TUDLBulkCommands& job, const QByteArray& ch, bool& rereadOnly) const override;
};
