// Records of fire zones, detectors and cameras: written in their fixed property order with the project
// value texts, and read back equal by both programs' readers.
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/services/xml_search_helpers.h"
#include "test_support.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Several GUIDs use lowercase hex, so the expected texts below show GUIDs written braced and in
// uppercase: ZoneId comes out as {0A1B2C3D-4E5F-...}.
const QUuid PanelId = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid ZoneId = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"));
const QUuid ItemId = QUuid::fromString(QStringLiteral("{99999999-8888-7777-6666-555555555555}"));
const QUuid PlanId = QUuid::fromString(QStringLiteral("{abcdefab-cdef-abcd-efab-cdefabcdefab}"));
// WriteRecord gives this plan to any written item that has no plan of its own.
const QUuid SystemPlanId = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000aa}"));
const QUuid SubZoneId = QUuid::fromString(QStringLiteral("{12345678-1234-1234-1234-123456789abc}"));
const QUuid CameraId = QUuid::fromString(QStringLiteral("{87654321-4321-4321-4321-cba987654321}"));

// Sets every property a detector record carries. The values test escaping (<, & and quotes), a
// non-ASCII letter, negative and fractional numbers, and colours with the top bit set.
// StripIDBraces runs after SetID, yet the ID is still written braced. setSensorType is called
// after SetsensType, and the record then carries SensorGroup FIRE for type 26.
void FillDetector(TsensorObject& s)
{
    s.SetID(ItemId);
    s.StripIDBraces();
    s.SetloopIndex(QStringLiteral("2"));
    s.SetNumberinTview(QStringLiteral("7"));
    s.SetName(QStringLiteral("Hall \u00e9ast"));
    s.SetCustomName(QStringLiteral("Hall <1> & \"2\""));
    s.SetModel(QStringLiteral("FELK_AB_1"));
    s.Setadded(true);
    s.SetVzoneID(PlanId);
    s.SetVzoneID_OLD(-1);
    s.SettextBold(true);
    s.SettextVisible(true);
    s.setHasBackground(false);
    s.SetImageSize(4);
    s.SetsensType(QStringLiteral("26"));
    s.SetPosX(12.5);
    s.SetPosY(-3.25);
    s.SettextColor(0xFF000000u);
    s.setBackGround(0xFFFFFFFFu);
    s.SetFontSize(12.5f);
    s.SetIsSystemSensor(true);
    s.setSensorType();
    s.SetDescription(QStringLiteral("Corridor optical"));
    s.SetPanelID(PanelId);
    s.SetZoneID(ZoneId);
    s.SetSubZoneId(SubZoneId);
    s.SetAssociatedCameraId(CameraId);
    s.SetUSR(QStringLiteral("u"));
    s.SetPass(QStringLiteral("p"));
    s.SetURL(QStringLiteral("rtsp://x"));
}

// ID/VALUE (or text) of every child of a record, in document order.
Pairs Properties(const QDomElement& record)
{
    Pairs out;
    // Only PROPERTY children are collected, so a zone's SENSORS child is skipped. A PROPERTY
    // without VALUE yields "text:" plus its text, which separates an empty element ("text:") from
    // VALUE="" ("").
    for (QDomElement e = record.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() != QLatin1String("PROPERTY"))
            continue;
        out.append({ e.attribute(QStringLiteral("ID")),
            e.hasAttribute(QStringLiteral("VALUE")) ? e.attribute(QStringLiteral("VALUE"))
                                                    : QStringLiteral("text:") + e.text() });
    }
    return out;
}

QDomDocument Parse(const QString& xml)
{
    QDomDocument doc;
    const auto ok = doc.setContent(xml);
    // EXPECT rather than ASSERT: a parse failure is reported with the XML, and the empty document
    // is still returned, so the later checks fail on it too.
    EXPECT_TRUE(bool(ok)) << xml.toStdString();
    return doc;
}

// The lookup handed to every ReadRecord below; it finds a record's PROPERTY child by its ID
// through FindPropertyNode.
const SearchNode Find = [](const QDomNode& node, const QString& id) { return FindPropertyNode(node, id); };

