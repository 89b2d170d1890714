/*
 * Tests the designer tree as a whole: how its text comparison orders rows, how a style switch
 * recolours panel, group and item rows, and how clicks, double-clicks, row buttons and hover
 * events reach the handlers. It also checks that a double-click opens or closes a fire panel's
 * branch and selects a zone's last unplaced detector, and how each family's exported site is
 * drawn. Each test builds a TTreeFixture, imports site files through it, and reads rows from its
 * widget. The recorded handler names in f.Handlers.Calls are the usual evidence.
 */
#include "designer_test_support.h"
#include "model/fire/panel_object.h"
#include "model/fire/sensor_object.h"
#include "model/fire/zone_object.h"
#include "model/kelto/kelto_panel.h"
#include "model/vostrel/vostrel_panel.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantor::test;

// SortText works only on each row's column-0 text. Its result is reduced to a sign, so only the
// order matters, not the size of the difference.
TEST(DesignerTree, SortTextFoldsOnlyTheLettersAToZ)
{
    // Each case gives two texts and the sign SortText must return. Traced in ASCII: "B" against
    // "a" becomes 'B' against 'A', which gives 1. For "  x" against " x", the second characters
    // are ' ' and 'x', and the space sorts first, which gives -1.
    const struct {
        const char* left;
        const char* right;
        int sign;
    } cases[] = {
        { "abc", "ABC", 0 },
        { "abc", "abd", -1 },
        { "B", "a", 1 },
        { "ab", "abc", -1 },
        { "_", "a", 1 }, // "_" sorts after "A" once a is folded
        { "\xc3\xa9", "\xc3\x89", 1 }, // no folding beyond a to z
        { "  x", " x", -1 },
    };
    // The texts are built with fromUtf8 so that the multi-byte case reaches SortText as real
    // non-ASCII characters rather than Latin-1 bytes.
    for (const auto& c : cases) {
        QTreeWidgetItem left({ QString::fromUtf8(c.left) });
        QTreeWidgetItem right({ QString::fromUtf8(c.right) });
        const int result = TDesignerTree::SortText(&left, &right);
        // (result > 0) - (result < 0) maps any positive value to 1 and any negative value to -1.
        // This lets an implementation return a raw character difference. Printing both texts shows
        // which case failed.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " / " << c.right;
    }
}

// One fire panel and one Kelto panel are enough to cover all three row classes (panel, group and
// item) in two families.
TEST(DesignerTree, StyleSwitchRecoloursEveryClass)
{
    TTreeFixture f;
    // An empty list from Import means the file loaded without errors. Every later row lookup
    // depends on this, hence ASSERT rather than EXPECT.
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    // Top-level rows follow import order: the fire panel comes first and the Kelto panel second.
    QTreeWidgetItem* fire = f.Widget.topLevelItem(0);
    QTreeWidgetItem* kelto = f.Widget.topLevelItem(1);
    // Each row is paired with the colour it must carry in each style. The first child and
    // grandchild stand for the group and item classes.
    const struct {
        QTreeWidgetItem* row;
        std::uint32_t light;
        std::uint32_t dark;
    } rows[] = {
        { fire, TDesignerTree::PanelLight, TDesignerTree::PanelDark },
        { fire->child(0), TDesignerTree::GroupLight, TDesignerTree::GroupDark },
        { fire->child(0)->child(0), TDesignerTree::ItemLight, TDesignerTree::ItemDark },
        { kelto, TDesignerTree::PanelLight, TDesignerTree::PanelDark },
        { kelto->child(0), TDesignerTree::GroupLight, TDesignerTree::GroupDark },
        { kelto->child(0)->child(0), TDesignerTree::ItemLight, TDesignerTree::ItemDark },
    };
    // Dark is applied first, so that switching back to Light proves a real recolouring rather than
    // the colour the rows were built with.
    f.Tree.SetStyle(TDesignerTree::TStyle::Dark);
    for (const auto& r : rows)
        EXPECT_EQ(TDesignerTree::FontColor(r.row), r.dark) << r.row->text(0).toStdString();
    f.Tree.SetStyle(TDesignerTree::TStyle::Light);
    for (const auto& r : rows)
        EXPECT_EQ(TDesignerTree::FontColor(r.row), r.light) << r.row->text(0).toStdString();
    // A row of another class keeps its colour.
    auto* plain = new QTreeWidgetItem(&f.Widget, { QStringLiteral("plain") });
    // 0xFF123456 is an opaque colour that matches none of the class colours. If it survives
    // OnApplyStyle, the row was left alone.
    plain->setForeground(0, QColor::fromRgba(0xFF123456u));
    f.Tree.OnApplyStyle(plain);
    EXPECT_EQ(TDesignerTree::FontColor(plain), 0xFF123456u);
}

