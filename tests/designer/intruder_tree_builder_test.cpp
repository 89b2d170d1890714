/*
 * Tests for TIntruderTreeBuilder, which turns Vostrel and Kelto intruder panels into rows of the
 * designer tree. Each test gets a TTreeFixture and either imports an export file or builds panels,
 * areas, zones, outputs and sirens by hand. It then runs BuildVostrelTree or BuildKeltoTree and
 * checks row texts, fonts, the row buttons' properties, previews and plan graphics. The helpers
 * only put objects into the fixture's masters, so a build must run after them before any row
 * exists. Further checks cover which unused items are skipped, how default names are shortened,
 * that a rebuild changes nothing, and the error a panel raises when its picture cannot be made.
 */
#include "designer_test_support.h"
#include "model/fire/sensor_object.h"
#include "model/kelto/kelto_area.h"
#include "model/kelto/kelto_panel.h"
#include "model/kelto/kelto_siren.h"
#include "model/kelto/kelto_zone.h"
#include "model/services/vantor_error.h"
#include "model/services/xml_search_helpers.h"
#include "model/ui/kelto_image.h"
#include "model/ui/sensor_button.h"
#include "model/ui/vostrel_image.h"
#include "model/vostrel/vostrel_panel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantor::test;

namespace {

// Seventeen spaces: the indent expected in front of every item row's text, while area rows carry
// two and panel rows ten.
const QString Blanks17(17, QLatin1Char(' '));

// Joins the row button's styleLookup, imageIndex and tooltipKey properties with '|', e.g.
// "add_btn|-1|tooltip_add_zone_to_plan", so one comparison checks all three; a row without a
// button gives an empty string and the check fails with a readable value.
QString ButtonText(TDesignerTree& tree, QTreeWidgetItem* row)
{
    QPushButton* button = tree.ButtonOf(row);
    return button ? button->property("styleLookup").toString() + QLatin1Char('|')
            + button->property("imageIndex").toString() + QLatin1Char('|')
            + button->property("tooltipKey").toString()
                  : QString();
}

// A Vostrel panel with one area holding what the caller adds.
TVostrelPanel* VostrelPanel(TTreeFixture& f, const QString& ip = QString())
{
    auto* panel = new TVostrelPanel(TProgramMode::Designer);
    panel->PanelName = QStringLiteral("VOSTREL");
    panel->IP = ip;
    panel->AddVostrelArea(
        std::make_unique<TVostrelArea>(GetPropertyValue, QDomNode(), QDomNode(), TProgramMode::Designer));
    // The panel reaches the tree only through this list, so the caller must still run a build.
    f.vostrel.VostrelPanels().append(panel);
    return panel;
}

// The default type "01" is one the panel uses; type "00" marks a zone it does not use. The shown
// number is index + 1: index 4 shows as "5. Zone".
TVostrelZone* AddZone(
    TVostrelArea& area, const QString& name, int index, const QString& type = QStringLiteral("01"))
{
    auto zone = std::make_unique<TVostrelZone>(
        QDomNode(), GetPropertyValue, QStringLiteral("VOSTREL"), TProgramMode::Designer);
    zone->Name = name;
    zone->ZoneType = type;
    zone->indexPosition = index;
    // The pointer returned lets a test look up the zone's row and plan graphic after the build.
    return area.VostrelZones().Add(std::move(zone));
}

} // namespace

