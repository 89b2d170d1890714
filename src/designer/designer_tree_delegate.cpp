/*
 * Draws and sizes the rows of the designer's tree that carry controls in front of their text.
 * TextLeft reads the controls' width, which the tree keeps on the row, and ShownText drops the
 * text's leading blanks. paint and sizeHint both build on these two, and hand rows without
 * controls to the base delegate unchanged.
 */
#include "designer/designer_tree_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

int TDesignerTreeDelegate::TextLeft(const QModelIndex& index)
{
    const int controls = index.data(ControlsWidthRole).toInt();
    // A missing or non-numeric role reads as 0, which means no controls; for example, controls 52
    // pixels wide put the text at 52 + Gap = 56.
    return controls > 0 ? controls + Gap : 0;
}

QString TDesignerTreeDelegate::ShownText(const QModelIndex& index)
{
    QString text = index.data(Qt::DisplayRole).toString();
    // Leading blanks go only on rows with controls, since the text's position there comes from
    // TextLeft; rows without controls keep their text as stored.
    if (TextLeft(index) > 0) {
        qsizetype blanks = 0;
        while (blanks < text.size() && text.at(blanks) == QLatin1Char(' '))
            ++blanks;
        text.remove(0, blanks);
    }
    return text;
}

void TDesignerTreeDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int left = TextLeft(index);
    if (left <= 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    shown.text = ShownText(index);
    // The min keeps the new left edge from passing the right edge, so a cell narrower than the
    // controls gets an empty text area rather than an inverted one.
    shown.rect.setLeft(std::min(shown.rect.right(), shown.rect.left() + left));
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, view);
}

QSize TDesignerTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int left = TextLeft(index);
    if (left <= 0)
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    shown.text = ShownText(index);
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &shown, QSize(), view);
    // The width is measured on the text without its blanks, then widened by the room for the
    // controls and the gap.
    size.rwidth() += left;
    // The controls' own height (a 30-pixel preview) sets the row's least height.
    size.setHeight(std::max(size.height(), index.data(ControlsHeightRole).toInt()));
    return size;
}
