#pragma once
// Draws the rows of a site tree as the standard delegate does, but remembers each row's size: a live
// state change sets a row's picture, and the tree asks the row's size again each time, which lays its
// text out anew. A row's size depends only on its text, its font and whether it shows a picture.
#include <QHash>
#include <QStyledItemDelegate>

class TSiteTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Sizes of the rows seen, by what they depend on. Bounded: a tree that renames its rows over and
    // over starts afresh now and then.
    static constexpr int MaxSizes = 20000;
    mutable QHash<QString, QSize> FSizes;
};
