/*
 * Builds the replies and the write steps of a Vostrel panel's jobs, and shows the panel offline
 * and online again. NewReply copies the job's command type, panel and targets into the reply, so
 * the result thread decodes against the same items the job named. CommandStep turns an output
 * write into a write frame and passes every other command to the common steps. EditPanelSensorsOff
 * and EditPanelSensorsOn both hold FDisplayLock and use Link.Status 4 as the offline mark, so each
 * acts only when the panel is in the other state.
 */
#include "intruder_link/vostrel_command_executor.h"

#include "model/items/resource_image_helpers.h"
#include "model/live/state_picture.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_panel.h"

namespace {

// Resolved once, when the program starts, and shared by every executor.
const QString Gray = StatePictureName(TStatePicture::Gray);
const QString Green = StatePictureName(TStatePicture::Green);

} // namespace

TVostrelCommandExecutor::TVostrelCommandExecutor(
    TVostrelPanel* panel, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLFamilyCommandExecutor(QStringLiteral("Vostrel"), panel, sink, timings)
{
}

TVostrelCommandExecutor::~TVostrelCommandExecutor()
{
    StopThread();
}

std::unique_ptr<TUDLBulkReply> TVostrelCommandExecutor::NewReply(const TUDLBulkCommands& job) const
{
    // The cast needs every job given to this executor to be a TVostrelBulkCommands.
    const auto& vostrel = static_cast<const TVostrelBulkCommands&>(job);
    auto reply = std::make_unique<TVostrelBulkReply>();
    reply->CommandType = job.CommandType;
    reply->VostrelPanel = vostrel.VostrelPanel;
    reply->VostrelEzone = vostrel.Ezone;
    reply->VostrelPGM = vostrel.EPGM;
    reply->EAreaBulkReply = vostrel.EArea;
    return reply;
}

QByteArray TVostrelCommandExecutor::CommandStep(
    const TUDLBulkCommands& job, const QByteArray& ch, bool& rereadOnly) const
{
    const auto& vostrel = static_cast<const TVostrelBulkCommands&>(job);
    switch (job.CommandType) {
    case TUDLBulkCommands::PGMSet:
        // With no target output there is nothing to write: the step is marked as a reread only,
        // with an empty frame.
        if (!vostrel.EPGM) {
            rereadOnly = true;
            return {};
        }
        // Only the low byte of the output's position goes into the frame; for example,
        // indexPosition 260 gives 4.
        return TUDLCommandGenerator::PrepareWriteCommand(
            0x37, job.TainaMainaField, std::uint8_t(vostrel.EPGM->indexPosition & 0xFF), ch, 1);
    default:
        return CommonCommandStep(vostrel, ch);
    }
}

void TVostrelCommandExecutor::EditPanelSensorsOff()
{
    QMutexLocker lock(&FDisplayLock);
    // A panel that is already offline is left alone, so a repeated loss greys nothing twice and
    // logs no second line.
    if (FPanel->Live().Read([](const TLiveValues& v) { return v.Link.Status; }) == 4)
        return;
    try {
        // The panel's troubles start from "none": those standing when it answers again are reported.
        // Its items keep what they reported last, so that only what changes meanwhile is reported again.
        FPanel->Live().Update([](TLiveValues& v) {
            v.Link.OldStatusLow = 0;
            v.Link.OldStatusHigh = 0;
            v.Indicator.Name = Gray;
        });
        for (const std::unique_ptr<TVostrelArea>& area : FPanel->VostrelAreas()) {
            // A plan's copy of the area shares this state: it turns grey with it.
            GreyItem(area->Live());
            for (TVostrelZone* zone : area->VostrelZones())
                GreyItem(zone->Live());
            for (TVostrelPGM* pgm : area->VostrelPGMs())
                GreyItem(pgm->Live());
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Showing panel %1 offline failed: %2").arg(PanelText(), ErrorMessage(e)));
    }
    // This runs outside the try, so Status becomes 4 even when greying fails, and
    // EditPanelSensorsOn can still bring the panel back; PreviousStatus 4 makes the result thread
    // show load progress while it decodes.
    FPanel->Live().Update([](TLiveValues& v) {
        v.Link.Status = 4;
        v.Link.PreviousStatus = 4;
    });
    Log(QStringLiteral("Panel %1 shown offline").arg(PanelText()));
}

void TVostrelCommandExecutor::EditPanelSensorsOn()
{
    QMutexLocker lock(&FDisplayLock);
    // Only a panel shown offline is changed; an online panel keeps its pictures.
    if (FPanel->Live().Read([](const TLiveValues& v) { return v.Link.Status; }) != 4)
        return;
    try {
        TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Common, &FPanel->Live(), false);
        FPanel->Live().SetCircle(Green);
        // Each item shows again what it showed before the loss; what the panel reports differently now is
        // decoded and reported by the next status replies.
        for (const std::unique_ptr<TVostrelArea>& area : FPanel->VostrelAreas()) {
            RestoreItem(area->Live(), TEventPriority::Common);
            for (TVostrelZone* zone : area->VostrelZones())
                RestoreItem(zone->Live(), TEventPriority::Common);
            for (TVostrelPGM* pgm : area->VostrelPGMs())
                RestoreItem(pgm->Live(), TEventPriority::None);
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Showing panel %1 online failed: %2").arg(PanelText(), ErrorMessage(e)));
    }
    ForgetHeldLooks();
    // Status 1 is set last, after the pictures; PreviousStatus is not touched here.
    FPanel->Live().Update([](TLiveValues& v) { v.Link.Status = 1; });
}
