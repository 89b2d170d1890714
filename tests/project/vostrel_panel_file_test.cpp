/*
 * Tests that Vostrel panels are written to their own panel files and read back into an equal site.
 * Most tests build a fixture site, save it into a fresh folder, take a snapshot of the files, and
 * check the XML shape with RootOf, ChildNames and Containers. They then load it back through
 * TLoadedSite, or feed panel XML straight to ProcessVostrelPanelNode. Round trips save the loaded
 * site again and require the same bytes. Other cases cover left-out areas and items, the older
 * single-file layout with Base64 pictures, read errors, and a window handler that throws.
 */
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/value_text.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "project/designer_project_loader.h"
#include "project/panel_file_readers.h"
#include "project/project_root_file.h"
#include "project_test_support.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <memory>

using vantor::fixture::TSite;
using vantor::fixture::TSiteOptions;
using namespace vantor::test;

namespace {

// One Vostrel and one Kelto panel sit next to the fixture's fire panels, so the root file lists
// records from all three families.
TSiteOptions AllFamilies()
{
    TSiteOptions options;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    return options;
}

// Converting both icons to one pixel format makes the comparison about pixels, not about how each
// image is stored.
QImage Argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// An area's children are PROPERTY elements plus one container for each item kind it writes;
// dropping PROPERTY leaves the containers, in file order.
QStringList Containers(const QDomElement& area)
{
    QStringList names;
    for (const QString& name : ChildNames(area))
        if (name != QLatin1String("PROPERTY"))
            names << name;
    return names;
}

// Compares plan membership, position, name, icon file and icon pixels; the other presentation
// fields are not checked here.
void ExpectSamePlacement(const TPlanItemPresentation& after, const TPlanItemPresentation& before)
{
    EXPECT_EQ(after.Added, before.Added);
    EXPECT_EQ(after.VZoneID, before.VZoneID);
    EXPECT_EQ(after.SubZoneId, before.SubZoneId);
    EXPECT_EQ(after.PosX, before.PosX);
    EXPECT_EQ(after.CustomName(), before.CustomName());
    EXPECT_EQ(after.Filename, before.Filename);
    EXPECT_EQ(Argb(after.Icon()), Argb(before.Icon()));
}

} // namespace

