/*
 * Gives each tree row its lookup key and ties the row's lifetime to the tree's index: a row
 * unregisters itself when destroyed, and rows compare by the tree's SortText.
 */
#include "designer/designer_tree_item.h"

#include "designer/designer_tree.h"

#include <type_traits>

const void* ObjectKey(const TTreeObject& object)
{
    return std::visit(
        [](const auto& p) -> const void* {
            // A row with no object (monostate) gets a null key.
            if constexpr (std::is_same_v<std::decay_t<decltype(p)>, std::monostate>)
                return nullptr;
            else
                return p;
        },
        object);
}

TDesignerTreeItem::TDesignerTreeItem(TDesignerTree* owner, const TTreeObject& object)
    : QTreeWidgetItem(ItemType)
    , FOwner(owner)
    , FObject(object)
{
}

TDesignerTreeItem::~TDesignerTreeItem()
{
    // FOwner is a QPointer, so a row that outlives its tree skips unregistering.
    if (FOwner)
        FOwner->Unregister(this);
}

bool TDesignerTreeItem::operator<(const QTreeWidgetItem& other) const
{
    return TDesignerTree::SortText(this, &other) < 0;
}
