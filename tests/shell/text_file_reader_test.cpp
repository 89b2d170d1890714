/*
 * Tests that TTextFileReader picks an encoding from a leading signature (UTF-8, UTF-16 little or
 * big endian), reads the code page when there is none, and splits the decoded text into lines.
 * DetectEncoding and DecodeLines are checked on bytes in memory, and DetectFileEncoding and
 * ReadTextFileLines on a file written to the working directory.
 */
#include "shell/text_file_reader.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    TTextFileEncoding encoding;
    QStringList lines;
};

// Writes each UTF-16 code unit as two bytes, low byte first when littleEndian, with no signature;
// for example 'Ü' (U+00DC) becomes DC 00 little endian and 00 DC big endian.
QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

TEST(TextFileReader, EachSignatureDecodesItsEncodingAndNoSignatureIsTheCodePage)
{
    // Ü, ä and € are encoded differently in every case, so decoding with the wrong encoding would
    // change the expected lines.
    const QString text = QStringLiteral("key=Übung\r\nsecond=ä€");
    const QList<EncodingCase> cases {
        { "utf-8 with signature", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), TTextFileEncoding::Utf8,
            { QStringLiteral("key=Übung"), QStringLiteral("second=ä€") } },
        { "utf-16 le with signature", QByteArray("\xFF\xFE") + utf16(text, true), TTextFileEncoding::Utf16LE,
            { QStringLiteral("key=Übung"), QStringLiteral("second=ä€") } },
        { "utf-16 be with signature", QByteArray("\xFE\xFF") + utf16(text, false), TTextFileEncoding::Utf16BE,
            { QStringLiteral("key=Übung"), QStringLiteral("second=ä€") } },
        // Without a signature: valid UTF-8 stays UTF-8, anything else is Windows-1252.
        { "no signature, utf-8 bytes", text.toUtf8(), TTextFileEncoding::Ansi,
            { QStringLiteral("key=Übung"), QStringLiteral("second=ä€") } },
        { "no signature, windows-1252 bytes",
            QByteArray("key=\xDC"
                       "bung\r\nsecond=\xE4\x80"),
            TTextFileEncoding::Ansi, { QStringLiteral("key=Übung"), QStringLiteral("second=ä€") } },
        // Two bytes are too short for a signature to count.
        { "two bytes", QByteArray("\xFF\xFE"), TTextFileEncoding::Ansi, { QStringLiteral("ÿþ") } },
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TTextFileReader::DetectEncoding(c.bytes), c.encoding);
        // The CRLF is dropped and the signature never reaches the first line.
        EXPECT_EQ(TTextFileReader::DecodeLines(c.bytes), c.lines);
    }
}

TEST(TextFileReader, Utf16WithoutSignatureIsNotTakenForText)
{
    // The same UTF-16 file without its signature reads as the code page: its letters come apart.
    const QStringList lines = TTextFileReader::DecodeLines(utf16(QStringLiteral("key=text"), true));
    // Little-endian UTF-16 of ASCII puts a zero byte after each letter, so the code page still
    // yields one line.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_NE(lines.first(), QStringLiteral("key=text"));
    // The leading 'k' survives, which shows the line was decoded rather than rejected.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("k")));
}

TEST(TextFileReader, LineEndsOfEveryKindAndAMissingFile)
{
    // CRLF, LF and CR each end one line, and an empty line between two CRLFs is kept as an empty
    // string.
    EXPECT_EQ(
        TTextFileReader::DecodeLines("a\r\nb\nc\rd\r\n\r\ne"), QStringList({ "a", "b", "c", "d", "", "e" }));
    // A file that cannot be read yields the single line "error" instead of an empty list.
    EXPECT_EQ(TTextFileReader::ReadTextFileLines(QStringLiteral("nowhere")), QStringList { "error" });

    QFile file(QStringLiteral("lines.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFone\r\ntwo\r\n");
    file.close();
    EXPECT_EQ(TTextFileReader::DetectFileEncoding(QStringLiteral("lines.txt")), TTextFileEncoding::Utf8);
    // The bare name "lines" still finds lines.txt, and the UTF-8 signature is not part of "one".
    EXPECT_EQ(TTextFileReader::ReadTextFileLines(QStringLiteral("lines")), QStringList({ "one", "two" }));
}

} // namespace
