/*
 * Reads the panel section of a Kelto export: LoadKeltoWQF finds each panel element for the type ID
 * and has ReadPanel build it with one area, then appends them all to the site's Kelto list and
 * runs the Kelto tree builder. ReadPanel takes the code and LAN settings from the section and the
 * device slots from the panel element; each slot's code, checked through TKeltoZoneType, makes it
 * a siren, a zone or nothing. Panels stay in unique_ptrs until all are read, so a failure in any
 * of them appends none.
 */
#include "import/kelto_panel_import.h"

#include "import/decode_hex_name.h"
#include "import/import_sink.h"
#include "import/kelto_zone_type.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/services/common_strings_helper.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"
#include "model/services/xml_search_helpers.h"

#include <QDomElement>

#include <vector>

namespace {

const QString IdAttribute = QStringLiteral("ID");
const QString ValueAttribute = QStringLiteral("VALUE");
const QString SlotId = QStringLiteral("KELTO_DEV");

// An empty property stays empty; any other is hex-decoded, then converted to UTF-8.
QString SlotName(const QDomNode& deviceSlots, const QString& property)
{
    const QString name = GetPropertyValue(deviceSlots, property);
    return name.isEmpty() ? name : TCommonStringsHelper::ToUtf8(DecodeHexName(name));
}

} // namespace

TKeltoPanelImport::TKeltoPanelImport(TMasterObject& master, TImportSink& sink)
    : FMaster(master)
    , FSink(sink)
{
}

void TKeltoPanelImport::LoadKeltoWQF(const QDomNode& section, const QString& typeId)
{
    if (typeId.isEmpty())
        throw EVantorError(QStringLiteral("no_panels_found"));
    TKeltoMaster* master = FMaster.KeltoMaster();
    if (!master)
        throw EVantorError(QStringLiteral("Error loading Kelto Panel: the site has no Kelto panel list"));
    // The text before the first underscore, or the whole ID when it has none; it becomes each
    // panel's type and name.
    const QString prefix = typeId.section(QLatin1Char('_'), 0, 0);

    std::vector<std::unique_ptr<TKeltoPanel>> panels;
    const QList<QDomElement> panelNodes = FindPropertyNodes(section, typeId, true);
    // The element's position becomes its area's indexPosition.
    for (int i = 0; i < static_cast<int>(panelNodes.size()); ++i)
        panels.push_back(ReadPanel(section, panelNodes.at(i), prefix, i));

    // Every panel read: they join the site together. The site tree owns them from here on (the family's
    // list only refers to its panels).
    for (auto& panel : panels)
        master->KeltoPanels().append(panel.release());
    FSink.BuildKeltoTree();
}

std::unique_ptr<TKeltoPanel> TKeltoPanelImport::ReadPanel(
    const QDomNode& section, const QDomNode& panelNode, const QString& prefix, int position)
{
    auto panel = std::make_unique<TKeltoPanel>(TProgramMode::Designer);
    // Every panel of one section thus carries the same name.
    panel->PanelType = prefix;
    panel->PanelName = prefix;
    // The IP is read only at the end, so this line shows the IP the panel starts with.
    FSink.UpdateLoadProgress(
        false, 0, 0, panel->PanelName + QLatin1Char('/') + panel->IP, QString(), QString());

    // The code and LAN settings stand in the section, not in the panel element: every panel of a section
    // gets the first ones found.
    const QDomElement codeSettings = FindPropertyNode(section, QStringLiteral("KELTO_CODE_SETTINGS"));
    const QDomElement upcid = FindPropertyNode(codeSettings, QStringLiteral("UPCID"));
    if (!upcid.isNull()) {
        panel->PCID = upcid.attribute(ValueAttribute);
        if (!panel->PCID.isEmpty())
            panel->PCID = DecodeHexName(panel->PCID);
    }
    // A missing or empty UPCID gives the settings' default PC ID.
    if (panel->PCID.isEmpty())
        panel->PCID = TVantorSettings::DefaultPanelPcId();

    auto ownArea = std::make_unique<TKeltoArea>(GetPropertyValue, codeSettings, TProgramMode::Designer);
    ownArea->Name = QStringLiteral("Kelto Area");
    ownArea->indexPosition = position;
    ownArea->PanelID = panel->ID;
    TKeltoArea* area = panel->AddArea(std::move(ownArea));

    const QDomElement deviceSlots = FindPropertyNode(panelNode, QStringLiteral("KELTO_DM_SETTINGS"));
    if (!deviceSlots.isNull()) {
        const QList<QDomElement> slotNodes = FindPropertyNodes(deviceSlots, SlotId, false);
        for (int j = 0; j < static_cast<int>(slotNodes.size()); ++j) {
            const QDomElement& slot = slotNodes.at(j);
            if (!slot.hasAttribute(IdAttribute) || !slot.hasAttribute(ValueAttribute))
                continue;
            // "KELTO_DEV3" gives "3", which picks the property "SIR_3" or "ZONE_NAME3" for the
            // device's name.
            const QString index = slot.attribute(IdAttribute).remove(SlotId);
            const QString code = slot.attribute(ValueAttribute);
            // "00" is an empty slot; codes that are neither siren nor zone are passed over below
            // as well.
            if (code == QLatin1String("00"))
                continue;
            if (TKeltoZoneType::IsCodeSiren(code)) {
                auto siren = std::make_unique<TKeltoSiren>(
                    deviceSlots, GetPropertyValue, prefix, TProgramMode::Designer);
                siren->ZoneType = code;
                siren->AreaID = area->ID;
                siren->PanelID = panel->ID;
                siren->Name = SlotName(deviceSlots, QStringLiteral("SIR_") + index);
                // Sirens are numbered by how many the area holds already, zones by their slot's
                // position among all slots: slots zone, siren, zone give zones 0 and 2 and siren
                // 0.
                siren->indexPosition = static_cast<std::int32_t>(area->KeltoSirens()->size());
                area->AddKeltoSiren(std::move(siren));
            } else if (TKeltoZoneType::IsCodeZone(code)) {
                auto zone = std::make_unique<TKeltoZone>(
                    deviceSlots, GetPropertyValue, prefix, TProgramMode::Designer);
                zone->ZoneType = code;
                zone->AreaID = area->ID;
                zone->PanelID = panel->ID;
                zone->Name = SlotName(deviceSlots, QStringLiteral("ZONE_NAME") + index);
                zone->indexPosition = j;
                area->AddKeltoZone(std::move(zone));
            }
        }
    }

    // Every panel gets the IP of the first LAN settings found in the section.
    panel->IP = GetPropertyValue(FindPropertyNode(section, QStringLiteral("KELTO_SLOT_LAN_SETTINGS")),
        QStringLiteral("LAN_IP_ADDRESS"));
    // Every panel gets KeltoPort, whatever the export holds.
    panel->Port = KeltoPort;
    return panel;
}