// Compares the fields that both readers restore. Camera credentials, URL and AssociatedCameraId
// are not compared here, since a detector leaves its credentials unread; callers check those
// separately.
void ExpectSameRecord(const TsensorObject& a, const TsensorObject& b)
{
    EXPECT_EQ(a.loopIndex(), b.loopIndex());
    EXPECT_EQ(a.NumberinTview(), b.NumberinTview());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.CustomName(), b.CustomName());
    EXPECT_EQ(a.Model(), b.Model());
    EXPECT_EQ(a.added(), b.added());
    EXPECT_EQ(a.VzoneID(), b.VzoneID());
    EXPECT_EQ(a.VzoneID_OLD(), b.VzoneID_OLD());
    EXPECT_EQ(a.textBold(), b.textBold());
    EXPECT_EQ(a.textVisible(), b.textVisible());
    EXPECT_EQ(a.hasBackground(), b.hasBackground());
    EXPECT_EQ(a.ImageSize(), b.ImageSize());
    EXPECT_EQ(a.sensType(), b.sensType());
    EXPECT_EQ(a.PosX(), b.PosX());
    EXPECT_EQ(a.PosY(), b.PosY());
    EXPECT_EQ(a.textColor(), b.textColor());
    EXPECT_EQ(a.textBackground(), b.textBackground());
    EXPECT_EQ(a.FontSize(), b.FontSize());
    EXPECT_EQ(a.Description(), b.Description());
    EXPECT_EQ(a.SensorGroup(), b.SensorGroup());
    EXPECT_EQ(a.SensorType(), b.SensorType());
    EXPECT_EQ(a.PanelID(), b.PanelID());
    EXPECT_EQ(a.ZoneID(), b.ZoneID());
    EXPECT_EQ(a.ID(), b.ID());
    EXPECT_EQ(a.StringID(), b.StringID());
    EXPECT_EQ(a.SubZoneId(), b.SubZoneId());
    EXPECT_EQ(a.IsSystemSensor(), b.IsSystemSensor());
    EXPECT_EQ(a.Filename(), b.Filename());
}

} // namespace

TEST(FireRecords, DetectorPropertiesInOrderWithValueTexts)
{
    // The whole write-and-read cycle runs once under a point-decimal locale and once under a
    // comma-decimal locale; the guard sets the locale for the iteration.
    for (const QLocale& locale : { vantor::test::pointLocale(), vantor::test::commaLocale() }) {
        vantor::test::LocaleGuard guard(locale);
        // Chooses which decimal separator the expected number texts use.
        const bool comma = locale.decimalPoint() == QLatin1Char(',');
        TsensorObject s;
        FillDetector(s);
        QString xml;
        QXmlStreamWriter w(&xml);
        w.setAutoFormatting(true);
        w.writeStartElement(QStringLiteral("SENSOR_1"));
        // WriteSensorProperties writes only the PROPERTY children, so the caller opens and closes
        // the enclosing element.
        s.WriteSensorProperties(w);
        w.writeEndElement();
        const QDomDocument doc = Parse(xml);
        // The order is fixed. Numbers follow the current locale (12.5 or 12,5). Colours are
        // written as signed 32-bit integers, so 0xFF000000 gives -16777216 and 0xFFFFFFFF gives
        // -1. FELK_AB_1 is written as Model "AB 1". Description goes into element text rather than
        // VALUE, and booleans are written as true/false.
        const Pairs expected {
            { "LoopIndex", "2" },
            { "VirtualZoneID", "-1" },
            { "VirtualZoneGUID", "{ABCDEFAB-CDEF-ABCD-EFAB-CDEFABCDEFAB}" },
            { "SensorIndex", "7" },
            { "Name", "Hall \u00e9ast" },
            { "CustomName", "Hall <1> & \"2\"" },
            { "Model", "AB 1" },
            { "Added", "true" },
            { "TextBold", "true" },
            { "TextVisible", "true" },
            { "hasBackground", "false" },
            { "ImageSize", "4" },
            { "SensType", "26" },
            { "PosX", comma ? "12,5" : "12.5" },
            { "PosY", comma ? "-3,25" : "-3.25" },
            { "TextColor", "-16777216" },
            { "textBackground", "-1" },
            { "FontSize", comma ? "12,5" : "12.5" },
            { "Description", "text:Corridor optical" },
            { "SensorGroup", "FIRE" },
            { "PanelID", "{11111111-2222-3333-4444-555555555555}" },
            { "ZoneID", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}" },
            { "ID", "{99999999-8888-7777-6666-555555555555}" },
            { "SubZoneID", "{12345678-1234-1234-1234-123456789ABC}" },
            { "IsSystemSensor", "true" },
            { "AssociatedCameraId", "{87654321-4321-4321-4321-CBA987654321}" },
            { "CameraUsername", "u" },
            { "CameraPass", "p" },
            { "CameraUrl", "rtsp://x" },
            // The project save names the icon file; an item it has not named names none.
            { "Image", "" },
        };
        EXPECT_EQ(Properties(doc.documentElement()), expected);
        // Writing sets no file name, which matches the empty Image property.
        EXPECT_EQ(s.Filename(), QString());

        // Both readers, under the other locale too.
        for (const QLocale& readLocale : { vantor::test::pointLocale(), vantor::test::commaLocale() }) {
            vantor::test::LocaleGuard readGuard(readLocale);
            for (TProgramMode mode : { TProgramMode::Monitor, TProgramMode::Designer }) {
                TsensorObject back(mode);
                back.ReadRecord(doc.documentElement(), Find);
                ExpectSameRecord(s, back);
                EXPECT_EQ(back.AssociatedCameraId(), CameraId);
                // a detector's camera values stay unread
                EXPECT_TRUE(back.USR().isEmpty());
                EXPECT_TRUE(back.URL().isEmpty());
                EXPECT_TRUE(back.isEnabled());
                // Only the monitor reader creates OperationSetts; the designer leaves it null.
                if (mode == TProgramMode::Monitor) {
                    ASSERT_NE(back.OperationSetts(), nullptr);
                    EXPECT_EQ(back.OperationSetts()->GeneralAddress(), 206); // a system device
                } else {
                    EXPECT_EQ(back.OperationSetts(), nullptr);
                }
            }
        }
    }
}

