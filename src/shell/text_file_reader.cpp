#include "shell/text_file_reader.h"

#include <QFile>
#include <QStringDecoder>

const QString TTextFileReader::ErrorLine = QStringLiteral("error");

namespace {

// Windows-1252 for the bytes 0x80 to 0x9F; the undefined ones keep their Latin-1 value. Every other byte
// is the character of the same number.
constexpr char16_t Cp1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

QString decodeWith(QStringDecoder::Encoding encoding, const QByteArray& bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

TTextFileEncoding TTextFileReader::DetectEncoding(const QByteArray& bytes)
{
    // Only a file of at least three bytes is looked at, as the two-byte signatures are too.
    if (bytes.size() < 3)
        return TTextFileEncoding::Ansi;
    const auto b = [&bytes](int i) { return static_cast<unsigned char>(bytes.at(i)); };
    if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        return TTextFileEncoding::Utf8;
    if (b(0) == 0xFF && b(1) == 0xFE)
        return TTextFileEncoding::Utf16LE;
    if (b(0) == 0xFE && b(1) == 0xFF)
        return TTextFileEncoding::Utf16BE;
    return TTextFileEncoding::Ansi;
}

TTextFileEncoding TTextFileReader::DetectFileEncoding(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TTextFileEncoding::Ansi;
    return DetectEncoding(file.read(3));
}

QString TTextFileReader::DecodeAnsi(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out.append(QChar(byte >= 0x80 && byte <= 0x9F ? Cp1252High[byte - 0x80] : char16_t(byte)));
    }
    return out;
}

QStringList TTextFileReader::DecodeLines(const QByteArray& bytes)
{
    QString text;
    switch (DetectEncoding(bytes)) {
    case TTextFileEncoding::Utf8:
        text = decodeWith(QStringDecoder::Utf8, bytes.mid(3));
        break;
    case TTextFileEncoding::Utf16LE:
        text = decodeWith(QStringDecoder::Utf16LE, bytes.mid(2));
        break;
    case TTextFileEncoding::Utf16BE:
        text = decodeWith(QStringDecoder::Utf16BE, bytes.mid(2));
        break;
    case TTextFileEncoding::Ansi:
        text = DecodeAnsi(bytes);
        break;
    }
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line.append(c);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList TTextFileReader::ReadTextFileLines(const QString& pathWithoutExtension)
{
    QFile file(pathWithoutExtension + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly))
        return { ErrorLine };
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { ErrorLine };
    return DecodeLines(bytes);
}
