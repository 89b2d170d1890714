/*
 * Builds the whole site in memory: drawn plans, each with two sub-zones, then the system plan,
 * then fire panels with their zones, detectors and cameras, then the Vostrel and Kelto panels with
 * their areas and items. Every GUID comes from Next(), which bumps FNext, and most item seeds are
 * FNext % 97, so the order of the calls below fixes every ID and value; the same options always
 * give the same site. Plans are complete before any panel is built, because placing items reads
 * Plans. TSite owns the intruder panels and sub-zones in its vectors, and the masters and plans
 * get raw pointers to them.
 */
#include "site_fixture.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/services/xml_search_helpers.h"
#include "project/project_root_file.h"

#include <QColor>
#include <QDomDocument>
#include <QPainter>

#include <type_traits>

namespace vantor::fixture {

namespace {

// Fills the picture with one colour and draws one black line from (0, seed % height) to (width -
// 1, (seed * 7) % height), so different seeds give different pixels. For example, height 12 and
// seed 3 draw from y 3 to y 9, since 21 % 12 is 9. The height must be nonzero because of the
// modulo.
QImage Picture(int width, int height, QRgb colour, int seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawLine(0, seed % height, width - 1, (seed * 7) % height);
    return image;
}

// A Vostrel panel's settings sections as its export gives them.
const char* const VostrelSections = R"(<PANEL>
  <VOSTREL_GENERALSETTINGS ID="VOSTREL_GENERALSETTINGS">
    <VOSTREL_CODES ID="VOSTREL_CODES">
      <PROPERTY ID="ENG_CODE" VALUE="1111"/>
      <PROPERTY ID="MAI_CODE" VALUE="2222"/>
    </VOSTREL_CODES>
    <VOSTREL_SYSTEMSETTINGS ID="VOSTREL_SYSTEMSETTINGS">
      <PROPERTY ID="SYSTEMNAME" VALUE="Lager &amp; Büro"/>
      <PROPERTY ID="SOFTWAREVERSION" VALUE="6.12"/>
    </VOSTREL_SYSTEMSETTINGS>
  </VOSTREL_GENERALSETTINGS>
  <VOSTREL_TIMESLOTS ID="VOSTREL_TIMESLOTS">
    <VOSTREL_TIMESLOT_SETTINGS ID="VOSTREL_TIMESLOT_SETTINGS">
      <ELEMENTS ID="VOSTREL_TIMESLOTS">
        <VOSTREL_TIMESLOT ID="VOSTREL_TIMSESLOT_1">
          <PROPERTY ID="BEGINTIME" VALUE="0800"/>
          <PROPERTY ID="ENDTIME" VALUE="1600"/>
          <PROPERTY ID="WEEKDAYS" VALUE="1F"/>
          <PROPERTY ID="ENABLEHOLIDAYS" VALUE="1"/>
        </VOSTREL_TIMESLOT>
      </ELEMENTS>
    </VOSTREL_TIMESLOT_SETTINGS>
    <VOSTREL_HOLIDAYS ID="VOSTREL_HOLIDAYS">
      <ELEMENTS>
        <VOSTREL_DEC ID="VOSTREL_DEC"><PROPERTY ID="DAYS" VALUE="24,25,26"/></VOSTREL_DEC>
      </ELEMENTS>
    </VOSTREL_HOLIDAYS>
  </VOSTREL_TIMESLOTS>
  <VOSTREL_COMMUNICATOR ID="VOSTREL_COMMUNICATOR">
    <PROPERTIES>
      <PROPERTY ID="DIALEROPT" VALUE="d"/>
      <PROPERTY ID="ALARMDELAY" VALUE="30"/>
    </PROPERTIES>
    <VOSTREL_PHONENUMBER_SETTINGS ID="VOSTREL_PHONENUMBER_SETTINGS">
      <ELEMENTS>
        <VOSTREL_PHONENUMER ID="VOSTREL_PHONENUMER1">
          <PROPERTY ID="NUMBER" VALUE="555"/>
          <PROPERTY ID="CAREAS1" VALUE="1"/>
        </VOSTREL_PHONENUMER>
      </ELEMENTS>
    </VOSTREL_PHONENUMBER_SETTINGS>
    <VOSTREL_VOICEDIALER ID="VOSTREL_VOICEDIALER">
      <PROPERTY ID="VOICEDIALEROPT" VALUE="o"/>
      <PROPERTY ID="VD_NUMBER1" VALUE="777"/>
    </VOSTREL_VOICEDIALER>
    <VOSTREL_UDLSETTINGS ID="VOSTREL_UDLSETTINGS">
      <PROPERTIES>
        <PROPERTY ID="CALLBACKNUMBER" VALUE="888"/>
        <PROPERTY ID="PANELID" VALUE="C0A80164"/>
      </PROPERTIES>
    </VOSTREL_UDLSETTINGS>
  </VOSTREL_COMMUNICATOR>
</PANEL>)";

// Connection settings of a Vostrel zone, as its export node holds them.
QDomElement ZoneSettingsNode(QDomDocument& document, int seed)
{
    // The seed fills CONNTYPE with seed % 4, BPSCOUNTER with seed % 3 and PULSECOUNTTIMER with 10
    // + seed. For example, seed 20 gives 0, 2 and 30. The caller's document holds the parsed tree.
    document.setContent(QStringLiteral("<ZONE><ZONE_SETTINGS>"
                                       "<PROPERTY ID=\"CONNTYPE\" VALUE=\"%1\"/>"
                                       "<PROPERTY ID=\"BPSCOUNTER\" VALUE=\"%2\"/>"
                                       "<PROPERTY ID=\"INSTANTZONES\" VALUE=\"0\"/>"
                                       "<PROPERTY ID=\"PULSECOUNT\" VALUE=\"3\"/>"
                                       "<PROPERTY ID=\"PULSECOUNTTIMER\" VALUE=\"%3\"/>"
                                       "</ZONE_SETTINGS></ZONE>")
                            .arg(seed % 4)
                            .arg(seed % 3)
                            .arg(10 + seed));
    // Returns the ZONE root, not ZONE_SETTINGS, so the zone constructor gets the whole export
    // node.
    return document.documentElement();
}

// What every item placed on a plan shows there.
void Present(
    TPlanItemPresentation& item, const QString& caption, const QUuid& plan, const QUuid& subZone, int seed)
{
    // Defaults come first, so the values set below are the ones that stay.
    item.DefaultSettings();
    item.setLabelText(caption);
    // The font size is 10.5, 11.5 or 12.5, depending on seed % 3.
    item.setFontSize(10.5f + seed % 3);
    // The seed is added to an opaque base colour. Callers pass FNext % 97, at most 96, so only the
    // low byte changes: seed 5 gives 0xFF102035.
    item.setTextColor(0xFF102030u + static_cast<std::uint32_t>(seed));
    item.PosX = 12.5 + seed;
    item.PosY = 40.25 + seed % 5;
    item.ImageSize = 3 + seed % 4;
    item.indexPosition = seed % 7;
    // An item counts as placed exactly when it gets a plan, so callers pass a null plan for
    // unplaced items.
    item.Added = !plan.isNull();
    item.VZoneID = plan;
    item.SubZoneId = subZone;
    item.SetImageBitmap(Picture(12, 12, qRgb(seed * 20 % 256, 90, 30), seed));
}

} // namespace

