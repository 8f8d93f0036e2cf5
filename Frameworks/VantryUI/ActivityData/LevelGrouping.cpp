/*
 * Defines the ready-made groupings, each a single shared immutable object created on first use.
 * They differ in the levels for app activities and for time entries. Since all of them give levels
 * for both kinds and keep the base class's counting rule,
 * leavesOutAppActivitiesDuringTaskActivities() is true for them.
 */
#include "Frameworks/VantryUI/ActivityData/LevelGrouping.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

const std::shared_ptr<const LevelGrouping> &LevelGrouping::byProject()
{
    // The title is looked up once, on the first call, and then kept for the life of the process,
    // so the localization has to be ready by then.
    static const auto mode = std::make_shared<const LevelGrouping>(
        QStringLiteral("byProject"), VTR("By Project", "Grouping Mode: Title of the grouping by project."),
        std::vector{GroupingLevel::Project}, std::vector{GroupingLevel::Project});
    return mode;
}

const std::shared_ptr<const LevelGrouping> &LevelGrouping::byTitle()
{
    static const auto mode = std::make_shared<const LevelGrouping>(
        QStringLiteral("byTitle"), VTR("By Title", "Grouping Mode: Title of the grouping by title."),
        std::vector{GroupingLevel::WindowTitle}, std::vector{GroupingLevel::TaskTitle});
    return mode;
}

const std::shared_ptr<const LevelGrouping> &LevelGrouping::byApplication()
{
    static const auto mode = std::make_shared<const LevelGrouping>(
        QStringLiteral("byApplication"), VTR("By Application", "Grouping Mode: Title of the grouping by application."),
        std::vector{GroupingLevel::Application, GroupingLevel::WindowTitle},
        std::vector{GroupingLevel::ActivityType, GroupingLevel::TaskTitle});
    return mode;
}

const std::shared_ptr<const LevelGrouping> &OverviewActivityGroupingByProject::sharedInstance()
{
    // Shares its title with byProject(), so the identifier is what tells the two apart.
    static const auto mode = std::make_shared<const LevelGrouping>(QStringLiteral("overviewByProject"),
                                                                   VTR("By Project", "Grouping Mode: Title of the grouping by project."),
                                                                   std::vector{GroupingLevel::ProjectHierarchy, GroupingLevel::Application},
                                                                   std::vector{GroupingLevel::ProjectHierarchy, GroupingLevel::TaskTitle});
    return mode;
}

} // namespace VantryUI
