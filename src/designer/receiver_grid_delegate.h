#pragma once
// How the mail form's receiver grid draws a cell: a thin white outline around the cell and its text
// left-aligned 3 pixels in, centred in height, on one line. The text is white in the dark look and the
// look's own text colour in the light one; row and selection backgrounds stay the view's.
#include <QStyledItemDelegate>

class TReceiverGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr qreal OutlineWidth = 0.2;
    static constexpr int TextInset = 3;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The colour a cell's text is drawn in under the look in force (selected or not).
    static QColor TextColor(const QStyleOptionViewItem& option);
};
