#include "Vantry/ActivityLists/PerProjectHierarchicalActivityListController.h"

#include "Vantry/ActivityLists/ActivityListItemModel.h"
#include "Vantry/ActivityLists/ActivityListOutlineView.h"

PerProjectHierarchicalActivityListController::PerProjectHierarchicalActivityListController(QObject *parent)
    : HierarchicalActivityListController(parent)
{
}

bool PerProjectHierarchicalActivityListController::isNodeExpanded(const VantryUI::ActivityListHierarchyNode &node) const
{
    NoGridInEmptyRowsOutlineView *outline = outlineView();
    if (!outline)
        return false;
    const QModelIndex index = outline->itemModel().indexForItem(static_cast<const void *>(&node));
    return index.isValid() && outline->isExpanded(index);
}

void PerProjectHierarchicalActivityListController::outlineViewItemDidExpand(const QModelIndex &index)
{
    HierarchicalActivityListController::outlineViewItemDidExpand(index);
    expansionStateChanged.onNext(Rx::Unit{});
}

void PerProjectHierarchicalActivityListController::outlineViewItemDidCollapse(const QModelIndex &index)
{
    HierarchicalActivityListController::outlineViewItemDidCollapse(index);
    expansionStateChanged.onNext(Rx::Unit{});
}
