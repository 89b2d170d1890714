#pragma once
// The tree pane of plandesk's window, left of the plan: the object tree (TreeView1) above the property
// area (Holder_layout_settings), in a splitter. It keeps the site's TDesignerTree, made anew with each
// site, and builds the fire and intruder rows into it as the loading and the import ask. The highlighted
// row is the item whose property panel is shown: what a command acts on is asked of the property editor.
// Its widgets belong to the body they are made in.
#include "designer/designer_tree_view.h"
#include "shell/style_switch.h"

#include <QSizeF>

#include <memory>

class QFrame;
class QSplitter;
class QTreeWidget;
class QWidget;
class TDesignerTree;
class TDesignerTreeHandlers;
class TMasterObject;
class TPlanScene;
class TSiteRemoval;
class TvirtualZoneObject;

class TTreePane {
public:
    explicit TTreePane(QSplitter& body);
    ~TTreePane();
    TTreePane(const TTreePane&) = delete;
    TTreePane& operator=(const TTreePane&) = delete;

    // A new site's tree, its rows' pictures waiting on layout and its clicks going to handlers.
    void NewTree(TPlanScene& layout, TDesignerTreeHandlers& handlers, TStyleBook style);
    // The site's tree and every row gone.
    void FreeTree();
    void SetStyle(TStyleBook style);
    TDesignerTree* Tree() const { return FTree.get(); }

    // ---- the rows, as the loading and the import ask (nothing without a tree) ----
    // A fire panel whose rows cannot be built leaves the site by removal.
    void SetUpWQF_UI(
        TMasterObject& master, TvirtualZoneObject* shownPlan, QSizeF imageSize, TSiteRemoval* removal);
    void AttachSubzoneItems(TMasterObject& master);
    void BuildVostrelTree(TMasterObject& master);
    void BuildKeltoTree(TMasterObject& master);

    QFrame* TreeviewHolder() const { return FHolder; }
    QTreeWidget* TreeView1() const { return FTreeView1; }
    // The property area below the tree.
    QFrame* PropertyEditorArea() const { return FSettings; }

private:
    QFrame* FHolder = nullptr;
    TDesignerTreeView* FTreeView1 = nullptr;
    QFrame* FSettings = nullptr;
    std::unique_ptr<TDesignerTree> FTree;
};