TEST(VostrelPanelFile, ASiteOfAllThreeFamiliesSavesAndLoadsBackEqual)
{
    TSite site(AllFamilies());
    TVostrelPanel& panel = *site.VostrelPanels[0];
    const QString work = FreshFolder();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const TFiles files = ReadAll(work);

    // Root records are numbered across the families: Vostrel, then Kelto, then fire panels.
    const QDomElement panels = RootOf(files.at(QStringLiteral("project.kvp"))).firstChildElement("PANELS");
    // Panel_3 is checked below as the master's first fire panel; Panel_4 is checked only by name.
    EXPECT_EQ(ChildNames(panels), QStringList({ "Panel_1", "Panel_2", "Panel_3", "Panel_4" }));
    EXPECT_EQ(
        panels.firstChildElement("Panel_1").attribute("PATH"), TProjectRootFile::PanelFilePath(panel.ID));
    EXPECT_EQ(panels.firstChildElement("Panel_2").attribute("PATH"),
        TProjectRootFile::PanelFilePath(site.KeltoPanels[0]->ID));
    EXPECT_EQ(panels.firstChildElement("Panel_3").attribute("PATH"),
        TProjectRootFile::PanelFilePath(site.Master.Panels()[0]->ID()));

    const QByteArray bytes = files.at(TProjectRootFile::PanelFilePath(panel.ID));
    // The panel file starts with the XML declaration and a newline, which InlinePanelElement
    // strips; on failure the first 80 bytes are printed.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PANEL GUID=\""))
        << bytes.left(80).data();
    const QDomElement root = RootOf(bytes);
    EXPECT_EQ(ChildNames(root),
        QStringList({ "AREAS", "VOSTREL_GENERALSETTINGS", "VOSTREL_USERS", "VOSTREL_TIMESLOTS",
            "VOSTREL_COMMUNICATOR" }));
    const QDomElement areas = root.firstChildElement("AREAS");
    EXPECT_EQ(areas.attribute("ID"), "VOSTREL_AREAS");
    // AREA_n follows the area's position in the panel, four areas here.
    EXPECT_EQ(ChildNames(areas), QStringList({ "AREA_1", "AREA_2", "AREA_3", "AREA_4" }));
    const QDomElement first = areas.firstChildElement("AREA_1");
    EXPECT_EQ(Containers(first),
        QStringList({ "VOSTREL_CAMERAS", "VOSTREL_ZONES", "VOSTREL_DEVICES", "VOSTREL_PGMS" }));
    EXPECT_EQ(ChildNames(first.firstChildElement("VOSTREL_CAMERAS")),
        QStringList({ "SENSOR_CAM_1", "SENSOR_CAM_2" }));
    EXPECT_EQ(ChildNames(first.firstChildElement("VOSTREL_ZONES")),
        QStringList({ "VOSTREL_ZONE_1", "VOSTREL_ZONE_2", "VOSTREL_ZONE_3" }));
    // The second area writes properties only, with no item containers.
    EXPECT_TRUE(Containers(areas.firstChildElement("AREA_2")).isEmpty());
    EXPECT_EQ(Containers(areas.firstChildElement("AREA_3")), QStringList({ "VOSTREL_PGMS" }));
    EXPECT_EQ(
        Containers(areas.firstChildElement("AREA_4")), QStringList({ "VOSTREL_CAMERAS", "VOSTREL_DEVICES" }));
    // Unplaced items now lie on the system plan, in memory too; icons are in the file set.
    const TVostrelArea& area1 = *panel.VostrelAreas()[0];
    EXPECT_EQ(area1.VostrelZones().At(1)->VZoneID, site.SystemPlanId());
    EXPECT_EQ(area1.Sensors().At(1)->VzoneID(), site.SystemPlanId());
    EXPECT_EQ(panel.VostrelAreas()[2]->VostrelPGMs().At(0)->VZoneID, site.SystemPlanId());
    // Zone and output icons are separate files named by each item's Filename, so those keys are in
    // the set.
    EXPECT_TRUE(files.count(area1.VostrelZones().At(0)->Filename));
    EXPECT_TRUE(files.count(area1.VostrelPGMs().At(0)->Filename));

    // Reads the same folder into a fresh designer master, then compares field by field with the
    // objects that were saved.
    TLoadedSite loaded(work);
    // Exactly one status text, the finished message, means nothing else was posted during the
    // load.
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    ASSERT_EQ(loaded.vostrel.VostrelPanels().size(), 1);
    const TVostrelPanel& back = *loaded.vostrel.VostrelPanels()[0];
    EXPECT_EQ(back.ID, panel.ID);
    EXPECT_EQ(back.PanelName, panel.PanelName);
    EXPECT_EQ(back.Port, panel.Port);
    EXPECT_EQ(back.PCID, panel.PCID);
    ASSERT_EQ(back.VostrelAreas().size(), panel.VostrelAreas().size());
    // Areas and their items are matched by index, so the load must keep the saved order.
    for (std::size_t a = 0; a < panel.VostrelAreas().size(); ++a) {
        const TVostrelArea& before = *panel.VostrelAreas()[a];
        const TVostrelArea& after = *back.VostrelAreas()[a];
        EXPECT_EQ(after.ID, before.ID);
        EXPECT_EQ(after.Name, before.Name);
        EXPECT_EQ(after.ExitTime, before.ExitTime);
        EXPECT_EQ(after.IndexPosition, before.IndexPosition);
        // Every camera, zone, device and output comes back, with its place and icon.
        ASSERT_EQ(after.Sensors().Count(), before.Sensors().Count());
        for (int i = 0; i < before.Sensors().Count(); ++i) {
            EXPECT_EQ(after.Sensors().At(i)->ID(), before.Sensors().At(i)->ID());
            EXPECT_EQ(after.Sensors().At(i)->URL(), before.Sensors().At(i)->URL());
            EXPECT_EQ(Argb(after.Sensors().At(i)->Icon()), Argb(before.Sensors().At(i)->Icon()));
        }
        ASSERT_EQ(after.VostrelZones().Count(), before.VostrelZones().Count());
        for (int i = 0; i < before.VostrelZones().Count(); ++i) {
            const TVostrelZone& z = *after.VostrelZones().At(i);
            const TVostrelZone& o = *before.VostrelZones().At(i);
            EXPECT_EQ(z.ID, o.ID);
            EXPECT_EQ(z.Areas, o.Areas);
            EXPECT_EQ(z.MODS, o.MODS);
            EXPECT_EQ(z.Attraux, o.Attraux);
            // Each zone keeps its own connection settings.
            EXPECT_EQ(z.ZoneSettings().PulsCountTimer(), o.ZoneSettings().PulsCountTimer());
            ExpectSamePlacement(z, o);
        }
        ASSERT_EQ(after.VostrelDevices().Count(), before.VostrelDevices().Count());
        for (int i = 0; i < before.VostrelDevices().Count(); ++i) {
            EXPECT_EQ(after.VostrelDevices().At(i)->Fields, before.VostrelDevices().At(i)->Fields);
            ExpectSamePlacement(*after.VostrelDevices().At(i), *before.VostrelDevices().At(i));
        }
        ASSERT_EQ(after.VostrelPGMs().Count(), before.VostrelPGMs().Count());
        for (int i = 0; i < before.VostrelPGMs().Count(); ++i) {
            EXPECT_EQ(after.VostrelPGMs().At(i)->PGM4Mode, before.VostrelPGMs().At(i)->PGM4Mode);
            EXPECT_EQ(after.VostrelPGMs().At(i)->Areas, before.VostrelPGMs().At(i)->Areas);
            ExpectSamePlacement(*after.VostrelPGMs().At(i), *before.VostrelPGMs().At(i));
        }
    }
    // Two users with two area entries each keep their own.
    ASSERT_EQ(back.VostrelUsers.size(), 2u);
    // Area entries are text; both users share area 4 but keep their own first entry.
    EXPECT_EQ(back.VostrelUsers[0]->Areas, QStringList({ "1", "4" }));
    EXPECT_EQ(back.VostrelUsers[1]->Areas, QStringList({ "2", "4" }));
    // The time slots, communicator and general settings sections each come back as an object.
    ASSERT_TRUE(back.VostrelTimeSlots && back.VostrelCommunicator && back.VostrelGeneralSettings);

    // Items are on their plans again: the drawn plan and the system plan.
    EXPECT_EQ(loaded.master.VostrelCameras().size(), 3);
    const TvirtualZoneObject* drawn = loaded.master.VirtualZones()[0];
    // The drawn plan is the first virtual zone and the system plan the last; each kind of item
    // splits between the two.
    const TvirtualZoneObject* system = loaded.master.VirtualZones().last();
    EXPECT_EQ(drawn->VostrelZones.size(), 2);
    EXPECT_EQ(system->VostrelZones.size(), 1);
    EXPECT_EQ(drawn->VostrelPGMs.size(), 1);
    EXPECT_EQ(system->VostrelPGMs.size(), 1);
    EXPECT_EQ(drawn->VostrelDevices.size(), 1);
    EXPECT_EQ(system->VostrelDevices.size(), 1);
    // Vostrel: three zones, two outputs, two devices; Kelto: two zones, three sirens.
    EXPECT_EQ(loaded.recorder.PlanItems.size(), 12);
    // The window hears of six cameras, more than the master's three Vostrel cameras.
    EXPECT_EQ(loaded.recorder.Cameras.size(), 6);

    // Save, load, save: the same files, byte for byte.
    ASSERT_EQ(Save(loaded.Plans, loaded.master, work), QString());
    ExpectSameFiles(ReadAll(work), files);
}

