#include "import/decode_hex_name.h"
#include "import_test_support.h"
#include "model/services/vantor_error.h"

#include <gtest/gtest.h>

TEST(DecodeHexName, GroupsOfFourDigitsLowByteFirst)
{
    const struct {
        const char* hex;
        const char* text;
    } cases[] = {
        { "4100", "A" },
        { "41004200", "AB" },
        { "0000410042", "" }, // starts with "0000"
        { "ffff4100", "" }, // starts with "ffff"
        { "410000004200", "AB" }, // "0000" inside is skipped
        { "4100ffff", "A\xEF\xBF\xBF" }, // "ffff" inside is a code unit like any other
        { "410042", "AB" }, // a last group of two digits is one byte
        { "4100420", "AB" }, // three digits: "0" + "42"
        { "41004", "A" }, // a single digit left is ignored
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHexName(QString::fromLatin1(c.hex)), QString::fromUtf8(c.text)) << c.hex;
    EXPECT_EQ(DecodeHexName(QStringLiteral("F600")), QStringLiteral("ö"));
    EXPECT_THROW(DecodeHexName(QStringLiteral("41G0")), EConvertError);
    EXPECT_THROW(DecodeHexName(QStringLiteral("4100 200")), EConvertError);
}
