/*
 * Tests how fire panels become tree rows. It checks their texts, fonts, colours, add/remove
 * buttons, previews and the hidden plan pictures each detector gets on the plan layout. Panels
 * come either from imported files, from an older site XML, or from objects built in code with the
 * Detector and Panel helpers. Each test then calls f.Fire().SetUpWQF_UI() to build the rows.
 * AttachSubzoneItems runs only after the rows exist, and it moves the sub-zone rows under the
 * first panel row, or makes them top-level rows when there is no panel. A disabled benchmark times
 * the build of one panel of 2000 detectors.
 */
#include "designer_test_support.h"
#include "import/export_import.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/plans/virtual_zone_object.h"
#include "model/plans/virtual_zone_sub_object.h"
#include "model/ui/image_sensor.h"
#include "model/ui/sensor_button.h"
#include "project/load_kvp_thread.h"
#include "project/project_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantor::test;

namespace {

// Detector rows start with these 17 blanks, so the expected texts are written as Blanks17 plus the
// visible part.
const QString Blanks17(17, QLatin1Char(' '));

// Builds an enabled designer-mode detector on loop "1". Its number, type and name come from the
// caller. setSensorType and DefaultSettings run after the type is set, so both see it. The caller
// owns the result until it is handed to a zone.
std::unique_ptr<TsensorObject> Detector(const QString& number, const QString& type, const QString& name)
{
    auto sensor = std::make_unique<TsensorObject>(TProgramMode::Designer);
    sensor->SetName(name);
    sensor->SetNumberinTview(number);
    sensor->SetloopIndex(QStringLiteral("1"));
    sensor->SetsensType(type);
    sensor->setSensorType();
    sensor->SetisEnabled(true);
    sensor->DefaultSettings();
    return sensor;
}

// Builds a panel with one zone, "Z", with index 1. The zone holds one type-41 detector per number,
// named "D" plus the number. The panel is handed to master, and the pointer it returns stays valid
// for the test.
TPanelObject* Panel(TMasterObject& master, const QString& name, const QList<QString>& numbers)
{
    auto panel = std::make_unique<TPanelObject>(TProgramMode::Designer);
    panel->SetName(name);
    auto zone = std::make_unique<TzoneObject>(TProgramMode::Designer);
    zone->SetName(QStringLiteral("Z"));
    zone->SetxmlZoneIndex(1);
    for (const QString& number : numbers)
        zone->AddSensor(Detector(number, QStringLiteral("41"), QStringLiteral("D") + number));
    panel->AddZone(std::move(zone));
    return master.AddPanel(std::move(panel));
}

} // namespace

