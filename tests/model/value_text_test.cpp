/*
 * Tests the text conversions for stored values: GUIDs, booleans, integers, colours and reals. It
 * covers which malformed inputs raise EConvertError. It also checks that reals are written in the
 * given locale's format but read under either decimal separator, whatever the current locale is.
 */
#include "model/value_text.h"
#include "model/vantor_error.h"
#include "test_support.h"

#include <gtest/gtest.h>

using vantor::test::commaLocale;
using vantor::test::pointLocale;

TEST(ValueText, GuidIsUpperCaseInBracesAndParsesAnyCase)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"));
    EXPECT_EQ(TValueText::GuidToText(id), QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));
    EXPECT_EQ(TValueText::GuidToText(QUuid()), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(TValueText::TextToGuid(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}")), id);
    // The rejected forms are empty text, text without braces, a last group one digit short, and
    // non-hex content.
    for (const char* bad : {"", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}", "{x}"})
        EXPECT_THROW(TValueText::TextToGuid(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(ValueText, BooleansIntegersAndColours)
{
    struct BoolCase { const char* text; bool value; };
    // Any integer text is accepted, with nonzero meaning true, so "-3" is true. The words true and
    // false are matched without regard to case.
    for (const BoolCase& c : {BoolCase{"true", true}, {"TRUE", true}, {"1", true}, {"-3", true}, {"0", false},
                              {"False", false}})
        EXPECT_EQ(TValueText::TextToBool(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_THROW(TValueText::TextToBool(QStringLiteral("yes")), EConvertError);
    EXPECT_EQ(TValueText::BoolToText(true), QStringLiteral("true"));

    // Colours are written as the signed 32-bit reading of the unsigned value: 0xFF000000 is
    // 4278190080, and 4278190080 - 2^32 gives -16777216.
    EXPECT_EQ(TValueText::ColorToText(0xFF000000u), QStringLiteral("-16777216"));
    EXPECT_EQ(TValueText::ColorToText(0xFFFFFFFFu), QStringLiteral("-1"));
    EXPECT_EQ(TValueText::ColorToText(0x7F00FF00u), QStringLiteral("2130771712"));
    EXPECT_EQ(TValueText::TextToColor(QStringLiteral("-16777216")), 0xFF000000u);
    // 4278190080 is above INT32_MAX, so the integer reader rejects it instead of wrapping, even
    // though the colour reader accepts the signed form.
    EXPECT_THROW(TValueText::TextToInt(QStringLiteral("4278190080")), EConvertError);
    EXPECT_THROW(TValueText::TextToInt(QStringLiteral("12a")), EConvertError);
    EXPECT_EQ(TValueText::TextToInt(QStringLiteral("-2147483648")), INT32_MIN);
}

TEST(ValueText, RealsFollowTheWritersLocaleAndReadUnderAny)
{
    struct Case { double value; const char* point; const char* comma; };
    const Case cases[] = {
        {12.5, "12.5", "12,5"},
        {-3.0, "-3", "-3"},
        {static_cast<double>(0.1f), "0.100000001490116", "0,100000001490116"},
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        {123456789012.25, "123456789012.25", "123456789012,25"},
        {1e20, "1E20", "1E20"},
        {0.0, "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TValueText::RealToText(c.value, pointLocale()), QString::fromLatin1(c.point));
        EXPECT_EQ(TValueText::RealToText(c.value, commaLocale()), QString::fromLatin1(c.comma));
    }
    // The guard sets the process-wide locale used for reading and restores it when it goes out of
    // scope. Both separators must parse under each reader locale.
    for (const QLocale& reader : {pointLocale(), commaLocale()}) {
        vantor::test::LocaleGuard guard(reader);
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QStringLiteral("12,5")), 12.5);
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QStringLiteral("12.5")), 12.5);
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QStringLiteral("-1,5E2")), -150.0);
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QStringLiteral("+7")), 7.0);
        // Two separators, or empty text, fail under either locale.
        EXPECT_THROW(TValueText::TextToReal(QStringLiteral("1.2.3")), EConvertError);
        EXPECT_THROW(TValueText::TextToReal(QStringLiteral("")), EConvertError);
    }
}