// Areas without items and skipped items are not in the file (so a load does not bring them back); the
// numbers of the others stay as they were.
TEST(VostrelPanelFile, LeftOutAreasAndSkippedItemsLeaveGapsInTheNumbering)
{
    TSite site(AllFamilies());
    TVostrelPanel& panel = *site.VostrelPanels[0];
    // HasItems false leaves the second area out of the file; IsSkipped leaves out a single item.
    panel.VostrelAreas()[1]->HasItems = false;
    panel.VostrelAreas()[0]->VostrelZones().At(1)->IsSkipped = true;
    panel.VostrelAreas()[2]->VostrelPGMs().At(0)->IsSkipped = true;
    const QString work = FreshFolder();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const QDomElement areas
        = RootOf(ReadAll(work).at(TProjectRootFile::PanelFilePath(panel.ID))).firstChildElement("AREAS");
    // AREA_2 is missing but AREA_3 and AREA_4 keep their numbers, so the number is the saved
    // position, not a running count.
    EXPECT_EQ(ChildNames(areas), QStringList({ "AREA_1", "AREA_3", "AREA_4" }));
    EXPECT_EQ(ChildNames(areas.firstChildElement("AREA_1").firstChildElement("VOSTREL_ZONES")),
        QStringList({ "VOSTREL_ZONE_1", "VOSTREL_ZONE_3" }));
    // The area whose only output was left out is kept, with no container for its outputs.
    EXPECT_TRUE(Containers(areas.firstChildElement("AREA_3")).isEmpty());

    TLoadedSite loaded(work);
    ASSERT_EQ(loaded.vostrel.VostrelPanels().size(), 1);
    const TVostrelPanel& back = *loaded.vostrel.VostrelPanels()[0];
    // Only three areas come back, so loaded index 1 is the saved third area.
    ASSERT_EQ(back.VostrelAreas().size(), 3u);
    // The stored index positions are kept.
    EXPECT_EQ(back.VostrelAreas()[1]->IndexPosition, 2);
    EXPECT_EQ(back.VostrelAreas()[2]->IndexPosition, 3);
    // The skipped zone is gone, which leaves two zones in the first area.
    EXPECT_EQ(back.VostrelAreas()[0]->VostrelZones().Count(), 2);
    // The second loaded area is the former third area, whose only output was skipped.
    EXPECT_TRUE(back.VostrelAreas()[1]->VostrelPGMs().IsEmpty());
}

