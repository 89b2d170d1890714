#include "designer/designer_tree_view.h"

#include <QEvent>
#include <QMouseEvent>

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
    default:
        break;
    }
    return QTreeWidget::viewportEvent(event);
}
