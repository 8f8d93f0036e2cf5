/*
 * Serves one group of the projects list, either the personal projects or those of one team
 * membership, from a fixed project tree and two live streams. The constructor builds the header
 * with its rows once and subscribes to durations and time entries; later queries read the latest
 * values those subscriptions stored. Ownership is the gate for durations, permissions, drops and
 * drag data, so an element of another group gets an empty or negative answer there. A drop passes
 * from target resolution through validation to a database mutation, and accepting one repeats the
 * validation first.
 */
#include "Frameworks/VantryUI/GroupingList/ProjectGroupingListViewModel.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"
#include "Platform/Foundation/Scheduler.h"

#include <QMimeData>

#include <algorithm>

namespace VantryUI {

using namespace VantryDatabase;
using Kind = PasteboardIDWrapper::Kind;

namespace {

// A missing holder is tolerated: the personal group then still has its all-activities row, while a
// team group gets no rows. Only top-level projects are listed, since their descendants hang off
// the wrappers.
std::vector<GroupingListElement> headerChildren(const std::shared_ptr<const ProjectsHolder> &projects, bool personal)
{
    std::vector<GroupingListElement> children;
    if (personal)
        children.push_back(VirtualGroupingListElement::allActivities());
    if (projects)
        for (const auto &top : projects->root()->children())
            children.push_back(GroupingListElement::project(top));
    return children;
}

// Adds the node's own seconds to those of its whole subtree. A node without an id, or an id
// without an entry, counts as 0 but its children still count: a parent with 60 and children with
// 30 and none gives 90.
double subtreeSeconds(const ItemDurations &durations, const ProjectWrapper &wrapper)
{
    double seconds = wrapper.projectID() ? durations.concrete().value(wrapper.projectID()->rawValue, 0) : 0;
    for (const auto &child : wrapper.children())
        seconds += subtreeSeconds(durations, *child);
    return seconds;
}

bool isAllActivities(const GroupingListElement &element)
{
    return element.kind() == GroupingListElement::Kind::synthetic
           && element.syntheticIdentifier() == VirtualGroupingListElement::allActivitiesIdentifier && !element.isGroupHeader();
}

// Climbs from node to the root and compares ids, so it answers true when both are the same
// project. With A over B over C, candidate A and node C give true, candidate C and node A give
// false. A null node gives false.
bool isAncestorOrSelf(const ProjectWrapper *candidate, const ProjectWrapper *node)
{
    // Owns the parent currently being looked at, because node is only a raw pointer and would
    // otherwise dangle once the temporary returned by parent() is gone.
    std::shared_ptr<const ProjectWrapper> hold;
    for (; node; hold = node->parent(), node = hold.get())
        if (node->projectID() == candidate->projectID())
            return true;
    return false;
}

} // namespace

// All three kinds can be dropped here, while writeItems puts only projects on a drag.
QStringList ProjectGroupingListViewModel::supportedDragTypes()
{
    return {PasteboardIDWrapper::readableType(Kind::Project), PasteboardIDWrapper::readableType(Kind::AppActivity),
            PasteboardIDWrapper::readableType(Kind::TaskActivity)};
}

// Builds the personal group first, then one group per membership in the holder's order. Two
// memberships give three models; without memberships there is just the personal one and
// userHasTeams is false.
std::vector<std::shared_ptr<GroupingListViewModel>> ProjectGroupingListViewModel::makeAll(
    PotentiallyMutableDatabase *db, const std::shared_ptr<const CombinedProjectsHolder> &projects,
    const std::shared_ptr<const TeamMembershipsHolder> &memberships, const Rx::Observable<ItemDurations> &totalDurationsByElement,
    const Rx::Observable<TaskActivityList> &normalTaskActivities)
{
    std::vector<std::optional<TeamMembership>> groups{std::nullopt};
    if (memberships)
        for (const TeamMembership &membership : memberships->memberships())
            groups.emplace_back(membership);
    const bool userHasTeams = groups.size() > 1;
    std::vector<std::shared_ptr<GroupingListViewModel>> models;
    for (const auto &membership : groups) {
        auto holder = projects ? projects->holder(membership ? std::optional(membership->id) : std::nullopt) : nullptr;
        models.push_back(std::make_shared<ProjectGroupingListViewModel>(db, std::move(holder), membership, userHasTeams,
                                                                        totalDurationsByElement, normalTaskActivities));
    }
    return models;
}

// The header is built from m_projects and m_membership rather than from the parameters, which have
// been moved from by then. This relies on both members being declared before m_header, as members
// initialise in declaration order.
ProjectGroupingListViewModel::ProjectGroupingListViewModel(PotentiallyMutableDatabase *db, std::shared_ptr<const ProjectsHolder> projects,
                                                           std::optional<TeamMembership> membership, bool userHasTeams,
                                                           Rx::Observable<ItemDurations> totalDurationsByElement,
                                                           Rx::Observable<TaskActivityList> normalTaskActivities)
    : m_db(db), m_projects(std::move(projects)), m_membership(std::move(membership)),
      m_header(GroupingListElement::virtualElement(
          VirtualGroupingListElement::projectsHeader(m_membership, userHasTeams, headerChildren(m_projects, !m_membership))))
{
    // The model lives on the main thread and its sources deliver there; this stays valid as
    // long as the subscriptions, which the bag ends with the model.
    m_disposeBag.insert(totalDurationsByElement.subscribe([this](const ItemDurations &durations) {
        // Repeated equal values cause no refresh. The flag lets the first delivery through even if
        // it equals a default-constructed value, so rows go from unknown to known.
        if (m_hasDurations && durations == m_durations)
            return;
        m_durations = durations;
        m_hasDurations = true;
        // Sent after both members are stored, so a listener that asks for durations straight away
        // reads the new ones.
        m_changes.accept(Rx::Unit());
    }));
    // Announces no change: the entries are kept only for the overlap check in acceptDrop.
    m_disposeBag.insert(normalTaskActivities.subscribe([this](const TaskActivityList &tasks) { m_taskActivities = tasks; }));
}

bool ProjectGroupingListViewModel::owns(const GroupingListElement &element) const
{
    // Empty for the personal group, so it matches exactly those projects that have no membership
    // id either.
    const auto membershipID = m_membership ? std::optional(m_membership->id) : std::nullopt;
    switch (element.kind()) {
    case GroupingListElement::Kind::project:
        return element.projectWrapper() && element.projectWrapper()->membershipID() == membershipID;
    case GroupingListElement::Kind::filter:
        return false;
    case GroupingListElement::Kind::synthetic:
        if (element.isGroupHeader())
            return element == m_header;
        return isPersonal() && isAllActivities(element);
    }
    return false;
}

// No value means unknown, not zero: nothing has arrived yet, or the element is foreign or a
// header. Once durations are in, an owned project without recorded time answers 0.
std::optional<double> ProjectGroupingListViewModel::duration(const GroupingListElement &element, bool includeSubelements) const
{
    if (!m_hasDurations || !owns(element))
        return std::nullopt;
    if (isAllActivities(element))
        return m_durations.totalTime();
    if (element.kind() != GroupingListElement::Kind::project || !element.projectWrapper())
        return std::nullopt;
    const ProjectWrapper &wrapper = *element.projectWrapper();
    if (includeSubelements)
        return subtreeSeconds(m_durations, wrapper);
    return wrapper.projectID() ? m_durations.concrete().value(wrapper.projectID()->rawValue, 0) : 0;
}

// The all-activities row is refused even in the personal group, as it stands for no project. The
// header passes the ownership test, so a team's header is judged by the membership's permission.
bool ProjectGroupingListViewModel::permissionAvailable(TeamMembership::Permission permission, const GroupingListElement &element) const
{
    if (!owns(element) || isAllActivities(element))
        return false;
    return isPersonal() || m_membership->hasPermission(permission);
}

std::optional<Predicate> ProjectGroupingListViewModel::predicate(const GroupingListElement &element) const
{
    // Headers and the all-activities row end here and so narrow nothing.
    if (element.kind() != GroupingListElement::Kind::project || !element.projectWrapper() || !element.projectWrapper()->projectID())
        return std::nullopt;
    return Predicate::comparison(Predicate::Key::ProjectID, Predicate::Comparison::Equals,
                                 double(element.projectWrapper()->projectID()->rawValue));
}

// The two optional layers mean different things. An empty outer one refuses the target, an outer
// one holding an empty project means the top level of the group, and a filled inner one is the
// project dropped onto.
std::optional<std::optional<Project>> ProjectGroupingListViewModel::dropTarget(const std::optional<GroupingListElement> &target) const
{
    if (!target || !owns(*target) || isAllActivities(*target))
        return std::nullopt;
    if (target->isGroupHeader())
        return std::optional<Project>();
    if (target->kind() == GroupingListElement::Kind::project && target->projectWrapper() && target->projectWrapper()->backingEntity())
        return target->projectWrapper()->backingEntity();
    return std::nullopt;
}

// One usable item is enough to accept, so a mixed drop may still hold items that acceptDrop has to
// leave out. The child index plays no part.
bool ProjectGroupingListViewModel::validateDrop(const QMimeData &data, const std::optional<GroupingListElement> &target, int) const
{
    const auto destination = dropTarget(target);
    if (!destination || !m_db)
        return false;
    // Dereferencing target is valid only after the check above, because dropTarget gives nothing
    // for an absent target.
    if (!permissionAvailable(TeamMembership::Permission::EditProjects, *target))
        return false;
    const bool onProject = destination->has_value();
    const bool hasActivities = !PasteboardIDWrapper::identifiers(Kind::AppActivity, data).empty()
                               || !PasteboardIDWrapper::identifiers(Kind::TaskActivity, data).empty();
    // Activities need a project to go to. Over the header they don't count, and only dragged
    // projects can make the drop valid.
    if (hasActivities && onProject)
        return true;
    for (qint64 id : PasteboardIDWrapper::identifiers(Kind::Project, data)) {
        const auto dragged = m_projects ? m_projects->wrapper(Identifier<Project>(id)) : nullptr;
        // A project may not become its own descendant.
        if (dragged && !(onProject && isAncestorOrSelf(dragged.get(), target->projectWrapper().get())))
            return true;
    }
    return false;
}

// Collects the ids, notes the overlapping time entries, then writes. The entries are looked up
// before the mutation, so they reflect the state the user dropped into.
GroupingListDropResult ProjectGroupingListViewModel::acceptDrop(const QMimeData &data, const std::optional<GroupingListElement> &target,
                                                                int childIndex)
{
    GroupingListDropResult result;
    if (!validateDrop(data, target, childIndex))
        return result;
    const std::optional<Project> destination = *dropTarget(target);
    const auto destinationID = destination ? std::optional(destination->id) : std::nullopt;

    std::vector<Identifier<AppActivity>> apps;
    for (qint64 id : PasteboardIDWrapper::identifiers(Kind::AppActivity, data))
        apps.emplace_back(id);
    std::vector<Identifier<TaskActivity>> tasks;
    for (qint64 id : PasteboardIDWrapper::identifiers(Kind::TaskActivity, data))
        tasks.emplace_back(id);
    std::vector<Project> projects;
    for (qint64 id : PasteboardIDWrapper::identifiers(Kind::Project, data)) {
        const auto dragged = m_projects ? m_projects->wrapper(Identifier<Project>(id)) : nullptr;
        // Tested again for each project, since validation passes as soon as one fits. Dropping A
        // and D onto A's child B moves D and leaves A where it is.
        if (dragged && dragged->backingEntity() && !(destination && isAncestorOrSelf(dragged.get(), target->projectWrapper().get())))
            projects.push_back(*dragged->backingEntity());
    }
    // A header drop can be valid because of its projects while also carrying activities; those are
    // discarded here so they aren't assigned to an empty project id.
    if (!destination) {
        apps.clear();
        tasks.clear();
    }

    // Time entries win over the recorded activity in their time, so an activity dropped inside
    // one keeps showing under the entry's project; the caller warns about it.
    if (!apps.empty() && m_taskActivities) {
        for (const auto &id : apps) {
            const auto activity = AppActivity::fetch(*m_db, id);
            if (!activity)
                continue;
            for (const TaskActivity &task : *m_taskActivities) {
                // An entry without an end is still running and is taken to last until now.
                const QDateTime end = task.endDate.value_or(Platform::Scheduler::shared().now());
                // Touching ends don't overlap: for an entry from 10:00 to 11:00, an activity
                // starting at 11:00 is outside and one from 10:59 to 11:05 is inside. The search
                // keeps an entry from being listed twice when several activities fall in it.
                if (task.startDate < activity->endDate && activity->startDate < end
                    && std::find(result.associatedTaskActivities.begin(), result.associatedTaskActivities.end(), task)
                           == result.associatedTaskActivities.end())
                    result.associatedTaskActivities.push_back(task);
            }
        }
    }

    result.dropResult = m_db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &mutator) {
        if (!apps.empty())
            AppActivity::SetProjectID(destinationID, apps).enforcePermissionsAndApply(mutator);
        if (!tasks.empty())
            TaskActivity::SetProjectID(destinationID, tasks).enforcePermissionsAndApply(mutator);
        // A project already under the destination is skipped, so dropping it on its present parent
        // writes nothing for it.
        for (const Project &project : projects)
            if (project.parentID != destinationID)
                Project::SetParent(destinationID, project).enforcePermissionsAndApply(mutator);
    });
    // The types describe what was dropped even if the mutation failed, so callers must look at
    // dropResult for success.
    if (!apps.empty() || !tasks.empty())
        result.dropTypes.insert(GroupingListDropType::activity);
    if (!projects.empty())
        result.dropTypes.insert(GroupingListDropType::otherGroupingListElement);
    if (!result.associatedTaskActivities.empty())
        result.dropTypes.insert(GroupingListDropType::activityInsideTaskActivity);
    // Expanding makes sense only when projects landed under another project, where a collapsed row
    // would hide them.
    result.shouldExpandElement = result.dropResult && destination && !projects.empty();
    return result;
}

// Elements that aren't this group's projects are passed over, and data stays untouched when none
// remain.
bool ProjectGroupingListViewModel::writeItems(const std::vector<GroupingListElement> &items, QMimeData &data) const
{
    std::vector<Identifier<Project>> ids;
    for (const GroupingListElement &item : items)
        if (owns(item) && item.kind() == GroupingListElement::Kind::project && item.projectWrapper() && item.projectWrapper()->projectID())
            ids.push_back(*item.projectWrapper()->projectID());
    if (ids.empty())
        return false;
    PasteboardIDWrapper::write(data, Kind::Project, ids);
    return true;
}

} // namespace VantryUI