// Checks one imported panel completely: its row, its zone rows, its detector rows, their buttons
// and previews, and the picture placed for each detector.
TEST(FireTreeBuilder, ImportedPanelRowsTextsButtonsAndPictures)
{
    TTreeFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    const TPanelObject& panel = *f.master.Panels().first();
    EXPECT_TRUE(panel.Created());

    ASSERT_EQ(f.Widget.topLevelItemCount(), 1);
    QTreeWidgetItem* panelRow = f.Widget.topLevelItem(0);
    EXPECT_EQ(panelRow->text(0), QStringLiteral("          Main hall [ 192.168.1.10 ]"));
    // Panel rows use point size 16 and zone rows use 14, so the classes also differ by size.
    EXPECT_EQ(panelRow->font(0).pointSize(), 16);
    EXPECT_EQ(TDesignerTree::FontColor(panelRow), TDesignerTree::PanelLight);
    QPushButton* remove = f.Tree.ButtonOf(panelRow);
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->property("styleLookup").toString(), QStringLiteral("rem_btn"));
    // imageIndex and tooltipKey are read as dynamic properties. The checks pin the exact values
    // the button was given for a panel row.
    EXPECT_EQ(remove->property("imageIndex").toInt(), 1);
    EXPECT_EQ(remove->property("tooltipKey").toString(), QStringLiteral("tooltip_remove_panel_from_plan"));
    // The remove button keeps a pointer to its panel, so its handler knows which panel to take off
    // the plan.
    EXPECT_EQ(qobject_cast<TsensorButton*>(remove)->Panel, &panel);

    EXPECT_EQ(f.Texts(panelRow),
        (QStringList { QStringLiteral("[ 01 ] Lobby"), QStringLiteral("[ 02 ] ZONE "),
            QStringLiteral("[ 03 ] Störe") }));
    QTreeWidgetItem* store = panelRow->child(2);
    EXPECT_EQ(store->font(0).pointSize(), 14);
    // The zone row shows the group colour of its class, not any colour of its own.
    EXPECT_EQ(TDesignerTree::FontColor(store), TDesignerTree::GroupLight); // the class colour wins
    // Detector rows sort by their text.
    EXPECT_EQ(f.Texts(store),
        (QStringList { Blanks17 + QStringLiteral("[002/3] VT-S40 Boiler room"),
            Blanks17 + QStringLiteral("[003/1] T100 FELK8_T100") }));
    EXPECT_EQ(
        f.Texts(panelRow->child(0)), QStringList { Blanks17 + QStringLiteral("[001/1] VT-OT200 Smoke A") });
    // Sorting moved the rows with their controls.
    EXPECT_EQ(f.Tree.ButtonOf(store->child(0))->objectName(), QStringLiteral("add_rem_btn_1"));
    EXPECT_EQ(f.Tree.ButtonOf(store->child(1))->objectName(), QStringLiteral("add_rem_btn_0"));

    const TsensorObject& smoke = *panel.Zones()[0]->sensors()[0];
    QTreeWidgetItem* smokeRow = f.Tree.ItemOf(&smoke);
    ASSERT_EQ(smokeRow, panelRow->child(0)->child(0));
    EXPECT_EQ(TDesignerTree::FontColor(smokeRow), TDesignerTree::ItemLight);
    QPushButton* place = f.Tree.ButtonOf(smokeRow);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->objectName(), QStringLiteral("add_rem_btn_0"));
    EXPECT_EQ(place->property("styleLookup").toString(), QStringLiteral("add_btn"));
    EXPECT_EQ(place->property("tooltipKey").toString(), QStringLiteral("tooltip_add_sensor_to_plan"));
    QLabel* preview = f.Tree.PreviewOf(smokeRow);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->pixmap().isNull());
    // A detector without its own picture keeps the placeholder as its icon, so Icon() is never
    // null.
    EXPECT_FALSE(smoke.Icon().isNull()); // the placeholder, kept as the item's picture

    // Unplaced: centred on the 700 x 400 layout (a 21-pixel icon at 340, 190), hidden.
    EXPECT_EQ(smoke.PosX(), 49);
    EXPECT_EQ(smoke.PosY(), 48);
    auto* picture = qobject_cast<TimageSensor*>(f.Tree.GraphicOf(&smoke));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Sensor, &smoke);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_EQ(picture->Look().Caption, QStringLiteral("Smoke A"));
    EXPECT_EQ(picture->IconRect(), QRectF(343, 192, 21, 21));
    // The file holds four detectors: Smoke A, the call point, the boiler room and the T100. Each
    // adds one picture to the plan layout.
    EXPECT_EQ(f.Layout.PlanItems().size(), 4);

    // The build reports progress for each detector, naming the panel, its address, the zone and
    // the detector.
    EXPECT_TRUE(
        f.Handlers.Progress.contains(QStringLiteral("B|0|0|Main hall/192.168.1.10|Lobby|[001/1] Smoke A")));
    EXPECT_TRUE(f.Handlers.Calls.contains(QStringLiteral("label:progress_loader_refresh")));
    // The zone row holding the detector is left open after the build.
    EXPECT_TRUE(smokeRow->parent()->isExpanded());

    // A second build changes nothing; a second panel is built and left the only one open.
    f.Fire().SetUpWQF_UI();
    EXPECT_EQ(f.Widget.topLevelItemCount(), 1);
    EXPECT_EQ(panelRow->childCount(), 3);
    // Importing a second panel collapses the first panel's row and opens the new one, so only the
    // latest panel stays open.
    ASSERT_EQ(f.Import(QStringLiteral("felk4_kiosk_utf16.wqf")), QStringList());
    ASSERT_EQ(f.Widget.topLevelItemCount(), 2);
    EXPECT_FALSE(panelRow->isExpanded());
    EXPECT_TRUE(f.Widget.topLevelItem(1)->isExpanded());
}

