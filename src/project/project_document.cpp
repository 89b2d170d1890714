#include "project/project_document.h"

#include "model/services/vantor_error.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

[[noreturn]] void Refuse(const QString& fileName, const QString& message, qint64 line, qint64 column)
{
    const QString reason = message + QStringLiteral(" (line ") + QString::number(line)
        + QStringLiteral(", column ") + QString::number(column) + QLatin1Char(')');
    throw EFileError(fileName + QStringLiteral(": ") + reason, fileName, reason);
}

[[noreturn]] void RefuseDepth(const QString& fileName, qint64 line)
{
    const QString reason = QStringLiteral("elements are nested deeper than ")
        + QString::number(TProjectDocument::MaxDepth) + QStringLiteral(" levels (line ")
        + QString::number(line) + QLatin1Char(')');
    throw EFileError(fileName + QStringLiteral(": ") + reason, fileName, reason);
}

[[noreturn]] void RefuseSize(const QString& fileName, qint64 size, qint64 maxBytes)
{
    throw EFileError(TProjectDocument::TooLargeMessage(fileName, size, maxBytes), fileName,
        QStringLiteral("The file is too large (") + QString::number(size) + QStringLiteral(" bytes; at most ")
            + QString::number(maxBytes) + QStringLiteral(" bytes are read)"));
}

[[noreturn]] void RefuseAccess(const QString& what, const QString& fileName, const QString& reason)
{
    throw EFileError(
        what + QStringLiteral(" \"") + fileName + QStringLiteral("\". ") + reason, fileName, reason);
}

// Everything before the root element is read once to refuse a DTD before the DOM sees it.
void CheckProlog(QXmlStreamReader& reader, const QString& fileName)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            Refuse(fileName, QStringLiteral("Document type declarations are not allowed"),
                reader.lineNumber(), reader.columnNumber());
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            return;
    }
}

// Finds "what" at or after from; the end when it is not there.
template <typename Char> const Char* Find(const Char* from, const Char* end, const char* what)
{
    const std::size_t n = std::strlen(what);
    for (const Char* p = from; p + n <= end; ++p) {
        std::size_t k = 0;
        while (k < n && p[k] == static_cast<Char>(what[k]))
            ++k;
        if (k == n)
            return p;
    }
    return end;
}

// One linear pass over the markup that counts how deep elements nest, before the document model is
// built: the model would take far longer (and its recursion the stack) on a deeply nested file. Only the
// nesting is looked at; whatever else is wrong with the markup is the parser's to report. Works on UTF-8
// bytes (every byte of a multi-byte character is above 127) and on UTF-16 characters alike.
template <typename Char> void CheckDepth(const Char* p, const Char* end, const QString& fileName)
{
    int depth = 0;
    qint64 line = 1;
    const auto lines = [&line](const Char* from, const Char* to) {
        for (const Char* q = from; q < to; ++q)
            if (*q == Char('\n'))
                ++line;
    };
    while (p < end) {
        const Char* open = p;
        while (open < end && *open != Char('<'))
            ++open;
        lines(p, open);
        if (open >= end)
            return;
        const Char* q = open + 1;
        const char* close = nullptr;
        if (q < end && *q == Char('?'))
            close = "?>";
        else if (Find(q, std::min(q + 3, end), "!--") == q)
            close = "-->";
        else if (Find(q, std::min(q + 8, end), "![CDATA[") == q)
            close = "]]>";
        if (close) {
            const Char* stop = Find(q, end, close);
            lines(open, stop);
            p = stop >= end ? end : stop + std::strlen(close);
            continue;
        }
        // A tag: up to its ">", passing over quoted attribute values.
        Char quote = 0;
        const Char* r = q;
        for (; r < end; ++r) {
            if (quote) {
                if (*r == quote)
                    quote = 0;
            } else if (*r == Char('"') || *r == Char('\'')) {
                quote = *r;
            } else if (*r == Char('>')) {
                break;
            }
        }
        lines(open, r);
        if (q < end && *q == Char('/')) {
            if (depth > 0)
                --depth;
        } else if (q < end && *q != Char('!') && !(r < end && r[-1] == Char('/'))) {
            if (++depth > TProjectDocument::MaxDepth)
                RefuseDepth(fileName, line);
        }
        p = r >= end ? end : r + 1;
    }
}

