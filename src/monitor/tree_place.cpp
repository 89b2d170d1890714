/*
 * Records the tree's top visible row, how many pixels of that row are scrolled off, and the
 * horizontal scroll position, then replays them in that order.
 */
#include "monitor/tree_place.h"

#include <QScrollBar>
#include <QTreeView>

TTreePlace::TTreePlace(QTreeView* tree)
    : FTree(tree)
    , FTop(tree->indexAt(QPoint(0, 0)))
    , FIntoRow(FTop.isValid() ? -tree->visualRect(FTop).top() : 0)
    , FHorizontal(tree->horizontalScrollBar()->value())
{
}

void TTreePlace::Restore() const
{
    if (!FTree || !FTop.isValid())
        return;
    FTree->scrollTo(FTop, QAbstractItemView::PositionAtTop);
    // Only per-pixel scrolling can stop partway into a row.
    if (FTree->verticalScrollMode() == QAbstractItemView::ScrollPerPixel && FIntoRow > 0) {
        QScrollBar* bar = FTree->verticalScrollBar();
        bar->setValue(bar->value() + FIntoRow);
    }
    FTree->horizontalScrollBar()->setValue(FHorizontal);
}
