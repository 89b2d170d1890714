/*
 * Decodes a Vostrel panel's zone, area and output status replies into the states, rows, pictures,
 * sounds and alarm steps of the items at each object position. DecodeStatus chooses the decoder by
 * command type. Each decoder walks the object bytes, finds the items at the byte's position and
 * decodes the byte once for each copy. The copies share a click flag by reference, and zones and
 * outputs also share a run that decides which copy reports. The class also answers the base
 * class's family questions: the rows' event type, which block replies may be decoded, and how the
 * panel's trouble priority is shown.
 */
#include "intruder_link/vostrel_result_thread.h"

#include "intruder_link/intruder_link_sink.h"
#include "intruder_link/udl_frame_codec.h"
#include "intruder_link/vostrel_command_executor.h"
#include "model/items/resource_image_helpers.h"
#include "model/live/state_picture.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"

#include <QStringList>

namespace {

using P = TEventPriority;

// The alarm type of a Vostrel area or zone: the message of a type that is new, and the restore message
// of an alarm that ended, into the values' status messages; the type's flag set. Returns the index of a
// new alarm's message, or −1.
int AlarmType(TLiveValues& v, std::uint8_t b, std::uint8_t objType, const TUDLResultThread::TItemTexts& t)
{
    const TPanelMsgObj msg = TBitwiseOperationHelper::CheckAlarmType(b, objType, t.Alarm);
    // The message's result minus one is the alarm kind, which indexes the item's alarm flags; a
    // byte without an alarm gives NotAlarm.
    const int kind = msg.VostrelPAnelStatusREsult() - 1;
    int rising = -1;
    // A kind whose flag is already set adds no message, so a standing alarm is not reported again
    // with every reply; only a real alarm's message counts as rising.
    if (!v.AlarmFlag(kind)) {
        v.Messages.Status.append(msg);
        if (kind != TAlarmFlags::NotAlarm)
            rising = int(v.Messages.Status.size()) - 1;
    }
    if (kind == TAlarmFlags::NotAlarm) {
        // At most one restore is added per byte: burglary is checked before panic, and panic
        // before fire. The flags are still those from before this byte, so the restore reads, for
        // example, "Restore" plus the burglary text.
        const QString* ended = v.isBurglaryAlarm() ? &t.Alarm.Burglary
            : v.isPanicAlarm()                     ? &t.Alarm.Panic
            : v.isFireAlarm()                      ? &t.Alarm.Fire
                                                   : nullptr;
        if (ended) {
            TPanelMsgObj restore(
                t.Restore + QLatin1Char(' ') + *ended, P::Restore, TBitwiseOperationHelper::Black);
            restore.SetStatus(true);
            v.Messages.Status.append(restore);
        }
    }
    // The kind's flag is set only after the checks above have read the flags as they were.
    v.SetAlarmFlag(kind, true);
    return rising;
}

} // namespace

TVostrelResultThread::TVostrelResultThread(TMasterObject* pMaster, TVostrelCommandExecutor* pExecutor,
    TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLFamilyResultThread(QStringLiteral("Vostrel"), pMaster, pExecutor, sink, timings)
    , EMaster(pMaster ? pMaster->VostrelMaster() : nullptr)
{
}

TVostrelResultThread::~TVostrelResultThread()
{
    StopThread();
}

std::int32_t TVostrelResultThread::RowEventType(const QString&) const
{
    // Every row of this family takes the "error" event type, whatever its text.
    return EventId(QStringLiteral("error"));
}

void TVostrelResultThread::ShowPanelPriority(TEventPriority priority, bool click, bool cleared)
{
    // Most status replies find a panel without trouble that shows so already.
    if (cleared && FPanel->Live().Read([](const TLiveValues& v) {
            return v.Indicator.Picture == StatePictureName(TStatePicture::Green)
                && v.Indicator.Name == StatePictureName(TStatePicture::Green);
        }))
        return;
    // The refresh is skipped only when both the picture and the name are already green; a cleared
    // trouble never clicks.
    TResourceImageHelpers::ChangeIndicatorByPriority(priority, &FPanel->Live(), cleared ? false : click);
}

void TVostrelResultThread::DecodeStatus(const TUDLBulkReply& reply)
{
    const auto& vostrel = static_cast<const TVostrelBulkReply&>(reply);
    switch (reply.CommandType) {
    case TUDLBulkCommands::ZoneStatus:
        ParsePanelStatusZone(vostrel);
        break;
    case TUDLBulkCommands::AreaStatus:
        ParsePanelStatusArea(vostrel);
        break;
    case TUDLBulkCommands::OutputStatus:
        ParsePanelStatusPGM(vostrel);
        break;
    // Any other command type is not decoded here.
    default:
        break;
    }
}

bool TVostrelResultThread::BlockUsable(const QByteArray& bytes) const
{
    // A block too short to reach its status byte is refused before that byte is read; otherwise
    // the code byte must be 0x94 and the status byte 0.
    if (!TUDLFrameCodec::HasByte(bytes, TUDLFrameCodec::StatusOffset)
        || TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::CodeOffset) != 0x94) {
        Debug(QStringLiteral("wrong COP in read status reply"));
        return false;
    }
    if (TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::StatusOffset) != 0) {
        Debug(QStringLiteral("wrong data in read status reply"));
        return false;
    }
    return true;
}

