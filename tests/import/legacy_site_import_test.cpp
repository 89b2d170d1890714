/*
 * Drives TLegacySiteImport over an older designer's site export placed in the working folder, and
 * checks what lands in the master model: panels, plans with their pictures, the zones made for
 * detectors, and the calls and progress lines sent to a recording sink. TLegacyFolder lays out the
 * folders and pictures, and its Document reads the export back through the old-file decoder before
 * loadOldVantorXML takes it. The Fields overloads flatten panels, zones and detectors into
 * name=value lists, so a saved and reloaded import can be compared field by field. Further cases
 * cover failing files, partial files, which picture paths are accepted, and how the picture folder
 * is found from the export's path.
 */
#include "import/legacy_site_import.h"
#include "import_test_support.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/value_text.h"
#include "project/load_kvp_thread.h"
#include "project/plan_save_data.h"
#include "project/project_document.h"
#include "project/project_root_file.h"
#include "project_test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// The panel GUID as written in the export; an imported panel is expected to carry a different one.
const QUuid FileHall = QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

// Fills a picture of one colour and saves it in the given format; a failed save names the path,
// and because the assertion sits in a helper it returns from the helper only.
void WritePicture(const QString& path, QColor colour, int width, int height, const char* format)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(path, format)) << path.toStdString();
}

// An older site as the older designer kept it: the site file in "site/cfg", the plan pictures in
// "site/images", the detector icons in "site/images/SENSORS"; "images/white.png" in the working folder.
struct TLegacyFolder {
    // mkpath also returns true when a folder already exists, so several tests can build this
    // layout in the same working folder.
    TLegacyFolder()
    {
        const QDir work = QDir::current();
        EXPECT_TRUE(work.mkpath(QStringLiteral("site/cfg")));
        EXPECT_TRUE(work.mkpath(QStringLiteral("site/images/SENSORS")));
        EXPECT_TRUE(work.mkpath(QStringLiteral("images")));
        // Root is absolute, so every path built from it, File included, points into the working
        // folder whatever the current directory later becomes.
        Root = work.absoluteFilePath(QStringLiteral("site"));
        Images = Root + QStringLiteral("/images");
        // The export sits in a folder named "cfg", which is the layout PictureFolder maps to the
        // sibling "images" folder.
        File = Root + QStringLiteral("/cfg/legacy_site.xml");
        QFile out(File);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(DataFile(QStringLiteral("legacy_site.xml")));
        out.close();
        // Sizes are distinct so each check can tell where a picture came from: 40x20 is the main
        // plan, 30x30 the floor plan read from the .bmp, 8x8 the detector icon and 16x16 the white
        // picture used for a plan that names none.
        WritePicture(Images + QStringLiteral("/site.png"), Qt::red, 40, 20, "PNG");
        WritePicture(Images + QStringLiteral("/floor1.bmp"), Qt::blue, 30, 30, "BMP");
        WritePicture(Images + QStringLiteral("/SENSORS/VT-OT200.png"), Qt::green, 8, 8, "PNG");
        WritePicture(work.absoluteFilePath(QStringLiteral("images/white.png")), Qt::white, 16, 16, "PNG");
    }

    // The file as the loader hands it over: decoded, printable ASCII only.
    QDomDocument Document() const
    {
        QFile in(File);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return TProjectDocument::ParseText(TmyWorker::DecodeOldXml(in.readAll()), File);
    }

    // The absolute "site" folder.
    QString Root;
    // The picture folder the import reads plans and icons from.
    QString Images;
    // The export's path, handed both to the importer and to Document.
    QString File;
};

// What the project keeps of a panel, a zone and a detector, field by field, for a comparison that names
// the field that differs.
QStringList Fields(const TPanelObject& panel)
{
    // Zones are compared here by count only; the caller compares each zone on its own.
    return { "Name=" + panel.Name(), "IP=" + panel.IP(), "mask=" + panel.mask(), "port=" + panel.port(),
        "PanelType=" + QString::number(panel.PanelType()), "zones=" + QString::number(panel.Zones().size()) };
}

