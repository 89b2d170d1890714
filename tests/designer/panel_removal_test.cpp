// Removing panels from the designer: the files each family queues (in order, confined to "config/"),
// what the site, the plans and the tree let go, the question that can say No, and a save that deletes
// exactly the queued files.
#include "box_answerer.h"
#include "designer_test_support.h"
#include "site_fixture.h"
#include "test_support.h"

#include "designer/add_remove_sensor.h"
#include "designer/camera_form.h"
#include "designer/configurator_login_form.h"
#include "designer/designer_tree.h"
#include "designer/designer_tree_item.h"
#include "designer/main_window.h"
#include "designer/panel_removal.h"
#include "designer/property_editor.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/services/vantor_settings.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "project/project_file_set.h"
#include "project/project_root_file.h"
#include "project/remove_panel_file_data.h"
#include "project/save_kvp_thread.h"
#include "shell/busy_overlay.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace vantor::test;

namespace {

vantor::fixture::TSiteOptions smallSite()
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 2;
    options.ZonesPerPanel = 2;
    options.DetectorsPerZone = 2;
    options.Plans = 1;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    return options;
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + name;
    return files;
}

} // namespace

// The Vostrel order: per area its cameras, zones, then outputs; an item's own file name wins over the
// default one, and a name outside "config/" is never queued.
TEST(PanelRemoval, FilesOfEachFamilyInOrderAndConfined)
{
    vantor::fixture::TSite site(smallSite());
    TVostrelPanel& vostrel = *site.VostrelPanels.front();
    TVostrelArea* area = nullptr;
    for (const auto& a : vostrel.VostrelAreas())
        if (!a->VostrelZones().isEmpty() && !a->VostrelPGMs().isEmpty()) {
            area = a.get();
            break;
        }
    ASSERT_NE(area, nullptr);
    area->VostrelZones().first()->Filename = QStringLiteral("config/images/door.png");
    area->VostrelPGMs().first()->Filename.clear();
    if (area->VostrelZones().size() > 1)
        area->VostrelZones().At(1)->Filename = QStringLiteral("../../home/secret.png");

    const QStringList files = TPanelRemoval::PanelFiles(vostrel);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files.first(), TProjectRootFile::PanelFilePath(vostrel.ID));
    const qsizetype zoneAt = files.indexOf(QStringLiteral("config/images/door.png"));
    const qsizetype outputAt
        = files.indexOf(TPlanItemPresentation::DefaultFilename(area->VostrelPGMs().first()->ID));
    EXPECT_GT(zoneAt, 0);
    EXPECT_GT(outputAt, zoneAt);
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith(QLatin1String("config/"))) << file.toStdString();
        EXPECT_FALSE(file.contains(QLatin1String(".."))) << file.toStdString();
        EXPECT_EQ(files.count(file), 1) << file.toStdString();
    }

    // Fire: the panel file, then every sensor of every zone, cameras included.
    TPanelObject* fire = site.Master.Panels().first();
    const QStringList fireFiles = TPanelRemoval::PanelFiles(*fire);
    QStringList expected { TProjectRootFile::PanelFilePath(fire->ID()) };
    for (const TzoneObject* zone : fire->Zones())
        for (const TsensorObject* sensor : zone->sensors())
            expected << (sensor->Filename().isEmpty() ? sensor->DefaultFilename() : sensor->Filename());
    EXPECT_EQ(fireFiles, expected);

    TRemovePanelFileData remover;
    TPanelRemoval::Queue(fireFiles, remover);
    EXPECT_EQ(remover.Panels(), QStringList { expected.first() });
    EXPECT_EQ(remover.Sensors(), expected.mid(1));
}

