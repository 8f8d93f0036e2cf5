#include "Frameworks/VantryUI/GroupingList/FilterGroupingListViewModel.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryUI/ActivityData/PreparedOnQueue.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"

#include <QMimeData>

namespace VantryUI {

using namespace VantryDatabase;

namespace {

bool isAllActivities(const GroupingListElement &element)
{
    return element.kind() == GroupingListElement::Kind::synthetic && !element.isGroupHeader()
           && element.syntheticIdentifier() == VirtualGroupingListElement::allActivitiesIdentifier;
}

struct Seconds {
    QHash<qint64, double> byFilter;
    double total = 0;
};

} // namespace

QStringList FilterGroupingListViewModel::supportedDragTypes()
{
    return {PasteboardIDWrapper::readableType(PasteboardIDWrapper::Kind::Filter)};
}

FilterGroupingListViewModel::FilterGroupingListViewModel(PotentiallyMutableDatabase *, std::shared_ptr<const FiltersHolder> filters,
                                                         Rx::Observable<AppActivityList> normalAppActivities,
                                                         Rx::Observable<bool> filterListVisible,
                                                         Platform::DispatchQueue &queueForLongRunningTasks)
    : m_filters(std::move(filters)), m_header([this] {
          std::vector<GroupingListElement> children{VirtualGroupingListElement::allActivities()};
          if (m_filters)
              for (const auto &top : m_filters->root()->children())
                  children.push_back(GroupingListElement::filter(top));
          return GroupingListElement::virtualElement(VirtualGroupingListElement::filtersHeader(std::move(children)));
      }())
{
    // Counting is only worth it while someone looks at the badges.
    const auto holder = m_filters;
    auto visibleApps = Rx::combineLatest(normalAppActivities, filterListVisible.distinctUntilChanged(), false)
                           .filter([](const std::tuple<AppActivityList, bool> &value) { return std::get<1>(value); })
                           .map([](const std::tuple<AppActivityList, bool> &value) { return std::get<0>(value); });
    m_disposeBag.insert(preparedOnQueue<Seconds>(visibleApps, queueForLongRunningTasks, [holder](const AppActivityList &apps) {
                            Seconds seconds;
                            if (holder)
                                seconds.byFilter = secondsByFilter(*holder, apps);
                            if (apps)
                                for (const auto &app : *apps)
                                    seconds.total += app.activity.startDate.msecsTo(app.activity.endDate) / 1000.0;
                            return seconds;
                        }).subscribe([this](const Seconds &seconds) {
        if (m_seconds && *m_seconds == seconds.byFilter && m_totalSeconds == seconds.total)
            return;
        m_seconds = seconds.byFilter;
        m_totalSeconds = seconds.total;
        m_changes.accept(Rx::Unit());
    }));
}

QHash<qint64, double> FilterGroupingListViewModel::secondsByFilter(const FiltersHolder &filters, const AppActivityList &apps)
{
    QHash<qint64, double> result;
    std::vector<std::pair<qint64, Predicate>> predicates;
    for (auto it = filters.wrappersByID().begin(); it != filters.wrappersByID().end(); ++it) {
        const auto &filter = it.value()->backingEntity();
        if (!filter)
            continue;
        result.insert(filter->id.rawValue, 0);
        predicates.emplace_back(filter->id.rawValue, filter->predicate ? Predicate::fromStored(*filter->predicate) : Predicate());
    }
    if (!apps)
        return result;
    for (const auto &app : *apps) {
        const double seconds = app.activity.startDate.msecsTo(app.activity.endDate) / 1000.0;
        const Predicate::Subject subject(app);
        for (const auto &[id, predicate] : predicates)
            if (predicate.evaluate(subject))
                result[id] += seconds;
    }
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
        return element == m_header || isAllActivities(element);
    }
    return false;
}

std::optional<double> FilterGroupingListViewModel::duration(const GroupingListElement &element, bool includeSubelements) const
{
    if (!m_seconds)
        return std::nullopt;
    if (isAllActivities(element))
        return m_totalSeconds;
    if (element.kind() != GroupingListElement::Kind::filter || !element.filterWrapper() || !element.filterWrapper()->backingEntity())
        return std::nullopt;
    double seconds = m_seconds->value(element.filterWrapper()->backingEntity()->id.rawValue, 0);
    if (includeSubelements)
        for (const auto &child : element.childElements())
            seconds += duration(child, true).value_or(0);
    return seconds;
}

bool FilterGroupingListViewModel::permissionAvailable(TeamMembership::Permission, const GroupingListElement &element) const
{
    // Filters are the user's own.
    return owns(element) && !isAllActivities(element);
}

std::optional<Predicate> FilterGroupingListViewModel::predicate(const GroupingListElement &element) const
{
    if (element.kind() != GroupingListElement::Kind::filter || !element.filterWrapper() || !element.filterWrapper()->backingEntity())
        return std::nullopt;
    const auto &stored = element.filterWrapper()->backingEntity()->predicate;
    return stored ? Predicate::fromStored(*stored) : Predicate();
}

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
