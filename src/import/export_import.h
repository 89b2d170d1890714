#pragma once
// The designer's import of one panel configuration export: it picks the loader kind of the chosen file,
// detects the panel family of the opened export and hands it to that family's importer; an older site
// file goes to the legacy importer. It is the loader's sink for the kinds "WQF" and "XML", so the loader
// thread hands the parsed document straight to it on the GUI thread. Messages go through the sink.
#include "project/loader_sink.h"

#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include <QStringList>

class TImportSink;
class TMasterObject;

class TExportImport : public TLoaderSink {
public:
    TExportImport(TMasterObject& master, TImportSink& sink);

    // The loader kind of a chosen file by its name's end, letter case ignored: "WQF" for ".wqf", "XML" for
    // ".xml", empty for any other (no loader is started for it).
    static QString LoaderKindOf(const QString& fileName);

    // The nine IDs that name a panel family and model, as exports write them.
    static const QStringList& PanelTypeIds();
    // The first panel-type ID found below node (depth first, document order), or empty.
    static QString FindPanelTypeId(const QDomNode& node);

    // The full path of the export chosen last; the legacy importer looks for pictures beside it.
    const QString& FselectedWQFFileName() const { return FSelectedFileName; }
    void SetSelectedWQFFileName(const QString& path) { FSelectedFileName = path; }

    // Detection and dispatch on an opened export. A document element without exactly two parts is no
    // export and is left alone; an export without a panel-type ID shows "invalid_wqf"; an importer's
    // failure is shown with its message (or "invalid_wqf" when it has none). The sink's ImportEnded runs
    // in every case.
    void XMLDocument1AfterOpen(const QDomDocument& document);

    // TLoaderSink: "WQF" opens the export; "XML" imports the older site file.
    void LoadWqfDocument(const QDomDocument& document, const QString& fileName) override;
    void loadOldVantorXML(const QDomDocument& document, const QString& fileName) override;

private:
    void Dispatch(const QDomElement& root, const QDomElement& section, const QString& typeId);

    TMasterObject& FMaster;
    TImportSink& FSink;
    QString FSelectedFileName;
};