void CheckDepthOf(const QByteArray& bytes, const QString& fileName)
{
    // UTF-16 documents start with a signature or with "<" next to a zero byte; they are checked as
    // characters.
    const bool little = bytes.startsWith("\xFF\xFE") || (bytes.size() >= 2 && bytes[1] == 0 && bytes[0] != 0);
    const bool big = bytes.startsWith("\xFE\xFF") || (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0);
    if (little || big) {
        QStringDecoder decoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decoder.decode(bytes);
        CheckDepth(text.utf16(), text.utf16() + text.size(), fileName);
        return;
    }
    CheckDepth(bytes.constData(), bytes.constData() + bytes.size(), fileName);
}

template <typename Content> QDomDocument ParseContent(const Content& content, const QString& fileName)
{
    if constexpr (std::is_same_v<Content, QByteArray>) {
        // Read through a device, so that only the bytes before the root element are decoded.
        QBuffer buffer;
        buffer.setData(content);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader prolog(&buffer);
        CheckProlog(prolog, fileName);
    } else {
        QXmlStreamReader prolog(content);
        CheckProlog(prolog, fileName);
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(content, false, &message, &line, &column))
        Refuse(fileName, message, line, column);
    return document;
}

} // namespace

QString TProjectDocument::TooLargeMessage(const QString& fileName, qint64 size, qint64 maxBytes)
{
    return QStringLiteral("File \"") + fileName + QStringLiteral("\" is too large (") + QString::number(size)
        + QStringLiteral(" bytes; at most ") + QString::number(maxBytes) + QStringLiteral(" bytes are read)");
}

QByteArray TProjectDocument::ReadFile(const QString& path, const QString& fileName, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RefuseAccess(QStringLiteral("Cannot open file"), fileName, file.errorString());
    const qint64 size = file.size();
    if (size > maxBytes)
        RefuseSize(fileName, size, maxBytes);
    // At most one byte more than allowed is read: a file that grew meanwhile, or one whose size the file
    // system does not tell, is refused all the same.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        RefuseAccess(QStringLiteral("Cannot read file"), fileName, file.errorString());
    if (bytes.size() > maxBytes)
        RefuseSize(fileName, bytes.size(), maxBytes);
    return bytes;
}

QDomDocument TProjectDocument::Parse(const QByteArray& bytes, const QString& fileName, qint64 maxBytes)
{
    if (bytes.size() > maxBytes)
        RefuseSize(fileName, bytes.size(), maxBytes);
    CheckDepthOf(bytes, fileName);
    return ParseContent(bytes, fileName);
}

QDomDocument TProjectDocument::ParseText(const QString& text, const QString& fileName, qint64 maxBytes)
{
    if (text.size() * 2 > maxBytes)
        RefuseSize(fileName, text.size() * 2, maxBytes);
    CheckDepth(text.utf16(), text.utf16() + text.size(), fileName);
    return ParseContent(text, fileName);
}

QXmlStreamReader::TokenType TProjectDocument::ReadNext(
    QXmlStreamReader& reader, const QString& fileName, int& depth)
{
    const QXmlStreamReader::TokenType token = reader.readNext();
    switch (token) {
    case QXmlStreamReader::DTD:
        Refuse(fileName, QStringLiteral("Document type declarations are not allowed"), reader.lineNumber(),
            reader.columnNumber());
    case QXmlStreamReader::Invalid:
        Refuse(fileName, reader.errorString(), reader.lineNumber(), reader.columnNumber());
    case QXmlStreamReader::StartElement:
        if (++depth > MaxDepth)
            RefuseDepth(fileName, reader.lineNumber());
        break;
    case QXmlStreamReader::EndElement:
        --depth;
        break;
    default:
        break;
    }
    return token;
}

void TProjectDocument::ReadToEnd(QXmlStreamReader& reader, const QString& fileName, int& depth)
{
    while (!reader.atEnd())
        ReadNext(reader, fileName, depth);
    // A document that simply stops is no error to the reader until it is told that nothing more comes.
    if (reader.hasError())
        Refuse(fileName, reader.errorString(), reader.lineNumber(), reader.columnNumber());
}
