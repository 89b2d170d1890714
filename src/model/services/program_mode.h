#pragma once
// Which program a site model object serves. Both programs share the model classes; the monitor keeps
// live states (flags, priorities, indicators) while the designer keeps what editing and saving need.
#include <cstdint>

enum class TProgramMode : std::uint8_t {
    Monitor, // watchdesk
    Designer // plandesk
};
