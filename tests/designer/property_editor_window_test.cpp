// The property area of plandesk's main window: a tree row's click shows its panel, and a picture picked
// for a detector is in the project that a later start loads.
#include "designer_window_fixture.h"

#include "designer/configurator_login_form.h"
#include "designer/designer_tree_item.h"
#include "designer/main_window.h"
#include "designer/property_editor.h"
#include "model/master_object.h"
#include "model/sensor_object.h"
#include "model/vantor_settings.h"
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
