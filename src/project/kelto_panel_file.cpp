/*
 * Writes one Kelto panel as a PANEL element and reads such an element back into a panel. The save
 * writes the panel's attributes, then the AREAS container, and inside each area record its
 * cameras, then zones, then sirens; SaveItems and SaveItem handle zones and sirens. The read walks
 * the same element names, building areas that the panel takes over and filling each area with its
 * items. JoinSite then links every camera, zone and siren of a panel already read to the site
 * through the context. Failures from std::exception in the save or the read come back as
 * EVantorError with a fixed prefix.
 */
#include "project/kelto_panel_file.h"

#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/xml_search_helpers.h"
#include "project/designer_project_loader.h"
#include "project/intruder_panel_records.h"
#include "project/panel_read_context.h"
#include "project/panel_read_sink.h"
#include "project/project_pictures.h"

#include <memory>

namespace {

using Records = TIntruderPanelRecords;

// Zones and sirens. The record writer would write a missing icon file itself, outside the save's file
// set: it is handed the item without its picture, which is put back at once.
template <typename Item>
void SaveItem(QXmlStreamWriter& w, Item& item, const QString& elementName, const QUuid& systemPlanId,
    TProjectPictures& pictures)
{
    // The icon is taken after PrepareItem, so the picture that is put back is the one the prepared
    // item holds.
    Records::PrepareItem(item, item.ID, systemPlanId, pictures);
    const QImage icon = item.Icon();
    item.SetImageBitmap(QImage());
    // If the writer throws, the picture is restored first and the failure is rethrown, so the
    // caller's error wrapping still sees it.
    try {
        item.SaveKeltoItemNode(w, elementName);
    } catch (...) {
        item.SetImageBitmap(icon);
        throw;
    }
    item.SetImageBitmap(icon);
}

template <typename List>
void SaveItems(QXmlStreamWriter& w, const List& list, const QString& container, const QString& prefix,
    const QUuid& systemPlanId, TProjectPictures& pictures)
{
    // The container is written with its first record: one whose items were all left out would be read
    // back as no items and not written by the next save.
    bool opened = false;
    // The record name uses the list position j + 1, not a count of written items: with items 0 and
    // 2 written, the names are prefix1 and prefix3.
    for (std::size_t j = 0; j < list.size(); ++j) {
        // What the panel does not use is left out, but never an item placed on a plan.
        if (list[j]->IsSkipped && !list[j]->Added)
            continue;
        if (!opened) {
            opened = true;
            w.writeStartElement(container);
            w.writeAttribute(QStringLiteral("ID"), container);
        }
        SaveItem(w, *list[j], prefix + QString::number(j + 1), systemPlanId, pictures);
    }
    if (opened)
        w.writeEndElement();
}

// Name and ZoneType come only from the record's own properties, then its key-value properties,
// then its icon, read as the current panel file version.
template <typename Item> void ReadItem(Item& item, const QDomElement& record, TPanelReadContext& context)
{
    item.Name = Records::OwnPropertyValue(record, QStringLiteral("NAME"));
    item.ZoneType = Records::OwnPropertyValue(record, QStringLiteral("TYPE"));
    item.addKVPProperties(record);
    Records::ReadItemIcon(item, item.ID, record, TDesignerProjectLoader::PanelFileVersion, context);
}

} // namespace

void TKeltoPanelFile::SaveKeltoPanelDocument(
    QXmlStreamWriter& w, TKeltoPanel& panel, const QUuid& systemPlanId, TProjectPictures& pictures)
{
    try {
        w.writeStartElement(QStringLiteral("PANEL"));
        panel.WritePanelAttributes(w);
        w.writeStartElement(QStringLiteral("AREAS"));
        w.writeAttribute(QStringLiteral("ID"), QStringLiteral("KELTO_AREAS"));
        const auto& areas = panel.KeltoAreas();
        // AREA_n also uses the list position, so with areas [empty, with cameras] only AREA_2 is
        // written.
        for (std::size_t i = 0; i < areas.size(); ++i) {
            TKeltoArea& area = *areas[i];
            // An area with nothing to show is left out, but never one with cameras.
            if (!area.HasItems && area.Sensors().empty())
                continue;
            area.SaveKeltoAreaNode(w, QStringLiteral("AREA_") + QString::number(i + 1));
            Records::SaveAreaCameras(
                w, QStringLiteral("KELTO_CAMERAS"), area.Sensors(), systemPlanId, pictures);
            if (TKeltoZoneList* zones = area.KeltoZones())
                SaveItems(w, *zones, QStringLiteral("KELTO_ZONES"), QStringLiteral("KELTO_ZONE_"),
                    systemPlanId, pictures);
            if (TKeltoSirenList* sirens = area.KeltoSirens())
                SaveItems(w, *sirens, QStringLiteral("KELTO_SIRENS"), QStringLiteral("KELTO_SIREN_"),
                    systemPlanId, pictures);
            // This closes AREA_n only after its cameras, zones and sirens, so they stay nested
            // inside the area record.
            w.writeEndElement(); // AREA_n
        }
        w.writeEndElement(); // AREAS
        w.writeEndElement(); // PANEL
    } catch (const std::exception& e) {
        // Only std::exception is wrapped; any other thrown type passes through unchanged.
        throw EVantorError(QStringLiteral("Error preparing Kelto XML ") + ErrorMessage(e));
    }
}