TEST(IntruderTreeBuilder, VostrelExportRows)
{
    TTreeFixture f;
    // An empty list means the import reported no errors.
    ASSERT_EQ(f.Import(QStringLiteral("vostrel16_site.wqf")), QStringList());
    const TVostrelPanel& panel = *f.vostrel.VostrelPanels().first();
    EXPECT_TRUE(panel.CreatedGui);
    ASSERT_EQ(f.Widget.topLevelItemCount(), 1);
    QTreeWidgetItem* panelRow = f.Widget.topLevelItem(0);
    // No address yet: empty brackets, whatever file the export came from.
    EXPECT_EQ(panelRow->text(0), QStringLiteral("          VOSTREL16 []"));
    EXPECT_EQ(TDesignerTree::FontColor(panelRow), TDesignerTree::PanelLight);
    EXPECT_EQ(ButtonText(f.Tree, panelRow), QStringLiteral("rem_btn|1|tooltip_remove_panel_from_plan"));

    // The first area keeps the name from the file; area rows are indented by two spaces.
    EXPECT_EQ(f.Texts(panelRow), (QStringList { QStringLiteral("  Ground"), QStringLiteral("  AREA 2") }));
    const TVostrelArea& ground = *panel.VostrelAreas()[0];
    const TVostrelArea& second = *panel.VostrelAreas()[1];
    EXPECT_EQ(second.Name, QStringLiteral("AREA 2"));
    EXPECT_TRUE(ground.HasItems);
    QTreeWidgetItem* groundRow = panelRow->child(0);
    EXPECT_EQ(groundRow->font(0).pointSize(), 16);
    EXPECT_EQ(TDesignerTree::FontColor(groundRow), TDesignerTree::GroupLight);

    // "ZONE 4" is a default name: only the number is shown. The zone of type "00" has no row.
    EXPECT_EQ(f.Texts(groundRow),
        (QStringList { Blanks17 + QStringLiteral("1. Zone  Door"), Blanks17 + QStringLiteral("4. Zone  "),
            Blanks17 + QStringLiteral("1. PGM  ") }));
    // The type "00" zone stays in the model, only flagged IsSkipped, which is why it has no row.
    EXPECT_TRUE(ground.VostrelZones()[2]->IsSkipped);
    // The output "00"/"00" and the bus device have no row.
    EXPECT_EQ(f.Texts(panelRow->child(1)),
        (QStringList {
            Blanks17 + QStringLiteral("1. Zone  Door"), Blanks17 + QStringLiteral("2. Zone  Hall PIR") }));
    EXPECT_TRUE(second.VostrelPGMs()[0]->IsSkipped);

    const TVostrelZone& door = *ground.VostrelZones()[0];
    EXPECT_EQ(door.Name, QStringLiteral("1. Zone  Door"));
    EXPECT_EQ(door.CustomName(), QStringLiteral("1. Zone  Door"));
    QTreeWidgetItem* doorRow = f.Tree.ItemOf(&door);
    EXPECT_EQ(TDesignerTree::FontColor(doorRow), TDesignerTree::ItemLight);
    EXPECT_EQ(ButtonText(f.Tree, doorRow), QStringLiteral("add_btn|-1|tooltip_add_zone_to_plan"));
    // Child 2 is the output's row: it carries the sensor tooltip and image index 0, where zone
    // rows carry -1.
    EXPECT_EQ(
        ButtonText(f.Tree, groundRow->child(2)), QStringLiteral("add_btn|0|tooltip_add_sensor_to_plan"));
    ASSERT_TRUE(f.Tree.PreviewOf(doorRow));
    EXPECT_FALSE(door.Icon().isNull());
    auto* picture = qobject_cast<TVostrelImage*>(f.Tree.GraphicOf(&door));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->VostrelZone, &door);
    // The graphic exists but stays hidden because the zone is not placed on a plan.
    EXPECT_FALSE(picture->isVisible());
    // The progress log holds one entry naming the second area of the panel.
    EXPECT_TRUE(f.Handlers.Progress.contains(QStringLiteral("B|1|1|VOSTREL16/|AREA 2|")));

    // A second build changes nothing, not even what is open.
    groundRow->setExpanded(false);
    // A fresh builder on the same tree and master: the top-level count stays 1, so rows are
    // reused, and a collapsed area stays collapsed.
    TIntruderTreeBuilder(f.Tree, f.master).BuildVostrelTree();
    EXPECT_EQ(f.Widget.topLevelItemCount(), 1);
    EXPECT_FALSE(groundRow->isExpanded());
}

