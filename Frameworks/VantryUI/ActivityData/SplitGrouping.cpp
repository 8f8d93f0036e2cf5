/*
 * Offers project and then application as the levels for app activities, none for task activities,
 * and a title that is localized.
 */
#include "Frameworks/VantryUI/ActivityData/SplitGrouping.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

QString SplitGrouping::title() const
{
    return VTR("Split", "Grouping Mode: Title of the split grouping.");
}

std::vector<GroupingLevel> SplitGrouping::levels(ActivityType type) const
{
    if (type == ActivityType::TaskActivity)
        return {};
    return {GroupingLevel::Project, GroupingLevel::Application};
}

} // namespace VantryUI
