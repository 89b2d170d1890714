#include "project/kelto_panel_file.h"

#include "model/kelto_area.h"
#include "model/kelto_panel.h"
#include "model/kelto_siren.h"
#include "model/kelto_zone.h"
#include "model/master_object.h"
#include "model/sensor_object.h"
#include "model/value_text.h"
#include "model/vantor_error.h"
#include "model/virtual_zone_object.h"
#include "model/xml_search_helpers.h"
#include "project/panel_read_context.h"
#include "project/panel_read_sink.h"
#include "project/project_pictures.h"

#include <memory>

namespace {

const QString PanelFileVersion = QStringLiteral("2.0");

QString MessageOf(const std::exception& e)
{
    if (const auto* vantor = dynamic_cast<const EVantorError*>(&e))
        return vantor->Message();
    return QString::fromUtf8(e.what());
}

// The records' PROPERTY values: the record's own children answer first, and only a value not among them
// is searched for in depth (which gives the same element for a flat record).
QDomElement FindOwnProperty(const QDomNode& node, const QString& id)
{
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (child.tagName() == QLatin1String("PROPERTY") && child.attribute(QStringLiteral("ID")) == id)
            return child;
    return FindPropertyNode(node, id);
}

QString OwnPropertyValue(const QDomNode& node, const QString& id)
{
    return FindOwnProperty(node, id).attribute(QStringLiteral("VALUE"));
}

// Zones and sirens: an unplaced item lies on the system plan; its icon goes where the save puts it. The
// record writer would write a missing icon file itself, outside the save's file set: it is handed the
// item without its picture, which is put back at once.
template <typename Item>
void SaveItem(QXmlStreamWriter& w, Item& item, const QString& elementName, const QUuid& systemPlanId,
    TProjectPictures& pictures)
{
    if (!item.Added)
        item.VZoneID = systemPlanId;
    const QString defaultName = QStringLiteral("config/images/") + TValueText::GuidToText(item.ID) + QStringLiteral(".png");
    const QImage icon = item.Icon();
    item.Filename = pictures.Place(item.Filename, defaultName, icon);
    item.SetImageBitmap(QImage());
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
    if (list.empty())
        return;
    w.writeStartElement(container);
    w.writeAttribute(QStringLiteral("ID"), container);
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (list[j]->IsSkipped)
            continue;
        SaveItem(w, *list[j], prefix + QString::number(j + 1), systemPlanId, pictures);
    }
    w.writeEndElement();
}

template <typename Item>
void ReadItem(Item& item, const QDomElement& record, TPanelReadContext& context)
{
    item.Name = OwnPropertyValue(record, QStringLiteral("NAME"));
    item.ZoneType = OwnPropertyValue(record, QStringLiteral("TYPE"));
    item.addKVPProperties(record);
    // The record reader keeps the stored name as it is; here it is checked and the picture read.
    const QString defaultName = QStringLiteral("config/images/") + TValueText::GuidToText(item.ID) + QStringLiteral(".png");
    QString fileName = item.Filename;
    item.Filename.clear();
    const QImage icon
        = context.ReadPicture(FindOwnProperty(record, QStringLiteral("IMAGE")), PanelFileVersion, defaultName, fileName);
    item.Filename = fileName;
    if (!icon.isNull())
        item.SetImageBitmap(icon);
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
        for (std::size_t i = 0; i < areas.size(); ++i) {
            TKeltoArea& area = *areas[i];
            if (!area.HasItems)
                continue;
            area.SaveKeltoAreaNode(w, QStringLiteral("AREA_") + QString::number(i + 1));
            if (!area.Sensors().empty()) {
                w.writeStartElement(QStringLiteral("KELTO_CAMERAS"));
                w.writeAttribute(QStringLiteral("ID"), QStringLiteral("KELTO_CAMERAS"));
                for (std::size_t k = 0; k < area.Sensors().size(); ++k) {
                    TsensorObject& camera = *area.Sensors()[k];
                    if (!camera.added())
                        camera.SetVzoneID(systemPlanId);
                    camera.SetFilename(pictures.Place(camera.Filename(), camera.DefaultFilename(), camera.Icon()));
                    camera.SaveCameraSensorNode(w, QStringLiteral("SENSOR_CAM_") + QString::number(k + 1));
                }
                w.writeEndElement();
            }
            if (TKeltoZoneList* zones = area.KeltoZones())
                SaveItems(w, *zones, QStringLiteral("KELTO_ZONES"), QStringLiteral("KELTO_ZONE_"), systemPlanId,
                    pictures);
            if (TKeltoSirenList* sirens = area.KeltoSirens())
                SaveItems(w, *sirens, QStringLiteral("KELTO_SIRENS"), QStringLiteral("KELTO_SIREN_"),
                    systemPlanId, pictures);
            w.writeEndElement(); // AREA_n
        }
        w.writeEndElement(); // AREAS
        w.writeEndElement(); // PANEL
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error preparing Kelto XML ") + MessageOf(e));
    }
}