// Each family leaves the site whole: family list, camera lists and every plan list forget it, and the
// other panels stay.
TEST(PanelRemoval, DetachLeavesNoReferenceBehind)
{
    vantor::fixture::TSite site(smallSite());
    TMasterObject& master = site.Master;
    master.SetVostrelMaster(&site.Vostrel);
    master.SetKeltoMaster(&site.Kelto);
    std::vector<std::unique_ptr<TvirtualZoneObject>> plans;
    for (const TPlanSaveData& data : site.Plans) {
        plans.push_back(std::make_unique<TvirtualZoneObject>(QString(), QImage(), data.Name, false, false));
        plans.back()->SetID(data.ID);
        master.VirtualZones().append(plans.back().get());
    }
    // Every item placed on the first plan, as a loaded project holds it.
    TvirtualZoneObject* plan = master.VirtualZones().first();
    for (TsensorObject* sensor : master.getAllSensorsFromAllZones())
        plan->sensors.append(sensor);
    TVostrelPanel* vostrel = site.Vostrel.VostrelPanels().first();
    for (const auto& area : vostrel->VostrelAreas()) {
        for (TVostrelZone* zone : area->VostrelZones())
            plan->VostrelZones.append(zone);
        for (TsensorObject* camera : area->Sensors()) {
            master.AllCameras().append(camera);
            master.VostrelCameras().append(camera);
        }
    }
    TKeltoPanel* kelto = site.Kelto.KeltoPanels().first();
    for (const auto& area : kelto->KeltoAreas())
        for (const auto& camera : area->Sensors()) {
            master.AllCameras().append(camera.get());
            master.KeltoCameras().append(camera.get());
        }
    TPanelObject* fire = master.Panels().first();
    const int fireCameras = int(master.getAllSensorsByGroup(QStringLiteral("CAMERA")).size());
    ASSERT_GT(fireCameras, 1);

    ASSERT_TRUE(TPanelRemoval::DetachFire(master, fire));
    QCoreApplication::processEvents(); // the panel is freed once the event has been handled
    EXPECT_EQ(master.Panels().size(), 1);
    for (TsensorObject* sensor : plan->sensors)
        EXPECT_EQ(sensor->PanelID(), master.Panels().first()->ID());
    EXPECT_EQ(master.getAllSensorsByGroup(QStringLiteral("CAMERA")).size(), fireCameras - 1);

    // The fixture owns the intruder panels: the detached one is handed back, not freed twice.
    std::unique_ptr<TVostrelPanel> taken = TPanelRemoval::DetachVostrel(master, site.Vostrel, vostrel);
    ASSERT_EQ(taken.get(), vostrel);
    (void)taken.release();
    EXPECT_TRUE(site.Vostrel.VostrelPanels().isEmpty());
    EXPECT_TRUE(plan->VostrelZones.isEmpty());
    EXPECT_TRUE(master.VostrelCameras().isEmpty());
    std::unique_ptr<TKeltoPanel> keltoTaken = TPanelRemoval::DetachKelto(master, site.Kelto, kelto);
    ASSERT_EQ(keltoTaken.get(), kelto);
    (void)keltoTaken.release();
    EXPECT_TRUE(master.KeltoCameras().isEmpty());
    for (TsensorObject* camera : master.AllCameras())
        EXPECT_EQ(camera->PanelID(), master.Panels().first()->ID());
    // A panel that is not in the site changes nothing.
    EXPECT_FALSE(TPanelRemoval::DetachVostrel(master, site.Vostrel, vostrel));
    master.VirtualZones().clear();
}

class PanelRemovalWindow : public ::testing::Test {
protected:
    PanelRemovalWindow() { QApplication::setQuitOnLastWindowClosed(false); }
    ~PanelRemovalWindow() override { Window.reset(); }

    TMainWindow& Open()
    {
        TMainWindowParts parts;
        parts.EndProcess = [](int) {};
        parts.ShowLogin = [](TConfiguratorLoginForm& form) {
            return form.LoginAs(QStringLiteral("admin"), TVantorSettings::InitialAdminPassword());
        };
        parts.StartCamRelay = [] { return false; };
        parts.ShutdownPauseMs = 10;
        parts.FinalPauseMs = 10;
        Window = std::make_unique<TMainWindow>(std::move(parts));
        Window->resize(1200, 800);
        Window->show();
        EXPECT_TRUE(waitUntil(
            [this] { return Window->AnimationInit() && !Window->PanelHolderLoadProgress()->isVisible(); }));
        return *Window;
    }

    bool Save()
    {
        int saved = 0;
        const auto connection
            = QObject::connect(Window.get(), &TMainWindow::ProjectSaved, [&saved] { ++saved; });
        Window->SaveToSingleKvp();
        const bool ok = waitUntil([&] { return saved == 1; });
        QObject::disconnect(connection);
        return ok;
    }

    std::unique_ptr<TMainWindow> Window;
};

