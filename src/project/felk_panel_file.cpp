#include "project/felk_panel_file.h"

#include "model/master_object.h"
#include "model/project_xml_writer.h"
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/value_text.h"
#include "model/vantor_log.h"
#include "model/virtual_zone_object.h"
#include "model/xml_search_helpers.h"
#include "model/zone_object.h"
#include "project/panel_read_context.h"
#include "project/panel_read_sink.h"
#include "project/record_property_index.h"
#include "project/project_pictures.h"

#include <memory>

void TFelkPanelFile::SaveFelkPanelDocument(
    QXmlStreamWriter& w, TPanelObject& panel, const QUuid& systemPlanId, TProjectPictures& pictures)
{
    PlaceFelkPanelPictures(panel, pictures);
    WriteFelkPanelDocument(w, panel, systemPlanId);
}

void TFelkPanelFile::PlaceFelkPanelPictures(TPanelObject& panel, TProjectPictures& pictures)
{
    for (TzoneObject* zone : panel.Zones())
        for (TsensorObject* item : zone->sensors())
            item->SetFilename(pictures.Place(item->Filename(), item->DefaultFilename(), item->Icon()));
}

namespace {

template <class Writer>
void WritePanelDocument(Writer& w, TPanelObject& panel, const QUuid& systemPlanId)
{
    w.writeStartElement(QStringLiteral("PANEL"));
    panel.WriteAttributes(w);
    w.writeStartElement(QStringLiteral("ZONES"));
    int n = 1;
    for (TzoneObject* zone : panel.Zones()) {
        if (zone->sensors().isEmpty())
            continue;
        zone->WriteRecord(w, n++, systemPlanId);
    }
    w.writeEndElement(); // ZONES
    w.writeEndElement(); // PANEL
}

} // namespace

qsizetype TFelkPanelFile::ExpectedDocumentSize(const TPanelObject& panel)
{
    qsizetype items = 0;
    for (const TzoneObject* zone : panel.Zones())
        items += zone->sensors().size();
    return 16 * 1024 + 3 * 1024 * items;
}

void TFelkPanelFile::WriteFelkPanelDocument(TProjectXmlWriter& w, TPanelObject& panel, const QUuid& systemPlanId)
{
    WritePanelDocument(w, panel, systemPlanId);
}

void TFelkPanelFile::WriteFelkPanelDocument(QXmlStreamWriter& w, TPanelObject& panel, const QUuid& systemPlanId)
{
    WritePanelDocument(w, panel, systemPlanId);
}

void TFelkPanelFile::LoadFelkPanelNode(
    TPanelObject& panel, const QDomElement& node, const QString& version, TPanelReadContext& context)
{
    TPanelReadSink& sink = context.Sink();
    panel.ReadAttributes(node);
    const QString panelText = panel.Name() + QLatin1Char('/') + panel.IP();
    sink.UpdateLoadProgress(false, 0, 0, panelText, QString(), QString());

    // Records are flat lists of PROPERTY values: their own children answer first.
    const SearchNode find = TRecordPropertyIndex::NodeSearch();
    const QDomElement zones = node.firstChildElement(QStringLiteral("ZONES"));
    for (QDomElement record = zones.firstChildElement(); !record.isNull(); record = record.nextSiblingElement()) {
        TzoneObject* zone = panel.AddZone(std::make_unique<TzoneObject>(panel.Mode()));
        zone->ReadRecord(record, find);
        if (zone->ID().isNull() && panel.Mode() == TProgramMode::Monitor) {
            // The live state and the trees know a zone by its GUID: one without gets its own.
            zone->SetID(QUuid::createUuid());
            TVantorLog::Warning("Fire panel file",
                QStringLiteral("Zone \"%1\" of panel \"%2\" has no GUID; given %3")
                    .arg(zone->Name(), panel.Name(), TValueText::GuidToText(zone->ID())));
        }
        zone->SetPanelID(panel.ID());
        const QDomElement sensors = record.firstChildElement(QStringLiteral("SENSORS"));
        int count = 0;
        for (QDomElement e = sensors.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            ++count;
        int j = 0;
        for (QDomElement itemRecord = sensors.firstChildElement(); !itemRecord.isNull();
             itemRecord = itemRecord.nextSiblingElement(), ++j) {
            TsensorObject* item = zone->AddSensor(std::make_unique<TsensorObject>(panel.Mode()));
            item->ReadRecord(itemRecord, find);
            // The record reader keeps the stored name as it is; here it is checked and its picture read.
            context.ReadSensorPicture(*item, find(itemRecord, QStringLiteral("Image")), version);
            item->SetisEnabled(true);
            sink.UpdateLoadProgress(false, j, count - 1, panelText, zone->Name(),
                QStringLiteral("[%1/%2] %3")
                    .arg(item->NumberinTview().toInt(), 3, 10, QLatin1Char('0'))
                    .arg(item->loopIndex(), item->Name()));
        }
    }
}

void TFelkPanelFile::JoinSite(TPanelObject& panel, TPanelReadContext& context)
{
    for (TzoneObject* zone : panel.Zones())
        for (TsensorObject* item : zone->sensors()) {
            TvirtualZoneObject* plan = context.FindPlan(item->VzoneID());
            if (plan)
                plan->sensors.append(item);
            if (item->SensorGroup() == QLatin1String("CAMERA"))
                context.Master().AllCameras().append(item);
            context.Sink().FireItemRead(*item, plan);
        }
}
