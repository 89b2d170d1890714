#pragma once
// The large documents of the project file set (a fire panel's thousands of detector records) written
// straight into UTF-8 bytes. The layout is QXmlStreamWriter's with auto-formatting and an indent of two
// spaces, byte for byte: every element on its own line, empty elements in the short form, attributes in
// the order written, "<", ">", "&" and '"' escaped everywhere and line feeds, carriage returns and tabs
// escaped in attribute values. A character that XML cannot hold (a control character other than tab, line
// feed and carriage return, a lone surrogate, U+FFFE, U+FFFF) is left out and makes the document fail. The
// members are named as the stream writer's, so that one record writer serves both. It skips the stream
// writer's per-piece conversions and device calls, which made up most of a large save.
#include <QByteArray>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

class TProjectXmlWriter {
public:
    // prolog: bytes put first (the declaration); the first element starts on a new line after it.
    // expectedSize: room taken up front, so that a large document is not copied as it grows (memory not
    // written to is never touched).
    explicit TProjectXmlWriter(const QByteArray& prolog = QByteArray(), qsizetype expectedSize = 64 * 1024);

    void writeStartElement(const QString& name);
    void writeEmptyElement(const QString& name);
    void writeAttribute(QStringView name, QStringView value);
    void writeAttribute(QStringView name, QLatin1String value);
    void writeCharacters(QStringView text);
    void writeEndElement();
    void writeEndDocument();

    // True once a character that XML cannot hold was given.
    bool hasError() const { return FHasError; }
    // Closes every open element and hands over the document's bytes, ending in a line feed. Raises
    // EVantorError when a character could not be written.
    QByteArray Finish();

private:
    void FinishStartElement(bool contents);
    void Indent(qsizetype level);
    // Room for at least most more bytes, and where they go; Commit takes the bytes up to end.
    char* Room(qsizetype most);
    void Commit(const char* end);
    void AppendRaw(const char* bytes, qsizetype size);
    void AppendName(QStringView name);
    void AppendEscaped(QStringView text, bool attribute);

    QByteArray FBytes;
    char* FData = nullptr;
    qsizetype FSize = 0;
    QList<QString> FOpen; // names of the open elements, innermost last
    bool FInStartElement = false;
    bool FInEmptyElement = false;
    bool FLastWasStartElement = false;
    bool FWroteSomething = false;
    bool FHasError = false;
};
