#pragma once
// Value texts of the project file set: how Booleans, integers, colours, reals and GUIDs become
// attribute text and back. Writers and readers of every project record share these conversions.
#include <QLocale>
#include <QString>
#include <QUuid>

#include <cstdint>

class TValueText {
public:
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex digits.
    static QString GuidToText(const QUuid& id);
    // Braced form, any letter case; a malformed text raises EConvertError.
    static QUuid TextToGuid(const QString& text);
    // As TextToGuid, but a malformed text gives the null GUID and ok = false.
    static QUuid TryTextToGuid(const QString& text, bool* ok = nullptr);

    static QString BoolToText(bool value);
    // "true"/"false" in any case, or a number (0 false, other true); anything else raises.
    static bool TextToBool(const QString& text);

    static QString IntToText(std::int32_t value);
    // Signed 32-bit decimal; out of range or not a number raises.
    static std::int32_t TextToInt(const QString& text);

    // ARGB colour written as the same 32 bits taken as a signed integer.
    static QString ColorToText(std::uint32_t argb);
    static std::uint32_t TextToColor(const QString& text);

    // General format, up to 15 significant digits, no grouping, the locale's decimal separator. A value
    // that is not finite is written as a number that reads back: NaN as "0", an infinity as +-1E308.
    static QString RealToText(double value, const QLocale& locale = QLocale());
    // A single-precision value is written as its exact double value (0.1f -> 0.100000001490116).
    static QString SingleToText(float value, const QLocale& locale = QLocale())
    {
        return RealToText(static_cast<double>(value), locale);
    }
    // Accepts every decimal mark a locale writes ("." "," and the Arabic "\u066B" among them), decimal
    // digits of any script, a sign and an exponent, whatever the reading locale; raises on anything else
    // (a value beyond the range of a double too). Projects written under one locale load under any other.
    static double TextToReal(const QString& text);
    static bool TryTextToReal(const QString& text, double* value);
    // A real kept in single precision: as TextToReal, a value beyond the single range is clamped to the
    // largest single of its sign, so that it never turns into an infinity written back as "inf".
    static float TextToSingle(const QString& text);
    static float ToSingle(double value);
    // The decimal marks of every locale, "." and "," included.
    static bool IsDecimalMark(QChar c);
};
