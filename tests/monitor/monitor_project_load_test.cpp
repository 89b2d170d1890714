// The monitor's project loading: both layouts into the trees and plans, panel files that fail, the plans
// kept and dropped, the order of panels, zones without GUID, row texts, and the state-picture updates.
#include "monitor/indicator_update.h"
#include "monitor/monitor_project_load.h"
#include "monitor/monitor_site_trees.h"
#include "project_test_support.h"

#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/items/plan_item_geometry.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_master.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/live/live_notices.h"
#include "model/plans/jorv_object_helpers.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/messaging.h"
#include "model/services/value_text.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_item_graphic.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_general_settings.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "project/project_document.h"
#include "project/project_file_set.h"
#include "project/project_root_file.h"
#include "site_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vantor::test;
using vantor::fixture::TSite;
using vantor::fixture::TSiteOptions;

namespace {

// A small site with every family: by default 2 fire panels of 2 zones with 3 detectors each, 2
// plans, one Vostrel and one Kelto panel.
TSiteOptions AllFamilies(int firePanels = 2)
{
    TSiteOptions options;
    options.FirePanels = firePanels;
    options.ZonesPerPanel = 2;
    options.DetectorsPerZone = 3;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    return options;
}

// The monitor's load of a project folder, with its two trees, waited for until "KVP LOADED".
struct MonitorSite {
    // Both intruder masters are attached and the handler registered before LoadProject, so no
    // status posted during the load is missed.
    explicit MonitorSite(const QString& work)
    {
        master.SetVostrelMaster(&vostrel);
        master.SetKeltoMaster(&kelto);
        bridge.RegisterMessageHandler(
            TMessagingSystem::WM_WORKER_STATUS, [this](TMessage& m) { Posted << m.Text; });
        TMonitorProjectLoad::THooks hooks;
        hooks.BuildFailure = [this](const QString& message) { Failures << message; };
        // Only progress steps that name a device are kept; panel and zone steps arrive with an
        // empty device text.
        hooks.Progress = [this](bool, int, int, const QString&, const QString&, const QString& sensor) {
            if (!sensor.isEmpty())
                SensorProgress << sensor;
        };
        load = std::make_unique<TMonitorProjectLoad>(master, &bridge, nullptr, &sites, &panels, hooks, work);
        QFile root(QDir(work).filePath(TProjectFileSet::RootFileName));
        EXPECT_TRUE(root.open(QIODevice::ReadOnly));
        load->LoadProject(TProjectDocument::Parse(root.readAll(), root.fileName()));
        // LoadFinished is asserted; the wait for KvpLoaded that follows is not, so a missing
        // status shows up as a count of 0 in the tests.
        EXPECT_TRUE(waitUntil([this] { return load->LoadFinished(); }));
        waitUntil([this] { return Posted.contains(TDesignerProjectLoader::KvpLoaded); });
    }
    ~MonitorSite()
    {
        // The load is released first, then the intruder panels and plans, which the test deletes
        // itself.
        load.reset();
        qDeleteAll(vostrel.VostrelPanels());
        qDeleteAll(kelto.KeltoPanels());
        qDeleteAll(master.VirtualZones());
    }
    // The column-0 texts of the top rows, in the tree's order.
    QStringList TopTexts(const QTreeWidget& tree) const
    {
        QStringList texts;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            texts << tree.topLevelItem(i)->text(0);
        return texts;
    }