// Detectors are counted here and compared one by one by the caller.
QStringList Fields(const TzoneObject& zone)
{
    // ZIndex, the zone's place in an export, is not part of the project.
    return { "ID=" + TValueText::GuidToText(zone.ID()), "Name=" + zone.Name(),
        "xmlZoneIndex=" + QString::number(zone.xmlZoneIndex()),
        "PanelID=" + TValueText::GuidToText(zone.PanelID()),
        "sensors=" + QString::number(zone.sensors().size()) };
}

// Numbers go through QString::number, so FontSize 8.0 prints as "8"; the icon is compared by its
// size, not its pixels.
QStringList Fields(const TsensorObject& s)
{
    return { "ID=" + TValueText::GuidToText(s.ID()), "Name=" + s.Name(), "CustomName=" + s.CustomName(),
        "Model=" + s.Model(), "sensType=" + s.sensType(), "SensorGroup=" + s.SensorGroup(),
        "loopIndex=" + s.loopIndex(), "NumberinTview=" + s.NumberinTview(),
        "PanelID=" + TValueText::GuidToText(s.PanelID()), "ZoneID=" + TValueText::GuidToText(s.ZoneID()),
        "VzoneID=" + TValueText::GuidToText(s.VzoneID()), "VzoneID_OLD=" + QString::number(s.VzoneID_OLD()),
        "added=" + QString::number(s.added()), "PosX=" + QString::number(s.PosX()),
        "PosY=" + QString::number(s.PosY()), "ImageSize=" + QString::number(s.ImageSize()),
        "FontSize=" + QString::number(s.FontSize()), "textColor=" + QString::number(s.textColor()),
        "textVisible=" + QString::number(s.textVisible()),
        "hasBackground=" + QString::number(s.hasBackground()),
        "IsSystemSensor=" + QString::number(s.IsSystemSensor()), "enabled=" + QString::number(s.isEnabled()),
        "icon=" + QString::number(s.Icon().width()) + "x" + QString::number(s.Icon().height()) };
}

// Searches every zone of every panel and returns the first detector whose CustomName matches, or
// nullptr, so callers assert before dereferencing.
TsensorObject* SensorNamed(const TMasterObject& master, const QString& customName)
{
    for (TsensorObject* sensor : master.getAllSensorsFromAllZones())
        if (sensor->CustomName() == customName)
            return sensor;
    return nullptr;
}

} // namespace

