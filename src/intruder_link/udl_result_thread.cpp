/*
 * Runs a thread for one panel that takes the executor's queued replies and turns them into journal
 * rows, indicator changes, sounds, alarm mails and updates of the panel's live values. Execute
 * waits for the next reply for at most NextReplyWaitMs, and HandleReply sorts it. Error bytes and
 * reported errors go into error runs in FErrorRuns: one row when the error first comes, then
 * counted repeats, and a closing row. Good reads close runs through ReadsWentWell. Status replies
 * go through ParsePanelStatus to CheckPanelStatus and DecodeStatus, and identification replies go
 * to ParseIdent, which sets the panel's counters and the executor's block counts. FTexts caches
 * translated labels for one reply, and FNewStatesAfterOfflineCnt counts decoded states toward
 * bringing the panel back online.
 */
#include "intruder_link/udl_result_thread.h"

#include "intruder_link/intruder_link_sink.h"
#include "intruder_link/jorv_error_map.h"
#include "intruder_link/shared_log.h"
#include "intruder_link/udl_bulk_commands.h"
#include "intruder_link/udl_command_executor.h"
#include "intruder_link/udl_frame_codec.h"
#include "model/items/resource_image_helpers.h"
#include "model/live/live_state.h"
#include "model/live/state_picture.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "records/email_body_helper.h"
#include "records/event_log_item.h"
#include "records/event_type_manager.h"
#include "records/va_vod_helper.h"

#include <algorithm>
#include <cmath>

