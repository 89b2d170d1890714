/*
 * Turns a Vostrel panel into its PANEL XML element and back. SaveVostrelPanelDocument walks the
 * panel's areas, writing each area's cameras, zones, devices and outputs through SaveItems, then
 * the optional settings sections. ProcessVostrelPanelNode rebuilds areas, users and settings from
 * a DOM element, with ReadArea and ReadUsers filling in the per-area items and the users. JoinSite
 * is a later pass over the areas already read that ties each item to the plans and camera lists
 * reached through the read context. Record names carry an item's position plus one, so a left-out
 * item or area leaves a gap instead of renumbering the rest.
 */
#include "project/vostrel_panel_file.h"

#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/xml_search_helpers.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/intruder_panel_records.h"
#include "project/panel_read_context.h"
#include "project/panel_read_sink.h"

#include <memory>

namespace {

using Records = TIntruderPanelRecords;

// Zones, devices and outputs: one container of numbered records, skipped items leaving gaps; no container
// when every item was left out.
template <typename Item, typename Write>
void SaveItems(QXmlStreamWriter& w, const TItemList<Item>& list, const QString& container,
    const QString& prefix, const QUuid& systemPlanId, TProjectPictures* pictures, Write write)
{
    // The container is written with its first record: one whose items were all left out would be read
    // back as no items and not written by the next save.
    bool opened = false;
    // j counts every item, kept or not, so names follow positions: with the first and third items
    // kept and the second skipped, the records are named prefix + "1" and prefix + "3".
    for (int j = 0; j < list.Count(); ++j) {
        Item& item = *list.At(j);
        // What the panel does not use is left out, but never an item placed on a plan.
        if (item.IsSkipped && !item.Added)
            continue;
        // The container element and its ID attribute, which repeats the container name, are
        // written once, just before the first kept item.
        if (!opened) {
            opened = true;
            w.writeStartElement(container);
            w.writeAttribute(QStringLiteral("ID"), container);
        }
        // With a picture store the item goes through PrepareItem with its own ID, the system plan
        // and the store. Without one, as in the device call, only an item not on a plan is moved
        // to the system plan, and pictures are not touched.
        if (pictures) {
            Records::PrepareItem(item, item.ID, systemPlanId, *pictures);
        } else if (!item.Added) {
            item.VZoneID = systemPlanId;
        }
        write(item, prefix + QString::number(j + 1));
    }
    // The container is closed only when a kept item opened it, so start and end elements pair.
    if (opened)
        w.writeEndElement();
}

// The values of every property below the record whose ID contains id, in document order.
QStringList ValuesMatching(const QDomElement& record, const QString& id)
{
    QStringList values;
    // Each matching property node adds its VALUE attribute; a node without that attribute adds an
    // empty string.
    for (const QDomElement& e : FindPropertyNodes(record, id, false))
        values << e.attribute(QStringLiteral("VALUE"));
    return values;
}

void ReadArea(TVostrelPanel& panel, TVostrelArea& area, const QDomElement& record, const QString& version,
    TPanelReadContext& context)
{
    // The same lookup pair is handed to every output, zone and device built below, so all items of
    // the area read their values through OwnPropertyValue and FindOwnProperty.
    const SearchProperty search = &Records::OwnPropertyValue;
    const SearchNode find = &Records::FindOwnProperty;

    // A missing section gives a null element whose first child is null too, so the loop reads
    // nothing and the area gets no cameras.
    const QDomElement cameras = record.firstChildElement(QStringLiteral("VOSTREL_CAMERAS"));
    for (QDomElement e = cameras.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        area.Sensors().Add(Records::ReadCamera(e, panel.Mode(), version, context));

    const QDomElement pgms = record.firstChildElement(QStringLiteral("VOSTREL_PGMS"));
    for (QDomElement e = pgms.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Each output is built, filled from its record, given its AREAS values in document order
        // and its PGM4MODE value, and only then moved into the area, which takes ownership.
        auto pgm = std::make_unique<TVostrelPGM>(search, panel.Mode(), find);
        pgm->addProperties(e);
        pgm->Areas << ValuesMatching(e, QStringLiteral("AREAS"));
        pgm->PGM4Mode = search(e, QStringLiteral("PGM4MODE"));
        pgm->addKVPProperties(e);
        Records::ReadItemIcon(*pgm, pgm->ID, e, version, context);
        area.VostrelPGMs().Add(std::move(pgm));
    }

    const QDomElement zones = record.firstChildElement(QStringLiteral("VOSTREL_ZONES"));
    for (QDomElement e = zones.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Each zone's connection settings come from its own record.
        auto zone = std::make_unique<TVostrelZone>(e, search, panel.PanelType, panel.Mode(), find);
        zone->addExportProperties(e);
        zone->Areas << ValuesMatching(e, QStringLiteral("AREAS"));
        zone->addKVPProperties(e);
        Records::ReadItemIcon(*zone, zone->ID, e, version, context);
        area.VostrelZones().Add(std::move(zone));
    }

    // Bus devices are read back too, their icons from the record's Base64 text.
    const QDomElement devices = record.firstChildElement(QStringLiteral("VOSTREL_DEVICES"));
    for (QDomElement e = devices.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Each device is filled by addKVPProperties alone before the area takes it.
        auto device = std::make_unique<TVostrelDevice>(search, panel.Mode(), find);
        device->addKVPProperties(e);
        area.VostrelDevices().Add(std::move(device));
    }
}

void ReadUsers(TVostrelPanel& panel, const QDomElement& node)
{
    // A missing users section yields a null element, and no users are added.
    const QDomElement users = Records::FindSection(node, QStringLiteral("VOSTREL_USERS"));
    for (QDomElement e = users.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Looks up a property of the current user record e by its ID.
        const auto value = [&](const char* id) { return GetPropertyValue(e, QString::fromLatin1(id)); };
        TVostrelUser* user = panel.AddVostrelUser(value("CODESIZE"), value("CODE"), value("PROXYCODE"),
            value("ATTRIBUTES"), value("NAME"), value("PROXYATTR"), value("TIMESLOT"));
        // AddVostrelUser can return null; such a record is passed over and its areas and
        // remote-control buttons are not read.
        if (!user)
            continue;
        user->Areas << ValuesMatching(e, QStringLiteral("AREAS"));
        user->RcFunctionButtons << ValuesMatching(e, QStringLiteral("RCFUNCTIONBUTTON"));
    }
}

} // namespace

void TVostrelPanelFile::SaveVostrelPanelDocument(
    QXmlStreamWriter& w, TVostrelPanel& panel, const QUuid& systemPlanId, TProjectPictures& pictures)
{
    // Any std::exception raised while writing is rethrown as EVantorError with the save prefix, so
    // the caller sees one kind of failure.
    try {
        w.writeStartElement(QStringLiteral("PANEL"));
        panel.WritePanelAttributes(w);
        w.writeStartElement(QStringLiteral("AREAS"));
        w.writeAttribute(QStringLiteral("ID"), QStringLiteral("VOSTREL_AREAS"));
        const auto& areas = panel.VostrelAreas();
        // i runs over every area, kept or not, so the third area is AREA_3 even when the second
        // was left out.
        for (std::size_t i = 0; i < areas.size(); ++i) {
            TVostrelArea& area = *areas[i];
            // An area with nothing to show is left out, but never one with cameras.
            if (!area.HasItems && area.Sensors().IsEmpty())
                continue;
            // SaveVostrelAreaNode opens the AREA_n element, which stays open for the cameras and
            // item lists and is closed below.
            area.SaveVostrelAreaNode(w, QStringLiteral("AREA_") + QString::number(i + 1));
            Records::SaveAreaCameras(
                w, QStringLiteral("VOSTREL_CAMERAS"), area.Sensors(), systemPlanId, pictures);
            SaveItems(w, area.VostrelZones(), QStringLiteral("VOSTREL_ZONES"),
                QStringLiteral("VOSTREL_ZONE_"), systemPlanId, &pictures,
                [&](TVostrelZone& zone, const QString& name) { zone.SaveVostrelZoneNode(w, name); });
            // Device icons travel inside their records, not as files.
            SaveItems(w, area.VostrelDevices(), QStringLiteral("VOSTREL_DEVICES"),
                QStringLiteral("VOSTREL_DEVICE_"), systemPlanId, nullptr,
                [&](TVostrelDevice& device, const QString& name) { device.SaveVostrelDeviceNode(w, name); });
            // Outputs, like zones, have their pictures prepared through the picture store.
            SaveItems(w, area.VostrelPGMs(), QStringLiteral("VOSTREL_PGMS"), QStringLiteral("VOSTREL_PGM_"),
                systemPlanId, &pictures,
                [&](TVostrelPGM& pgm, const QString& name) { pgm.SaveVostrelPGMNode(w, name); });
            w.writeEndElement(); // AREA_n
        }
        w.writeEndElement(); // AREAS

        // General settings, time slots and communicator are each written only when the panel has
        // them; the users section is written in every case.
        if (panel.VostrelGeneralSettings)
            TVostrelGeneralSettings::SaveVostrelGeneralSettingsNode(
                w, *panel.VostrelGeneralSettings, QStringLiteral("VOSTREL_GENERALSETTINGS"));
        TVostrelUser::SaveVostrelUsersNode(w, panel.VostrelUsers, QStringLiteral("VOSTREL_USERS"));
        if (panel.VostrelTimeSlots)
            TVostrelTimeSlots::SaveVostrelTimeSlotsNode(
                w, *panel.VostrelTimeSlots, QStringLiteral("VOSTREL_TIMESLOTS"));
        if (panel.VostrelCommunicator)
            TVostrelCommunicator::SaveVostrelCommunicatorNode(
                w, *panel.VostrelCommunicator, QStringLiteral("VOSTREL_COMMUNICATOR"));
        w.writeEndElement(); // PANEL
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error preparing Vostrel XML ") + ErrorMessage(e));
    }
}

void TVostrelPanelFile::ProcessVostrelPanelNode(
    TVostrelPanel& panel, const QDomElement& node, const QString& version, TPanelReadContext& context)
{
    TPanelReadSink& sink = context.Sink();
    // Raises "Error loading Vostrel Panel " itself.
    panel.ReadPanelAttributes(node);
    // Progress is reported with the panel's name and IP before any section is read.
    sink.UpdateLoadProgress(false, 0, 0, panel.PanelName + QLatin1Char('/') + panel.IP, QString(), QString());

    try {
        // A panel saved without general settings reads back without them, so that it saves the same again.
        const QDomElement section = Records::FindSection(node, QStringLiteral("VOSTREL_GENERALSETTINGS"));
        // Without the section, the panel's general settings are left as the caller made them.
        if (!section.isNull())
            panel.VostrelGeneralSettings = std::make_unique<TVostrelGeneralSettings>(
                FindPropertyNode(section, QStringLiteral("VOSTREL_CODES")),
                FindPropertyNode(section, QStringLiteral("VOSTREL_SYSTEMSETTINGS")), &GetPropertyValue,
                panel.Mode());
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error loading Vostrel General settings - ") + ErrorMessage(e));
    }

    try {
        const QDomElement container = Records::FindSection(node, QStringLiteral("VOSTREL_AREAS"));
        // i counts only the records accepted as areas, giving a fallback index in reading order.
        std::int32_t i = 0;
        for (QDomElement record = container.firstChildElement(); !record.isNull();
             record = record.nextSiblingElement()) {
            // Children whose ID attribute is not VOSTREL_AREA are passed over and do not advance
            // i.
            if (record.attribute(QStringLiteral("ID")) != QLatin1String("VOSTREL_AREA"))
                continue;
            // The area's own values only, its items below never answering for it; its panel-wide values
            // too come from its own record, where every area writes them.
            auto owned
                = std::make_unique<TVostrelArea>(&Records::DirectPropertyValue, record, record, panel.Mode());
            owned->ID = TValueText::TextToGuid(Records::DirectPropertyValue(record, QStringLiteral("ID")));
            // HasItems is set on every area read, so the save writes each one back even when it
            // has no cameras or items.
            owned->HasItems = true;
            owned->PanelID = panel.ID;
            // The reading order becomes the index only when the record has no INDEX_POSITION
            // property: the third area record without one gets 2.
            if (Records::FindDirectProperty(record, QStringLiteral("INDEX_POSITION")).isNull())
                owned->IndexPosition = i;
            ++i;
            // AddVostrelArea takes ownership and returns the stored area, which ReadArea then
            // fills, so items land in the area the panel holds.
            TVostrelArea& area = *panel.AddVostrelArea(std::move(owned));
            ReadArea(panel, area, record, version, context);
        }
    } catch (const std::exception& e) {
        throw EVantorError(QStringLiteral("Error Creating areas ") + ErrorMessage(e));
    }

    // Users are read outside any try block, so their failures reach the caller unwrapped.
    ReadUsers(panel, node);

    const QDomElement timeSlots = Records::FindSection(node, QStringLiteral("VOSTREL_TIMESLOTS"));
    // Time slots and communicator are built only when their sections exist; otherwise they stay as
    // the caller made them.
    if (!timeSlots.isNull())
        panel.VostrelTimeSlots = std::make_unique<TVostrelTimeSlots>(
            timeSlots.firstChildElement(QStringLiteral("VOSTREL_HOLIDAYS")),
            timeSlots.firstChildElement(QStringLiteral("VOSTREL_TIMESLOT_SETTINGS")), &GetPropertyValue);

    const QDomElement communicator = Records::FindSection(node, QStringLiteral("VOSTREL_COMMUNICATOR"));
    if (!communicator.isNull())
        panel.VostrelCommunicator = std::make_unique<TVostrelCommunicator>(
            communicator, &GetPropertyValue, &FindPropertyNode, QStringLiteral("VOSTREL"), panel.Mode());
}

void TVostrelPanelFile::JoinSite(TVostrelPanel& panel, TPanelReadContext& context)
{
    // Cameras join the master's Vostrel camera list; zones, devices and outputs go through
    // JoinItem with the member pointer that picks the matching list on a virtual zone object.
    for (const auto& area : panel.VostrelAreas()) {
        for (TsensorObject* camera : area->Sensors())
            Records::JoinCamera(*camera, context.Master().VostrelCameras(), context);
        for (TVostrelZone* zone : area->VostrelZones())
            Records::JoinItem(*zone, &TvirtualZoneObject::VostrelZones, context);
        for (TVostrelDevice* device : area->VostrelDevices())
            Records::JoinItem(*device, &TvirtualZoneObject::VostrelDevices, context);
        for (TVostrelPGM* pgm : area->VostrelPGMs())
            Records::JoinItem(*pgm, &TvirtualZoneObject::VostrelPGMs, context);
    }
}
