#include "designer_test_support.h"
#include "model/kelto_panel.h"
#include "model/panel_object.h"
#include "model/sensor_object.h"
#include "model/vostrel_panel.h"
#include "model/zone_object.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vantor::test;

TEST(DesignerTree, SortTextFoldsOnlyTheLettersAToZ)
{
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
    for (const auto& c : cases) {
        QTreeWidgetItem left({ QString::fromUtf8(c.left) });
        QTreeWidgetItem right({ QString::fromUtf8(c.right) });
        const int result = TDesignerTree::SortText(&left, &right);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.left << " / " << c.right;
    }
}

TEST(DesignerTree, StyleSwitchRecoloursEveryClass)
{
    TTreeFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    QTreeWidgetItem* fire = f.Widget.topLevelItem(0);
    QTreeWidgetItem* kelto = f.Widget.topLevelItem(1);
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
    f.Tree.SetStyle(TDesignerTree::TStyle::Dark);
    for (const auto& r : rows)
        EXPECT_EQ(TDesignerTree::FontColor(r.row), r.dark) << r.row->text(0).toStdString();
    f.Tree.SetStyle(TDesignerTree::TStyle::Light);
    for (const auto& r : rows)
        EXPECT_EQ(TDesignerTree::FontColor(r.row), r.light) << r.row->text(0).toStdString();
    // A row of another class keeps its colour.
    auto* plain = new QTreeWidgetItem(&f.Widget, { QStringLiteral("plain") });
    plain->setForeground(0, QColor::fromRgba(0xFF123456u));
    f.Tree.OnApplyStyle(plain);
    EXPECT_EQ(TDesignerTree::FontColor(plain), 0xFF123456u);
}

TEST(DesignerTree, ClicksAndDoubleClicksReachTheirHandlers)
{
    TTreeFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("vostrel16_site.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    QTreeWidgetItem* fire = f.Widget.topLevelItem(0);
    QTreeWidgetItem* vostrel = f.Widget.topLevelItem(1);
    QTreeWidgetItem* kelto = f.Widget.topLevelItem(2);
    const struct {
        QTreeWidgetItem* row;
        const char* click;
        const char* doubleClick;
    } rows[] = {
        { fire, "panelTview_clicked", nullptr },
        { fire->child(0), "ZoneClick", nullptr },
        { fire->child(0)->child(0), "sensClicked", "blinkSensor" },
        { vostrel, "VostrelPanelClick", nullptr },
        { vostrel->child(0), "VostrelAreaClick", nullptr },
        { vostrel->child(0)->child(0), "VostrelClicked", "ShowVostrelItemOnPlan" },
        { vostrel->child(0)->child(2), "VostrelClicked", "ShowVostrelItemOnPlan" },
        { kelto, "KeltoPanelClick", nullptr },
        { kelto->child(0), "KeltoAreaClick", nullptr },
        { kelto->child(0)->child(3), "KeltoClicked", "ShowKeltoItemOnPlan" },
    };
    for (const auto& r : rows) {
        f.Handlers.Calls.clear();
        Q_EMIT f.Widget.itemClicked(r.row, 0);
        Q_EMIT f.Widget.itemDoubleClicked(r.row, 0);
        QStringList expected { QString::fromLatin1(r.click) };
        if (r.doubleClick)
            expected << QString::fromLatin1(r.doubleClick);
        EXPECT_EQ(f.Handlers.Calls, expected) << r.row->text(0).toStdString();
    }

    f.Handlers.Calls.clear();
    f.Tree.ButtonOf(fire)->click();
    f.Tree.ButtonOf(fire->child(0)->child(0))->click();
    f.Tree.ButtonOf(vostrel)->click();
    f.Tree.ButtonOf(vostrel->child(0)->child(0))->click();
    f.Tree.ButtonOf(kelto)->click();
    f.Tree.ButtonOf(kelto->child(0)->child(0))->click();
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

TEST(DesignerTree, DoubleClicksOpenPanelsAndSelectUnplacedDetectors)
{
    TTreeFixture f;
    ASSERT_EQ(f.Import(QStringLiteral("felk8_main_hall.wqf")), QStringList());
    ASSERT_EQ(f.Import(QStringLiteral("kelto_house.wqf")), QStringList());
    QTreeWidgetItem* fire = f.Widget.topLevelItem(0);
    TPanelObject& panel = *f.master.Panels().first();
    // The flag starts false: the first double-click opens everything below the panel.
    EXPECT_FALSE(panel.Expanded());
    f.Tree.PanelItemDblClick(fire);
    EXPECT_TRUE(panel.Expanded());
    EXPECT_TRUE(fire->child(2)->isExpanded());
    f.Tree.PanelItemDblClick(fire);
    EXPECT_FALSE(panel.Expanded());
    EXPECT_FALSE(fire->isExpanded());
    EXPECT_FALSE(fire->child(2)->isExpanded());
    // Kelto panel rows are left alone.
    QTreeWidgetItem* kelto = f.Widget.topLevelItem(1);
    const bool open = kelto->isExpanded();
    f.Tree.PanelItemDblClick(kelto);
    EXPECT_EQ(kelto->isExpanded(), open);
    EXPECT_FALSE(f.kelto.KeltoPanels().first()->Expanded);

    // Zone "Störe": its last unplaced detector ends up the selected row.
    TzoneObject& store = *panel.Zones()[2];
    store.sensors()[1]->Setadded(true);
    f.Tree.ZoneItemDblClick(f.Tree.ItemOf(&store));
    const QList<QTreeWidgetItem*> selected = f.Widget.selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), f.Tree.ItemOf(store.sensors()[0]));
}
