#include "designer/designer_tree_view.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>

TDesignerTreeView::TDesignerTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
}

bool TDesignerTreeView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            event->accept();
            return true;
        }
        break;
    case QEvent::MouseMove:
        // The widget would select, and scroll towards, every row the held left button passes.
        if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QTreeWidget::viewportEvent(event);
}

bool TDesignerTreeView::OnExpandMark(const QPoint& at) const
{
    // Where the widget draws a row's mark: the indentation step just in front of its text, for a row that
    // has rows to show below it (the top-level rows too, whose marks are drawn).
    QTreeWidgetItem* row = itemAt(at);
    if (!row || (!row->parent() && !rootIsDecorated())
        || row->childIndicatorPolicy() == QTreeWidgetItem::DontShowIndicator)
        return false;
    bool marked = row->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
    for (int i = 0; i < row->childCount() && !marked; ++i)
        marked = !row->child(i)->isHidden();
    const QRect text = visualItemRect(row);
    return marked && at.x() < text.left() && at.x() >= text.left() - indentation();
}

template <class THandle> QTreeWidgetItem* TDesignerTreeView::MovedBy(THandle handle)
{
    QTreeWidgetItem* before = currentItem();
    {
        ++FHandling;
        const auto done = qScopeGuard([this] { --FHandling; });
        handle();
    }
    QTreeWidgetItem* after = currentItem();
    return after != before ? after : nullptr;
}

void TDesignerTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A press on a row's expand mark opens or closes the row and picks nothing: not even the row in hand,
    // whose panel would be filled anew, losing what was typed into it.
    const bool onMark = OnExpandMark(at);
    MovedBy([&] { QTreeWidget::mousePressEvent(event); });
    QTreeWidgetItem* under = itemAt(at);
    Q_EMIT RowPressed(!onMark && under && under == currentItem() ? under : nullptr);
}

void TDesignerTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    Q_EMIT CurrentMoved(MovedBy([&] { QTreeWidget::mouseReleaseEvent(event); }));
}

void TDesignerTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_EMIT CurrentMoved(MovedBy([&] { QTreeWidget::mouseDoubleClickEvent(event); }));
}

void TDesignerTreeView::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT CurrentMoved(MovedBy([&] { QTreeWidget::keyPressEvent(event); }));
}
