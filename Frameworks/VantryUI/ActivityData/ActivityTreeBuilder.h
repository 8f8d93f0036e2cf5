#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListHierarchyNode.h"
#include "Frameworks/VantryUI/ActivityData/ActivitySortDescriptor.h"
#include "Frameworks/VantryUI/ActivityData/GroupingMode.h"

#include <QSet>
#include <QTimeZone>

#include <chrono>
#include <memory>
#include <optional>

namespace VantryUI {

using AppActivityList = std::shared_ptr<const std::vector<VantryDatabase::AppActivityWithStrings>>;
using TaskActivityList = std::shared_ptr<const std::vector<VantryDatabase::TaskActivity>>;

// The selected projects of the grouping list; 0 stands for "no project".
using ProjectSelection = std::optional<QSet<qint64>>;

// A prepared tree with what it was made from. The lists it points into stay alive with it.
struct ActivityTree {
    VantryDatabase::DateRange dateRange;
    std::shared_ptr<const GroupingMode> groupingMode;
    ActivityListHierarchyNode::Pointer root;
    AppActivityList appActivities;
    TaskActivityList taskActivities;
    // The projects the tree was grouped with, for the rows' titles.
    std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects;
};

// Groups activities into a tree (a pure function of its input, run on the data processing
// queue). Durations are counted inside the date range only. Where the tree holds both kinds,
// recorded activity inside a time entry is that entry's time (unless the grouping counts it
// twice): only its part outside every covering time entry counts; an app activity wholly
// inside them keeps its row, with no time. Groups shorter than the duration threshold are left out of their
// parent's children, but still count in its duration. Groups are sorted by the sort descriptor
// (time order in chronological modes); activities inside a group are in time order.
class ActivityTreeBuilder {
public:
    struct Input {
        VantryDatabase::DateRange dateRange;
        AppActivityList appActivities;
        TaskActivityList taskActivities;
        // The time entries whose time recorded activity must not count again; nothing: the
        // tree's own time entries.
        TaskActivityList coveringTaskActivities;
        std::shared_ptr<const GroupingMode> groupingMode;
        std::shared_ptr<const VantryDatabase::ProjectRuleSet> rules;
        std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects;
        // Titles for sorting by title; nothing sorts projects by identifier. Called from several
        // threads at once.
        std::function<QString(const DetailedGroupSpecifier &)> titleForSpecifier;
        ProjectSelection selectedProjects;
        std::chrono::milliseconds durationThreshold{0};
        ActivitySortDescriptor sortDescriptor;
        QDateTime now;
        // Whose wall-clock hours the hour level follows; invalid: the system's.
        QTimeZone zone;
    };

    static ActivityTree build(const Input &input);

    // Moves the content of fresh into the nodes of previous that have the same id, and
    // answers the resulting root. Main thread; previous must not be read elsewhere meanwhile.
    static ActivityListHierarchyNode::Pointer adoptIdentities(const ActivityListHierarchyNode::Pointer &fresh,
                                                              const ActivityListHierarchyNode::Pointer &previous);

    static std::optional<DetailedGroupSpecifier> specifier(GroupingLevel level, const ActivityWrapper &activity,
                                                           std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> project);
};

} // namespace VantryUI