// The family names both the log file ("<family>ResultThread.log") and, through setObjectName, the
// thread ("T<family>ResultThread").
TUDLResultThread::TUDLResultThread(const QString& family, TMasterObject* pMaster,
    TUDLCommandExecutor* pExecutor, TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : FMaster(pMaster)
    , Executor(pExecutor)
    , FSink(sink)
    , FTimings(timings)
    , FFamily(family)
    , FLog(std::make_unique<TSharedLog>(family + QStringLiteral("ResultThread.log")))
{
    setObjectName(QStringLiteral("T%1ResultThread").arg(family));
}

TUDLResultThread::~TUDLResultThread()
{
    // Terminate wakes the executor's reply readers, so the wait in Execute ends at once and
    // WaitFor does not sit out a full reply wait.
    StopThread();
}

void TUDLResultThread::StopThread()
{
    Terminate();
    WaitFor();
}

void TUDLResultThread::HandleException(const QString& errorLine)
{
    Log(errorLine);
}

bool TUDLResultThread::ContainsByte(TEventPriority value, std::initializer_list<TEventPriority> set)
{
    // A linear scan of the set; an empty set gives false.
    for (TEventPriority p : set)
        if (p == value)
            return true;
    return false;
}

// ---- small helpers ----

QString TUDLResultThread::Translate(const QString& key) const
{
    // An empty key gives an empty text without asking the sink.
    return key.isEmpty() ? QString() : FSink->translateMessage(key);
}

QString TUDLResultThread::Tr(const char* key, const char* def) const
{
    const QString text = Translate(QLatin1String(key));
    // The built-in default is used only when the sink has no text for the key: a missing
    // "log_message_label_panel" gives "Panel".
    return text.isEmpty() ? QString::fromUtf8(def) : text;
}

void TUDLResultThread::Debug(const QString& line) const
{
    // Debug lines are written only in debug mode, while Log writes every line.
    if (FSink->DebugMode())
        FLog->Write(line);
}

void TUDLResultThread::Log(const QString& line) const
{
    FLog->Write(line);
}

bool TUDLResultThread::Blinking() const
{
    return FSink->FireAlarmBlinking();
}

std::int32_t TUDLResultThread::EventId(const QString& text) const
{
    return TEventTypeManager::GetEventId(text);
}

std::int32_t TUDLResultThread::PanelPreviousStatus() const
{
    return PanelLive().Read([](const TLiveValues& v) { return v.Link.PreviousStatus; });
}

std::int32_t TUDLResultThread::PanelStatus() const
{
    return PanelLive().Read([](const TLiveValues& v) { return v.Link.Status; });
}

QByteArray TUDLResultThread::ObjectBytes(const QByteArray& blockReply)
{
    const int head = TUDLFrameCodec::ObjectHeadLength;
    const int tail = TUDLFrameCodec::ObjectTailLength;
    // A reply too short to hold any object byte past its head and tail gives an empty array. Were
    // the head 4 bytes and the tail 2, a 10-byte reply would give its bytes 4 to 7.
    if (blockReply.size() <= head + tail)
        return {};
    return blockReply.mid(head, blockReply.size() - head - tail);
}

void TUDLResultThread::Progress(int index, int overall, const QString& zoneData, const QString& sensorData)
{
    TLoadProgress p;
    p.isLoading = true;
    p.currentProgress = index;
    p.overallProgress = overall;
    // The panel is shown as "name/IP".
    p.PanelData = PanelName() + QLatin1Char('/') + PanelIP();
    p.ZoneData = zoneData;
    p.SensorData = sensorData;
    FSink->UpdateLoadProgress(p);
}

QString TUDLResultThread::GetVirtualZoneNameById(const QUuid& id) const
{
    // A missing master or a null ID gives an empty name rather than a lookup.
    if (!FMaster || id.isNull())
        return {};
    const TvirtualZoneObject* plan = FMaster->FindVirtZoneByID(id);
    return plan ? plan->Name : QString();
}

void TUDLResultThread::CreateLogItem(const TRow& r)
{
    // A row whose texts are all empty is not written. L3 is not part of this test.
    if (r.L2.isEmpty() && r.R2.isEmpty() && r.R3.isEmpty() && r.L4.isEmpty() && r.R4.isEmpty())
        return;
    auto row = std::make_unique<TeventLogItem>(nullptr, r.EBothLogs, r.eventType);
    // A non-empty left label gets the separator appended, and an empty one stays empty, so no bare
    // separator is shown.
    const auto left = [&r](const QString& text) { return text.isEmpty() ? text : text + r.Razdelitel; };
    if (r.RowCount > 1) {
        row->SetLine2L(left(r.L2));
        row->SetLine2R(r.R2);
    }
    if (r.RowCount > 2) {
        row->SetLine3L(left(r.L3));
        row->SetLine3R(r.R3);
    }
    if (r.RowCount > 3) {
        row->SetLine4L(left(r.L4));
        row->SetLine4R(r.R4);
    }
    row->SetTextColor(r.Color);
    row->SetEventState(r.Estate);
    row->SetEventDevice(r.EDevice);
    row->SetEventZone(r.EZone);
    row->SetEventPanel(r.EPanel);
    row->SetTextSize(r.TextSize);
    row->SetBothLogs(r.EBothLogs);
    row->SetItem(r.ItemID, r.ItemAlarm);
    // The sink takes ownership of the row.
    FSink->AddToLog(std::move(row));
}

void TUDLResultThread::PlaySong(int songN, bool fireAlarmButton)
{
    FSink->PlaySong(songN, QStringLiteral("play"), fireAlarmButton);
}

void TUDLResultThread::PlayAlarmSound(const QString& name)
{
    // An empty name or "NONE" plays nothing.
    if (name.isEmpty() || name == QLatin1String("NONE"))
        return;
    PlaySong(TVaVodHelper::SongMatch(name), true);
}

void TUDLResultThread::PostIndicatorChange(const QString& kind, const QUuid& ID, const QString& image)
{
    if (image.isEmpty())
        return;
    // The indicator text has the form "kind:GUID:image". An empty image posts nothing.
    FSink->PostIndicatorChange(QStringLiteral("%1:%2:%3").arg(kind, TValueText::GuidToText(ID), image));
}

void TUDLResultThread::AlarmStep(const QString& plan, const QString& area, const QString& zone,
    const QString& output, const QString& event)
{
    PlayAlarmSound(QStringLiteral("fire.wav"));
    // When the panel has no mail settings, only the sound and the debug line follow. Otherwise
    // every receiver subscribed to fire events gets the mail.
    if (const TEmailSettingsListPtr receivers = PanelEmailSettings()) {
        const QString panel = PanelName() + QStringLiteral(" / ") + PanelIP();
        for (const TEmailSettings& receiver : *receivers)
            if (receiver.HasEvent(TEventType::Fire))
                FSink->SendAlarmMail(
                    receiver, TEmailBodyHelper::PrepareVostrelBody(plan, panel, area, zone, output, event));
    }
    Debug(QStringLiteral("Fire alarm in Panel %1").arg(PanelIP()));
}

void TUDLResultThread::TDecoded::RisingAlarm(int index)
{
    // An index outside Messages is ignored.
    if (index < 0 || index >= Messages.size())
        return;
    // Only a strictly higher priority takes over, so among rising messages of equal priority the
    // first one stays the alarm.
    if (AlarmIndex < 0
        || static_cast<int>(Messages.at(index).PriorityLevel())
            > static_cast<int>(Messages.at(AlarmIndex).PriorityLevel()))
        AlarmIndex = index;
}

const TUDLResultThread::TItemTexts& TUDLResultThread::ItemTexts() const
{
    // The texts are built once and then served from FTexts. HandleReply resets the cache for every
    // reply, so each reply uses the current translations.
    if (FTexts)
        return *FTexts;
    TItemTexts& t = FTexts.emplace();
    t.PanelLabel = Tr("log_message_label_panel", "Panel");
    t.StateLabel = Tr("log_message_label_state", "State");
    t.Restore = Tr("log_event_restore", "Restore");
    t.ActiveTamper = Tr("log_event_active_tamper", "Active tamper");
    t.Memory = Tr("log_event_memory", "Memory");
    t.FireEvent = Tr("log_message_label_fire", "Fire");
    t.Battery = Tr("log_event_zone_battery_low", "Battery low or missing");
    t.RemoteBypassEnabled = Tr("log_event_remote_bypass_enabled", "Remote bypass enabled");
    t.RemoteBypassDisabled = Tr("log_event_remote_bypass_disabled", "Remote bypass disabled");
    t.PGMRemoteEnabled = Tr("log_event_pgm_remote_enabled", "Remote control enabled");
    t.PGMRemoteDisabled = Tr("log_event_pgm_remote_disabled", "Remote control disabled");
    t.SirenMemory = Tr("log_event_memory", "Siren with memory");
    t.Alarm = { Tr("log_event_no_alarm", "No alarm"), Tr("log_event_burglary_alarm", "Burglary alarm"),
        Tr("log_event_panic_alarm", "Panic alarm"), Tr("log_event_fire_alarm", "Fire alarm") };
    t.Area = { Tr("log_event_area_not_used", "Area not used"), Tr("log_event_area_disarmed", "Area disarmed"),
        Tr("log_event_area_full_armed", "Area full armed"),
        Tr("log_event_area_stay_armed", "Area stay armed"),
        Tr("log_event_area_sleep_armed", "Area sleep armed"),
        Tr("log_event_area_entry_time", "Area entry time"),
        Tr("log_event_area_exit_time", "Area exit time") };
    t.Zone = { Tr("log_event_zone_not_used", "Zone not used"), Tr("log_event_zone_closed", "Zone closed"),
        Tr("log_event_zone_opened", "Zone opened"), Tr("log_event_zone_tamperred", "Zone tamperred"),
        Tr("log_event_zone_bypassed", "Zone bypassed"),
        Tr("log_event_zone_tamper_restore", "Zone restored from tamper") };
    t.PGM = { Tr("log_event_pgm_not_used", "PGM not used"), Tr("log_event_pgm_not_active", "PGM not active"),
        Tr("log_event_pgm_active", "PGM active"), Tr("log_event_pgm_in_fire_mode", "PGM in fire mode") };
    t.Siren = { Tr("log_event_siren_not_used", "Siren not used"),
        Tr("log_event_siren_operational", "Siren operational"), Tr("log_event_siren_lost", "Siren lost"),
        Tr("log_event_siren_tamper", "Siren tamperred"), Tr("log_event_siren_bypass", "Siren bypassed") };
    t.Activity = { Tr("log_message_label_idle", "Idle"), Tr("log_message_label_active", "Active"),
        Tr("log_message_label_failed", "Failed") };
    return t;
}

bool TUDLResultThread::Unchanged(const TLiveState& live, std::uint8_t b, bool skipped, bool resetsPriority)
{
    // This is a read-only look that lets an unchanged byte skip the update. The byte counts as
    // unchanged only when no priority or status messages are still pending from before.
    return live.Read([&](const TLiveValues& v) {
        return (skipped || v.Registers.OldRegisterValue == b)
            && (!resetsPriority || v.Priority == TEventPriority::None) && v.Messages.Status.isEmpty();
    });
}

void TUDLResultThread::ItemRow(const QString& label, const QString& name, bool zoneRow, const TPanelMsgObj& m,
    bool confirm, std::int32_t eventType, const QUuid& itemId)
{
    TRow row;
    row.L2 = Tr("log_message_label_panel", "Panel");
    row.R2 = PanelName();
    row.L3 = label;
    row.R3 = name;
    row.L4 = Tr("log_message_label_state", "State");
    row.R4 = m.Msg();
    row.Color = m.TextColor();
    row.Estate = m.Msg();
    row.EDevice = name;
    row.EZone = zoneRow ? name : QString();
    row.EPanel = PanelName();
    row.EBothLogs = confirm;
    row.eventType = eventType;
    row.ItemID = itemId;
    row.ItemAlarm = m.PriorityLevel() >= TEventPriority::VostrelAlarm;
    CreateLogItem(row);
}

void TUDLResultThread::DecodeItemByte(TLiveState& live, std::uint8_t b, bool skipped, TDecoded& d,
    const std::function<void(TLiveValues& v, std::uint8_t old, const TItemTexts& t)>& decode) const
{
    // The quick check spares the write path for the common case of a byte that repeats.
    if (Unchanged(live, b, skipped, true)) {
        d.Same = true;
        return;
    }
    const TItemTexts& t = ItemTexts();
    // Flags, remembered byte and priority of this byte change in one step.
    live.Update([&](TLiveValues& v) {
        // Leftover priority and messages are cleared first. If the byte is the same but a priority
        // was pending, the quick check fails, and this update then clears the priority and marks
        // the byte Same.
        v.Priority = TEventPriority::None;
        v.Messages.Status.clear();
        const std::uint8_t old = v.Registers.OldRegisterValue;
        if (skipped || old == b) {
            d.Same = true;
            return;
        }
        decode(v, old, t);
        // An abandoned decode keeps the old byte, so the same byte is decoded in full again when
        // it next comes.
        if (d.Abandoned) {
            v.Messages.Status.clear();
            return;
        }
        // The new byte is remembered only after a decode that went through. The messages move into
        // d and leave the live values empty for the next byte.
        v.Registers.OldRegisterValue = b;
        d.Messages = v.Messages.Status;
        v.Messages.Status.clear();
        v.Priority = Highest(d.Messages);
        // WasGray records whether the indicator showed the gray picture before these messages were
        // shown.
        d.WasGray = v.Indicator.Name == StatePictureName(TStatePicture::Gray);
        // The alarm is chosen among the rising messages only, after all of them are in d.Messages.
        for (int index : d.Rising)
            d.RisingAlarm(index);
    });
}

int TUDLResultThread::AppendState(TLiveValues& v, const TPanelMsgObj& state, bool report, bool wasTampered)
{
    // An unreported state adds nothing and gives -1.
    if (!report)
        return -1;
    v.Messages.Status.append(state);
    // The appended message's index is returned only for a zone tamper that was not already
    // tampered, so only a new tamper can rise as an alarm.
    return state.PriorityLevel() == TEventPriority::VostrelZoneTamper && !wasTampered
        ? int(v.Messages.Status.size()) - 1
        : -1;
}

int TUDLResultThread::ReportFlag(
    TLiveValues& v, bool& flag, std::uint8_t old, std::uint8_t b, int bit, const TPanelMsgObj& message)
{
    // The flag always takes the bit's current value, even when nothing is reported.
    flag = TBitwiseOperationHelper::CheckBit(b, bit);
    // A message is added only for a bit that is set and has changed. A cleared bit and a bit set
    // both before and now give -1.
    if (!flag || !BitChanged(old, b, bit))
        return -1;
    v.Messages.Status.append(message);
    return int(v.Messages.Status.size()) - 1;
}

bool TUDLResultThread::BlockUsable(const QByteArray&) const
{
    return true;
}

void TUDLResultThread::ForEachObjectByte(const TUDLBulkReply& reply, bool withinBlock,
    const std::function<void(int position, int offset, std::uint8_t b)>& decode) const
{
    // The block replies are taken in order, and the first block that BlockUsable rejects ends the
    // walk. BlockUsable here accepts every block.
    for (std::size_t i = 0; i < reply.CommResult.size(); ++i) {
        const QByteArray& bytes = reply.CommResult[i]->rwValue;
        if (!BlockUsable(bytes))
            return;
        const QByteArray objects = ObjectBytes(bytes);
        // Positions count across blocks unless withinBlock is set. Were BlockSize 32, byte 5 of
        // the third block would be position 69 and offset 5.
        const int first = withinBlock ? 0 : int(i) * TUDLFrameCodec::BlockSize;
        for (int p = 0; p < objects.size(); ++p) {
            const auto b = std::uint8_t(objects.at(p));
            // Zero bytes are skipped, so decode sees only the objects that have a value.
            if (b != 0)
                decode(first + p, p, b);
        }
    }
}

void TUDLResultThread::ShowItemMessages(const TShownItem& item, const QList<TPanelMsgObj>& messages,
    std::initializer_list<TEventPriority> confirmed, TEventPriority blinkBelow, bool& click)
{
    TEventPriority shown = TEventPriority::None;
    for (const TPanelMsgObj& m : messages) {
        // A message needs confirmation only when the item reports and its priority is in the
        // confirmed set.
        const bool confirm = item.Reports && ContainsByte(m.PriorityLevel(), confirmed);
        if (item.Reports)
            ItemRow(item.Label, item.Name, item.ZoneRow, m, confirm, RowEventType(m.Msg()), item.ID);
        // Once a message below blinkBelow is seen, click stops being a fixed true and follows the
        // fire-alarm blinking setting.
        if (click && m.PriorityLevel() < blinkBelow)
            click = !Blinking();
        // The indicator is posted only when a message raises the priority shown so far. Messages
        // in rising order post each step, and a lower one after a higher one posts nothing.
        if (m.PriorityLevel() > shown) {
            shown = m.PriorityLevel();
            // Every plan's copy of an item shares its state and its GUID: one text updates them all.
            QString image;
            TResourceImageHelpers::ExtractIndicatorByPriority(shown, &item.Live, click, image);
            PostIndicatorChange(item.Kind, item.ID, image);
        }
        if (confirm)
            PlaySong(5, false);
    }
}

TPanelMsgObj TUDLResultThread::Reported(const QString& text, TEventPriority priority, std::uint32_t color)
{
    TPanelMsgObj m(text, priority, color);
    m.SetStatus(true);
    return m;
}

TEventPriority TUDLResultThread::Highest(const QList<TPanelMsgObj>& messages)
{
    // An empty list gives None.
    TEventPriority p = TEventPriority::None;
    for (const TPanelMsgObj& m : messages)
        p = HigherPriority(p, m.PriorityLevel());
    return p;
}

bool TUDLResultThread::BitChanged(std::uint8_t old, std::uint8_t b, int bit)
{
    // An old byte of 255 counts every bit as changed.
    return old == 255 || TBitwiseOperationHelper::CheckForDiffBits(old, b, bit);
}

// ---- the reply loop ----

void TUDLResultThread::Execute()
{
    while (!Terminated()) {
        std::unique_ptr<TUDLBulkReply> reply = NextReply(NextReplyWaitMs());
        if (reply) {
            try {
                // A failing reply is logged and skipped, so one bad reply does not stop the loop.
                HandleReply(*reply);
            } catch (const std::exception& e) {
                Log(QStringLiteral("Error on Panel: %1 with IP: %2 MESSAGE: %3")
                        .arg(PanelName(), PanelIP(), ErrorMessage(e)));
            }
            // The reply is released before the error runs are flushed.
            reply.reset();
        }
        try {
            // The flush runs on every turn, with or without a reply, so folded rows and closing
            // rows are written on time.
            FlushErrorRun(false);
        } catch (const std::exception& e) {
            Log(QStringLiteral("Error on Panel: %1 with IP: %2 MESSAGE: %3")
                    .arg(PanelName(), PanelIP(), ErrorMessage(e)));
        }
    }
    Debug(StoppedLine());
}

int TUDLResultThread::NextReplyWaitMs() const
{
    // The rows of folded errors are written when they fall due, even when no reply comes. A reply and a
    // stop request end the wait before.
    qint64 wait = IdleWaitMs;
    // Each run can shorten the wait: to its next closing time, to the end of its quiet spell when
    // no read fails, or to the next due summary row. With ErrorFoldMs at 5000 and a run last seen
    // 3000 ms ago, the wait is at most 2000 ms.
    for (const auto& [key, run] : FErrorRuns) {
        wait = std::min(wait, FTimings.ErrorFoldMs - run.LastSeen.elapsed());
        if (run.Failing.isEmpty())
            wait = std::min(wait, FTimings.ErrorEndMs - run.LastSeen.elapsed());
        if (run.Folded > 0)
            wait = std::min(wait, FTimings.ErrorFoldMs - run.LastRow.elapsed());
    }
    // An overdue run gives a wait of 1 ms rather than zero or a negative value, and no wait is
    // longer than IdleWaitMs.
    return int(std::clamp<qint64>(wait, 1, IdleWaitMs));
}

void TUDLResultThread::Terminate()
{
    TVantorThreadBase::Terminate();
    // The executor is asked to wake the readers of its reply queue, so a reader waiting in
    // NextReply sees the stop request at once.
    if (Executor)
        Executor->WakeReplyReaders();
}

void TUDLResultThread::HandleReply(const TUDLBulkReply& reply)
{
    FTexts.reset();
    const QByteArray& sum = reply.SumResult ? reply.SumResult->rwValue : QByteArray();
    // The status byte comes from the first block's reply, or from the sum reply when there is no
    // first block.
    const QByteArray& first
        = !reply.CommResult.empty() && reply.CommResult.front() ? reply.CommResult.front()->rwValue : sum;
    // The status byte is checked only for command types below 4, and only when the reply is long
    // enough to hold it. Any status other than accepted or refused becomes a folded error keyed
    // "byte N", and the reply is not decoded.
    if (reply.CommandType < 4 && TUDLFrameCodec::HasByte(first, TUDLFrameCodec::StatusOffset)) {
        const std::uint8_t status = TUDLFrameCodec::Byte(first, TUDLFrameCodec::StatusOffset);
        if (status != TUDLFrameCodec::StatusAccepted && status != TUDLFrameCodec::StatusRefused) {
            // Repeats are counted, not shown one by one: the panel's other replies, its alarms among them,
            // never wait behind a stream of error rows, and the journal is not flooded with them.
            FoldedErrorRow(
                QStringLiteral("byte %1").arg(int(status)), reply.CommandType, ErrorByteRow(status));
            return;
        }
    }
    // An error with an empty message is not shown, and its reply goes on to decoding.
    if (reply.Error && !reply.Error->Msg.isEmpty()) {
        // An operator command's error answers the operator: it is always shown, and at the panel too.
        if (TUDLBulkCommands::IsWriteType(reply.CommandType)) {
            CreateLogItem(CommandErrorRow(reply));
            // The panel callout text has the form "<panel GUID>|<error message>".
            FSink->MsgError(TValueText::GuidToText(PanelId()) + QLatin1Char('|') + reply.Error->Msg);
            return;
        }
        // An error of the panel's own reads (its identification's included): shown once while it lasts, its
        // repeats counted. The callout at the panel answers the operator's commands only: a panel that
        // cannot be read is shown by its rows and, once lost, by its state.
        FoldedErrorRow(QStringLiteral("error %1 %2").arg(reply.Error->Code).arg(reply.Error->Msg),
            reply.CommandType, CommandErrorRow(reply));
        return;
    }
    // A reply that got this far ends the failing state of its command type in every error run.
    ReadsWentWell(reply.CommandType);
    switch (reply.CommandType) {
    case TUDLBulkCommands::ZoneStatus:
    case TUDLBulkCommands::AreaStatus:
    case TUDLBulkCommands::OutputStatus:
    // Command types 3 and 4 are decoded as panel status, just like the named status types.
    case 3:
    case 4:
        if (FSink->DebugMode())
            Debug(QStringLiteral("Reading command Panel Status on Panel: %1 with IP: %2")
                      .arg(PanelName(), PanelIP()));
        ParsePanelStatus(reply);
        break;
    case TUDLBulkCommands::Identification:
        Debug(QStringLiteral("Reading command Panel IDENT on Panel: %1 with IP: %2")
                  .arg(PanelName(), PanelIP()));
        ParseIdent(reply);
        break;
    case TUDLBulkCommands::CloseSession:
        Debug(QStringLiteral("Reading command Panel CLOSE SEESION on Panel: %1 with IP: %2")
                  .arg(PanelName(), PanelIP()));
        break;
    default:
        // The replies to write commands: their effect shows in the states read again after them.
        break;
    }
}

TUDLResultThread::TRow TUDLResultThread::CommandErrorRow(const TUDLBulkReply& reply) const
{
    // An error message with no translation is shown by its code, for example "Error code: -102".
    QString text = Translate(reply.Error->Msg);
    if (text.isEmpty())
        text = QStringLiteral("Error code: %1").arg(reply.Error->Code);
    TRow row = PanelErrorRow(text);
    row.eventType = RowEventType(reply.Error->Msg);
    // ReportError can make the row wait for confirmation and give it the error event type.
    ReportError(reply, row);
    return row;
}

TUDLResultThread::TRow TUDLResultThread::PanelErrorRow(const QString& text) const
{
    const QString errorLabel = Tr("log_message_label_error", "Error");
    TRow row;
    row.L2 = errorLabel;
    row.R2 = text;
    row.L3 = Tr("log_message_label_panel", "Panel");
    row.R3 = PanelName();
    // Error rows are written in firebrick.
    row.Color = TBitwiseOperationHelper::Firebrick;
    // The journal keeps the state, not the lines: it names the error, as an error byte's row does.
    row.Estate = errorLabel + QStringLiteral(": ") + text;
    row.EPanel = PanelName();
    // Three rows: the error text and the panel's name.
    row.RowCount = 3;
    return row;
}

TUDLResultThread::TRow TUDLResultThread::ErrorByteRow(std::uint8_t status) const
{
    const QString panelLabel = Tr("log_message_label_panel", "Panel");
    const QString errorLabel = Tr("log_message_label_error", "Error");
    // A status with no mapped key is shown by its number, and a key with no translation is shown
    // as the key itself.
    const QString key = TJorvErrorMap::GetError(status);
    QString text = Translate(key);
    if (key.isEmpty())
        text = QStringLiteral("Error code: %1").arg(int(status));
    else if (text.isEmpty())
        text = key;
    TRow row;
    row.L2 = errorLabel;
    row.R2 = text;
    row.L3 = panelLabel;
    row.R3 = PanelName();
    row.Color = TBitwiseOperationHelper::Firebrick;
    row.Estate = errorLabel + QStringLiteral(": ") + text;
    row.EPanel = PanelName();
    row.RowCount = 4;
    // Only a busy status asks for confirmation in both logs.
    row.EBothLogs = status == TUDLFrameCodec::StatusBusy;
    row.eventType = EventId(QStringLiteral("error"));
    return row;
}

void TUDLResultThread::FoldedErrorRow(const QString& key, std::int32_t commandType, const TRow& row)
{
    // An ErrorFoldMs of zero or less turns folding off, and every error writes its own row.
    if (FTimings.ErrorFoldMs <= 0) {
        CreateLogItem(row);
        return;
    }
    const auto found = FErrorRuns.find(key);
    // The first time an error comes, its row is written at once and a run starts that keeps this
    // row as the model for its later rows.
    if (found == FErrorRuns.end()) {
        CreateLogItem(row);
        TErrorRun& run = FErrorRuns[key];
        run.First = row;
        run.Text = row.R2;
        run.LastRow.start();
        run.LastSeen.start();
        run.Failing.insert(commandType);
        return;
    }
    TErrorRun& run = found->second;
    // A repeat writes no row of its own. It is counted, it renews LastSeen, and it marks its
    // command type as failing.
    ++run.Failures;
    ++run.Folded;
    run.LastSeen.start();
    run.Failing.insert(commandType);
    // Once ErrorFoldMs has passed since the run's last row, this repeat writes a summary row with
    // the count so far. With ErrorFoldMs at 5000 and a repeat every second, a row follows about
    // every five seconds.
    if (run.LastRow.elapsed() >= FTimings.ErrorFoldMs)
        ErrorRunRow(run, false);
}

bool TUDLResultThread::RunEnded(const TErrorRun& run) const
{
    // The reads it came from read well again, and have for a while: an error that comes back between
    // good reads (a line that fails every other poll) goes on as one run instead of one per return.
    return run.Failing.isEmpty() && run.LastSeen.elapsed() >= FTimings.ErrorEndMs;
}

void TUDLResultThread::ReadsWentWell(std::int32_t commandType)
{
    for (auto it = FErrorRuns.begin(); it != FErrorRuns.end();) {
        TErrorRun& run = it->second;
        // Each run loses this command type. A run whose failing set then empties closes only after
        // ErrorEndMs without any repeat.
        run.Failing.remove(commandType);
        // The erase returns the next iterator, so the walk goes on safely while ended runs are
        // removed.
        if (RunEnded(run)) {
            ErrorRunRow(run, true);
            it = FErrorRuns.erase(it);
        } else {
            ++it;
        }
    }
}

void TUDLResultThread::ErrorRunRow(TErrorRun& run, bool ended)
{
    TRow row = run.First;
    // The text is reset to the run's first text before the count is added, so the counts never
    // pile up, as in "(3×) (5×)".
    row.R2 = run.Text;
    // The count is of the failures: an error that failed 20 reads reads "(20×)".
    if (run.Failures > 1)
        row.R2 += QStringLiteral(" (%1\u00D7)").arg(run.Failures);
    if (ended) {
        // The end of an error calls for no action: its row needs no confirmation and is not red.
        row.L2 = Tr("log_message_label_error_ended", "Error ended");
        row.Color = 0xFF000000u;
        row.EBothLogs = false;
    }
    // Every row of the run names the error, with its count.
    row.Estate = row.L2 + QStringLiteral(": ") + row.R2;
    // Resetting Folded and LastRow starts the next folding period from this row.
    run.Folded = 0;
    run.LastRow.start();
    CreateLogItem(row);
}

void TUDLResultThread::FlushErrorRun(bool now)
{
    for (auto it = FErrorRuns.begin(); it != FErrorRuns.end();) {
        TErrorRun& run = it->second;
        // A run unseen for ErrorFoldMs is closed even while its command types are still failing.
        // An ended run is closed as well. Both get the "Error ended" row and leave the map.
        if (run.LastSeen.elapsed() >= FTimings.ErrorFoldMs || RunEnded(run)) {
            ErrorRunRow(run, true);
            it = FErrorRuns.erase(it);
            continue;
        }
        // Pending repeats are written when now is set or when the folding period is up. Execute
        // always passes false.
        if (run.Folded > 0 && (now || run.LastRow.elapsed() >= FTimings.ErrorFoldMs))
            ErrorRunRow(run, false);
        ++it;
    }
}

void TUDLResultThread::ReportError(const TUDLBulkReply& reply, TRow& row) const
{
    // Only errors marked for reporting, with a translated message and a code from -103 to -101,
    // are changed here. Every other error keeps its row as built.
    if (!reply.Error->report)
        return;
    const std::int32_t code = reply.Error->Code;
    if (Translate(reply.Error->Msg).isEmpty() || code < -103 || code > -101)
        return;
    // A panel's refusal waits for the operator in its one row (no second row says it again).
    row.EBothLogs = true;
    // An event type the message already names is kept, and the generic error event type is used
    // only when there is none.
    if (row.eventType == 0)
        row.eventType = EventId(QStringLiteral("error"));
}

bool TUDLResultThread::IsAnswer(const QByteArray& bytes, std::uint8_t code, const QString& wrongCode) const
{
    const std::uint8_t cop = TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::CodeOffset);
    // A wrong code byte is logged, in debug mode only, in upper-case hex.
    if (cop != code) {
        Debug(wrongCode.arg(QString::number(cop, 16).toUpper()));
        return false;
    }
    // A busy status also means the frame is not an answer.
    return TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::StatusOffset) != TUDLFrameCodec::StatusBusy;
}

