// The site trees' rows keep their sizes between live state changes, and a row whose text, font or
// picture changes is measured anew: every size equals the standard delegate's. Each row draws its own
// state picture and its own preview, however many rows the tree holds.
#include "model/ui/site_tree_delegate.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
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
    // The tree owns the delegate as its parent; the standard delegate below is the yardstick that
    // every size is compared against.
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
    // Both delegates get this one option and the same index, so any difference in size comes from
    // the delegate itself; an invalid icon size falls back to 16 x 16.
    option.decorationSize = tree.iconSize().isValid() ? tree.iconSize() : QSize(16, 16);
    const auto sizes = [&](QTreeWidgetItem* row) {
        const QModelIndex index = tree.indexFromItem(row);
        return std::make_pair(delegate->sizeHint(option, index), standard.sizeHint(option, index));
    };
    // The changes build on each other: a case sees the text, icon and font left by the cases
    // before it. The first two change nothing and only pick a row.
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
        { "a bigger font",
            [&] {
                big.setPointSize(24);
                panel->setFont(0, big);
            },
            panel },
    };
    // This starts as an invalid QSize, so the first case is compared against no size at all.
    QSize previous;
    for (const auto& c : cases) {
        c.change();
        const auto [remembered, measured] = sizes(c.row);
        EXPECT_EQ(remembered, measured) << c.what;
        // Asking a second time checks the size the delegate keeps, not only its first measurement.
        EXPECT_EQ(sizes(c.row).first, measured) << c.what << ", asked again";
        // A delegate that kept handing back a size after its row changed would repeat the size
        // before and fail here.
        EXPECT_NE(remembered, previous) << c.what << ": the size changes from one case to the next";
        previous = remembered;
    }
}

// How many pixels of a picture have each colour.
QHash<QRgb, int> Colours(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        // The scan line is read as 32-bit pixels, which fits the RGB32 shots painted below; each
        // pixel is counted with full alpha so that it matches QColor::rgb().
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    return counts;
}

TEST(SiteTreeDelegate, EveryRowDrawsItsOwnStatePictureAndPreview)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    auto* delegate = new TSiteTreeDelegate(&tree);
    tree.setItemDelegate(delegate);
    // Four state pictures and thirty-two previews made one after the other, each row a pair of its own.
    constexpr int States = 4;
    constexpr int Previews = 32;
    QList<QColor> stateColours;
    QList<QIcon> states;
    for (int i = 0; i < States; ++i) {
        // The hues lie 90 degrees apart (0, 90, 180 and 270), so the state colours never match one
        // another.
        stateColours << QColor::fromHsv(i * 90, 255, 200);
        QPixmap dot(TSiteTreeDelegate::IndicatorSide, TSiteTreeDelegate::IndicatorSide);
        dot.fill(stateColours.last());
        states << QIcon(dot);
    }
    QList<QColor> previewColours;
    QList<QPixmap> previews;
    for (int i = 0; i < Previews; ++i) {
        // The hues step by 11 from 5 to 346 and the value cycles through 120, 160, 200 and 240, so
        // neighbouring previews differ in both.
        previewColours << QColor::fromHsv(5 + i * 11, 180, 120 + (i % 4) * 40);
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(previewColours.last());
        previews << TSiteTreeDelegate::Preview(picture);
    }
    for (int s = 0; s < States; ++s)
        for (int p = 0; p < Previews; ++p) {
            auto* row = new QTreeWidgetItem(&tree, QStringList { QStringLiteral("row %1/%2").arg(s).arg(p) });
            row->setIcon(0, states[s]);
            // Rows are added state by state, so row s * Previews + p holds state s and preview p,
            // which is the index painted below.
            row->setData(0, TSiteTreeDelegate::PreviewRole, previews[p]);
        }

    QStyleOptionViewItem option;
    option.initFrom(tree.viewport());
    option.decorationSize = QSize(16, 16);
    option.rect = QRect(0, 0, 200, 34);
    for (int s = 0; s < States; ++s)
        for (int p = 0; p < Previews; ++p) {
            QImage shot(option.rect.size(), QImage::Format_RGB32);
            shot.fill(Qt::white);
            QPainter painter(&shot);
            // For example, s = 1 and p = 3 paint row 35, the fourth row of the second state.
            delegate->paint(&painter, option, tree.model()->index(s * Previews + p, 0));
            painter.end();
            const QHash<QRgb, int> colours = Colours(shot);
            ASSERT_GT(colours.value(previewColours[p].rgb()), 200)
                << "row " << s << "/" << p << ": its preview";
            ASSERT_GT(colours.value(stateColours[s].rgb()), 100) << "row " << s << "/" << p << ": its state";
            // A row that drew a preview kept from another row would show that row's colour over
            // more than 200 pixels.
            for (int other = 0; other < Previews; ++other)
                if (other != p && colours.value(previewColours[other].rgb()) > 200)
                    FAIL() << "row " << s << "/" << p << " shows the preview of row " << other;
        }
}

} // namespace
