/*
 * Writes a fire panel's PANEL element and reads it back, either from a parsed element or token by
 * token from the file's bytes. The save first names each item's picture through the picture set,
 * and then one shared template writes the element through either writer type. Both readers build a
 * panel that is not yet part of the site, along with the picture failures met on the way.
 * ReportRead and then JoinSite run on the GUI thread: they tell the sink about the panel and link
 * its items to plans and to the camera list. The streaming reader gives roles to the same elements
 * the parsed reader looks at.
 */
#include "project/felk_panel_file.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/project_xml_writer.h"
#include "model/services/record_properties.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"
#include "model/services/xml_search_helpers.h"
#include "project/panel_read_context.h"
#include "project/panel_read_sink.h"
#include "project/project_document.h"
#include "project/project_pictures.h"
#include "project/record_property_index.h"

#include <QXmlStreamReader>

#include <memory>
#include <vector>

void TFelkPanelFile::SaveFelkPanelDocument(
    QXmlStreamWriter& w, TPanelObject& panel, const QUuid& systemPlanId, TProjectPictures& pictures)
{
    // Pictures are named before writing, so the item records written next carry the file names the
    // picture set gave them.
    PlaceFelkPanelPictures(panel, pictures);
    WriteFelkPanelDocument(w, panel, systemPlanId);
}

void TFelkPanelFile::PlaceFelkPanelPictures(TPanelObject& panel, TProjectPictures& pictures)
{
    // Each item of each zone gets the name Place returns, from the item's current name, its
    // default name and its icon.
    for (TzoneObject* zone : panel.Zones())
        for (TsensorObject* item : zone->sensors())
            item->SetFilename(pictures.Place(item->Filename(), item->DefaultFilename(), item->Icon()));
}