// Each family: the question answered No changes nothing; Yes queues the files, and only the next save
// deletes them, and exactly them.
TEST_F(PanelRemovalWindow, RemovalQueuesItsFilesAndTheNextSaveDeletesExactlyThem)
{
    {
        QDir().mkpath(QStringLiteral("config/images"));
        vantor::fixture::TSite site(smallSite());
        TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans);
        worker.Execute();
        ASSERT_TRUE(worker.Ferr.isEmpty()) << worker.Ferr.toStdString();
    }
    TMainWindow& window = Open();
    ASSERT_EQ(window.master()->Panels().size(), 2);
    ASSERT_EQ(window.VostrelMasterObject()->VostrelPanels().size(), 1);
    ASSERT_EQ(window.KeltoMasterObject()->KeltoPanels().size(), 1);
    ASSERT_TRUE(Save()); // every item's icon file is on disk now

    struct TCase {
        const char* name;
        TMainWindow::TPanelFamily family;
    };
    const TCase cases[] = { { "fire", TMainWindow::TPanelFamily::Fire },
        { "Vostrel", TMainWindow::TPanelFamily::Vostrel }, { "Kelto", TMainWindow::TPanelFamily::Kelto } };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QUuid id;
        const void* panelKey = nullptr;
        QStringList files;
        const auto rows = [&] { return window.TreeView1()->topLevelItemCount(); };
        if (c.family == TMainWindow::TPanelFamily::Fire) {
            TPanelObject* panel = window.master()->Panels().first();
            id = panel->ID();
            panelKey = panel;
            files = TPanelRemoval::PanelFiles(*panel);
            BoxAnswerer boxes; // default answer: No
            window.remPanel(*panel);
            ASSERT_TRUE(waitUntil([&] { return !boxes.Seen.isEmpty(); }));
            QApplication::processEvents();
            EXPECT_EQ(window.master()->Panels().size(), 2);
            EXPECT_TRUE(window.FileRemover()->Panels().isEmpty());
        } else if (c.family == TMainWindow::TPanelFamily::Vostrel) {
            TVostrelPanel* panel = window.VostrelMasterObject()->VostrelPanels().first();
            id = panel->ID;
            panelKey = panel;
            files = TPanelRemoval::PanelFiles(*panel);
        } else {
            TKeltoPanel* panel = window.KeltoMasterObject()->KeltoPanels().first();
            id = panel->ID;
            panelKey = panel;
            files = TPanelRemoval::PanelFiles(*panel);
        }
        ASSERT_GT(files.size(), 1);
        ASSERT_TRUE(QFile::exists(files.first()));
        int icons = 0;
        for (const QString& file : files.mid(1))
            icons += QFile::exists(file) ? 1 : 0;
        EXPECT_GT(icons, 0);
        const QStringList before
            = filesBelow(QStringLiteral("config")) + filesBelow(QStringLiteral("config/images"));
        const int rowsBefore = rows();
        // The plans' sub-zones hung below the first panel's row stay, as rows of their own.
        int subZonesBelow = 0;
        if (QTreeWidgetItem* panelRow = window.DesignerTree()->ItemOf(panelKey))
            for (int i = 0; i < panelRow->childCount(); ++i)
                if (auto* row = dynamic_cast<TDesignerTreeItem*>(panelRow->child(i));
                    row && row->As<TVirtualZoneSubObject>())
                    ++subZonesBelow;
        int removed = 0;
        const auto connection = QObject::connect(
            &window, &TMainWindow::PanelRemoved, [&](const QUuid& gone) { removed += gone == id; });

        ASSERT_TRUE(window.RemovePanel(c.family, id));
        QObject::disconnect(connection);
        EXPECT_EQ(removed, 1);
        EXPECT_EQ(rows(), rowsBefore - 1 + subZonesBelow);
        EXPECT_EQ(window.DesignerTree()->ItemOf(panelKey), nullptr);
        EXPECT_FALSE(window.RemovePanel(c.family, id)) << "a second removal finds nothing";
        EXPECT_EQ(window.FileRemover()->Panels(), QStringList { files.first() });
        EXPECT_EQ(window.FileRemover()->Sensors(), files.mid(1));
        EXPECT_EQ(filesBelow(QStringLiteral("config")) + filesBelow(QStringLiteral("config/images")), before)
            << "nothing is deleted before the save";
        for (TsensorObject* camera : window.master()->AllCameras())
            EXPECT_NE(camera->PanelID(), id);

        ASSERT_TRUE(Save());
        QStringList expected = before;
        for (const QString& file : files)
            expected.removeAll(file);
        const QStringList after
            = filesBelow(QStringLiteral("config")) + filesBelow(QStringLiteral("config/images"));
        for (const QString& file : expected)
            EXPECT_TRUE(after.contains(file)) << "kept: " << file.toStdString();
        for (const QString& file : files)
            EXPECT_FALSE(after.contains(file)) << "deleted: " << file.toStdString();
        EXPECT_TRUE(window.FileRemover()->Panels().isEmpty());
    }
    EXPECT_EQ(window.master()->Panels().size(), 1);
    EXPECT_TRUE(window.VostrelMasterObject()->VostrelPanels().isEmpty());
    EXPECT_TRUE(window.KeltoMasterObject()->KeltoPanels().isEmpty());
}

