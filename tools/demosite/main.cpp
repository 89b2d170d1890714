// demosite: writes the demo working folder that scripts/run starts the programs in.
//   demosite --out FOLDER [--fire-port P] [--vostrel-port P] [--kelto-port P]
// A port option is the first panel's port (panel n listens on P + n), or a list "P0,P1,..." of each
// panel's port (the ports simulators took for themselves), which makes one panel of the family per port
// (a large site).
// The site: two fire panels (zones, detectors, a camera each), one Vostrel and one Kelto panel, two floor
// plans drawn as a building's floors (walls, rooms, doors, the rooms' names; 2000 x 1400) and the system
// plan, every placed item in a place of its own, and the pictures an installation brings (the items'
// state icons and type pictures). Panel n of a family listens on 127.0.0.1 at the
// family's port + n, where scripts/run starts its simulators. Also written: "panels.txt" (one line per
// panel: family, port), "simulators/<family>.init" (the commands that set the simulators up for the
// site: fire detectors at rest; room for every intruder item, the panels' PC ID, the user code 1234 that
// the intruder commands take, zones that may be bypassed), and the database with the silent-login account
// of the settings in force and the journal's event types.
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/plan_item_presentation.h"
#include "model/items/vantor_artwork.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/project_file_names.h"
#include "model/services/vantor_settings.h"
#include "model/services/xml_search_helpers.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_device.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "project/save_kvp_thread.h"
#include "records/open_scope.h"
#include "records/records_shutdown.h"
#include "records/scoped_connection.h"
#include "records/user_list.h"
#include "records/user_store.h"
#include "records/vantor_database.h"
#include "site_fixture.h"

#include <QCommandLineParser>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <vector>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "demosite: %s\n", qPrintable(why));
    return 1;
}

// The journal's event types with the colours of their rows (background, text).
struct TDemoEventType {
    const char* Description;
    quint32 Background;
    quint32 Text;
};
constexpr TDemoEventType EventTypes[] = {
    { "active", 0xFFFFF3C4, 0xFF5A4500 },
    { "alarm", 0xFFFFD6D6, 0xFF8B0000 },
    { "attention", 0xFFFFE8C7, 0xFF7A3E00 },
    { "break", 0xFFFFE8C7, 0xFF7A3E00 },
    { "command", 0xFFE3ECFF, 0xFF1B3A73 },
    { "common", 0xFFFFFFFF, 0xFF000000 },
    { "disabled", 0xFFE6E6E6, 0xFF404040 },
    { "error", 0xFFFFE0E0, 0xFF8B0000 },
    { "fault", 0xFFFFEBCC, 0xFF7A3E00 },
    { "fire", 0xFFB22222, 0xFFFFFFFF },
    { "login", 0xFFE8F5E9, 0xFF1B5E20 },
    { "normal", 0xFFE8F5E9, 0xFF1B5E20 },
    { "offline", 0xFFD9D9D9, 0xFF303030 },
    { "online", 0xFFE8F5E9, 0xFF1B5E20 },
    { "prealarm", 0xFFFFE0B2, 0xFF8A4B00 },
    { "short", 0xFFFFEBCC, 0xFF7A3E00 },
};

// The demo's own plan icons: a ceiling detector, and a camera.
QImage DetectorIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xB2, 0x22, 0x22), 3));
    painter.setBrush(QColor(0xF5, 0xF5, 0xF5));
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xB2, 0x22, 0x22));
    painter.drawEllipse(QRectF(12, 12, 8, 8));
    return image;
}

QImage CameraIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1B, 0x3A, 0x73));
    painter.drawRoundedRect(QRectF(2, 9, 20, 15), 3, 3);
    painter.drawPolygon(QPolygonF({ QPointF(22, 13), QPointF(30, 9), QPointF(30, 24), QPointF(22, 20) }));
    painter.setBrush(QColor(0xE3, 0xEC, 0xFF));
    painter.drawEllipse(QRectF(7, 12, 9, 9));
    return image;
}