void TUDLResultThread::ParseIdent(const TUDLBulkReply& reply)
{
    if (reply.CommResult.empty() || !reply.CommResult.front())
        return;
    const QByteArray& bytes = reply.CommResult.front()->rwValue;
    // The reply must reach the last byte the panel's identification holds: the outputs byte when
    // the panel reports outputs, otherwise the zones byte.
    const int last
        = IdentHasOutputs() ? TUDLFrameCodec::IdentOutputsOffset : TUDLFrameCodec::IdentZonesOffset;
    if (!TUDLFrameCodec::HasByte(bytes, last))
        return;
    if (!IsAnswer(bytes, 0xF1, QStringLiteral("Wrong COP exiting 0x%1")))
        return;
    const int areas = TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::IdentAreasOffset);
    const int zones = TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::IdentZonesOffset);
    const int outputs
        = IdentHasOutputs() ? TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::IdentOutputsOffset) : 0;
    const bool hasOutputs = IdentHasOutputs();
    // The counters go into the live values as floats. The outputs counter is left as it was when
    // the panel reports no outputs.
    PanelLive().Update([&](TLiveValues& v) {
        v.Link.AreaCounter = float(areas);
        v.Link.ZoneCounter = float(zones);
        if (hasOutputs)
            v.Link.PGMCounter = float(outputs);
    });
    // This gives the index of the last block of 32 items: 32 zones give 0, 33 give 1, 64 give 1,
    // and 65 give ceil(2.03) − 1 = 2.
    const auto lastBlock = [](int n) { return n > 32 ? int(std::ceil(n / 32.0)) - 1 : 0; };
    Executor->ZoneCount = lastBlock(zones);
    if (hasOutputs)
        Executor->PGMCount = lastBlock(outputs);
}

