/*
 * Tests for TValueText, which turns GUIDs, booleans, integers, colours and reals into text and
 * back, plus one test that writes record properties through TProjectRecord into XML and reads them
 * back with QDomDocument. Reals are written with the writer's locale decimal mark and read back
 * under any current locale. The tests check the 15-significant-digit rounding, the switch to E
 * notation at the edges, and that a string with bad syntax or out of range raises EConvertError.
 * The last test compares RealToText against QString::number over fixed and pseudo-random values,
 * using the DigitsOf helper so that only digits and exponent are compared.
 */
#include "model/services/common_strings_helper.h"
#include "model/services/project_record.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "test_support.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using vantor::test::commaLocale;
using vantor::test::pointLocale;

TEST(ValueText, GuidIsUpperCaseInBracesAndParsesAnyCase)
{
    // A lower-case GUID must come back upper case in braces, and a null QUuid gives all zeros.
    const QUuid id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"));
    EXPECT_EQ(TValueText::GuidToText(id), QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));
    EXPECT_EQ(TValueText::GuidToText(QUuid()), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(TValueText::TextToGuid(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}")), id);
    // Rejected forms, in order: empty text, no braces, one hex digit short, and a non-hex body.
    for (const char* bad :
        { "", "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}", "{x}" })
        EXPECT_THROW(TValueText::TextToGuid(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(ValueText, BooleansIntegersAndColours)
{
    struct BoolCase {
        const char* text;
        bool value;
    };
    // Letter case does not matter for the words, and any nonzero number counts as true, "-3"
    // included.
    for (const BoolCase& c : { BoolCase { "true", true }, { "TRUE", true }, { "1", true }, { "-3", true },
             { "0", false }, { "False", false } })
        EXPECT_EQ(TValueText::TextToBool(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_THROW(TValueText::TextToBool(QStringLiteral("yes")), EConvertError);
    EXPECT_EQ(TValueText::BoolToText(true), QStringLiteral("true"));

    // A colour is written as its 32 bits read as a signed int, for example 0xFF000000 = 4278190080
    // - 2^32 = -16777216.
    EXPECT_EQ(TValueText::ColorToText(0xFF000000u), QStringLiteral("-16777216"));
    EXPECT_EQ(TValueText::ColorToText(0xFFFFFFFFu), QStringLiteral("-1"));
    EXPECT_EQ(TValueText::ColorToText(0x7F00FF00u), QStringLiteral("2130771712"));
    EXPECT_EQ(TValueText::TextToColor(QStringLiteral("-16777216")), 0xFF000000u);
    // 4278190080 is above INT32_MAX, so TextToInt rejects it even though it is the unsigned form
    // of a colour.
    EXPECT_THROW(TValueText::TextToInt(QStringLiteral("4278190080")), EConvertError);
    EXPECT_THROW(TValueText::TextToInt(QStringLiteral("12a")), EConvertError);
    EXPECT_EQ(TValueText::TextToInt(QStringLiteral("-2147483648")), INT32_MIN);
}

TEST(ValueText, RealsFollowTheWritersLocaleAndReadUnderAny)
{
    struct Case {
        double value;
        const char* point;
        const char* comma;
    };
    // A float widened to double shows its binary error within 15 significant digits. Texts in E
    // notation have no decimal mark, so they are the same under both locales.
    const Case cases[] = {
        { 12.5, "12.5", "12,5" },
        { -3.0, "-3", "-3" },
        { static_cast<double>(0.1f), "0.100000001490116", "0,100000001490116" },
        { 1.0 / 3.0, "0.333333333333333", "0,333333333333333" },
        { 123456789012.25, "123456789012.25", "123456789012,25" },
        { 1e20, "1E20", "1E20" },
        { 0.0, "0", "0" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TValueText::RealToText(c.value, pointLocale()), QString::fromLatin1(c.point));
        EXPECT_EQ(TValueText::RealToText(c.value, commaLocale()), QString::fromLatin1(c.comma));
    }
    // Whichever locale the guard puts in force, both '.' and ',' are read as the decimal mark, and
    // a text with no digits or with two marks throws.
    for (const QLocale& reader : { pointLocale(), commaLocale() }) {
        vantor::test::LocaleGuard guard(reader);
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QStringLiteral("12,5")), 12.5);
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QStringLiteral("12.5")), 12.5);
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QStringLiteral("-1,5E2")), -150.0);
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QStringLiteral("+7")), 7.0);
        EXPECT_THROW(TValueText::TextToReal(QStringLiteral("1.2.3")), EConvertError);
        EXPECT_THROW(TValueText::TextToReal(QStringLiteral("")), EConvertError);
    }
}