// The demo's floor plans: a plan is a picture of PlanWidth x PlanHeight with walls, rooms, doors and the
// rooms' names; every item placed on it gets a place of its own in one of its rooms.
constexpr int PlanWidth = 2000;
constexpr int PlanHeight = 1400;

struct TDemoRoom {
    const char* Name;
    QRect Area; // in plan pixels
    // Where its door to the corridor is: the wall (top or bottom) and the door's left edge.
    bool DoorAtTop;
    int DoorX;
};

const std::vector<TDemoRoom>& FloorRooms(int floor)
{
    static const std::vector<TDemoRoom> first {
        { "Entrance", QRect(40, 40, 520, 560), false, 380 },
        { "Reception", QRect(560, 40, 540, 560), false, 900 },
        { "Office", QRect(1100, 40, 860, 560), false, 1200 },
        { "Meeting room", QRect(40, 800, 660, 560), true, 520 },
        { "Kitchen", QRect(700, 800, 500, 560), true, 760 },
        { "Server room", QRect(1200, 800, 360, 560), true, 1260 },
        { "Storage", QRect(1560, 800, 400, 560), true, 1620 },
    };
    static const std::vector<TDemoRoom> second {
        { "Open office", QRect(40, 40, 1160, 560), false, 980 },
        { "Manager", QRect(1200, 40, 760, 560), false, 1260 },
        { "Archive", QRect(40, 800, 560, 560), true, 400 },
        { "Laboratory", QRect(600, 800, 800, 560), true, 660 },
        { "Workshop", QRect(1400, 800, 560, 560), true, 1460 },
    };
    return floor % 2 == 0 ? first : second;
}

constexpr int DoorWidth = 100;

