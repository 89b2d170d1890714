#pragma once
// One document of the project file set written into memory: the declaration naming version "1.0" and
// encoding "utf-8", then the elements, each on its own line, indented two spaces per level, empty
// elements in the short form, attributes in the order written.
#include <QByteArray>
#include <QBuffer>
#include <QXmlStreamWriter>

class TProjectDocumentWriter {
public:
    TProjectDocumentWriter();
    TProjectDocumentWriter(const TProjectDocumentWriter&) = delete;
    TProjectDocumentWriter& operator=(const TProjectDocumentWriter&) = delete;

    QXmlStreamWriter& Writer() { return FWriter; }
    // Closes every open element and returns the document's bytes (ending in a line feed).
    QByteArray Finish();

private:
    QByteArray FBytes;
    QBuffer FBuffer;
    QXmlStreamWriter FWriter;
};