// Only the first field depends on n (0x5A17E000 + n, so n 1 gives 0x5A17E001); all the other
// fields are fixed. IDs therefore differ as long as n does.
QUuid FixtureGuid(quint32 n)
{
    return QUuid(0x5A17E000u + n, 0x1D2C, 0x4B3A, 0x8F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07);
}

TSite::TSite(const TSiteOptions& options)
{
    // The plan master gets pointers to this site's own family masters, which live as long as the
    // site.
    Master.SetVostrelMaster(&Vostrel);
    Master.SetKeltoMaster(&Kelto);

    for (int p = 0; p < options.Plans; ++p) {
        TPlanSaveData plan;
        plan.ID = Next();
        // The names carry non-ASCII characters so that saving and loading are exercised with them.
        plan.Name = QStringLiteral("Floor %1 – Süd").arg(p + 1);
        // The green channel falls by 30 per plan: 220 for the first plan, 190 for the second.
        if (options.Pictures)
            plan.Image = Picture(
                options.PlanPictureWidth, options.PlanPictureHeight, qRgb(200, 220 - p * 30, 240), p);
        for (int s = 0; s < 2; ++s) {
            // Each drawn plan gets two sub-zones. SubZones owns them and the plan keeps raw
            // pointers, so the pointer is taken before the move.
            auto sub = std::make_unique<TVirtualZoneSubObject>();
            sub->ID = Next();
            sub->SetName(QStringLiteral("Room %1.%2").arg(p + 1).arg(s + 1));
            sub->Points = { { 10.5f, 20.0f }, { 40.25f, 20.0f }, { 40.25f, 35.5f } };
            sub->LabelPos = { 2.5f, -3.0f };
            plan.SubZones << sub.get();
            SubZones.push_back(std::move(sub));
        }
        Plans << plan;
    }
    // The system plan is appended last. SystemPlanId and the intruder panels' count of drawn plans
    // (Plans.size() - 1) both depend on that.
    TPlanSaveData system;
    system.ID = Next();
    system.Name = TProjectRootFile::SystemPlanName;
    system.IsSystemVzone = true;
    Plans << system;

    // With no drawn plans this is null, and no fire item below is placed.
    const QUuid firstPlan = options.Plans > 0 ? Plans[0].ID : QUuid();
    // This counter runs across all fire panels and zones and is never reset, so which items are
    // placed and which plan they go to follow the item's place in the whole site.
    int counter = 0;
    for (int p = 0; p < options.FirePanels; ++p) {
        TPanelObject* panel = Master.AddPanel(std::make_unique<TPanelObject>(TProgramMode::Designer));
        panel->SetID(Next());
        panel->SetName(QStringLiteral("Fire panel %1").arg(p + 1));
        panel->SetIP(QStringLiteral("10.0.%1.%2").arg(p / 250).arg(p % 250 + 1));
        panel->Setmask(QStringLiteral("255.255.255.0"));
        panel->Setport(QStringLiteral("502"));
        panel->SetPanelType(static_cast<std::int16_t>(p % 4));
        for (int z = 0; z < options.ZonesPerPanel; ++z) {
            TzoneObject* zone = panel->AddZone(std::make_unique<TzoneObject>(TProgramMode::Designer));
            zone->SetID(Next());
            zone->SetPanelID(panel->ID());
            zone->SetName(QStringLiteral("Zone %1").arg(z + 1));
            zone->SetCustomName(QStringLiteral("Zóna %1").arg(z + 1));
            zone->SetxmlZoneIndex(z + 1);
            const bool camera = options.Cameras && z == 0;
            // In a camera zone the camera is one extra item after the detectors. With 4 detectors
            // there are 5 items, and d 4 is the camera.
            const int items = options.DetectorsPerZone + (camera ? 1 : 0);
            for (int d = 0; d < items; ++d) {
                const bool isCamera = camera && d == items - 1;
                TsensorObject* item
                    = zone->AddSensor(std::make_unique<TsensorObject>(TProgramMode::Designer));
                item->DefaultSettings();
                item->SetID(Next());
                item->SetPanelID(panel->ID());
                item->SetZoneID(zone->ID());
                item->SetName(isCamera ? QStringLiteral("Camera %1").arg(p + 1)
                                       : QStringLiteral("Detector %1").arg(d + 1));
                item->SetCustomName(item->Name() + QStringLiteral(" ✓"));
                item->SetloopIndex(QString::number(d % 4 + 1));
                item->SetNumberinTview(QString::number(d + 1));
                // Detectors get an uppercase hex type from 10 to 17 (d 3 gives "13"); the camera's
                // type is 3E7.
                item->SetsensType(isCamera ? QStringLiteral("3E7")
                                           : QStringLiteral("%1").arg(0x10 + d % 8, 0, 16).toUpper());
                item->SetModel(QStringLiteral("FELK_OPTICAL_%1").arg(d % 3));
                item->setSensorType();
                item->SetFontSize(12.5f);
                item->SetImageSize(3 + d % 4);
                item->SettextColor(0xFF00FF00u);
                item->SetPosX(12.5 + d);
                item->SetPosY(33.25 + z);
                item->SetVzoneID_OLD(-1);
                const int order = counter++;
                // Only even orders are placed. With SpreadOverPlans and 2 plans, pairs of orders
                // share a plan, so placed orders 0, 2 and 4 go to plans 0, 1 and 0.
                const bool placed = firstPlan != QUuid() && (order % 2 == 0);
                const QUuid planOf = options.SpreadOverPlans && options.Plans > 0
                    ? Plans[(order / 2) % options.Plans].ID
                    : firstPlan;
                item->Setadded(placed);
                item->SetVzoneID(placed ? planOf : QUuid());
                // A placed first item of a zone gets the first plan's first sub-zone, even when
                // planOf is another plan.
                if (placed && !Plans[0].SubZones.isEmpty() && d == 0)
                    item->SetSubZoneId(Plans[0].SubZones.first()->ID);
                if (isCamera) {
                    item->SetUSR(QStringLiteral("viewer"));
                    item->SetPass(QStringLiteral("cipher-text"));
                    item->SetURL(QStringLiteral("rtsp://192.0.2.%1/stream").arg(p + 1));
                }
                if (options.Pictures && d < 2)
                    item->SetIcon(Picture(16, 16, qRgb(255, 40 * d, 0), d));
                // Cameras also go into the master's camera list; they stay owned by their zone.
                if (isCamera)
                    Master.AllCameras().append(item);
            }
        }
        // A zone without items: the file leaves it out.
        TzoneObject* empty = panel->AddZone(std::make_unique<TzoneObject>(TProgramMode::Designer));
        // The empty zone gets an ID and a name but no panel ID or zone index.
        empty->SetID(Next());
        empty->SetName(QStringLiteral("Empty zone"));
    }
    // The intruder panels are built after all fire items, so their GUIDs follow the fire panels'
    // GUIDs.
    for (int p = 0; p < options.VostrelPanels; ++p)
        AddVostrelPanel(p, options.SpreadIntruderOverPlans);
    for (int p = 0; p < options.KeltoPanels; ++p)
        AddKeltoPanel(p, options.SpreadIntruderOverPlans);
}

