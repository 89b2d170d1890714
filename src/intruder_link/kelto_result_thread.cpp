#include "intruder_link/kelto_result_thread.h"

#include "intruder_link/intruder_link_sink.h"
#include "intruder_link/kelto_command_executor.h"
#include "intruder_link/udl_frame_codec.h"
#include "model/kelto_area.h"
#include "model/kelto_master.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/master_object.h"
#include "model/resource_image_helpers.h"

namespace {

using P = TEventPriority;

TPanelMsgObj Reported(const QString& text, P priority, std::uint32_t color)
{
    TPanelMsgObj m(text, priority, color);
    m.SetStatus(true);
    return m;
}

P Highest(const QList<TPanelMsgObj>& messages)
{
    P p = P::None;
    for (const TPanelMsgObj& m : messages)
        p = HigherPriority(p, m.PriorityLevel());
    return p;
}

// The alarm type of a Kelto area or zone, told apart by the last alarm text: the message of a new
// burglary, panic or fire alarm, and the restore message of one that ended. Returns the index of a new
// alarm's message, or −1.
int AlarmType(TLiveValues& v, std::uint8_t b, std::uint8_t objType, const TUDLResultThread::TItemTexts& t)
{
    const TPanelMsgObj msg = TBitwiseOperationHelper::CheckAlarmType(b, objType, t.Alarm);
    const int kind = msg.VostrelPAnelStatusREsult() - 1;
    int rising = -1;
    if (msg.Msg() != v.Messages.PreviousAlarm && kind != TAlarmFlags::NotAlarm && !v.AlarmFlag(kind)) {
        v.Messages.Status.append(msg);
        rising = int(v.Messages.Status.size()) - 1;
    }
    if (kind == TAlarmFlags::NotAlarm && (v.isBurglaryAlarm() || v.isPanicAlarm() || v.isFireAlarm())) {
        TPanelMsgObj restore(t.Restore + QLatin1Char(' ') + v.Messages.PreviousAlarm, P::Restore,
            TBitwiseOperationHelper::Black);
        restore.SetStatus(true);
        v.Messages.Status.append(restore);
    }
    v.SetAlarmFlag(kind, true);
    v.Messages.PreviousAlarm = msg.Msg();
    return rising;
}

// A flag of bits 5 and 6 of an area or zone: reported when it comes and, restored, when it goes.
void FlagWithRestore(TLiveValues& v, bool& flag, bool set, bool changed, const QString& text, P priority,
    std::uint32_t color, const QString& restoreWord)
{
    if (set) {
        if (changed)
            v.Messages.Status.append(Reported(text, priority, color));
        flag = true;
    } else {
        if (flag && changed)
            v.Messages.Status.append(Reported(restoreWord + QLatin1Char(' ') + text, P::Common, 0));
        flag = false;
    }
}

} // namespace

TKeltoResultThread::TKeltoResultThread(TMasterObject* pMaster, TKeltoCommandExecutor* pExecutor,
    TIntruderLinkSink* sink, const TIntruderLinkTimings& timings)
    : TUDLResultThread(QStringLiteral("Kelto"), pMaster, pExecutor, sink, timings)
    , BMaster(pMaster ? pMaster->KeltoMaster() : nullptr)
    , FExecutor(pExecutor)
    , FPanel(pExecutor->Panel())
{
}

TKeltoResultThread::~TKeltoResultThread()
{
    StopThread();
}

std::unique_ptr<TUDLBulkReply> TKeltoResultThread::NextReply(int waitMs)
{
    return FExecutor->GetFirstReply(waitMs);
}

QUuid TKeltoResultThread::PanelId() const
{
    return FPanel->ID;
}

QString TKeltoResultThread::PanelName() const
{
    return FPanel->PanelName;
}

QString TKeltoResultThread::PanelIP() const
{
    return FPanel->IP;
}

std::uint16_t TKeltoResultThread::PanelPort() const
{
    return FPanel->Port;
}

TLiveState& TKeltoResultThread::PanelLive() const
{
    return FPanel->Live();
}

TEmailSettingsListPtr TKeltoResultThread::PanelEmailSettings() const
{
    return FPanel->EmailSettings();
}

std::int32_t TKeltoResultThread::CommandErrorEventType(const TUDLCommandError& error) const
{
    return EventId(error.Msg);
}

void TKeltoResultThread::ShowPanelPriority(TEventPriority priority, bool click, bool)
{
    QString image;
    TResourceImageHelpers::ExtractIndicatorByPriority(priority, &FPanel->Live(), click, image);
    PostIndicatorChange(QStringLiteral("panel"), FPanel->ID, image);
    if (PanelPreviousStatus() == 4)
        FSink->SetLoadProgressVisible(true);
}

