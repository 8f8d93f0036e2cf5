/*
 * Builds the filter group of the list and keeps its badge numbers current. The constructor
 * assembles the header from the holder's top filters and subscribes to a stream that joins
 * activities, time entries, projects, date range and visibility. Each visible snapshot is counted
 * on the queue by secondsByFilter(); the result lands in m_seconds and m_totalSeconds, and a
 * change is fired only when a number differs. duration() reads just those stored numbers, so it
 * has no answer until the first count arrives. Ownership, predicates and drag data are worked out
 * directly from the element handed in.
 */
#include "Frameworks/VantryUI/GroupingList/FilterGroupingListViewModel.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListDerivedValues.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/PredicateProjects.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Platform/Foundation/Scheduler.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"

#include <QMimeData>

namespace VantryUI {

using namespace VantryDatabase;

namespace {

// Group headers are synthetic too, so they are ruled out before the identifier is compared.
bool isAllActivities(const GroupingListElement &element)
{
    return element.kind() == GroupingListElement::Kind::synthetic && !element.isGroupHeader()
           && element.syntheticIdentifier() == VirtualGroupingListElement::allActivitiesIdentifier;
}

// The result of one count. The total is worked out on its own instead of being summed from
// byFilter, because one activity can match several filters or none.
struct Seconds {
    QHash<qint64, double> byFilter;
    double total = 0;
};

} // namespace

QStringList FilterGroupingListViewModel::supportedDragTypes()
{
    return {PasteboardIDWrapper::readableType(PasteboardIDWrapper::Kind::Filter)};
}

FilterGroupingListViewModel::FilterGroupingListViewModel(PotentiallyMutableDatabase *db, std::shared_ptr<const FiltersHolder> filters,
                                                         Rx::Observable<AppActivityList> normalAppActivities,
                                                         Rx::Observable<bool> filterListVisible,
                                                         Platform::DispatchQueue &queueForLongRunningTasks,
                                                         std::optional<Rx::Observable<TaskActivityList>> normalTaskActivities,
                                                         std::optional<Rx::Observable<std::optional<DateRange>>> dateRange)
    : m_filters(std::move(filters)), m_header([this] {
          // Reads m_filters, which the class declares before m_header and which is therefore
          // already set; swapping the two declarations would read it before its construction. The
          // "All Activities" row comes first and exists even without a holder.
          std::vector<GroupingListElement> children{VirtualGroupingListElement::allActivities()};
          if (m_filters)
              for (const auto &top : m_filters->root()->children())
                  children.push_back(GroupingListElement::filter(top));
          return GroupingListElement::virtualElement(VirtualGroupingListElement::filtersHeader(std::move(children)));
      }())
{
    using ProjectsPointer = std::shared_ptr<const CombinedProjectsHolder>;
    // Everything one count needs, held by value, so the work on the queue never reads the view
    // model.
    struct Request {
        AppActivityList apps;
        TaskActivityList tasks;
        ProjectsPointer projects;
        std::optional<DateRange> range;
        qint64 nowMs = 0;
    };
    // Counting is only worth it while someone looks at the badges.
    const auto holder = m_filters;
    // Combining waits for a first value from every source, so an absent source is replaced by one
    // that delivers a fixed value at once; without it no count would ever start.
    const auto tasks = normalTaskActivities ? *normalTaskActivities : Rx::Observable<TaskActivityList>::just(nullptr);
    const auto ranges = dateRange ? *dateRange : Rx::Observable<std::optional<DateRange>>::just(std::nullopt);
    const auto projects = db ? db->combinedProjectsHolderRelay().asObservable() : Rx::Observable<ProjectsPointer>::just(nullptr);
    // Visibility is one of the combined inputs: showing the list again passes on the latest
    // inputs, while hiding it only stops the counting and leaves the last numbers in place.
    auto visibleRecords = Rx::combineLatest(
                              normalAppActivities, tasks, projects, ranges, filterListVisible.distinctUntilChanged(), false,
                              [](const AppActivityList &apps, const TaskActivityList &taskList, const ProjectsPointer &holderOfProjects,
                                 const std::optional<DateRange> &range, bool visible) {
                                  // The clock is read once per snapshot, so the filters' times and
                                  // the total of one count share the same moment.
                                  return std::make_pair(visible, Request{apps, taskList, holderOfProjects, range,
                                                                         Platform::Scheduler::shared().now().toMSecsSinceEpoch()});
                              })
                              .filter([](const std::pair<bool, Request> &value) { return value.first; })
                              .map([](const std::pair<bool, Request> &value) { return value.second; });
    // The counting closure captures the holder and not this. The subscription does use this, and
    // it lives in the last declared member, which is destroyed before the fields the callback
    // writes.
    m_disposeBag.insert(
        preparedOnQueue<Seconds>(visibleRecords, queueForLongRunningTasks, [holder](const Request &request) {
            Seconds seconds;
            if (holder)
                seconds.byFilter = secondsByFilter(*holder, request.apps, request.tasks, request.projects, request.range, request.nowMs);
            seconds.total = ActivityListDerivedValues::totalDurationOf(request.apps, request.tasks, request.range, request.nowMs);
            return seconds;
        }).subscribe([this](const Seconds &seconds) {
            // m_seconds is empty before the first count, so the first result gets through even
            // when all its times are zero.
            if (m_seconds && *m_seconds == seconds.byFilter && m_totalSeconds == seconds.total)
                return;
            m_seconds = seconds.byFilter;
            m_totalSeconds = seconds.total;
            m_changes.accept(Rx::Unit());
        }));
}

// Gives each filter its own accumulator, then walks the records once and offers each to every
// filter, so the cost grows with records times filters. It uses nothing but its arguments, which
// lets it run on the queue.
QHash<qint64, double> FilterGroupingListViewModel::secondsByFilter(const FiltersHolder &filters, const AppActivityList &apps,
                                                                   const TaskActivityList &tasks,
                                                                   const std::shared_ptr<const CombinedProjectsHolder> &projects,
                                                                   const std::optional<DateRange> &range, qint64 nowMs)
{
    QHash<qint64, double> result;
    struct Counted {
        qint64 id;
        Predicate predicate;
        bool allowsTasks;
        std::unique_ptr<CountedTime> time;
    };
    std::vector<Counted> counted;
    bool needsProjects = false;
    // Stands in for the time entries where a filter cannot match any, and where there are none.
    const auto none = std::make_shared<const std::vector<TaskActivity>>();
    for (auto it = filters.wrappersByID().begin(); it != filters.wrappersByID().end(); ++it) {
        const auto &filter = it.value()->backingEntity();
        // A wrapper without a stored filter has no identifier to count under.
        if (!filter)
            continue;
        result.insert(filter->id.rawValue, 0);
        Predicate predicate = filter->predicate ? Predicate::fromStored(*filter->predicate) : Predicate();
        needsProjects = needsProjects || PredicateProjects::isNeeded(predicate);
        // Each filter's badge is what the lists count with that filter selected.
        const bool allowsTasks = ActivityListViewModel::canMatchTaskActivities(predicate);
        // The predicate is moved away here, so both questions asked of it above have to come
        // first.
        counted.push_back({filter->id.rawValue, std::move(predicate), allowsTasks,
                           std::make_unique<CountedTime>(allowsTasks && tasks ? tasks : none, range, nowMs)});
    }
    // Built once for all filters. App records are looked up by position, so the loop index below
    // must keep running over this same list.
    const PredicateProjects recordProjects(projects, apps.get(), needsProjects);
    if (apps) {
        Predicate::Subject subject;
        for (size_t i = 0; i < apps->size(); ++i) {
            subject.reset((*apps)[i]);
            for (auto &c : counted)
                if (c.predicate.evaluate(subject, recordProjects.ofApp(i)))
                    c.time->add((*apps)[i]);
        }
    }
    // Filters that were given the empty entry list above are skipped here as well; the two choices
    // have to agree.
    if (tasks)
        for (const auto &task : *tasks)
            for (auto &c : counted)
                if (c.allowsTasks && c.predicate.evaluate(task, recordProjects.of(task)))
                    c.time->add(task);
    // Milliseconds become seconds: 90500 is stored as 90.5.
    for (const auto &c : counted)
        result[c.id] = double(c.time->totalMs()) / 1000.0;
    return result;
}

bool FilterGroupingListViewModel::owns(const GroupingListElement &element) const
{
    switch (element.kind()) {
    case GroupingListElement::Kind::filter:
        return true;
    case GroupingListElement::Kind::project:
        return false;
    case GroupingListElement::Kind::synthetic:
        // The header is compared by the group it represents, so one from an earlier snapshot is
        // still recognised.
        return element == m_header || isAllActivities(element);
    }
    return false;
}

// Nothing is returned before the first count and for the header. With subelements the times of all
// descendants are added: a filter at 120 with children at 60 and 30 gives 210.
std::optional<double> FilterGroupingListViewModel::duration(const GroupingListElement &element, bool includeSubelements) const
{
    if (!m_seconds)
        return std::nullopt;
    if (isAllActivities(element))
        return m_totalSeconds;
    if (element.kind() != GroupingListElement::Kind::filter || !element.filterWrapper() || !element.filterWrapper()->backingEntity())
        return std::nullopt;
    // A filter the last count did not include reads as 0, not as missing.
    double seconds = m_seconds->value(element.filterWrapper()->backingEntity()->id.rawValue, 0);
    if (includeSubelements)
        for (const auto &child : element.childElements())
            seconds += duration(child, true).value_or(0);
    return seconds;
}

// The kind of permission makes no difference. The group header passes like the filters do; the
// "All Activities" row is refused.
bool FilterGroupingListViewModel::permissionAvailable(TeamMembership::Permission, const GroupingListElement &element) const
{
    // Filters are the user's own.
    return owns(element) && !isAllActivities(element);
}

// Nothing means that the element is no stored filter; a stored filter without a condition gives a
// default predicate instead.
std::optional<Predicate> FilterGroupingListViewModel::predicate(const GroupingListElement &element) const
{
    if (element.kind() != GroupingListElement::Kind::filter || !element.filterWrapper() || !element.filterWrapper()->backingEntity())
        return std::nullopt;
    const auto &stored = element.filterWrapper()->backingEntity()->predicate;
    return stored ? Predicate::fromStored(*stored) : Predicate();
}

// In a mixed selection only the stored filters are written. When there are none, data is left
// untouched.
bool FilterGroupingListViewModel::writeItems(const std::vector<GroupingListElement> &items, QMimeData &data) const
{
    std::vector<Identifier<Filter>> ids;
    for (const GroupingListElement &item : items)
        if (item.kind() == GroupingListElement::Kind::filter && item.filterWrapper() && item.filterWrapper()->backingEntity())
            ids.push_back(item.filterWrapper()->backingEntity()->id);
    if (ids.empty())
        return false;
    PasteboardIDWrapper::write(data, PasteboardIDWrapper::Kind::Filter, ids);
    return true;
}

} // namespace VantryUI
