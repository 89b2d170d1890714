#pragma once
// Parses the XML files the programs read (project files, panel files, panel exports) into a DOM:
// a document type declaration is refused, so no entity is declared and nothing outside is ever fetched.
// Every file from outside is read under a size cap and a nesting-depth cap, so that a huge or deeply
// nested file fails fast with a clear error instead of taking the memory or the time of the program.
#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QXmlStreamReader>

class TProjectDocument {
public:
    // The largest file read: the biggest panel file or export of a real site is a few MiB, and the
    // document model takes many times a file's size.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
    // The root file of the older single-file layout carries every plan picture and every panel inline.
    static constexpr qint64 MaxRootFileBytes = 64 * 1024 * 1024;
    // The deepest element nesting accepted; the files of the set nest a dozen levels at most.
    static constexpr int MaxDepth = 256;

    // The whole file's bytes. Raises EVantorError naming fileName when the file cannot be opened or
    // read, or when it is larger than maxBytes (then before anything is read).
    static QByteArray ReadFile(const QString& path, const QString& fileName, qint64 maxBytes = MaxFileBytes);

    // The encoding is detected from the bytes (signature, declaration). A document that is not
    // well-formed, that carries a DTD, that is larger than maxBytes or nests deeper than MaxDepth raises
    // EVantorError naming fileName, the reason and where the parser stopped.
    static QDomDocument Parse(
        const QByteArray& bytes, const QString& fileName, qint64 maxBytes = MaxFileBytes);
    // The same for text already decoded (maxBytes counts two bytes a character).
    static QDomDocument ParseText(
        const QString& text, const QString& fileName, qint64 maxBytes = MaxFileBytes);

    static QString TooLargeMessage(const QString& fileName, qint64 size, qint64 maxBytes);

    // For readers that stream a file instead of parsing it into a DOM, so that they refuse what Parse
    // refuses with the same messages. Next token of reader: raises on a DTD, on a parser error, and when
    // depth (elements open, kept up to date here) would exceed MaxDepth.
    static QXmlStreamReader::TokenType ReadNext(
        QXmlStreamReader& reader, const QString& fileName, int& depth);
    // Reads to the end of the document, so that whatever follows the part read is checked as well.
    static void ReadToEnd(QXmlStreamReader& reader, const QString& fileName, int& depth);
};
