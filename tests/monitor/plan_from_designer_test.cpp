// A detector placed in a sub-zone by the designer shows on the monitor's plan and in its enlarged sub-zone
// where the designer showed it, with its caption's look; so does a Vostrel zone placed in that sub-zone
// (on the plan on the sub-zone's centre, enlarged on the same point of the room), while its copy that is
// not in use is drawn nowhere; a Vostrel output shows its caption as the designer does. The designer works
// in a process of its own (test_designer) and saves the project into this test's folder, which the
// monitor then opens.
#include "monitor_test_support.h"

#include "model/fire/sensor_object.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/plan_scene.h"
#include "model/ui/site_tree_row.h"
#include "model/vostrel/vostrel_area.h"
#include "model/vostrel/vostrel_master.h"
#include "model/vostrel/vostrel_panel.h"
#include "model/vostrel/vostrel_pgm.h"
#include "model/vostrel/vostrel_zone.h"
#include "monitor/plan_view.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <type_traits>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// Where a view showed the icon: its rectangle as parts of the view's size.
struct TShown {
    double CentreX = 0;
    double Top = 0;
    double Width = 0;
};

TShown Relative(const QRectF& icon, const QSizeF& holder)
{
    return { (icon.x() + icon.width() / 2) / holder.width(), icon.y() / holder.height(),
        icon.width() / holder.width() };
}

// The designer's "DESIGNER <what> ..." lines.
struct TDesignerRun {
    QHash<QString, QStringList> Lines;
    TShown Shown(const QString& what) const
    {
        const QStringList v = Lines.value(what);
        if (v.size() < 6)
            return {};
        const QSizeF holder(v[0].toDouble(), v[1].toDouble());
        return Relative(QRectF(v[2].toDouble(), v[3].toDouble(), v[4].toDouble(), v[5].toDouble()), holder);
    }
};

TDesignerRun RunDesigner()
{
    TDesignerRun run;
    QProcess designer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTOR_DESIGNER_FOLDER", QDir::currentPath());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    designer.setProcessEnvironment(env);
    designer.setProcessChannelMode(QProcess::MergedChannels);
    designer.start(QStringLiteral(VANTOR_TEST_DESIGNER),
        { "--gtest_also_run_disabled_tests",
            "--gtest_filter=DesignerWindow.DISABLED_ADetectorPlacedInASubZoneForTheMonitor" });
    EXPECT_TRUE(designer.waitForStarted(30000));
    EXPECT_TRUE(designer.waitForFinished(240000));
    const QString out = QString::fromUtf8(designer.readAll());
    EXPECT_EQ(designer.exitCode(), 0) << out.toStdString();
    for (const QString& line : out.split('\n')) {
        QStringList words = line.trimmed().split(' ', Qt::SkipEmptyParts);
        if (words.size() >= 3 && words[0] == QLatin1String("DESIGNER"))
            run.Lines.insert(words[1], words.mid(2));
    }
    return run;
}

void ExpectSameSpot(const TShown& monitor, const TShown& designer, const QSizeF& holder, const char* where)
{
    SCOPED_TRACE(where);
    // A pixel of the monitor's view either way (the two views differ in size).
    EXPECT_NEAR(monitor.CentreX, designer.CentreX, 1.0 / holder.width());
    EXPECT_NEAR(monitor.Top, designer.Top, 1.0 / holder.height());
    EXPECT_NEAR(monitor.Width, designer.Width, 1.0 / holder.width());
}