void TKeltoPanelFile::ProcessKeltoPanelNode(TKeltoPanel& panel, const QDomElement& node, TPanelReadContext& context)
{
    TPanelReadSink& sink = context.Sink();
    // Raises "Error loading Kelto Panel " itself.
    panel.ReadPanelAttributes(node);
    const QString prefix = panel.PanelType;
    const QString panelText = panel.PanelName + QLatin1Char('/') + panel.IP;
    sink.UpdateLoadProgress(false, 0, 0, panelText, QString(), QString());
    const SearchProperty search = [](const QDomNode& n, const QString& id) { return OwnPropertyValue(n, id); };
    const SearchNode find = [](const QDomNode& n, const QString& id) { return FindOwnProperty(n, id); };

    try {
        const QDomElement container = node.firstChildElement(QStringLiteral("AREAS"));
        for (QDomElement record = container.firstChildElement(); !record.isNull();
             record = record.nextSiblingElement()) {
            if (record.attribute(QStringLiteral("ID")) != QLatin1String("KELTO_AREA"))
                continue;
            auto owned = std::make_unique<TKeltoArea>(search, record, panel.Mode());
            owned->ID = TValueText::TextToGuid(OwnPropertyValue(record, QStringLiteral("ID")));
            owned->Name = OwnPropertyValue(record, QStringLiteral("NAME"));
            owned->HasItems = true;
            owned->PanelID = panel.ID;
            TKeltoArea& area = *panel.AddArea(std::move(owned));

            // Every camera of the area.
            const QDomElement cameras = record.firstChildElement(QStringLiteral("KELTO_CAMERAS"));
            for (QDomElement cameraRecord = cameras.firstChildElement(); !cameraRecord.isNull();
                 cameraRecord = cameraRecord.nextSiblingElement()) {
                auto camera = std::make_unique<TsensorObject>(nullptr, panel.Mode());
                camera->DefaultSettings();
                camera->ReadRecord(cameraRecord, find);
                camera->SetFilename(QString());
                QString fileName;
                camera->SetIcon(context.ReadPicture(
                    find(cameraRecord, QStringLiteral("Image")), PanelFileVersion, camera->DefaultFilename(), fileName));
                camera->SetFilename(fileName);
                camera->SetisEnabled(true);
                area.AddSensor(std::move(camera));
            }

            const QDomElement zones = record.firstChildElement(QStringLiteral("KELTO_ZONES"));
            for (QDomElement zoneRecord = zones.firstChildElement(); !zoneRecord.isNull();
                 zoneRecord = zoneRecord.nextSiblingElement()) {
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
        throw EVantorError(QStringLiteral("Error Creating kelto areas ") + MessageOf(e));
    }

    // Only a panel read whole joins the site: its plans, its cameras and the window see it now.
    for (const auto& area : panel.KeltoAreas()) {
        for (const auto& camera : area->Sensors()) {
            TvirtualZoneObject* plan = context.FindPlan(camera->VzoneID());
            if (plan)
                plan->sensors.append(camera.get());
            if (camera->SensorGroup() == QLatin1String("CAMERA")) {
                context.Master().AllCameras().append(camera.get());
                context.Master().KeltoCameras().append(camera.get());
            }
            sink.AreaCameraRead(*camera, plan);
        }
        for (const auto& zone : *area->KeltoZones()) {
            TvirtualZoneObject* plan = context.FindPlan(zone->VZoneID);
            if (plan)
                plan->KeltoZones.append(zone.get());
        }
        for (const auto& siren : *area->KeltoSirens()) {
            TvirtualZoneObject* plan = context.FindPlan(siren->VZoneID);
            if (plan)
                plan->KeltoSirens.append(siren.get());
        }
    }
}
