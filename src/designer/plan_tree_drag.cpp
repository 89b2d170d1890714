#include "designer/plan_tree_drag.h"

#include "designer/designer_tree.h"
#include "designer/plan_desk.h"
#include "model/fire/sensor_object.h"
#include "model/services/vantor_error.h"
#include "model/services/vantor_log.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <exception>

TPlanTreeDrag::TPlanTreeDrag(
    std::function<void(QDrag&)> execDrag, std::function<void(const QString&)> error, QObject* parent)
    : QObject(parent)
    , FExecDrag(std::move(execDrag))
    , FError(std::move(error))
{
}

void TPlanTreeDrag::Watch(QTreeWidget& tree)
{
    if (FTreeViewport)
        FTreeViewport->removeEventFilter(this);
    FWatchedTree = &tree;
    FTreeViewport = tree.viewport();
    FTreeViewport->installEventFilter(this);
}

TsensorObject* TPlanTreeDrag::DroppedSensor(const QUuid& id) const
{
    if (!FWatchedTree || id.isNull())
        return nullptr;
    // Looked up by its GUID: the item may have left the site between the drag and the drop.
    for (QTreeWidgetItemIterator it(FWatchedTree); *it; ++it) {
        auto* row = dynamic_cast<TDesignerTreeItem*>(*it);
        if (TsensorObject* sensor = row ? row->As<TsensorObject>() : nullptr; sensor && sensor->ID() == id)
            return sensor;
    }
    return nullptr;
}

QUuid TPlanTreeDrag::CarriedId(const QMimeData* data)
{
    if (!data || !data->hasFormat(TPlanDesk::ItemMimeType))
        return {};
    return QUuid::fromString(QLatin1String(data->data(TPlanDesk::ItemMimeType)));
}

void TPlanTreeDrag::StartDrag(TsensorObject& sensor)
{
    auto* drag = new QDrag(FWatchedTree);
    auto* mime = new QMimeData;
    mime->setData(TPlanDesk::ItemMimeType, sensor.ID().toString().toLatin1());
    drag->setMimeData(mime);
    QPixmap picture(80, 80);
    picture.fill(Qt::transparent);
    if (!sensor.Icon().isNull())
        picture = QPixmap::fromImage(sensor.Icon().scaled(80, 80, Qt::KeepAspectRatio));
    drag->setPixmap(picture);
    FExecDrag(*drag);
    drag->deleteLater();
}

bool TPlanTreeDrag::eventFilter(QObject* watched, QEvent* event)
{
    // Only the pointer's events are the drag's; others also arrive while the tree is being destroyed,
    // when neither the tree nor a pointer to it may be used.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    try {
        if (FWatchedTree && watched && watched == FTreeViewport) {
            if (event->type() == QEvent::MouseButtonPress) {
                auto* e = static_cast<QMouseEvent*>(event);
                FTreeMouseDown = e->button() == Qt::RightButton;
                FTreePress = e->position().toPoint();
            } else if (event->type() == QEvent::MouseMove && FTreeMouseDown) {
                auto* e = static_cast<QMouseEvent*>(event);
                const QPoint d = e->position().toPoint() - FTreePress;
                if (std::abs(d.x()) > TPlanDesk::TreeDragDistance
                    || std::abs(d.y()) > TPlanDesk::TreeDragDistance) {
                    FTreeMouseDown = false;
                    // The pressed row stays as it is: the highlight is the item the property panel shows,
                    // and only a drop that places the dragged item moves both to it.
                    auto* row = dynamic_cast<TDesignerTreeItem*>(FWatchedTree->itemAt(FTreePress));
                    if (TsensorObject* sensor = row ? row->As<TsensorObject>() : nullptr)
                        StartDrag(*sensor);
                }
            } else if (event->type() == QEvent::MouseButtonRelease) {
                FTreeMouseDown = false;
            }
        }
    } catch (const std::exception& e) {
        FError(ErrorMessage(e));
    } catch (...) {
        TVantorLog::Caught("TPlanDesk: mouse");
    }
    return QObject::eventFilter(watched, event);
}