// A kind of item whose items were all left out has no container in the file, in either intruder family:
// the load reads no items of that kind, and the next save writes the same files, byte for byte.
TEST(VostrelPanelFile, AKindWithEveryItemLeftOutSavesLoadsAndSavesTheSameFiles)
{
    TSite site(AllFamilies());
    TVostrelPanel& vostrel = *site.VostrelPanels[0];
    TKeltoPanel& kelto = *site.KeltoPanels[0];
    // Left out, as the installer does for what the panel does not use; nothing of it is placed.
    const auto leaveOut = [](auto& items, auto at, auto count) {
        for (decltype(count) i = 0; i < count; ++i) {
            auto& item = *at(items, i);
            item.IsSkipped = true;
            item.Added = false;
        }
    };
    const auto vostrelAt = [](auto& list, int i) { return list.At(i); };
    const auto keltoAt = [](auto& list, std::size_t i) { return list[i].get(); };
    // The third area's only output.
    TVostrelArea& third = *vostrel.VostrelAreas()[2];
    leaveOut(third.VostrelPGMs(), vostrelAt, third.VostrelPGMs().Count());
    // The first Kelto area's sirens, taken off their plans first.
    TKeltoSirenList* sirens = nullptr;
    // Picks the first Kelto area with a non-empty siren list; the assertion below requires that
    // the fixture has one.
    for (const auto& area : kelto.KeltoAreas())
        if (TKeltoSirenList* list = area->KeltoSirens(); !sirens && list && !list->empty())
            sirens = list;
    ASSERT_NE(sirens, nullptr);
    // Removing the sirens from every plan first means no plan lists an item that the file will not
    // hold.
    for (const auto& siren : *sirens)
        for (TvirtualZoneObject* plan : site.Master.VirtualZones())
            plan->KeltoSirens.removeAll(siren.get());
    leaveOut(*sirens, keltoAt, sirens->size());

    const QString work = FreshFolder();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const TFiles files = ReadAll(work);
    const QByteArray vostrelFile = files.at(TProjectRootFile::PanelFilePath(vostrel.ID));
    const QByteArray keltoFile = files.at(TProjectRootFile::PanelFilePath(kelto.ID));
    // An empty container is an element named as its ID with nothing inside.
    const QRegularExpression emptyContainer(QStringLiteral(R"(<(\w+) ID="\1"/>)"));
    // Neither panel file may contain such an element; the whole file is printed on failure.
    for (const QByteArray& file : { vostrelFile, keltoFile })
        EXPECT_FALSE(emptyContainer.match(QString::fromUtf8(file)).hasMatch()) << file.data();
    EXPECT_TRUE(
        Containers(RootOf(vostrelFile).firstChildElement("AREAS").firstChildElement("AREA_3")).isEmpty());

    TLoadedSite loaded(work);
    // ASSERT makes the second save run only after a load that posted nothing but the finished
    // message.
    ASSERT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    ASSERT_EQ(Save(loaded.Plans, loaded.master, work), QString());
    ExpectSameFiles(ReadAll(work), files);
}