// The fire, Vostrel and Kelto panels are imported, so all three families' routing is checked in
// one tree.
TEST(DesignerTree, ClicksAndDoubleClicksReachTheirHandlers)
{
    TTreeFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("vostrel16_site.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    QTreeWidgetItem* fire = f.Widget.topLevelItem(0);
    QTreeWidgetItem* vostrel = f.Widget.topLevelItem(1);
    QTreeWidgetItem* kelto = f.Widget.topLevelItem(2);
    // Each row names the handler a single click must reach and, when one is expected, the handler
    // a double-click must reach. nullptr means a double-click on that row calls nothing more.
    const struct {
        QTreeWidgetItem* row;
        const char* click;
        const char* doubleClick;
    } rows[] = {
        { fire, "panelTview_clicked", nullptr },
        // A double-click on a fire zone takes its last unplaced detector in hand: its panel opens.
        { fire->child(0), "ZoneClick", "sensClicked" },
        { fire->child(0)->child(0), "sensClicked", "blinkSensor" },
        { vostrel, "VostrelPanelClick", nullptr },
        { vostrel->child(0), "VostrelAreaClick", nullptr },
        { vostrel->child(0)->child(0), "VostrelClicked", "ShowVostrelItemOnPlan" },
        { vostrel->child(0)->child(2), "VostrelClicked", "ShowVostrelItemOnPlan" },
        { kelto, "KeltoPanelClick", nullptr },
        { kelto->child(0), "KeltoAreaClick", nullptr },
        { kelto->child(0)->child(3), "KeltoClicked", "ShowKeltoItemOnPlan" },
    };
    // Both signals are emitted directly, so the test does not depend on where the rows are on
    // screen.
    for (const auto& r : rows) {
        // Each row clicked with nothing in hand.
        f.Tree.Release({ f.Tree.InHand() });
        // Calls is cleared so that only this row's click and double-click are compared.
        f.Handlers.Calls.clear();
        Q_EMIT f.Widget.itemClicked(r.row, 0);
        Q_EMIT f.Widget.itemDoubleClicked(r.row, 0);
        // A single click always produces one call. The double-click handler is appended only when
        // a row has one.
        QStringList expected { QString::fromLatin1(r.click) };
        if (r.doubleClick)
            expected << QString::fromLatin1(r.doubleClick);
        EXPECT_EQ(f.Handlers.Calls, expected) << r.row->text(0).toStdString();
    }

    // The add/remove buttons of panel and item rows have their own handlers, separate from the row
    // clicks. Each call is recorded in click order.
    f.Handlers.Calls.clear();
    f.Tree.ButtonOf(fire)->click();
    f.Tree.ButtonOf(fire->child(0)->child(0))->click();
    f.Tree.ButtonOf(vostrel)->click();
    f.Tree.ButtonOf(vostrel->child(0)->child(0))->click();
    f.Tree.ButtonOf(kelto)->click();
    f.Tree.ButtonOf(kelto->child(0)->child(0))->click();
    // Enter and Leave are sent straight to the Kelto panel button. The recorded "enter" and
    // "leave" show that the button reports hovering as well as clicks.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.Tree.ButtonOf(kelto), &enter);
    QApplication::sendEvent(f.Tree.ButtonOf(kelto), &leave);
    EXPECT_EQ(f.Handlers.Calls,
        (QStringList { QStringLiteral("remPanel"), QStringLiteral("add_remove_Sensor"),
            QStringLiteral("remPanelVostrel"), QStringLiteral("add_remove_vostrel_items"),
            QStringLiteral("remPanelKelto"), QStringLiteral("addRemoveKeltoItems"), QStringLiteral("enter"),
            QStringLiteral("leave") }));
}

// Both the fire and Kelto panels are imported, so the test can show that only fire panels respond
// to a panel double-click.
TEST(DesignerTree, DoubleClicksOpenPanelsAndSelectUnplacedDetectors)
{
    TTreeFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    QTreeWidgetItem* fire = f.Widget.topLevelItem(0);
    // Panels() holds only fire panels, so first() is the panel behind the fire row.
    TPanelObject& panel = *f.master.Panels().first();
    // The flag starts false: the first double-click opens everything below the panel.
    EXPECT_FALSE(panel.Expanded());
    // A double-click flips the panel's Expanded flag and applies the new state to the whole
    // branch. This is why the third zone row opens too.
    f.Tree.PanelItemDblClick(fire);
    EXPECT_TRUE(panel.Expanded());
    EXPECT_TRUE(fire->child(2)->isExpanded());
    // The second double-click flips the flag back and closes the panel row and its zone rows
    // alike.
    f.Tree.PanelItemDblClick(fire);
    EXPECT_FALSE(panel.Expanded());
    EXPECT_FALSE(fire->isExpanded());
    EXPECT_FALSE(fire->child(2)->isExpanded());
    // Kelto panel rows are left alone.
    QTreeWidgetItem* kelto = f.Widget.topLevelItem(1);
    // The state before the double-click is saved, so the check holds whether the Kelto row started
    // open or closed.
    const bool open = kelto->isExpanded();
    f.Tree.PanelItemDblClick(kelto);
    EXPECT_EQ(kelto->isExpanded(), open);
    EXPECT_FALSE(f.kelto.KeltoPanels().first()->Expanded);

    // Zone "Störe": its last unplaced detector ends up the selected row.
    TzoneObject& store = *panel.Zones()[2];
    // Marking the second detector as placed leaves the first as the only unplaced detector in
    // "Störe". The selection must land on its row.
    store.sensors()[1]->Setadded(true);
    f.Tree.ZoneItemDblClick(f.Tree.ItemOf(&store));
    const QList<QTreeWidgetItem*> selected = f.Widget.selectedItems();
    // Exactly one row may be selected, so the previous selection must not linger.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), f.Tree.ItemOf(store.sensors()[0]));
}

namespace {

// Every row of the tree, depth first, as its depth, "|" and its text.
void Flatten(QTreeWidgetItem* item, int depth, QStringList& rows)
{
    // Each row becomes "depth|text". For example, a zone row under a panel becomes "1|[ 01 ]
    // Lobby". The whole tree can then be compared as one list.
    rows << QString::number(depth) + QLatin1Char('|') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        Flatten(item->child(i), depth + 1, rows);
}

} // namespace

// Each exported site file is loaded into its own fixture. The fixture's rows, flattened, must
// match exactly, including the empty texts and the missing rows.
TEST(DesignerTree, AnExportOfEachFamilyShowsItsRows)
{
    // Item rows start with 17 blanks. Panel rows carry 10 blanks before their name, as the
    // literals show.
    const QString d = QString(17, QLatin1Char(' '));
    const struct {
        const char* file;
        QStringList rows;
    } cases[] = {
        { "felk8_main_hall.wqf",
            { QStringLiteral("0|          Main hall [ 192.168.1.10 ]"), QStringLiteral("1|[ 01 ] Lobby"),
                QStringLiteral("2|") + d + QStringLiteral("[001/1] VT-OT200 Smoke A"),
                QStringLiteral("1|[ 02 ] ZONE "),
                QStringLiteral("2|") + d + QStringLiteral("[005/1] VT-B20 Call point"),
                QStringLiteral("1|[ 03 ] Störe"),
                QStringLiteral("2|") + d + QStringLiteral("[002/3] VT-S40 Boiler room"),
                QStringLiteral("2|") + d + QStringLiteral("[003/1] T100 FELK8_T100") } },
        { "felk4_kiosk_utf16.wqf",
            { QStringLiteral("0|          Kiosk. [ 10.0.0.5 ]"), QStringLiteral("1|[ 01 ] Garage"),
                QStringLiteral("2|") + d + QStringLiteral("[001/1] VT-O100 Loft") } },
        // The placeholder address is not shown; an item without name or model shows its own ID for both.
        { "felk_store.wqf",
            { QStringLiteral("0|          Store 2 [ 10.0.1.2 ]"), QStringLiteral("1|[ 01 ] Sales floor"),
                QStringLiteral("2|") + d + QStringLiteral("[001/1] VT-OT200 Till"),
                QStringLiteral("1|[ 02 ] Stock"),
                QStringLiteral("2|") + d + QStringLiteral("[001/2] T100 FELK_T100"),
                QStringLiteral("2|") + d + QStringLiteral("[003/1] VT-B20 Back door") } },
        // The zone without detectors has no row.
        { "tarvo_east_wing.wqf",
            { QStringLiteral("0|          East wing [ 192.168.10.20 ]"),
                QStringLiteral("1|[ 02 ] ZONE DEFAULT"),
                QStringLiteral("2|") + d + QStringLiteral("[002/2] VT-OT200 Kitchen") } },
        { "vostrel16_site.wqf",
            { QStringLiteral("0|          VOSTREL16 []"), QStringLiteral("1|  Ground"),
                QStringLiteral("2|") + d + QStringLiteral("1. Zone  Door"),
                QStringLiteral("2|") + d + QStringLiteral("4. Zone  "),
                QStringLiteral("2|") + d + QStringLiteral("1. PGM  "), QStringLiteral("1|  AREA 2"),
                QStringLiteral("2|") + d + QStringLiteral("1. Zone  Door"),
                QStringLiteral("2|") + d + QStringLiteral("2. Zone  Hall PIR") } },
        { "vostrel8_site.wqf",
            { QStringLiteral("0|          VOSTREL8 []"), QStringLiteral("1|  Loft"),
                QStringLiteral("2|") + d + QStringLiteral("1. Zone  Door"),
                QStringLiteral("2|") + d + QStringLiteral("2. Zone  "),
                QStringLiteral("2|") + d + QStringLiteral("1. PGM  ") } },
        // The corridor is in the first and the third area; the second holds nothing and is not shown.
        { "vostrel99_office.wqf",
            { QStringLiteral("0|          VOSTREL99 []"), QStringLiteral("1|  Office"),
                QStringLiteral("2|") + d + QStringLiteral("1. Zone  Corridor"),
                QStringLiteral("2|") + d + QStringLiteral("1. PGM  "), QStringLiteral("1|  Lab"),
                QStringLiteral("2|") + d + QStringLiteral("1. Zone  Corridor"),
                QStringLiteral("2|") + d + QStringLiteral("2. Zone  ") } },
        { "kelto_house.wqf",
            { QStringLiteral("0|          KELTO [10.0.0.7]"), QStringLiteral("1|  Kelto Area"),
                QStringLiteral("2|") + d + QStringLiteral("1. Zone  Kitchen"),
                QStringLiteral("2|") + d + QStringLiteral("4. Zone  Garage"),
                QStringLiteral("2|") + d + QStringLiteral("7. Zone  "),
                QStringLiteral("2|") + d + QStringLiteral("1. Siren  Bell") } },
    };
    // A fresh fixture per file keeps each expected list limited to that one file's panels.
    for (const auto& c : cases) {
        TTreeFixture f;
        // EXPECT rather than ASSERT is used, so a failing file is reported and the loop still
        // checks the remaining files.
        EXPECT_EQ(f.Import(QString::fromLatin1(c.file)), QStringList()) << c.file;
        QStringList rows;
        for (int i = 0; i < f.Widget.topLevelItemCount(); ++i)
            Flatten(f.Widget.topLevelItem(i), 0, rows);
        EXPECT_EQ(rows, c.rows) << c.file;
    }
}
