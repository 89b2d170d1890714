/*
 * Turns a Kelto panel's status replies into the live values, message rows and pictures of its
 * areas, zones and sirens. DecodeStatus routes each reply by its command type to a parser, which
 * walks the reply's object bytes and decodes each byte into every item the panel holds at that
 * position. Each decoder changes an item's live values inside DecodeItemByte, which gives back in
 * TDecoded whether anything changed, the rows added and which of them are rising alarms. Only then
 * are pictures and rows posted. Zone and siren copies at one position share a TCopyRun across the
 * loop.
 */
#include "intruder_link/kelto_result_thread.h"

#include "intruder_link/intruder_link_sink.h"
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/udl_frame_codec.h"
#include "model/items/resource_image_helpers.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/state_picture.h"
#include "model/plans/master_object.h"

namespace {

using P = TEventPriority;

// The alarm type of a Kelto area or zone, told apart by the last alarm text: the message of a new
// burglary, panic or fire alarm, and the restore message of one that ended (named by its alarm flag). Returns
// the index of a new alarm's message, or −1.
int AlarmType(TLiveValues& v, std::uint8_t b, std::uint8_t objType, const TUDLResultThread::TItemTexts& t)
{
    const TPanelMsgObj msg = TBitwiseOperationHelper::CheckAlarmType(b, objType, t.Alarm);
    const int kind = msg.VostrelPAnelStatusREsult() - 1;
    int rising = -1;
    // A row needs all three: a text other than the last alarm text (so a repeated reply adds
    // nothing), a real alarm kind, and that kind's flag not already raised.
    if (msg.Msg() != v.Messages.PreviousAlarm && kind != TAlarmFlags::NotAlarm && !v.AlarmFlag(kind)) {
        v.Messages.Status.append(msg);
        // The row's index in Status, for the caller to mark as a rising alarm.
        rising = int(v.Messages.Status.size()) - 1;
    }
    // The byte says no alarm while a flag is still up. With several flags up, fire is named before
    // panic, panic before burglary.
    if (kind == TAlarmFlags::NotAlarm && (v.isBurglaryAlarm() || v.isPanicAlarm() || v.isFireAlarm())) {
        // The row is written whole in the language of now: the ended alarm's text is taken by its type
        // from this reply's texts, not as it was written when the alarm rose (maybe in another language).
        const QString& ended = v.isFireAlarm() ? t.Alarm.Fire
            : v.isPanicAlarm()                 ? t.Alarm.Panic
                                               : t.Alarm.Burglary;
        TPanelMsgObj restore(
            t.Restore + QLatin1Char(' ') + ended, P::Restore, TBitwiseOperationHelper::Black);
        restore.SetStatus(true);
        v.Messages.Status.append(restore);
    }
    v.SetAlarmFlag(kind, true);
    // Kept even when no row was made, so the next identical byte is recognised as a repeat.
    v.Messages.PreviousAlarm = msg.Msg();
    return rising;
}

// A flag of bits 5 and 6 of an area or zone: reported when it comes and, restored, when it goes.
void FlagWithRestore(TLiveValues& v, bool& flag, bool set, bool changed, const QString& text, P priority,
    std::uint32_t color, const QString& restoreWord)
{
    // Set: a row only when the bit changed, but the flag is raised either way.
    if (set) {
        if (changed)
            v.Messages.Status.append(TUDLResultThread::Reported(text, priority, color));
        flag = true;
    } else {
        // A restore row needs the flag raised before and the bit changed. For example, the memory
        // bit going from 1 to 0 adds the restore word, a space and the memory text, at Common
        // priority with color 0.
        if (flag && changed)
            v.Messages.Status.append(
                TUDLResultThread::Reported(restoreWord + QLatin1Char(' ') + text, P::Common, 0));
        flag = false;
    }
}

} // namespace

