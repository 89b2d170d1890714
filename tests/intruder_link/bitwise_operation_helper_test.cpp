// The state bytes of a status reply as flags and status messages.
#include "intruder_link/bitwise_operation_helper.h"

#include <gtest/gtest.h>

namespace {

using P = TEventPriority;
using H = TBitwiseOperationHelper;

// The helper picks its message texts from these tables by state, so each expected text below shows
// which entry a byte chose. For example, area byte 0x05 gives "sleep", the fifth entry after "not
// used".
const TAreaStateTexts AreaTexts { "not used", "disarmed", "full", "stay", "sleep", "entry", "exit" };
const TZoneStateTexts ZoneTexts { "z not used", "closed", "opened", "tamper", "bypass", "restored" };
const TSirenStateTexts SirenTexts { "s not used", "operational", "lost", "s tamper", "s bypass" };
const TPGMStateTexts PGMTexts { "p not used", "not active", "active", "fire mode" };
const TAlarmTypeTexts AlarmTexts { "no alarm", "burglary", "panic", "fire" };
const TSirenActivityTexts ActivityTexts { "idle", "act", "failed" };
const TPanelTroubleTexts TroubleTexts { "ac", "battery", "fuse", "tel", "tamper", "bus", "fireline", "siren",
    "clock", "wl", "rf", "exp" };

// Each case starts from a fresh value of its kind, so flags and messages left by one case never
// reach the next.
TLiveValues Item(TItemKind kind)
{
    return TLiveValues::For(kind);
}

} // namespace

// 0x80 has only bit 7 set. Bit 8 lies past a byte, so it reads false even in 0xFF. 0x01 and 0x11
// differ only in bit 4 (0x10), and both have bit 0 set.
TEST(BitwiseOperationHelper, Bits)
{
    EXPECT_TRUE(H::CheckBit(0x80, 7));
    EXPECT_FALSE(H::CheckBit(0xFF, 8));
    EXPECT_TRUE(H::CheckForDiffBits(0x01, 0x11, 4));
    EXPECT_FALSE(H::CheckForDiffBits(0x01, 0x11, 0));
}

TEST(BitwiseOperationHelper, AreaState)
{
    struct TCase {
        int byte;
        const char* text;
        P priority;
        bool status;
        int flag;
    };
    // The cases expect high bits to leave the state alone. 0x0B (low three bits 3) reads full,
    // 0xE4 (low bits 4) reads stay, and 0x08 (low bits 0) reads not used, like 0x00. Both disarmed
    // bytes share a text but differ in priority and flag.
    const TCase cases[] = {
        { 0x00, "not used", P::Common, false, TAreaFlags::NotUsed },
        { 0x08, "not used", P::Common, false, TAreaFlags::NotUsed },
        { 0x01, "disarmed", P::VostrelAreaDisarmReady, true, TAreaFlags::DisarmedReady },
        { 0x02, "disarmed", P::VostrelAreaDisarmNotReady, true, TAreaFlags::DisarmedNotReady },
        { 0x0B, "full", P::VostrelAreaFullArm, true, TAreaFlags::FullArmed },
        { 0xE4, "stay", P::VostrelAreaStayArm, true, TAreaFlags::StayArmed },
        { 0x05, "sleep", P::VostrelAreaSleepArm, true, TAreaFlags::SleepArmed },
        { 0x06, "entry", P::Common, true, TAreaFlags::EntryTime },
        { 0x07, "exit", P::Common, true, TAreaFlags::ExitTime },
    };
    for (const TCase& c : cases) {
        // Both families' area checks must give the same message and flag for every byte.
        for (TItemKind kind : { TItemKind::VostrelArea, TItemKind::KeltoArea }) {
            TLiveValues area = Item(kind);
            // FullArmed is set beforehand so the flag check below proves the helper clears the
            // group's other flags. Only the new state's flag remains, even when the new state is
            // not full.
            area.SetStatusFlag(TAreaFlags::FullArmed, true);
            const TPanelMsgObj m = kind == TItemKind::VostrelArea
                ? H::CheckAreaState(std::uint8_t(c.byte), area, AreaTexts)
                : H::CheckKeltoAreaState(std::uint8_t(c.byte), area, AreaTexts);
            EXPECT_EQ(m.Msg(), c.text) << c.byte;
            EXPECT_EQ(m.PriorityLevel(), c.priority) << c.byte;
            EXPECT_EQ(m.Status(), c.status) << c.byte;
            EXPECT_EQ(m.TextColor(), H::Black) << c.byte;
            EXPECT_TRUE(area.StatusFlag(c.flag)) << c.byte;
            EXPECT_EQ(area.Flags.Status, 1u << c.flag) << "one flag of the group" << c.byte;
        }
    }
}

