#pragma once
// Alarm overlay switch of intruder outputs: AlarmState shows the item's "siren" overlay.
#include <cstdint>

enum class TStateEnumerator : std::uint8_t { NormalState = 0, AlarmState = 1 };
