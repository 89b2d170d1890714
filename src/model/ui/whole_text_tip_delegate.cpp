/*
 * Decides, cell by cell, whether the view shows a text cut and, if so, answers the tooltip event
 * with the whole text. helpEvent passes any event it does not handle to the base delegate and asks
 * CutOffText for the text. It then either shows the tip over the cell's rect or hides any tip and
 * ignores the event.
 */
#include "model/ui/whole_text_tip_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

QString TWholeTextTipDelegate::CutOffText(
    const QAbstractItemView& view, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    // initStyleOption fills in the cell's text, font metrics and wrap flag from the model, and the
    // sizing below needs all three.
    initStyleOption(&cell, index);
    if (cell.text.trimmed().isEmpty())
        return {};
    const QStyle* style = view.style();
    QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, &view);
    // A cell wider than the view is cut where the view ends.
    room.setRight(std::min(room.right(), view.viewport()->rect().right()));
    // The focus frame's horizontal margin plus one pixel is taken off each side before the text is
    // measured.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    room.adjust(margin, 0, -margin, 0);
    // With no room left, every character is hidden, so the whole text becomes the tip.
    if (room.width() <= 0)
        return cell.text.trimmed();
    const bool wrapped = cell.features.testFlag(QStyleOptionViewItem::WrapText);
    // Unbounded (1,048,576 pixels) lets the measure grow freely. An unwrapped text measures its
    // full single-line width, and a wrapped one measures its height at the room's width.
    constexpr int Unbounded = 1 << 20;
    const QRect needed
        = cell.fontMetrics.boundingRect(QRect(0, 0, wrapped ? room.width() : Unbounded, Unbounded),
            Qt::AlignLeft | Qt::AlignTop | (wrapped ? Qt::TextWordWrap : Qt::TextSingleLine), cell.text);
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return cell.text.trimmed();
}

bool TWholeTextTipDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid()
        || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString whole = CutOffText(*view, option, index);
    // When nothing is cut, any tip still shown is hidden, and returning false leaves the event
    // unhandled.
    if (whole.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), whole, view->viewport(), option.rect);
    return true;
}
