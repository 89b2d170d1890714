/*
 * Default handlers for every document kind a loader can hand over. Each kind a sink does not
 * override raises an EVantorError naming the kind and the file, so the loader treats it as a
 * failed load. PreparePanelFile returns null by default, and the two failure notices do nothing.
 */
#include "project/loader_sink.h"

#include "model/services/vantor_error.h"

namespace {
// Never returns. Raising is how a handler reports failure to the waiting loader.
[[noreturn]] void NotStarted(const QString& kind, const QString& fileName)
{
    throw EVantorError(QStringLiteral("No handler for ") + kind + QStringLiteral(" file ") + fileName);
}
} // namespace

void TLoaderSink::LoadWqfDocument(const QDomDocument&, const QString& fileName)
{
    NotStarted(QStringLiteral("WQF"), fileName);
}

void TLoaderSink::LoadKvpDocument(const QDomDocument&, const QString& fileName)
{
    NotStarted(QStringLiteral("KVP"), fileName);
}

void TLoaderSink::loadXMLKvpPanel(const QDomDocument&, const QString& fileName)
{
    NotStarted(QStringLiteral("PKVP"), fileName);
}

std::unique_ptr<TPreparedPanelFile> TLoaderSink::PreparePanelFile(const QByteArray&, const QString&)
{
    return nullptr;
}

// Reported as "PKVP", the same kind as the one-step panel handler.
void TLoaderSink::JoinPanelFile(std::unique_ptr<TPreparedPanelFile>, const QString& fileName)
{
    NotStarted(QStringLiteral("PKVP"), fileName);
}

void TLoaderSink::loadOldVantorXML(const QDomDocument&, const QString& fileName)
{
    NotStarted(QStringLiteral("XML"), fileName);
}

void TLoaderSink::PanelFileFailed(const QString&, const QString&)
{
}

void TLoaderSink::ProjectFileFailed(const QString&, const QString&)
{
}
