/*
 * Builds an XML document as UTF-8 bytes in one growing array, laid out as an auto-formatting
 * stream writer would lay it out. A start tag is left open (FInStartElement) so that attributes
 * can follow, and the next write closes it, with "/>" for an empty element. FOpen keeps the names
 * that the end tags need. FWroteSomething records that text followed the last start tag, which
 * keeps the end tag on that line. Finish comes last: it closes what is open and hands over the
 * bytes.
 */
#include "model/services/project_xml_writer.h"

#include "model/services/vantor_error.h"

#include <algorithm>
#include <cstring>
#include <utility>

TProjectXmlWriter::TProjectXmlWriter(const QByteArray& prolog, qsizetype expectedSize)
{
    Room(std::max(prolog.size(), expectedSize));
    AppendRaw(prolog.constData(), prolog.size());
}

void TProjectXmlWriter::Indent(qsizetype level)
{
    // Each level is two spaces, so level 2 writes a line feed and four spaces, five bytes in all.
    char* out = Room(1 + 2 * level);
    *out++ = '\n';
    std::memset(out, ' ', static_cast<std::size_t>(2 * level));
    Commit(out + 2 * level);
}

void TProjectXmlWriter::FinishStartElement(bool contents)
{
    // The stream writer's rule: a start tag stays open for attributes until something else is written;
    // an empty element is then closed in the short form.
    FWroteSomething = contents;
    if (!FInStartElement)
        return;
    if (FInEmptyElement) {
        AppendRaw("/>", 2);
        FOpen.removeLast();
        FLastWasStartElement = false;
    } else {
        AppendRaw(">", 1);
    }
    FInStartElement = FInEmptyElement = false;
}

void TProjectXmlWriter::writeStartElement(const QString& name)
{
    // This is read before FinishStartElement clears it. After text, the new element follows on the
    // same line instead of on a fresh indented one.
    const bool hadSomethingWritten = FWroteSomething;
    FinishStartElement(false);
    // The depth is taken after any pending empty sibling has been popped. Inside <A>, a second
    // child is therefore indented by an FOpen size of 1, two spaces.
    if (!hadSomethingWritten)
        Indent(FOpen.size());
    FOpen.append(name);
    AppendRaw("<", 1);
    AppendName(name);
    FInStartElement = FLastWasStartElement = true;
}

void TProjectXmlWriter::writeEmptyElement(const QString& name)
{
    writeStartElement(name);
    FInEmptyElement = true;
}

// The attribute is appended to whatever tag is being written. It only lands in a tag while a start
// tag is still pending, which nothing here checks.
void TProjectXmlWriter::writeAttribute(QStringView name, QStringView value)
{
    AppendRaw(" ", 1);
    AppendName(name);
    AppendRaw("=\"", 2);
    AppendEscaped(value, true);
    AppendRaw("\"", 1);
}

void TProjectXmlWriter::writeAttribute(QStringView name, QLatin1String value)
{
    // A byte that needs escaping or is not ASCII sends the whole value down the UTF-16 path. That
    // path escapes it and turns a Latin-1 byte above 0x7F into two UTF-8 bytes. Otherwise the
    // bytes are copied unchanged.
    for (const char c : value)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '<' || c == '>' || c == '&' || c == '"' || c == '\n'
            || c == '\r' || c == '\t')
            return writeAttribute(name, QString(value));
    AppendRaw(" ", 1);
    AppendName(name);
    AppendRaw("=\"", 2);
    AppendRaw(value.data(), value.size());
    AppendRaw("\"", 1);
}

void TProjectXmlWriter::writeCharacters(QStringView text)
{
    FinishStartElement(true);
    AppendEscaped(text, false);
}

