#pragma once
// What the executors of both intruder families share: the panel they serve, its replies and jobs, and
// the commands both families write alike. TPanel is the family's panel, TReply and TJob its reply and
// job (a job carries the zone it bypasses as Ezone).
#include "intruder_link/udl_bulk_commands.h"
#include "intruder_link/udl_command_executor.h"
#include "intruder_link/udl_command_generator.h"
#include "model/vantor_settings.h"

template <class TPanel, class TReply, class TJob>
class TUDLFamilyCommandExecutor : public TUDLCommandExecutor {
public:
    TPanel* Panel() const { return FPanel; }
    // The oldest reply, waiting up to waitMs for one; none when none came (result thread).
    // stopped: the reader's stop request, which ends the wait too.
    std::unique_ptr<TReply> GetFirstReply(int waitMs = 0, const std::function<bool()>& stopped = {})
    {
        // Only this executor makes the replies of its queue, all of them of its family.
        return std::unique_ptr<TReply>(static_cast<TReply*>(TakeReply(waitMs, stopped).release()));
    }

protected:
    TUDLFamilyCommandExecutor(
        const QString& family, TPanel* panel, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
        : TUDLCommandExecutor(family, panel->ID, panel->Live(), sink, timings)
        , FPanel(panel)
    {
    }

    std::unique_ptr<TUDLBulkCommands> NewJob(std::int32_t commandType) const override
    {
        return std::make_unique<TJob>(FPanel, commandType, true);
    }
    QString PanelPcId() const override
    {
        return FPanel->PCID.isEmpty() ? TVantorSettings::DefaultPanelPcId() : FPanel->PCID;
    }
    QString PanelText() const override
    {
        return QStringLiteral("%1 (%2)").arg(FPanel->PanelName, FPanel->IP);
    }
    QString PanelName() const override { return FPanel->PanelName; }

    // The write command of a zone bypass, area set or area reset job; none for other jobs.
    QByteArray CommonCommandStep(const TJob& job, const QByteArray& ch) const
    {
        switch (job.CommandType) {
        case TUDLBulkCommands::ZoneBypass:
            if (!job.Ezone)
                return {};
            return TUDLCommandGenerator::PrepareWriteCommand(
                0x35, job.TainaMainaField, std::uint8_t(job.Ezone->indexPosition & 0xFF), ch, 0);
        case TUDLBulkCommands::AreaSet:
            return TUDLCommandGenerator::PrepareWriteCommandGuard(
                0x31, job.TainaMainaField, ch, job.GuardGroup, job.GuardByte);
        case TUDLBulkCommands::AreaReset:
            return TUDLCommandGenerator::PrepareWriteCommandDISARM(
                0x33, job.TainaMainaField, ch, job.GuardGroup);
        default:
            return {};
        }
    }

    TPanel* const FPanel;
};
