// The site trees' rows keep their sizes between live state changes, and a row whose text, font or
// picture changes is measured anew: every size equals the standard delegate's.
#include "model/ui/site_tree_delegate.h"

#include <QApplication>
#include <QPixmap>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(SiteTreeDelegate, SizesAreTheStandardOnesAndFollowTextFontAndPicture)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    auto* delegate = new TSiteTreeDelegate(&tree);
    tree.setItemDelegate(delegate);
    QStyledItemDelegate standard;
    QPixmap dot(16, 16);
    dot.fill(Qt::red);

    auto* panel = new QTreeWidgetItem(&tree, QStringList { "Panel 1" });
    QFont big = panel->font(0);
    big.setPointSize(16);
    panel->setFont(0, big);
    auto* zone = new QTreeWidgetItem(panel, QStringList { "Zone" });
    zone->setIcon(0, QIcon(dot));
    tree.expandAll();
    tree.resize(300, 200);

    QStyleOptionViewItem option;
    option.initFrom(tree.viewport());
    option.decorationSize = tree.iconSize().isValid() ? tree.iconSize() : QSize(16, 16);
    const auto sizes = [&](QTreeWidgetItem* row) {
        const QModelIndex index = tree.indexFromItem(row);
        return std::make_pair(delegate->sizeHint(option, index), standard.sizeHint(option, index));
    };
    const struct {
        const char* what;
        std::function<void()> change;
        QTreeWidgetItem* row;
    } cases[] = {
        { "as built", [] {}, zone },
        { "a big font", [] {}, panel },
        { "a longer name", [&] { zone->setText(0, "Zone with a much longer name than before"); }, zone },
        { "no picture", [&] { zone->setIcon(0, QIcon()); }, zone },
        { "the picture again", [&] { zone->setIcon(0, QIcon(dot)); }, zone },
        { "a bigger font", [&] { big.setPointSize(24); panel->setFont(0, big); }, panel },
    };
    QSize previous;
    for (const auto& c : cases) {
        c.change();
        const auto [remembered, measured] = sizes(c.row);
        EXPECT_EQ(remembered, measured) << c.what;
        EXPECT_EQ(sizes(c.row).first, measured) << c.what << ", asked again";
        EXPECT_NE(remembered, previous) << c.what << ": the size changes from one case to the next";
        previous = remembered;
    }
}

} // namespace
