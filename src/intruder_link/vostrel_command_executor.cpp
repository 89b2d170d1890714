#include "intruder_link/vostrel_command_executor.h"

#include "model/resource_image_helpers.h"
#include "model/vantor_error.h"
#include "model/vostrel_panel.h"

namespace {

const QString Gray = QStringLiteral("gray_circle");
const QString Green = QStringLiteral("green_circle");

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
        if (!vostrel.EPGM) {
            rereadOnly = true;
            return {};
        }
        return TUDLCommandGenerator::PrepareWriteCommand(
            0x37, job.TainaMainaField, std::uint8_t(vostrel.EPGM->indexPosition & 0xFF), ch, 1);
    default:
        return CommonCommandStep(vostrel, ch);
    }
}

void TVostrelCommandExecutor::EditPanelSensorsOff()
{
    QMutexLocker lock(&FDisplayLock);
    if (FPanel->Live().Read([](const TLiveValues& v) { return v.Link.Status; }) == 4)
        return;
    try {
        FPanel->Live().Update([](TLiveValues& v) {
            v.Link.OldStatusLow = 0;
            v.Link.OldStatusHigh = 0;
            v.Indicator.Name = Gray;
        });
        for (const std::unique_ptr<TVostrelArea>& area : FPanel->VostrelAreas()) {
            // A plan's copy of the area shares this state: it turns grey with it.
            area->Live().Update([](TLiveValues& v) {
                v.Registers.OldRegisterValue = 0;
                v.Flags.Status = 0;
                v.Flags.Alarm = 0;
                v.Flags.ActiveTamper = false;
                v.Flags.Memory = false;
            });
            TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &area->Live(), false);
            for (TVostrelZone* zone : area->VostrelZones()) {
                TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &zone->Live(), false);
                zone->Live().SetOldRegisterValue(0);
            }
            for (TVostrelPGM* pgm : area->VostrelPGMs()) {
                TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &pgm->Live(), false);
                pgm->Live().SetOldRegisterValue(0);
            }
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Showing panel %1 offline failed: %2").arg(PanelText(), ErrorMessage(e)));
    }
    FPanel->Live().Update([](TLiveValues& v) {
        v.Link.Status = 4;
        v.Link.PreviousStatus = 4;
    });
    Log(QStringLiteral("Panel %1 shown offline").arg(PanelText()));
}

void TVostrelCommandExecutor::EditPanelSensorsOn()
{
    QMutexLocker lock(&FDisplayLock);
    if (FPanel->Live().Read([](const TLiveValues& v) { return v.Link.Status; }) != 4)
        return;
    try {
        TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Common, &FPanel->Live(), false);
        FPanel->Live().SetCircle(Green);
        for (const std::unique_ptr<TVostrelArea>& area : FPanel->VostrelAreas()) {
            TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::Common, &area->Live(), false);
            area->Live().SetCircle(Green);
            for (TVostrelZone* zone : area->VostrelZones()) {
                TResourceImageHelpers::ChangeIndicatorByPriority(
                    TEventPriority::Common, &zone->Live(), false);
                zone->Live().SetCircle(Green);
            }
            // Outputs keep the grey picture until their next state arrives, recorded as green.
            for (TVostrelPGM* pgm : area->VostrelPGMs()) {
                TResourceImageHelpers::ChangeIndicatorByPriority(TEventPriority::None, &pgm->Live(), false);
                pgm->Live().SetCircle(Green);
            }
        }
    } catch (const std::exception& e) {
        Log(QStringLiteral("Showing panel %1 online failed: %2").arg(PanelText(), ErrorMessage(e)));
    }
    FPanel->Live().Update([](TLiveValues& v) { v.Link.Status = 1; });
    Log(QStringLiteral("Panel %1 answers again").arg(PanelText()));
}