// The removal of a panel closes the property panel of its own item shown, and its row goes out of the
// highlight with it; another panel's item, of any family, keeps its panel and its highlighted row.
TEST_F(PanelRemovalWindow, ARemovalClosesOnlyThePanelOfWhatItRemoves)
{
    using TFamily = TMainWindow::TPanelFamily;
    struct TStep {
        const char* what;
        // The row clicked: the first row of an object of this kind.
        std::function<bool(const TDesignerTreeItem&)> shown;
        // The panel removed: the last fire panel, the first Vostrel or Kelto panel.
        TFamily removed;
        // Whether the item shown goes with it, and so its panel closes.
        bool closes = false;
    };
    const auto detector = [](const TDesignerTreeItem& row) {
        const TsensorObject* s = row.As<TsensorObject>();
        return s && s->SensorGroup() != QLatin1String("CAMERA");
    };
    const auto keltoZone = [](const TDesignerTreeItem& row) { return row.As<TKeltoZone>() != nullptr; };
    const auto fireZone = [](const TDesignerTreeItem& row) { return row.As<TzoneObject>() != nullptr; };
    // Two sites, each removal in turn in one window.
    const std::vector<std::vector<TStep>> sites = {
        { { "a detector of the first fire panel, the second removed", detector, TFamily::Fire },
            { "a Kelto area, the other fire panel removed",
                [](const TDesignerTreeItem& row) { return row.As<TKeltoArea>() != nullptr; }, TFamily::Fire },
            { "a Kelto zone, the Vostrel panel removed", keltoZone, TFamily::Vostrel },
            { "a Kelto zone, its panel removed", keltoZone, TFamily::Kelto, true } },
        { { "a Vostrel zone, the Kelto panel removed",
              [](const TDesignerTreeItem& row) { return row.As<TVostrelZone>() != nullptr; },
              TFamily::Kelto },
            { "a fire zone, the Vostrel panel removed", fireZone, TFamily::Vostrel },
            { "a zone of the first fire panel, the second removed", fireZone, TFamily::Fire },
            { "a fire zone, its panel removed", fireZone, TFamily::Fire, true } },
    };
    for (const std::vector<TStep>& steps : sites) {
        Window.reset();
        {
            QDir().mkpath(QStringLiteral("config/images"));
            vantor::fixture::TSite site(smallSite());
            TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans);
            worker.Execute();
            ASSERT_TRUE(worker.Ferr.isEmpty()) << worker.Ferr.toStdString();
        }
        TMainWindow& window = Open();
        QTreeWidget* tree = window.TreeView1();
        for (const TStep& c : steps) {
            SCOPED_TRACE(c.what);
            TDesignerTreeItem* row = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !row; ++it)
                if (auto* r = dynamic_cast<TDesignerTreeItem*>(*it); r && c.shown(*r))
                    row = r;
            ASSERT_NE(row, nullptr);
            tree->setCurrentItem(row);
            Q_EMIT tree->itemClicked(row, 0);
            ASSERT_NE(window.PropertyEditor()->ShownPanel(), nullptr);
            ASSERT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>({ row }));

            QUuid id;
            if (c.removed == TFamily::Fire)
                id = window.master()->Panels().last()->ID();
            else if (c.removed == TFamily::Vostrel)
                id = window.VostrelMasterObject()->VostrelPanels().first()->ID;
            else
                id = window.KeltoMasterObject()->KeltoPanels().first()->ID;
            QWidget* panel = window.PropertyEditor()->ShownPanel();
            ASSERT_TRUE(window.RemovePanel(c.removed, id));
            QApplication::processEvents();
            if (!c.closes) {
                EXPECT_EQ(window.PropertyEditor()->ShownPanel(), panel)
                    << "another panel's item's panel stays";
                EXPECT_EQ(tree->currentItem(), row) << "and so does its row's highlight";
                EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>({ row }));
                continue;
            }
            EXPECT_EQ(window.PropertyEditor()->ShownPanel(), nullptr);
            EXPECT_EQ(tree->currentItem(), nullptr);
            EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>());
        }
    }
}

