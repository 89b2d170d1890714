#include "project/project_document_writer.h"

#include "model/services/vantor_error.h"

const QByteArray TProjectDocumentWriter::Declaration
    = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

TProjectDocumentWriter::TProjectDocumentWriter()
{
    FDevice.open(QIODevice::WriteOnly);
    // The stream writer names its encoding in upper case; the files of the set name it "utf-8". (The
    // writer starts the first element on a new line itself.)
    FDevice.write(Declaration);
    FWriter.setDevice(&FDevice);
    FWriter.setAutoFormatting(true);
    FWriter.setAutoFormattingIndent(2);
}

QByteArray TProjectDocumentWriter::Finish()
{
    FWriter.writeEndDocument();
    if (FWriter.hasError())
        throw EVantorError(QStringLiteral("The document could not be written"));
    FDevice.close();
    if (FDevice.Bytes.empty() || FDevice.Bytes.back() != '\n')
        FDevice.Bytes.push_back('\n');
    QByteArray bytes(FDevice.Bytes.data(), static_cast<qsizetype>(FDevice.Bytes.size()));
    std::string().swap(FDevice.Bytes);
    return bytes;
}
