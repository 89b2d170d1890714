/*
 * Writes PROPERTY elements through a QXmlStreamWriter, in a short form with a VALUE attribute or a
 * long form with text content, and builds record names from a kind and a number.
 */
#include "model/project_record.h"

void TProjectRecord::WriteProperty(QXmlStreamWriter& writer, const QString& id, const QString& value)
{
    writer.writeEmptyElement(QStringLiteral("PROPERTY"));
    writer.writeAttribute(QStringLiteral("ID"), id);
    writer.writeAttribute(QStringLiteral("VALUE"), value);
}

void TProjectRecord::WritePropertyText(QXmlStreamWriter& writer, const QString& id, const QString& text)
{
    // An empty text is written in the short form, as every element without content is.
    if (text.isEmpty()) {
        writer.writeEmptyElement(QStringLiteral("PROPERTY"));
        writer.writeAttribute(QStringLiteral("ID"), id);
        return;
    }
    // With text, the element carries only ID as an attribute and the text as escaped character
    // content.
    writer.writeStartElement(QStringLiteral("PROPERTY"));
    writer.writeAttribute(QStringLiteral("ID"), id);
    writer.writeCharacters(text);
    writer.writeEndElement();
}

QString TProjectRecord::RecordName(const QString& kind, int number)
{
    // For example kind "ZONE" and number 7 give "ZONE_7"; a negative number keeps its sign, as in
    // "ZONE_-1".
    return kind + QLatin1Char('_') + QString::number(number);
}
