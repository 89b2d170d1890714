/*
 * Paints each receiver-grid cell in two passes: the style first draws the background from a copy
 * of the option with text and icon removed, then the delegate draws a white outline and the text
 * itself. TextColor takes the colour from the style switch's current look or from the option's
 * palette.
 */
#include "designer/receiver_grid_delegate.h"

#include "shell/style_switch.h"

#include <QPainter>
#include <QPen>

QColor TReceiverGridDelegate::TextColor(const QStyleOptionViewItem& option)
{
    // In the dark look the text is white whether or not the cell is selected.
    if (TStyleSwitch::Current() == TStyleBook::Dark)
        return Qt::white;
    return option.palette.color(
        QPalette::Normal, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

void TReceiverGridDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row's background (alternating or selected) as the view draws it, without its text.
    QStyleOptionViewItem background = option;
    // initStyleOption copies the index's data into the copy; clearing text and icon afterwards
    // leaves only the background and selection for the style to draw.
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : nullptr;
    // With no view widget there is no style, so the background is skipped; the outline and text
    // are still drawn.
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);

    // save and restore keep this cell's pen, brush, font and hints from carrying over to the next
    // cell.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::white, OutlineWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(option.rect));
    painter->setPen(TextColor(option));
    painter->setFont(option.font);
    // Only the left edge moves in by TextInset; the text may run to the cell's right edge.
    const QRect text = option.rect.adjusted(TextInset, 0, 0, 0);
    painter->drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    painter->restore();
}
