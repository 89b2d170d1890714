#pragma once
// Alarm overlay switch of intruder outputs; one switch serves zones, sirens and outputs alike.
#include "model/zone_state_enumerator.h"

using TStateEnumerator = TZoneStateEnumerator;
