#pragma once

#include "Vantry/ActivityLists/HierarchicalActivityListController.h"

#include "Frameworks/Packages/Rx/PublishSubject.h"
#include "Frameworks/Packages/Rx/Unit.h"

// The overview's per-project outline: the hierarchical list grouped by project, in the compact
// presentation, telling after every opening or closing of a row that the visible state changed
// (the card's pie and its map of closed projects follow the open rows).
class PerProjectHierarchicalActivityListController : public HierarchicalActivityListController {
    Q_OBJECT
public:
    explicit PerProjectHierarchicalActivityListController(QObject *parent = nullptr);

    // Fires once after each row opened or closed; replays nothing.
    Rx::PublishSubject<Rx::Unit> expansionStateChanged;

    // Whether the outline shows the node's row open (false before the outline exists).
    bool isNodeExpanded(const VantryUI::ActivityListHierarchyNode &node) const;

protected:
    void outlineViewItemDidExpand(const QModelIndex &index) override;
    void outlineViewItemDidCollapse(const QModelIndex &index) override;
};