// Builds a panel in code with one plan (a 1400 by 800 image) and one triangular sub-zone, "Hall".
// The test covers custom names, a camera detector, a detector placed in the sub-zone, a disabled
// detector and an empty zone.
TEST(FireTreeBuilder, CamerasCustomNamesPlacedDetectorsAndSubZones)
{
    TTreeFixture f;
    auto plan = new TvirtualZoneObject(
        QString(), QImage(1400, 800, QImage::Format_RGB32), QStringLiteral("P"), true, false);
    f.master.VirtualZones().append(plan);
    auto sub = std::make_unique<TVirtualZoneSubObject>();
    sub->SetName(QStringLiteral("Hall"));
    sub->Points = { { 100, 100 }, { 300, 100 }, { 300, 200 } };
    TVirtualZoneSubObject* hall = sub.get();
    plan->SubZonesList.push_back(std::move(sub));

    auto panel = std::make_unique<TPanelObject>(TProgramMode::Designer);
    panel->SetName(QStringLiteral("Fire"));
    panel->SetIP(QStringLiteral("10.0.0.1"));
    auto zone = std::make_unique<TzoneObject>(TProgramMode::Designer);
    zone->SetName(QStringLiteral("Imported"));
    zone->SetCustomName(QStringLiteral("Reception"));
    zone->SetxmlZoneIndex(7);
    // Tying the plan to this zone's ID lets the placed detector's sub-zone row hang below this
    // zone's row.
    plan->ZoneID = zone->ID();
    auto camera = Detector(QStringLiteral("1"), QStringLiteral("3E7"), QStringLiteral("Cam"));
    camera->SetCustomName(QStringLiteral("Cam 1"));
    camera->SetURL(QStringLiteral("rtsp://cam"));
    auto placed = Detector(QStringLiteral("12"), QStringLiteral("26"), QStringLiteral("Optic"));
    placed->SetModel(QStringLiteral("VT-O100"));
    placed->Setadded(true);
    // The detector's plan, sub-zone and position are all set before the build. The build must then
    // restore the link to the Hall object.
    placed->SetVzoneID(plan->ID());
    placed->SetSubZoneId(hall->ID);
    placed->SetPosX(200);
    placed->SetPosY(150);
    auto hidden = Detector(QStringLiteral("2"), QStringLiteral("26"), QStringLiteral("Off"));
    // A disabled detector is still added to the zone, but no row is built for it.
    hidden->SetisEnabled(false);
    TsensorObject* cameraItem = zone->AddSensor(std::move(camera));
    TsensorObject* placedItem = zone->AddSensor(std::move(placed));
    zone->AddSensor(std::move(hidden));
    panel->AddZone(std::move(zone));
    panel->AddZone(std::make_unique<TzoneObject>(TProgramMode::Designer)); // no detectors: no row
    f.master.AddPanel(std::move(panel));

    f.Fire().SetUpWQF_UI();
    QTreeWidgetItem* panelRow = f.Widget.topLevelItem(0);
    EXPECT_EQ(panelRow->text(0), QStringLiteral("          Fire [ 10.0.0.1 ]"));
    // The custom name replaces the imported name "Imported". Index 7 is padded to two digits: "[
    // 07 ]".
    ASSERT_EQ(f.Texts(panelRow), QStringList { QStringLiteral("[ 07 ] Reception") });
    QTreeWidgetItem* zoneRow = panelRow->child(0);
    // The camera row, and the sub-zone row holding the placed detector; the disabled one has no row.
    EXPECT_EQ(f.Texts(zoneRow),
        (QStringList {
            Blanks17 + QStringLiteral("[001/1] CAMERA Cam 1"), QStringLiteral("          Hall") }));
    // The sub-zone row is looked up by its TVirtualZoneSubObject, just as detectors are looked up
    // by their objects.
    QTreeWidgetItem* hallRow = f.Tree.ItemOf(hall);
    ASSERT_EQ(hallRow, zoneRow->child(1));
    EXPECT_EQ(TDesignerTree::FontColor(hallRow), TDesignerTree::GroupLight);
    EXPECT_EQ(f.Texts(hallRow), QStringList { Blanks17 + QStringLiteral("[012/1] VT-O100 Optic") });
    // The sub-zone row is wired to its handlers exactly once.
    EXPECT_EQ(f.Handlers.Calls.count(QStringLiteral("WireSubzoneItem")), 1);

    QPushButton* cameraButton = f.Tree.ButtonOf(f.Tree.ItemOf(cameraItem));
    EXPECT_EQ(cameraButton->property("tooltipKey").toString(), QStringLiteral("tooltip_add_camera_to_plan"));
    EXPECT_TRUE(cameraItem->isDirectURL()); // the address is built for the camera relay
    QPushButton* placedButton = f.Tree.ButtonOf(f.Tree.ItemOf(placedItem));
    EXPECT_EQ(placedButton->property("styleLookup").toString(), QStringLiteral("rem_btn"));
    EXPECT_EQ(placedButton->property("imageIndex").toInt(), 4);
    EXPECT_EQ(
        placedButton->property("tooltipKey").toString(), QStringLiteral("tooltip_remove_sensor_from_plan"));
    // StartWidth records the width of the plan image: 1400.
    EXPECT_EQ(placedItem->StartWidth(), 1400);
    EXPECT_EQ(placedItem->SubZone(), hall);
    EXPECT_EQ(placedItem->PosX(), 200); // placed detectors keep their place
    // Kept in plan pixels: the icon's top edge centred on (100, 75) of the 700 x 400 view of the plan.
    const QRectF icon = f.Tree.GraphicOf(placedItem)->IconRect();
    // The plan is 1400 by 800 and is viewed at 700 by 400, a factor of one half. The detector at
    // (200, 150) therefore maps to (100, 75).
    EXPECT_DOUBLE_EQ(icon.center().x(), 100);
    EXPECT_DOUBLE_EQ(icon.top(), 75);

    // The sub-zones go below the first panel row when attached; the rows below them keep their controls.
    f.Fire().AttachSubzoneItems();
    EXPECT_EQ(hallRow->parent(), panelRow);
    EXPECT_TRUE(hallRow->isExpanded());
    QTreeWidgetItem* movedRow = f.Tree.ItemOf(placedItem);
    ASSERT_EQ(movedRow->parent(), hallRow);
    QPushButton* moved = f.Tree.ButtonOf(movedRow);
    ASSERT_TRUE(moved);
    EXPECT_EQ(f.Widget.itemWidget(movedRow, 0)->findChildren<QPushButton*>().size(), 1);
    EXPECT_EQ(moved->property("styleLookup").toString(), QStringLiteral("rem_btn"));
    EXPECT_EQ(moved->property("imageIndex").toInt(), 4);
    EXPECT_EQ(moved->objectName(), QStringLiteral("add_rem_btn_1"));
    EXPECT_EQ(qobject_cast<TsensorButton*>(moved)->Sensor, placedItem);
    ASSERT_TRUE(f.Tree.PreviewOf(movedRow));
    EXPECT_FALSE(f.Tree.PreviewOf(movedRow)->pixmap().isNull());
    // Calls is cleared so that the click's handler is the only entry left.
    f.Handlers.Calls.clear();
    moved->click();
    EXPECT_EQ(f.Handlers.Calls, QStringList { QStringLiteral("add_remove_Sensor") });
}

