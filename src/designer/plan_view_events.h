#pragma once
// The plan view's own events as a TPlanDesk's calls: the pointer's press, move, release and double-click
// in scene coordinates, the wheel's zoom steps, and fire items dragged from the tree and dropped on the
// view, which the desk places DropDelayMs after the drop (the item the drop carries). A press that grabs an
// item, a move while dragging or panning, and a double-click go no further than the desk. GUI thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>

class QEvent;
class QGraphicsView;
class QTimer;
class QWidget;
class TPlanDesk;

class TPlanViewEvents : public QObject {
    Q_OBJECT
public:
    // error shows what a step raised.
    TPlanViewEvents(TPlanDesk& desk, QGraphicsView& view, std::function<void(const QString&)> error,
        QObject* parent = nullptr);

    // A drop waiting to be placed is not placed.
    void CancelDrop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPlanDesk& FDesk;
    QGraphicsView& FView;
    std::function<void(const QString&)> FError;
    // The viewport, kept apart from its view: events reach the filter while the view is being
    // destroyed, when it can no longer be asked for its viewport.
    QPointer<QWidget> FViewport;
    QTimer* FDropTimer = nullptr;
    // The GUID the waiting drop carried.
    QUuid FDropped;
    // A drag of a tree item is over the view (its enter was the desk's, not the view's).
    bool FDragTaken = false;
};
