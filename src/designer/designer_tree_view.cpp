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

void TDesignerTreeView::mousePressEvent(QMouseEvent* event)
{
    {
        ++FHandling;
        const auto done = qScopeGuard([this] { --FHandling; });
        QTreeWidget::mousePressEvent(event);
    }
    QTreeWidgetItem* under = itemAt(event->position().toPoint());
    Q_EMIT RowPressed(under && under == currentItem() ? under : nullptr);
}

void TDesignerTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    {
        ++FHandling;
        const auto done = qScopeGuard([this] { --FHandling; });
        QTreeWidget::mouseReleaseEvent(event);
    }
    QTreeWidgetItem* after = currentItem();
    Q_EMIT CurrentMoved(after != before ? after : nullptr);
}

void TDesignerTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    {
        ++FHandling;
        const auto done = qScopeGuard([this] { --FHandling; });
        QTreeWidget::mouseDoubleClickEvent(event);
    }
    QTreeWidgetItem* after = currentItem();
    Q_EMIT CurrentMoved(after != before ? after : nullptr);
}

void TDesignerTreeView::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* before = currentItem();
    {
        ++FHandling;
        const auto done = qScopeGuard([this] { --FHandling; });
        QTreeWidget::keyPressEvent(event);
    }
    QTreeWidgetItem* after = currentItem();
    Q_EMIT CurrentMoved(after != before ? after : nullptr);
}
