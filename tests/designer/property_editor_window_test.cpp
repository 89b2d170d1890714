// The property area of plandesk's main window: a tree row's click shows its panel, a picture picked for a
// detector is in the project that a later start loads, and "Reset All" gives every device of the shown plan
// the picture of its kind.
#include "designer_window_fixture.h"

#include "designer/configurator_login_form.h"
#include "designer/designer_tree_item.h"
#include "designer/device_catalogue.h"
#include "designer/main_window.h"
#include "designer/plandesk_program.h"
#include "designer/property_editor.h"
#include "model/fire/sensor_object.h"
#include "model/items/resource_image_helpers.h"
#include "model/kelto/kelto_zone.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/services/vantor_settings.h"
#include "model/vostrel/vostrel_zone.h"
#include "project/project_file_set.h"
#include "project/save_kvp_thread.h"
#include "shell/busy_overlay.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace vantor::test;

namespace {

std::unique_ptr<TMainWindow> openWindow()
{
    TMainWindowParts parts;
    parts.EndProcess = [](int) {};
    parts.ShowLogin = [](TConfiguratorLoginForm& form) {
        return form.LoginAs(QStringLiteral("admin"), TVantorSettings::InitialAdminPassword());
    };
    parts.StartCamRelay = [] { return false; };
    parts.ShutdownPauseMs = 10;
    parts.FinalPauseMs = 10;
    auto window = std::make_unique<TMainWindow>(std::move(parts));
    window->resize(1200, 800);
    window->show();
    return window;
}

bool loaded(const TMainWindow& window)
{
    return window.AnimationInit() && !window.PanelHolderLoadProgress()->isVisible();
}

// The row of the first detector (not a camera) in the window's tree.
QTreeWidgetItem* detectorRow(TMainWindow& window)
{
    for (QTreeWidgetItemIterator it(window.TreeView1()); *it; ++it) {
        auto* row = dynamic_cast<TDesignerTreeItem*>(*it);
        if (TsensorObject* sensor = row ? row->As<TsensorObject>() : nullptr; sensor && !sensor->IsCamera())
            return row;
    }
    return nullptr;
}

} // namespace

TEST(PropertyEditorWindow, RowClickShowsItsPanelAndAPickedPictureOutlivesARestart)
{
    QApplication::setQuitOnLastWindowClosed(false);
    copyLanguageFiles();
    {
        QDir().mkpath(QStringLiteral("config/images"));
        vantor::fixture::TSiteOptions options;
        options.FirePanels = 1;
        options.ZonesPerPanel = 1;
        options.DetectorsPerZone = 2;
        options.Plans = 1;
        vantor::fixture::TSite site(options);
        TsaveWorker worker(TProjectFileSet::RootFileName, &site.Master, site.Plans);
        worker.Execute();
        ASSERT_TRUE(worker.Ferr.isEmpty()) << worker.Ferr.toStdString();
    }
    QImage picture(12, 12, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(QStringLiteral("blue.png")));

    QUuid detectorId;
    {
        std::unique_ptr<TMainWindow> window = openWindow();
        ASSERT_TRUE(waitUntil([&] { return loaded(*window); }));
        QTreeWidgetItem* row = detectorRow(*window);
        ASSERT_NE(row, nullptr);
        TsensorObject* detector = static_cast<TDesignerTreeItem*>(row)->As<TsensorObject>();
        detectorId = detector->ID();

        Q_EMIT window->TreeView1()->itemClicked(row, 0);
        TPropertyEditor* editor = window->PropertyEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GlblSensorObject(), detector);
        EXPECT_EQ(editor->ShownPanel(), editor->SensorPanel());
        EXPECT_TRUE(editor->SensorPanel()->isVisible());

        window->PickItemPicture = [] { return QDir::current().filePath(QStringLiteral("blue.png")); };
        editor->SensorPanel()->LoadImage->click();
        const QString newFile = QStringLiteral("config/images/")
            + detectorId.toString(QUuid::WithBraces).toUpper() + QStringLiteral(".png");
        EXPECT_EQ(detector->Filename(), newFile);
        // An earlier picture may lie under that very name: the save must still write the new one.
        QImage stale(12, 12, QImage::Format_ARGB32);
        stale.fill(QColor(255, 0, 0));
        ASSERT_TRUE(stale.save(newFile));

        int saved = 0;
        QObject::connect(window.get(), &TMainWindow::ProjectSaved, [&saved] { ++saved; });
        window->SaveToSingleKvp();
        ASSERT_TRUE(waitUntil([&] { return saved == 1; }));
        // A fire zone's row shows the zone panel.
        QTreeWidgetItem* zoneRow = row->parent();
        while (zoneRow && !static_cast<TDesignerTreeItem*>(zoneRow)->As<TzoneObject>())
            zoneRow = zoneRow->parent();
        ASSERT_NE(zoneRow, nullptr);
        Q_EMIT window->TreeView1()->itemClicked(zoneRow, 0);
        EXPECT_EQ(editor->ShownPanel(), editor->ZonePanel());
    }

    std::unique_ptr<TMainWindow> window = openWindow();
    ASSERT_TRUE(waitUntil([&] { return loaded(*window); }));
    TsensorObject* reloaded = nullptr;
    for (TsensorObject* sensor : window->master()->getAllSensorsFromAllZones())
        if (sensor->ID() == detectorId)
            reloaded = sensor;
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->Icon().pixelColor(5, 5), QColor(0, 0, 255));
}