QImage FloorPlan(int floor, const QString& title)
{
    QImage image(PlanWidth, PlanHeight, QImage::Format_RGB32);
    image.fill(QColor(0xFA, 0xFA, 0xF7));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fine grid, as on a drawing.
    painter.setPen(QPen(QColor(0xE6, 0xE8, 0xEC), 1));
    for (int x = 0; x <= PlanWidth; x += 50)
        painter.drawLine(x, 0, x, PlanHeight);
    for (int y = 0; y <= PlanHeight; y += 50)
        painter.drawLine(0, y, PlanWidth, y);
    // Floors: a tint per room, the corridor plain.
    const QColor tints[] = { QColor(0xEA, 0xF2, 0xFB), QColor(0xF1, 0xF8, 0xEC), QColor(0xFB, 0xF3, 0xE6),
        QColor(0xF4, 0xEE, 0xF9), QColor(0xEC, 0xF7, 0xF6) };
    const auto& rooms = FloorRooms(floor);
    for (std::size_t i = 0; i < rooms.size(); ++i)
        painter.fillRect(rooms[i].Area, tints[i % 5]);
    painter.fillRect(QRect(40, 600, 1920, 200), QColor(0xF2, 0xF2, 0xF0));
    // Walls: the outer ones thick, the inner ones thinner, broken where the doors are.
    const QColor wall(0x3A, 0x40, 0x4A);
    painter.setPen(QPen(wall, 10, Qt::SolidLine, Qt::SquareCap));
    for (const TDemoRoom& room : rooms) {
        const QRect& r = room.Area;
        painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
        painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
        const int corridorSide = room.DoorAtTop ? r.top() : r.bottom();
        const int farSide = room.DoorAtTop ? r.bottom() : r.top();
        painter.drawLine(r.left(), farSide, r.right(), farSide);
        painter.drawLine(r.left(), corridorSide, room.DoorX, corridorSide);
        painter.drawLine(room.DoorX + DoorWidth, corridorSide, r.right(), corridorSide);
        // The door leaf and its swing into the room.
        painter.save();
        painter.setPen(QPen(wall, 4));
        const int hinge = room.DoorX;
        const int into = room.DoorAtTop ? DoorWidth : -DoorWidth;
        painter.drawLine(hinge, corridorSide, hinge, corridorSide + into);
        painter.setPen(QPen(wall, 2, Qt::DashLine));
        const QRect swing(hinge - DoorWidth, corridorSide - DoorWidth, 2 * DoorWidth, 2 * DoorWidth);
        painter.drawArc(swing, 0, room.DoorAtTop ? -90 * 16 : 90 * 16);
        painter.restore();
    }
    painter.setPen(QPen(wall, 22, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(40, 40, 1920, 1320));
    // Windows in the outer walls.
    painter.setPen(QPen(QColor(0x7F, 0xB3, 0xE0), 6));
    for (int x = 160; x < 1900; x += 300) {
        painter.drawLine(x, 40, x + 140, 40);
        painter.drawLine(x, 1360, x + 140, 1360);
    }
    // The entrance in the corridor's left wall.
    painter.fillRect(QRect(26, 650, 30, 100), QColor(0xF2, 0xF2, 0xF0));
    // Names: the rooms', the corridor's and the floor's.
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x4A, 0x55, 0x66));
    for (const TDemoRoom& room : rooms)
        painter.drawText(QRect(room.Area.left(), room.Area.top() + 24, room.Area.width(), 56),
            Qt::AlignCenter, QString::fromLatin1(room.Name));
    font.setPixelSize(32);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(0x8A, 0x93, 0xA0));
    painter.drawText(QRect(40, 600, 1920, 200), Qt::AlignCenter, QStringLiteral("Corridor"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(QRect(60, 1362, 1800, 36), Qt::AlignLeft | Qt::AlignVCenter, title);
    return image;
}

// Free places in the rooms of a floor, room by room (in plan pixels), clear of the rooms' names and
// far enough apart that no two items and their captions meet.
class TPlaces {
public:
    explicit TPlaces(int floor)
        : FRooms(FloorRooms(floor))
    {
    }
    // The next free place, in the room of that name when given (else in any room, in turn).
    QPoint Take(const QString& room = QString())
    {
        for (int attempt = 0; attempt < int(FRooms.size()) * 2; ++attempt) {
            const std::size_t index = room.isEmpty() ? FNextRoom++ % FRooms.size() : RoomIndex(room);
            // Columns spread evenly over the room; rows below the room's name.
            const QRect area = FRooms[index].Area;
            const int columns = std::max(1, area.width() / ColumnStep);
            const int rows = std::max(1, (area.height() - 230) / RowStep + 1);
            int& used = FUsed[index];
            if (used < columns * rows) {
                const int at = used++;
                return { area.left() + (2 * (at % columns) + 1) * area.width() / (2 * columns),
                    area.top() + 170 + (at / columns) * RowStep };
            }
            if (!room.isEmpty())
                break;
        }
        return { PlanWidth / 2, 700 };
    }
    std::size_t RoomIndex(const QString& name) const
    {
        for (std::size_t i = 0; i < FRooms.size(); ++i)
            if (name == QLatin1String(FRooms[i].Name))
                return i;
        return 0;
    }
    // The room as a closed polygon (a sub-zone's points).
    std::vector<TSubZonePoint> Outline(const QString& name) const
    {
        const QRect r = FRooms[RoomIndex(name)].Area.adjusted(14, 14, -14, -14);
        return { { float(r.left()), float(r.top()) }, { float(r.right()), float(r.top()) },
            { float(r.right()), float(r.bottom()) }, { float(r.left()), float(r.bottom()) } };
    }

private:
    // Room for an icon with its caption above it, at the size a fitted plan is shown.
    static constexpr int ColumnStep = 300;
    static constexpr int RowStep = 170;
    const std::vector<TDemoRoom>& FRooms;
    std::size_t FNextRoom = 0;
    std::map<std::size_t, int> FUsed;
};

// An item's place in percent of the plan, as plan items store it.
double PercentX(const QPoint& at)
{
    return 100.0 * at.x() / PlanWidth;
}

double PercentY(const QPoint& at)
{
    return 100.0 * at.y() / PlanHeight;
}

void AddHiddenCopy(vantor::fixture::TSite& site, TVostrelZone& zone);

// Draws the demo's plans and gives every placed item a place of its own in a room: the fire devices on
// the plan they were given, the Vostrel items on the first floor and the Kelto items on the second. Two
// rooms of each floor are its sub-zones. The first floor's server room holds what a sub-zone shows: a fire
// detector (kept in plan pixels) and a Vostrel zone (on the room's centre), placed in it as the designer
// places them; that zone has a copy in another area which the plans do not draw (only the copy in use is
// drawn). The Vostrel output shows its caption.
void PlaceOnFloorPlans(vantor::fixture::TSite& site)
{
    const int floors = static_cast<int>(site.Plans.size()) - 1; // the system plan comes last
    std::vector<TPlaces> places;
    for (int f = 0; f < floors; ++f) {
        places.emplace_back(f);
        site.Plans[f].Image = FloorPlan(f, site.Plans[f].Name);
    }
    const char* const subZoneRooms[2][2] = { { "Server room", "Office" }, { "Laboratory", "Archive" } };
    for (std::size_t i = 0; i < site.SubZones.size() && floors > 0; ++i) {
        const int f = int(i / 2) % floors;
        const QString room = QString::fromLatin1(subZoneRooms[f % 2][i % 2]);
        TVirtualZoneSubObject& sub = *site.SubZones[i];
        sub.SetName(room);
        sub.Points = places[f].Outline(room);
        sub.LabelPos = { 0.0f, 0.0f };
    }
    const auto floorOf = [&](const QUuid& plan) {
        for (int f = 0; f < floors; ++f)
            if (site.Plans[f].ID == plan)
                return f;
        return -1;
    };
    // The server room of the first floor is kept for the items placed in it.
    TVirtualZoneSubObject* serverRoom
        = floors > 0 && !site.SubZones.empty() ? site.SubZones.front().get() : nullptr;
    if (serverRoom) {
        places[0].Take(QString::fromLatin1(subZoneRooms[0][0]));
        places[0].Take(QString::fromLatin1(subZoneRooms[0][0]));
    }
    // Fire devices, on the floor each was given; the first detector of the first floor in the server room.
    bool roomDetector = false;
    for (TPanelObject* panel : site.Master.Panels())
        for (TzoneObject* zone : panel->Zones())
            for (TsensorObject* device : zone->sensors()) {
                const int f = floorOf(device->VzoneID());
                if (f < 0)
                    continue;
                device->SetImageSize(3);
                if (serverRoom && f == 0 && !roomDetector && !device->IsCamera()) {
                    // In a sub-zone a device's place is the middle of its icon's top edge in plan pixels:
                    // here in the room's upper half, clear of the zone on the room's centre.
                    roomDetector = true;
                    const QRectF room = serverRoom->GetRect();
                    device->SetSubZoneId(serverRoom->ID);
                    device->SetPosX(std::trunc(room.center().x()));
                    device->SetPosY(room.top() + 116);
                    device->SetStartWidth(PlanWidth);
                    continue;
                }
                const QPoint at = places[f].Take();
                device->SetPosX(PercentX(at));
                device->SetPosY(PercentY(at));
                device->SetSubZoneId(QUuid());
            }
    // Intruder items lie in no sub-zone unless placed in one below.
    const auto look = [](TPlanItemPresentation& item, const QImage& picture) {
        item.ImageSize = 3;
        item.setFontSize(11);
        item.setTextColor(0xFF1F2A3Au);
        item.SubZoneId = QUuid();
        if (!picture.isNull())
            item.SetImageBitmap(picture);
    };
    const auto place = [&](TPlanItemPresentation& item, int f, const QImage& picture) {
        item.SubZoneId = QUuid();
        if (!item.Added || item.VZoneID.isNull() || f < 0 || f >= floors)
            return;
        item.VZoneID = site.Plans[f].ID;
        const QPoint at = places[f].Take();
        item.PosX = PercentX(at);
        item.PosY = PercentY(at);
        look(item, picture);
    };
    const auto placeCamera = [&](TsensorObject& camera, int f) {
        if (!camera.added() || camera.VzoneID().isNull() || f < 0 || f >= floors)
            return;
        camera.SetVzoneID(site.Plans[f].ID);
        const QPoint at = places[f].Take();
        camera.SetPosX(PercentX(at));
        camera.SetPosY(PercentY(at));
        camera.SetImageSize(3);
        camera.SetIcon(CameraIcon());
    };
    const auto typePicture
        = [](const QString& type) { return TVantorArtwork::DrawItemPicture(QStringLiteral("z") + type); };
    TVostrelZone* roomZone = nullptr;
    for (const auto& panel : site.VostrelPanels)
        for (const auto& area : panel->VostrelAreas()) {
            for (TVostrelZone* zone : area->VostrelZones()) {
                if (serverRoom && !roomZone && zone->Added && !zone->VZoneID.isNull()) {
                    // The server room's zone: on the room's centre, as the designer draws it (its stored
                    // place stays the designer's 50/50).
                    roomZone = zone;
                    zone->VZoneID = site.Plans[0].ID;
                    look(*zone, typePicture(zone->ZoneType));
                    zone->SubZoneId = serverRoom->ID;
                    zone->PosX = zone->PosY = 50;
                    zone->SetTextLabelVis(true);
                    continue;
                }
                place(*zone, 0, typePicture(zone->ZoneType));
            }
            for (TVostrelPGM* output : area->VostrelPGMs()) {
                place(*output, 0, TVantorArtwork::DrawItemPicture(QStringLiteral("Fire")));
                // White on its black caption box.
                output->SetTextLabelVis(true);
                output->setTextColor(0xFFFFFFFFu);
                output->setBackGround(0xFF000000u);
                output->setHasBackground(true);
            }
            for (TVostrelDevice* device : area->VostrelDevices())
                device->SubZoneId = QUuid();
            for (TsensorObject* camera : area->Sensors())
                placeCamera(*camera, 0);
        }
    if (roomZone)
        AddHiddenCopy(site, *roomZone);
    const int keltoFloor = floors > 1 ? 1 : 0;
    for (const auto& panel : site.KeltoPanels)
        for (const auto& area : panel->KeltoAreas()) {
            if (area->OwnsKeltoZones())
                for (const auto& zone : *area->KeltoZones()) {
                    // A Kelto motion detector: a type the panels and plandesk's type list know.
                    zone->ZoneType = QStringLiteral("60");
                    place(*zone, keltoFloor, typePicture(zone->ZoneType));
                }
            if (area->KeltoSirens())
                for (const auto& siren : *area->KeltoSirens())
                    place(*siren, keltoFloor, typePicture(siren->ZoneType));
            for (const auto& camera : area->Sensors())
                placeCamera(*camera, keltoFloor);
        }
}

// A copy of a Vostrel zone in the last area of its panel, as the designer keeps a zone that the export
// puts in several areas: placed on the same plan and in the same sub-zone, not the copy in use (IsSet
// false), at the designer's 50/50. Neither program draws it.
void AddHiddenCopy(vantor::fixture::TSite& site, TVostrelZone& zone)
{
    for (const auto& panel : site.VostrelPanels) {
        if (panel->ID != zone.PanelID || panel->VostrelAreas().size() < 2)
            continue;
        TVostrelArea& area = *panel->VostrelAreas().back();
        QDomDocument settings;
        settings.setContent(QStringLiteral("<ZONE><ZONE_SETTINGS>"
                                           "<PROPERTY ID=\"CONNTYPE\" VALUE=\"%1\"/>"
                                           "<PROPERTY ID=\"BPSCOUNTER\" VALUE=\"%2\"/>"
                                           "<PROPERTY ID=\"INSTANTZONES\" VALUE=\"%3\"/>"
                                           "<PROPERTY ID=\"PULSECOUNT\" VALUE=\"%4\"/>"
                                           "<PROPERTY ID=\"PULSECOUNTTIMER\" VALUE=\"%5\"/>"
                                           "</ZONE_SETTINGS></ZONE>")
                                .arg(zone.ZoneSettings().ConnectionType(), zone.ZoneSettings().BPSCounter(),
                                    zone.ZoneSettings().InstantZones(), zone.ZoneSettings().PulseCount(),
                                    zone.ZoneSettings().PulsCountTimer()));
        auto copy = std::make_unique<TVostrelZone>(settings.documentElement(), &GetPropertyValue,
            panel->PanelType, TProgramMode::Designer, &FindPropertyNode);
        copy->ID = vantor::fixture::FixtureGuid(0xC0B1);
        copy->Name = zone.Name;
        copy->setLabelText(zone.CustomName());
        copy->AttDeviceNumber = zone.AttDeviceNumber;
        copy->AttTerminalNumber = zone.AttTerminalNumber;
        copy->ZoneType = zone.ZoneType;
        copy->Areas = zone.Areas;
        copy->AttributesS1 = zone.AttributesS1;
        copy->AttributesS2 = zone.AttributesS2;
        copy->AttributesKeySwitch = zone.AttributesKeySwitch;
        copy->Attraux = zone.Attraux;
        copy->MODS = zone.MODS;
        copy->indexPosition = zone.indexPosition;
        copy->PanelID = zone.PanelID;
        copy->AreaID = area.ID;
        copy->Added = true;
        copy->VZoneID = zone.VZoneID;
        copy->SubZoneId = zone.SubZoneId;
        copy->ImageSize = zone.ImageSize;
        copy->SetImageBitmap(zone.Icon());
        copy->IsSet = false;
        copy->hasCopies = zone.hasCopies = true;
        area.VostrelZones().Add(std::move(copy));
        return;
    }
}

// The port of panel n of a family: the n-th of a list, or the first port + n.
int PortOf(const QString& option, int n)
{
    const QStringList ports = option.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ports.size() > 1)
        return ports.value(n, ports.last()).toInt();
    return ports.value(0).toInt() + n;
}