TEST(BitwiseOperationHelper, ZoneAndSirenState)
{
    struct TCase {
        bool kelto;
        bool tamperedBefore;
        int byte;
        const char* text;
        P priority;
        bool status;
        std::uint32_t color;
        int flag; // −1: the flags stay as they were
        bool restore;
    };
    // Byte 0x00 gives an empty message of priority None and leaves the flags as they were. A zone
    // that was tampered gets one extra "restored" message when it leaves tamper for opened or
    // bypass, but not when it is tampered again. Vostrel byte 0x05 after tamper gives nothing. The
    // Kelto check reports opened with status false, and after tamper a Kelto close also restores.
    const TCase cases[] = {
        { false, false, 0x00, "", P::None, false, 0, -1, false },
        { false, false, 0x20, "z not used", P::Common, false, H::Black, TZoneFlags::NotUsed, false },
        { false, false, 0x01, "closed", P::Common, false, H::Black, TZoneFlags::Closed, false },
        { false, false, 0x02, "opened", P::VostrelZoneOpen, true, H::Black, TZoneFlags::Opened, false },
        { false, true, 0x02, "opened", P::VostrelZoneOpen, true, H::Black, TZoneFlags::Opened, true },
        { false, true, 0x03, "tamper", P::VostrelZoneTamper, true, H::Firebrick, TZoneFlags::Tampered,
            false },
        { false, true, 0x04, "bypass", P::Common, true, H::Black, TZoneFlags::Bypassed, true },
        { false, true, 0x05, "", P::None, false, 0, -1, false },
        { true, false, 0x02, "opened", P::VostrelZoneOpen, false, H::Black, TZoneFlags::Opened, false },
        { true, true, 0x01, "closed", P::Common, false, H::Black, TZoneFlags::Closed, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.byte);
        TLiveValues zone = Item(c.kelto ? TItemKind::KeltoZone : TItemKind::VostrelZone);
        if (c.tamperedBefore)
            zone.SetStatusFlag(TZoneFlags::Tampered, true);
        const std::uint8_t before = zone.Flags.Status;
        const TPanelMsgObj m = c.kelto ? H::CheckKeltoZoneState(std::uint8_t(c.byte), zone, ZoneTexts)
                                       : H::CheckZoneState(std::uint8_t(c.byte), zone, ZoneTexts);
        EXPECT_EQ(m.Msg(), c.text);
        EXPECT_EQ(m.PriorityLevel(), c.priority);
        EXPECT_EQ(m.Status(), c.status);
        EXPECT_EQ(m.TextColor(), c.color);
        // Flags.Status is compared as one byte, so every flag index here must stay below 8.
        EXPECT_EQ(zone.Flags.Status, c.flag < 0 ? before : std::uint8_t(1u << c.flag));
        ASSERT_EQ(zone.Messages.Status.size(), c.restore ? 1 : 0);
        if (c.restore) {
            EXPECT_EQ(zone.Messages.Status[0].Msg(), "restored");
            EXPECT_EQ(zone.Messages.Status[0].PriorityLevel(), P::Restore);
            EXPECT_TRUE(zone.Messages.Status[0].Status());
        }
    }

    // Each siren starts with Lost set, so the flag check shows the new state's flag replaces it.
    // For 0x0A, which reads lost again, the flags still hold only that bit.
    const std::tuple<int, const char*, P, bool, int> sirens[] = {
        { 0x20, "s not used", P::Common, false, TSirenFlags::NotUsed },
        { 0x01, "operational", P::Common, false, TSirenFlags::Operational },
        { 0x0A, "lost", P::VostrelZoneOpen, true, TSirenFlags::Lost },
        { 0x03, "s tamper", P::VostrelZoneTamper, true, TSirenFlags::Tampered },
        { 0x04, "s bypass", P::Common, true, TSirenFlags::Bypassed },
    };
    for (const auto& [byte, text, priority, status, flag] : sirens) {
        TLiveValues siren = Item(TItemKind::KeltoSiren);
        siren.SetStatusFlag(TSirenFlags::Lost, true);
        const TPanelMsgObj m = H::CheckKeltoSirenState(std::uint8_t(byte), siren, SirenTexts);
        EXPECT_EQ(m.Msg(), text) << byte;
        EXPECT_EQ(m.PriorityLevel(), priority) << byte;
        EXPECT_EQ(m.Status(), status) << byte;
        EXPECT_EQ(siren.Flags.Status, 1u << flag) << byte;
    }
    // Byte 0 on a fresh siren gives a message whose status is false, and no flag is set.
    TLiveValues untouched = Item(TItemKind::KeltoSiren);
    EXPECT_FALSE(H::CheckKeltoSirenState(0, untouched, SirenTexts).Status());
    EXPECT_EQ(untouched.Flags.Status, 0);
}

