#pragma once
// Draws the rows of a site tree as the standard delegate does, but remembers each row's size: a live
// state change sets a row's picture, and the tree asks the row's size again each time, which lays its
// text out anew. A row's size depends only on its text, its font and whether it shows a picture.
// A row that holds a preview (a device's, zone's, output's or siren's picture, in PreviewRole) shows it
// at PreviewSide x PreviewSide beside its state picture. A row the tree shows cut (a narrow tree, a long
// name, a camera's state after its name) shows its whole text as the tip of the mouse over it.
#include "model/ui/whole_text_tip_delegate.h"

#include <QHash>

class TSiteTreeDelegate : public TWholeTextTipDelegate {
public:
    using TWholeTextTipDelegate::TWholeTextTipDelegate;

    static constexpr int PreviewRole = Qt::UserRole + 40;
    // A row greyed because its panel's link is lost (the monitor's mark, apart from a parent's greying);
    // a role of its own, so that the mark never stands in for a preview.
    static constexpr int LinkGreyedRole = Qt::UserRole + 41;
    static constexpr int PreviewSide = 30;
    static constexpr int IndicatorSide = 18;
    // The preview a row shows for a picture: fitted into PreviewSide x PreviewSide (one pixmap per
    // picture, however many rows show it).
    static QPixmap Preview(const QImage& picture);
    // The preview a row holds; null when it holds none (or something else under PreviewRole).
    static QPixmap PreviewOf(const QModelIndex& index);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    // Sizes of the rows seen, by what they depend on. Bounded: a tree that renames its rows over and
    // over starts afresh now and then.
    static constexpr int MaxSizes = 20000;
    mutable QHash<QString, QSize> FSizes;
};
