#pragma once

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/VantryDatabase/Entities/FiltersHolder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListViewModel.h"

#include <QHash>

#include <memory>

namespace Platform {
class DispatchQueue;
}

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryUI {

// The user's filters under the filter group header, after "All Activities". While the filter
// list is visible, each filter's badge is the time of what it lets through, counted as the
// lists count it when the filter is selected (recorded activity inside a time entry is the
// entry's time), worked out on the queue.
class FilterGroupingListViewModel final : public GroupingListViewModel {
public:
    static QStringList supportedDragTypes();

    // filters may be null (an empty group).
    // normalTaskActivities (nothing: none) and dateRange (nothing: all of their time) are the
    // range's, as the lists have them; db, when given, supplies the projects whose properties
    // filters may test.
    FilterGroupingListViewModel(VantryDatabase::PotentiallyMutableDatabase *db,
                                std::shared_ptr<const VantryDatabase::FiltersHolder> filters,
                                Rx::Observable<AppActivityList> normalAppActivities, Rx::Observable<bool> filterListVisible,
                                Platform::DispatchQueue &queueForLongRunningTasks,
                                std::optional<Rx::Observable<TaskActivityList>> normalTaskActivities = std::nullopt,
                                std::optional<Rx::Observable<std::optional<VantryDatabase::DateRange>>> dateRange = std::nullopt);

    const std::shared_ptr<const VantryDatabase::FiltersHolder> &filters() const { return m_filters; }

    GroupingListElement headerElement() const override { return m_header; }
    Rx::Observable<Rx::Unit> changes() const override { return m_changes.asObservable(); }
    bool owns(const GroupingListElement &element) const override;
    std::optional<double> duration(const GroupingListElement &element, bool includeSubelements) const override;
    bool permissionAvailable(VantryDatabase::TeamMembership::Permission permission, const GroupingListElement &element) const override;
    std::optional<VantryDatabase::Predicate> predicate(const GroupingListElement &element) const override;

    QStringList dragTypes() const override { return supportedDragTypes(); }
    // Filters are arranged in their editor; the list takes no drops.
    bool validateDrop(const QMimeData &, const std::optional<GroupingListElement> &, int) const override { return false; }
    GroupingListDropResult acceptDrop(const QMimeData &, const std::optional<GroupingListElement> &, int) override { return {}; }
    bool writeItems(const std::vector<GroupingListElement> &items, QMimeData &data) const override;

    // Seconds per filter identifier of the activities each filter lets through.
    static QHash<qint64, double> secondsByFilter(const VantryDatabase::FiltersHolder &filters, const AppActivityList &apps,
                                                 const TaskActivityList &tasks = nullptr,
                                                 const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects = nullptr,
                                                 const std::optional<VantryDatabase::DateRange> &range = std::nullopt, qint64 nowMs = 0);

private:
    std::shared_ptr<const VantryDatabase::FiltersHolder> m_filters;
    GroupingListElement m_header;
    std::optional<QHash<qint64, double>> m_seconds;
    double m_totalSeconds = 0;
    Rx::PublishRelay<Rx::Unit> m_changes;
    Rx::DisposeBag m_disposeBag;
};

} // namespace VantryUI
