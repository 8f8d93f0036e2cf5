#pragma once

#include "Frameworks/VantryDatabase/Entities/Filter.h"

#include <memory>
#include <vector>

namespace VantryDatabase {

// A node of the filter tree; the root has no backing filter.
class FilterWrapper {
public:
    explicit FilterWrapper(std::optional<Filter> backingEntity) : m_filter(std::move(backingEntity)) { }

    const std::optional<Filter> &backingEntity() const { return m_filter; }
    std::shared_ptr<const FilterWrapper> parent() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<const FilterWrapper>> &children() const { return m_children; }
    QString title() const { return m_filter ? m_filter->title : QString(); }

    // The title of the filter button while no filter is active.
    static QString filtersButtonTitle();

    static void adopt(const std::shared_ptr<FilterWrapper> &parent, const std::shared_ptr<FilterWrapper> &child, bool parentIsRoot);

private:
    std::optional<Filter> m_filter;
    std::weak_ptr<const FilterWrapper> m_parent;
    std::vector<std::shared_ptr<const FilterWrapper>> m_children;
};

} // namespace VantryDatabase