TEST(VostrelPanelFile, TheOlderSingleFileLayoutTakesPicturesFromBase64Text)
{
    TSite site(AllFamilies());
    const TVostrelPanel& panel = *site.VostrelPanels[0];
    const QString work = FreshFolder();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const TFiles files = ReadAll(work);

    // The older layout: the Vostrel panel element inside its section of the root file, with every picture
    // as Base64 text; no panel files.
    const QString old = WriteOlderLayout(work,
        OlderLayoutRoot(files,
            "<PANELS/><VOSTREL_JORV_SECTION ID=\"VOSTREL_JORV_SECTION\"><VOSTREL_PANELS "
            "ID=\"VOSTREL_PANELS\">"
                + InlinePanelElement(files, TProjectRootFile::PanelFilePath(panel.ID))
                + "</VOSTREL_PANELS></VOSTREL_JORV_SECTION>"));

    // The older folder holds only the root file and an empty config/images, so every picture has
    // to come from the Base64 text.
    TLoadedSite loaded(old);
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    // Refused collects the paths of pictures the readers could not load.
    EXPECT_TRUE(loaded.recorder.Refused.isEmpty()) << loaded.recorder.Refused.join(' ').toStdString();
    ASSERT_EQ(loaded.vostrel.VostrelPanels().size(), 1);
    const TVostrelArea& before = *panel.VostrelAreas()[0];
    const TVostrelArea& after = *loaded.vostrel.VostrelPanels()[0]->VostrelAreas()[0];
    // Icons are compared for the first area only: all of its zones, its first output and its first
    // sensor.
    for (int i = 0; i < before.VostrelZones().Count(); ++i)
        EXPECT_EQ(Argb(after.VostrelZones().At(i)->Icon()), Argb(before.VostrelZones().At(i)->Icon()));
    EXPECT_EQ(Argb(after.VostrelPGMs().At(0)->Icon()), Argb(before.VostrelPGMs().At(0)->Icon()));
    EXPECT_EQ(Argb(after.Sensors().At(0)->Icon()), Argb(before.Sensors().At(0)->Icon()));
    // Saved again, the older site becomes the current layout with the same Vostrel panel file.
    ASSERT_EQ(Save(loaded.Plans, loaded.master, old), QString());
    const QString path = TProjectRootFile::PanelFilePath(panel.ID);
    // Only the Vostrel panel file is compared, each side wrapped in a one-entry set; the other
    // files are not compared.
    ExpectSameFiles({ { path, ReadAll(old).at(path) } }, { { path, files.at(path) } });
}