// "Reset All" on a detector's panel gives every camera of the shown plan, of every family, the picture a new
// camera gets, and every detector the picture of its type; the next save keeps them, and the intruder items
// of the plan keep theirs. No known device gets the unknown-type picture, also where the working folder
// lacks the pictures the program writes there at its start (a camera gets the program's own camera picture,
// a detector the program's own picture of its type).
TEST_F(DesignerWindow, ResetAllGivesCamerasTheCameraPictureAndDetectorsTheirTypes)
{
    vantor::fixture::TSiteOptions options;
    options.FirePanels = 2;
    options.ZonesPerPanel = 1;
    options.DetectorsPerZone = 2;
    options.Plans = 2;
    options.VostrelPanels = 1;
    options.KeltoPanels = 1;
    const auto same = [](const QImage& a, const QImage& b) {
        return !a.isNull()
            && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
    };
    const QImage unknown = TResourceImageHelpers::ReadEmbeddedPicture(QStringLiteral("unknown_img"));
    for (const bool pictureFiles : { true, false }) {
        SCOPED_TRACE(pictureFiles ? "the program's pictures in the working folder" : "no picture files");
        Window.reset();
        QDir(QStringLiteral("images")).removeRecursively();
        QDir(QStringLiteral("JORV")).removeRecursively();
        QDir(QStringLiteral("config")).removeRecursively();
        if (pictureFiles) {
            ASSERT_TRUE(TPlandeskProgram::WritePictures(QDir::currentPath()));
        }
        // Every camera of the site on the first plan.
        writeProject(options, [](vantor::fixture::TSite& site) {
            for (TsensorObject* camera : site.Master.AllCameras()) {
                camera->Setadded(true);
                camera->SetVzoneID(site.Plans[0].ID);
            }
        });
        const QImage cameraPicture = pictureFiles
            ? QImage(QStringLiteral("images/cameraNoBorder.png"))
            : TResourceImageHelpers::ReadEmbeddedPicture(QStringLiteral("camDefault"));
        const auto typePicture = [pictureFiles](const TsensorObject& detector) {
            return pictureFiles
                ? QImage(QStringLiteral("images/") + detector.sensType() + QStringLiteral(".png"))
                : TDeviceCatalogue::DrawIcon(detector.sensType());
        };
        // Each device's picture is what its kind goes back to.
        const auto expectPictures = [&](TMainWindow& window, const QList<QUuid>& ids) {
            QList<QUuid> seen;
            for (TsensorObject* s :
                window.master()->getAllSensorsFromAllZones() + window.master()->AllCameras()) {
                if (!ids.contains(s->ID()) || seen.contains(s->ID()))
                    continue;
                seen << s->ID();
                SCOPED_TRACE(s->Name().toStdString());
                EXPECT_FALSE(same(s->Icon(), unknown)) << "a known device shows the unknown-type picture";
                EXPECT_TRUE(same(s->Icon(), s->IsCamera() ? cameraPicture : typePicture(*s)));
            }
            EXPECT_EQ(seen.size(), ids.size());
        };

        TMainWindow& window = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        clickOn(Cards()[0]);
        TvirtualZoneObject* plan = window.GlblVirtualZoneObject();
        ASSERT_NE(plan, nullptr);
        const QList<TsensorObject*> onPlan = plan->sensors;
        QList<QUuid> ids;
        TsensorObject* detector = nullptr;
        int fireCameras = 0;
        int vostrelCameras = 0;
        int keltoCameras = 0;
        for (TsensorObject* s : onPlan) {
            ids << s->ID();
            if (!s->IsCamera() && !detector)
                detector = s;
            vostrelCameras += window.master()->VostrelCameras().contains(s) ? 1 : 0;
            keltoCameras += window.master()->KeltoCameras().contains(s) ? 1 : 0;
            fireCameras += s->IsCamera() && s->Zone() ? 1 : 0;
        }
        ASSERT_GT(fireCameras, 0);
        ASSERT_GT(vostrelCameras, 0);
        ASSERT_GT(keltoCameras, 0);
        ASSERT_NE(detector, nullptr);
        // The intruder items of the plan and their pictures.
        QList<std::pair<const TPlanItemPresentation*, QImage>> intruders;
        for (const TVostrelZone* item : std::as_const(plan->VostrelZones))
            intruders.append({ item, item->Icon() });
        for (const TKeltoZone* item : std::as_const(plan->KeltoZones))
            intruders.append({ item, item->Icon() });
        ASSERT_FALSE(intruders.isEmpty());

        clickRow(window, detector);
        settle();
        ASSERT_EQ(window.PropertyEditor()->ShownPanel(), window.PropertyEditor()->SensorPanel());
        clickOn(window.PropertyEditor()->SensorPanel()->Reset);
        expectPictures(window, ids);
        for (const auto& [item, before] : intruders)
            EXPECT_TRUE(same(item->Icon(), before)) << "an intruder item's picture changed";

        // Saved, and read again.
        ASSERT_TRUE(Save());
        Window.reset();
        TMainWindow& reopened = Open();
        ASSERT_TRUE(waitUntil([&] { return Loaded(); }));
        expectPictures(reopened, ids);
        Window.reset();
    }
}