// Loads the repository's older site XML through TExportImport. The detectors' plans, places and
// buttons must be rebuilt from that format.
TEST(FireTreeBuilder, AnOlderSiteFileShowsItsPanelsAndPlacedDetectors)
{
    TTreeFixture f;
    QFile in(QStringLiteral(VANTOR_SOURCE_DIR "/tests/import/data/legacy_site.xml"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("cfg/legacy_site.xml"));
    TExportImport import(f.master, f);
    import.loadOldVantorXML(TProjectDocument::ParseText(TmyWorker::DecodeOldXml(in.readAll()), file), file);

    // The rows are collected as each panel row, then each of its zone rows followed by that zone's
    // detector texts. Panels, zones and detectors stay in file order.
    QStringList rows;
    for (int i = 0; i < f.Widget.topLevelItemCount(); ++i) {
        QTreeWidgetItem* panelRow = f.Widget.topLevelItem(i);
        rows << panelRow->text(0);
        for (int z = 0; z < panelRow->childCount(); ++z) {
            rows << panelRow->child(z)->text(0);
            rows << f.Texts(panelRow->child(z));
        }
    }
    // The detectors' loops come from their paths and their numbers from their places in the file; a path
    // without "." gives no loop. The third panel has neither name nor zones.
    EXPECT_EQ(rows,
        (QStringList { QStringLiteral("          Old hall [ 10.1.1.1 ]"),
            QStringLiteral("[ 01 ] Imported zone 1"), Blanks17 + QStringLiteral("[001/1] VT-OT200 Stair"),
            QStringLiteral("[ 02 ] Imported zone 2"), Blanks17 + QStringLiteral("[001/2] VT-IO22 Door"),
            QStringLiteral("          FELK PANEL 2 [ 10.1.1.2 ]"), QStringLiteral("[ 01 ] Imported zone 1"),
            Blanks17 + QStringLiteral("[003/] VT-T100 VT-T100"), QStringLiteral("           [  ]") }));

    // Placed detectors keep their plan and place and get the remove button; the others the add button.
    const TsensorObject& stair = *f.master.Panels()[0]->Zones()[0]->sensors()[0];
    QPushButton* remove = f.Tree.ButtonOf(f.Tree.ItemOf(&stair));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->property("styleLookup").toString(), QStringLiteral("rem_btn"));
    EXPECT_EQ(remove->property("tooltipKey").toString(), QStringLiteral("tooltip_remove_sensor_from_plan"));
    // The fractional position 40.25 from the file is kept as it is, not rounded.
    EXPECT_DOUBLE_EQ(stair.PosX(), 40.25);
    // The detector belongs to the second plan in the file, not the first.
    EXPECT_EQ(stair.VzoneID(), f.master.VirtualZones()[1]->ID());
    const TsensorObject& t100 = *f.master.Panels()[1]->Zones()[0]->sensors()[0];
    EXPECT_EQ(
        f.Tree.ButtonOf(f.Tree.ItemOf(&t100))->property("styleLookup").toString(), QStringLiteral("add_btn"));
    // The placed detector's picture stays hidden until its plan is shown.
    EXPECT_FALSE(f.Tree.GraphicOf(&stair)->isVisible()); // until the plan switcher shows its plan
}

