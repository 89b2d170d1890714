#pragma once
// The area flags of a Vostrel export item: each "AREAS" value is a byte whose bits name the panel's areas
// in groups of eight.
#include <array>
#include <cstdint>

class TBitwiseOperationHelper {
public:
    TBitwiseOperationHelper() = delete;

    // Element i is 1 when bit i of value is set (bit 0 the least significant), else 0. A set bit above
    // bit 0 puts the item in an area other than the group's first one: hasCopies becomes true then; it is
    // never set false here.
    static std::array<std::uint8_t, 8> AreaMap(std::uint8_t value, bool& hasCopies);
};
