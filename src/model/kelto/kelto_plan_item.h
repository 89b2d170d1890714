#pragma once
// What a Kelto zone and a Kelto siren share: identity, the plan presentation and live state every plan
// item has, and the project record with its reader.
#include "model/items/plan_item_presentation.h"
#include "model/services/program_mode.h"
#include "model/services/search_functions.h"

#include <QDomNode>
#include <QList>
#include <QString>
#include <QUuid>
#include <QXmlStreamWriter>

class TKeltoPlanItem : public TPlanItemPresentation {
public:
    ~TKeltoPlanItem() override;

    // ---- identity and export values (GUI thread, fixed once loading ends) ----
    QString Name;
    // Two-character device type code of the export; sirens have "41".
    QString ZoneType;
    QUuid PanelID;
    QUuid AreaID;
    // Monitor: the plan shows the item only once this is set.
    bool IsSet = false;

    const QString& Prefix() const { return FPrefix; }
    const SearchProperty& PropertySearch() const { return FSearchProperty; }

    // Starting presentation (see TPlanItemPresentation) with CustomName := Name and no register value
    // yet (255).
    void DefaultSettings() override;

    // Re-applies size, position, caption colour and bold after the plan changed size; unlike the Vostrel
    // zone it touches neither the caption's visibility nor the alarm overlay.
    void alignSelf();

    // ---- project record ----
    // Writes the whole record element, the PROPERTY children from "NAME" to "IMAGE" (zones and sirens
    // alike). An item without an icon file name gets "config/images/" + ID + ".png" first, and an icon
    // file that does not exist yet is written below the working folder (only inside "config").
    void SaveKeltoItemNode(QXmlStreamWriter& writer, const QString& elementName);
    // Reads the record back through the item's search function: everything the writer writes. Raises
    // "Error reading kvp properties item [" + Name + "]" + the failure's message; a "PANEL_ID" or
    // "AREA_ID" that is not a GUID only ends the reading of that pair.
    void addKVPProperties(const QDomNode& Node);
    // Writes the icon below workingFolder when Filename lies inside the project's "config" folder and
    // no file is there yet; the file is the owner's only. False when nothing could be written.
    bool SaveConfinedIcon(const QString& workingFolder) const;

protected:
    // Reads nothing from CommNode and does not keep it (a node would keep its whole parsed document).
    TKeltoPlanItem(const QDomNode& CommNode, const SearchProperty& pSearchProperty, const QString& prefix,
        TProgramMode mode, TItemKind kind);

private:
    QString FPrefix;
    SearchProperty FSearchProperty;
};