TEST(ValueText, RealsKeepFifteenDigitsAtTheNotationEdges)
{
    struct Case {
        double value;
        const char* text;
    };
    // Plain notation is used only while the value, after rounding to 15 digits, is at least 1E-5
    // and below 1E15. For example, 0.0000099999999999999999 rounds up to 0.00001 and stays plain,
    // and 0.000001 becomes 1E-6.
    const Case cases[] = {
        { 999999999999999.9, "1E15" }, // rounds up to the next power of ten
        { 999999999999999.0, "999999999999999" },
        { 1e15, "1E15" },
        { 123456789012345678.0, "1.23456789012346E17" },
        { 0.00001, "0.00001" },
        { 0.0000099999999999999999, "0.00001" },
        { 0.000001, "1E-6" },
        { -1.5e-7, "-1.5E-7" },
        { 0.5, "0.5" },
        { -0.000123, "-0.000123" },
        { 100.0, "100" },
        { 2.0 / 3.0, "0.666666666666667" },
        { 1234.5678, "1234.5678" },
        { static_cast<double>(33.3f), "33.2999992370605" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TValueText::RealToText(c.value, pointLocale()), QString::fromLatin1(c.text)) << c.text;
        // The comma form is taken from the point form by swapping the mark, so an E text changes
        // only where it has a fractional mantissa, as in 1,23456789012346E17.
        QString comma = QString::fromLatin1(c.text);
        comma.replace(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(TValueText::RealToText(c.value, commaLocale()), comma) << c.text;
    }
}

TEST(ValueText, WrittenRealsReadBackUnderTheOtherLocale)
{
    // Whatever the writer's locale, the reader gets the value back to 15 significant digits.
    const double values[] = { 12.5, -0.25, 47.123456789, 1e-7, -9.87654321e22, 99.99999999999999, 3.0e-5,
        static_cast<double>(0.1f), 0.0 };
    for (const QLocale& writer : { pointLocale(), commaLocale() }) {
        for (const QLocale& reader : { pointLocale(), commaLocale() }) {
            vantor::test::LocaleGuard guard(reader);
            for (const double v : values) {
                const QString text = TValueText::RealToText(v, writer);
                const double back = TValueText::TextToReal(text);
                // The tolerance is relative, so the 0.0 entry must come back exactly zero.
                EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << text.toStdString();
            }
        }
    }
    // Rejected forms: exponent overflow, two marks, grouping space, hex, NaN and infinity words, a
    // double sign, an exponent with no digits, no mantissa, and a trailing percent sign.
    for (const char* bad : { "1E400", "12,5.0", "1 000", "0x10", "nan", "inf", "--1", "1e", "E5", "5%" })
        EXPECT_THROW(TValueText::TextToReal(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(ValueText, RealsWrittenUnderEveryLocaleReadBack)
{
    // Every locale's writer, the Persian and Arabic ones with their own decimal mark among them.
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards against a short or empty locale list, which would let the loop below pass without
    // checking anything.
    ASSERT_GT(locales.size(), 100);
    vantor::test::LocaleGuard guard(pointLocale());
    for (const QLocale& writer : locales) {
        for (const double v : { 12.5, -0.000123, 1.5e-7, 47.123456789 }) {
            const QString text = TValueText::RealToText(v, writer);
            double back = 0;
            // TryTextToReal reports failure through its return value instead of throwing, so the
            // failing writer and text can be named in the message.
            ASSERT_TRUE(TValueText::TryTextToReal(text, &back))
                << writer.name().toStdString() << " " << text.toStdString();
            EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
        }
    }
    EXPECT_EQ(TValueText::RealToText(12.5, QLocale(QLocale::Persian, QLocale::Iran)),
        QString::fromUtf8("12\u066B5"));
    struct Case {
        const char* text;
        double value;
    };
    // Texts in a locale's own decimal mark and digits are read whatever locale is in force.
    for (const Case& c : { Case { "12\u066B5", 12.5 }, { "-3\u066B25E2", -325 },
             // Digits of the Arabic and the Persian script.
             { "\u0661\u0662\u066B\u0665", 12.5 }, { "\u06F1\u06F2\u066B\u06F5", 12.5 } })
        EXPECT_DOUBLE_EQ(TValueText::TextToReal(QString::fromUtf8(c.text)), c.value) << c.text;
    // A second decimal mark, a separator inside the digits, and a trailing symbol are all
    // rejected.
    for (const char* bad : { "12\u066B5\u066B0", "1\u00A0000", "12\u20AC" })
        EXPECT_THROW(TValueText::TextToReal(QString::fromUtf8(bad)), EConvertError) << bad;
}

TEST(ValueText, NoRealIsWrittenAsAnInfinity)
{
    // Beyond single precision a value is clamped to the largest single, never turned into "inf".
    constexpr float most = std::numeric_limits<float>::max();
    // Out of single range the value is clamped to the largest float with its sign kept, and the
    // comma mark is accepted here too.
    EXPECT_EQ(TValueText::TextToSingle(QStringLiteral("1E39")), most);
    EXPECT_EQ(TValueText::TextToSingle(QStringLiteral("-1E300")), -most);
    EXPECT_EQ(TValueText::TextToSingle(QStringLiteral("12,5")), 12.5f);
    for (const double v : { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN(), static_cast<double>(most) }) {
        // Infinities and NaN must still give text that TryTextToReal accepts as a finite number.
        const QString text = TValueText::RealToText(v, pointLocale());
        double back = 0;
        EXPECT_TRUE(TValueText::TryTextToReal(text, &back)) << text.toStdString();
        EXPECT_TRUE(std::isfinite(back));
        EXPECT_TRUE(
            std::isfinite(TValueText::TextToSingle(TValueText::SingleToText(TValueText::ToSingle(v)))));
    }
}

TEST(ValueText, NumbersAsBooleansAndIntegerEdges)
{
    EXPECT_FALSE(TValueText::TextToBool(QStringLiteral("0,0")));
    EXPECT_TRUE(TValueText::TextToBool(QStringLiteral("0.5")));
    EXPECT_THROW(TValueText::TextToBool(QString()), EConvertError);
    EXPECT_EQ(TValueText::TextToInt(QStringLiteral("2147483647")), INT32_MAX);
    EXPECT_EQ(TValueText::TextToInt(QStringLiteral("+12")), 12);
    for (const char* bad : { "2147483648", "-2147483649", "", "1.0", "1,0", "0x10", "99999999999999999999" })
        EXPECT_THROW(TValueText::TextToInt(QString::fromLatin1(bad)), EConvertError) << bad;
    EXPECT_EQ(TValueText::TextToColor(QStringLiteral("-1")), 0xFFFFFFFFu);
    EXPECT_EQ(TValueText::TextToColor(TValueText::ColorToText(0x80123456u)), 0x80123456u);
    EXPECT_TRUE(TValueText::ColorToText(0x80000000u).startsWith(QLatin1Char('-')));
}

TEST(ValueText, RecordValuesSurviveTheDocumentForm)
{
    // Names outside ASCII and characters XML must escape come back unchanged from a UTF-8 document.
    const QString name = TCommonStringsHelper::ToUtf8(QStringLiteral("Vchod – Žižkov \"A\" <1> & 'B'\tC\nD"));
    QByteArray file;
    {
        QXmlStreamWriter writer(&file);
        // With two-space auto-formatting each PROPERTY starts on its own line indented by two,
        // which the raw check below relies on.
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(2);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("Zone_1"));
        TProjectRecord::WriteProperty(writer, QStringLiteral("NAME"), name);
        TProjectRecord::WriteProperty(
            writer, QStringLiteral("TEXTCOLOR"), TValueText::ColorToText(0xFF000000u));
        TProjectRecord::WriteProperty(
            writer, QStringLiteral("POSX"), TValueText::RealToText(12.5, commaLocale()));
        writer.writeEndElement();
        writer.writeEndDocument();
    }
    EXPECT_TRUE(file.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(file.contains("\n  <PROPERTY ID=\"NAME\" VALUE=\""));
    // The non-ASCII characters must be stored as UTF-8 bytes in the raw file, not as character
    // references.
    EXPECT_TRUE(file.contains("Vchod \xE2\x80\x93 \xC5\xBD"));

    QDomDocument doc;
    ASSERT_TRUE(static_cast<bool>(doc.setContent(file)));
    const QDomNodeList props = doc.documentElement().elementsByTagName(QStringLiteral("PROPERTY"));
    ASSERT_EQ(props.size(), 3);
    EXPECT_EQ(props.at(0).toElement().attribute(QStringLiteral("VALUE")), name);
    EXPECT_EQ(
        TValueText::TextToColor(props.at(1).toElement().attribute(QStringLiteral("VALUE"))), 0xFF000000u);
    // POSX was written under the comma locale and is read here under the point locale.
    vantor::test::LocaleGuard guard(pointLocale());
    EXPECT_DOUBLE_EQ(
        TValueText::TextToReal(props.at(2).toElement().attribute(QStringLiteral("VALUE"))), 12.5);
}

namespace {

// The significant digits (no trailing zeros) and the decimal exponent of a number text as RealToText or
// QString::number(v, 'e', 14) writes it with a "." separator.
std::pair<QString, int> DigitsOf(QString text)
{
    // The sign is dropped because only the magnitude's digits are compared, and the caller checks
    // the sign separately.
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    int exponent = 0;
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exponent = text.mid(e + 1).toInt();
        text.truncate(e);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype integerDigits = point < 0 ? text.size() : point;
    text.remove(QLatin1Char('.'));
    qsizetype leading = 0;
    // At least one digit is kept, so a text of all zeros still yields "0".
    while (leading < text.size() - 1 && text[leading] == QLatin1Char('0'))
        ++leading;
    // The decimal exponent is moved to the first significant digit. For "0.00001": integerDigits
    // 1, leading 5, exponent 0 + 1 - 1 - 5 = -5, giving ("1", -5). For "1.5E-7": -7 + 1 - 1 - 0 =
    // -7, giving ("15", -7).
    exponent += static_cast<int>(integerDigits - 1 - leading);
    text.remove(0, leading);
    // Trailing zeros are chopped so that "1.00000000000000e-05" and "0.00001" give the same
    // digits.
    while (text.size() > 1 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return { text, exponent };
}

} // namespace

// Whatever way the text is found, it holds the value rounded to 15 significant digits: values of few
// digits, of 16 and 17, halfway cases of the 15th digit, both ends of the normal range and below it.
TEST(ValueText, RealsAreTheValueRoundedToFifteenDigits)
{
    std::vector<double> values = { 1000000000000005.0, 1000000000000015.0, 999999999999999.5, 0.1, 1.0 / 3,
        2.0 / 3, 12.5, 33.25, 1e15, 1e-5, 9.99999999999999e-6, 123456789012345.6, 0.30000000000000004,
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 1e-310,
        std::numeric_limits<double>::max(), static_cast<double>(0.1f), static_cast<double>(12.345f) };
    // A fixed seed makes the pseudo-random sequence the same on every run, so a failure can be
    // reproduced.
    quint64 state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // Each pass adds a random bit pattern read as a double (kept only if finite and nonzero), a
    // two-decimal value from -10000.00 to 9999.99, and an integer below 10^17, scaled by 1e-3 on
    // odd passes.
    for (int i = 0; i < 20000; ++i) {
        quint64 bits = next();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v) && v != 0)
            values.push_back(v);
        // Decimal values of a few digits, as positions and sizes are.
        values.push_back(static_cast<double>(static_cast<qint64>(next() % 2000000) - 1000000) / 100.0);
        values.push_back(static_cast<double>(next() % 100000000000000000ull) * (i % 2 ? 1e-3 : 1.0));
    }
    for (const double v : values) {
        const QString text = TValueText::RealToText(v, pointLocale());
        // QString::number with 'e' and precision 14 gives 15 significant digits. Comparing digits
        // and exponent instead of text lets RealToText choose plain or E notation freely.
        ASSERT_EQ(DigitsOf(text), DigitsOf(QString::number(v, 'e', 14)))
            << text.toStdString() << " for " << QString::number(v, 'g', 17).toStdString();
        ASSERT_EQ(text.startsWith(QLatin1Char('-')), v < 0) << text.toStdString();
    }
}
