/*
 * Builds the tree pane's widgets and owns the site's TDesignerTree. The constructor places the
 * tree view above a property frame in a vertical splitter. NewTree makes a tree over that view,
 * and FreeTree destroys it and clears the rows. Each row-building call makes a short-lived builder
 * for that request, and does nothing while there is no tree.
 */
#include "designer/tree_pane.h"

#include "designer/designer_tree.h"
#include "designer/fire_tree_builder.h"
#include "designer/intruder_tree_builder.h"
#include "model/plans/master_object.h"
#include "model/plans/virtual_zone_object.h"
#include "shell/pane_frame.h"
#include "shell/shell_icons.h"

#include <QFrame>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The property area's starting height in the splitter, against 600 for the tree.
constexpr int SettingsHeight = 222;

TDesignerTree::TStyle treeStyle(TStyleBook style)
{
    // Any style other than Dark maps to Light.
    return style == TStyleBook::Dark ? TDesignerTree::TStyle::Dark : TDesignerTree::TStyle::Light;
}

} // namespace

TTreePane::TTreePane(QSplitter& body)
{
    FHolder = TPaneFrame::Panel(QStringLiteral("TreeviewHolder"), &body, QStringLiteral("PanelMini"));
    auto* treeColumn = new QVBoxLayout(FHolder);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    auto* treeSplit = new QSplitter(Qt::Vertical, FHolder);
    treeSplit->setObjectName(QStringLiteral("TreeSplitter"));
    // Neither the tree nor the property area can be dragged down to zero height.
    treeSplit->setChildrenCollapsible(false);
    FTreeView1 = new TDesignerTreeView(treeSplit);
    FTreeView1->setObjectName(QStringLiteral("TreeView1"));
    FTreeView1->setHeaderHidden(true);
    FTreeView1->setUniformRowHeights(true);
    FSettings = TPaneFrame::Panel(
        QStringLiteral("Holder_layout_settings"), treeSplit, QStringLiteral("PanelControlPanel"));
    auto* settings = new QVBoxLayout(FSettings);
    settings->setContentsMargins(0, 0, 0, 0);
    treeSplit->setSizes({ 600, SettingsHeight });
    treeColumn->addWidget(treeSplit);
}

TTreePane::~TTreePane() = default;

void TTreePane::NewTree(TPlanScene& layout, TDesignerTreeHandlers& handlers, TStyleBook style)
{
    // Assigning the new tree destroys any previous one.
    FTree = std::make_unique<TDesignerTree>(*FTreeView1, layout, handlers);
    FTree->SetImageList(TShellIcons::TreeButtonImages());
    FTree->SetStyle(treeStyle(style));
}

void TTreePane::FreeTree()
{
    FTree.reset();
    // The tree object goes first, then the rows it built are removed from the view.
    FTreeView1->clear();
}

void TTreePane::SetStyle(TStyleBook style)
{
    if (FTree)
        FTree->SetStyle(treeStyle(style));
}

void TTreePane::SetUpWQF_UI(
    TMasterObject& master, TvirtualZoneObject* shownPlan, QSizeF imageSize, TSiteRemoval* removal)
{
    if (!FTree)
        return;
    TFireTreeBuilder::TPlanView view;
    view.CurrentPlan = shownPlan;
    view.ImageSize = imageSize;
    // The bitmap size is the shown plan's image size; with no plan it is an empty size.
    view.BitmapSize = view.CurrentPlan ? QSizeF(view.CurrentPlan->Image.size()) : QSizeF();
    TFireTreeBuilder builder(*FTree, master, view);
    builder.SetRemoval(removal);
    builder.SetUpWQF_UI();
}

void TTreePane::AttachSubzoneItems(TMasterObject& master)
{
    // This builder is made without a plan view, unlike the one in SetUpWQF_UI.
    if (FTree)
        TFireTreeBuilder(*FTree, master).AttachSubzoneItems();
}

void TTreePane::BuildVostrelTree(TMasterObject& master)
{
    if (FTree)
        TIntruderTreeBuilder(*FTree, master).BuildVostrelTree();
}

void TTreePane::BuildKeltoTree(TMasterObject& master)
{
    if (FTree)
        TIntruderTreeBuilder(*FTree, master).BuildKeltoTree();
}
