/*
 * Holds the filter tree and an index by id that share the same nodes, so a wrapper found by id is
 * the one in the tree.
 */
#pragma once

#include "Frameworks/VantryDatabase/Entities/FilterWrapper.h"

#include <QHash>

namespace VantryDatabase {

class FiltersHolder {
public:
    explicit FiltersHolder(std::vector<Filter> filters);

    const std::shared_ptr<const FilterWrapper> &root() const { return m_root; }
    const QHash<Identifier<Filter>, std::shared_ptr<const FilterWrapper>> &wrappersByID() const { return m_byID; }
    std::shared_ptr<const FilterWrapper> wrapper(Identifier<Filter> id) const { return m_byID.value(id); }

private:
    // Owns the tree from the top: parents hold their children strongly, children their parents
    // weakly.
    std::shared_ptr<const FilterWrapper> m_root;
    QHash<Identifier<Filter>, std::shared_ptr<const FilterWrapper>> m_byID;
};

} // namespace VantryDatabase
