#pragma once
// Alarm overlay switch of intruder outputs; one switch serves zones, sirens and outputs alike.
#include "model/live/zone_state_enumerator.h"

using TStateEnumerator = TZoneStateEnumerator;
