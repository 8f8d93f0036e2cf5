#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryDatabase/Entities/ProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListViewModel.h"

#include <memory>

namespace VantryDatabase {
class CombinedProjectsHolder;
class PotentiallyMutableDatabase;
class TeamMembershipsHolder;
} // namespace VantryDatabase

namespace VantryUI {

// The projects of one membership (none: the personal projects) under one group header. The
// personal group starts with "All Activities". Badges come from the durations by project.
class ProjectGroupingListViewModel final : public GroupingListViewModel {
public:
    static QStringList supportedDragTypes();

    // db may be null (nothing is written then); projects may be null (an empty group).
    ProjectGroupingListViewModel(VantryDatabase::PotentiallyMutableDatabase *db,
                                 std::shared_ptr<const VantryDatabase::ProjectsHolder> projects,
                                 std::optional<VantryDatabase::TeamMembership> membership, bool userHasTeams,
                                 Rx::Observable<VantryDatabase::ItemDurations> totalDurationsByElement,
                                 Rx::Observable<TaskActivityList> normalTaskActivities);

    // One model per membership: the personal projects first, then each team in the holder's
    // order. Either holder may be null.
    static std::vector<std::shared_ptr<GroupingListViewModel>> makeAll(
        VantryDatabase::PotentiallyMutableDatabase *db, const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects,
        const std::shared_ptr<const VantryDatabase::TeamMembershipsHolder> &memberships,
        const Rx::Observable<VantryDatabase::ItemDurations> &totalDurationsByElement,
        const Rx::Observable<TaskActivityList> &normalTaskActivities);

    const std::shared_ptr<const VantryDatabase::ProjectsHolder> &projects() const { return m_projects; }
    const std::optional<VantryDatabase::TeamMembership> &membership() const { return m_membership; }

    GroupingListElement headerElement() const override { return m_header; }
    Rx::Observable<Rx::Unit> changes() const override { return m_changes.asObservable(); }
    bool owns(const GroupingListElement &element) const override;
    std::optional<double> duration(const GroupingListElement &element, bool includeSubelements) const override;
    bool permissionAvailable(VantryDatabase::TeamMembership::Permission permission, const GroupingListElement &element) const override;
    std::optional<VantryDatabase::Predicate> predicate(const GroupingListElement &element) const override;

    QStringList dragTypes() const override { return supportedDragTypes(); }
    bool validateDrop(const QMimeData &data, const std::optional<GroupingListElement> &target, int childIndex) const override;
    GroupingListDropResult acceptDrop(const QMimeData &data, const std::optional<GroupingListElement> &target, int childIndex) override;
    bool writeItems(const std::vector<GroupingListElement> &items, QMimeData &data) const override;

private:
    bool isPersonal() const { return !m_membership; }
    // The stored project a drop lands on; none for the header (the top level).
    std::optional<std::optional<VantryDatabase::Project>> dropTarget(const std::optional<GroupingListElement> &target) const;

    VantryDatabase::PotentiallyMutableDatabase *m_db;
    std::shared_ptr<const VantryDatabase::ProjectsHolder> m_projects;
    std::optional<VantryDatabase::TeamMembership> m_membership;
    GroupingListElement m_header;
    VantryDatabase::ItemDurations m_durations;
    bool m_hasDurations = false;
    TaskActivityList m_taskActivities;
    Rx::PublishRelay<Rx::Unit> m_changes;
    Rx::DisposeBag m_disposeBag;
};

} // namespace VantryUI