// The plan and sub-zone IDs are fresh random UUIDs, so they cannot match anything in the site.
TEST(FireTreeBuilder, PlacedDetectorsOnPlansOrSubZonesThatAreGone)
{
    // Project data that names a plan or a sub-zone no longer in the site: the detector keeps its row and
    // its place, and the panel is built. (Without a model, a detector's name stands for it.)
    TTreeFixture f;
    TPanelObject* panel = Panel(f.master, QStringLiteral("A"), { QStringLiteral("1"), QStringLiteral("2") });
    TsensorObject* noPlan = panel->Zones()[0]->sensors()[0];
    noPlan->Setadded(true);
    noPlan->SetVzoneID(QUuid::createUuid());
    noPlan->SetPosX(10);
    noPlan->SetPosY(20);
    TsensorObject* noSubZone = panel->Zones()[0]->sensors()[1];
    noSubZone->Setadded(true);
    noSubZone->SetVzoneID(QUuid::createUuid());
    noSubZone->SetSubZoneId(QUuid::createUuid());
    f.Fire().SetUpWQF_UI();

    // No "dropped:" report means the panel was kept despite the dangling IDs.
    EXPECT_TRUE(f.Handlers.Calls.filter(QStringLiteral("dropped:")).isEmpty());
    ASSERT_EQ(f.master.Panels().size(), 1);
    QTreeWidgetItem* zoneRow = f.Widget.topLevelItem(0)->child(0);
    // Without a model, "[001/1] D1 D1" shows the detector's name in both places.
    EXPECT_EQ(f.Texts(zoneRow),
        (QStringList {
            Blanks17 + QStringLiteral("[001/1] D1 D1"), Blanks17 + QStringLiteral("[002/1] D2 D2") }));
    EXPECT_EQ(noPlan->PosX(), 10);
    EXPECT_EQ(noPlan->PosY(), 20);
    // A sub-zone that cannot be found leaves SubZone() null, but the detector is still placed and
    // so gets the remove button.
    EXPECT_EQ(noSubZone->SubZone(), nullptr);
    EXPECT_EQ(f.Tree.ButtonOf(f.Tree.ItemOf(noSubZone))->property("styleLookup").toString(),
        QStringLiteral("rem_btn"));
}

