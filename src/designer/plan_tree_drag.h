#pragma once
// Dragging fire items from the object tree towards the plan view: a move of more than TreeDragDistance
// pixels with the right button held on a fire item's row starts a drag that carries the item's GUID under
// ItemMimeType. The row a drop stands for is the tree's current row when it is selected, else its first
// selected row. GUI thread only.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QDrag;
class QEvent;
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
    // The fire item of the row a drop stands for, or none.
    TsensorObject* DroppedSensor() const;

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