TEST(VostrelPanelFile, AFailedPanelStaysOutOfTheSiteAndSaysWhichStepFailed)
{
    // A minimal panel body with one area; @INDEX@ and @ITEMS@ are filled in for each case.
    const QByteArray area = "<AREAS ID=\"VOSTREL_AREAS\"><AREA_1 ID=\"VOSTREL_AREA\">"
                            "<PROPERTY ID=\"ID\" VALUE=\"{5A17E002-1D2C-4B3A-8F01-020304050607}\"/>"
                            "<PROPERTY ID=\"INDEX_POSITION\" VALUE=\"@INDEX@\"/>@ITEMS@</AREA_1></AREAS>";
    const QByteArray badZone
        = "<VOSTREL_ZONES ID=\"VOSTREL_ZONES\"><VOSTREL_ZONE_1>"
          "<PROPERTY ID=\"ZONE_ID\" VALUE=\"not a guid\"/></VOSTREL_ZONE_1></VOSTREL_ZONES>";
    // Each case breaks one step, and the thrown message must start with the prefix for that step.
    struct Case {
        const char* name;
        QByteArray guid, index, items;
        const char* message;
    };
    const Case cases[] = {
        { "bad panel GUID", "{nope}", "0", "", "Error loading Vostrel Panel " },
        { "bad index position", "{5A17E001-1D2C-4B3A-8F01-020304050607}", "x", "", "Error Creating areas " },
        { "bad zone record", "{5A17E001-1D2C-4B3A-8F01-020304050607}", "0", badZone,
            "Error Creating areas " },
    };
    for (const Case& c : cases) {
        // A fresh master, Vostrel master and reader for each case, so a panel kept by one case
        // cannot hide a failure in the next.
        TMasterObject master { TProgramMode::Designer };
        TVostrelMaster vostrel;
        master.SetVostrelMaster(&vostrel);
        TReadRecorder recorder;
        TPanelFileReaders readers(master, recorder, QDir::currentPath());
        QByteArray text = "<PANEL GUID=\"" + c.guid
            + "\" Type=\"VOSTREL_V64\" PanelName=\"V\" IP=\"1.2.3.4\" "
              "PORT=\"502\" PCID=\"\">"
            + area + "</PANEL>";
        // replace returns the array, so both placeholders are filled in one chain; an empty items
        // value simply removes @ITEMS@.
        text.replace("@INDEX@", c.index).replace("@ITEMS@", c.items);
        QDomDocument document;
        // The text must be well-formed XML, so that any failure comes from the reader and not from
        // the parser.
        ASSERT_TRUE(static_cast<bool>(document.setContent(text))) << c.name;
        try {
            // Version 2.0 is the KVP_VERSION that the current layout writes and that
            // OlderLayoutRoot strips.
            readers.ProcessVostrelPanelNode(document.documentElement(), QStringLiteral("2.0"));
            // Reached only when no EVantorError was thrown.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EVantorError& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(c.message)))
                << c.name << ": " << e.Message().toStdString();
        }
        // Whichever step failed, nothing of the panel is left in the Vostrel master.
        EXPECT_TRUE(vostrel.VostrelPanels().isEmpty()) << c.name;
    }
}

namespace {

// A window whose plan-item handler fails.
class TFailingRecorder : public TReadRecorder {
public:
    // Throws for every plan item it is given, so the readers meet a failure from the window.
    void PlanItemRead(TPlanItemPresentation&, TvirtualZoneObject*) override
    {
        throw EVantorError(QStringLiteral("window failed"));
    }
};

} // namespace