void TKeltoPanelFile::ProcessKeltoPanelNode(
    TKeltoPanel& panel, const QDomElement& node, TPanelReadContext& context)
{
    TPanelReadSink& sink = context.Sink();
    // Raises "Error loading Kelto Panel " itself.
    panel.ReadPanelAttributes(node);
    const QString prefix = panel.PanelType;
    const QString panelText = panel.PanelName + QLatin1Char('/') + panel.IP;
    // The panel's name and IP are reported before any area is read, with zero counts.
    sink.UpdateLoadProgress(false, 0, 0, panelText, QString(), QString());
    // The zone and siren constructors are handed this lookup, which reads a record's own
    // properties.
    const SearchProperty search = &Records::OwnPropertyValue;

    try {
        const QDomElement container = node.firstChildElement(QStringLiteral("AREAS"));
        for (QDomElement record = container.firstChildElement(); !record.isNull();
             record = record.nextSiblingElement()) {
            // Children of AREAS whose ID is not KELTO_AREA are passed over without error.
            if (record.attribute(QStringLiteral("ID")) != QLatin1String("KELTO_AREA"))
                continue;
            // The area's own values only: its items below never answer for it.
            auto owned = std::make_unique<TKeltoArea>(&Records::DirectPropertyValue, record, panel.Mode());
            // The record's ID text becomes the area's GUID.
            owned->ID = TValueText::TextToGuid(Records::DirectPropertyValue(record, QStringLiteral("ID")));
            owned->Name = Records::DirectPropertyValue(record, QStringLiteral("NAME"));
            // An area that was read is marked as holding items, so the next save writes it again
            // even when it has no cameras.
            owned->HasItems = true;
            owned->PanelID = panel.ID;
            // The panel takes ownership; the returned pointer is the area the cameras, zones and
            // sirens below are added to.
            TKeltoArea& area = *panel.AddArea(std::move(owned));

            // Every camera of the area.
            const QDomElement cameras = record.firstChildElement(QStringLiteral("KELTO_CAMERAS"));
            for (QDomElement cameraRecord = cameras.firstChildElement(); !cameraRecord.isNull();
                 cameraRecord = cameraRecord.nextSiblingElement())
                area.AddSensor(Records::ReadCamera(
                    cameraRecord, panel.Mode(), TDesignerProjectLoader::PanelFileVersion, context));

            // A missing KELTO_ZONES element is a null QDomElement, whose firstChildElement is also
            // null, so the loop runs zero times; cameras and sirens behave the same.
            const QDomElement zones = record.firstChildElement(QStringLiteral("KELTO_ZONES"));
            for (QDomElement zoneRecord = zones.firstChildElement(); !zoneRecord.isNull();
                 zoneRecord = zoneRecord.nextSiblingElement()) {
                // The constructor is given the KELTO_ZONES container; ReadItem then fills the zone
                // from its own record.
                auto zone = std::make_unique<TKeltoZone>(zones, search, prefix, panel.Mode());
                ReadItem(*zone, zoneRecord, context);
                area.AddKeltoZone(std::move(zone));
            }
            const QDomElement sirens = record.firstChildElement(QStringLiteral("KELTO_SIRENS"));
            for (QDomElement sirenRecord = sirens.firstChildElement(); !sirenRecord.isNull();
                 sirenRecord = sirenRecord.nextSiblingElement()) {
                auto siren = std::make_unique<TKeltoSiren>(sirens, search, prefix, panel.Mode());
                ReadItem(*siren, sirenRecord, context);
                area.AddKeltoSiren(std::move(siren));
            }
        }
    } catch (const std::exception& e) {
        // Failures while building areas or their items get this prefix; those from
        // ReadPanelAttributes above are raised before the try.
        throw EVantorError(QStringLiteral("Error Creating kelto areas ") + ErrorMessage(e));
    }
}

void TKeltoPanelFile::JoinSite(TKeltoPanel& panel, TPanelReadContext& context)
{
    for (const auto& area : panel.KeltoAreas()) {
        // Cameras are joined to the master's Kelto camera list, while zones and sirens are joined
        // through the virtual zone object's list for their kind.
        for (const auto& camera : area->Sensors())
            Records::JoinCamera(*camera, context.Master().KeltoCameras(), context);
        for (const auto& zone : *area->KeltoZones())
            Records::JoinItem(*zone, &TvirtualZoneObject::KeltoZones, context);
        for (const auto& siren : *area->KeltoSirens())
            Records::JoinItem(*siren, &TvirtualZoneObject::KeltoSirens, context);
    }
}