namespace {

template <class Writer> void WritePanelDocument(Writer& w, TPanelObject& panel, const QUuid& systemPlanId)
{
    w.writeStartElement(QStringLiteral("PANEL"));
    panel.WriteAttributes(w);
    w.writeStartElement(QStringLiteral("ZONES"));
    // n counts only written zones. With zones A (two items), B (none) and C (one), A is written as
    // record 1, C as record 2, and B not at all.
    int n = 1;
    for (TzoneObject* zone : panel.Zones()) {
        // A zone without items leaves no record in the file.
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
    // Example: a panel with 10 items gives 16384 + 3 * 1024 * 10 = 47104 bytes. The 16 KiB part
    // does not grow with the number of items.
    qsizetype items = 0;
    for (const TzoneObject* zone : panel.Zones())
        items += zone->sensors().size();
    return 16 * 1024 + 3 * 1024 * items;
}

// Both overloads hand their writer to the same template, so the two writers produce the same
// element.
void TFelkPanelFile::WriteFelkPanelDocument(
    TProjectXmlWriter& w, TPanelObject& panel, const QUuid& systemPlanId)
{
    WritePanelDocument(w, panel, systemPlanId);
}

void TFelkPanelFile::WriteFelkPanelDocument(
    QXmlStreamWriter& w, TPanelObject& panel, const QUuid& systemPlanId)
{
    WritePanelDocument(w, panel, systemPlanId);
}

namespace {

// A zone record's values; in the monitor a zone without a GUID is given one.
void ReadZone(TzoneObject& zone, const TPanelObject& panel, const TRecordProperties& properties)
{
    // The whole record is read first, so the GUID check sees the ID the record gave. The panel ID
    // is set last, so whatever the record held for it is replaced.
    zone.ReadRecord(properties);
    if (zone.ID().isNull() && panel.Mode() == TProgramMode::Monitor) {
        // The live state and the trees know a zone by its GUID: one without gets its own.
        zone.SetID(QUuid::createUuid());
        TVantorLog::Warning("Fire panel file",
            QStringLiteral("Zone \"%1\" of panel \"%2\" has no GUID; given %3")
                .arg(zone.Name(), panel.Name(), TValueText::GuidToText(zone.ID())));
    }
    zone.SetPanelID(panel.ID());
}

TzoneObject* AddZone(TPanelObject& panel, const TRecordProperties& properties)
{
    // The zone takes the panel's mode and is added to the panel before ReadZone fills it.
    TzoneObject* zone = panel.AddZone(std::make_unique<TzoneObject>(panel.Mode()));
    ReadZone(*zone, panel, properties);
    return zone;
}

void AddItem(TzoneObject& zone, const TRecordProperties& properties, const QString& version,
    const TPanelReadContext& context, QList<TPanelReadContext::TPictureFailure>& failures)
{
    // The item takes its zone's mode. Picture failures go into the caller's list rather than to a
    // sink, so reading stays off the site and the window.
    TsensorObject* item = zone.AddSensor(std::make_unique<TsensorObject>(zone.Mode()));
    item->ReadRecord(properties);
    // The record reader keeps the stored name as it is; here it is checked and its picture read.
    context.ReadSensorPicture(*item, properties.Find(QLatin1String("Image")), version, &failures);
    // Each item read is enabled, whatever its record held.
    item->SetisEnabled(true);
}

} // namespace

std::unique_ptr<TFelkPanelFile::TRead> TFelkPanelFile::ReadFelkPanel(
    const QDomElement& node, const QString& version, const TPanelReadContext& context)
{
    auto read = std::make_unique<TRead>();
    // The panel takes the site's mode; linking it to the site is left to JoinSite.
    read->Panel = std::make_unique<TPanelObject>(context.Master().Mode());
    TPanelObject& panel = *read->Panel;
    panel.ReadAttributes(node);

    // Records are flat lists of PROPERTY values: their own children answer first.
    const SearchNode find = TRecordPropertyIndex::NodeSearch();
    // Only the first ZONES child is read, and any element inside it is a zone record, whatever its
    // name; in each zone only the first SENSORS child supplies items. Without ZONES the null
    // element's loop runs zero times, leaving a panel with attributes only.
    const QDomElement zones = node.firstChildElement(QStringLiteral("ZONES"));
    for (QDomElement record = zones.firstChildElement(); !record.isNull();
         record = record.nextSiblingElement()) {
        TzoneObject* zone = AddZone(panel, TElementRecordProperties(record, find));
        const QDomElement sensors = record.firstChildElement(QStringLiteral("SENSORS"));
        for (QDomElement itemRecord = sensors.firstChildElement(); !itemRecord.isNull();
             itemRecord = itemRecord.nextSiblingElement())
            AddItem(
                *zone, TElementRecordProperties(itemRecord, find), version, context, read->PictureFailures);
    }
    return read;
}

std::unique_ptr<TFelkPanelFile::TRead> TFelkPanelFile::StreamFelkPanelFile(const QByteArray& bytes,
    const QString& fileName, const QString& version, const TPanelReadContext& context)
{
    // What each open element is to the reader, by depth: the file is read token by token, and an element
    // is only looked at for what its place makes it (the readers of a parsed file look at the same ones).
    enum class TRole {
        Document,
        Panel,
        Zones,
        Zone,
        ZoneProperty,
        Sensors,
        Item,
        ItemProperty,
        Inside,
        Ignored
    };
    // One slot for each depth, from the document at 0 to MaxDepth + 1; slot d holds the role of
    // the element open at depth d.
    std::vector<TRole> roles(TProjectDocument::MaxDepth + 2, TRole::Ignored);
    roles[0] = TRole::Document;

    // read stays null until the root element names a fire panel, so an early return hands back
    // nothing.
    std::unique_ptr<TRead> read;
    TPanelObject* panel = nullptr;
    QXmlStreamReader reader(bytes);
    // As the parsed reader reads: a prefix is part of an element's name (names are compared whole), so an
    // element of an undeclared prefix is an element like any other (unknown ones are passed over), not a
    // malformed file.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    // These flags keep the parsed reader's picks: only the first ZONES of the panel and the first
    // SENSORS of a zone are read. lateZoneProperty marks a zone property that was met after the
    // zone had already been built.
    bool zonesSeen = false;
    bool sensorsSeen = false;
    bool lateZoneProperty = false;
    TzoneObject* zone = nullptr;
    // A property is gathered until its element closes, because its text can arrive in several
    // tokens; propertyId and property hold the one property that is open.
    TListedRecordProperties zoneProperties;
    TListedRecordProperties itemProperties;
    QString propertyId;
    TRecordProperty property;
    const QString id = QStringLiteral("ID");
    const QString value = QStringLiteral("VALUE");

    while (!reader.atEnd()) {
        // After a start element, depth is the new element's level and its parent sits one slot up.
        // After an end element, depth is already the parent's level.
        const QXmlStreamReader::TokenType token = TProjectDocument::ReadNext(reader, fileName, depth);
        if (token == QXmlStreamReader::StartElement) {
            const TRole parent = roles[depth - 1];
            TRole role = TRole::Ignored;
            const QXmlStreamAttributes attributes = reader.attributes();
            switch (parent) {
            case TRole::Document: {
                // The type is compared in lower case. A root without Type, or with "vostrel" or
                // "kelto" anywhere in it, returns null before anything is built.
                const QString type = attributes.value(QStringLiteral("Type")).toString().toLower();
                if (type.isEmpty() || type.contains(QLatin1String("vostrel"))
                    || type.contains(QLatin1String("kelto")))
                    return nullptr;
                read = std::make_unique<TRead>();
                read->Panel = std::make_unique<TPanelObject>(context.Master().Mode());
                panel = read->Panel.get();
                panel->ReadAttributes(attributes);
                role = TRole::Panel;
                break;
            }
            case TRole::Panel:
                if (!zonesSeen && reader.qualifiedName() == QLatin1String("ZONES")) {
                    zonesSeen = true;
                    role = TRole::Zones;
                }
                break;
            case TRole::Zones:
                // Any element inside ZONES starts a zone, whatever its name. The per-zone state is
                // reset so that nothing carries over from the zone before.
                zoneProperties.Clear();
                zone = nullptr;
                sensorsSeen = false;
                lateZoneProperty = false;
                role = TRole::Zone;
                break;
            case TRole::Zone:
                // The zone is built at its first SENSORS, from the properties met so far, because
                // its items need it to exist. A later SENSORS is ignored along with its items, and
                // so is a child without an ID attribute.
                if (!sensorsSeen && reader.qualifiedName() == QLatin1String("SENSORS")) {
                    sensorsSeen = true;
                    // The zone's own properties stand before its items.
                    zone = AddZone(*panel, zoneProperties);
                    role = TRole::Sensors;
                } else if (attributes.hasAttribute(id)) {
                    role = TRole::ZoneProperty;
                }
                break;
            case TRole::Sensors:
                itemProperties.Clear();
                role = TRole::Item;
                break;
            case TRole::Item:
                if (attributes.hasAttribute(id))
                    role = TRole::ItemProperty;
                break;
            case TRole::ZoneProperty:
            case TRole::ItemProperty:
            case TRole::Inside:
                // An element inside a property only adds its text to that property, at any depth.
                role = TRole::Inside;
                break;
            // Below an ignored element everything stays ignored, text included.
            default:
                break;
            }
            if (role == TRole::ZoneProperty || role == TRole::ItemProperty) {
                // VALUE becomes the property's value and its text is gathered afresh; a property
                // without VALUE gets an empty value.
                propertyId = attributes.value(id).toString();
                property.Value = attributes.value(value).toString();
                property.Text.clear();
            }
            roles[depth] = role;
        } else if (token == QXmlStreamReader::Characters) {
            const TRole role = roles[depth];
            // Blank text between elements is no text, as in a parsed document.
            if ((role == TRole::ZoneProperty || role == TRole::ItemProperty || role == TRole::Inside)
                && (reader.isCDATA() || !reader.isWhitespace()))
                property.Text += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            // ReadNext has counted the element as closed: its role is one level further in.
            switch (roles[depth + 1]) {
            case TRole::ZoneProperty:
                // A property that closes after the zone was built has not reached it through
                // AddZone, so the zone is marked to be read again when it closes.
                if (zone)
                    lateZoneProperty = true;
                zoneProperties.Add(propertyId, property);
                break;
            case TRole::ItemProperty:
                itemProperties.Add(propertyId, property);
                break;
            case TRole::Item:
                // zone is not null here: an Item role arises only under SENSORS, whose start built
                // the zone.
                AddItem(*zone, itemProperties, version, context, read->PictureFailures);
                break;
            case TRole::Zone:
                // A zone without SENSORS is built when it closes, from all its properties. One
                // with late properties is read again with the full list. Example: ID before
                // SENSORS and Name after builds the zone with the ID only, then rereads it with
                // both.
                if (!zone)
                    AddZone(*panel, zoneProperties);
                else if (lateZoneProperty)
                    ReadZone(*zone, *panel, zoneProperties);
                zone = nullptr;
                break;
            case TRole::Panel:
                // The rest of the file is read through as well, so the check covers the whole
                // file, not just the part up to the panel's end.
                TProjectDocument::ReadToEnd(reader, fileName, depth);
                return read;
            default:
                break;
            }
        }
    }
    // The stream ended before the root element did.
    TProjectDocument::ReadToEnd(reader, fileName, depth);
    throw EVantorError(fileName + QStringLiteral(": the document has no root element"));
}

void TFelkPanelFile::ReportRead(const TRead& read, TPanelReadContext& context)
{
    TPanelReadSink& sink = context.Sink();
    const TPanelObject& panel = *read.Panel;
    const QString panelText = panel.Name() + QLatin1Char('/') + panel.IP();
    // The first call, with zeros and no zone or item, announces the panel (name and IP joined by a
    // slash) before its items.
    sink.UpdateLoadProgress(false, 0, 0, panelText, QString(), QString());
    for (const TzoneObject* zone : panel.Zones()) {
        const auto& items = zone->sensors();
        const int count = static_cast<int>(items.size());
        for (int j = 0; j < count; ++j) {
            const TsensorObject* item = items.At(j);
            // j runs from 0 to count - 1 within each zone, so the progress restarts for each zone.
            // The item number is padded to three digits: number 7 shows as "[007/", followed by
            // the loop index and the name.
            sink.UpdateLoadProgress(false, j, count - 1, panelText, zone->Name(),
                QStringLiteral("[%1/%2] %3")
                    .arg(item->NumberinTview().toInt(), 3, 10, QLatin1Char('0'))
                    .arg(item->loopIndex(), item->Name()));
        }
    }
    // Picture failures are told after all progress, in the order the reader met them.
    for (const TPanelReadContext::TPictureFailure& failure : read.PictureFailures)
        sink.PictureNotLoaded(failure.Path, failure.Message);
}

void TFelkPanelFile::JoinSite(TPanelObject& panel, TPanelReadContext& context)
{
    for (TzoneObject* zone : panel.Zones())
        for (TsensorObject* item : zone->sensors()) {
            // PlaceOnPlan is called for every item, and the plan it returns goes to the sink with
            // the item. Only items of group CAMERA also enter the site's camera list.
            TvirtualZoneObject* plan = context.PlaceOnPlan(*item);
            if (item->SensorGroup() == QLatin1String("CAMERA"))
                context.Master().AllCameras().append(item);
            context.Sink().FireItemRead(*item, plan);
        }
}