// How many panels a family has: one per port of a list, else the demo's own number.
int PanelCount(const QString& option, int demo)
{
    const qsizetype ports = option.split(QLatin1Char(','), Qt::SkipEmptyParts).size();
    return ports > 1 ? int(ports) : demo;
}

// Demo fire devices: optical, thermal and combined detectors; in the last drawn zone of the last panel output
// modules of one, two and four outputs, so that each device popup of the monitor can be tried.
const char* const DetectorTypes[] = { "26", "24", "28" };
const char* const ModuleTypes[] = { "23", "21", "1C" };

// What the demo's intruder panels send and what their operators type in the code prompt.
const QString DemoPcId = QStringLiteral("4321");
const QString DemoUserCode = QStringLiteral("1234");

// The simulator commands for intruder panel n: room for every item the demo's panels hold (so that their
// pollers ask for all of them), the panel's PC ID and the user code, and every zone (and Kelto siren)
// closed with remote bypass allowed (status bit 7), so that the operator can bypass it.
QStringList simulatorSetUp(int n, const QString& pcId, bool kelto)
{
    QStringList commands { QStringLiteral("counts %1 8 32 16").arg(n),
        QStringLiteral("pcid %1 %2").arg(n).arg(pcId),
        QStringLiteral("code %1 %2").arg(n).arg(DemoUserCode) };
    for (int position = 0; position < 32; ++position)
        commands << QStringLiteral("set %1 zone %2 0x81").arg(n).arg(position);
    for (int position = 0; kelto && position < 16; ++position)
        commands << QStringLiteral("set %1 siren %2 0x81").arg(n).arg(position);
    return commands;
}

} // namespace

