#pragma once
// Writing a record into text and reading it back, for the Vostrel record tests.
#include "model/services/search_functions.h"
#include "model/services/xml_search_helpers.h"

#include <QDomDocument>
#include <QString>
#include <QXmlStreamWriter>

#include <functional>
#include <ostream>
#include <stdexcept>

// Texts compared as std::string, so that a failure shows them readably.
#define EXPECT_TEXT_EQ(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

namespace vantor::test {

// The record as the project writer lays it out: auto-formatted, two-space indent, no declaration.
inline QString WriteRecord(const std::function<void(QXmlStreamWriter&)>& write)
{
    QString out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    write(writer);
    writer.writeEndDocument();
    // Without a document start the writer opens with the line break it would put after the declaration.
    if (out.startsWith(QLatin1Char('\n')))
        out.remove(0, 1);
    return out;
}

// Writes the record inside a wrapping element, so that records that write only their content parse.
inline QString WriteInside(const QString& element, const std::function<void(QXmlStreamWriter&)>& write)
{
    return WriteRecord([&](QXmlStreamWriter& w) {
        w.writeStartElement(element);
        write(w);
        w.writeEndElement();
    });
}

inline QDomElement ParseRecord(const QString& text, QDomDocument& doc)
{
    if (!doc.setContent(text))
        throw std::runtime_error("record does not parse");
    return doc.documentElement();
}

inline SearchProperty PropertySearch()
{
    return [](const QDomNode& n, const QString& id) { return GetPropertyValue(n, id); };
}

inline SearchNode NodeSearch()
{
    return [](const QDomNode& n, const QString& id) { return FindPropertyNode(n, id); };
}

} // namespace vantor::test