void TKeltoResultThread::DecodeStatus(const TUDLBulkReply& reply)
{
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
    for (const std::unique_ptr<TUDLResult>& block : reply.CommResult) {
        const QByteArray objects = ObjectBytes(block->rwValue);
        for (int p = 0; p < objects.size(); ++p) {
            const auto b = std::uint8_t(objects.at(p));
            if (b == 0)
                continue;
            const std::vector<TKeltoItemRef> matches = FPanel->findItemsByIndex(p, TKeltoPanel::AreaItems);
            bool click = PanelPreviousStatus() == 1;
            for (std::size_t i = 0; i < matches.size(); ++i)
                if (TKeltoArea* area = std::get<TKeltoArea*>(matches[i]))
                    DecodeArea(*area, b, int(i), int(matches.size()), click);
        }
    }
}

void TKeltoResultThread::DecodeArea(TKeltoArea& area, std::uint8_t b, int index, int matches, bool& click)
{
    Progress(index, matches - 1, area.Name);
    if (Unchanged(area.Live(), b, false, true))
        return;
    const TItemTexts& t = ItemTexts();
    TDecoded d;
    area.Live().Update([&](TLiveValues& v) {
        v.Messages.Status.clear();
        v.Priority = P::None;
        const std::uint8_t old = v.Registers.OldRegisterValue;
        if (old == b) {
            d.Same = true;
            return;
        }
        const auto changed = [old, b](int bit) {
            return old == 255 || TBitwiseOperationHelper::CheckForDiffBits(old, b, bit);
        };
        AlarmType(v, b, 1, t);
        const TPanelMsgObj state = TBitwiseOperationHelper::CheckKeltoAreaState(b, v, t.Area);
        if (state.Status())
            v.Messages.Status.append(state);
        FlagWithRestore(v, v.Flags.ActiveTamper, TBitwiseOperationHelper::CheckBit(b, 5), changed(5),
            t.ActiveTamper, P::VostrelAreaTamper, TBitwiseOperationHelper::Firebrick, t.Restore);
        FlagWithRestore(v, v.Flags.Memory, TBitwiseOperationHelper::CheckBit(b, 6), changed(6), t.Memory,
            P::VostrelAreaMemory, TBitwiseOperationHelper::Firebrick, t.Restore);
        v.Registers.OldRegisterValue = b;
        d.Messages = v.Messages.Status;
        v.Messages.Status.clear();
        v.Priority = Highest(d.Messages);
    });
    if (d.Same)
        return;
    const QString label = Tr("log_message_label_kelto_area", "Kelto area");
    P shown = P::None;
    for (const TPanelMsgObj& m : d.Messages) {
        const bool confirm = ContainsByte(m.PriorityLevel(),
            { P::Restore, P::VostrelAlarm, P::VostrelAreaFullArm, P::VostrelAreaStayArm,
                P::VostrelAreaSleepArm, P::VostrelAreaTamper });
        ItemRow(label, area.Name, false, m, confirm, EventId(m.Msg()), area.ID);
        if (click && m.PriorityLevel() < P::VostrelAreaTamper)
            click = !Blinking();
        if (m.PriorityLevel() > shown) {
            shown = m.PriorityLevel();
            QString image;
            TResourceImageHelpers::ExtractIndicatorByPriority(shown, &area.Live(), click, image);
            PostIndicatorChange(QStringLiteral("barea"), area.ID, image);
        }
        if (confirm)
            PlaySong(5, false);
    }
}

// ---- zones ----

void TKeltoResultThread::ParsePanelStatusZone(const TKeltoBulkReply& reply)
{
    for (std::size_t i = 0; i < reply.CommResult.size(); ++i) {
        const QByteArray objects = ObjectBytes(reply.CommResult[i]->rwValue);
        for (int p = 0; p < objects.size(); ++p) {
            const auto b = std::uint8_t(objects.at(p));
            if (b == 0)
                continue;
            const std::vector<TKeltoItemRef> matches
                = FPanel->findItemsByIndex(int(i) * TUDLFrameCodec::BlockSize + p, TKeltoPanel::ZoneItems);
            bool click = PanelPreviousStatus() != 1;
            for (std::size_t z = 0; z < matches.size(); ++z)
                if (TKeltoZone* zone = std::get<TKeltoZone*>(matches[z]))
                    DecodeZone(*zone, b, int(z), int(matches.size()), click);
        }
    }
}

