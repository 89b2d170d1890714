/*
 * Converts values to and from the text a save holds: GUIDs in braced upper-case form, booleans,
 * 32-bit integers, colours as signed integers, and reals. Each reader trims the text and throws
 * EConvertError when it does not fit, while the Try variants report failure through a flag or
 * return value instead. Reals are written with at most 15 significant digits, in fixed notation
 * from 1E-5 up to below 1E15 and in scientific form otherwise, using the locale's decimal point.
 * Reading accepts any locale's decimal mark and digits of any script.
 */
#include "model/services/value_text.h"

#include "model/services/vantor_error.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

QString TValueText::GuidToText(const QUuid& id)
{
    // QUuid's braced form with upper-case digits, put together directly: a save writes a few GUIDs for
    // every one of thousands of items.
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    // 38 characters: two braces, four dashes and 32 hex digits, exactly what the puts below fill.
    char16_t text[38];
    int at = 0;
    // Writes the low digits*4 bits of value as hex, highest digit first: value 0xAB with digits 2
    // writes "AB".
    auto put = [&](quint32 value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            text[at++] = hex[(value >> shift) & 0xF];
    };
    text[at++] = u'{';
    put(id.data1, 8);
    text[at++] = u'-';
    put(id.data2, 4);
    text[at++] = u'-';
    put(id.data3, 4);
    text[at++] = u'-';
    put(id.data4[0], 2);
    put(id.data4[1], 2);
    text[at++] = u'-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
    text[at++] = u'}';
    return QString(reinterpret_cast<const QChar*>(text), at);
}

QUuid TValueText::TryTextToGuid(const QString& text, bool* ok)
{
    // Only the braced, dashed form passes; QUuid::fromString is reached only for text this pattern
    // has accepted.
    static const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch()) {
        if (ok)
            *ok = false;
        return QUuid();
    }
    if (ok)
        *ok = true;
    return QUuid::fromString(t);
}

