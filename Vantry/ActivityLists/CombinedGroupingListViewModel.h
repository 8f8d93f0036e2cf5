#pragma once

#include "Vantry/ActivityLists/GroupingListElement.h"

#include <optional>

// What the grouping list shows, as far as the main window's shell needs it so far.
class CombinedGroupingListViewModel {
public:
    explicit CombinedGroupingListViewModel(std::optional<GroupingListElement> allActivitiesElement = std::nullopt)
        : m_allActivitiesElement(std::move(allActivitiesElement))
    {
    }

    // The row that stands for every activity, when the list has one.
    const std::optional<GroupingListElement> &allActivitiesElement() const { return m_allActivitiesElement; }

private:
    std::optional<GroupingListElement> m_allActivitiesElement;
};