TEST(LegacySiteImport, PanelsPlansPicturesAndDetectors)
{
    TLegacyFolder folder;
    TImportSite site;
    TRecordingSink sink;
    // The importer is given the master to fill, the sink and the export's path, which places the
    // picture folder beside the export, and is used for a single load.
    TLegacySiteImport(site.master, sink, folder.File).loadOldVantorXML(folder.Document());

    // Panels keep the export's order, and the third is kept even though it has no name.
    ASSERT_EQ(site.master.Panels().size(), 3);
    const TPanelObject& hall = *site.master.Panels()[0];
    const TPanelObject& second = *site.master.Panels()[1];
    const TPanelObject& third = *site.master.Panels()[2];
    EXPECT_EQ(hall.Name(), QStringLiteral("Old hall")); // the byte above 127 is dropped
    EXPECT_NE(hall.ID(), FileHall); // a GUID of its own
    EXPECT_EQ(hall.PanelType(), TPanelObject::Felk);
    EXPECT_EQ(hall.IP(), QStringLiteral("10.1.1.1"));
    EXPECT_EQ(hall.port(), QStringLiteral("502"));
    EXPECT_EQ(hall.mask(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(second.Name(), QStringLiteral("FELK PANEL 2"));
    EXPECT_EQ(second.PanelType(), TPanelObject::Tarvo); // "felk4": the test is case-sensitive
    EXPECT_EQ(second.port(), QStringLiteral("502")); // no "spyport": the fire panels' usual port
    EXPECT_EQ(third.Name(), QString());
    EXPECT_EQ(third.PanelType(), TPanelObject::Felk);

    // Plans also keep the export's order, the main plan first.
    ASSERT_EQ(site.master.VirtualZones().size(), 3);
    const TvirtualZoneObject& main = *site.master.VirtualZones()[0];
    const TvirtualZoneObject& floor = *site.master.VirtualZones()[1];
    const TvirtualZoneObject& unnamed = *site.master.VirtualZones()[2];
    EXPECT_EQ(main.Name, QStringLiteral("Site plan"));
    EXPECT_EQ(main.Image.size(), QSize(40, 20));
    // The main plan's picture is filed under the plan's own GUID as a .png in "config/images", not
    // under its name in the export.
    EXPECT_EQ(main.Filename,
        QStringLiteral("config/images/") + TValueText::GuidToText(main.ID()) + QStringLiteral(".png"));
    EXPECT_EQ(floor.Name, QStringLiteral("Floor 1"));
    EXPECT_EQ(floor.Image.size(), QSize(30, 30)); // from the ".bmp" twin
    EXPECT_EQ(QImage(folder.Images + QStringLiteral("/floor1.png")).size(), QSize(30, 30)); // now beside it
    // A plan without a name is numbered by its place among all plans, so the third plan becomes
    // "Imported plan 3".
    EXPECT_EQ(unnamed.Name, QStringLiteral("Imported plan 3"));
    EXPECT_EQ(unnamed.Image.size(), QSize(16, 16)); // images/white.png
    // Imported plans are marked FCreateRem and are never the system plan.
    EXPECT_TRUE(floor.FCreateRem);
    EXPECT_FALSE(floor.IsSystemVzone);

    // Floor 1: Stair opens an imported zone of the hall panel; the placeholder, the one with a child but
    // no place and the one of an unknown panel are not kept; the T100 opens the first zone of panel 2.
    // The main plan's detectors come last and open the hall panel's second zone.
    ASSERT_EQ(hall.Zones().size(), 2);
    // Zones made for detectors are named by number; ZIndex is text ("1") while xmlZoneIndex is an
    // integer (2).
    EXPECT_EQ(hall.Zones()[0]->Name(), QStringLiteral("Imported zone 1"));
    EXPECT_EQ(hall.Zones()[0]->ZIndex(), QStringLiteral("1"));
    EXPECT_EQ(hall.Zones()[1]->Name(), QStringLiteral("Imported zone 2"));
    EXPECT_EQ(hall.Zones()[1]->xmlZoneIndex(), 2);
    ASSERT_EQ(hall.Zones()[0]->sensors().size(), 1);
    ASSERT_EQ(second.Zones().size(), 1);
    ASSERT_EQ(second.Zones()[0]->sensors().size(), 1);
    EXPECT_TRUE(third.Zones().isEmpty());

    // The search goes by CustomName because Name holds the model, as the next check shows.
    const TsensorObject* stair = SensorNamed(site.master, QStringLiteral("Stair"));
    ASSERT_TRUE(stair);
    EXPECT_EQ(stair->Name(), QStringLiteral("VT-OT200"));
    EXPECT_EQ(stair->Model(), QStringLiteral("VT-OT200"));
    EXPECT_EQ(stair->sensType(), QStringLiteral("41"));
    EXPECT_EQ(stair->SensorGroup(), QStringLiteral("FIRE"));
    EXPECT_EQ(stair->loopIndex(), QStringLiteral("1"));
    EXPECT_EQ(stair->NumberinTview(), QStringLiteral("1"));
    EXPECT_TRUE(stair->added());
    EXPECT_DOUBLE_EQ(stair->PosY(), 12.5);
    EXPECT_DOUBLE_EQ(stair->PosX(), 40.25); // "40,25": either decimal mark
    EXPECT_EQ(stair->VzoneID(), floor.ID());
    EXPECT_EQ(stair->PanelID(), hall.ID());
    EXPECT_EQ(stair->Icon().size(), QSize(8, 8)); // from images/SENSORS
    EXPECT_EQ(stair->Filename(), QString()); // the save writes the icon into the project
    // The Stair detector's display settings as the import leaves them; textColor 0xFF000000 is
    // opaque black in ARGB, and -2 is checked as it stands.
    EXPECT_EQ(stair->ImageSize(), 2);
    EXPECT_EQ(stair->FontSize(), 8.0f);
    EXPECT_EQ(stair->textColor(), 0xFF000000u);
    EXPECT_FALSE(stair->hasBackground());
    EXPECT_TRUE(stair->textVisible());
    EXPECT_TRUE(stair->isEnabled());
    EXPECT_EQ(stair->VzoneID_OLD(), -2);

    // The T100 is the only detector of panel 2's only zone, so it is reached by position.
    const TsensorObject& t100 = *second.Zones()[0]->sensors()[0];
    EXPECT_EQ(t100.CustomName(), QStringLiteral("VT-T100"));
    EXPECT_EQ(t100.loopIndex(), QString()); // "LOOP3" has no "."
    EXPECT_EQ(t100.NumberinTview(), QStringLiteral("3"));
    EXPECT_FALSE(t100.added());
    EXPECT_FALSE(t100.Icon().isNull()); // the placeholder

    const TsensorObject* door = SensorNamed(site.master, QStringLiteral("Door"));
    ASSERT_TRUE(door);
    // Door sits on the main plan and in the hall's second zone, while the plan's sensor list holds
    // Door alone; Floor 1 holds the other two detectors.
    EXPECT_EQ(door->VzoneID(), main.ID());
    EXPECT_EQ(door->ZoneID(), hall.Zones()[1]->ID());
    EXPECT_EQ(door->sensType(), QStringLiteral("21"));
    EXPECT_EQ(main.sensors, QList<TsensorObject*> { const_cast<TsensorObject*>(door) });
    EXPECT_EQ(floor.sensors.size(), 2);

    // The sink sees one "plan:name:index" per plan in order, then SetUpWQF_UI, then "finished"
    // with the main plan's name.
    EXPECT_EQ(sink.Calls,
        (QStringList { QStringLiteral("plan:Site plan:0"), QStringLiteral("plan:Floor 1:1"),
            QStringLiteral("plan:Imported plan 3:2"), QStringLiteral("SetUpWQF_UI"),
            QStringLiteral("finished:Site plan") }));
    // Progress lines are matched as whole strings, so any change to their layout breaks these
    // checks; the second panel's line has empty zone and detector fields.
    EXPECT_TRUE(
        sink.Progress.contains(QStringLiteral("L|0|4|Old hall/10.1.1.1|Imported zone 1|[001/1] VT-OT200")));
    EXPECT_TRUE(sink.Progress.contains(QStringLiteral("L|0|0|FELK PANEL 2/10.1.1.2||")));
}

// An imported site, saved and opened again, holds every panel with its zones and detectors as imported:
// a device without a port in the site file included.
TEST(LegacySiteImport, ASavedImportReadsBackFieldByField)
{
    TLegacyFolder folder;
    TImportSite site;
    TRecordingSink sink;
    TLegacySiteImport(site.master, sink, folder.File).loadOldVantorXML(folder.Document());
    ASSERT_EQ(site.master.Panels().size(), 3);

    // The imported plans become save data, and a system plan is added last, which is why the
    // reload holds one more plan than the import.
    QList<TPlanSaveData> plans = TPlanSaveData::FromPlans(site.master.VirtualZones());
    TPlanSaveData system;
    system.ID = QUuid::createUuid();
    system.Name = TProjectRootFile::SystemPlanName;
    system.IsSystemVzone = true;
    plans << system;
    const QString work = FreshFolder();
    // Save returns an empty string on success and the message otherwise, so a failure shows in the
    // assertion.
    ASSERT_EQ(Save(plans, site.master, work), QString());

    TLoadedSite loaded(work);
    // The loader posts exactly one event, "KVP LOADED", and no panel file may fail.
    EXPECT_EQ(loaded.Posted, QStringList { QStringLiteral("KVP LOADED") });
    EXPECT_TRUE(loaded.loader.FailedPanelFiles().isEmpty())
        << loaded.loader.FailedPanelFiles().join(", ").toStdString();
    ASSERT_EQ(loaded.master.Panels().size(), site.master.Panels().size());
    for (const TPanelObject* imported : site.master.Panels()) {
        SCOPED_TRACE(imported->Name().toStdString());
        // Panels are matched by ID, which the save and reload must keep.
        const TPanelObject* read = loaded.master.FindPanelByID(imported->ID());
        ASSERT_TRUE(read);
        EXPECT_EQ(Fields(*read), Fields(*imported));
        // The save writes only zones that hold a detector.
        ASSERT_EQ(read->Zones().size(), imported->Zones().size());
        for (qsizetype z = 0; z < imported->Zones().size(); ++z) {
            const TzoneObject& zone = *imported->Zones()[z];
            EXPECT_EQ(Fields(*read->Zones()[z]), Fields(zone));
            // The loop stops at the shorter list so it never indexes past the end; a count
            // mismatch already shows in the zone's "sensors=" field.
            for (qsizetype i = 0; i < zone.sensors().size() && i < read->Zones()[z]->sensors().size(); ++i)
                EXPECT_EQ(Fields(*read->Zones()[z]->sensors()[i]), Fields(*zone.sensors()[i]));
        }
    }
    // The plans, in order, with their pictures; the system plan last.
    ASSERT_EQ(loaded.master.VirtualZones().size(), site.master.VirtualZones().size() + 1);
    // Plans are compared by position, since the reload keeps their order and puts the system plan
    // after them.
    for (qsizetype p = 0; p < site.master.VirtualZones().size(); ++p) {
        const TvirtualZoneObject& imported = *site.master.VirtualZones()[p];
        const TvirtualZoneObject& read = *loaded.master.VirtualZones()[p];
        EXPECT_EQ(read.ID(), imported.ID());
        EXPECT_EQ(read.Name, imported.Name);
        EXPECT_EQ(read.Image.size(), imported.Image.size());
    }
}

TEST(LegacySiteImport, ASecondImportOfTheSameFileGivesNewIdentifiers)
{
    TLegacyFolder folder;
    TImportSite site;
    TRecordingSink sink;
    // Both imports fill the same master, so the second adds three panels and three plans after the
    // first's.
    TLegacySiteImport(site.master, sink, folder.File).loadOldVantorXML(folder.Document());
    TLegacySiteImport(site.master, sink, folder.File).loadOldVantorXML(folder.Document());
    ASSERT_EQ(site.master.Panels().size(), 6);
    ASSERT_EQ(site.master.VirtualZones().size(), 6);
    QSet<QUuid> ids;
    for (const TPanelObject* panel : site.master.Panels())
        ids << panel->ID();
    for (const TvirtualZoneObject* plan : site.master.VirtualZones())
        ids << plan->ID();
    // Six panels and six plans give 12 GUIDs, and all must differ, so nothing is reused from the
    // file or from the first import.
    EXPECT_EQ(ids.size(), 12);
    // The second file's detectors joined the second file's panels and plans.
    const TPanelObject& hall2 = *site.master.Panels()[3];
    ASSERT_EQ(hall2.Zones().size(), 2);
    // Its detector lands on plan 4, the second import's Floor 1 (index 1 plus the first import's 3
    // plans), not on the first import's Floor 1.
    EXPECT_EQ(hall2.Zones()[0]->sensors()[0]->VzoneID(), site.master.VirtualZones()[4]->ID());
    // Numbering counts every plan in the master: the second import's unnamed third plan is the
    // sixth plan, so "Imported plan 6".
    EXPECT_EQ(site.master.VirtualZones()[5]->Name, QStringLiteral("Imported plan 6"));
    // The second import's second panel is the fifth panel, hence "FELK PANEL 5" against "FELK
    // PANEL 2" in the first import.
    EXPECT_EQ(site.master.Panels()[4]->Name(), QStringLiteral("FELK PANEL 5"));
}

TEST(LegacySiteImport, AFileThatFailsAddsNothing)
{
    // Each case parses a valid panel before it reaches the bad value, so an empty master shows
    // that the work already done is dropped.
    const struct {
        const char* what;
        const char* xml;
        const char* message; // the beginning of the message shown
    } cases[] = {
        { "panel GUID", "<site><devices><p path='{1111' name='A'/></devices></site>",
            "'{1111' is not a valid GUID" },
        { "detector GUID",
            "<site><devices><p path='{11111111-2222-3333-4444-555555555555}'/></devices><zone "
            "name='M'><zones/>"
            "<sensors><s path='nope:LOOP1.1' type='VT-B20'/></sensors></zone></site>",
            "'nope' is not a valid GUID" },
        { "position",
            "<site><devices><p path='{11111111-2222-3333-4444-555555555555}'/></devices><zone "
            "name='M'><zones/>"
            "<sensors><s path='{11111111-2222-3333-4444-555555555555}:LOOP1.1' type='VT-B20'><place "
            "top='x1'/></s>"
            "</sensors></zone></site>",
            "'x1' is not a valid floating point value" },
    };
    for (const auto& c : cases) {
        TImportSite site;
        TRecordingSink sink;
        // A path in the working folder that holds no pictures; only the failure is under test
        // here.
        TLegacySiteImport(site.master, sink, QDir::current().absoluteFilePath(QStringLiteral("x.xml")))
            .loadOldVantorXML(Document(QString::fromLatin1(c.xml)));
        EXPECT_TRUE(site.master.Panels().isEmpty()) << c.what;
        EXPECT_TRUE(site.master.VirtualZones().isEmpty()) << c.what;
        // A failed import sends exactly two calls: the message prefixed "plain:", then
        // "finished:none".
        ASSERT_EQ(sink.Calls.size(), 2) << c.what;
        EXPECT_TRUE(sink.Calls[0].startsWith(QStringLiteral("plain:") + QString::fromLatin1(c.message)))
            << c.what << ": " << sink.Calls[0].toStdString();
        EXPECT_EQ(sink.Calls[1], QStringLiteral("finished:none")) << c.what;
    }
}

// Each case stops early on a missing section; what was read before the stop is kept, and the calls
// show how far the import got.
TEST(LegacySiteImport, MissingPartsEndTheImportWithWhatWasRead)
{
    const struct {
        const char* what;
        const char* xml;
        int panels;
        int plans;
        const char* calls;
    } cases[] = {
        { "no devices", "<site><zone name='M'/></site>", 0, 0, "finished:none" },
        { "no main plan", "<site><devices><p name='A'/></devices></site>", 1, 0,
            "SetUpWQF_UI|finished:none" },
        // Without further plans the main plan's detectors are not read.
        { "no further plans",
            "<site><devices><p path='{11111111-2222-3333-4444-555555555555}'/></devices><zone name='M'>"
            "<sensors><s path='{11111111-2222-3333-4444-555555555555}:LOOP1.1' "
            "type='VT-B20'/></sensors></zone></site>",
            1, 1, "plan:M:0|SetUpWQF_UI|finished:M" },
    };
    for (const auto& c : cases) {
        TImportSite site;
        TRecordingSink sink;
        TLegacySiteImport(site.master, sink, QDir::current().absoluteFilePath(QStringLiteral("x.xml")))
            .loadOldVantorXML(Document(QString::fromLatin1(c.xml)));
        EXPECT_EQ(site.master.Panels().size(), c.panels) << c.what;
        EXPECT_EQ(site.master.VirtualZones().size(), c.plans) << c.what;
        EXPECT_EQ(sink.Calls.join(QLatin1Char('|')), QString::fromLatin1(c.calls)) << c.what;
        // In none of the cases does a panel get a zone, since zones come only from detectors that
        // are read.
        for (const TPanelObject* panel : site.master.Panels())
            EXPECT_TRUE(panel->Zones().isEmpty()) << c.what;
    }
}

// A picture is taken only by a plain name inside the picture folder, and nothing is written
// outside it or through a link.
TEST(LegacySiteImport, PicturesAreTakenByPlainNameFromThePictureFolderOnly)
{
    TLegacyFolder folder;
    const QDir work = QDir::current();
    // These pictures sit one level above the picture folder, where the "up" and "back" plans
    // point.
    WritePicture(work.absoluteFilePath(QStringLiteral("site/outside.png")), Qt::yellow, 5, 5, "PNG");
    WritePicture(work.absoluteFilePath(QStringLiteral("site/link_target.bmp")), Qt::yellow, 6, 6, "BMP");
    // A twin that is a link out of the folder, and a name whose place is held by a dangling link.
    ASSERT_TRUE(QFile::link(work.absoluteFilePath(QStringLiteral("site/link_target.bmp")),
        folder.Images + QStringLiteral("/linked.bmp")));
    WritePicture(folder.Images + QStringLiteral("/held.bmp"), Qt::blue, 7, 7, "BMP");
    ASSERT_TRUE(QFile::link(work.absoluteFilePath(QStringLiteral("site/nowhere.png")),
        folder.Images + QStringLiteral("/held.png")));
    // Six plans in order: M with site.png, then up (parent path with "/"), path (a subfolder),
    // back (parent path with a backslash), linked and held.
    const QString xml = QStringLiteral("<site><devices/><zone name='M' image='site.png'><zones>"
                                       "<p name='up' image='../outside.png'/>"
                                       "<p name='path' image='SENSORS/VT-OT200.png'/>"
                                       "<p name='back' image='..\\outside.png'/>"
                                       "<p name='linked' image='linked.png'/>"
                                       "<p name='held' image='held.png'/>"
                                       "</zones></zone></site>");
    TImportSite site;
    TRecordingSink sink;
    TLegacySiteImport(site.master, sink, folder.File).loadOldVantorXML(Document(xml));
    ASSERT_EQ(site.master.VirtualZones().size(), 6);
    EXPECT_FALSE(site.master.VirtualZones()[0]->Image.isNull());
    // Plans 1 to 4 get no picture: two parent paths, a subfolder path and a .bmp twin that is a
    // link leading out of the folder.
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(site.master.VirtualZones()[i]->Image.isNull())
            << site.master.VirtualZones()[i]->Name.toStdString();
    // No .png copy is made for the linked twin.
    EXPECT_FALSE(QFileInfo::exists(folder.Images + QStringLiteral("/linked.png")));
    // The twin is read; the link standing where its copy would go is left alone (nothing is written
    // through it).
    EXPECT_EQ(site.master.VirtualZones()[5]->Image.size(), QSize(7, 7));
    // The dangling link at held.png still points nowhere, so nothing was written through it.
    EXPECT_FALSE(QFileInfo::exists(work.absoluteFilePath(QStringLiteral("site/nowhere.png"))));
    // Neither parent path caused outside.png to be copied into the working folder.
    EXPECT_FALSE(QFileInfo::exists(work.absoluteFilePath(QStringLiteral("outside.png"))));
}

TEST(LegacySiteImport, PictureFolderBesideTheExport)
{
    // When the export's own folder is named exactly "cfg", its parent is joined with the given
    // sub-path: "/s/cfg/site.xml" with "images" gives "/s/images".
    EXPECT_EQ(TLegacySiteImport::PictureFolder(QStringLiteral("/s/cfg/site.xml"), QStringLiteral("images")),
        QStringLiteral("/s/images"));
    EXPECT_EQ(
        TLegacySiteImport::PictureFolder(QStringLiteral("/s/cfg/site.xml"), QStringLiteral("images/SENSORS")),
        QStringLiteral("/s/images/SENSORS"));
    // Any other export folder is returned as it stands, here "/cfg/a" with no sub-path added, even
    // though "cfg" appears higher up.
    EXPECT_EQ(TLegacySiteImport::PictureFolder(QStringLiteral("/cfg/a/site.xml"), QStringLiteral("images")),
        QStringLiteral("/cfg/a"));
    // Only the export's own folder changes, whatever the path above it holds.
    EXPECT_EQ(
        TLegacySiteImport::PictureFolder(QStringLiteral("/cfgdata/cfg/site.xml"), QStringLiteral("images")),
        QStringLiteral("/cfgdata/images"));
    // The match is case-sensitive, so "Cfg" does not count.
    EXPECT_EQ(TLegacySiteImport::PictureFolder(QStringLiteral("/s/Cfg/site.xml"), QStringLiteral("images")),
        QStringLiteral("/s/Cfg"));
}
