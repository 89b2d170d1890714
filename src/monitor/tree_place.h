#pragma once
// The operator's place in a tree: the row at its top and how far into that row it is scrolled, taken
// before a change that lays the rows out again (a look, a language) and put back after it, so the tree
// does not jump away from the rows he was looking at.
#include <QPersistentModelIndex>
#include <QPointer>

class QTreeView;

class TTreePlace {
public:
    TTreePlace() = default;
    explicit TTreePlace(QTreeView* tree);
    // Scrolls the tree back to the row taken; nothing when the tree or the row has gone.
    void Restore() const;

private:
    QPointer<QTreeView> FTree;
    QPersistentModelIndex FTop;
    int FIntoRow = 0;
    int FHorizontal = 0;
};