TEST(IntruderTreeBuilder, KeltoExportRows)
{
    TTreeFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    QTreeWidgetItem* panelRow = f.Widget.topLevelItem(0);
    // A dotted address is shown in the brackets.
    EXPECT_EQ(panelRow->text(0), QStringLiteral("          KELTO [10.0.0.7]"));
    ASSERT_EQ(f.Texts(panelRow), QStringList { QStringLiteral("  Kelto Area") });
    // The zone with a default name shows only its number, "7. Zone  ".
    EXPECT_EQ(f.Texts(panelRow->child(0)),
        (QStringList { Blanks17 + QStringLiteral("1. Zone  Kitchen"),
            Blanks17 + QStringLiteral("4. Zone  Garage"), Blanks17 + QStringLiteral("7. Zone  "),
            Blanks17 + QStringLiteral("1. Siren  Bell") }));
    const TKeltoArea& area = *f.kelto.KeltoPanels().first()->KeltoAreas()[0];
    const TKeltoSiren& bell = *(*area.KeltoSirens())[0];
    EXPECT_EQ(
        ButtonText(f.Tree, f.Tree.ItemOf(&bell)), QStringLiteral("add_btn|-1|tooltip_add_siren_to_plan"));
    auto* picture = qobject_cast<TKeltoImage*>(f.Tree.GraphicOf(&bell));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->KeltoSiren, &bell);

    // A panel whose address is a whole number has none.
    auto* numbered = new TKeltoPanel(TProgramMode::Designer);
    numbered->PanelName = QStringLiteral("KELTO");
    // A whole number is not taken as an address, so the brackets stay empty.
    numbered->IP = QStringLiteral("12");
    f.kelto.KeltoPanels().append(numbered);
    auto sirensOnly = std::make_unique<TKeltoArea>(GetPropertyValue, QDomNode(), TProgramMode::Designer);
    auto siren = std::make_unique<TKeltoSiren>(
        QDomNode(), GetPropertyValue, QStringLiteral("KELTO"), TProgramMode::Designer);
    siren->ZoneType = QStringLiteral("41");
    // A default siren name, so its row shows only "1. Siren  ".
    siren->Name = QStringLiteral("SIREN 1");
    sirensOnly->AddKeltoSiren(std::move(siren));
    numbered->AddArea(std::move(sirensOnly));
    // An area with nothing in it: no row, and HasItems stays false.
    numbered->AddArea(std::make_unique<TKeltoArea>(GetPropertyValue, QDomNode(), TProgramMode::Designer));
    TIntruderTreeBuilder(f.Tree, f.master).BuildKeltoTree();
    // The hand-built panel's row follows the imported panel's row.
    QTreeWidgetItem* numberedRow = f.Widget.topLevelItem(1);
    EXPECT_EQ(numberedRow->text(0), QStringLiteral("          KELTO []"));
    // An area of sirens only is shown; an empty one is not.
    EXPECT_EQ(f.Texts(numberedRow), QStringList { QStringLiteral("  KELTO AREA 1") });
    EXPECT_EQ(f.Texts(numberedRow->child(0)), QStringList { Blanks17 + QStringLiteral("1. Siren  ") });
    EXPECT_FALSE(numbered->KeltoAreas()[1]->HasItems);
    EXPECT_FALSE(panelRow->isExpanded()); // the panel built last is the one open
    EXPECT_TRUE(numberedRow->isExpanded());
}

TEST(IntruderTreeBuilder, PlacedItemsCustomNamesAndAreasOfDevicesOnly)
{
    TTreeFixture f;
    TVostrelPanel* panel = VostrelPanel(f, QStringLiteral("10.0.0.2"));
    TVostrelArea& area = *panel->VostrelAreas()[0];
    // Index 4 gives "5. Zone  Door"; placed with its caption shown.
    TVostrelZone* placed = AddZone(area, QStringLiteral("Door"), 4);
    placed->Added = true;
    placed->SetTextLabelVis(true);
    // A default name with a custom label: the row shows only "Back door".
    TVostrelZone* custom = AddZone(area, QStringLiteral("ZONE 2"), 1);
    custom->setLabelText(QStringLiteral("Back door"));
    // "zenith" counts as a default zone name, so its row reads "3. Zone  " with no name.
    TVostrelZone* silent = AddZone(area, QStringLiteral("zenith"), 2);
    silent->Added = true;
    silent->SetTextLabelVis(false);
    auto pgm = std::make_unique<TVostrelPGM>(GetPropertyValue, TProgramMode::Designer);
    pgm->Name = QStringLiteral("PG 3");
    // Device "00" with terminal "01" is not the unused pair "00"/"00", so the output keeps its
    // row.
    pgm->AttDeviceNumber = QStringLiteral("00");
    pgm->AttTerminalNumber = QStringLiteral("01");
    pgm->Added = true;
    area.VostrelPGMs().Add(std::move(pgm));
    // An area holding only a bus device gets a row but no child rows.
    auto devicesOnly
        = std::make_unique<TVostrelArea>(GetPropertyValue, QDomNode(), QDomNode(), TProgramMode::Designer);
    devicesOnly->VostrelDevices().Add(
        std::make_unique<TVostrelDevice>(GetPropertyValue, TProgramMode::Designer));
    panel->AddVostrelArea(std::move(devicesOnly));

    TIntruderTreeBuilder(f.Tree, f.master).BuildVostrelTree();
    QTreeWidgetItem* panelRow = f.Widget.topLevelItem(0);
    EXPECT_EQ(panelRow->text(0), QStringLiteral("          VOSTREL [10.0.0.2]"));
    EXPECT_EQ(f.Texts(panelRow), (QStringList { QStringLiteral("  AREA 1"), QStringLiteral("  AREA 2") }));
    EXPECT_EQ(panelRow->child(1)->childCount(), 0);
    EXPECT_EQ(f.Texts(panelRow->child(0)),
        (QStringList { Blanks17 + QStringLiteral("5. Zone  Door"), Blanks17 + QStringLiteral("Back door"),
            Blanks17 + QStringLiteral("3. Zone  "), Blanks17 + QStringLiteral("1. PGM  PG 3") }));
    EXPECT_EQ(custom->Name, QStringLiteral("ZONE 2")); // a custom name leaves the name alone

    EXPECT_EQ(ButtonText(f.Tree, f.Tree.ItemOf(placed)),
        QStringLiteral("rem_btn|-1|tooltip_remove_zone_from_plan"));
    // The placed output's button removes it and uses image index 1.
    EXPECT_EQ(ButtonText(f.Tree, panelRow->child(0)->child(3)),
        QStringLiteral("rem_btn|1|tooltip_remove_sensor_from_plan"));
    EXPECT_TRUE(f.Tree.GraphicOf(placed)->isVisible());
    EXPECT_TRUE(placed->CaptionShown());
    EXPECT_TRUE(f.Tree.GraphicOf(silent)->isVisible());
    EXPECT_FALSE(silent->CaptionShown()); // placed, caption hidden
    // The custom-named zone is not placed, so its graphic stays hidden.
    EXPECT_FALSE(f.Tree.GraphicOf(custom)->isVisible());
}

