#pragma once

#include "Frameworks/VantryUI/ActivityData/ActivityType.h"

#include <QString>

#include <vector>

namespace VantryUI {

// One level of an activity tree: what the groups of that level are made of.
enum class GroupingLevel {
    Project, // the activity's project, or the unassigned row
    // The activity's project below its parent projects, the top-level one first, so that
    // sub-projects are rows inside their parent's row; or the unassigned row.
    ProjectHierarchy,
    ActivityType, // app activities apart from time entries
    TaskTitle,
    Application,
    WindowTitle,
    Path, // document path, else the joined path components
    Hour, // the hour of the activity's start, in time order
};

// How a tree groups its activities. The identifiers reach usage events and screen names;
// they never change.
class GroupingMode {
public:
    virtual ~GroupingMode() = default;

    virtual QString identifier() const = 0;
    virtual QString title() const = 0;
    // The levels, top first, for a kind of record; an empty list leaves such records out.
    virtual std::vector<GroupingLevel> levels(ActivityType type) const = 0;
    // Whether rows show date ranges (lists in time order do).
    virtual bool rowsHaveDateRanges() const { return false; }
    // Whether groups and activities keep time order whatever the sort.
    virtual bool isChronological() const { return false; }
};

} // namespace VantryUI
