#pragma once
// What the import tests share: a site to import into (freed as the designer's tree would), a sink that
// records what the import asks of the window, and the export files of the data folder.
#include "import/import_sink.h"
#include "model/kelto/kelto_master.h"
#include "model/plans/master_object.h"
#include "model/vostrel/vostrel_master.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>

#include "qstring_printer.h"

class TvirtualZoneObject;

namespace vantor::test {

// A designer site with both intruder lists; it frees the intruder panels and the plans at the end.
struct TImportSite {
    TImportSite();
    ~TImportSite();
    TImportSite(const TImportSite&) = delete;
    TImportSite& operator=(const TImportSite&) = delete;

    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    TMasterObject master { TProgramMode::Designer };
};

// Records the import's calls, in order: "label:" + key, "DisableToolbarButtons", "EnableToolbarButtons",
// "SetUpWQF_UI", "BuildVostrelTree", "BuildKeltoTree",
// "ImportEnded", "error:" + text, "plain:" + text, "plan:" + name + ":" + slot, "finished:" + main plan
// name (or "none"). Translations are "tr:" + key, so that a translated text shows as such.
class TRecordingSink : public TImportSink {
public:
    void UpdateLoadProgress(bool isBuild, int currentProgress, int overallProgress, const QString& PanelData,
        const QString& ZoneData, const QString& SensorData) override;
    QString translateMessage(const QString& key) override { return QStringLiteral("tr:") + key; }
    void ShowCustomErrorMessage(const QString& text) override { Calls << QStringLiteral("error:") + text; }
    void ShowPlainMessage(const QString& text) override { Calls << QStringLiteral("plain:") + text; }
    void UpdateLoadLabelNoProgress(const QString& key) override { Calls << QStringLiteral("label:") + key; }
    void DisableToolbarButtons() override { Calls << QStringLiteral("DisableToolbarButtons"); }
    void EnableToolbarButtons() override { Calls << QStringLiteral("EnableToolbarButtons"); }
    void SetUpWQF_UI() override { Calls << QStringLiteral("SetUpWQF_UI"); }
    void BuildVostrelTree() override { Calls << QStringLiteral("BuildVostrelTree"); }
    void BuildKeltoTree() override { Calls << QStringLiteral("BuildKeltoTree"); }
    void ImportEnded() override { Calls << QStringLiteral("ImportEnded"); }
    void PlanAppended(TvirtualZoneObject* plan, int slot) override;
    void LegacyImportFinished(TvirtualZoneObject* mainPlan) override;

    QStringList Calls;
    // One line per report: "L" or "B", current, overall, then the three texts, "|" between.
    QStringList Progress;
};

// The bytes of a file of tests/import/data.
QByteArray DataFile(const QString& name);
// A file of tests/import/data parsed as the loader parses it.
QDomDocument ExportDocument(const QString& name);
// Text parsed as the loader parses a file.
QDomDocument Document(const QString& xml);

} // namespace vantor::test
