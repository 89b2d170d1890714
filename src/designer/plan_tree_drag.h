#pragma once
// Dragging fire items from the object tree towards the plan view: a move of more than TreeDragDistance
// pixels with the right button held on a fire item's row starts a drag that carries the item's GUID under
// ItemMimeType. The drag leaves the tree's highlighted row alone (it is the item whose property panel is
// shown): a drag that places nothing changes neither, and a drop stands for the item it carries. GUI
// thread only.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>

class QDrag;
class QEvent;
class QMimeData;
class QTreeWidget;
class QWidget;
class TsensorObject;

class TPlanTreeDrag : public QObject {
    Q_OBJECT
public:
    // execDrag runs a started drag; error shows what a drag raised.
    TPlanTreeDrag(std::function<void(QDrag&)> execDrag, std::function<void(const QString&)> error,
        QObject* parent = nullptr);

    // Watches tree from now on (and no other tree).
    void Watch(QTreeWidget& tree);
    // The fire item (or camera) of the watched tree that a drop carrying id stands for; none when the tree
    // has no row of it (any more).
    TsensorObject* DroppedSensor(const QUuid& id) const;
    // The GUID a drag's data carries; null when it carries none.
    static QUuid CarriedId(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartDrag(TsensorObject& sensor);

    std::function<void(QDrag&)> FExecDrag;
    std::function<void(const QString&)> FError;
    QPointer<QTreeWidget> FWatchedTree;
    // The viewport is kept apart from its tree: events reach the filter while the tree is being
    // destroyed, when it can no longer be asked for its viewport.
    QPointer<QWidget> FTreeViewport;
    bool FTreeMouseDown = false;
    QPoint FTreePress;
};
