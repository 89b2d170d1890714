/*
 * Imports export files into the site model. LoadWQFNew picks the loader kind from the file's
 * extension and starts the loader. LoadWqfDocument takes a parsed export, finds a panel type ID in
 * its tree and sends it to the fire, Kelto or Vostrel importer, while loadOldVantorXML hands a
 * document to the legacy site import. Import failures become error messages through the sink, and
 * ImportEnded is signalled whether or not anything was imported.
 */
#include "import/export_import.h"

#include "import/fire_panel_import.h"
#include "import/import_sink.h"
#include "import/kelto_panel_import.h"
#include "import/legacy_site_import.h"
#include "import/vostrel_panel_import.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "project/load_kvp_thread.h"

#include <QDomElement>
#include <QFileInfo>
#include <QLocale>

#include <exception>

namespace {

// The message key shown for any file that cannot be imported.
const QString InvalidWqf = QStringLiteral("invalid_wqf");

// A case-insensitive match, so "tarvo_panel" is dispatched like "TARVO_PANEL".
bool Is(const QString& typeId, const char* id)
{
    return typeId.compare(QLatin1String(id), Qt::CaseInsensitive) == 0;
}

} // namespace

TExportImport::TExportImport(TMasterObject& master, TImportSink& sink)
    : FMaster(master)
    , FSink(sink)
{
}

QString TExportImport::LoaderKindOf(const QString& fileName)
{
    // Lower-cased with the current locale, so "Site.WQF" gives "WQF"; any other extension, or
    // none, gives an empty kind.
    const QString name = QLocale().toLower(QFileInfo(fileName).fileName());
    if (name.endsWith(QLatin1String(".wqf")))
        return QStringLiteral("WQF");
    if (name.endsWith(QLatin1String(".xml")))
        return QStringLiteral("XML");
    return {};
}

TmyWorker* TExportImport::LoadWQFNew(const QString& path, QObject* guiContext, TMessagingSystem* msgSys)
{
    if (path.isEmpty())
        return nullptr;
    // The label and the locked toolbar are set before the kind is checked; the bad-kind path below
    // undoes both.
    FSink.UpdateLoadLabelNoProgress(QStringLiteral("progress_loader_file_loading"));
    FSink.DisableToolbarButtons();
    FSelectedFileName = path;
    const QString kind = LoaderKindOf(path);
    if (kind.isEmpty()) {
        // The dialog's last filter lets any file through; none but these two kinds can be read, and the
        // window must not stay locked waiting for a loader that never starts.
        FSink.ShowCustomErrorMessage(FSink.translateMessage(InvalidWqf));
        FSink.ImportEnded();
        FSink.EnableToolbarButtons();
        return nullptr;
    }
    return TmyWorker::StartLoad(path, kind, TProgramMode::Designer, *this, guiContext, msgSys);
}

const QStringList& TExportImport::PanelTypeIds()
{
    // Built once, on first use. Dispatch sends any listed ID that is not one of the fire or Kelto
    // IDs to the Vostrel importer.
    static const QStringList ids { QStringLiteral("TARVO_PANEL"), QStringLiteral("FELK_PANEL"),
        QStringLiteral("FELK8_PANEL"), QStringLiteral("FELK4_PANEL"), QStringLiteral("VOSTREL99_VOSTREL"),
        QStringLiteral("VOSTREL_VOSTREL"), QStringLiteral("VOSTREL8_VOSTREL"),
        QStringLiteral("VOSTREL16_VOSTREL"), QStringLiteral("KELTO_KELTO") };
    return ids;
}

QString TExportImport::FindPanelTypeId(const QDomNode& node)
{
    QString result;
    // Depth-first over element children only; a child whose own ID is listed is returned at once.
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString id = child.attribute(QStringLiteral("ID"));
        if (PanelTypeIds().contains(id))
            return id;
        if (!child.hasChildNodes())
            continue;
        // A match below an earlier child ends the search at the next child that has children of its own.
        if (!result.isEmpty())
            return result;
        result = FindPanelTypeId(child);
    }
    return result;
}

void TExportImport::XMLDocument1AfterOpen(const QDomDocument& document)
{
    // An export's root element holds two parts; comments and processing instructions are not counted.
    const QDomElement root = document.documentElement();
    QList<QDomElement> parts;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        parts.append(e);
    // Any other count of element parts skips the import with no message, though ImportEnded still
    // runs.
    if (parts.size() == 2) {
        try {
            // The second part is the section the Kelto and Vostrel importers read; the fire
            // importers take the whole root.
            Dispatch(root, parts.at(1), FindPanelTypeId(root));
        } catch (const std::exception& e) {
            TVantorLog::Caught("TExportImport::XMLDocument1AfterOpen");
            const QString message = ErrorMessage(e);
            // An exception with an empty message falls back to the invalid_wqf text.
            FSink.ShowCustomErrorMessage(message.isEmpty() ? FSink.translateMessage(InvalidWqf) : message);
        } catch (...) {
            TVantorLog::Caught("TExportImport::XMLDocument1AfterOpen");
            FSink.ShowCustomErrorMessage(FSink.translateMessage(InvalidWqf));
        }
    }
    // Reached after a success, a failure and a wrong part count alike.
    FSink.ImportEnded();
}

void TExportImport::Dispatch(const QDomElement& root, const QDomElement& section, const QString& typeId)
{
    // With no listed panel ID anywhere in the tree, the file is reported as invalid and nothing is
    // imported.
    if (typeId.isEmpty()) {
        FSink.ShowCustomErrorMessage(FSink.translateMessage(InvalidWqf));
        return;
    }
    // Built before the type is tested, even when the Kelto or Vostrel importer takes the export.
    TFirePanelImport fire(FMaster, FSink);
    if (Is(typeId, "TARVO_PANEL"))
        fire.ImportTarvoPanel(root);
    else if (Is(typeId, "FELK_PANEL"))
        fire.ImportFelkPanel(root);
    else if (Is(typeId, "FELK8_PANEL"))
        fire.ImportFelk8Panel(root);
    else if (Is(typeId, "FELK4_PANEL"))
        fire.ImportFelk4Panel(root);
    else if (Is(typeId, "KELTO_KELTO"))
        TKeltoPanelImport(FMaster, FSink).LoadKeltoWQF(section, typeId);
    else
        TVostrelPanelImport(FMaster, FSink).LoadVostrelWQF(section, typeId);
}

void TExportImport::LoadWqfDocument(const QDomDocument& document, const QString& fileName)
{
    FSelectedFileName = fileName;
    XMLDocument1AfterOpen(document);
}

void TExportImport::loadOldVantorXML(const QDomDocument& document, const QString& fileName)
{
    FSelectedFileName = fileName;
    // The legacy import receives the stored name; it is stored first so that FSelectedFileName
    // names the document being loaded.
    TLegacySiteImport(FMaster, FSink, FSelectedFileName).loadOldVantorXML(document);
}
