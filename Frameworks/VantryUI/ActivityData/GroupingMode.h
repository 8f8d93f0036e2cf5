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
    // Each wall-clock hour of the system time zone, in time order: an activity over several
    // hours is in each of them with the part it spent there.
    Hour,
    Activity, // each record on its own row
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
    // Whether recorded activity inside a time entry counts beside the entry, that is twice.
    virtual bool countsAppActivitiesDuringTaskActivities() const { return false; }
    // Whether recorded activity wholly inside time entries, counted with them, still has rows.
    virtual bool keepsRowsOfCoveredAppActivities() const { return true; }

    // Whether a tree grouped so holds both kinds and counts the recorded activity inside time
    // entries as the entries' time alone (leaving it out).
    bool leavesOutAppActivitiesDuringTaskActivities() const
    {
        return !countsAppActivitiesDuringTaskActivities() && !levels(ActivityType::AppActivity).empty()
               && !levels(ActivityType::TaskActivity).empty();
    }
};

} // namespace VantryUI