QString TVostrelResultThread::AreaPlanNames(const TVostrelArea& area) const
{
    // The area's own plan name comes first; only an area without one, and only when there is a
    // master, is named by the plans of its copies.
    const QString own = GetVirtualZoneNameById(area.VzoneID);
    if (!own.isEmpty() || !FMaster)
        return own;
    // The plans that show a copy of the area, in the site's order of plans.
    const QList<QUuid> shown = area.ShadowChildrenIDs.values();
    QStringList names;
    // The names follow the master's order of plans, each appears once, and they are joined by ",
    // "; copies on plans A and B give "A, B".
    for (const TvirtualZoneObject* plan : FMaster->VirtualZones())
        if (plan && shown.contains(plan->ID()) && !names.contains(plan->Name))
            names << plan->Name;
    return names.join(QStringLiteral(", "));
}

// ---- areas ----

void TVostrelResultThread::ParsePanelStatusArea(const TVostrelBulkReply& reply)
{
    try {
        // Positions count within each block, unlike those of zones and outputs.
        ForEachObjectByte(reply, true, [this](int position, int, std::uint8_t b) {
            const QList<TVostrelItemRef> matches = FPanel->FindItemsByIndex(position, TVostrelItemKind::Area);
            // Areas click when the panel was online before; zones and outputs use the opposite
            // test.
            bool click = PanelPreviousStatus() == 1;
            for (int i = 0; i < matches.size(); ++i)
                if (TVostrelArea* area = std::get<TVostrelArea*>(matches.at(i)))
                    DecodeArea(*area, b, i, int(matches.size()), click);
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("Exception in ParsePanelStatusArea: %1").arg(ErrorMessage(e)));
    }
}

void TVostrelResultThread::DecodeArea(TVostrelArea& area, std::uint8_t b, int index, int matches, bool& click)
{
    // Progress is shown for every area copy while the panel comes back, even one whose byte
    // changes nothing; zones show it only after a change.
    if (PanelPreviousStatus() == 4)
        Progress(index, matches - 1, area.Name);
    TDecoded d;
    DecodeItemByte(area.Live(), b, false, d, [&](TLiveValues& v, std::uint8_t old, const TItemTexts& t) {
        // Object type 1 marks an area. The index of a new alarm's message, or −1, goes into
        // Rising.
        d.Rising << AlarmType(v, b, 1, t);
        const TPanelMsgObj state = TBitwiseOperationHelper::CheckAreaState(b, v, t.Area);
        if (state.Status())
            v.Messages.Status.append(state);
        // A tamper from bit 5 can rise as an alarm. The memory from bit 6 is reported, but its
        // index is dropped, so it never rises.
        d.Rising << ReportFlag(v, v.Flags.ActiveTamper, old, b, 5,
            Reported(t.ActiveTamper, P::VostrelAreaTamper, TBitwiseOperationHelper::Firebrick));
        ReportFlag(v, v.Flags.Memory, old, b, 6,
            Reported(t.Memory, P::VostrelAreaMemory, TBitwiseOperationHelper::Firebrick));
    });
    if (d.Same)
        return;
    ShowItemMessages({ Tr("log_message_label_vostrel_area", "Vostrel area"), area.Name, false, area.Live(),
                         QStringLiteral("earea"), area.ID },
        d.Messages,
        { P::VostrelAlarm, P::VostrelAreaFullArm, P::VostrelAreaStayArm, P::VostrelAreaSleepArm,
            P::VostrelAreaTamper },
        P::VostrelAreaTamper, click);
    // The alarm step runs only for an alarm that rose, with the area's plan names and the alarm
    // message's own text.
    if (d.AlarmIndex >= 0)
        AlarmStep(AreaPlanNames(area), area.Name, QString(), QString(), d.Messages.at(d.AlarmIndex).Msg());
}

// ---- zones ----

void TVostrelResultThread::ParsePanelStatusZone(const TVostrelBulkReply& reply)
{
    try {
        ForEachObjectByte(reply, false, [this](int position, int, std::uint8_t b) {
            const QList<TVostrelZone*> copies
                = CopiesInOrder<TVostrelZone>(FPanel->FindItemsByIndex(position, TVostrelItemKind::Zone));
            bool click = PanelPreviousStatus() != 1;
            // One run is shared by all copies of the position, so only one copy's change makes
            // rows and mails.
            TCopyRun run = CopyRun(copies);
            for (int z = 0; z < copies.size(); ++z)
                DecodeZone(*copies.at(z), b, z, int(copies.size()), click, run);
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("Exception in ParsePanelStatusZone: %1").arg(ErrorMessage(e)));
    }
}

void TVostrelResultThread::DecodeZone(
    TVostrelZone& zone, std::uint8_t b, int index, int matches, bool& click, TCopyRun& run)
{
    TDecoded d;
    // A skipped zone decodes nothing and ends up Same.
    DecodeItemByte(
        zone.Live(), b, zone.IsSkipped, d, [&](TLiveValues& v, std::uint8_t old, const TItemTexts& t) {
            d.Rising << AlarmType(v, b, 2, t);
            // This is read before CheckZoneState updates the state, so AppendState can tell a
            // tamper that is new with this byte.
            const bool wasTampered = v.isTampered();
            const TPanelMsgObj state = TBitwiseOperationHelper::CheckZoneState(b, v, t.Zone);
            // A state without a text (bits 0-2 of 5 to 7) reports nothing.
            d.Rising << AppendState(v, state, !state.Msg().isEmpty(), wasTampered);
            // The memory (bit 5) and battery (bit 6) messages never rise as alarms.
            ReportFlag(v, v.Flags.Memory, old, b, 5,
                Reported(t.Memory, P::VostrelZoneMemory, TBitwiseOperationHelper::Firebrick));
            ReportFlag(v, v.Flags.BatteryFault, old, b, 6, Reported(t.Battery, P::Attention, 0));
            // Bit 7 is reported whenever it changes, in either direction. An old byte of 0x00 and
            // a new byte of 0x80 give the enabled text, and an unknown old byte of 255 reports it
            // on the first decode.
            v.Flags.RemoteBypassEnabled = TBitwiseOperationHelper::CheckBit(b, 7);
            if (BitChanged(old, b, 7))
                v.Messages.Status.append(
                    Reported(v.Flags.RemoteBypassEnabled ? t.RemoteBypassEnabled : t.RemoteBypassDisabled,
                        P::Common, 0));
        });
    if (d.Same)
        return;
    // Placed after the Same check, so an unchanged zone shows no progress.
    if (PanelPreviousStatus() == 4)
        Progress(index, matches - 1, zone.Name);
    const bool reports = run.Reports();
    ShowItemMessages({ Tr("log_message_label_vostrel_zone", "Vostrel zone"), zone.Name, true, zone.Live(),
                         QStringLiteral("ezone"), zone.ID, reports },
        d.Messages, { P::VostrelAlarm, P::VostrelZoneTamper }, P::VostrelZoneTamper, click);
    // Only the copy that reports runs the alarm step, and it names the plans its run collected.
    if (reports && d.AlarmIndex >= 0)
        AlarmStep(run.Plans, QString(), zone.Name, QString(), d.Messages.at(d.AlarmIndex).Msg());
}

// ---- outputs ----

void TVostrelResultThread::ParsePanelStatusPGM(const TVostrelBulkReply& reply)
{
    try {
        // Positions count over all blocks; the debug line gives the offset within the block.
        ForEachObjectByte(reply, false, [this](int position, int offset, std::uint8_t b) {
            const QList<TVostrelPGM*> copies
                = CopiesInOrder<TVostrelPGM>(FPanel->FindItemsByIndex(position, TVostrelItemKind::PGM));
            if (copies.isEmpty()) {
                Debug(QStringLiteral("No Match for index %1").arg(offset));
                return;
            }
            bool click = PanelPreviousStatus() != 1;
            // A fresh run for each position, shared by that position's copies.
            TCopyRun run;
            for (int o = 0; o < copies.size(); ++o)
                DecodePGM(*copies.at(o), b, o, int(copies.size()), click, run);
        });
    } catch (const std::exception& e) {
        Log(QStringLiteral("Exception in ParsePanelStatusPGM: %1").arg(ErrorMessage(e)));
    }
}

void TVostrelResultThread::DecodePGM(
    TVostrelPGM& pgm, std::uint8_t b, int index, int matches, bool& click, TCopyRun& run)
{
    // As with areas, progress is shown before the unchanged check.
    if (PanelPreviousStatus() == 4)
        Progress(index, matches - 1, QString(), pgm.Name);
    // An output keeps the priority of its last message (as a whole, not the highest).
    const auto shownPriority = [](P p) {
        // For example, the Attention priority of an enabled remote control shows as Common.
        return p == P::VostrelPGMDisabled || p == P::VostrelPGMActive || p == P::VostrelPGMSiren ? p
                                                                                                 : P::Common;
    };
    if (Unchanged(pgm.Live(), b, false, false))
        return;
    const TItemTexts& t = ItemTexts();
    TDecoded d;
    pgm.Live().Update([&](TLiveValues& v) {
        // The messages are cleared first, so even a byte equal to the remembered one leaves no
        // status messages.
        v.Messages.Status.clear();
        const std::uint8_t old = v.Registers.OldRegisterValue;
        // This is checked again inside the update step, because Unchanged read the byte outside
        // it.
        if (old == b) {
            d.Same = true;
            return;
        }
        // The state message always comes first, so d.Messages is never empty at last(). When bit 7
        // changed, its message is the last one and sets the priority.
        v.Messages.Status.append(TBitwiseOperationHelper::CheckPGMState(b, v, t.PGM));
        v.Flags.RemoteControlEnabled = TBitwiseOperationHelper::CheckBit(b, 7);
        if (BitChanged(old, b, 7))
            v.Messages.Status.append(v.Flags.RemoteControlEnabled
                    ? Reported(t.PGMRemoteEnabled, P::Attention, 0)
                    : Reported(t.PGMRemoteDisabled, P::VostrelPGMDisabled, 0));
        v.Registers.OldRegisterValue = b;
        d.Messages = v.Messages.Status;
        v.Messages.Status.clear();
        v.Priority = shownPriority(d.Messages.last().PriorityLevel());
    });
    if (d.Same)
        return;
    // A copy of an output whose change another copy reported shows it, with no row and no sound.
    const bool reports = run.Reports();
    // Output rows also take the "error" event type.
    const std::int32_t errorType = EventId(QStringLiteral("error"));
    const QString label = Tr("log_message_label_pgm", "PGM");
    bool confirm = false;
    for (const TPanelMsgObj& m : d.Messages) {
        // confirm is set again for each message, so the sound after the loop follows only the last
        // message's priority.
        confirm = reports && m.PriorityLevel() == P::VostrelPGMSiren;
        if (reports)
            ItemRow(label, pgm.Name, false, m, confirm, errorType, pgm.ID);
        // Once Blinking() is true, click stays false for the remaining messages and for the
        // following copies.
        if (click)
            click = !Blinking();
        QString image;
        TResourceImageHelpers::ExtractIndicatorByPriority(
            shownPriority(m.PriorityLevel()), &pgm.Live(), click, image);
        PostIndicatorChange(QStringLiteral("epgm"), pgm.ID, image);
    }
    // Song 5 plays without the fire alarm button.
    if (confirm)
        PlaySong(5, false);
}
