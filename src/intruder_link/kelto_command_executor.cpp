/*
 * Runs jobs for one Kelto panel on the family executor. NewReply copies the job's panel and items
 * into a Kelto reply. CommandStep builds the siren bypass write itself and leaves every other
 * command to the common step. EditPanelSensorsOff and EditPanelSensorsOn switch the panel's
 * display between offline grey and its kept state. Both hold FDisplayLock and test Link.Status 4
 * first, so they never run at once, and a repeated call does nothing.
 */
#include "intruder_link/kelto_command_executor.h"

#include "model/items/resource_image_helpers.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/state_picture.h"
#include "model/services/vantor_error.h"

TKeltoCommandExecutor::TKeltoCommandExecutor(
    TKeltoPanel* panel, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLFamilyCommandExecutor(QStringLiteral("Kelto"), panel, sink, timings)
{
}

TKeltoCommandExecutor::~TKeltoCommandExecutor()
{
    StopThread();
}

std::unique_ptr<TUDLBulkReply> TKeltoCommandExecutor::NewReply(const TUDLBulkCommands& job) const
{
    // The static_cast relies on every job given to this executor being a TKeltoBulkCommands.
    const auto& kelto = static_cast<const TKeltoBulkCommands&>(job);
    auto reply = std::make_unique<TKeltoBulkReply>();
    reply->CommandType = job.CommandType;
    reply->KeltoPanel = kelto.KeltoPanel;
    reply->KeltoZone = kelto.Ezone;
    reply->KeltoArea = kelto.EArea;
    reply->KeltoSiren = kelto.ESiren;
    return reply;
}

QByteArray TKeltoCommandExecutor::CommandStep(const TUDLBulkCommands& job, const QByteArray& ch, bool&) const
{
    const auto& kelto = static_cast<const TKeltoBulkCommands&>(job);
    switch (job.CommandType) {
    case TUDLBulkCommands::SirenBypass:
        // A siren bypass job with no siren gives an empty command.
        if (!kelto.ESiren)
            return {};
        // Write code 0x3A with the siren's index cut to its low byte, e.g. index 260 goes out as
        // 4.
        return TUDLCommandGenerator::PrepareWriteCommand(
            0x3A, job.TainaMainaField, std::uint8_t(kelto.ESiren->indexPosition & 0xFF), ch, 1);
    default:
        return CommonCommandStep(kelto, ch);
    }
}

void TKeltoCommandExecutor::EditPanelSensorsOff()
{
    QMutexLocker lock(&FDisplayLock);
    // Already offline: greying again would reset the trouble registers and log the change twice.
    if (FPanel->Live().Read([](const TLiveValues& v) { return v.Link.Status; }) == 4)
        return;
    try {
        // The panel's trouble registers start from "none": troubles that stand when the panel answers
        // again are new to the operator and are reported. Its items keep what they reported last (their
        // bytes and alarm texts), so that only what changes meanwhile is reported again.
        FPanel->Live().Update([](TLiveValues& v) {
            v.Link.OldStatusLow = 0;
            v.Link.OldStatusHigh = 0;
            v.Indicator.Name = StatePictureName(TStatePicture::Gray);
        });
        for (const std::unique_ptr<TKeltoArea>& area : FPanel->KeltoAreas()) {
            GreyItem(area->Live());
            if (TKeltoZoneList* zones = area->KeltoZones())
                for (const std::unique_ptr<TKeltoZone>& zone : *zones)
                    GreyItem(zone->Live());
            if (TKeltoSirenList* sirens = area->KeltoSirens())
                for (const std::unique_ptr<TKeltoSiren>& siren : *sirens)
                    GreyItem(siren->Live());
        }
    } catch (const std::exception& e) {
        // Returning here leaves Status as it was, so a later call tries the whole change again.
        Log(QStringLiteral("Showing panel %1 offline failed: %2").arg(PanelText(), ErrorMessage(e)));
        return;
    }
    // Status and PreviousStatus become 4 only after every item has been greyed.
    FPanel->Live().Update([](TLiveValues& v) {
        v.Link.Status = 4;
        v.Link.PreviousStatus = 4;
    });
    Log(QStringLiteral("Panel %1 shown offline").arg(PanelText()));
}

void TKeltoCommandExecutor::EditPanelSensorsOn()
{
    QMutexLocker lock(&FDisplayLock);
    // Only a panel shown offline is restored; any other status returns at once.
    if (FPanel->Live().Read([](const TLiveValues& v) { return v.Link.Status; }) != 4)
        return;
    try {
        // The panel's own indicator is recomputed for Common priority before its areas, zones and
        // sirens are restored.
        TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Common, &FPanel->Live(), false);
        for (const std::unique_ptr<TKeltoArea>& area : FPanel->KeltoAreas()) {
            RestoreItem(area->Live(), TEventPriority::Common);
            if (TKeltoZoneList* zones = area->KeltoZones())
                for (const std::unique_ptr<TKeltoZone>& zone : *zones)
                    RestoreItem(zone->Live(), TEventPriority::Common);
            if (TKeltoSirenList* sirens = area->KeltoSirens())
                for (const std::unique_ptr<TKeltoSiren>& siren : *sirens)
                    RestoreItem(siren->Live(), TEventPriority::Common);
        }
    } catch (const std::exception& e) {
        // Unlike going offline, a failure here does not return, so Status still becomes 1 below
        // and the panel is not left at 4.
        Log(QStringLiteral("Showing panel %1 online failed: %2").arg(PanelText(), ErrorMessage(e)));
    }
    ForgetHeldLooks();
    // Online again; the result thread makes it so for good (PreviousStatus) after its first replies.
    FPanel->Live().Update([](TLiveValues& v) { v.Link.Status = 1; });
}
