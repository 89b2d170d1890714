#pragma once
// The widget of plandesk's object tree (TreeView1). Its highlighted row is the item in hand, which the
// property panel shows too (TDesignerTree::Take): the widget moves its current row on no gesture of its own
// accord. A press of the left button picks the row under it, whatever the modifier keys (one on a row's
// expand mark only opens or closes the row); a key that moves the current row picks the row it reaches. Each
// is told once the widget has handled the event (RowPressed, CurrentMoved), and the tree then takes that row
// in hand or puts the highlight back on the item in hand; what the widget's own handling did to its current
// row and selection meanwhile is only a draft (Handling). A move with the left button held selects and
// scrolls nothing (dragging is the right button's), and the presses, releases and double-clicks of the other
// buttons are taken and do nothing. The viewport's event filters still get them all first: the tree drag arms
// on a right press. The view takes its events after every filter of the viewport, whatever order the filters
// were installed in. GUI thread only.
#include <QTreeWidget>

class QKeyEvent;
class QMouseEvent;

class TDesignerTreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit TDesignerTreeView(QWidget* parent = nullptr);

    // The widget is handling a press, release, double-click or key of the installer's: a change of its
    // current row or selection meanwhile is told when the event is done.
    bool Handling() const { return FHandling > 0; }

Q_SIGNALS:
    // A left press has been handled: row is the row pressed, which the widget made its current row; none
    // when the press made no row current (the empty area, a row's expand mark).
    void RowPressed(QTreeWidgetItem* row);
    // A key, a release or a double-click has been handled: row is the row it moved the current row to; none
    // when it moved none.
    void CurrentMoved(QTreeWidgetItem* row);

protected:
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Whether a point of the viewport is on a row's expand mark.
    bool OnExpandMark(const QPoint& at) const;
    // Runs the widget's own handling of an event, Handling() meanwhile: the row it moved the current row
    // to, none when it moved none.
    template <class THandle> QTreeWidgetItem* MovedBy(THandle handle);

    int FHandling = 0;
};
