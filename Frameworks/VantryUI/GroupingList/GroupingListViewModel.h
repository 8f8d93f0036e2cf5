#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"

#include <QStringList>

#include <optional>
#include <set>
#include <vector>

class QMimeData;

namespace VantryUI {

// What kinds of things one drop brought.
enum class GroupingListDropType {
    activity,  // recorded activities dropped onto the target
    predicate, // a drop that also widened the target's rule
    url,
    otherGroupingListElement,
    activityInsideTaskActivity, // activities that already belong to time entries
};

struct GroupingListDropResult {
    bool dropResult = false;
    bool shouldExpandElement = false;
    std::set<GroupingListDropType> dropTypes;
    // With activityInsideTaskActivity: the time entries the dropped activities lie in.
    std::vector<VantryDatabase::TaskActivity> associatedTaskActivities;
};

// One group of the grouping list (the projects of one membership, or the filters): its header
// element and what the combined model asks of the elements under it.
class GroupingListViewModel {
public:
    virtual ~GroupingListViewModel() = default;

    // A group header whose children are the group's top-level rows.
    virtual GroupingListElement headerElement() const = 0;
    // Fires on the main thread when something the rows show changes without a new holder
    // (durations).
    virtual Rx::Observable<Rx::Unit> changes() const = 0;
    // Whether the element is one of this group's rows (or its header).
    virtual bool owns(const GroupingListElement &element) const = 0;

    // Seconds spent on the element in the shown range, once known.
    virtual std::optional<double> duration(const GroupingListElement &element, bool includeSubelements) const = 0;
    virtual bool permissionAvailable(VantryDatabase::TeamMembership::Permission permission, const GroupingListElement &element) const = 0;
    // What selecting the element narrows the activities to; none narrows nothing.
    virtual std::optional<VantryDatabase::Predicate> predicate(const GroupingListElement &element) const = 0;

    virtual QStringList dragTypes() const = 0;
    // target is none for a drop between the headers.
    virtual bool validateDrop(const QMimeData &data, const std::optional<GroupingListElement> &target, int childIndex) const = 0;
    virtual GroupingListDropResult acceptDrop(const QMimeData &data, const std::optional<GroupingListElement> &target, int childIndex) = 0;
    // Writes the group's elements among items; answers whether it wrote anything.
    virtual bool writeItems(const std::vector<GroupingListElement> &items, QMimeData &data) const = 0;
};

} // namespace VantryUI
