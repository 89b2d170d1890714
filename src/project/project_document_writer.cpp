#include "project/project_document_writer.h"

#include "model/vantor_error.h"

TProjectDocumentWriter::TProjectDocumentWriter()
    : FBuffer(&FBytes)
{
    FBuffer.open(QIODevice::WriteOnly);
    // The stream writer names its encoding in upper case; the files of the set name it "utf-8". (The
    // writer starts the first element on a new line itself.)
    FBuffer.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    FWriter.setDevice(&FBuffer);
    FWriter.setAutoFormatting(true);
    FWriter.setAutoFormattingIndent(2);
}

QByteArray TProjectDocumentWriter::Finish()
{
    FWriter.writeEndDocument();
    if (FWriter.hasError())
        throw EVantorError(QStringLiteral("The document could not be written"));
    FBuffer.close();
    if (!FBytes.endsWith('\n'))
        FBytes.append('\n');
    return FBytes;
}
