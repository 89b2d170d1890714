/*
 * Decodes the status bytes of intruder panels into status messages and live-value flags. The area,
 * zone, siren and output decoders mask their state bits. For an accepted byte they set the
 * matching status flag on the passed TLiveValues, and they build their reply through Message. The
 * Kelto variants forward to the shared code and differ only in whether an opened zone is reported.
 * ParseVostrelPanelError walks one trouble register through CheckBit and CheckForDiffBits and
 * appends a message per newly raised bit. AreaMap splits an area byte into one 0/1 flag per bit.
 */
#include "intruder_link/bitwise_operation_helper.h"

TPanelMsgObj TBitwiseOperationHelper::Message(
    const QString& text, TEventPriority priority, std::uint32_t color, bool status)
{
    TPanelMsgObj m;
    m.SetMsg(text);
    m.SetPriorityLevel(priority);
    m.SetTextColor(color);
    m.SetStatus(status);
    return m;
}

bool TBitwiseOperationHelper::CheckBit(std::uint8_t Value, std::uint8_t Bit)
{
    // Bit < 8 is tested first, so no shift happens for a bit out of range; e.g. Value 0x12 with
    // Bit 4 gives true.
    return Bit < 8 && ((Value >> Bit) & 1u) != 0;
}

bool TBitwiseOperationHelper::CheckForDiffBits(int oldValue, int NewValue, std::uint8_t BIT)
{
    // XOR keeps only the bits that differ, and the BIT < 32 guard keeps the shift within the width
    // of int; e.g. 0x05 and 0x07 differ only at bit 1.
    return BIT < 32 && (((oldValue ^ NewValue) >> BIT) & 1) != 0;
}

TPanelMsgObj TBitwiseOperationHelper::CheckAreaState(
    std::uint8_t B, TLiveValues& EAREA, const TAreaStateTexts& t)
{
    struct TRow {
        const QString* text;
        TEventPriority priority;
        bool status;
    };
    // Indexed by the masked arm state 0 to 7, so every value of B has a row; states 1 and 2 show
    // the same disarmed text and differ only in priority.
    const TRow rows[8] = {
        { &t.NotUsed, TEventPriority::Common, false },
        { &t.Disarmed, TEventPriority::VostrelAreaDisarmReady, true },
        { &t.Disarmed, TEventPriority::VostrelAreaDisarmNotReady, true },
        { &t.FullArmed, TEventPriority::VostrelAreaFullArm, true },
        { &t.StayArmed, TEventPriority::VostrelAreaStayArm, true },
        { &t.SleepArmed, TEventPriority::VostrelAreaSleepArm, true },
        { &t.EntryTime, TEventPriority::Common, true },
        { &t.ExitTime, TEventPriority::Common, true },
    };
    // Example: B 0x4B masks to 3 and picks the full-armed row with its priority.
    const int state = B & 0x07;
    if (!EAREA.StatusFlag(state))
        EAREA.SetStatusFlag(state, true);
    return Message(*rows[state].text, rows[state].priority, Black, rows[state].status);
}

TPanelMsgObj TBitwiseOperationHelper::CheckKeltoAreaState(
    std::uint8_t B, TLiveValues& EAREA, const TAreaStateTexts& texts)
{
    return CheckAreaState(B, EAREA, texts);
}

TPanelMsgObj TBitwiseOperationHelper::ZoneState(
    std::uint8_t B, TLiveValues& Zone, const TZoneStateTexts& t, bool openedReported)
{
    if (B == 0)
        return TPanelMsgObj();
    const int state = B & 0x07;
    // States above 4 give an empty message with priority None and leave the zone's flags and
    // status messages untouched.
    if (state > 4)
        return Message(QString(), TEventPriority::None, 0, false);
    // The restore check runs before SetStatusFlag, so isTampered still reflects the earlier byte;
    // a tampered zone that reports tampered again gets no restore message.
    if (state != TZoneFlags::Tampered)
        AddVostrelZoneRestoreMessage(Zone, t.RestoreTamper);
    Zone.SetStatusFlag(state, true);
    switch (state) {
    case TZoneFlags::NotUsed:
        return Message(t.NotUsed, TEventPriority::Common, Black, false);
    case TZoneFlags::Closed:
        return Message(t.Closed, TEventPriority::Common, Black, false);
    case TZoneFlags::Opened:
        // The opened message's status comes from openedReported, which is the only point where the
        // two zone variants differ.
        return Message(t.Opened, TEventPriority::VostrelZoneOpen, Black, openedReported);
    case TZoneFlags::Tampered:
        return Message(t.Tamper, TEventPriority::VostrelZoneTamper, Firebrick, true);
    default:
        return Message(t.Bypass, TEventPriority::Common, Black, true);
    }
}

