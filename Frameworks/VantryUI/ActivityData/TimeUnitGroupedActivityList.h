#pragma once

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/ReplaySubject.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"
#include "Frameworks/VantryUI/ActivityData/StackedGraphDataHolder.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupedActivityList.h"
#include "Frameworks/VantryUI/ActivityData/TimeGrouper.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupingMode.h"

#include <QHash>

namespace Platform {
class DispatchQueue;
}

namespace VantryUI {

// Projects whose time is shown under another project (a collapsed parent): project → the
// project it is counted for.
using CollapsedProjectsMap = QHash<qint64, qint64>;

// The statistics of a date range per calendar unit of the chosen grouping: the time per
// unit (with the total and the average per unit), the time per project and per application
// of each unit, and each unit's productivity score. Made from the activities that the
// TimeGroupedActivityList it is prepared with has worked out (range, projects, hour shift
// and what counts are those of that list), on the given queue while active is true; the
// results arrive on the main queue.
class TimeUnitGroupedActivityList {
public:
    struct Result {
        GraphDataHolder<TimeGrouper> timePerUnit;
        StackedGraphDataHolder<TimeGrouper> timePerProject;
        StackedGraphDataHolder<TimeGrouper> timePerApp;
        GraphDataHolder<TimeGrouper> productivityScorePerUnit;
    };

    TimeUnitGroupedActivityList() = default;
    TimeUnitGroupedActivityList(const TimeUnitGroupedActivityList &) = delete;
    TimeUnitGroupedActivityList &operator=(const TimeUnitGroupedActivityList &) = delete;

    void prepare(const TimeGroupedActivityList &timeGroupedActivityList, Rx::Observable<TimeGroupingMode> timeGroupingMode,
                 Rx::Observable<CollapsedProjectsMap> collapsedProjects, Rx::Observable<bool> active,
                 Platform::DispatchQueue &queueForLongRunningTasks);

    Rx::Observable<GraphDataHolder<TimeGrouper>> timePerUnit() const { return m_timePerUnit.asObservable(); }
    Rx::Observable<StackedGraphDataHolder<TimeGrouper>> timePerProject() const { return m_timePerProject.asObservable(); }
    Rx::Observable<StackedGraphDataHolder<TimeGrouper>> timePerApp() const { return m_timePerApp.asObservable(); }
    Rx::Observable<GraphDataHolder<TimeGrouper>> productivityScorePerUnit() const { return m_scorePerUnit.asObservable(); }

    // The statistics as a pure function. The average divides the total by the units that
    // have begun by the source's now (at least one), so a week in progress averages over its
    // days so far.
    static Result compute(const TimeGroupingSource &source, TimeGroupingMode mode, const CollapsedProjectsMap &collapsed);

private:
    Rx::ReplaySubject<GraphDataHolder<TimeGrouper>> m_timePerUnit{1};
    Rx::ReplaySubject<StackedGraphDataHolder<TimeGrouper>> m_timePerProject{1};
    Rx::ReplaySubject<StackedGraphDataHolder<TimeGrouper>> m_timePerApp{1};
    Rx::ReplaySubject<GraphDataHolder<TimeGrouper>> m_scorePerUnit{1};
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
