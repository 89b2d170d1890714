#pragma once
// The widget of plandesk's object tree (TreeView1): a tree widget in which only the left button picks a
// row. The highlighted row is the item whose property panel is shown; another button would make its row
// current and selected (and a click on it would be taken for a pick), so the view takes a press, release or
// double-click of any other button and does nothing with it: the tree widget's own handling never sees it.
// The viewport's event filters still get them all first: the tree drag arms on a right press. The view
// takes its events after every filter of the viewport, whatever order the filters were installed in, so
// nothing here depends on which came first. GUI thread only.
#include <QTreeWidget>

class TDesignerTreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit TDesignerTreeView(QWidget* parent = nullptr);

protected:
    bool viewportEvent(QEvent* event) override;
};
