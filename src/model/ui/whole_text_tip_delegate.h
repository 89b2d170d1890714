#pragma once
// Draws cells as the standard delegate does; a cell whose text the view shows cut (elided on one line,
// or wrapped onto more lines than the cell has room for, or running past the view's right edge) shows
// its whole text as the tip of the mouse over it. A cell with a tip of its own keeps that tip.
#include <QStyledItemDelegate>

class TWholeTextTipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // The whole text of a cell the view shows cut, without its leading and trailing spaces; empty when
    // the cell reads whole.
    QString CutOffText(
        const QAbstractItemView& view, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
