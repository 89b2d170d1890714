#include "import/decode_hex_name.h"

#include "model/services/vantor_error.h"

namespace {

char16_t CodeUnit(const QString& digits)
{
    bool ok = !digits.isEmpty();
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        ok = ok && ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'));
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'$%1' is not a valid integer value").arg(digits));
    return static_cast<char16_t>(digits.toUInt(nullptr, 16));
}

} // namespace

QString DecodeHexName(const QString& text)
{
    const QStringView head = QStringView(text).left(4);
    if (head == QLatin1String("0000") || head == QLatin1String("ffff"))
        return {};
    QString result;
    result.reserve(text.size() / 4 + 1);
    // Groups start at 0, 4, 8, ... while the start is before the last character: a single digit left at
    // the end is ignored, a group of two or three digits is read with the digits it has.
    for (qsizetype i = 0; i < text.size() - 1; i += 4) {
        const QString group = text.mid(i, 4);
        if (group == QLatin1String("0000"))
            continue;
        result.append(QChar(CodeUnit(group.mid(2, 2) + group.left(2))));
    }
    return result;
}
