/*
 * Round-trips a site with one Kelto panel through a save and a load. The saved panel file's layout
 * is checked as XML, and the loaded panel is compared with the original area by area and item by
 * item. A second save must then reproduce the files byte for byte. Another test gives the panel
 * reader an area whose INDEX_POSITION is not a number and checks that the error keeps the panel
 * out of the Kelto master. TSite builds the site, Save and ReadAll write and collect the files,
 * and TLoadedSite reads the folder back.
 */
#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/services/vantor_error.h"
#include "model/vostrel/vostrel_master.h"
#include "project/designer_project_loader.h"
#include "project/panel_file_readers.h"
#include "project/panel_read_sink.h"
#include "project/project_file_set.h"
#include "project/project_load_sink.h"
#include "project/project_root_file.h"
#include "project/save_kvp_thread.h"
#include "project_test_support.h"
#include "site_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <map>

using vantor::fixture::TSite;
using vantor::fixture::TSiteOptions;
using namespace vantor::test;

namespace {

TSiteOptions WithKelto()
{
    // A site with a single Kelto panel; every other option keeps its default.
    TSiteOptions options;
    options.KeltoPanels = 1;
    return options;
}

// Compares the fields that Kelto zones and sirens share, so one template serves both. Icons are
// converted to ARGB32 first, so images with equal pixels compare equal whatever format each one
// was decoded into.
template <typename Item> void ExpectSameItem(const Item& after, const Item& before)
{
    EXPECT_EQ(after.ID, before.ID);
    EXPECT_EQ(after.Name, before.Name);
    EXPECT_EQ(after.CustomName(), before.CustomName());
    EXPECT_EQ(after.ZoneType, before.ZoneType);
    EXPECT_EQ(after.indexPosition, before.indexPosition);
    EXPECT_EQ(after.PosX, before.PosX);
    EXPECT_EQ(after.Added, before.Added);
    EXPECT_EQ(after.VZoneID, before.VZoneID);
    EXPECT_EQ(after.SubZoneId, before.SubZoneId);
    EXPECT_EQ(after.Filename, before.Filename);
    EXPECT_EQ(after.Icon().convertToFormat(QImage::Format_ARGB32),
        before.Icon().convertToFormat(QImage::Format_ARGB32));
}

} // namespace