QUuid TValueText::TextToGuid(const QString& text)
{
    bool ok = false;
    const QUuid id = TryTextToGuid(text, &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
    return id;
}

QString TValueText::BoolToText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool TValueText::TextToBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double number = 0;
    // Any number other than zero counts as true, so "1" and "-0,5" read as true and "0" as false.
    if (TryTextToReal(t, &number))
        return number != 0;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

QString TValueText::IntToText(std::int32_t value)
{
    return QString::number(value);
}

std::int32_t TValueText::TextToInt(const QString& text)
{
    bool ok = false;
    // Read as 64-bit first, so text outside the 32-bit range fails the range check below instead
    // of wrapping.
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<std::int32_t>(v);
}

QString TValueText::ColorToText(std::uint32_t argb)
{
    // The colour's bits are written as a signed integer, so 0xFF000000 becomes "-16777216";
    // TextToColor casts it back to the same bits.
    return QString::number(static_cast<std::int32_t>(argb));
}

std::uint32_t TValueText::TextToColor(const QString& text)
{
    return static_cast<std::uint32_t>(TextToInt(text));
}

QString TValueText::RealToText(double value, const QLocale& locale)
{
    // NaN becomes 0 and infinities become ±1e308, so the text always reads back as a finite
    // number.
    if (std::isnan(value))
        value = 0;
    else if (std::isinf(value))
        value = std::copysign(1e308, value);
    if (value == 0)
        return QStringLiteral("0");
    // Round to 15 significant digits first and decide the notation from the rounded value, so a value
    // that rounds up to the next power of ten (999999999999999.9) is written as that power ("1E15").
    bool negative = false;
    int exponent = 0;
    QString digits;
    // The shortest text that reads back as the value: for a normal double of at most 15 significant
    // digits it is the value rounded to 15 digits already (the double lies closer to it than half a step
    // of the 15th digit), and it comes far cheaper than the rounding.
    char shortest[32];
    const auto converted
        = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    const std::string_view form(shortest, converted.ptr - shortest); // [-]d[.ddd]e[+-]XX
    const std::size_t e = form.find('e');
    // The count of digits in the shortest form, without sign or point: "-1.25e+02" gives 3.
    const std::size_t significant = e - (form[0] == '-' ? 1 : 0) - (form.find('.') < e ? 1 : 0);
    // Subnormals and values that need more than 15 digits take the other path, which rounds to 15
    // significant digits.
    if (converted.ec == std::errc() && std::fabs(value) >= std::numeric_limits<double>::min()
        && e != std::string_view::npos && significant <= 15) {
        negative = form[0] == '-';
        for (std::size_t i = negative ? 1 : 0; i < e; ++i)
            if (form[i] != '.')
                digits += QLatin1Char(form[i]);
        // A '+' is skipped because from_chars does not take one: "e+02" gives 2, "e-05" gives -5.
        std::from_chars(form.data() + e + (form[e + 1] == '+' ? 2 : 1), form.data() + form.size(), exponent);
    } else {
        const QString scientific = QString::number(value, 'e', 14); // [-]d.ddddddddddddddde[+-]XX
        const qsizetype at = scientific.indexOf(QLatin1Char('e'));
        exponent = scientific.mid(at + 1).toInt();
        negative = scientific.startsWith(QLatin1Char('-'));
        digits = scientific.left(at);
        digits.remove(QLatin1Char('-'));
        digits.remove(QLatin1Char('.'));
    }
    // Trailing zeros go so that no zeros follow the separator; whole numbers get them back below:
    // digits "15" with exponent 3 are padded to "1500".
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    const QString sep = locale.decimalPoint();
    QString text;
    // 0.000125 has digits "125" and exponent -4, giving "0" + sep + "000" + "125"; 1.5e20 has
    // exponent 20 and gives "1.5E20".
    if (exponent >= -5 && exponent < 15) {
        // Fixed notation from 1E-5 up to 15 digits before the separator.
        if (exponent < 0)
            text = QStringLiteral("0") + sep + QString(-exponent - 1, QLatin1Char('0')) + digits;
        else if (digits.size() <= exponent + 1)
            text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        else
            text = digits.left(exponent + 1) + sep + digits.mid(exponent + 1);
    } else {
        text = digits.left(1);
        if (digits.size() > 1)
            text += sep + digits.mid(1);
        text += QStringLiteral("E") + QString::number(exponent);
    }
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool TValueText::IsDecimalMark(QChar c)
{
    // Built once: "." and "," plus every decimal point of one character among Qt's locales.
    static const QString marks = [] {
        QString all = QStringLiteral(".,");
        const QList<QLocale> locales
            = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale& locale : locales) {
            const QString mark = locale.decimalPoint();
            if (mark.size() == 1 && !all.contains(mark))
                all += mark;
        }
        return all;
    }();
    return marks.contains(c);
}

bool TValueText::TryTextToReal(const QString& text, double* value)
{
    static const QRegularExpression form(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    // The text in the C locale's form: every decimal mark becomes ".", digits of any script become
    // 0 to 9; any other character outside ASCII makes the text no number.
    QString t = text.trimmed();
    for (QChar& c : t) {
        // A comma always becomes the point, so "1,5" reads as 1.5 under any locale; a thousands
        // separator is not taken, since "1,000.5" turns into "1.000.5" and fails the pattern.
        if (c == QLatin1Char(','))
            c = QLatin1Char('.');
        else if (c.unicode() < 0x80)
            continue;
        else if (c.category() == QChar::Number_DecimalDigit)
            c = QLatin1Char(static_cast<char>('0' + c.digitValue()));
        else if (IsDecimalMark(c))
            c = QLatin1Char('.');
        else
            return false;
    }
    // The pattern needs at least one digit: "5.", ".5" and "1e3" pass, while "e3", "inf" and hex
    // text fail.
    if (!form.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Text whose value is not finite, such as "1e400", is refused, not read as infinity.
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

float TValueText::ToSingle(double value)
{
    constexpr double most = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return 0.0f;
    // Values beyond the float range clamp to the largest float of that sign instead of becoming
    // infinity.
    return static_cast<float>(std::clamp(value, -most, most));
}

float TValueText::TextToSingle(const QString& text)
{
    return ToSingle(TextToReal(text));
}

double TValueText::TextToReal(const QString& text)
{
    double v = 0;
    if (!TryTextToReal(text, &v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}
