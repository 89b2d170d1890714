#pragma once
// Writing the element form shared by every project file: numbered records holding PROPERTY values.
#include <QLatin1String>
#include <QString>
#include <QXmlStreamWriter>

class TProjectXmlWriter;

class TProjectRecord {
public:
    // <PROPERTY ID="id" VALUE="value"/>
    static void WriteProperty(QXmlStreamWriter& writer, const QString& id, const QString& value);
    // <PROPERTY ID="id">text</PROPERTY>, for Base64 pictures.
    static void WritePropertyText(QXmlStreamWriter& writer, const QString& id, const QString& text);
    // The same into the direct writer of large documents.
    static void WriteProperty(TProjectXmlWriter& writer, QLatin1String id, const QString& value);
    static void WriteProperty(TProjectXmlWriter& writer, const QString& id, const QString& value);
    static void WritePropertyText(TProjectXmlWriter& writer, const QString& id, const QString& text);
    // "Kind_" + number, the name of a numbered record.
    static QString RecordName(const QString& kind, int number);
};