TEST(KeltoPanelFile, SavesEveryAreaAndItemAndLoadsThemBackEqual)
{
    TSite site(WithKelto());
    TKeltoPanel& panel = *site.KeltoPanels[0];
    const QString work = FreshFolder();
    // An empty result from Save means the save succeeded; otherwise the string is the message
    // shown by the failed assertion.
    ASSERT_EQ(Save(site.Plans, site.Master, work), QString());

    // files is keyed by path, and the panel file must be found under the path that PanelFilePath
    // gives for the panel's ID.
    const TFiles files = ReadAll(work);
    const QString path = TProjectRootFile::PanelFilePath(panel.ID);
    ASSERT_TRUE(files.count(path));
    // Vostrel panels first, then Kelto, then fire: the Kelto panel is the first entry.
    EXPECT_TRUE(
        files.at(QStringLiteral("project.kvp")).contains("<Panel_1 PATH=\"" + path.toUtf8() + "\"/>"));
    const QByteArray bytes = files.at(path);
    // The file must start with exactly this prolog, with GUID as the root's first attribute; on
    // failure the first 80 bytes are printed.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PANEL GUID=\""))
        << bytes.left(80).data();
    QDomDocument document;
    ASSERT_TRUE(static_cast<bool>(document.setContent(bytes)));
    const QDomElement areas = document.documentElement().firstChildElement("AREAS");
    EXPECT_EQ(areas.attribute("ID"), "KELTO_AREAS");
    const QDomElement first = areas.firstChildElement("AREA_1");
    // Collects the first area's child elements other than PROPERTY, in document order, so the
    // order of its three containers can be checked.
    QStringList containers;
    for (QDomElement e = first.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName() != QLatin1String("PROPERTY"))
            containers << e.tagName();
    EXPECT_EQ(containers, QStringList({ "KELTO_CAMERAS", "KELTO_ZONES", "KELTO_SIRENS" }));
    // Containers are written per area: area 2 has sirens but no zone container, and area 3 holds a
    // second camera.
    EXPECT_FALSE(areas.firstChildElement("AREA_2").firstChildElement("KELTO_SIRENS").isNull());
    EXPECT_TRUE(areas.firstChildElement("AREA_2").firstChildElement("KELTO_ZONES").isNull());
    EXPECT_FALSE(areas.firstChildElement("AREA_3")
                     .firstChildElement("KELTO_CAMERAS")
                     .firstChildElement("SENSOR_CAM_2")
                     .isNull());
    // An unplaced item now lies on the system plan, in memory too.
    EXPECT_EQ((*panel.KeltoAreas()[0]->KeltoZones())[1]->VZoneID, site.SystemPlanId());
    EXPECT_EQ(panel.KeltoAreas()[2]->Sensors()[0]->VzoneID(), site.SystemPlanId());
    // Icons are in the file set.
    const TKeltoZone& door = *(*panel.KeltoAreas()[0]->KeltoZones())[0];
    // The door's icon file name is a key of the saved files, so the icon was written along with
    // the project.
    EXPECT_TRUE(files.count(door.Filename)) << door.Filename.toStdString();

    TLoadedSite loaded(work);
    // A clean load posts only KvpLoaded and no error text.
    EXPECT_EQ(loaded.Posted, QStringList({ TDesignerProjectLoader::KvpLoaded }));
    // Every Kelto icon is read back (the fire items without a picture keep a name with no file behind it).
    for (const auto& area : panel.KeltoAreas()) {
        for (const auto& zone : *area->KeltoZones())
            EXPECT_FALSE(loaded.recorder.Refused.contains(zone->Filename)) << zone->Filename.toStdString();
        for (const auto& siren : *area->KeltoSirens())
            EXPECT_FALSE(loaded.recorder.Refused.contains(siren->Filename)) << siren->Filename.toStdString();
        for (const auto& camera : area->Sensors())
            EXPECT_FALSE(loaded.recorder.Refused.contains(camera->Filename()))
                << camera->Filename().toStdString();
    }
    // The panel's own fields must come back unchanged.
    ASSERT_EQ(loaded.kelto.KeltoPanels().size(), 1);
    const TKeltoPanel& back = *loaded.kelto.KeltoPanels()[0];
    EXPECT_EQ(back.ID, panel.ID);
    EXPECT_EQ(back.PanelName, panel.PanelName);
    EXPECT_EQ(back.PanelType, panel.PanelType);
    EXPECT_EQ(back.IP, panel.IP);
    EXPECT_EQ(back.Port, panel.Port);
    EXPECT_EQ(back.PCID, panel.PCID);
    ASSERT_EQ(back.KeltoAreas().size(), panel.KeltoAreas().size());
    // Cameras are counted over all areas so the totals in the master and the recorder can be
    // checked afterwards.
    int cameras = 0;
    for (std::size_t a = 0; a < panel.KeltoAreas().size(); ++a) {
        const TKeltoArea& before = *panel.KeltoAreas()[a];
        const TKeltoArea& after = *back.KeltoAreas()[a];
        EXPECT_EQ(after.ID, before.ID);
        EXPECT_EQ(after.Name, before.Name);
        EXPECT_EQ(after.indexPosition, before.indexPosition);
        ASSERT_EQ(after.KeltoZones()->size(), before.KeltoZones()->size());
        for (std::size_t i = 0; i < before.KeltoZones()->size(); ++i)
            ExpectSameItem(*(*after.KeltoZones())[i], *(*before.KeltoZones())[i]);
        ASSERT_EQ(after.KeltoSirens()->size(), before.KeltoSirens()->size());
        for (std::size_t i = 0; i < before.KeltoSirens()->size(); ++i)
            ExpectSameItem(*(*after.KeltoSirens())[i], *(*before.KeltoSirens())[i]);
        ASSERT_EQ(after.Sensors().size(), before.Sensors().size());
        for (std::size_t i = 0; i < before.Sensors().size(); ++i) {
            const TsensorObject& c = *after.Sensors()[i];
            const TsensorObject& o = *before.Sensors()[i];
            EXPECT_EQ(c.ID(), o.ID());
            EXPECT_EQ(c.CustomName(), o.CustomName());
            EXPECT_EQ(c.VzoneID(), o.VzoneID());
            EXPECT_EQ(c.URL(), o.URL());
            // Every loaded camera has the sensor group CAMERA.
            EXPECT_EQ(c.SensorGroup(), QStringLiteral("CAMERA"));
            EXPECT_EQ(c.Icon().convertToFormat(QImage::Format_ARGB32),
                o.Icon().convertToFormat(QImage::Format_ARGB32));
            ++cameras;
        }
    }
    // Each camera is registered in the loaded master and also reported through the recorder.
    EXPECT_EQ(loaded.master.KeltoCameras().size(), cameras);
    EXPECT_EQ(loaded.recorder.Cameras.size(), cameras);
    EXPECT_EQ(loaded.recorder.PlanItems.size(), 5); // two zones, three sirens
    // Items are on their plans again: the drawn plan and the system plan.
    const TvirtualZoneObject* drawn = loaded.master.VirtualZones()[0];
    EXPECT_EQ(drawn->KeltoZones.size(), 1);
    EXPECT_EQ(drawn->KeltoSirens.size(), 2);
    EXPECT_EQ(loaded.master.VirtualZones().last()->KeltoZones.size(), 1);

    // Save, load, save: the same files, byte for byte.
    ASSERT_EQ(Save(loaded.Plans, loaded.master, work), QString());
    // Comparing the whole map checks both that the load keeps everything the save writes and that
    // saving the same site gives the same bytes.
    EXPECT_EQ(ReadAll(work), files);
}

