/*
 * Checks a direct XML writer against QXmlStreamWriter by making the same calls on both and
 * comparing the bytes. The texts cover markup, whitespace, non-ASCII, surrogate pairs, lone and
 * reversed surrogates, control characters and noncharacters. The stream writer's output is the
 * reference. "refused" stands for its error state or the direct writer's throw, so refusals must
 * match as well as bytes.
 */
#include "model/services/project_xml_writer.h"
#include "model/services/vantor_error.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QXmlStreamWriter>

#include <functional>

namespace {

// The same calls made on the stream writer (auto-formatting, indent 2, UTF-8) and on the direct writer.
template <class Writer> void WriteSample(Writer& w, const QString& text)
{
    w.writeStartElement(QStringLiteral("PANEL"));
    w.writeAttribute(QStringLiteral("Name"), text);
    w.writeAttribute(QStringLiteral("IP"), QString());
    w.writeStartElement(QStringLiteral("ZONES"));
    w.writeStartElement(QStringLiteral("ZONE_1"));
    // An attribute written after writeEmptyElement goes on that empty element. The second PROPERTY
    // gets an ID only, the third encloses text.
    w.writeEmptyElement(QStringLiteral("PROPERTY"));
    w.writeAttribute(QStringLiteral("ID"), QStringLiteral("ZoneName"));
    w.writeAttribute(QStringLiteral("VALUE"), text);
    w.writeEmptyElement(QStringLiteral("PROPERTY"));
    w.writeAttribute(QStringLiteral("ID"), QStringLiteral("ZoneImage"));
    w.writeStartElement(QStringLiteral("PROPERTY"));
    w.writeAttribute(QStringLiteral("ID"), QStringLiteral("Description"));
    w.writeCharacters(text);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("SENSORS")); // nothing inside: the short form
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("SENSORS"));
    w.writeStartElement(QStringLiteral("SENSOR_1"));
    w.writeEmptyElement(QStringLiteral("PROPERTY"));
    w.writeAttribute(QStringLiteral("ID"), QStringLiteral("Image"));
    w.writeAttribute(QStringLiteral("VALUE"), text);
    w.writeEndElement();
    // SENSOR_2 and the elements still open are left for writeEndDocument or Finish to close.
    w.writeEmptyElement(QStringLiteral("SENSOR_2"));
    // The rest is closed by the end of the document.
}

QByteArray ByStreamWriter(const QString& text)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The prefix is written to the buffer before the stream writer attaches, so it is not the
    // writer's output. The direct writer is given the same prefix, so both results start
    // identically.
    buffer.write("<?xml?>");
    QXmlStreamWriter w(&buffer);
    // Auto-formatting with an indent of 2 is the layout the direct writer must reproduce.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    WriteSample(w, text);
    w.writeEndDocument();
    // hasError is set when the stream writer rejects a character in the text. The bytes written so
    // far are then discarded in favour of "refused".
    if (w.hasError())
        return "refused";
    return bytes;
}

QByteArray ByDirectWriter(const QString& text)
{
    TProjectXmlWriter w("<?xml?>");
    WriteSample(w, text);
    try {
        // Finish returns the whole document or throws. A throw must coincide with hasError so
        // callers see the same failure either way.
        return w.Finish();
    } catch (const EVantorError&) {
        EXPECT_TRUE(w.hasError());
        return "refused";
    }
}

} // namespace

// The direct writer's bytes are the stream writer's, and it refuses the texts that the stream writer
// refuses (the save then fails as it did with the stream writer).
TEST(ProjectXmlWriter, WritesTheStreamWritersBytesAndRefusesWhatItRefuses)
{
    // Lone surrogate halves let the table build invalid UTF-16 that a pair would otherwise form.
    const QChar highSurrogate(char16_t(0xD83D));
    const QChar lowSurrogate(char16_t(0xDE00));
    const std::vector<std::pair<const char*, QString>> cases = {
        { "empty", QString() },
        { "plain", QStringLiteral("Fire panel 1") },
        { "markup", QStringLiteral("a<b>&c\"d'e") },
        { "line breaks and tabs", QStringLiteral("one\ntwo\r\nthree\tfour") },
        { "other spaces", QString::fromUtf8("a\u00A0b\u2028c") + QChar(0x0B) + QChar(0x0C) },
        { "beyond ASCII", QString::fromUtf8("Zóna ✓ Ωμέγα 火災") },
        { "a pair of surrogates", QString::fromUtf8("smoke \U0001F525 alarm") },
        { "a lone high surrogate at the end", QStringLiteral("tail") + highSurrogate },
        { "a lone high surrogate before markup", QStringLiteral("x") + highSurrogate + QStringLiteral("&y") },
        { "a lone low surrogate first", lowSurrogate + QStringLiteral("head") },
        { "surrogates the wrong way round", QString(lowSurrogate) + highSurrogate },
        { "control characters", QStringLiteral("bell") + QChar(0x07) + QChar(0x7F) + QChar(0x80) },
        { "a NUL character", QStringLiteral("a") + QChar(0) + QStringLiteral("b") },
        { "DEL and C1 controls", QStringLiteral("a") + QChar(0x7F) + QChar(0x85) + QChar(0x9F) },
        { "the last characters of the BMP", QString(QChar(char16_t(0xFFFD))) + QChar(char16_t(0xFFFE)) },
        { "U+FFFF", QString(QChar(char16_t(0xFFFF))) },
        { "the last plane", QString::fromUcs4(U"\U0010FFFD", 1) },
    };
    int refused = 0;
    for (const auto& [name, text] : cases) {
        const QByteArray expected = ByStreamWriter(text);
        // Counts the texts the reference writer refused, so the table can be shown to hold both
        // accepted and refused cases.
        refused += expected == "refused" ? 1 : 0;
        EXPECT_EQ(ByDirectWriter(text), expected) << name;
    }
    // The table holds both kinds.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, static_cast<int>(cases.size()));
}
