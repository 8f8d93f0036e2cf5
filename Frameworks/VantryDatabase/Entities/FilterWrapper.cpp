/*
 * Supplies the filter button's title and links the nodes of the filter tree.
 */
#include "Frameworks/VantryDatabase/Entities/FilterWrapper.h"

#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>

namespace VantryDatabase {

QString FilterWrapper::filtersButtonTitle()
{
    return VTR("Filters", "Toolbar: Title of the filter button when no filter is active.");
}

void FilterWrapper::adopt(const std::shared_ptr<FilterWrapper> &parent, const std::shared_ptr<FilterWrapper> &child, bool parentIsRoot)
{
    parent->m_children.push_back(child);
    // Nodes directly below the root get no parent link, so their parent() returns null.
    if (!parentIsRoot)
        child->m_parent = parent;
}

} // namespace VantryDatabase