TEST(FireRecords, MissingValuesAndBadTexts)
{
    // Only Name and SensType carry values, and Description is an element without VALUE or text;
    // every other property is missing.
    const QDomDocument doc
        = Parse(QStringLiteral("<SENSOR_1><PROPERTY ID=\"Name\" VALUE=\"SD\"/><PROPERTY ID=\"SensType\" "
                               "VALUE=\"24\"/><PROPERTY ID=\"Description\"/></SENSOR_1>"));
    TsensorObject monitor(TProgramMode::Monitor);
    // Keeps the GUID given at construction so the read can be checked against it.
    const QUuid born = monitor.ID();
    monitor.ReadRecord(doc.documentElement(), Find);
    EXPECT_EQ(monitor.ID(), born); // kept
    EXPECT_EQ(monitor.Model(), QStringLiteral("SD")); // Name through the model writer
    EXPECT_TRUE(monitor.Description().isEmpty()); // an empty Description empties the table's
    EXPECT_TRUE(monitor.AssociatedCameraId().isNull());
    // After this sparse read the monitor shows ImageSize 0 and GeneralState 6, unlike the designer
    // defaults checked further down.
    EXPECT_EQ(monitor.ImageSize(), 0);
    EXPECT_EQ(monitor.GeneralState(), 6);

    TsensorObject designer(TProgramMode::Designer);
    // The designer's results are checked after the loop test that follows.
    designer.ReadRecord(doc.documentElement(), Find);

    // The monitor marks the item's loop as present on the panel that owns its zone.
    const QDomDocument looped = Parse(QStringLiteral(
        "<S><PROPERTY ID=\"LoopIndex\" VALUE=\"3\"/><PROPERTY ID=\"SensorIndex\" VALUE=\"1\"/></S>"));
    // Builds a panel, a zone and an item, so the item reaches the panel through its zone. Reading
    // LoopIndex 3 marks loop 3 only in Monitor mode, and SensorIndex 1 marks no loop.
    for (TProgramMode mode : { TProgramMode::Monitor, TProgramMode::Designer }) {
        TPanelObject panel(mode);
        TzoneObject* zone = panel.AddZone(std::make_unique<TzoneObject>(mode));
        TsensorObject* item = zone->AddSensor(std::make_unique<TsensorObject>(mode));
        item->ReadRecord(looped.documentElement(), Find);
        EXPECT_EQ(panel.getloop(3), mode == TProgramMode::Monitor);
        EXPECT_FALSE(panel.getloop(1));
    }
    EXPECT_TRUE(designer.ID().isNull()); // the designer takes a missing GUID as empty
    EXPECT_TRUE(designer.VzoneID().isNull());
    EXPECT_EQ(designer.ImageSize(), 3); // designer defaults
    EXPECT_EQ(designer.PosX(), 50);
    EXPECT_EQ(designer.textColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(designer.hasBackground());
    EXPECT_EQ(designer.CustomName(), QString());

    // Each record holds one property whose text cannot be converted, and ReadRecord throws
    // EConvertError instead of keeping a default. TextColor 4278190080 is 0xFF000000 in unsigned
    // form; it is rejected, although the same colour written as -16777216 reads back.
    for (const char* bad :
        { "<S><PROPERTY ID=\"ImageSize\" VALUE=\"4x\"/></S>",
            "<S><PROPERTY ID=\"TextColor\" VALUE=\"4278190080\"/></S>",
            "<S><PROPERTY ID=\"ID\" VALUE=\"{nope}\"/></S>", "<S><PROPERTY ID=\"PosX\" VALUE=\"1,2,3\"/></S>",
            "<S><PROPERTY ID=\"SensType\" VALUE=\"XY\"/></S>" }) {
        TsensorObject s;
        EXPECT_THROW(s.ReadRecord(Parse(QLatin1String(bad)).documentElement(), Find), EConvertError) << bad;
    }
    TsensorObject s;
    // A SensorIndex that is not a number, next to a LoopIndex, is reported as EVantorError rather
    // than EConvertError.
    EXPECT_THROW(s.ReadRecord(Parse(QStringLiteral("<S><PROPERTY ID=\"LoopIndex\" VALUE=\"1\"/>"
                                                   "<PROPERTY ID=\"SensorIndex\" VALUE=\"x\"/></S>"))
                                  .documentElement(),
                     Find),
        EVantorError);
}

TEST(FireRecords, ZoneRecordWithItsDetectorsAndCamera)
{
    // Point locale only; number formatting is covered by the detector test.
    vantor::test::LocaleGuard guard(vantor::test::pointLocale());
    TzoneObject zone;
    zone.SetID(ZoneId);
    zone.SetName(QStringLiteral("Ground \u00e9"));
    zone.SetCustomName(QStringLiteral("GF"));
    // The index is written as ZoneIndex 3, while the element number comes from the argument to
    // WriteRecord.
    zone.SetxmlZoneIndex(3);
    TsensorObject* detector = zone.AddSensor(std::make_unique<TsensorObject>());
    FillDetector(*detector);
    // The camera gets type 3E7, a password containing a colon and a file name, but no VzoneID,
    // which lets the write step assign one.
    TsensorObject* camera = zone.AddSensor(std::make_unique<TsensorObject>());
    camera->SetName(QStringLiteral("Gate"));
    camera->SetsensType(QStringLiteral("3E7"));
    camera->setSensorType();
    camera->SetUSR(QStringLiteral("op"));
    camera->SetPass(QStringLiteral("s:ecret"));
    camera->SetURL(QStringLiteral("rtsp://10.0.0.5/1"));
    camera->SetFilename(QStringLiteral("config/images/gate.png"));

    QString xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    // The 2 names the element ZONE_2. SystemPlanId is stored into the camera, which has no plan,
    // before it is written. Items appear as SENSOR_1 and SENSOR_2 in insertion order, inside a
    // SENSORS element that comes last.
    zone.WriteRecord(w, 2, SystemPlanId);
    const QDomDocument doc = Parse(xml);
    const QDomElement record = doc.documentElement();
    EXPECT_EQ(record.tagName(), QStringLiteral("ZONE_2"));
    EXPECT_FALSE(record.hasAttributes());
    const Pairs expected {
        { "ZoneName", "Ground \u00e9" },
        { "ZoneCustomName", "GF" },
        { "ZoneGUID", "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}" },
        { "ZoneIndex", "3" },
        { "ZoneImage", "text:" },
    };
    EXPECT_EQ(Properties(record), expected);
    // An empty image is written as a self-closing PROPERTY with no VALUE attribute.
    EXPECT_TRUE(xml.contains(QStringLiteral("<PROPERTY ID=\"ZoneImage\"/>")));
    const QDomElement sensors = record.lastChildElement();
    EXPECT_EQ(sensors.tagName(), QStringLiteral("SENSORS"));
    const QDomElement first = sensors.firstChildElement();
    const QDomElement second = first.nextSiblingElement();
    EXPECT_EQ(first.tagName(), QStringLiteral("SENSOR_1"));
    EXPECT_EQ(second.tagName(), QStringLiteral("SENSOR_2"));
    // Writing changed the camera object itself, not only its XML.
    EXPECT_EQ(camera->VzoneID(), SystemPlanId); // unplaced: given the system plan
    EXPECT_EQ(detector->VzoneID(), PlanId); // placed: kept
    EXPECT_EQ(camera->Filename(), QStringLiteral("config/images/gate.png"));

    for (TProgramMode mode : { TProgramMode::Monitor, TProgramMode::Designer }) {
        TzoneObject back(mode);
        // The zone reader restores only the zone's own properties and adds no items, so the loop
        // below reads each SENSOR_n into a new item.
        back.ReadRecord(record, Find);
        EXPECT_EQ(back.ID(), ZoneId);
        EXPECT_EQ(back.Name(), zone.Name());
        EXPECT_EQ(back.CustomName(), QStringLiteral("GF"));
        EXPECT_EQ(back.xmlZoneIndex(), 3);
        for (QDomElement item = sensors.firstChildElement(); !item.isNull();
             item = item.nextSiblingElement()) {
            back.AddSensor(std::make_unique<TsensorObject>(mode))->ReadRecord(item, Find);
        }
        ASSERT_EQ(back.sensors().size(), 2);
        ExpectSameRecord(*detector, *back.sensors()[0]);
        const TsensorObject& cam = *back.sensors()[1];
        ExpectSameRecord(*camera, cam);
        EXPECT_TRUE(cam.IsCamera());
        EXPECT_EQ(cam.USR(), QStringLiteral("op"));
        EXPECT_EQ(cam.Pass(), QStringLiteral("s:ecret"));
        EXPECT_EQ(cam.URL(), QStringLiteral("rtsp://10.0.0.5/1"));
        // Addr joins StringID, name, user, password and URL with colons; the colon inside
        // "s:ecret" is kept as it is.
        EXPECT_EQ(cam.Addr(), cam.StringID() + QStringLiteral(":Gate:op:s:ecret:rtsp://10.0.0.5/1"));
        // In Designer mode the camera is found by its group; in Monitor mode this main zone
        // returns an empty list.
        EXPECT_EQ(back.getSensorByGroup(QStringLiteral("CAMERA")),
            mode == TProgramMode::Designer ? QList<TsensorObject*> { back.sensors()[1] }
                                           : QList<TsensorObject*> {});
    }

    // A record without ZoneGUID gives the zone the empty GUID.
    TzoneObject noGuid;
    noGuid.ReadRecord(
        Parse(QStringLiteral("<ZONE_1><PROPERTY ID=\"ZoneName\" VALUE=\"Z\"/></ZONE_1>")).documentElement(),
        Find);
    EXPECT_TRUE(noGuid.ID().isNull());
}

TEST(FireRecords, AreaCameraRecord)
{
    vantor::test::LocaleGuard guard(vantor::test::pointLocale());
    // The record is written once without and once with a sub-zone, because SubZoneID is written
    // only when it is set.
    for (bool inSubZone : { false, true }) {
        TsensorObject camera;
        camera.SetID(CameraId);
        camera.StripIDBraces();
        camera.SetName(QStringLiteral("Yard"));
        camera.SetModel(QStringLiteral("Yard")); // no Model in this record: readers take the name
        camera.SetsensType(QStringLiteral("3E7"));
        camera.setSensorType();
        camera.SetURL(QStringLiteral("rtsp://y"));
        camera.SetVzoneID(PlanId);
        camera.SetPosX(7);
        if (inSubZone)
            camera.SetSubZoneId(SubZoneId);
        QString xml;
        QXmlStreamWriter w(&xml);
        w.setAutoFormatting(true);
        // Writes the whole element; the tag name given is also written as its ID attribute.
        camera.SaveCameraSensorNode(w, QStringLiteral("CAMERA_1"));
        const QDomDocument doc = Parse(xml);
        const QDomElement record = doc.documentElement();
        EXPECT_EQ(record.tagName(), QStringLiteral("CAMERA_1"));
        EXPECT_EQ(record.attribute(QStringLiteral("ID")), QStringLiteral("CAMERA_1"));
        QStringList ids;
        for (const auto& p : Properties(record))
            ids << p.first;
        // Same order as a detector record, but without Model, SubZoneID and AssociatedCameraId in
        // their detector places. SubZoneID, when set, comes after CameraUrl, and Image comes last.
        QStringList expected { "LoopIndex", "VirtualZoneID", "VirtualZoneGUID", "SensorIndex", "Name",
            "CustomName", "Added", "TextBold", "TextVisible", "hasBackground", "ImageSize", "SensType",
            "PosX", "PosY", "TextColor", "textBackground", "FontSize", "Description", "SensorGroup",
            "PanelID", "ZoneID", "ID", "IsSystemSensor", "CameraUsername", "CameraPass", "CameraUrl" };
        if (inSubZone)
            expected << "SubZoneID";
        expected << "Image";
        EXPECT_EQ(ids, expected);
        for (TProgramMode mode : { TProgramMode::Monitor, TProgramMode::Designer }) {
            TsensorObject back(mode);
            back.ReadRecord(record, Find);
            ExpectSameRecord(camera, back);
            EXPECT_TRUE(back.isDirectURL());
            EXPECT_EQ(back.Addr(), back.StringID() + QStringLiteral(":Yard:rtsp://y"));
        }
    }
}

TEST(FireZone, IndicatorLevelsShadowsAndOldValue)
{
    TzoneObject zone;
    // A fresh zone with no entries reports 44444 from isDisabled and indicator level 4, gray.
    EXPECT_EQ(zone.isDisabled(), 44444);
    EXPECT_EQ(zone.setIndicator(), 4);
    EXPECT_EQ(zone.LastIndicator(), QStringLiteral("gray_circle"));
    TsensorObject* a = zone.AddSensor(std::make_unique<TsensorObject>());
    TsensorObject* b = zone.AddSensor(std::make_unique<TsensorObject>());
    // With two items and InitErrorList, the level drops to 1, green.
    zone.InitErrorList();
    EXPECT_EQ(zone.setIndicator(), 1);
    EXPECT_EQ(zone.LastIndicator(), QStringLiteral("green_circle"));
    // SetErrorList returns 0 here, yet level 3 still turns the indicator red.
    EXPECT_EQ(zone.SetErrorList(a->ID(), 3), 0);
    EXPECT_EQ(zone.LastIndicator(), QStringLiteral("red_circle"));
    EXPECT_EQ(zone.IndicatorName(), QStringLiteral("red_circle"));

    struct Case {
        QList<int> levels;
        int level;
        const char* picture;
    };
    // The level is the highest entry within 1..3, drawn green, orange and red. A level outside
    // that range, such as 7, is ignored, and with no usable entry the result is 4, gray: {7} gives
    // 4 while {7, 2} gives 2.
    const Case cases[] = {
        { { 1, 2 }, 2, "orange_circle" },
        { { 2, 3 }, 3, "red_circle" },
        { { 1, 1 }, 1, "green_circle" },
        { { 7 }, 4, "gray_circle" },
        { { 7, 2 }, 2, "orange_circle" },
    };
    for (const Case& c : cases) {
        TzoneObject z;
        for (int level : c.levels)
            z.SetErrorList(QUuid::createUuid(), level);
        EXPECT_EQ(z.CheckErrorList(), c.level);
        EXPECT_EQ(z.setIndicator(), c.level);
        EXPECT_EQ(z.LastIndicator(), QLatin1String(c.picture));
    }

    // IsChanged stays false when the old value is set to 0 and turns true once it is set to 5.
    zone.setOldValue(0);
    EXPECT_FALSE(zone.IsChanged());
    zone.setOldValue(5);
    EXPECT_TRUE(zone.IsChanged());

    // Makes b a camera so the shadow's group lookup has something to find.
    b->SetsensType(QStringLiteral("3E7"));
    b->setSensorType();
    // CreateShadow gives the shadow the zone's ID and a ShadowID of its own, and the original zone
    // records ShadowID to plan in ShadowZoneIDs. ReferSensor adds b to the shadow's list without
    // taking it from the zone.
    std::unique_ptr<TzoneObject> shadow = TzoneObject::CreateShadow(zone, PlanId);
    shadow->ReferSensor(b);
    EXPECT_EQ(shadow->ID(), zone.ID());
    EXPECT_FALSE(shadow->ShadowID().isNull());
    EXPECT_EQ(zone.ShadowZoneIDs().value(shadow->ShadowID()), PlanId);
    EXPECT_EQ(shadow->OriginalSensors(), zone.sensors().Items());
    EXPECT_EQ(shadow->getSensorByGroup(QStringLiteral("CAMERA")), (QList<TsensorObject*> { b }));
    // Group names match case-sensitively.
    EXPECT_TRUE(shadow->getSensorByGroup(QStringLiteral("camera")).isEmpty());
    EXPECT_TRUE(zone.getSensorByGroup(QStringLiteral("CAMERA")).isEmpty()); // a main zone's own list is empty
    // Destroying the shadow leaves the original zone's items and each item's Zone() link
    // unchanged, so the shadow never owned them.
    shadow.reset();
    EXPECT_EQ(zone.sensors().Items(), (QList<TsensorObject*> { a, b }));
    EXPECT_EQ(b->Zone(), &zone);
}