void TKeltoResultThread::DecodeZone(TKeltoZone& zone, std::uint8_t b, int index, int matches, bool& click)
{
    const bool skipped = zone.IsSkipped;
    const bool outOfRange = zone.indexPosition > 255;
    if (Unchanged(zone.Live(), b, skipped, true))
        return;
    const TItemTexts& t = ItemTexts();
    TDecoded d;
    zone.Live().Update([&](TLiveValues& v) {
        v.Priority = P::None;
        v.Messages.Status.clear();
        const std::uint8_t old = v.Registers.OldRegisterValue;
        if (skipped || old == b) {
            d.Same = true;
            return;
        }
        const auto changed = [old, b](int bit) {
            return old == 255 || TBitwiseOperationHelper::CheckForDiffBits(old, b, bit);
        };
        const int alarm = AlarmType(v, b, 2, t);
        const bool wasTampered = v.isTampered();
        const TPanelMsgObj state = TBitwiseOperationHelper::CheckKeltoZoneState(b, v, t.Zone);
        if (outOfRange) {
            v.Messages.Status.clear();
            d.Abandoned = true;
            return;
        }
        int tamper = -1;
        if (state.Status()) {
            v.Messages.Status.append(state);
            if (state.PriorityLevel() == P::VostrelZoneTamper && !wasTampered)
                tamper = int(v.Messages.Status.size()) - 1;
        }
        FlagWithRestore(v, v.Flags.Memory, TBitwiseOperationHelper::CheckBit(b, 5), changed(5), t.Memory,
            P::VostrelZoneMemory, TBitwiseOperationHelper::Firebrick, t.Restore);
        FlagWithRestore(v, v.Flags.BatteryFault, TBitwiseOperationHelper::CheckBit(b, 6), changed(6),
            t.Battery, P::Attention, 0, t.Restore);
        v.Flags.RemoteBypassEnabled = TBitwiseOperationHelper::CheckBit(b, 7);
        v.Registers.OldRegisterValue = b;
        d.Messages = v.Messages.Status;
        v.Messages.Status.clear();
        v.Priority = Highest(d.Messages);
        d.WasGray = v.Indicator.Name == QLatin1String("gray_circle");
        d.RisingAlarm(alarm);
        d.RisingAlarm(tamper);
    });
    if (d.Same)
        return;
    Progress(index, matches - 1, zone.Name);
    if (d.Abandoned)
        return;
    if (d.Messages.isEmpty() && d.WasGray) {
        QString image;
        TResourceImageHelpers::ExtractIndicatorByPriority(P::Common, &zone.Live(), click, image);
        PostIndicatorChange(QStringLiteral("bzone"), zone.ID, image);
    }
    const QString label = Tr("log_message_label_kelto_zone", "Kelto zone");
    P shown = P::None;
    for (const TPanelMsgObj& m : d.Messages) {
        const bool confirm
            = ContainsByte(m.PriorityLevel(), { P::Restore, P::VostrelAlarm, P::VostrelZoneTamper });
        ItemRow(label, zone.Name, true, m, confirm, EventId(m.Msg()), zone.ID);
        if (click && m.PriorityLevel() < P::VostrelZoneTamper)
            click = !Blinking();
        if (m.PriorityLevel() > shown) {
            shown = m.PriorityLevel();
            QString image;
            TResourceImageHelpers::ExtractIndicatorByPriority(shown, &zone.Live(), click, image);
            PostIndicatorChange(QStringLiteral("bzone"), zone.ID, image);
        }
        if (confirm)
            PlaySong(5, false);
    }
    if (d.AlarmIndex >= 0)
        AlarmStep(GetVirtualZoneNameById(zone.VZoneID), QString(), zone.Name, QString(),
            d.Messages.at(d.AlarmIndex).Msg());
}

// ---- sirens ----

void TKeltoResultThread::ParsePanelStatusSiren(const TKeltoBulkReply& reply)
{
    for (std::size_t i = 0; i < reply.CommResult.size(); ++i) {
        const QByteArray objects = ObjectBytes(reply.CommResult[i]->rwValue);
        for (int p = 0; p < objects.size(); ++p) {
            const auto b = std::uint8_t(objects.at(p));
            if (b == 0)
                continue;
            const std::vector<TKeltoItemRef> matches
                = FPanel->findItemsByIndex(int(i) * TUDLFrameCodec::BlockSize + p, TKeltoPanel::SirenItems);
            bool click = PanelPreviousStatus() == 1;
            for (std::size_t s = 0; s < matches.size(); ++s)
                if (TKeltoSiren* siren = std::get<TKeltoSiren*>(matches[s]))
                    DecodeSiren(*siren, b, int(s), int(matches.size()), click);
        }
    }
}