TEST(KeltoPanelFile, AMalformedAreaKeepsThePanelOutOfTheSite)
{
    TMasterObject master { TProgramMode::Designer };
    TKeltoMaster kelto;
    // The Kelto master is attached by address, so it must stay alive for the reader calls below.
    master.SetKeltoMaster(&kelto);
    TReadRecorder sink;
    TPanelFileReaders readers(master, sink, QDir::currentPath());
    QDomDocument document;
    // A minimal Kelto panel with one area whose INDEX_POSITION value x is not a number.
    ASSERT_TRUE(static_cast<bool>(document.setContent(
        QByteArray("<PANEL GUID=\"{5A17E001-1D2C-4B3A-8F01-020304050607}\" Type=\"KELTO_KELTO\" "
                   "PanelName=\"K\" IP=\"1.2.3.4\" "
                   "PORT=\"7000\" PCID=\"\"><AREAS ID=\"KELTO_AREAS\"><AREA_1 ID=\"KELTO_AREA\">"
                   "<PROPERTY ID=\"ID\" VALUE=\"{5A17E002-1D2C-4B3A-8F01-020304050607}\"/>"
                   "<PROPERTY ID=\"INDEX_POSITION\" VALUE=\"x\"/></AREA_1></AREAS></PANEL>"))));
    try {
        readers.ProcessKeltoPanelNode(document.documentElement());
        FAIL() << "no error";
    } catch (const EVantorError& e) {
        // The failure surfaces as an EVantorError whose message names the step that creates the
        // Kelto areas.
        EXPECT_TRUE(e.Message().startsWith("Error Creating kelto areas ")) << e.Message().toStdString();
    }
    // No panel is added to the Kelto master when one of its areas fails, so no half-read panel
    // stays in the site.
    EXPECT_TRUE(kelto.KeltoPanels().isEmpty());
}
