#pragma once
// How the designer's tree draws a row's text: rows with controls in front of their text (place and
// remove buttons, preview pictures) have their text drawn after those controls, whatever the font makes
// of the text's leading blanks; rows without controls are drawn as the tree draws any row.
#include <QStyledItemDelegate>

class TDesignerTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The width of a row's controls, kept by the tree on the row (0 or none: no controls).
    static constexpr int ControlsWidthRole = Qt::UserRole + 40;
    // Their height: the row is at least as high.
    static constexpr int ControlsHeightRole = Qt::UserRole + 41;
    // Room between the controls and the text.
    static constexpr int Gap = 4;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a row's text starts within its cell, and the text drawn there (its leading blanks dropped
    // when controls stand in front of it).
    static int TextLeft(const QModelIndex& index);
    static QString ShownText(const QModelIndex& index);
};