// The look the designer gave the detector, and its caption centred above the icon.
void ExpectDesignersLook(const TPlanItemGraphic& graphic, const TsensorObject& sensor, const QImage& shot)
{
    const TPlanItemLook& look = graphic.Look();
    EXPECT_FALSE(look.Icon.isNull());
    EXPECT_EQ(look.Caption, sensor.CustomName());
    EXPECT_TRUE(look.CaptionVisible);
    EXPECT_EQ(look.TextColor, 0xFFFFD700u);
    EXPECT_EQ(look.FontSize, 18.0f);
    EXPECT_TRUE(look.BackgroundVisible);
    EXPECT_EQ(look.Background, 0xFF1020A0u);
    const QRectF icon = graphic.IconRect();
    EXPECT_GT(icon.width(), 4.0);
    EXPECT_NEAR(graphic.CaptionRect().center().x(), icon.center().x(), 1.0);
    EXPECT_LT(graphic.BackgroundRect().bottom(), icon.top() + 0.5);
    // On screen: the caption's background above the icon (at its right end: the zone in the room's
    // centre stands by its left end), the icon itself (not the plan's colour).
    const QPoint background = graphic.BackgroundRect().topRight().toPoint() + QPoint(-3, 2);
    EXPECT_EQ(shot.pixelColor(background), QColor::fromRgba(0xFF1020A0u))
        << background.x() << "," << background.y() << " in " << shot.width() << "x" << shot.height();
    EXPECT_NE(shot.pixelColor(icon.center().toPoint()), QColor(235, 235, 225));
}

QImage Shot(TPlanScene& scene)
{
    QImage shot(scene.HolderSize().toSize(), QImage::Format_ARGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    scene.render(
        &painter, QRectF(QPointF(0, 0), scene.HolderSize()), QRectF(QPointF(0, 0), scene.HolderSize()));
    return shot;
}

TSiteTreeRow* RowOf(QTreeWidget& tree, const TVirtualZoneSubObject* sub)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (auto* row = dynamic_cast<TSiteTreeRow*>(*it); row && row->As<TVirtualZoneSubObject>() == sub)
            return row;
    return nullptr;
}

template <class Item> Item* VostrelItem(TVantorMainWindow& window, const QUuid& id)
{
    for (TVostrelPanel* panel : window.master()->VostrelMaster()->VostrelPanels())
        for (const auto& area : panel->VostrelAreas()) {
            if constexpr (std::is_same_v<Item, TVostrelZone>) {
                for (TVostrelZone* zone : area->VostrelZones())
                    if (zone->ID == id)
                        return zone;
            } else {
                for (TVostrelPGM* pgm : area->VostrelPGMs())
                    if (pgm->ID == id)
                        return pgm;
            }
        }
    return nullptr;
}

// Pixels of about that colour in a part of a picture (text is drawn smoothed).
int PixelsOf(const QImage& shot, const QRect& part, const QColor& colour)
{
    int n = 0;
    const QRect r = part & shot.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                        + std::abs(c.blue() - colour.blue())
                    < 60
                ? 1
                : 0;
        }
    return n;
}

