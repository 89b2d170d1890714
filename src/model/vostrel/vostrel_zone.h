#pragma once
// One zone of a Vostrel intruder panel: its export settings, its place and caption on a plan, its
// project record and, in the monitor, the live state that the intruder link writes (Live()).
#include "model/items/plan_item_presentation.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"
#include "model/vostrel/vostrel_zone_settings.h"

#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QXmlStreamWriter>

#include <memory>

class TVostrelZone : public TPlanItemPresentation {
public:
    // Reads the connection settings from CommNode through pSearchProperty; a failure raises EVantorError
    // with the same message and no zone is made. pSearchNode, when given, lets the record reader tell an
    // empty value of a numbered series from its end. The zone keeps the values it reads, never a node:
    // a node would keep its whole parsed document alive.
    TVostrelZone(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
        TProgramMode mode = TProgramMode::Monitor, const SearchNode& pSearchNode = {});
    ~TVostrelZone() override;

    // ---- identity and export settings (GUI thread, fixed once loading ends) ----
    QString Name;
    QString AttDeviceNumber;
    QString AttTerminalNumber;
    QString ZoneType;
    QStringList Areas;
    QString AttributesS1;
    QString AttributesS2;
    QString AttributesKeySwitch;
    QString Attraux;
    bool IsSet = false;
    QUuid AreaID;
    QUuid PanelID;
    // Designer: the export's "MOD_A" values, and whether the export puts the zone in several areas.
    QStringList MODS;
    bool hasCopies = false;

    const TVostrelZoneSettings& ZoneSettings() const { return *FZoneSettings; }
    const QString& Prefix() const { return FPrefix; }
    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // Starting presentation (see TPlanItemPresentation), CustomName := Name, no register value yet (255),
    // NormalState with the overlay hidden.
    void DefaultSettings() override;

    // The export's own fields of the zone node: "NAME", "ATTDEVICENUMBER", "ATTTERMINALNMBER", "TYPE",
    // "ATTRIBUTES1", "ATTRIBUTES2", "ATTRIBUTESKEYSWITCH", "ATTRAUX". The "AREAS" and "MOD_A" lists
    // are filled by the caller from every property whose ID contains them.
    void addExportProperties(const QDomNode& Node);
    // Reads the project record. Any failure raises EVantorError "Error reading kvp properties item ["
    // + Name + "]" + message; fields read before it keep their new values. Both programs take back
    // "SubZoneID"; the designer also the "MOD_A" series (the panel reader must not add them again).
    void addKVPProperties(const QDomNode& Node);
    // Writes the whole record element: "ZONE_SETTINGS", then the properties from "NAME" to "IMAGE".
    // An item without an icon file name is given "config/images/" + ID + ".png" first.
    void SaveVostrelZoneNode(QXmlStreamWriter& writer, const QString& elementName);

private:
    SearchProperty FSearchProperty;
    SearchNode FSearchNode;
    QString FPrefix;
    std::unique_ptr<TVostrelZoneSettings> FZoneSettings;
};
