/*
 * Writes the PROPERTY elements of project records into either a QXmlStreamWriter or a
 * TProjectXmlWriter through shared templates. The public overloads only pick the writer type.
 * Since both writers have members with the same names, the same template code produces the same
 * elements in both.
 */
#include "model/services/project_record.h"

#include "model/services/project_xml_writer.h"

namespace {

const QString KProperty = QStringLiteral("PROPERTY");
const QString KId = QStringLiteral("ID");
const QString KValue = QStringLiteral("VALUE");

// Opens an empty element and adds ID, then VALUE, in that order. An empty value is still written,
// as VALUE="".
template <class Writer, class Id> void PutProperty(Writer& writer, const Id& id, const QString& value)
{
    writer.writeEmptyElement(KProperty);
    writer.writeAttribute(KId, id);
    writer.writeAttribute(KValue, value);
}

template <class Writer> void PutPropertyText(Writer& writer, const QString& id, const QString& text)
{
    // An empty text is written in the short form, as every element without content is.
    if (text.isEmpty()) {
        writer.writeEmptyElement(KProperty);
        writer.writeAttribute(KId, id);
        return;
    }
    // Escaping of the text is left to the writer. For example, a "<" inside the text comes out as
    // "&lt;".
    writer.writeStartElement(KProperty);
    writer.writeAttribute(KId, id);
    writer.writeCharacters(text);
    writer.writeEndElement();
}

} // namespace

void TProjectRecord::WriteProperty(QXmlStreamWriter& writer, const QString& id, const QString& value)
{
    PutProperty(writer, id, value);
}

void TProjectRecord::WritePropertyText(QXmlStreamWriter& writer, const QString& id, const QString& text)
{
    PutPropertyText(writer, id, text);
}

// Here the template's Id is QLatin1String. The ID therefore goes through the writer's Latin-1
// attribute overload, which copies its bytes as they are unless one needs escaping.
void TProjectRecord::WriteProperty(TProjectXmlWriter& writer, QLatin1String id, const QString& value)
{
    PutProperty(writer, id, value);
}

void TProjectRecord::WriteProperty(TProjectXmlWriter& writer, const QString& id, const QString& value)
{
    PutProperty(writer, id, value);
}

void TProjectRecord::WritePropertyText(TProjectXmlWriter& writer, const QString& id, const QString& text)
{
    PutPropertyText(writer, id, text);
}

// For example, ("Zone", 3) gives "Zone_3", and a negative number keeps its sign, giving "Zone_-3".
QString TProjectRecord::RecordName(const QString& kind, int number)
{
    return kind + QLatin1Char('_') + QString::number(number);
}