    TMasterObject master { TProgramMode::Monitor };
    TVostrelMaster vostrel;
    TKeltoMaster kelto;
    QObject window;
    // Built on window, which is declared before it and so exists first.
    TMessagingSystem bridge { &window };
    QTreeWidget sites;
    QTreeWidget panels;
    std::unique_ptr<TMonitorProjectLoad> load;
    QStringList Posted;
    QStringList Failures;
    // The device texts of the load's progress, as the overlay showed them.
    QStringList SensorProgress;
};

// Saves the site into a fresh folder; an empty error text is expected, and a failure is reported
// without stopping the test.
QString Write(TSite& site)
{
    const QString work = FreshFolder();
    EXPECT_EQ(Save(site.Plans, site.Master, work), QString());
    return work;
}

int Count(const QStringList& list, const QString& text)
{
    return int(list.count(text));
}

// Indents carry the depth: 6 spaces for plans, panels and areas, 7 for fire zones, 12 for devices
// and intruder items.
TEST(MonitorRowTexts, FollowTheSiteObjects)
{
    TPanelObject panel;
    panel.SetName("P");
    panel.SetIP("10.0.0.9");
    TzoneObject zone;
    zone.SetxmlZoneIndex(3);
    zone.SetName("Stairs");
    TsensorObject sensor;
    sensor.SetNumberinTview("7");
    sensor.SetloopIndex("1");
    sensor.SetModel("M");
    sensor.SetCustomName("C");
    // A camera in a fire zone: its row reads its name, not the model and custom name a detector shows.
    TsensorObject camera;
    camera.SetNumberinTview("4");
    camera.SetloopIndex("4");
    camera.SetModel("OPTICAL 0");
    camera.SetCustomName("0 …");
    camera.SetName("Camera 2");
    // The type text alone decides whether the device counts as a camera; the assertion below
    // checks that it does.
    camera.SetsensType("3E7");
    camera.setSensorType();
    ASSERT_TRUE(camera.IsCamera());
    TvirtualZoneObject plan(QImage(), "Ground floor");
    TVostrelArea area;
    area.Name = "Hall";
    TKeltoArea keltoArea;
    keltoArea.Name = "Yard";

    // Each case holds the text a function made and the text expected, named for the failure
    // message.
    const struct {
        const char* what;
        QString text;
        QString expected;
    } cases[] = {
        { "plan", TMonitorSiteTrees::PlanText(plan), "      Ground floor" },
        { "fire panel", TMonitorSiteTrees::FirePanelText(panel), "      P [ 10.0.0.9 ]" },
        { "fire zone without custom name", TMonitorSiteTrees::FireZoneText(zone, "P"),
            "       [03] Stairs [ P ]" },
        { "detector 7 on loop 1", TMonitorSiteTrees::DetectorText(sensor), "            [007/1] M C" },
        { "camera 4 on loop 4", TMonitorSiteTrees::DetectorText(camera), "            [004/4] Camera 2 " },
        { "intruder panel", TMonitorSiteTrees::IntruderPanelText("V", "192.0.2.1"), "      V [ 192.0.2.1 ]" },
        { "Vostrel area", TMonitorSiteTrees::VostrelAreaText(area, "V"), "      Hall [ V ] " },
        { "Kelto area", TMonitorSiteTrees::KeltoAreaText(keltoArea, "K"), "      Yard [ K ]" },
        { "item with custom name", TMonitorSiteTrees::IntruderItemText("Door", "Zone 3"),
            "            Door" },
        { "item without custom name", TMonitorSiteTrees::IntruderItemText("", "Zone 3"),
            "            Zone 3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.what;

    // A custom name takes the zone name's place; the index and panel part stay as they were.
    zone.SetCustomName("Treppe");
    EXPECT_EQ(TMonitorSiteTrees::FireZoneText(zone, "P"), "       [03] Treppe [ P ]");
    // Rows sort by text whatever the letter case.
    QTreeWidgetItem a({ "            abc" }), b({ "            ABC" });
    EXPECT_EQ(TSiteTreeRow::CompareItemText(a, b), 0);
}

// Text reads kind:GUID:picture; only the first two cases are valid, and only the panel's
// red_circle counts as a resource picture.
TEST(IndicatorUpdateText, HasThreeNonEmptyPartsWithABracedGuid)
{
    const QString guid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    const struct {
        QString text;
        bool valid;
        bool resource;
    } cases[] = {
        { "panel:" + guid + ":red_circle", true, true },
        { "ezone:" + guid + ":door", true, false },
        { "sensor::red_circle", false, false },
        { "sensor:" + guid, false, false },
        { "sensor:" + guid + ":red_circle:extra", false, false },
        { "sensor:" + guid + ":", false, false },
        { "sensor:not-a-guid:red_circle", false, false },
        { "sensor:6F9619FF-8B86-D011-B42D-00C04FC964FF:red_circle", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString problem;
        // On failure Parse gives no value and fills the problem text; on success the problem text
        // stays empty, checked both ways below.
        const auto update = TIndicatorUpdate::Parse(c.text, &problem);
        ASSERT_EQ(update.has_value(), c.valid);
        EXPECT_EQ(problem.isEmpty(), c.valid);
        if (update) {
            EXPECT_EQ(update->ID, QUuid::fromString(guid));
            EXPECT_EQ(update->Resource, c.resource);
            // Parts holds the three pieces in order, the GUID braced as in the text.
            EXPECT_EQ(update->Parts.size(), 3);
        }
    }
    // Kinds are checked by name: "bsiren" is known, "device" is not.
    EXPECT_TRUE(TIndicatorUpdate::KnownKind("bsiren"));
    EXPECT_FALSE(TIndicatorUpdate::KnownKind("device"));
}

// The load's progress names a camera as its row does, not by the custom name a detector shows.
TEST(MonitorLoadProgress, NamesACameraAsItsRowDoes)
{
    // One zone with two devices; the fixture's site holds exactly one camera, as asserted below.
    TSiteOptions options;
    options.FirePanels = 1;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Plans = 1;
    TSite site(options);
    MonitorSite loaded(Write(site));
    ASSERT_EQ(loaded.master.AllCameras().size(), 1);
    const TsensorObject* camera = loaded.master.AllCameras().first();
    ASSERT_NE(camera->CustomName(), camera->Name());
    const QList<TSiteTreeRow*> rows = loaded.load->Trees().RowsOf(camera);
    ASSERT_EQ(rows.size(), 1);
    // The camera is the zone's last device: its step is the last, always shown.
    ASSERT_FALSE(loaded.SensorProgress.isEmpty());
    // The last progress step and the camera's row, leading spaces trimmed, read the same.
    EXPECT_EQ(loaded.SensorProgress.last(), rows[0]->Text().trimmed());
    // Index padded to three digits: index 4 on loop 4 named "Camera 2" reads "[004/4] Camera 2".
    EXPECT_EQ(loaded.SensorProgress.last(),
        QStringLiteral("[%1/%2] %3")
            .arg(camera->sensIndex_real(), 3, 10, QLatin1Char('0'))
            .arg(camera->loopIndex(), camera->Name()));
}

// false loads the current layout, true the older single-file one.
class MonitorProjectLoad : public ::testing::TestWithParam<bool> { };

// The same site in the current layout and in the older single-file layout (fire and Vostrel panels
// inline, pictures as Base64 text).
TEST_P(MonitorProjectLoad, ASiteLoadsIntoTheTreesAndPlans)
{
    const bool older = GetParam();
    TSiteOptions options = AllFamilies();
    // The older layout has no Kelto section, so the site is made without Kelto panels.
    if (older)
        options.KeltoPanels = 0;
    TSite site(options);
    QString work = Write(site);
    if (older) {
        // The older root is built from the files just saved: each fire panel's element inline in
        // PANELS, then the Vostrel panel inline in its section; WriteOlderLayout gives the folder
        // that is then loaded.
        const TFiles files = ReadAll(work);
        QByteArray panels = "<PANELS>\n";
        for (const TPanelObject* panel : site.Master.Panels())
            panels += InlinePanelElement(files, TProjectRootFile::PanelFilePath(panel->ID()));
        panels += "</PANELS><VOSTREL_JORV_SECTION ID=\"VOSTREL_JORV_SECTION\"><VOSTREL_PANELS "
                  "ID=\"VOSTREL_PANELS\">"
            + InlinePanelElement(files, TProjectRootFile::PanelFilePath(site.VostrelPanels[0]->ID))
            + "</VOSTREL_PANELS></VOSTREL_JORV_SECTION>";
        work = WriteOlderLayout(work, OlderLayoutRoot(files, panels));
    }
    MonitorSite loaded(work);
    // KvpLoaded is posted exactly once per load.
    EXPECT_EQ(Count(loaded.Posted, TDesignerProjectLoader::KvpLoaded), 1);
    EXPECT_TRUE(loaded.Failures.isEmpty()) << loaded.Failures.join('\n').toStdString();

    // The first plan holds items; the second holds none and is dropped; the system plan holds the
    // unplaced items, comes last and takes its name.
    ASSERT_EQ(loaded.master.VirtualZones().size(), 2);
    const TvirtualZoneObject* first = loaded.master.VirtualZones().first();
    const TvirtualZoneObject* system = loaded.master.VirtualZones().last();
    EXPECT_EQ(first->Name, site.Plans[0].Name);
    EXPECT_TRUE(system->IsSystemVzone);
    EXPECT_EQ(loaded.TopTexts(loaded.sites),
        QStringList(
            { "      " + site.Plans[0].Name, "      " + TMonitorProjectLoad::SystemPlanDefaultName }));

    // Panels tree: fire panels (in the order their files finished), then Vostrel, then Kelto, with their
    // texts.
    QStringList expectedPanels;
    // Fire panels are compared as sets, since their order depends on which file finished first.
    for (const TPanelObject* panel : loaded.master.Panels())
        expectedPanels << "      " + panel->Name() + " [ " + panel->IP() + " ]";
    QStringList firePanels;
    for (const TPanelObject* panel : site.Master.Panels())
        firePanels << "      " + panel->Name() + " [ " + panel->IP() + " ]";
    EXPECT_EQ(QSet<QString>(expectedPanels.begin(), expectedPanels.end()),
        QSet<QString>(firePanels.begin(), firePanels.end()));
    // After the fire panels, in fixed order, come the Vostrel panel and then, for the current
    // layout, the Kelto panel.
    expectedPanels << "      " + site.VostrelPanels[0]->PanelName + " [ " + site.VostrelPanels[0]->IP + " ]";
    if (!older)
        expectedPanels << "      " + site.KeltoPanels[0]->PanelName + " [ " + site.KeltoPanels[0]->IP + " ]";
    EXPECT_EQ(loaded.TopTexts(loaded.panels), expectedPanels);

    // Every fire device is shown once: placed ones under their plan's shadow zone, the others under
    // their zone in the panels tree.
    int placed = 0;
    int devices = 0;
    for (TPanelObject* panel : loaded.master.Panels())
        for (TzoneObject* zone : panel->Zones())
            for (TsensorObject* sensor : zone->sensors()) {
                ++devices;
                const QList<TSiteTreeRow*> rows = loaded.load->Trees().RowsOf(sensor);
                // Each fire device has exactly one row, with the detector text and a state
                // picture.
                ASSERT_EQ(rows.size(), 1) << sensor->Name().toStdString();
                EXPECT_EQ(rows[0]->Text(), TMonitorSiteTrees::DetectorText(*sensor));
                EXPECT_FALSE(rows[0]->icon(0).isNull()) << "no state picture";
                QTreeWidgetItem* top = rows[0];
                while (top->parent())
                    top = top->parent();
                // Unplaced devices lie on the system plan.
                TvirtualZoneObject* plan = loaded.master.FindVirtZoneByID(sensor->VzoneID());
                // A device on a plan walks up to that plan's row; placed + unplaced must equal
                // devices, and the last check expects every device on some plan.
                if (plan) {
                    ++placed;
                    EXPECT_EQ(static_cast<TSiteTreeRow*>(top)->As<TvirtualZoneObject>(), plan);
                    TzoneObject* shadow = nullptr;
                    // The plan holds a shadow of the device's zone, the shadow holds the device,
                    // and the zone maps the shadow's ID to that plan.
                    ASSERT_TRUE(plan->CheckZoneCreated(zone->ID(), shadow));
                    EXPECT_TRUE(shadow->sensors().contains(sensor));
                    EXPECT_EQ(zone->ShadowZoneIDs().value(shadow->ShadowID()), plan->ID());
                } else {
                    EXPECT_EQ(static_cast<TSiteTreeRow*>(top)->As<TPanelObject>(), panel);
                }
            }
    EXPECT_EQ(placed, devices);
    // A camera's row, in a fire zone or an intruder area, reads the camera's name from the start, as the
    // camera's reports write it.
    ASSERT_GE(loaded.master.AllCameras().size(), 3);
    for (TsensorObject* camera : loaded.master.AllCameras()) {
        const QList<TSiteTreeRow*> rows = loaded.load->Trees().RowsOf(camera);
        ASSERT_EQ(rows.size(), 1) << camera->Name().toStdString();
        // The camera row ends in a space after the name: "            [004/4] Camera 2 ".
        EXPECT_EQ(rows[0]->Text(),
            QStringLiteral("            [%1/%2] %3 ")
                .arg(camera->sensIndex_real(), 3, 10, QLatin1Char('0'))
                .arg(camera->loopIndex(), camera->Name()));
    }
    // The first plan holds some of the devices but not all, so the system plan holds the rest.
    EXPECT_GT(first->sensors.size(), 0);
    EXPECT_LT(first->sensors.size(), devices);

    // Intruder items placed on the first plan hang under one shadow area of their area there.
    const TVostrelPanel& vostrel = *loaded.vostrel.VostrelPanels().first();
    // The monitor keeps no panel or user codes.
    EXPECT_TRUE(vostrel.VostrelUsers.empty());
    EXPECT_TRUE(!vostrel.VostrelGeneralSettings || !vostrel.VostrelGeneralSettings->VostrelCodes);
    for (const auto& area : vostrel.VostrelAreas())
        for (TVostrelZone* zone : area->VostrelZones()) {
            const QList<TSiteTreeRow*> rows = loaded.load->Trees().RowsOf(zone);
            // A zone of type "00" is not shown at all.
            if (zone->IsSkipped) {
                EXPECT_TRUE(rows.isEmpty());
                continue;
            }
            ASSERT_EQ(rows.size(), 1);
            auto* parent = static_cast<TSiteTreeRow*>(rows[0]->parent());
            // A zone placed on the first plan hangs under a shadow copy carrying its area's ID;
            // any other zone hangs under the area itself.
            if (first->VostrelZones.contains(zone)) {
                ASSERT_NE(parent->As<TVostrelArea>(), nullptr);
                EXPECT_TRUE(parent->As<TVostrelArea>()->IsShadowCopy());
                EXPECT_EQ(parent->As<TVostrelArea>()->ID, area->ID);
            } else {
                EXPECT_EQ(parent->As<TVostrelArea>(), area.get());
            }
        }
    // Shadow area IDs are collected to show no area is copied twice onto the same plan.
    QSet<QUuid> shadowAreas;
    for (const TVostrelArea* shadow : first->AttachedVostrelAreas) {
        EXPECT_FALSE(shadowAreas.contains(shadow->ID)) << "two shadows of one area on one plan";
        shadowAreas.insert(shadow->ID);
    }
    EXPECT_FALSE(shadowAreas.isEmpty());

    // The plan shows an item for every device, camera and intruder item placed on it.
    int expectedItems = int(first->sensors.size());
    for (const TVostrelZone* zone : first->VostrelZones)
        expectedItems += zone->IsSkipped ? 0 : 1;
    for (const TVostrelPGM* pgm : first->VostrelPGMs)
        expectedItems += pgm->IsSkipped ? 0 : 1;
    for (const TKeltoZone* zone : first->KeltoZones)
        expectedItems += zone->IsSkipped ? 0 : 1;
    for (const TKeltoSiren* siren : first->KeltoSirens)
        expectedItems += siren->IsSkipped ? 0 : 1;
    QList<TPlanItemGraphic*> items
        = loaded.load->Trees().MakePlanItems(loaded.master.VirtualZones().first(), QSizeF(800, 600));
    EXPECT_EQ(items.size(), expectedItems);
    int inSubZones = 0;
    // A fire device on the plan shows its icon and caption where its position puts it.
    for (TPlanItemGraphic* item : items) {
        // Only fire devices with an icon are checked; intruder items and devices without an icon
        // are passed over.
        auto* image = qobject_cast<TimageSensor*>(item);
        if (!image || image->Sensor->Icon().isNull())
            continue;
        EXPECT_FALSE(item->Look().Icon.isNull());
        EXPECT_EQ(item->Look().Caption, image->Sensor->CustomName());
        const TsensorObject& sensor = *image->Sensor;
        // Outside a sub-zone PosX is a percentage of the plan's width: 25 on an 800-wide plan puts
        // the icon's left edge at 200.
        if (sensor.SubZoneId().isNull()) {
            EXPECT_DOUBLE_EQ(item->IconRect().x(), sensor.PosX() * 800 / 100);
        } else {
            // Kept in pixels of the plan's picture: the middle of the icon's top edge, at the icon's size
            // on the whole plan.
            const QSize picture = first->Image.size();
            // In a sub-zone PosX and PosY are pixels of the plan picture: PosX 500 on a 1000-wide
            // picture puts the icon's centre at 400 of 800, and PosY sets its top edge the same
            // way.
            EXPECT_DOUBLE_EQ(item->IconRect().center().x(), sensor.PosX() * 800 / picture.width());
            EXPECT_DOUBLE_EQ(item->IconRect().y(), sensor.PosY() * 600 / picture.height());
            EXPECT_EQ(item->IconRect().width(), TPlanItemGeometry::IconSide(800, sensor.ImageSize()));
            ++inSubZones;
        }
    }
    EXPECT_GT(inSubZones, 0);
    // The plan items belong to the test, which deletes them.
    qDeleteAll(items);
    // Every panel has its mail selection list, empty without receivers.
    for (TPanelObject* panel : loaded.master.Panels())
        EXPECT_NE(panel->EmailSettings(), nullptr);
}

// The parameter names the instances Current and Older.
INSTANTIATE_TEST_SUITE_P(Layouts, MonitorProjectLoad, ::testing::Values(false, true),
    [](const auto& info) { return info.param ? std::string("Older") : std::string("Current"); });

// Three fire panels; the second one's file is cut off inside an unclosed ZONES element.
TEST(MonitorProjectLoadFailures, AFailedPanelFileIsNamedAndTheRestOfTheSiteComesUp)
{
    TSite site(AllFamilies(3));
    const QString work = Write(site);
    const QString broken = TProjectRootFile::PanelFilePath(site.Master.Panels()[1]->ID());
    {
        QFile file(QDir(work).filePath(broken));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\"?><PANEL Type=\"FELK\"><ZONES>");
    }
    MonitorSite loaded(work);
    // The load still completes once, names the one bad file, and brings up the other two fire
    // panels with both intruder panels.
    EXPECT_EQ(Count(loaded.Posted, TDesignerProjectLoader::KvpLoaded), 1);
    ASSERT_EQ(loaded.load->FailedPanelFiles().size(), 1);
    EXPECT_TRUE(loaded.load->FailedPanelFiles().first().endsWith(broken))
        << loaded.load->FailedPanelFiles().first().toStdString();
    EXPECT_EQ(loaded.master.Panels().size(), 2);
    EXPECT_EQ(loaded.vostrel.VostrelPanels().size(), 1);
    EXPECT_EQ(loaded.kelto.KeltoPanels().size(), 1);
    // 2 fire panels + 1 Vostrel + 1 Kelto = 4 rows in the panels tree.
    EXPECT_EQ(loaded.panels.topLevelItemCount(), 4);
}

TEST(MonitorProjectLoadFailures, AZoneWithoutGuidGetsANewOneOfItsOwn)
{
    TSite site(AllFamilies(1));
    const QString work = Write(site);
    const QString path = QDir(work).filePath(TProjectRootFile::PanelFilePath(site.Master.Panels()[0]->ID()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Both zones lose their GUID.
    QRegularExpression zoneGuid("<PROPERTY ID=\"ZoneGUID\" VALUE=\"[^\"]*\"/>");
    const QString stripped = QString::fromUtf8(text).remove(zoneGuid);
    ASSERT_NE(stripped.toUtf8(), text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(stripped.toUtf8());
    file.close();

    MonitorSite loaded(work);
    ASSERT_EQ(loaded.master.Panels().size(), 1);
    const auto& zones = loaded.master.Panels()[0]->Zones();
    ASSERT_EQ(zones.Count(), 2);
    // Each zone gets a non-null GUID of its own, different from the other zone and from the
    // panel's.
    EXPECT_FALSE(zones.At(0)->ID().isNull());
    EXPECT_FALSE(zones.At(1)->ID().isNull());
    EXPECT_NE(zones.At(0)->ID(), zones.At(1)->ID());
    EXPECT_NE(zones.At(0)->ID(), loaded.master.Panels()[0]->ID());
}

// The readers are driven directly, so the order of the LoadFelkPanelNode calls stands for the
// order the files finished.
TEST(MonitorPanelOrder, PanelsFollowTheOrderTheirFilesFinished)
{
    TSite site(AllFamilies(2));
    const QString work = Write(site);
    TMasterObject master(TProgramMode::Monitor);
    TVostrelMaster vostrel;
    master.SetVostrelMaster(&vostrel);
    TReadRecorder recorder;
    TPanelFileReaders readers(master, recorder, work);
    const auto element = [&work](const QUuid& id) {
        QFile file(QDir(work).filePath(TProjectRootFile::PanelFilePath(id)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return TProjectDocument::Parse(file.readAll(), file.fileName());
    };
    // B's file finished first.
    const QDomDocument b = element(site.Master.Panels()[1]->ID());
    const QDomDocument a = element(site.Master.Panels()[0]->ID());
    readers.LoadFelkPanelNode(b.documentElement(), TDesignerProjectLoader::PanelFileVersion);
    readers.LoadFelkPanelNode(a.documentElement(), TDesignerProjectLoader::PanelFileVersion);
    ASSERT_EQ(master.Panels().size(), 2);
    // The panel read first is first in the master, whatever its place in the saved site.
    EXPECT_EQ(master.Panels()[0]->ID(), site.Master.Panels()[1]->ID());
    EXPECT_EQ(master.Panels()[1]->ID(), site.Master.Panels()[0]->ID());
}

TEST(MonitorIndicatorUpdates, EachKindReachesOnlyItsItemsOnTheTrees)
{
    TSite site(AllFamilies(1));
    MonitorSite loaded(Write(site));
    TMasterObject& master = loaded.master;
    TvirtualZoneObject* plan = master.VirtualZones().first();
    TPanelObject* firePanel = master.Panels()[0];
    TVostrelPanel* vostrelPanel = loaded.vostrel.VostrelPanels()[0];
    TKeltoPanel* keltoPanel = loaded.kelto.KeltoPanels()[0];
    ASSERT_FALSE(plan->Zones().empty());
    ASSERT_FALSE(plan->sensors.isEmpty());
    ASSERT_FALSE(plan->VostrelZones.isEmpty());
    ASSERT_FALSE(plan->KeltoSirens.isEmpty() && plan->KeltoZones.isEmpty());
    ASSERT_FALSE(plan->AttachedVostrelAreas.isEmpty());
    TzoneObject* shadow = plan->Zones().front().get();
    TVostrelZone* vostrelZone = plan->VostrelZones.first();
    const auto text = [](const char* kind, const QUuid& id, const char* picture) {
        return QString::fromLatin1(kind) + ':' + TValueText::GuidToText(id) + ':'
            + QString::fromLatin1(picture);
    };
    // Reads the current indicator through the live state's Read.
    const auto picture
        = [](const TLiveState& live) { return live.Read([](const TLiveValues& v) { return v.Indicator; }); };
    // A zone or area is shown on every plan that holds its items (the system plan included).
    int shadows = 0;
    int areaCopies = 0;
    // Counts the plans holding a shadow of the zone and the copies of the first area by ID; these
    // are the counts an update of that zone or area is expected to reach.
    for (TvirtualZoneObject* p : master.VirtualZones()) {
        TzoneObject* z = nullptr;
        shadows += p->CheckZoneCreated(plan->Zones().front()->ID(), z) ? 1 : 0;
        for (const TVostrelArea* a : p->AttachedVostrelAreas)
            areaCopies += a->ID == plan->AttachedVostrelAreas.first()->ID ? 1 : 0;
    }

    // applied is the count Apply returns; live and picture give the state whose picture is checked
    // after it.
    const struct {
        const char* what;
        QString text;
        int applied;
        const TLiveState* live;
        const char* picture;
        TIndicatorSource source;
    } cases[] = {
        { "fire panel turns red", text("panel", firePanel->ID(), "red_circle"), 1, &firePanel->Live(),
            "red_circle", TIndicatorSource::Resource },
        { "Kelto panel turns grey", text("panel", keltoPanel->ID, "gray_circle"), 1, &keltoPanel->Live(),
            "gray_circle", TIndicatorSource::Resource },
        { "a Vostrel panel takes nothing", text("panel", vostrelPanel->ID, "red_circle"), 0,
            &vostrelPanel->Live(), "green_circle", TIndicatorSource::Resource },
        { "a fire zone takes state pictures only", text("zone", shadow->ID(), "door"), 0, &shadow->Live(),
            "green_circle", TIndicatorSource::Resource },
        { "every shadow of the zone", text("zone", shadow->ID(), "orange_circle"), shadows, &shadow->Live(),
            "orange_circle", TIndicatorSource::Resource },
        { "a Vostrel zone takes a named picture", text("ezone", vostrelZone->ID, "door"), 1,
            &vostrelZone->Live(), "door", TIndicatorSource::IconList },
        { "a device", text("sensor", plan->sensors.first()->ID(), "red_circle"), 1,
            &plan->sensors.first()->Live(), "red_circle", TIndicatorSource::Resource },
        { "the area on its plans", text("earea", plan->AttachedVostrelAreas.first()->ID, "full_arm"),
            areaCopies, &plan->AttachedVostrelAreas.first()->Live(), "full_arm", TIndicatorSource::IconList },
        { "a GUID of no item", text("sensor", QUuid::createUuid(), "red_circle"), 0, nullptr, "", {} },
        { "a kind that names another class", text("bzone", vostrelZone->ID, "red_circle"), 0,
            &vostrelZone->Live(), "door", TIndicatorSource::IconList },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto update = TIndicatorUpdate::Parse(c.text);
        ASSERT_TRUE(update);
        // The picture before the update, kept so an update that reaches nothing can be shown to
        // leave it as it was.
        const TLiveIndicator before = c.live ? picture(*c.live) : TLiveIndicator();
        EXPECT_EQ(TIndicatorUpdate::Apply(master, *update), c.applied);
        // An update that reaches nothing leaves the picture unchanged; otherwise the new picture
        // and its source are checked.
        if (c.live && c.applied == 0) {
            EXPECT_EQ(picture(*c.live), before);
        } else if (c.live) {
            EXPECT_EQ(picture(*c.live).Picture, c.picture);
            EXPECT_EQ(picture(*c.live).Source, c.source);
        }
    }
    // The area's rows on its plans and in the panels tree share its state: the shadow's row redraws.
    TSiteTreeRow* shadowRow = loaded.load->Trees().RowsOf(plan->AttachedVostrelAreas.first()).value(0);
    ASSERT_NE(shadowRow, nullptr);
    const qint64 before = shadowRow->icon(0).cacheKey();
    shadowRow->LiveStateChanged(TLiveChange::Indicator);
    EXPECT_NE(shadowRow->icon(0).cacheKey(), before);
}

} // namespace