TKeltoResultThread::TKeltoResultThread(TMasterObject* pMaster, TKeltoCommandExecutor* pExecutor,
    TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLFamilyResultThread(QStringLiteral("Kelto"), pMaster, pExecutor, sink, timings)
    , BMaster(pMaster ? pMaster->KeltoMaster() : nullptr)
{
}

TKeltoResultThread::~TKeltoResultThread()
{
    StopThread();
}

std::int32_t TKeltoResultThread::RowEventType(const QString& text) const
{
    return EventId(text);
}

void TKeltoResultThread::ShowPanelPriority(TEventPriority priority, bool click, bool cleared)
{
    // Most status replies find a panel without trouble that shows so already: posting its green picture
    // again would only wake the screen for nothing.
    const bool shownAlready = cleared && !click && FPanel->Live().Read([](const TLiveValues& v) {
        return v.Indicator.Source == TIndicatorSource::Resource
            && v.Indicator.Picture == StatePictureName(TStatePicture::Green)
            && v.Indicator.Name == StatePictureName(TStatePicture::Green);
    });
    if (!shownAlready) {
        QString image;
        TResourceImageHelpers::ExtractIndicatorByPriority(priority, &FPanel->Live(), click, image);
        PostIndicatorChange(QStringLiteral("panel"), FPanel->ID, image);
    }
    // Runs whether or not a picture was posted.
    if (PanelPreviousStatus() == 4)
        FSink->SetLoadProgressVisible(true);
}

void TKeltoResultThread::DecodeStatus(const TUDLBulkReply& reply)
{
    // The cast requires every reply reaching this thread to be a TKeltoBulkReply. Command types
    // other than the three below are ignored.
    const auto& kelto = static_cast<const TKeltoBulkReply&>(reply);
    switch (reply.CommandType) {
    case TUDLBulkCommands::ZoneStatus:
        ParsePanelStatusZone(kelto);
        break;
    case TUDLBulkCommands::AreaStatus:
        ParsePanelStatusArea(kelto);
        break;
    case TUDLBulkCommands::OutputStatus:
        ParsePanelStatusSiren(kelto);
        break;
    default:
        break;
    }
}

// ---- areas ----

void TKeltoResultThread::ParsePanelStatusArea(const TKeltoBulkReply& reply)
{
    ForEachObjectByte(reply, true, [this](int position, int, std::uint8_t b) {
        const std::vector<TKeltoItemRef> matches = FPanel->findItemsByIndex(position, TKeltoPanel::AreaItems);
        // One click flag serves all items at the position; the decoders take it by reference.
        bool click = PanelPreviousStatus() == 1;
        // i and the match count feed the progress step. An entry whose area pointer is null is
        // skipped.
        for (std::size_t i = 0; i < matches.size(); ++i)
            if (TKeltoArea* area = std::get<TKeltoArea*>(matches[i]))
                DecodeArea(*area, b, int(i), int(matches.size()), click);
    });
}

void TKeltoResultThread::DecodeArea(TKeltoArea& area, std::uint8_t b, int index, int matches, bool& click)
{
    // Progress runs even when nothing changed: with three matches the steps go 0, 1, 2 out of a
    // last step of 2.
    Progress(index, matches - 1, area.Name);
    TDecoded d;
    // Area bits: alarm type (object type 1), the area state, tamper on bit 5 and memory on bit 6.
    // A state row is kept only when its Status is set.
    DecodeItemByte(area.Live(), b, false, d, [b](TLiveValues& v, std::uint8_t old, const TItemTexts& t) {
        AlarmType(v, b, 1, t);
        const TPanelMsgObj state = TBitwiseOperationHelper::CheckKeltoAreaState(b, v, t.Area);
        if (state.Status())
            v.Messages.Status.append(state);
        FlagWithRestore(v, v.Flags.ActiveTamper, TBitwiseOperationHelper::CheckBit(b, 5),
            BitChanged(old, b, 5), t.ActiveTamper, P::VostrelAreaTamper, TBitwiseOperationHelper::Firebrick,
            t.Restore);
        FlagWithRestore(v, v.Flags.Memory, TBitwiseOperationHelper::CheckBit(b, 6), BitChanged(old, b, 6),
            t.Memory, P::VostrelAreaMemory, TBitwiseOperationHelper::Firebrick, t.Restore);
    });
    // An unchanged byte posts nothing at all.
    if (d.Same)
        return;
    ShowItemMessages({ Tr("log_message_label_kelto_area", "Kelto area"), area.Name, false, area.Live(),
                         QStringLiteral("barea"), area.ID },
        d.Messages,
        { P::Restore, P::VostrelAlarm, P::VostrelAreaFullArm, P::VostrelAreaStayArm, P::VostrelAreaSleepArm,
            P::VostrelAreaTamper },
        P::VostrelAreaTamper, click);
}

// ---- zones ----

void TKeltoResultThread::ParsePanelStatusZone(const TKeltoBulkReply& reply)
{
    ForEachObjectByte(reply, false, [this](int position, int, std::uint8_t b) {
        const QList<TKeltoZone*> copies
            = CopiesInOrder<TKeltoZone>(FPanel->findItemsByIndex(position, TKeltoPanel::ZoneItems));
        // Unlike areas and sirens, click here is set when the previous status is anything but 1.
        bool click = PanelPreviousStatus() != 1;
        // Built once per position and passed to every copy, so each copy sees what the copies
        // before it did.
        TCopyRun run = CopyRun(copies);
        for (int z = 0; z < copies.size(); ++z)
            DecodeZone(*copies.at(z), b, z, int(copies.size()), click, run);
    });
}

void TKeltoResultThread::DecodeZone(
    TKeltoZone& zone, std::uint8_t b, int index, int matches, bool& click, TCopyRun& run)
{
    // A position above 255 still updates the alarm type and state in the live values, but is
    // marked Abandoned before any other row or flag is made.
    const bool outOfRange = zone.indexPosition > 255;
    TDecoded d;
    // Whether an alarm of the zone ended with this byte, and the zone's state as the byte tells it.
    bool alarmEnded = false;
    P standing = P::None;
    DecodeItemByte(
        zone.Live(), b, zone.IsSkipped, d, [&](TLiveValues& v, std::uint8_t old, const TItemTexts& t) {
            const auto inAlarm = [&v] { return v.isBurglaryAlarm() || v.isPanicAlarm() || v.isFireAlarm(); };
            const bool wasInAlarm = inAlarm();
            // AlarmType returns −1 when no alarm rose, and that value goes into Rising as well.
            d.Rising << AlarmType(v, b, 2, t);
            // Compared against the flags before AlarmType, so only an alarm that was up and is now
            // down counts as ended.
            alarmEnded = wasInAlarm && !inAlarm();
            const bool wasTampered = v.isTampered();
            const TPanelMsgObj state = TBitwiseOperationHelper::CheckKeltoZoneState(b, v, t.Zone);
            // Kept before the range check, but ShowStandingState is only used when the zone is not
            // abandoned.
            standing = state.PriorityLevel();
            if (outOfRange) {
                d.Abandoned = true;
                return;
            }
            d.Rising << AppendState(v, state, state.Status(), wasTampered);
            FlagWithRestore(v, v.Flags.Memory, TBitwiseOperationHelper::CheckBit(b, 5), BitChanged(old, b, 5),
                t.Memory, P::VostrelZoneMemory, TBitwiseOperationHelper::Firebrick, t.Restore);
            FlagWithRestore(v, v.Flags.BatteryFault, TBitwiseOperationHelper::CheckBit(b, 6),
                BitChanged(old, b, 6), t.Battery, P::Attention, 0, t.Restore);
            // Bit 7 is copied on every byte and makes no row.
            v.Flags.RemoteBypassEnabled = TBitwiseOperationHelper::CheckBit(b, 7);
        });
    if (d.Same)
        return;
    ShowDetector({ Tr("log_message_label_kelto_zone", "Kelto zone"), zone.Name, true, zone.Live(),
                     QStringLiteral("bzone"), zone.ID },
        d, run, index, matches, { P::Restore, P::VostrelAlarm, P::VostrelZoneTamper }, click);
    // The restore row has no picture of its own, and a closed zone's state makes no row: an alarm that
    // ended, with nothing more severe reported, leaves the zone showing its state (a closed zone green,
    // an open one orange) without the alarm's overlay, in the trees as on the plans.
    if (alarmEnded && !d.Abandoned && Highest(d.Messages) <= P::Restore)
        ShowStandingState(QStringLiteral("bzone"), zone.ID, zone.Live(), standing);
}

void TKeltoResultThread::ShowStandingState(
    const QString& kind, const QUuid& id, TLiveState& live, TEventPriority standing)
{
    QString image;
    // The normal state first: it takes the alarm's overlay away, which a more severe state keeps.
    TResourceImageHelpers::ExtractIndicatorByPriority(P::Common, &live, false, image);
    // Only a state above Common lays its own overlay on the normal picture, for example an open
    // zone's orange.
    if (standing > P::Common)
        TResourceImageHelpers::ExtractIndicatorByPriority(standing, &live, false, image);
    PostIndicatorChange(kind, id, image);
}

// ---- sirens ----

void TKeltoResultThread::ParsePanelStatusSiren(const TKeltoBulkReply& reply)
{
    ForEachObjectByte(reply, false, [this](int position, int, std::uint8_t b) {
        const QList<TKeltoSiren*> copies
            = CopiesInOrder<TKeltoSiren>(FPanel->findItemsByIndex(position, TKeltoPanel::SirenItems));
        bool click = PanelPreviousStatus() == 1;
        TCopyRun run = CopyRun(copies);
        for (int s = 0; s < copies.size(); ++s)
            DecodeSiren(*copies.at(s), b, s, int(copies.size()), click, run);
    });
}

void TKeltoResultThread::DecodeSiren(
    TKeltoSiren& siren, std::uint8_t b, int index, int matches, bool& click, TCopyRun& run)
{
    // Treated the same as zones above 255: the state is read, then the siren is abandoned.
    const bool outOfRange = siren.indexPosition > 255;
    TDecoded d;
    DecodeItemByte(
        siren.Live(), b, siren.IsSkipped, d, [&](TLiveValues& v, std::uint8_t old, const TItemTexts& t) {
            const bool wasTampered = v.isTampered();
            const TPanelMsgObj state = TBitwiseOperationHelper::CheckKeltoSirenState(b, v, t.Siren);
            if (outOfRange) {
                d.Abandoned = true;
                return;
            }
            d.Rising << AppendState(v, state, state.Status(), wasTampered);
            // The activity reply has its own kind, again the result minus one. A row is made only
            // when that kind's flag is not yet up, and only the Active kind counts as rising.
            const TPanelMsgObj activity = TBitwiseOperationHelper::CheckSirenAlarmType(b, 2, t.Activity);
            if (activity.Status()) {
                const int kind = activity.VostrelPAnelStatusREsult() - 1;
                if (!v.AlarmFlag(kind)) {
                    v.Messages.Status.append(activity);
                    if (kind == TSirenActivity::Active)
                        d.Rising << int(v.Messages.Status.size()) - 1;
                }
                v.SetAlarmFlag(kind, true);
            }
            // Memory on bit 5 and battery fault on bit 6, reported through ReportFlag with the old
            // byte for change detection.
            ReportFlag(v, v.Flags.Memory, old, b, 5,
                Reported(t.SirenMemory, P::VostrelZoneMemory, TBitwiseOperationHelper::Firebrick));
            ReportFlag(v, v.Flags.BatteryFault, old, b, 6, Reported(t.Battery, P::Attention, 0));
            v.Flags.RemoteBypassEnabled = TBitwiseOperationHelper::CheckBit(b, 7);
        });
    if (d.Same)
        return;
    ShowDetector({ Tr("log_message_label_kelto_siren", "Kelto siren"), siren.Name, true, siren.Live(),
                     QStringLiteral("bsiren"), siren.ID },
        d, run, index, matches, { P::VostrelAlarm, P::VostrelZoneTamper }, click);
}

void TKeltoResultThread::ShowDetector(const TShownItem& item, const TDecoded& d, TCopyRun& run, int index,
    int matches, std::initializer_list<TEventPriority> confirmed, bool& click)
{
    // The progress step is taken even for an abandoned item.
    Progress(index, matches - 1, item.Name);
    if (d.Abandoned)
        return;
    TShownItem shown = item;
    // Whether this copy reports is taken from the run shared by the copies at its position.
    shown.Reports = run.Reports();
    // A grey item that answers without a message turns green.
    if (d.Messages.isEmpty() && d.WasGray) {
        QString image;
        TResourceImageHelpers::ExtractIndicatorByPriority(P::Common, &item.Live, click, image);
        PostIndicatorChange(item.Kind, item.ID, image);
    }
    ShowItemMessages(shown, d.Messages, confirmed, P::VostrelZoneTamper, click);
    // The alarm step needs both a reporting copy and a rising alarm row; its text is that row's
    // message.
    if (shown.Reports && d.AlarmIndex >= 0)
        AlarmStep(run.Plans, QString(), item.Name, QString(), d.Messages.at(d.AlarmIndex).Msg());
}