TPanelMsgObj TBitwiseOperationHelper::CheckZoneState(
    std::uint8_t B, TLiveValues& Zone, const TZoneStateTexts& texts)
{
    return ZoneState(B, Zone, texts, true);
}

TPanelMsgObj TBitwiseOperationHelper::CheckKeltoZoneState(
    std::uint8_t B, TLiveValues& Zone, const TZoneStateTexts& texts)
{
    return ZoneState(B, Zone, texts, false);
}

TPanelMsgObj TBitwiseOperationHelper::CheckKeltoSirenState(
    std::uint8_t B, TLiveValues& Siren, const TSirenStateTexts& t)
{
    if (B == 0)
        return TPanelMsgObj();
    const int state = B & 0x07;
    // Same filtering as for zones, but no tamper restore message is ever added for a siren.
    if (state > 4)
        return Message(QString(), TEventPriority::None, 0, false);
    Siren.SetStatusFlag(state, true);
    switch (state) {
    case TSirenFlags::NotUsed:
        return Message(t.NotUsed, TEventPriority::Common, Black, false);
    case TSirenFlags::Operational:
        return Message(t.Operational, TEventPriority::Common, Black, false);
    case TSirenFlags::Lost:
        // A lost siren reuses the zone-open priority.
        return Message(t.Lost, TEventPriority::VostrelZoneOpen, Black, true);
    case TSirenFlags::Tampered:
        return Message(t.Tamper, TEventPriority::VostrelZoneTamper, Firebrick, true);
    default:
        return Message(t.Bypass, TEventPriority::Common, Black, true);
    }
}

TPanelMsgObj TBitwiseOperationHelper::CheckPGMState(std::uint8_t B, TLiveValues& PGM, const TPGMStateTexts& t)
{
    // Unlike zones and sirens, a byte of 0 is not skipped: it decodes to state 0 and writes that
    // flag.
    const int state = B & 0x03;
    PGM.SetStatusFlag(state, true);
    switch (state) {
    case TOutputFlags::NotUsed:
        return Message(t.NotUsed, TEventPriority::Common, Black, true);
    case TOutputFlags::NotActive:
        return Message(t.NotActive, TEventPriority::Common, Black, true);
    case TOutputFlags::Active:
        return Message(t.Active, TEventPriority::VostrelPGMActive, Black, true);
    default:
        return Message(t.InFireMode, TEventPriority::VostrelPGMSiren, Black, true);
    }
}

TPanelMsgObj TBitwiseOperationHelper::CheckAlarmType(std::uint8_t B, std::uint8_t, const TAlarmTypeTexts& t)
{
    TPanelMsgObj m;
    // Bits 3-4 pick the alarm; e.g. B 0x13 gives (0x13 >> 3) & 3 = 2, panic, with result 3.
    switch ((B >> 3) & 0x03) {
    case 0:
        m = Message(t.NoAlarm, TEventPriority::Common, Black, true);
        m.SetVostrelPAnelStatusREsult(1);
        break;
    case 1:
        m = Message(t.Burglary, TEventPriority::VostrelAlarm, Firebrick, true);
        m.SetVostrelPAnelStatusREsult(2);
        break;
    case 2:
        m = Message(t.Panic, TEventPriority::VostrelAlarm, Firebrick, true);
        m.SetVostrelPAnelStatusREsult(3);
        break;
    default:
        m = Message(t.Fire, TEventPriority::VostrelAlarm, Firebrick, true);
        m.SetVostrelPAnelStatusREsult(4);
        break;
    }
    return m;
}

