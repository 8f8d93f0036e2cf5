/*
 * Turns a flat list of filters into a tree and a table of its nodes by id. A filter whose parent
 * is absent, or whose chain of parents loops, goes directly below the root.
 */
#include "Frameworks/VantryDatabase/Entities/FiltersHolder.h"

#include <algorithm>

namespace VantryDatabase {

FiltersHolder::FiltersHolder(std::vector<Filter> filters)
{
    // Sorting first puts siblings in list order, since children are appended in this sequence.
    std::stable_sort(filters.begin(), filters.end(), [](const Filter &a, const Filter &b) {
        return a.listPosition != b.listPosition ? a.listPosition < b.listPosition : a.id < b.id;
    });
    auto root = std::make_shared<FilterWrapper>(std::nullopt);
    QHash<Identifier<Filter>, std::shared_ptr<FilterWrapper>> nodes;
    for (const Filter &filter : filters)
        nodes.insert(filter.id, std::make_shared<FilterWrapper>(filter));
    for (const Filter &filter : filters) {
        const auto &node = nodes[filter.id];
        std::shared_ptr<FilterWrapper> parent;
        if (filter.parentID && nodes.contains(*filter.parentID)) {
            parent = nodes[*filter.parentID];
            size_t steps = 0;
            for (auto ancestor = parent; ancestor;) {
                // Filters 1 and 2 naming each other as parent both end up below the root. The step
                // limit ends a walk caught in a loop that does not include this node, as when 3
                // leads to that pair.
                if (ancestor == node || ++steps > filters.size()) {
                    parent.reset();
                    break;
                }
                const auto &f = ancestor->backingEntity();
                ancestor = (f && f->parentID && nodes.contains(*f->parentID)) ? nodes[*f->parentID] : nullptr;
            }
        }
        if (parent)
            FilterWrapper::adopt(parent, node, false);
        else
            FilterWrapper::adopt(root, node, true);
        m_byID.insert(filter.id, node);
    }
    m_root = root;
}

} // namespace VantryDatabase