TSite::~TSite() = default;

std::unique_ptr<TsensorObject> TSite::IntruderCamera(const QUuid& panelId, const QUuid& areaId, bool placed)
{
    // The seed is read before Next() bumps FNext, so the seed and the ID come from the same
    // counter step.
    const int seed = static_cast<int>(FNext % 97);
    auto camera = std::make_unique<TsensorObject>(TProgramMode::Designer);
    camera->DefaultSettings();
    camera->SetID(Next());
    camera->SetPanelID(panelId);
    // The camera's zone ID is its intruder area's ID, not a fire zone.
    camera->SetZoneID(areaId); // as the camera editor makes an area's camera
    camera->SetName(QStringLiteral("Area camera %1").arg(seed));
    camera->SetCustomName(camera->Name() + QStringLiteral(" ✓"));
    camera->SetNumberinTview(QString::number(seed % 10));
    camera->SetsensType(QStringLiteral("3E7"));
    camera->setSensorType();
    camera->SetPosX(22.5);
    camera->SetPosY(60.75);
    camera->SetVzoneID_OLD(-1);
    // Even when asked to be placed, the camera is placed only if a drawn plan exists besides the
    // system plan. It then always goes to the first plan, whatever the spread option says.
    camera->Setadded(placed && Plans.size() > 1);
    camera->SetVzoneID(camera->added() ? Plans[0].ID : QUuid());
    camera->SetUSR(QStringLiteral("viewer"));
    camera->SetPass(QStringLiteral("cipher-text"));
    camera->SetURL(QStringLiteral("rtsp://192.0.2.%1/area").arg(seed));
    camera->SetIcon(Picture(12, 12, qRgb(10, 10, seed * 2), seed));
    return camera;
}

