/*
 * Checks that AreaMap turns a byte into eight 0/1 flags, lowest bit first, and that it only ever
 * sets hasCopies, which the cases expect for 0x80 and 0xFF.
 */
#include "import/bitwise_operation_helper.h"

#include <gtest/gtest.h>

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
    for (const auto& c : cases) {
        // Reset for each case, since AreaMap never sets it back to false.
        bool hasCopies = false;
        EXPECT_EQ(TBitwiseOperationHelper::AreaMap(c.value, hasCopies), c.flags) << int(c.value);
        EXPECT_EQ(hasCopies, c.copies) << int(c.value);
    }
    // Never cleared here.
    bool hasCopies = true;
    TBitwiseOperationHelper::AreaMap(0x01, hasCopies);
    EXPECT_TRUE(hasCopies);
}
