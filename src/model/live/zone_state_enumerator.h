#pragma once
// Alarm overlay switch of intruder zones and sirens: AlarmState shows the item's "siren" overlay.
#include <cstdint>

enum class TZoneStateEnumerator : std::uint8_t { NormalState = 0, AlarmState = 1 };