TEST(MonitorReadsTheDesigner, ADetectorPlacedInASubZoneShowsWhereTheDesignerPutItWithItsLook)
{
    QApplication::setQuitOnLastWindowClosed(false);
    CopyLanguageFiles();
    const TDesignerRun designer = RunDesigner();
    ASSERT_TRUE(designer.Lines.contains("PLAN") && designer.Lines.contains("ENLARGED"));
    const QUuid sensorId(designer.Lines.value("SENSOR").value(0));
    const QUuid roomId(designer.Lines.value("ROOM").value(0));

    Journal journal;
    MonitorRun run(journal);
    ASSERT_TRUE(run.WaitLoaded());
    TVantorMainWindow& window = run.Window();
    window.resize(1600, 1000);
    QApplication::processEvents();
    TsensorObject* sensor = nullptr;
    for (TsensorObject* s : window.master()->getAllSensorsFromAllZones())
        if (s->ID() == sensorId)
            sensor = s;
    ASSERT_NE(sensor, nullptr);
    ASSERT_EQ(sensor->SubZoneId(), roomId);
    TvirtualZoneObject* plan = window.master()->FindVirtZoneByID(sensor->VzoneID());
    ASSERT_NE(plan, nullptr);
    TVirtualZoneSubObject* room = plan->FindSubByID(roomId);
    ASSERT_NE(room, nullptr);
    const QString shots = qEnvironmentVariable("VANTOR_TEST_SHOTS");

    // The whole plan.
    window.ShowPlan(plan);
    TPlanView& view = *window.PlanView();
    TPlanItemGraphic* graphic = view.SensorGraphic(sensor);
    ASSERT_NE(graphic, nullptr);
    EXPECT_TRUE(graphic->isVisible());
    ExpectSameSpot(Relative(graphic->IconRect(), view.HolderSize()), designer.Shown("PLAN"),
        view.HolderSize(), "on the plan");
    ExpectDesignersLook(*graphic, *sensor, Shot(*view.Scene()));

    // The Vostrel zone in the sub-zone where the designer drew it; its copy not in use nowhere.
    auto* zone = VostrelItem<TVostrelZone>(window, QUuid(designer.Lines.value("ZONE").value(0)));
    auto* copy = VostrelItem<TVostrelZone>(window, QUuid(designer.Lines.value("COPY").value(0)));
    auto* output = VostrelItem<TVostrelPGM>(window, QUuid(designer.Lines.value("OUTPUT").value(0)));
    ASSERT_TRUE(zone && copy && output);
    EXPECT_EQ(zone->SubZoneId, roomId);
    TPlanItemGraphic* zoneGraphic = view.ItemGraphic(zone);
    ASSERT_NE(zoneGraphic, nullptr);
    EXPECT_TRUE(zoneGraphic->isVisible());
    ExpectSameSpot(Relative(zoneGraphic->IconRect(), view.HolderSize()), designer.Shown("ZONEPLAN"),
        view.HolderSize(), "the zone on the plan");
    const TPlanItemGraphic* copyGraphic = view.ItemGraphic(copy);
    EXPECT_TRUE(!copyGraphic || !copyGraphic->isVisible()) << "the copy not in use is not drawn";
    // The output's caption: its text on its background, never an empty box.
    TPlanItemGraphic* outputGraphic = view.ItemGraphic(output);
    ASSERT_NE(outputGraphic, nullptr);
    EXPECT_TRUE(outputGraphic->Look().CaptionVisible);
    EXPECT_EQ(outputGraphic->Look().Caption, output->CustomName());
    EXPECT_TRUE(outputGraphic->Look().BackgroundVisible);
    EXPECT_GT(
        PixelsOf(Shot(*view.Scene()), outputGraphic->CaptionRect().toRect(), QColor(0xFF, 0xD7, 0x00)), 5)
        << "the caption's text shows";
    if (!shots.isEmpty())
        window.grab().save(QDir(shots).filePath("monitor_plan_subzone_detector.png"));

    // The sub-zone, enlarged from its row in the sites tree.
    TSiteTreeRow* row = RowOf(*window.TreeView1(), room);
    ASSERT_NE(row, nullptr);
    Q_EMIT window.TreeView1()->itemClicked(row, 0);
    ASSERT_TRUE(view.SubzoneZoomActive());
    graphic = view.SensorGraphic(sensor);
    ASSERT_NE(graphic, nullptr);
    ExpectSameSpot(Relative(graphic->IconRect(), view.HolderSize()), designer.Shown("ENLARGED"),
        view.HolderSize(), "in the enlarged sub-zone");
    ExpectDesignersLook(*graphic, *sensor, Shot(*view.Scene()));
    // The zone on the room's centre of the enlarged room, as large against the room as on the plan.
    zoneGraphic = view.ItemGraphic(zone);
    ASSERT_NE(zoneGraphic, nullptr);
    EXPECT_TRUE(zoneGraphic->isVisible());
    const QRectF bounds = room->GetRect();
    const QSizeF crop(std::trunc(bounds.width()), std::trunc(bounds.height()));
    const QPointF centre(std::trunc(bounds.center().x()), std::trunc(bounds.center().y()));
    const QSizeF holder = view.HolderSize();
    EXPECT_NEAR(
        zoneGraphic->IconRect().x(), (centre.x() - bounds.left()) * holder.width() / crop.width(), 1.0);
    EXPECT_NEAR(
        zoneGraphic->IconRect().y(), (centre.y() - bounds.top()) * holder.height() / crop.height(), 1.0);
    EXPECT_NEAR(zoneGraphic->IconRect().width() / holder.width(),
        designer.Shown("ZONEPLAN").Width * plan->Image.width() / crop.width(), 2.0 / holder.width());
    EXPECT_EQ(view.ItemGraphic(output), nullptr) << "the output lies in no sub-zone";
    if (!shots.isEmpty())
        window.grab().save(QDir(shots).filePath("monitor_enlarged_subzone_detector.png"));
}

} // namespace