void TProjectXmlWriter::writeEndElement()
{
    if (FOpen.isEmpty())
        return;
    // Nothing written inside: closed as an empty element.
    if (FInStartElement && !FInEmptyElement) {
        AppendRaw("/>", 2);
        FLastWasStartElement = FInStartElement = false;
        FOpen.removeLast();
        return;
    }
    const bool hadSomethingWritten = FWroteSomething;
    FinishStartElement(false);
    // After text the end tag stays on its line, as in <A>text</A>. After child elements it starts
    // a new line, indented to the depth of the element being closed, one less than the stack size.
    if (!hadSomethingWritten && !FLastWasStartElement)
        Indent(FOpen.size() - 1);
    if (FOpen.isEmpty())
        return;
    FLastWasStartElement = false;
    AppendRaw("</", 2);
    AppendName(FOpen.last());
    AppendRaw(">", 1);
    FOpen.removeLast();
}

void TProjectXmlWriter::writeEndDocument()
{
    while (!FOpen.isEmpty())
        writeEndElement();
    AppendRaw("\n", 1);
}

QByteArray TProjectXmlWriter::Finish()
{
    writeEndDocument();
    // A bad character given at any point fails the whole document here, not at the call that gave
    // it.
    if (FHasError)
        throw EVantorError(QStringLiteral("The document could not be written"));
    // The array is kept larger than what was written. Cutting it to FSize and clearing the pointer
    // and count leaves the writer holding no buffer.
    FBytes.truncate(FSize);
    FData = nullptr;
    FSize = 0;
    return std::exchange(FBytes, QByteArray());
}

void TProjectXmlWriter::AppendRaw(const char* bytes, qsizetype size)
{
    char* out = Room(size);
    std::memcpy(out, bytes, static_cast<std::size_t>(size));
    Commit(out + size);
}

char* TProjectXmlWriter::Room(qsizetype most)
{
    // The array is kept at its full size and grown by doubling; FSize counts the bytes written.
    if (FSize + most > FBytes.size()) {
        // For example, with 64 KiB held and 65530 bytes written, asking for 10 more grows the
        // array to 128 KiB. A pointer from an earlier Room call is stale after this, so each
        // append asks for its room once and writes only inside it.
        FBytes.resize(std::max(FSize + most, 2 * FBytes.size()));
        FData = FBytes.data();
    }
    return FData + FSize;
}

void TProjectXmlWriter::Commit(const char* end)
{
    FSize = end - FData;
}

void TProjectXmlWriter::AppendName(QStringView name)
{
    AppendEscaped(name, false);
}

void TProjectXmlWriter::AppendEscaped(QStringView text, bool attribute)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    // At most six bytes for one UTF-16 unit ("&quot;"); a character beyond it takes at most three per unit.
    char* out = Room(6 * n);
    auto put = [&out](const char* s, int length) {
        std::memcpy(out, s, static_cast<std::size_t>(length));
        out += length;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            switch (c) {
            case u'<':
                put("&lt;", 4);
                break;
            case u'>':
                put("&gt;", 4);
                break;
            case u'&':
                put("&amp;", 5);
                break;
            case u'"':
                put("&quot;", 6);
                break;
            case u'\n':
                attribute ? put("&#10;", 5) : put("\n", 1);
                break;
            case u'\r':
                attribute ? put("&#13;", 5) : put("\r", 1);
                break;
            case u'\t':
                attribute ? put("&#9;", 4) : put("\t", 1);
                break;
            default:
                if (c < 0x20)
                    FHasError = true;
                else
                    *out++ = static_cast<char>(c);
            }
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c == 0xFFFE || c == 0xFFFF) {
            FHasError = true;
        } else if (!QChar::isSurrogate(c)) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            // A pair takes two units and gives four bytes. D83D DE00 is U+1F600, written as F0 9F
            // 98 80, and i skips the low half.
            const char32_t u = QChar::surrogateToUcs4(c, p[i + 1]);
            ++i;
            *out++ = static_cast<char>(0xF0 | (u >> 18));
            *out++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            FHasError = true; // a lone surrogate
        }
    }
    Commit(out);
}
