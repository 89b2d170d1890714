#pragma once
// The import of a fire panel export (the Felk, Felk8, Felk4 and Tarvo models): one fire panel with its
// zones and its loops' detectors, built whole in memory and added to the site as the last step, so that
// an export that fails leaves the site as it was. Detectors come in unplaced; the fire tree gives each an
// add-to-plan button afterwards.
#include <QDomNode>
#include <QString>

#include <cstdint>
#include <memory>

class TImportSink;
class TMasterObject;
class TPanelObject;

class TFirePanelImport {
public:
    // Loops with more device items than this are left out (an export never has more addresses).
    static constexpr int MaxLoopDevices = 250;

    TFirePanelImport(TMasterObject& master, TImportSink& sink);

    // node: the start node of the export (its document element). A failure raises EVantorError with the
    // model's messages; the site is then unchanged. On success the panel is the site's last fire panel
    // and the sink's fire tree builder has run.
    void ImportFelk8Panel(const QDomNode& node);
    void ImportFelk4Panel(const QDomNode& node);
    void ImportFelkPanel(const QDomNode& node);
    void ImportTarvoPanel(const QDomNode& node);

    // Reads the device items of one loop's "ELEMENTS" element into the panel's zones; systemFlag becomes
    // every detector's IsSystemSensor. Items without a zone, or naming a zone the panel lacks, are
    // skipped; placeholder addresses are dropped. A failure raises "Error with sensors " + its message.
    void ParseLoopSensors(
        const QDomNode& elements, TPanelObject& panel, const QString& loopNumber, bool systemFlag);

    // The device IDs of an empty loop address ("FELK_LNKNONE", ...): a detector named so is not kept.
    static bool IsPlaceholderName(const QString& name);

private:
    struct TModel;
    void ImportFelkModel(const QDomNode& node, const TModel& model);
    void ReadZones(const QDomNode& node, TPanelObject& panel, const TModel& model);
    void ReadLoop(const QDomNode& loop, TPanelObject& panel);
    void Publish(std::unique_ptr<TPanelObject> panel);
    QString DefaultName(const QString& prefix) const;

    TMasterObject& FMaster;
    TImportSink& FSink;
};