// Panel B's second detector has the number "x", which cannot be read as an integer. Only B should
// fail, between two panels that build.
TEST(FireTreeBuilder, APanelThatFailsToBuildIsReportedAndTakenOut)
{
    TTreeFixture f;
    Panel(f.master, QStringLiteral("A"), { QStringLiteral("1") });
    Panel(f.master, QStringLiteral("B"), { QStringLiteral("1"), QStringLiteral("x") });
    Panel(f.master, QStringLiteral("C"), { QStringLiteral("2") });
    f.Fire().SetUpWQF_UI();
    // The failure is reported through a posted event, so posted events are delivered before Calls
    // is checked.
    QCoreApplication::sendPostedEvents();

    // The report names the panel and the conversion error, with the "dropped:" prefix that marks a
    // removed panel.
    EXPECT_EQ(f.Handlers.Calls.filter(QStringLiteral("dropped:")),
        QStringList {
            QStringLiteral("dropped:Error Creating UI for fire panel B: 'x' is not a valid integer value") });
    // B is taken out of the master, so C moves from index 2 to index 1.
    ASSERT_EQ(f.master.Panels().size(), 2);
    EXPECT_EQ(f.master.Panels()[1]->Name(), QStringLiteral("C"));
    EXPECT_EQ(
        f.Texts(), (QStringList { QStringLiteral("          A [  ]"), QStringLiteral("          C [  ]") }));
    // Only the two panels' detectors wait on the plan layout.
    EXPECT_EQ(f.Layout.PlanItems().size(), 2);
}

// A site without panels (every one removed, the plan's sub-zones kept): the sub-zones are rows of their own.
TEST(FireTreeBuilder, SubZonesOfATreeWithoutPanelsAreRowsOfTheirOwn)
{
    // The plan has an empty image. Only its sub-zones matter here.
    TTreeFixture f;
    auto plan = new TvirtualZoneObject(QString(), QImage(), QStringLiteral("P"), true, false);
    f.master.VirtualZones().append(plan);
    for (const char* name : { "Hall", "Stairs" }) {
        plan->SubZonesList.push_back(std::make_unique<TVirtualZoneSubObject>());
        plan->SubZonesList.back()->SetName(QString::fromLatin1(name));
    }
    // With no panel row to hang under, each sub-zone becomes a top-level row, in list order, and
    // each is wired once.
    f.Fire().AttachSubzoneItems();
    ASSERT_EQ(f.Widget.topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(f.Widget.topLevelItem(i), f.Tree.ItemOf(plan->SubZonesList.at(std::size_t(i)).get()));
    EXPECT_EQ(f.Handlers.Calls.count(QStringLiteral("WireSubzoneItem")), 2);

    // A panel's row after them: the sub-zones go below it, not below a sub-zone's row.
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    // Once a panel row exists, attaching again moves both sub-zone rows below it, leaving the
    // panel as the single top-level row.
    f.Fire().AttachSubzoneItems();
    ASSERT_EQ(f.Widget.topLevelItemCount(), 1);
    for (const auto& sub : plan->SubZonesList)
        EXPECT_EQ(f.Tree.ItemOf(sub.get())->parent(), f.Widget.topLevelItem(0));
}

// The DISABLED_ prefix makes GoogleTest skip this test unless disabled tests are requested
// explicitly.
TEST(FireTreeBuilder, DISABLED_BenchmarkTreeOfTwoThousandDetectors)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        TTreeFixture f;
        auto panel = std::make_unique<TPanelObject>(TProgramMode::Designer);
        panel->SetName(QStringLiteral("Big"));
        // 64 zones numbered 1 to 64 receive the detectors.
        for (int z = 0; z < 64; ++z) {
            auto zone = std::make_unique<TzoneObject>(TProgramMode::Designer);
            zone->SetName(QStringLiteral("Zone"));
            zone->SetxmlZoneIndex(z + 1);
            panel->AddZone(std::move(zone));
        }
        // 8 loops of 250 numbers give 2000 detectors. Detector d goes to zone d % 64: for example,
        // d = 64, 128 and 192 all land in the first zone.
        for (int loop = 1; loop <= 8; ++loop)
            for (int d = 1; d <= 250; ++d) {
                auto sensor = Detector(QString::number(d), QStringLiteral("41"), QStringLiteral("Detector"));
                sensor->SetloopIndex(QString::number(loop));
                panel->Zones()[d % 64]->AddSensor(std::move(sensor));
            }
        f.master.AddPanel(std::move(panel));
        QElapsedTimer timer;
        timer.start();
        f.Fire().SetUpWQF_UI();
        // nsecsElapsed divided by 1e6 gives milliseconds as a double.
        times.push_back(timer.nsecsElapsed() / 1e6);
        // Every detector must reach the plan layout, or the timing would cover a partial build.
        ASSERT_EQ(f.Layout.PlanItems().size(), 2000);
    }
    // After sorting three runs, times[1] is the median, which is printed rather than the mean so
    // that one slow run has less effect.
    std::sort(times.begin(), times.end());
    std::printf("BENCH fire tree, one panel of 8 loops of 250 detectors: %.0f ms (median of 3)\n", times[1]);
}
