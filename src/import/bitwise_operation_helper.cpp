/*
 * Splits a byte into its eight bits, lowest first; for example, 0x05 gives 1,0,1,0,0,0,0,0 and
 * sets hasCopies.
 */
#include "import/bitwise_operation_helper.h"

std::array<std::uint8_t, 8> TBitwiseOperationHelper::AreaMap(std::uint8_t value, bool& hasCopies)
{
    std::array<std::uint8_t, 8> flags {};
    for (int i = 0; i < 8; ++i) {
        flags[static_cast<std::size_t>(i)] = (value >> i) & 1u;
        if (i >= 1 && flags[static_cast<std::size_t>(i)])
            hasCopies = true;
    }
    return flags;
}