TEST(BitwiseOperationHelper, OutputStateAndAlarmTypes)
{
    // Every output byte, "not used" included, gives status true. 0x83 reads as fire mode despite
    // its high bit.
    const std::tuple<int, const char*, P, int> outputs[] = {
        { 0x00, "p not used", P::Common, TOutputFlags::NotUsed },
        { 0x01, "not active", P::Common, TOutputFlags::NotActive },
        { 0x02, "active", P::VostrelPGMActive, TOutputFlags::Active },
        { 0x83, "fire mode", P::VostrelPGMSiren, TOutputFlags::FireMode },
    };
    for (const auto& [byte, text, priority, flag] : outputs) {
        TLiveValues pgm = Item(TItemKind::VostrelPGM);
        const TPanelMsgObj m = H::CheckPGMState(std::uint8_t(byte), pgm, PGMTexts);
        EXPECT_EQ(m.Msg(), text);
        EXPECT_EQ(m.PriorityLevel(), priority);
        EXPECT_TRUE(m.Status());
        EXPECT_EQ(pgm.Flags.Status, 1u << flag);
    }

    // The same expectations hold for object types 1 and 2. The result numbers 1 to 4 follow the
    // order of the alarm texts.
    const std::tuple<int, const char*, P, std::uint32_t, int> alarms[] = {
        { 0x03, "no alarm", P::Common, H::Black, 1 },
        { 0x0B, "burglary", P::VostrelAlarm, H::Firebrick, 2 },
        { 0x10, "panic", P::VostrelAlarm, H::Firebrick, 3 },
        { 0x18, "fire", P::VostrelAlarm, H::Firebrick, 4 },
    };
    for (const auto& [byte, text, priority, color, result] : alarms)
        for (std::uint8_t objType : { 1, 2 }) {
            const TPanelMsgObj m = H::CheckAlarmType(std::uint8_t(byte), objType, AlarmTexts);
            EXPECT_EQ(m.Msg(), text);
            EXPECT_EQ(m.PriorityLevel(), priority);
            EXPECT_EQ(m.TextColor(), color);
            EXPECT_TRUE(m.Status());
            EXPECT_EQ(m.VostrelPAnelStatusREsult(), result);
        }

    // For siren activity, 0x18 gives an empty message, priority None and result 0, whereas
    // CheckAlarmType reads the same byte as fire.
    const std::tuple<int, const char*, P, bool, int> activities[] = {
        { 0x01, "idle", P::Common, true, 1 },
        { 0x0A, "act", P::VostrelAlarm, true, 2 },
        { 0x10, "failed", P::Attention, true, 3 },
        { 0x18, "", P::None, false, 0 },
    };
    for (const auto& [byte, text, priority, status, result] : activities) {
        const TPanelMsgObj m = H::CheckSirenAlarmType(std::uint8_t(byte), 2, ActivityTexts);
        EXPECT_EQ(m.Msg(), text) << byte;
        EXPECT_EQ(m.PriorityLevel(), priority) << byte;
        EXPECT_EQ(m.Status(), status) << byte;
        EXPECT_EQ(m.VostrelPAnelStatusREsult(), result) << byte;
    }
}