void TKeltoResultThread::DecodeSiren(TKeltoSiren& siren, std::uint8_t b, int index, int matches, bool& click)
{
    const bool skipped = siren.IsSkipped;
    const bool outOfRange = siren.indexPosition > 255;
    if (Unchanged(siren.Live(), b, skipped, true))
        return;
    const TItemTexts& t = ItemTexts();
    TDecoded d;
    siren.Live().Update([&](TLiveValues& v) {
        v.Priority = P::None;
        v.Messages.Status.clear();
        const std::uint8_t old = v.Registers.OldRegisterValue;
        if (skipped || old == b) {
            d.Same = true;
            return;
        }
        const auto changed = [old, b](int bit) {
            return old == 255 || TBitwiseOperationHelper::CheckForDiffBits(old, b, bit);
        };
        const bool wasTampered = v.isTampered();
        const TPanelMsgObj state = TBitwiseOperationHelper::CheckKeltoSirenState(b, v, t.Siren);
        if (outOfRange) {
            d.Abandoned = true;
            return;
        }
        int tamper = -1;
        if (state.Status()) {
            v.Messages.Status.append(state);
            if (state.PriorityLevel() == P::VostrelZoneTamper && !wasTampered)
                tamper = int(v.Messages.Status.size()) - 1;
        }
        const TPanelMsgObj activity = TBitwiseOperationHelper::CheckSirenAlarmType(b, 2, t.Activity);
        int active = -1;
        if (activity.Status()) {
            const int kind = activity.VostrelPAnelStatusREsult() - 1;
            if (!v.AlarmFlag(kind)) {
                v.Messages.Status.append(activity);
                if (kind == TSirenActivity::Active)
                    active = int(v.Messages.Status.size()) - 1;
            }
            v.SetAlarmFlag(kind, true);
        }
        v.Flags.Memory = TBitwiseOperationHelper::CheckBit(b, 5);
        if (v.Flags.Memory && changed(5))
            v.Messages.Status.append(
                Reported(t.SirenMemory, P::VostrelZoneMemory, TBitwiseOperationHelper::Firebrick));
        v.Flags.BatteryFault = TBitwiseOperationHelper::CheckBit(b, 6);
        if (v.Flags.BatteryFault && changed(6))
            v.Messages.Status.append(Reported(t.Battery, P::Attention, 0));
        v.Flags.RemoteBypassEnabled = TBitwiseOperationHelper::CheckBit(b, 7);
        v.Registers.OldRegisterValue = b;
        d.Messages = v.Messages.Status;
        v.Messages.Status.clear();
        v.Priority = Highest(d.Messages);
        d.WasGray = v.Indicator.Name == QLatin1String("gray_circle");
        d.RisingAlarm(tamper);
        d.RisingAlarm(active);
    });
    if (d.Same)
        return;
    Progress(index, matches - 1, siren.Name);
    if (d.Abandoned)
        return;
    if (d.Messages.isEmpty() && d.WasGray) {
        QString image;
        TResourceImageHelpers::ExtractIndicatorByPriority(P::Common, &siren.Live(), click, image);
        PostIndicatorChange(QStringLiteral("bsiren"), siren.ID, image);
    }
    const QString label = Tr("log_message_label_kelto_siren", "Kelto siren");
    P shown = P::None;
    for (const TPanelMsgObj& m : d.Messages) {
        const bool confirm = ContainsByte(m.PriorityLevel(), { P::VostrelAlarm, P::VostrelZoneTamper });
        ItemRow(label, siren.Name, true, m, confirm, EventId(m.Msg()), siren.ID);
        if (click && m.PriorityLevel() < P::VostrelZoneTamper)
            click = !Blinking();
        if (m.PriorityLevel() > shown) {
            shown = m.PriorityLevel();
            QString image;
            TResourceImageHelpers::ExtractIndicatorByPriority(shown, &siren.Live(), click, image);
            PostIndicatorChange(QStringLiteral("bsiren"), siren.ID, image);
        }
        if (confirm)
            PlaySong(5, false);
    }
    if (d.AlarmIndex >= 0)
        AlarmStep(GetVirtualZoneNameById(siren.VZoneID), QString(), siren.Name, QString(),
            d.Messages.at(d.AlarmIndex).Msg());
}