void TUDLResultThread::ParsePanelStatus(const TUDLBulkReply& reply)
{
    // A reply without block replies is only logged, and only when it carries an error.
    if (reply.CommResult.empty()) {
        if (reply.Error)
            Debug(QStringLiteral("CommResult.Count = 0. Error Message: %1. Panel %2 Port: %3")
                      .arg(reply.Error->Msg, PanelIP())
                      .arg(PanelPort()));
        return;
    }
    const QByteArray& bytes = reply.SumResult ? reply.SumResult->rwValue : QByteArray();
    // The trouble registers are read from the first block's reply, and only when it holds them: behind a
    // shorter reply come its checksum and end marker.
    const QByteArray& first = reply.CommResult.front() ? reply.CommResult.front()->rwValue : QByteArray();
    // A first block too short to reach the high trouble byte stops the parse before any state is
    // decoded.
    if (!TUDLFrameCodec::HasByte(first, TUDLFrameCodec::TroubleHighOffset))
        return;
    // The code and status checks look at the sum reply, which is also where the trouble bytes are
    // read.
    if (!IsAnswer(bytes, 0x94, QStringLiteral("Wrong COP exiting VALUE RES 0x%1")))
        return;
    CheckPanelStatus(TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::TroubleLowOffset),
        TUDLFrameCodec::Byte(bytes, TUDLFrameCodec::TroubleHighOffset));
    // Item states are decoded only for the zone, area and output status types. The other status
    // types stop at the trouble registers.
    if (reply.CommandType <= TUDLBulkCommands::OutputStatus) {
        try {
            if (FSink->DebugMode()) {
                // Type 0 is named "ZONE" and type 1 "-g AREA". Every other type takes its name
                // from OutputKindName.
                static const char* const names[] = { "ZONE", "-g AREA" };
                const QString name
                    = reply.CommandType < 2 ? QLatin1String(names[reply.CommandType]) : OutputKindName();
                Debug(reply.CommandType == 1
                        ? QStringLiteral("Command Type: %1 %2").arg(reply.CommandType).arg(name)
                        : QStringLiteral("Command Type: %1 - %2").arg(reply.CommandType).arg(name));
            }
            DecodeStatus(reply);
            // While the panel was not last online, each decoded status counts toward bringing it
            // back online.
            if (PanelPreviousStatus() != 1)
                ++FNewStatesAfterOfflineCnt;
        } catch (const std::exception& e) {
            Log(QStringLiteral("Exception %1").arg(ErrorMessage(e)));
        }
    }
    // After three such states, the thread pauses for BackOnlinePauseMs before marking the panel
    // online. Replies stay queued during the pause, since it runs on this thread.
    if (FNewStatesAfterOfflineCnt >= 3) {
        const bool stopped = SleepUnlessTerminated(FTimings.BackOnlinePauseMs);
        // A pause cut short by a stop marks the panel online only when OnlineAfterStoppedPause
        // allows it. Otherwise the count stays at three or more, and the next decoded state tries
        // again.
        if (!stopped || OnlineAfterStoppedPause()) {
            PanelLive().Update([](TLiveValues& v) {
                v.Link.Status = 1;
                v.Link.PreviousStatus = v.Link.Status;
            });
            FNewStatesAfterOfflineCnt = 0;
            FSink->SetLoadProgressVisible(false);
            Log(QStringLiteral("Panel %1 (%2) is online").arg(PanelName(), PanelIP()));
        }
    }
}

