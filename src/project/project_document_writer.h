#pragma once
// One document of the project file set written into memory: the declaration naming version "1.0" and
// encoding "utf-8", then the elements, each on its own line, indented two spaces per level, empty
// elements in the short form, attributes in the order written.
#include <QByteArray>
#include <QIODevice>
#include <QXmlStreamWriter>

#include <string>

class TProjectDocumentWriter {
public:
    TProjectDocumentWriter();
    TProjectDocumentWriter(const TProjectDocumentWriter&) = delete;
    TProjectDocumentWriter& operator=(const TProjectDocumentWriter&) = delete;

    QXmlStreamWriter& Writer() { return FWriter; }
    // The declaration every document of the set begins with.
    static const QByteArray Declaration;
    // Closes every open element and returns the document's bytes (ending in a line feed).
    QByteArray Finish();

private:
    // The bytes written so far. The writer hands over many small pieces: they are appended with room to
    // grow, never copied whole for each piece.
    // (A byte array here would be copied whole on many an append.)
    class TAppendDevice : public QIODevice {
    public:
        std::string Bytes;

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override
        {
            Bytes.append(data, static_cast<std::size_t>(size));
            return size;
        }
    };

    TAppendDevice FDevice;
    QXmlStreamWriter FWriter;
};
