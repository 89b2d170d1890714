#pragma once
// Turns the state bytes of an intruder panel's status reply into the site model's terms: it sets the
// state flags of an area, zone, output or siren (on the item's live values, inside the caller's one
// update step) and returns a status message saying what the byte means, how severe it is and in which
// colour it is shown. It decides nothing else: rows, pictures, sounds and mails are the result
// threads'. The texts are the caller's, already translated. Class operations only, no state.
//
// Bits are numbered from 0, the least significant. Area byte: bits 0-2 arm state, 3-4 alarm type, 5 active
// tamper, 6 memory. Zone byte: bits 0-2 zone state, 3-4 alarm type, 5 memory, 6 battery, 7 remote bypass.
// Siren byte: bits 0-2 siren state, 3-4 activity, 5 memory, 6 battery, 7 remote bypass. Output byte: bits
// 0-1 output state, 7 remote control.
#include "model/live/live_state.h"
#include "model/live/panel_msg_obj.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

struct TAreaStateTexts {
    QString NotUsed, Disarmed, FullArmed, StayArmed, SleepArmed, EntryTime, ExitTime;
};
struct TZoneStateTexts {
    QString NotUsed, Closed, Opened, Tamper, Bypass, RestoreTamper;
};
struct TSirenStateTexts {
    QString NotUsed, Operational, Lost, Tamper, Bypass;
};
struct TPGMStateTexts {
    QString NotUsed, NotActive, Active, InFireMode;
};
struct TAlarmTypeTexts {
    QString NoAlarm, Burglary, Panic, Fire;
};
struct TSirenActivityTexts {
    QString Idle, Active, Failed;
};
// The twelve panel troubles: register 0 bits 0 to 7, register 1 bits 0 to 3.
struct TPanelTroubleTexts {
    QString AcLoss, BatteryTrouble, FuseBlown, TelLineFault, Tamper, SystemBusError, FirelineError,
        SirenFault, ClockLost, WlDevError, RfJamming, ExpTrouble;
};

class TBitwiseOperationHelper {
public:
    TBitwiseOperationHelper() = delete;

    static constexpr std::uint32_t Black = 0xFF000000u;
    static constexpr std::uint32_t Firebrick = 0xFFB22222u;
    static constexpr std::uint32_t Maroon = 0xFF800000u;

    // Bit Bit of Value; false for a Bit of 8 or more.
    static bool CheckBit(std::uint8_t Value, std::uint8_t Bit);
    // Whether bit BIT differs between the two values.
    static bool CheckForDiffBits(int oldValue, int NewValue, std::uint8_t BIT);

    // Area arm state from bits 0-2; sets its flag when not set yet. Identical for both families.
    static TPanelMsgObj CheckAreaState(std::uint8_t B, TLiveValues& EAREA, const TAreaStateTexts& texts);
    static TPanelMsgObj CheckKeltoAreaState(std::uint8_t B, TLiveValues& EAREA, const TAreaStateTexts& texts);
    // Zone state from bits 0-2. A byte of 0 returns a quiet message and leaves the zone alone. Before the
    // flags change, a zone marked tampered that now reports another state (not 5 to 7) gets the tamper
    // restore message in its status messages.
    static TPanelMsgObj CheckZoneState(std::uint8_t B, TLiveValues& Zone, const TZoneStateTexts& texts);
    // The same for a Kelto zone, whose opened state is quiet.
    static TPanelMsgObj CheckKeltoZoneState(std::uint8_t B, TLiveValues& Zone, const TZoneStateTexts& texts);
    static TPanelMsgObj CheckKeltoSirenState(
        std::uint8_t B, TLiveValues& Siren, const TSirenStateTexts& texts);
    // Output state from bits 0-1; always reported, its flag always written.
    static TPanelMsgObj CheckPGMState(std::uint8_t B, TLiveValues& PGM, const TPGMStateTexts& texts);
    // Alarm type from bits 3-4: cases 1 no alarm, 2 burglary, 3 panic, 4 fire (VostrelPAnelStatusREsult).
    // Changes no item; ObjType (1 areas, 2 zones) does not change the result.
    static TPanelMsgObj CheckAlarmType(std::uint8_t B, std::uint8_t ObjType, const TAlarmTypeTexts& texts);
    // Siren activity from bits 3-4: cases 1 idle, 2 active, 3 failed, 0 none (both bits set).
    static TPanelMsgObj CheckSirenAlarmType(
        std::uint8_t B, std::uint8_t ObjType, const TSirenActivityTexts& texts);
    // Appends one message per trouble of register RegisterType (0 or 1) that is set in Value and was not
    // in OldValue. Troubles that stay or clear give none.
    static void ParseVostrelPanelError(int OldValue, int Value, QList<TPanelMsgObj>& PanelMsgList,
        int RegisterType, const TPanelTroubleTexts& texts);
    // Appends the tamper restore message to the zone's status messages when the zone is marked tampered.
    static void AddVostrelZoneRestoreMessage(TLiveValues& Zone, const QString& restoreTamperMessage);
    static void AddKeltoZoneRestoreMessage(TLiveValues& Zone, const QString& restoreTamperMessage);

    // The area flags of a Vostrel panel export's item (the importer's): each "AREAS" value is a byte whose
    // bits name the panel's areas in groups of eight. Element i is 1 when bit i of value is set, else 0.
    // A set bit above bit 0 puts the item in an area other than the group's first one: hasCopies becomes
    // true then; it is never set false here.
    static std::array<std::uint8_t, 8> AreaMap(std::uint8_t value, bool& hasCopies);

private:
    static TPanelMsgObj Message(
        const QString& text, TEventPriority priority, std::uint32_t color, bool status);
    static TPanelMsgObj ZoneState(
        std::uint8_t B, TLiveValues& Zone, const TZoneStateTexts& texts, bool openedReported);
};
