#include "project/project_document.h"

#include "model/vantor_error.h"

#include <QXmlStreamReader>

namespace {

[[noreturn]] void Refuse(const QString& fileName, const QString& message, qint64 line, qint64 column)
{
    throw EVantorError(fileName + QStringLiteral(": ") + message + QStringLiteral(" (line ")
        + QString::number(line) + QStringLiteral(", column ") + QString::number(column) + QLatin1Char(')'));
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

template <typename Content> QDomDocument ParseContent(const Content& content, const QString& fileName)
{
    {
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

QDomDocument TProjectDocument::Parse(const QByteArray& bytes, const QString& fileName)
{
    return ParseContent(bytes, fileName);
}

QDomDocument TProjectDocument::ParseText(const QString& text, const QString& fileName)
{
    return ParseContent(text, fileName);
}