TEST(VostrelPanelFile, AreasAnswerOnlyForThemselvesAndOnlyCamerasAreShownAsCameras)
{
    // Two areas without their own index position or name; the output below the first has both, and the
    // first area holds a sensor that is not a camera.
    const QByteArray text
        = "<PANEL GUID=\"{5A17E001-1D2C-4B3A-8F01-020304050607}\" Type=\"VOSTREL_V64\" PanelName=\"V\" "
          "IP=\"1.2.3.4\" PORT=\"502\"><AREAS ID=\"VOSTREL_AREAS\">"
          "<AREA_1 ID=\"VOSTREL_AREA\"><PROPERTY ID=\"ID\" VALUE=\"{5A17E002-1D2C-4B3A-8F01-020304050607}\"/>"
          "<VOSTREL_CAMERAS ID=\"VOSTREL_CAMERAS\"><SENSOR_CAM_1>"
          "<PROPERTY ID=\"ID\" VALUE=\"{5A17E005-1D2C-4B3A-8F01-020304050607}\"/>"
          "<PROPERTY ID=\"SensType\" VALUE=\"10\"/></SENSOR_CAM_1></VOSTREL_CAMERAS>"
          "<VOSTREL_PGMS ID=\"VOSTREL_PGMS\"><VOSTREL_PGM_1>"
          "<PROPERTY ID=\"NAME\" VALUE=\"Output\"/><PROPERTY ID=\"INDEX_POSITION\" VALUE=\"9\"/>"
          "<PROPERTY ID=\"PGM_ID\" VALUE=\"{5A17E003-1D2C-4B3A-8F01-020304050607}\"/>"
          "<PROPERTY ID=\"ADDED\" VALUE=\"false\"/><PROPERTY ID=\"HASBACKGROUND\" VALUE=\"false\"/>"
          "<PROPERTY ID=\"TEXTBACKGROUNDCOLOR\" VALUE=\"-16777216\"/><PROPERTY ID=\"FONTSIZE\" VALUE=\"10\"/>"
          "<PROPERTY ID=\"POSX\" VALUE=\"1\"/><PROPERTY ID=\"POSY\" VALUE=\"2\"/>"
          "<PROPERTY ID=\"TEXTCOLOR\" VALUE=\"-16777216\"/>"
          "<PROPERTY ID=\"VZONE_ID\" VALUE=\"{00000000-0000-0000-0000-000000000000}\"/>"
          "<PROPERTY ID=\"TEXTVISIBLE\" VALUE=\"true\"/><PROPERTY ID=\"TEXTBOLD\" VALUE=\"false\"/>"
          "<PROPERTY ID=\"IMAGESIZE\" VALUE=\"5\"/></VOSTREL_PGM_1></VOSTREL_PGMS></AREA_1>"
          "<AREA_2 ID=\"VOSTREL_AREA\"><PROPERTY ID=\"ID\" VALUE=\"{5A17E004-1D2C-4B3A-8F01-020304050607}\"/>"
          "</AREA_2></AREAS></PANEL>";
    QDomDocument document;
    ASSERT_TRUE(static_cast<bool>(document.setContent(text)));

    TMasterObject master { TProgramMode::Designer };
    TVostrelMaster vostrel;
    master.SetVostrelMaster(&vostrel);
    TReadRecorder recorder;
    TPanelFileReaders readers(master, recorder, QDir::currentPath());
    // The hand-written panel is read straight through the panel readers, with no loader or folder.
    readers.ProcessVostrelPanelNode(document.documentElement(), QStringLiteral("2.0"));
    ASSERT_EQ(vostrel.VostrelPanels().size(), 1);
    // From here on the test owns the panel; the unique_ptr frees it, since no TLoadedSite does.
    std::unique_ptr<TVostrelPanel> panel(vostrel.VostrelPanels()[0]);
    ASSERT_EQ(panel->VostrelAreas().size(), 2u);
    // Areas without INDEX_POSITION take their list position, 0 and 1, and a missing name stays
    // empty; the output's own value 9 does not pass up to the area.
    EXPECT_EQ(panel->VostrelAreas()[0]->IndexPosition, 0);
    EXPECT_EQ(panel->VostrelAreas()[0]->Name, QString());
    EXPECT_EQ(panel->VostrelAreas()[1]->IndexPosition, 1);
    EXPECT_EQ(panel->VostrelAreas()[0]->VostrelPGMs().At(0)->indexPosition, 9);
    // The sensor belongs to its area, but is neither a site camera nor shown as one.
    EXPECT_EQ(panel->VostrelAreas()[0]->Sensors().Count(), 1);
    // Because of its SensType, the sensor stays in its area's list but is counted as a camera
    // nowhere.
    EXPECT_TRUE(master.VostrelCameras().isEmpty());
    EXPECT_TRUE(master.AllCameras().isEmpty());
    EXPECT_TRUE(recorder.Cameras.isEmpty());
    // The output is still passed to the window as the one plan item.
    EXPECT_EQ(recorder.PlanItems.size(), 1);
}

TEST(VostrelPanelFile, APanelStaysInTheSiteWhenTheWindowFailsToShowIt)
{
    TSite site(AllFamilies());
    const QString work = FreshFolder();
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());
    const QDomElement root
        = RootOf(ReadAll(work).at(TProjectRootFile::PanelFilePath(site.VostrelPanels[0]->ID)));

    TMasterObject master { TProgramMode::Designer };
    TVostrelMaster vostrel;
    master.SetVostrelMaster(&vostrel);
    // The failing recorder makes the window throw while the panel is being read.
    TFailingRecorder recorder;
    TPanelFileReaders readers(master, recorder, work);
    EXPECT_THROW(readers.ProcessVostrelPanelNode(root, QStringLiteral("2.0")), EVantorError);
    // Whatever the window made of it, the panel is in the site, so nothing points into a freed panel.
    ASSERT_EQ(vostrel.VostrelPanels().size(), 1);
    const TVostrelArea& first = *vostrel.VostrelPanels()[0]->VostrelAreas()[0];
    ASSERT_FALSE(master.VostrelCameras().isEmpty());
    // Compared by pointer: the master's first Vostrel camera is the object held in the panel's
    // first area.
    EXPECT_EQ(master.VostrelCameras().first(), first.Sensors().At(0));
    // No TLoadedSite is used here, so the test frees the panels itself.
    qDeleteAll(vostrel.VostrelPanels());
}