TPanelTroubleTexts TUDLResultThread::TroubleTexts() const
{
    TPanelTroubleTexts t;
    t.AcLoss = Tr("log_event_ac_loss", "AC Loss");
    t.BatteryTrouble = Tr("log_event_battery_trouble", "Battery Trouble");
    t.FuseBlown = Tr("log_event_fuse_blown", "Fuse Blown");
    t.TelLineFault = Tr("log_event_tel_line_fault", "Telephone line fault");
    t.Tamper = Tr("log_event_tamper", "Tamper");
    t.SystemBusError = Tr("log_event_system_bus_error", "System bus error");
    t.FirelineError = Tr("log_event_fireline_error", "Fireline error");
    t.SirenFault = Tr("log_event_siren_fault", "Siren fault");
    t.ClockLost = Tr("log_event_clock_lost", "Clock lost");
    t.WlDevError = Tr("log_event_wl_dev_error", "WL dev error");
    t.RfJamming = Tr("log_event_rf_jamming", "RF jamming");
    t.ExpTrouble = Tr("log_event_exp_trouble", "Exp trouble");
    return t;
}

void TUDLResultThread::CheckPanelStatus(std::uint8_t low, std::uint8_t high)
{
    // Indicators take the click picture while the panel is not online, a status other than 1.
    const bool click = PanelStatus() != 1;
    // Two zero registers show the panel at Common priority. Memory is cleared only when it holds
    // something, which spares a needless update.
    if (low == 0 && high == 0) {
        // No trouble stands: forget the old ones, so one that comes back is reported again.
        if (PanelLive().Read(
                [](const TLiveValues& v) { return v.Link.OldStatusLow != 0 || v.Link.OldStatusHigh != 0; }))
            PanelLive().Update([](TLiveValues& v) {
                v.Link.OldStatusLow = 0;
                v.Link.OldStatusHigh = 0;
            });
        ShowPanelPriority(TEventPriority::Common, click, true);
        return;
    }
    const TPanelTroubleTexts texts = TroubleTexts();
    TLiveLink link = PanelLive().Read([](const TLiveValues& v) { return v.Link; });
    // Clearing the low register also resets the remembered high register. Were the old registers
    // 0x04 and 0x02 and the new ones 0 and 0x02, the high byte would be compared with 0, and its
    // trouble would be reported again.
    if (low == 0 && link.OldStatusLow != 0) {
        link.OldStatusLow = 0;
        link.OldStatusHigh = 0;
    }
    QList<TPanelMsgObj> troubles;
    // Each register is parsed only when it changed, against its old value, with 0 for the low
    // register and 1 for the high one.
    if (low != link.OldStatusLow)
        TBitwiseOperationHelper::ParseVostrelPanelError(link.OldStatusLow, low, troubles, 0, texts);
    if (high != link.OldStatusHigh)
        TBitwiseOperationHelper::ParseVostrelPanelError(link.OldStatusHigh, high, troubles, 1, texts);
    // Each register remembers what it reads now, 0 included: a trouble that clears and comes back is new.
    PanelLive().Update([low, high](TLiveValues& v) {
        v.Link.OldStatusLow = low;
        v.Link.OldStatusHigh = high;
    });
    // The new values are already stored, so when no trouble is new, nothing more is shown.
    if (troubles.isEmpty())
        return;
    const QString panelLabel = Tr("log_message_label_panel", "Panel");
    // The panel's shown priority starts at Common and rises with each new trouble, and every
    // trouble plays the warning sound.
    TEventPriority highest = TEventPriority::Common;
    const TPanelMsgObj* alarm = nullptr;
    for (const TPanelMsgObj& m : troubles) {
        TRow row;
        row.L2 = panelLabel;
        row.R2 = PanelName();
        row.R3 = m.Msg();
        row.Color = m.TextColor();
        row.Estate = m.Msg();
        row.EPanel = PanelName();
        row.RowCount = 3;
        row.eventType = EventId(m.Msg());
        CreateLogItem(row);
        PlayAlarmSound(QStringLiteral("warning.wav"));
        highest = HigherPriority(highest, m.PriorityLevel());
        // The first trouble at Alarm priority is kept, and its pointer stays valid because
        // troubles lives to the end of the method.
        if (m.PriorityLevel() == TEventPriority::Alarm && !alarm)
            alarm = &m;
    }
    ShowPanelPriority(highest, click, false);
    // That trouble's text starts the alarm step, which plays the fire sound and mails the fire
    // receivers.
    if (alarm)
        AlarmStep(QString(), QString(), QString(), QString(), alarm->Msg());
}