int main(int argc, char** argv)
{
    // The site's pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption out(
        QStringLiteral("out"), QStringLiteral("The demo folder."), QStringLiteral("FOLDER"));
    const QCommandLineOption firePort(QStringLiteral("fire-port"), QStringLiteral("First fire panel's port."),
        QStringLiteral("P"), QStringLiteral("15502"));
    const QCommandLineOption vostrelPort(QStringLiteral("vostrel-port"),
        QStringLiteral("First Vostrel panel's port."), QStringLiteral("P"), QStringLiteral("15600"));
    const QCommandLineOption keltoPort(QStringLiteral("kelto-port"),
        QStringLiteral("First Kelto panel's port."), QStringLiteral("P"), QStringLiteral("15700"));
    parser.addOptions({ out, firePort, vostrelPort, keltoPort });
    parser.addHelpOption();
    parser.process(app);
    if (!parser.isSet(out))
        return fail(QStringLiteral("--out is missing"));

    const QString folder = QDir(parser.value(out)).absolutePath();
    // The pictures an installation brings: the items' state icons and type pictures.
    if (!TVantorArtwork::WriteSitePictures(folder))
        return fail(QStringLiteral("cannot write the pictures into ") + folder);
    if (!QDir().mkpath(QDir(folder).filePath(TProjectFileNames::ImagesFolder)))
        return fail(QStringLiteral("cannot make ") + folder);
    try {
        vantor::fixture::TSiteOptions options;
        options.FirePanels = PanelCount(parser.value(firePort), 2);
        options.ZonesPerPanel = 2;
        options.DetectorsPerZone = 3;
        options.Plans = 2;
        options.VostrelPanels = PanelCount(parser.value(vostrelPort), 1);
        options.KeltoPanels = PanelCount(parser.value(keltoPort), 1);
        options.SpreadOverPlans = true;
        vantor::fixture::TSite site(options);
        PlaceOnFloorPlans(site);

        QStringList panels;
        const QString loopback = QStringLiteral("127.0.0.1");
        int n = 0;
        // Fire panels of the simulator's layout, each device of loop 1 at an address of its own, so that
        // scripts/run can put them at rest and tools/raise_alarm can set one of them in fire.
        QStringList fireInit;
        for (TPanelObject* panel : site.Master.Panels()) {
            const int port = PortOf(parser.value(firePort), n);
            panel->SetIP(loopback);
            panel->Setport(QString::number(port));
            panel->SetPanelType(0);
            panels << QStringLiteral("fire %1").arg(port);
            fireInit << QStringLiteral("@%1 autochange off").arg(n);
            int number = 1;
            for (TzoneObject* zone : panel->Zones()) {
                const bool modules = panel == site.Master.Panels().last()
                    && zone == panel->Zones().At(options.ZonesPerPanel - 1);
                int modulesPlaced = 0;
                for (TsensorObject* device : zone->sensors()) {
                    // Their places on the plans are given by PlaceOnFloorPlans.
                    device->SetIcon(device->IsCamera() ? CameraIcon() : DetectorIcon());
                    if (device->IsCamera())
                        continue;
                    device->SetsensType(QString::fromLatin1(
                        modules ? ModuleTypes[modulesPlaced++ % 3] : DetectorTypes[(number - 1) % 3]));
                    device->SetloopIndex(QStringLiteral("1"));
                    device->SetNumberinTview(QString::number(number));
                    device->setSensorType();
                    fireInit << QStringLiteral("@%1 state 1 %2 6").arg(n).arg(number);
                    ++number;
                }
            }
            fireInit << QStringLiteral("@%1 autochange on").arg(n);
            ++n;
        }
        // Each intruder simulator expects the PC ID its panel sends and the demo's user code; the
        // intruder commands open a session with them.
        QStringList vostrelInit;
        QStringList keltoInit;
        n = 0;
        for (const auto& panel : site.VostrelPanels) {
            panel->IP = loopback;
            panel->Port = static_cast<std::uint16_t>(PortOf(parser.value(vostrelPort), n));
            panel->PCID = DemoPcId;
            panels << QStringLiteral("vostrel %1").arg(panel->Port);
            vostrelInit << simulatorSetUp(n++, panel->PCID, false);
        }
        n = 0;
        for (const auto& panel : site.KeltoPanels) {
            panel->IP = loopback;
            panel->Port = static_cast<quint16>(PortOf(parser.value(keltoPort), n));
            panel->PCID = DemoPcId;
            panels << QStringLiteral("kelto %1").arg(panel->Port);
            keltoInit << simulatorSetUp(n++, panel->PCID, true);
        }

        TsaveWorker save(TProjectFileNames::RootFile, &site.Master, site.Plans, folder);
        save.VostrelMasterObj = &site.Vostrel;
        save.KeltoMasterObj = &site.Kelto;
        save.Execute();
        if (!save.Ferr.isEmpty())
            return fail(QStringLiteral("saving the project: ") + save.Ferr);

        QDir(folder).mkpath(QStringLiteral("simulators"));
        QFile init(QDir(folder).filePath(QStringLiteral("simulators/fire.init")));
        if (!init.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("cannot write simulators/fire.init"));
        init.write((fireInit.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        init.close();

        for (const char* family : { "vostrel", "kelto" }) {
            const bool vostrel = qstrcmp(family, "vostrel") == 0;
            const QStringList& commands = vostrel ? vostrelInit : keltoInit;
            QFile file(
                QDir(folder).filePath(QStringLiteral("simulators/%1.init").arg(QLatin1String(family))));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return fail(QStringLiteral("cannot write ") + file.fileName());
            file.write((commands.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }

        QFile list(QDir(folder).filePath(QStringLiteral("panels.txt")));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("cannot write panels.txt"));
        list.write((panels.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        list.close();

        // The database as the monitor sets it up, with the account its silent login tries.
        QDir::setCurrent(folder);
        {
            TScopedConnection connection(QStringLiteral("demosite"));
            TVantorDatabase::check_db(connection.Database(), TProgramMode::Monitor);
            const QString account
                = TVantorSettings::Value(QStringLiteral("security/silentLoginUser"), QStringLiteral("user"))
                      .toString();
            if (!TUserStore::UserNameExists(connection.Database(), account))
                TUserStore::AddUser(connection.Database(), account, TVantorSettings::SilentLoginPassword(),
                    UserLevelMaintenance);
            // The program only reads the event types: the demo brings its own.
            TOpenScope open(connection.Database());
            QSqlQuery q(connection.Database());
            TVantorDatabase::Exec(q,
                QStringLiteral("CREATE TABLE IF NOT EXISTS EventType (etId INTEGER, etDescription TEXT, "
                               "etLogRowColor INTEGER, etLogRowTextColor INTEGER)"));
            TVantorDatabase::Exec(q, QStringLiteral("DELETE FROM EventType"));
            int id = 1;
            for (const TDemoEventType& type : EventTypes)
                TVantorDatabase::Exec(q, QStringLiteral("INSERT INTO EventType VALUES (?, ?, ?, ?)"),
                    { id++, QString::fromLatin1(type.Description), qint64(type.Background),
                        qint64(type.Text) });
        }
        TRecordsShutdown::Run();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    std::printf("demo site written to %s\n", qPrintable(folder));
    return 0;
}