TPanelMsgObj TBitwiseOperationHelper::CheckSirenAlarmType(
    std::uint8_t B, std::uint8_t, const TSirenActivityTexts& t)
{
    TPanelMsgObj m;
    // Both bits set, e.g. B 0x18, falls to the default and returns the default-constructed message
    // with no result set.
    switch ((B >> 3) & 0x03) {
    case 0:
        m = Message(t.Idle, TEventPriority::Common, Black, true);
        m.SetVostrelPAnelStatusREsult(1);
        break;
    case 1:
        m = Message(t.Active, TEventPriority::VostrelAlarm, Firebrick, true);
        m.SetVostrelPAnelStatusREsult(2);
        break;
    case 2:
        m = Message(t.Failed, TEventPriority::Attention, Firebrick, true);
        m.SetVostrelPAnelStatusREsult(3);
        break;
    default:
        break;
    }
    return m;
}

void TBitwiseOperationHelper::ParseVostrelPanelError(
    int OldValue, int Value, QList<TPanelMsgObj>& PanelMsgList, int RegisterType, const TPanelTroubleTexts& t)
{
    struct TErr {
        const QString* text;
        std::uint32_t color;
        TEventPriority priority;
    };
    const TErr reg0[8] = {
        { &t.AcLoss, Maroon, TEventPriority::Attention },
        { &t.BatteryTrouble, Maroon, TEventPriority::Attention },
        { &t.FuseBlown, Maroon, TEventPriority::Attention },
        { &t.TelLineFault, Maroon, TEventPriority::Attention },
        { &t.Tamper, Firebrick, TEventPriority::Alarm },
        { &t.SystemBusError, Maroon, TEventPriority::Attention },
        { &t.FirelineError, Firebrick, TEventPriority::Alarm },
        { &t.SirenFault, Maroon, TEventPriority::Attention },
    };
    const TErr reg1[4] = {
        { &t.ClockLost, Maroon, TEventPriority::Attention },
        { &t.WlDevError, Maroon, TEventPriority::Attention },
        { &t.RfJamming, Maroon, TEventPriority::Attention },
        { &t.ExpTrouble, Maroon, TEventPriority::Attention },
    };
    // Any other register number appends nothing.
    if (RegisterType != 0 && RegisterType != 1)
        return;
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
        // A bit passes only when set in the low byte of Value and different in OldValue, so it has
        // just been raised; e.g. OldValue 0x05 and Value 0x07 pass bit 1 only, adding
        // BatteryTrouble for register 0.
        if (!CheckBit(std::uint8_t(Value & 0xFF), bit) || !CheckForDiffBits(OldValue, Value, bit))
            continue;
        // Register 1 has four troubles, so its bits 4-7 are skipped and reg1 is never indexed past
        // 3.
        if (RegisterType == 1 && bit >= 4)
            continue;
        const TErr& e = RegisterType == 0 ? reg0[bit] : reg1[bit];
        PanelMsgList.append(TPanelMsgObj(*e.text, e.priority, e.color));
    }
}

void TBitwiseOperationHelper::AddVostrelZoneRestoreMessage(
    TLiveValues& Zone, const QString& restoreTamperMessage)
{
    if (Zone.isTampered())
        Zone.Messages.Status.append(Message(restoreTamperMessage, TEventPriority::Restore, Black, true));
}

void TBitwiseOperationHelper::AddKeltoZoneRestoreMessage(
    TLiveValues& Zone, const QString& restoreTamperMessage)
{
    AddVostrelZoneRestoreMessage(Zone, restoreTamperMessage);
}

std::array<std::uint8_t, 8> TBitwiseOperationHelper::AreaMap(std::uint8_t value, bool& hasCopies)
{
    std::array<std::uint8_t, 8> flags {};
    for (int i = 0; i < 8; ++i) {
        // Example: value 0x05 gives {1,0,1,0,0,0,0,0} and sets hasCopies because of bit 2; value
        // 0x01 leaves hasCopies as the caller passed it.
        flags[static_cast<std::size_t>(i)] = (value >> i) & 1u;
        if (i >= 1 && flags[static_cast<std::size_t>(i)])
            hasCopies = true;
    }
    return flags;
}