void TSite::AddVostrelPanel(int p, bool spread)
{
    VostrelPanels.push_back(std::make_unique<TVostrelPanel>(TProgramMode::Designer));
    // The reference points at the heap panel, so it stays valid when VostrelPanels grows later.
    TVostrelPanel& panel = *VostrelPanels.back();
    panel.ID = Next();
    panel.PanelName = QStringLiteral("Vostrel %1 – Büro").arg(p + 1);
    panel.PanelType = QStringLiteral("VOSTREL_V64");
    panel.IP = QStringLiteral("192.0.2.%1").arg(30 + p);
    panel.Port = 10001;
    panel.PCID = QStringLiteral("4321");
    // The drawn plans come before the system plan.
    const int drawn = int(Plans.size()) - 1;
    // With spread, panels take the drawn plans in turn: with 3 drawn plans, p 4 goes to plan 1.
    // Without spread, or with no drawn plan, the index is 0.
    const int planIndex = spread && drawn > 0 ? p % drawn : 0;
    // A size above 1 means at least one drawn plan. Otherwise the plan is null and every item
    // below stays unplaced.
    const QUuid plan = Plans.size() > 1 ? Plans[planIndex].ID : QUuid();
    // Every drawn plan has two sub-zones, so first() has an element whenever the plan is not null.
    const QUuid subZone = plan.isNull() ? QUuid() : Plans[planIndex].SubZones.first()->ID;
    const SearchProperty search = &GetPropertyValue;
    const SearchNode find = &FindPropertyNode;

    // Four areas are made, all marked HasItems, but only areas 0, 2 and 3 receive items below.
    for (int a = 0; a < 4; ++a) {
        auto area = std::make_unique<TVostrelArea>(search, QDomNode(), QDomNode(), TProgramMode::Designer);
        area->ID = Next();
        area->Name = QStringLiteral("Bereich %1").arg(a + 1);
        area->AccLen = QStringLiteral("4");
        area->DblKnockTime = QStringLiteral("20");
        area->ExitTime = QString::number(30 + a);
        area->EntryTime = QString::number(15 + a);
        area->TimeSlot = QString::number(a);
        area->IndexPosition = a;
        area->PanelID = panel.ID;
        area->HasItems = true;
        panel.AddVostrelArea(std::move(area));
    }
    const auto& areas = panel.VostrelAreas();
    // The three helpers capture the panel, the plan, the sub-zone and FNext by reference. Each one
    // takes its seed before Next() runs, so the seed and the ID match one counter step.
    const auto addZone = [&](TVostrelArea& area, const QString& name, bool placed) {
        QDomDocument settings;
        const int seed = static_cast<int>(FNext % 97);
        auto zone = std::make_unique<TVostrelZone>(
            ZoneSettingsNode(settings, seed), search, panel.PanelType, TProgramMode::Designer, find);
        Present(
            *zone, name + QStringLiteral(" ✓"), placed ? plan : QUuid(), placed ? subZone : QUuid(), seed);
        zone->ID = Next();
        zone->Name = name;
        zone->AttDeviceNumber = QString::number(seed % 8);
        zone->AttTerminalNumber = QString::number(seed % 5);
        zone->ZoneType = QStringLiteral("0%1").arg(seed % 9);
        // The second area number ranges from 2 to 5, from seed % 4 + 2.
        zone->Areas = { QStringLiteral("1"), QString::number(seed % 4 + 2) };
        zone->AttributesS1 = QStringLiteral("A1");
        zone->AttributesS2 = QStringLiteral("A2");
        zone->AttributesKeySwitch = QStringLiteral("K");
        zone->Attraux = QStringLiteral("X");
        zone->IsSet = true;
        zone->AreaID = area.ID;
        zone->PanelID = panel.ID;
        zone->MODS = { QStringLiteral("1"), QStringLiteral("0") };
        area.VostrelZones().Add(std::move(zone));
    };
    const auto addPgm = [&](TVostrelArea& area, const QString& name, bool placed) {
        const int seed = static_cast<int>(FNext % 97);
        auto pgm = std::make_unique<TVostrelPGM>(search, TProgramMode::Designer, find);
        // Outputs are never put in a sub-zone, and their caption has no check mark, unlike zones.
        Present(*pgm, name, placed ? plan : QUuid(), QUuid(), seed);
        pgm->ID = Next();
        pgm->Name = name;
        pgm->AttDeviceNumber = QStringLiteral("2");
        pgm->Areas = { QStringLiteral("1") };
        pgm->ActEvent = QStringLiteral("0A");
        pgm->P1 = QStringLiteral("1");
        pgm->DeactivationTimer = QStringLiteral("60");
        pgm->PGM4Mode = QStringLiteral("2");
        pgm->IsSet = true;
        pgm->AreaID = area.ID;
        pgm->PanelID = panel.ID;
        pgm->MODS = { QStringLiteral("3") };
        area.VostrelPGMs().Add(std::move(pgm));
    };
    const auto addDevice = [&](TVostrelArea& area, const QString& name, bool placed) {
        const int seed = static_cast<int>(FNext % 97);
        auto device = std::make_unique<TVostrelDevice>(search, TProgramMode::Designer, find);
        Present(*device, name, placed ? plan : QUuid(), placed ? subZone : QUuid(), seed);
        device->ID = Next();
        device->Name = name;
        device->DeviceType = QStringLiteral("KEYPAD");
        device->Identification = QStringLiteral("SN-%1").arg(seed);
        device->Areas = { QStringLiteral("1"), QStringLiteral("4") };
        device->Fields = { QStringLiteral("f1"), QStringLiteral("f2") };
        device->Input = QStringLiteral("1");
        device->Output = QStringLiteral("0");
        area.VostrelDevices().Add(std::move(device));
    };
    // Area 0 holds two placed zones and one unplaced zone, a placed output, a placed device, and a
    // placed and an unplaced camera. Area 1 stays empty. Area 2 holds an unplaced output. Area 3
    // holds a placed camera and an unplaced device.
    addZone(*areas[0], QStringLiteral("Eingang"), true);
    addZone(*areas[0], QStringLiteral("Flur"), false);
    addZone(*areas[0], QStringLiteral("Lager"), true);
    addPgm(*areas[0], QStringLiteral("Blitzleuchte"), true);
    addDevice(*areas[0], QStringLiteral("Bedienteil"), true);
    areas[0]->Sensors().Add(IntruderCamera(panel.ID, areas[0]->ID, true));
    areas[0]->Sensors().Add(IntruderCamera(panel.ID, areas[0]->ID, false));
    addPgm(*areas[2], QStringLiteral("Tor"), false);
    areas[3]->Sensors().Add(IntruderCamera(panel.ID, areas[3]->ID, true));
    addDevice(*areas[3], QStringLiteral("Erweiterung"), false);

    QDomDocument sections;
    // The settings sections are parsed from the fixed export text above; each object below is
    // built from its own section of that tree.
    sections.setContent(QByteArray(VostrelSections));
    const QDomElement node = sections.documentElement();
    const QDomElement general = FindPropertyNode(node, QStringLiteral("VOSTREL_GENERALSETTINGS"));
    panel.VostrelGeneralSettings = std::make_unique<TVostrelGeneralSettings>(
        FindPropertyNode(general, QStringLiteral("VOSTREL_CODES")),
        FindPropertyNode(general, QStringLiteral("VOSTREL_SYSTEMSETTINGS")), search, TProgramMode::Designer);
    const QDomElement timeSlots = FindPropertyNode(node, QStringLiteral("VOSTREL_TIMESLOTS"));
    // The time slots are found by tag with firstChildElement, not with FindPropertyNode, and are
    // passed holidays first, then slot settings.
    panel.VostrelTimeSlots
        = std::make_unique<TVostrelTimeSlots>(timeSlots.firstChildElement(QStringLiteral("VOSTREL_HOLIDAYS")),
            timeSlots.firstChildElement(QStringLiteral("VOSTREL_TIMESLOT_SETTINGS")), search);
    panel.VostrelCommunicator = std::make_unique<TVostrelCommunicator>(
        FindPropertyNode(node, QStringLiteral("VOSTREL_COMMUNICATOR")), search, find,
        QStringLiteral("VOSTREL"), TProgramMode::Designer);
    for (int u = 0; u < 2; ++u) {
        // Repeating %1 four times gives codes "5555" and "6666" for the two users.
        TVostrelUser* user = panel.AddVostrelUser(QStringLiteral("4"), QStringLiteral("%1%1%1%1").arg(u + 5),
            QString(), QStringLiteral("03"), QStringLiteral("Benutzer %1").arg(u + 1), QString(),
            QStringLiteral("1"));
        // User u belongs to area u + 1 and to area 4.
        user->Areas = { QString::number(u + 1), QStringLiteral("4") };
        user->RcFunctionButtons = { QStringLiteral("B%1").arg(u) };
    }
    // The Vostrel master only refers to the panel; the site keeps ownership in VostrelPanels.
    Vostrel.VostrelPanels().append(&panel);
}

