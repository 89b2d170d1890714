#include "intruder_link/kelto_command_executor.h"

#include "intruder_link/kelto_bulk_commands.h"
#include "intruder_link/udl_command_generator.h"
#include "model/kelto_area.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/resource_image_helpers.h"
#include "model/vantor_error.h"
#include "model/vantor_settings.h"

TKeltoCommandExecutor::TKeltoCommandExecutor(
    TKeltoPanel* panel, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLCommandExecutor(QStringLiteral("Kelto"), panel->ID, panel->Live(), sink, timings)
    , FPanel(panel)
{
}

TKeltoCommandExecutor::~TKeltoCommandExecutor()
{
    StopThread();
}

std::unique_ptr<TKeltoBulkReply> TKeltoCommandExecutor::GetFirstReply(int waitMs)
{
    // Only this executor makes the replies of its queue, all of them Kelto replies.
    return std::unique_ptr<TKeltoBulkReply>(static_cast<TKeltoBulkReply*>(TakeReply(waitMs).release()));
}

std::unique_ptr<TUDLBulkReply> TKeltoCommandExecutor::NewReply(const TUDLBulkCommands& job) const
{
    const auto& kelto = static_cast<const TKeltoBulkCommands&>(job);
    auto reply = std::make_unique<TKeltoBulkReply>();
    reply->CommandType = job.CommandType;
    reply->KeltoPanel = kelto.KeltoPanel;
    reply->KeltoZone = kelto.Ezone;
    reply->KeltoArea = kelto.EArea;
    reply->KeltoSiren = kelto.ESiren;
    return reply;
}

std::unique_ptr<TUDLBulkCommands> TKeltoCommandExecutor::NewJob(std::int32_t commandType) const
{
    return std::make_unique<TKeltoBulkCommands>(FPanel, commandType, true);
}

QString TKeltoCommandExecutor::PanelPcId() const
{
    return FPanel->PCID.isEmpty() ? TVantorSettings::DefaultPanelPcId() : FPanel->PCID;
}

QString TKeltoCommandExecutor::PanelText() const
{
    return QStringLiteral("%1 (%2)").arg(FPanel->PanelName, FPanel->IP);
}

QByteArray TKeltoCommandExecutor::CommandStep(const TUDLBulkCommands& job, const QByteArray& ch, bool&) const
{
    const auto& kelto = static_cast<const TKeltoBulkCommands&>(job);
    switch (job.CommandType) {
    case TUDLBulkCommands::ZoneBypass:
        if (!kelto.Ezone)
            return {};
        return TUDLCommandGenerator::PrepareWriteCommand(
            0x35, job.TainaMainaField, std::uint8_t(kelto.Ezone->indexPosition & 0xFF), ch, 0);
    case TUDLBulkCommands::SirenBypass:
        if (!kelto.ESiren)
            return {};
        return TUDLCommandGenerator::PrepareWriteCommand(
            0x3A, job.TainaMainaField, std::uint8_t(kelto.ESiren->indexPosition & 0xFF), ch, 1);
    case TUDLBulkCommands::AreaSet:
        return TUDLCommandGenerator::PrepareWriteCommandGuard(
            0x31, job.TainaMainaField, ch, job.GuardGroup, job.GuardByte);
    case TUDLBulkCommands::AreaReset:
        return TUDLCommandGenerator::PrepareWriteCommandDISARM(0x33, job.TainaMainaField, ch, job.GuardGroup);
    default:
        return {};
    }
}

void TKeltoCommandExecutor::EditPanelSensorsOff()
{
    QMutexLocker lock(&FDisplayLock);
    if (FPanel->Live().Read([](const TLiveValues& v) { return v.Link.Status; }) == 4)
        return;
    try {
        // The panel's trouble registers start from "none": troubles that stand when the panel answers
        // again are new to the operator and are reported.
        FPanel->Live().Update([](TLiveValues& v) {
            v.Link.OldStatusLow = 0;
            v.Link.OldStatusHigh = 0;
            v.Indicator.Name = QStringLiteral("gray_circle");
        });
        for (const std::unique_ptr<TKeltoArea>& area : FPanel->KeltoAreas()) {
            TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &area->Live(), false);
            area->Live().Update([](TLiveValues& v) {
                v.Registers.OldRegisterValue = 255;
                v.Flags.Status = 0;
                v.Flags.Alarm = 0;
                v.Flags.ActiveTamper = false;
                v.Flags.Memory = false;
                v.Messages.PreviousAlarm.clear();
            });
            if (TKeltoZoneList* zones = area->KeltoZones())
                for (const std::unique_ptr<TKeltoZone>& zone : *zones) {
                    TResourceImageHelpers::ChangeIndicatorByPriority(
                        TEventPriority::None, &zone->Live(), false);
                    zone->Live().Update([](TLiveValues& v) {
                        v.Registers.OldRegisterValue = 255;
                        v.Messages.PreviousAlarm.clear();
                    });
                }
            if (TKeltoSirenList* sirens = area->KeltoSirens())
                for (const std::unique_ptr<TKeltoSiren>& siren : *sirens) {
                    TResourceImageHelpers::ChangeIndicatorByPriority(
                        TEventPriority::None, &siren->Live(), false);
                    siren->Live().SetOldRegisterValue(255);
                }
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Showing panel %1 offline failed: %2").arg(PanelText(), ErrorMessage(e)));
        return;
    }
    FPanel->Live().Update([](TLiveValues& v) {
        v.Link.Status = 4;
        v.Link.PreviousStatus = 4;
    });
    Log(QStringLiteral("Panel %1 shown offline").arg(PanelText()));
}
