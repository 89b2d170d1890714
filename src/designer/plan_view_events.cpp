/*
 * Turns the plan view's viewport events into calls on a TPlanDesk: pointer positions are mapped to
 * scene coordinates, the wheel passes only its vertical delta, and drags carrying
 * TPlanDesk::ItemMimeType are taken as links. A drop's GUID waits in FDropped while a single-shot
 * timer runs DropDelayMs, then goes to DropOnPlan; CancelDrop stops that wait. Exceptions from the
 * desk go to the error callback or the log, never further.
 */
#include "designer/plan_view_events.h"

#include "designer/plan_desk.h"
#include "designer/plan_tree_drag.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <exception>
#include <utility>

TPlanViewEvents::TPlanViewEvents(
    TPlanDesk& desk, QGraphicsView& view, std::function<void(const QString&)> error, QObject* parent)
    : QObject(parent)
    , FDesk(desk)
    , FView(view)
    , FError(std::move(error))
{
    // A child of this object, so Qt deletes it with the filter; single-shot, so each drop gives at
    // most one DropOnPlan.
    FDropTimer = new QTimer(this);
    FDropTimer->setSingleShot(true);
    FDropTimer->setInterval(TPlanDesk::DropDelayMs);
    connect(FDropTimer, &QTimer::timeout, this, [this] {
        try {
            // std::exchange hands the GUID over and leaves FDropped null in one step.
            FDesk.DropOnPlan(std::exchange(FDropped, QUuid()));
        } catch (...) {
            TVantorLog::Caught("TPlanDesk: drop");
        }
    });
    // A QGraphicsView receives mouse and drag events through its viewport, so the filter watches
    // that; the view and the viewport both accept drops so that a drag can enter.
    FViewport = FView.viewport();
    FViewport->installEventFilter(this);
    FViewport->setAcceptDrops(true);
    FView.setAcceptDrops(true);
}

void TPlanViewEvents::CancelDrop()
{
    // Both steps are needed: clearing alone would still let the timer call DropOnPlan with a null
    // GUID.
    FDropTimer->stop();
    FDropped = QUuid();
}

bool TPlanViewEvents::eventFilter(QObject* watched, QEvent* event)
{
    // Only the pointer's and the drags' events are the desk's; others also arrive while the view is
    // being destroyed, when neither the view nor a pointer to it may be used.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    try {
        if (watched && watched == FViewport) {
            switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                FDesk.PressAt(FView.mapToScene(e->position().toPoint()), e->button());
                // The press is swallowed only when it grabbed an item; otherwise the view sees it
                // too.
                return FDesk.IsDraggingItem();
            }
            case QEvent::MouseMove: {
                auto* e = static_cast<QMouseEvent*>(event);
                FDesk.MoveTo(FView.mapToScene(e->position().toPoint()));
                return FDesk.IsDraggingItem() || FDesk.IsPointerDown();
            }
            case QEvent::MouseButtonRelease: {
                auto* e = static_cast<QMouseEvent*>(event);
                FDesk.ReleaseAt(FView.mapToScene(e->position().toPoint()), e->button());
                return false;
            }
            case QEvent::MouseButtonDblClick: {
                auto* e = static_cast<QMouseEvent*>(event);
                FDesk.DoubleClickAt(FView.mapToScene(e->position().toPoint()));
                return true;
            }
            case QEvent::Wheel:
                // One notch of a standard mouse gives 120 away from the user and -120 towards.
                FDesk.Wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
                return false;
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* e = static_cast<QDragMoveEvent*>(event);
                if (e->mimeData() && e->mimeData()->hasFormat(TPlanDesk::ItemMimeType)) {
                    // A GUID is a reference, so the drag is offered as a link; the enter and each
                    // move must be accepted for the drop to be allowed.
                    e->setDropAction(Qt::LinkAction);
                    e->accept();
                    // Marks the drag as this filter's, so its DragLeave is swallowed too.
                    FDragTaken = true;
                    return true;
                }
                return false;
            }
            case QEvent::DragLeave:
                // A drag the desk took (the view never saw it enter) leaves the desk too, placing nothing.
                return std::exchange(FDragTaken, false);
            case QEvent::Drop: {
                auto* e = static_cast<QDropEvent*>(event);
                if (e->mimeData() && e->mimeData()->hasFormat(TPlanDesk::ItemMimeType)) {
                    e->setDropAction(Qt::LinkAction);
                    e->accept();
                    FDragTaken = false;
                    FDropped = TPlanTreeDrag::CarriedId(e->mimeData());
                    // start() restarts a running timer, so a second drop within DropDelayMs
                    // replaces the first GUID and only the last one is placed.
                    FDropTimer->start();
                    return true;
                }
                return false;
            }
            default:
                return false;
            }
        }
    } catch (const std::exception& e) {
        FError(ErrorMessage(e));
    } catch (...) {
        TVantorLog::Caught("TPlanDesk: mouse");
    }
    return QObject::eventFilter(watched, event);
}
