#pragma once
// The kinds of site item that keep a live state. The state-picture rules and the views tell items apart
// by their kind alone; they never need the item classes.
#include <cstdint>

enum class TItemKind : std::uint8_t {
    Other,
    VostrelPanel,
    KeltoPanel,
    VostrelArea,
    KeltoArea,
    VostrelZone,
    KeltoZone,
    KeltoSiren,
    VostrelPGM,
    VostrelDevice,
    Sensor, // fire detector, module or camera
    FirePanel,
    FireZone,
    Plan,
};