// The toolbar's forms open on the item a row's click shows in the property panel: the device removal asks
// first and takes the detector out; a zone opens the add-device form for that zone; the mail settings and
// the camera editor open.
TEST_F(PanelRemovalWindow, ToolbarFormsFollowTheItemThePanelShows)
{
    {
        QDir().mkpath(QStringLiteral("config/images"));
        vantor::fixture::TSite site(smallSite());
        TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans);
        worker.Execute();
        ASSERT_TRUE(worker.Ferr.isEmpty()) << worker.Ferr.toStdString();
    }
    TMainWindow& window = Open();
    TzoneObject* zone = window.master()->Panels().first()->Zones().first();
    TsensorObject* detector = nullptr;
    TsensorObject* camera = nullptr;
    for (TsensorObject* s : zone->sensors())
        (s->SensorGroup() == "CAMERA" ? camera : detector) = s;
    ASSERT_TRUE(detector && camera);
    const qsizetype count = zone->sensors().size();
    QTreeWidget* tree = window.TreeView1();
    const auto rowOf
        = [&](const void* object) -> QTreeWidgetItem* { return window.DesignerTree()->ItemOf(object); };
    const auto click = [&](const char* button) { window.ToolbarButton(button)->click(); };
    // A row clicked as the installer's left click does: highlighted, its item's panel shown.
    const auto clickRowOf = [&](const void* object) {
        tree->setCurrentItem(rowOf(object));
        Q_EMIT tree->itemClicked(rowOf(object), 0);
    };

    // A camera row: the removal does nothing, not even ask.
    {
        BoxAnswerer boxes;
        clickRowOf(camera);
        click("ShowAddRemoveSensor");
        QApplication::processEvents();
        EXPECT_TRUE(boxes.Seen.isEmpty());
    }
    // A detector row's click turns the button to its removal, answered No, then Yes. Once the device
    // is gone the button goes too: it has nothing left to remove.
    QToolButton* addRemove = window.ToolbarButton(QStringLiteral("ShowAddRemoveSensor"));
    for (const char* answer : { "No", "Yes" }) {
        SCOPED_TRACE(answer);
        BoxAnswerer boxes;
        boxes.Answer(answer);
        clickRowOf(detector);
        ASSERT_TRUE(addRemove->isVisibleTo(&window));
        click("ShowAddRemoveSensor");
        ASSERT_EQ(boxes.Seen.size(), 1);
        EXPECT_EQ(zone->sensors().size(), QByteArray(answer) == "Yes" ? count - 1 : count);
    }
    EXPECT_EQ(rowOf(detector), nullptr);
    EXPECT_EQ(tree->currentItem(), nullptr);
    EXPECT_FALSE(addRemove->isVisibleTo(&window));

    // Each form opens modally on the selection; the test closes it.
    // Looks at the modal form once it is up (however slowly it comes), then closes it.
    std::function<void()> poll;
    std::function<void(QWidget*)> look;
    poll = [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal) {
            QTimer::singleShot(20, poll);
            return;
        }
        look(modal);
        modal->reject();
    };
    const auto whileOpen = [&](const std::function<void(QWidget*)>& what) {
        look = what;
        QTimer::singleShot(0, poll);
    };
    QWidget* seen = nullptr;
    clickRowOf(zone);
    whileOpen([&](QWidget* modal) { seen = modal; });
    click("ShowAddRemoveSensor");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->objectName(), "addRemoveSensor");
    EXPECT_EQ(static_cast<TaddRemoveSensor*>(seen)->ZoneGlbl, zone);

    seen = nullptr;
    whileOpen([&](QWidget* modal) { seen = modal; });
    click("EmailOptionsBtn");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->objectName(), "EmailOptionsFrm");

    seen = nullptr;
    clickRowOf(camera);
    QString url;
    whileOpen([&](QWidget* modal) {
        seen = modal;
        if (auto* form = dynamic_cast<TCameraForm*>(modal))
            url = form->URL_edit->text();
    });
    click("Camerabtn");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(url, camera->URL());
}