// What the panel does not use (zones and sirens of type "00", outputs on device and terminal "00") is
// left out only when it came from an export: an area read from a project file (its reader sets HasItems)
// keeps every row it saved, and an item placed on a plan is never left out. An area with cameras only
// shows them.
TEST(IntruderTreeBuilder, SavedAndPlacedItemsKeepTheirRowsWhateverThePanelUses)
{
    TTreeFixture f;
    TVostrelPanel* panel = VostrelPanel(f);
    TVostrelArea& imported = *panel->VostrelAreas()[0];
    // Type "00" but placed on a plan, so it keeps its row.
    TVostrelZone* placedUnused = AddZone(imported, QStringLiteral("Door"), 0, QStringLiteral("00"));
    placedUnused->Added = true;
    TVostrelZone* unused = AddZone(imported, QStringLiteral("Hall"), 1, QStringLiteral("00"));
    auto savedArea
        = std::make_unique<TVostrelArea>(GetPropertyValue, QDomNode(), QDomNode(), TProgramMode::Designer);
    // Setting HasItems marks the area as read from a project file, so nothing in it is skipped.
    savedArea->HasItems = true;
    TVostrelArea& saved = *panel->AddVostrelArea(std::move(savedArea));
    TVostrelZone* savedUnused = AddZone(saved, QStringLiteral("Store"), 2, QStringLiteral("00"));
    auto pgm = std::make_unique<TVostrelPGM>(GetPropertyValue, TProgramMode::Designer);
    pgm->AttDeviceNumber = QStringLiteral("00");
    pgm->AttTerminalNumber = QStringLiteral("00");
    TVostrelPGM* savedOutput = saved.VostrelPGMs().Add(std::move(pgm));
    auto emptySaved
        = std::make_unique<TVostrelArea>(GetPropertyValue, QDomNode(), QDomNode(), TProgramMode::Designer);
    // Saved but empty: it still gets an area row.
    emptySaved->HasItems = true;
    panel->AddVostrelArea(std::move(emptySaved));
    auto camerasOnly
        = std::make_unique<TVostrelArea>(GetPropertyValue, QDomNode(), QDomNode(), TProgramMode::Designer);
    auto camera = std::make_unique<TsensorObject>(TProgramMode::Designer);
    // The camera's type code is set first; setSensorType then derives the sensor's kind from it.
    camera->SetsensType(QStringLiteral("3E7"));
    camera->setSensorType();
    camera->SetName(QStringLiteral("Yard"));
    // Tree number "4" is shown padded as "[004] Yard".
    camera->SetNumberinTview(QStringLiteral("4"));
    TsensorObject* yard = camerasOnly->Sensors().Add(std::move(camera));
    panel->AddVostrelArea(std::move(camerasOnly));
    // An empty unsaved area: no row, so five areas give four area rows.
    panel->AddVostrelArea(
        std::make_unique<TVostrelArea>(GetPropertyValue, QDomNode(), QDomNode(), TProgramMode::Designer));

    TIntruderTreeBuilder(f.Tree, f.master).BuildVostrelTree();
    QTreeWidgetItem* panelRow = f.Widget.topLevelItem(0);
    EXPECT_EQ(f.Texts(panelRow),
        (QStringList { QStringLiteral("  AREA 1"), QStringLiteral("  AREA 2"), QStringLiteral("  AREA 3"),
            QStringLiteral("  AREA 4") }));
    // Index 4 is that last empty area, which the build leaves without items.
    EXPECT_FALSE(panel->VostrelAreas()[4]->HasItems);
    EXPECT_FALSE(placedUnused->IsSkipped);
    EXPECT_TRUE(f.Tree.ItemOf(placedUnused));
    EXPECT_TRUE(unused->IsSkipped);
    EXPECT_FALSE(f.Tree.ItemOf(unused));
    EXPECT_FALSE(savedUnused->IsSkipped);
    EXPECT_FALSE(savedOutput->IsSkipped);
    // The saved area shows both the type "00" zone and the "00"/"00" output.
    EXPECT_EQ(f.Texts(panelRow->child(1)).size(), 2);
    EXPECT_EQ(f.Texts(panelRow->child(3)), QStringList { Blanks17 + QStringLiteral("[004] Yard") });
    EXPECT_TRUE(qobject_cast<TsensorButton*>(f.Tree.ButtonOf(f.Tree.ItemOf(yard))));
    EXPECT_TRUE(f.Tree.GraphicOf(yard));
}

