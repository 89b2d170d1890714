/*
 * Converts GUIDs, booleans, integers, colours and reals to and from text. The Text* readers throw
 * EConvertError with the rejected text quoted. TryTextToGuid and TryTextToReal report failure
 * through their result instead. TextToBool builds on TryTextToReal, and TextToColor builds on
 * TextToInt.
 */
#include "model/value_text.h"

#include "model/vantor_error.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

QString TValueText::GuidToText(const QUuid& id)
{
    // Gives the braced upper-case form, which TryTextToGuid accepts back.
    return id.toString(QUuid::WithBraces).toUpper();
}

QUuid TValueText::TryTextToGuid(const QString& text, bool* ok)
{
    // Only the 38-character braced form with hyphens passes, so a bare or unbraced GUID fails.
    // Spaces around the text are trimmed first.
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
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
    // Any other text is read as a real number and is true when not zero: "2" gives true and "0,0"
    // gives false.
    double number = 0;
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
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    // The text is read as 64 bits first, so a value just outside the 32-bit range, such as
    // 2147483648, is rejected here rather than wrapped.
    if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<std::int32_t>(v);
}

QString TValueText::ColorToText(std::uint32_t argb)
{
    // The colour is written as a signed 32-bit number, so 0xFF000000 becomes "-16777216", and
    // TextToColor takes that back bit for bit.
    return QString::number(static_cast<std::int32_t>(argb));
}

std::uint32_t TValueText::TextToColor(const QString& text)
{
    // A text above the int32 maximum, such as an unsigned colour value, is rejected by TextToInt.
    return static_cast<std::uint32_t>(TextToInt(text));
}

QString TValueText::RealToText(double value, const QLocale& locale)
{
    const QString sep = locale.decimalPoint();
    // Infinity and NaN go out as QString::number gives them, with no locale separator.
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");
    const double mag = std::fabs(value);
    QString text;
    // Fixed notation between 1E-5 and 1E15, scientific outside, 15 significant digits either way.
    const int exp10 = static_cast<int>(std::floor(std::log10(mag)));
    // exp10 is the power of ten of the leading digit: 0.5 gives -1, so it gets 15 decimals, and
    // "0.500000000000000" trims to "0.5". Values of 1E15 and above, or below 1E-5, take the else
    // branch.
    if (mag >= 1e-5 && exp10 < 15) {
        const int decimals = std::max(0, 14 - exp10);
        text = QString::number(value, 'f', decimals);
        // Zeros are trimmed only after a point, so a whole number such as 100 keeps them.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    } else {
        // For 2.5E20 this gives 2.50000000000000e+20. The mantissa trims to 2.5 and the exponent
        // reads back as 20, so the result is 2.5E20; an exponent of "-06" reads as -6.
        text = QString::number(value, 'e', 14); // d.ddddddddddddddde+XX
        const int e = text.indexOf(QLatin1Char('e'));
        QString mantissa = text.left(e);
        const int exponent = text.mid(e + 1).toInt();
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        text = mantissa + QStringLiteral("E") + QString::number(exponent);
    }
    // The point is swapped for the locale's separator only after all trimming has been done on the
    // C-format text.
    text.replace(QLatin1Char('.'), sep);
    return text;
}

bool TValueText::TryTextToReal(const QString& text, double* value)
{
    // The form takes an optional sign, digits with a point or a comma, and an optional exponent.
    // Thousands separators and inner spaces fail.
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return false;
    // Either separator becomes a point, so the C locale parses the text whatever the user's locale
    // is.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

double TValueText::TextToReal(const QString& text)
{
    double v = 0;
    if (!TryTextToReal(text, &v))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}