void TSite::AddKeltoPanel(int p, bool spread)
{
    KeltoPanels.push_back(std::make_unique<TKeltoPanel>(TProgramMode::Designer));
    // As with Vostrel, the reference points at the heap panel and survives the vector growing.
    TKeltoPanel& panel = *KeltoPanels.back();
    panel.ID = Next();
    panel.PanelName = QStringLiteral("Kelto %1 – Halle").arg(p + 1);
    panel.PanelType = QStringLiteral("KELTO_KELTO");
    panel.IP = QStringLiteral("192.0.2.%1").arg(60 + p);
    panel.Port = 502;
    panel.PCID = QStringLiteral("1234");
    // The drawn plans come before the system plan.
    const int drawn = int(Plans.size()) - 1;
    const int planIndex = spread && drawn > 0 ? p % drawn : 0;
    const QUuid plan = Plans.size() > 1 ? Plans[planIndex].ID : QUuid();
    const QUuid subZone = plan.isNull() ? QUuid() : Plans[planIndex].SubZones.first()->ID;
    for (int a = 0; a < 3; ++a) {
        // Kelto areas get a default-made SearchProperty and no export node.
        auto area = std::make_unique<TKeltoArea>(SearchProperty(), QDomNode(), TProgramMode::Designer);
        area->ID = Next();
        area->Name = QStringLiteral("Bereich %1").arg(a + 1);
        area->HasItems = true;
        area->indexPosition = a;
        area->PanelID = panel.ID;
        panel.AddArea(std::move(area));
    }
    // One template lambda builds zones and sirens. Sirens get zone type 41 and everything else 01,
    // and if constexpr sends each kind to its own list in the area.
    const auto add = [&]<typename Item>(TKeltoArea& area, const QString& name, bool placed, bool inSubZone) {
        auto item
            = std::make_unique<Item>(QDomNode(), SearchProperty(), panel.PanelType, TProgramMode::Designer);
        // Only items with inSubZone set get the sub-zone; every siren below passes false.
        Present(*item, name + QStringLiteral(" ✓"), placed ? plan : QUuid(), inSubZone ? subZone : QUuid(),
            static_cast<int>(FNext % 97));
        item->ID = Next();
        item->Name = name;
        item->ZoneType = std::is_same_v<Item, TKeltoSiren> ? QStringLiteral("41") : QStringLiteral("01");
        item->PanelID = panel.ID;
        item->AreaID = area.ID;
        if constexpr (std::is_same_v<Item, TKeltoSiren>)
            area.AddKeltoSiren(std::move(item));
        else
            area.AddKeltoZone(std::move(item));
    };
    // Area 1 holds a placed door in the sub-zone, an unplaced window, a placed siren and a placed
    // camera. Area 2 holds an unplaced and a placed siren. Area 3 holds an unplaced and a placed
    // camera.
    TKeltoArea& first = *panel.KeltoAreas()[0];
    add.operator()<TKeltoZone>(first, QStringLiteral("Door"), true, true);
    add.operator()<TKeltoZone>(first, QStringLiteral("Window"), false, false);
    add.operator()<TKeltoSiren>(first, QStringLiteral("Hall siren"), true, false);
    first.AddSensor(IntruderCamera(panel.ID, first.ID, true));
    TKeltoArea& second = *panel.KeltoAreas()[1];
    add.operator()<TKeltoSiren>(second, QStringLiteral("Yard siren"), false, false);
    add.operator()<TKeltoSiren>(second, QStringLiteral("Roof siren"), true, false);
    TKeltoArea& third = *panel.KeltoAreas()[2];
    third.AddSensor(IntruderCamera(panel.ID, third.ID, false));
    third.AddSensor(IntruderCamera(panel.ID, third.ID, true));
    Kelto.KeltoPanels().append(&panel);
}

QUuid TSite::SystemPlanId() const
{
    // The constructor always appends the system plan last, so Plans is never empty here and its
    // last entry is the system plan.
    return Plans.last().ID;
}

// Counts every item in the fire zones, cameras included, but not intruder cameras. The defaults
// give 2 panels × 3 zones × 4 detectors + 2 cameras = 26; the empty zones add nothing.
int TSite::DetectorCount() const
{
    int count = 0;
    for (const TPanelObject* panel : Master.Panels())
        for (const TzoneObject* zone : panel->Zones())
            count += static_cast<int>(zone->sensors().size());
    return count;
}

} // namespace vantor::fixture