TEST(IntruderTreeBuilder, DefaultNamesThatTheTreeDoesNotRepeat)
{
    // Per name, whether each of the three predicates should accept it.
    const struct {
        const char* name;
        bool zone;
        bool pgm;
        bool siren;
    } cases[] = {
        { "ZONE 1", true, false, false },
        { "zenith", true, false, false },
        { "Zinc", false, false, false }, // four characters
        { "Zone", false, false, false },
        { "pgm 3", false, true, false },
        { "PGM1", false, true, false },
        { "PG 3", false, false, false },
        { "SIREN 1", false, false, true },
        { "sErEn", false, false, true },
        { "Sir", false, false, false },
        { "", false, false, false },
    };
    // As the cases show, case is ignored and four-character names are rejected; an empty name
    // passes none.
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Streaming the name labels which case failed.
        EXPECT_EQ(TIntruderTreeBuilder::IsDefaultZoneName(name), c.zone) << c.name;
        EXPECT_EQ(TIntruderTreeBuilder::IsDefaultPGMName(name), c.pgm) << c.name;
        EXPECT_EQ(TIntruderTreeBuilder::IsDefaultSirenName(name), c.siren) << c.name;
    }
}

TEST(IntruderTreeBuilder, AFailureNamesThePanelFamily)
{
    TTreeFixture f;
    // Writes bytes that are no picture into an image file under the working directory, for the
    // second panel's type "07" zone.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("JORV/images")));
    QFile broken(QStringLiteral("JORV/images/z07.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    TVostrelPanel* first = VostrelPanel(f);
    AddZone(*first->VostrelAreas()[0], QStringLiteral("A"), 0);
    TVostrelPanel* failing = VostrelPanel(f);
    // This type "07" zone is the one whose build meets the unreadable picture.
    AddZone(*failing->VostrelAreas()[0], QStringLiteral("B"), 0, QStringLiteral("07"));
    TVostrelPanel* later = VostrelPanel(f);
    // The build must end in EVantorError; reaching the next line means it did not throw.
    try {
        TIntruderTreeBuilder(f.Tree, f.master).BuildVostrelTree();
        ADD_FAILURE() << "the build went through";
    } catch (const EVantorError& e) {
        // The message must start with this prefix, exactly as the builder words it.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error Creating UI for Vorstel ")))
            << e.Message().toStdString();
    }
    // Panels up to and including the failing one are marked CreatedGui; the panel after it is
    // never reached.
    EXPECT_TRUE(first->CreatedGui);
    EXPECT_TRUE(failing->CreatedGui);
    EXPECT_FALSE(later->CreatedGui);
    // Rows exist only for the first two panels; the third never got a row.
    EXPECT_EQ(f.Widget.topLevelItemCount(), 2);
}
