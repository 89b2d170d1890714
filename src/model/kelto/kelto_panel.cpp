/*
 * Implements a Kelto panel. The panel owns its areas, and findItemsByIndex fills a reusable match
 * vector with areas, zones or sirens at a given index position. The panel also writes and reads
 * its root-element attributes: port values are range-checked, port 7000 is remapped, and an empty
 * PCID is defaulted. Read failures are rethrown with a "Error loading Kelto Panel" prefix.
 */
#include "model/kelto/kelto_panel.h"

#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_settings.h"

TKeltoPanel::TKeltoPanel(TProgramMode mode)
    : ID(QUuid::createUuid())
    , FMode(mode)
{
}

TKeltoPanel::~TKeltoPanel() = default;

TKeltoArea* TKeltoPanel::AddArea(std::unique_ptr<TKeltoArea> area)
{
    FKeltoAreas.push_back(std::move(area));
    return FKeltoAreas.back().get();
}

TKeltoArea* TKeltoPanel::FindAreaByID(const QUuid& id) const
{
    for (const auto& area : FKeltoAreas)
        if (area && area->ID == id)
            return area.get();
    return nullptr;
}

namespace {

// Skips a null list, such as the siren list of a bare area or the zone list of a shadow with no
// source.
template <class List> void CollectByIndex(const List* list, qint32 ind, std::vector<TKeltoItemRef>& out)
{
    if (!list)
        return;
    for (const auto& item : *list)
        if (item && item->indexPosition == ind)
            out.push_back(item.get());
}

} // namespace

const std::vector<TKeltoItemRef>& TKeltoPanel::findItemsByIndex(qint32 ind, qint32 ItemType)
{
    // The vector is reused, so a reference returned earlier shows this call's results from now on.
    FMatchedItems.clear();
    for (const auto& area : FKeltoAreas) {
        if (!area)
            continue;
        switch (ItemType) {
        case AreaItems:
            if (area->indexPosition == ind)
                FMatchedItems.push_back(area.get());
            break;
        case ZoneItems:
            // For a shadow area, KeltoZones yields its source's list, so the source's zones are
            // matched here as well.
            CollectByIndex(area->KeltoZones(), ind, FMatchedItems);
            break;
        case SirenItems:
            CollectByIndex(area->KeltoSirens(), ind, FMatchedItems);
            break;
        // An unknown kind returns the list already cleared, so the result is empty.
        default:
            return FMatchedItems;
        }
    }
    return FMatchedItems;
}

void TKeltoPanel::WritePanelAttributes(QXmlStreamWriter& writer) const
{
    writer.writeAttribute(QStringLiteral("GUID"), TValueText::GuidToText(ID));
    writer.writeAttribute(QStringLiteral("Type"), PanelType);
    writer.writeAttribute(QStringLiteral("PanelName"), PanelName);
    writer.writeAttribute(QStringLiteral("IP"), IP);
    writer.writeAttribute(QStringLiteral("PORT"), QString::number(Port));
    writer.writeAttribute(QStringLiteral("PCID"), PCID);
}

void TKeltoPanel::ReadPanelAttributes(const QDomElement& root)
{
    try {
        ID = TValueText::TextToGuid(root.attribute(QStringLiteral("GUID")));
        PanelName = root.attribute(QStringLiteral("PanelName"));
        PanelType = root.attribute(QStringLiteral("Type"));
        IP = root.attribute(QStringLiteral("IP"));
        // The range check runs on the signed value before the cast, so 70000 is refused rather
        // than wrapped to 4464.
        const qint32 port = TValueText::TextToInt(root.attribute(QStringLiteral("PORT")));
        if (port < 0 || port > 65535)
            throw EConvertError(QStringLiteral("'%1' is not a valid port").arg(port));
        // A stored 7000 is loaded as 502 and is written back as 502 on the next save.
        Port = port == 7000 ? 502 : static_cast<quint16>(port);
        // An absent attribute keeps the current PCID, and an empty result then takes the settings
        // default.
        if (root.hasAttribute(QStringLiteral("PCID")))
            PCID = root.attribute(QStringLiteral("PCID"));
        if (PCID.isEmpty())
            PCID = TVantorSettings::DefaultPanelPcId();
    } catch (const EVantorError& e) {
        throw EVantorError(QStringLiteral("Error loading Kelto Panel ") + e.Message());
    }
}
