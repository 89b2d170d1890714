#pragma once
// The severity scale of every live state the monitor shows; a higher value is the more severe state.
#include <cstdint>

enum class TEventPriority : std::uint8_t {
    None = 0,
    Common = 1,
    Attention = 2,
    Restore = 3,
    Fault = 4,
    VostrelAreaDisarmReady = 5,
    VostrelAreaDisarmNotReady = 6,
    VostrelAreaFullArm = 7,
    VostrelAreaStayArm = 8,
    VostrelAreaSleepArm = 9,
    VostrelAreaMemory = 10,
    VostrelZoneOpen = 11,
    VostrelZoneMemory = 12,
    VostrelZoneBypass = 13,
    VostrelPGMDisabled = 14,
    VostrelPGMActive = 15,
    VostrelPGMSiren = 16,
    VostrelAreaTamper = 17,
    VostrelZoneTamper = 18,
    VostrelAlarm = 19,
    Alarm = 20
};

// Where two states meet, the more severe one is kept.
constexpr TEventPriority HigherPriority(TEventPriority a, TEventPriority b)
{
    return static_cast<std::uint8_t>(a) >= static_cast<std::uint8_t>(b) ? a : b;
}
