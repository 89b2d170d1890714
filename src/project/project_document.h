#pragma once
// Parses the XML files the programs read (project files, panel files, panel exports) into a DOM:
// a document type declaration is refused, so no entity is declared and nothing outside is ever fetched.
#include <QByteArray>
#include <QDomDocument>
#include <QString>

class TProjectDocument {
public:
    // The encoding is detected from the bytes (signature, declaration). A document that is not
    // well-formed, or that carries a DTD, raises EVantorError naming fileName, the parser's message and
    // where it stopped.
    static QDomDocument Parse(const QByteArray& bytes, const QString& fileName);
    // The same for text already decoded.
    static QDomDocument ParseText(const QString& text, const QString& fileName);
};
