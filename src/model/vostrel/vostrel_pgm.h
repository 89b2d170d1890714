#pragma once
// One programmable output of a Vostrel panel: its export settings, its place and caption on a plan, its
// project record and, in the monitor, the live state that the intruder link writes (Live(); the link
// sets its priority as a whole rather than keeping the higher one).
#include "model/items/plan_item_presentation.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QXmlStreamWriter>

class TVostrelPGM : public TPlanItemPresentation {
public:
    // FsearchNode, when given, lets the record reader tell an empty value of a numbered series from its end.
    explicit TVostrelPGM(const SearchProperty& FsearchProperty, TProgramMode mode = TProgramMode::Monitor,
        const SearchNode& FsearchNode = {});
    ~TVostrelPGM() override;

    // ---- identity and export settings ----
    QString Name;
    QString AttDeviceNumber;
    QString AttTerminalNumber;
    QString AttributesS1;
    QStringList Areas;
    QString ActEvent;
    QString P1;
    QString P2;
    QString DeactivationTimer;
    QString Delay;
    bool IsSet = false;
    QString PGM4Mode;
    QUuid AreaID;
    QUuid PanelID;
    // Designer: the export's "MOD_A" values and the several-areas mark.
    QStringList MODS;
    bool hasCopies = false;

    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // The export settings ("ATTDEVICENUMBER", "ATTTERMINALNMBER", "ATTRIBUTES1", "ACTEVENT", "P1", "P2",
    // "DEACTIVATION_TIMER", "DELAY"); a missing one gives an empty text. Records carry them too.
    void addProperties(const QDomNode& Node);
    // Reads the project record as the zone's reader does, with "PGM_ID" for the ID. The designer reads
    // "IS_SET", "PANEL_ID" and "AREA_ID" as one group that a missing value ends without an error, and
    // takes back the "MOD_A" series; both programs take back "SubZoneID".
    void addKVPProperties(const QDomNode& Node);
    // Writes the whole record element, properties "NAME" to "IMAGE".
    void SaveVostrelPGMNode(QXmlStreamWriter& writer, const QString& elementName);

    void DefaultSettings() override;

private:
    SearchProperty FSearchProperty;
    SearchNode FSearchNode;
};