TEST(BitwiseOperationHelper, PanelTroubles)
{
    struct TCase {
        int oldValue, value, reg;
        QStringList texts;
    };
    // Only bits that change from clear to set give a message. 0x01 to 0x11 sets bit 4 and gives
    // the fifth text, "tamper", while 0x11 to 0x01 gives nothing. reg chooses the text group: reg
    // 0 maps bits 0–7 to the first eight texts, and reg 1 maps bits 0–3 to the last four. reg 1
    // with only high bits set gives nothing, and so does reg 2.
    const TCase cases[] = {
        { 0x01, 0x11, 0, { "tamper" } },
        { 0x00, 0xF0, 1, {} },
        { 0x11, 0x01, 0, {} },
        { 0x00, 0xFF, 0, { "ac", "battery", "fuse", "tel", "tamper", "bus", "fireline", "siren" } },
        { 0x00, 0x0F, 1, { "clock", "wl", "rf", "exp" } },
        { 0x00, 0x01, 2, {} },
    };
    for (const TCase& c : cases) {
        QList<TPanelMsgObj> list;
        H::ParseVostrelPanelError(c.oldValue, c.value, list, c.reg, TroubleTexts);
        QStringList texts;
        for (const TPanelMsgObj& m : list)
            texts << m.Msg();
        EXPECT_EQ(texts, c.texts) << c.oldValue << " " << c.value << " " << c.reg;
    }
    // 0x50 sets bits 4 and 6 of reg 0, that is tamper and fireline, and both are expected at Alarm
    // priority in Firebrick.
    QList<TPanelMsgObj> list;
    H::ParseVostrelPanelError(0x00, 0x50, list, 0, TroubleTexts);
    ASSERT_EQ(list.size(), 2);
    for (const TPanelMsgObj& m : list) {
        EXPECT_EQ(m.PriorityLevel(), P::Alarm);
        EXPECT_EQ(m.TextColor(), H::Firebrick);
    }
    list.clear();
    // 0x02 in reg 1 is bit 1, "wl", which is expected at Attention priority in Maroon, not as an
    // alarm.
    H::ParseVostrelPanelError(0x00, 0x02, list, 1, TroubleTexts);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].PriorityLevel(), P::Attention);
    EXPECT_EQ(list[0].TextColor(), H::Maroon);
}

// The area flags the importer gives a Vostrel export item.
TEST(BitwiseOperationHelper, AreaMapFlagsEveryBitAndMarksCopies)
{
    const struct {
        std::uint8_t value;
        std::array<std::uint8_t, 8> flags;
        bool copies;
    } cases[] = {
        { 0x01, { 1, 0, 0, 0, 0, 0, 0, 0 }, false },
        { 0x80, { 0, 0, 0, 0, 0, 0, 0, 1 }, true },
        { 0xFF, { 1, 1, 1, 1, 1, 1, 1, 1 }, true },
        { 0x00, { 0, 0, 0, 0, 0, 0, 0, 0 }, false },
    };
    // AreaMap gives one byte per bit, bit 0 first, so 0x80 sets only the last entry. The cases set
    // hasCopies only for values with bit 7 set.
    for (const auto& c : cases) {
        bool hasCopies = false;
        EXPECT_EQ(TBitwiseOperationHelper::AreaMap(c.value, hasCopies), c.flags) << int(c.value);
        EXPECT_EQ(hasCopies, c.copies) << int(c.value);
    }
    // Never cleared here.
    bool hasCopies = true;
    // Starting from false, 0x01 leaves hasCopies false, as the first case shows. Starting from
    // true, it stays true.
    TBitwiseOperationHelper::AreaMap(0x01, hasCopies);
    EXPECT_TRUE(hasCopies);
}
