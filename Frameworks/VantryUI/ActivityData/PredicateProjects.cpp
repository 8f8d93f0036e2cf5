/*
 * Finds the project against which a predicate on the productivity score is tested. The constructor
 * resolves the app activities in advance, by position, while time entries are looked up on
 * request. When nothing needs a project, the holder stays unset and the lookups return nullptr.
 */
#include "Frameworks/VantryUI/ActivityData/PredicateProjects.h"

#include "Frameworks/VantryDatabase/Entities/ProjectRuleSet.h"

namespace VantryUI {

using namespace VantryDatabase;

bool PredicateProjects::isNeeded(const Predicate &predicate)
{
    return predicate.refersTo(Predicate::Key::ProductivityScore);
}

bool PredicateProjects::isNeeded(std::initializer_list<const std::optional<Predicate> *> predicates)
{
    for (const auto *predicate : predicates)
        if (predicate && *predicate && isNeeded(**predicate))
            return true;
    return false;
}

PredicateProjects::PredicateProjects(std::shared_ptr<const CombinedProjectsHolder> projects,
                                     const std::vector<AppActivityWithStrings> *apps, bool needed)
{
    if (!projects || !needed)
        return;
    m_projects = std::move(projects);
    if (!apps)
        return;
    const ProjectRuleSet rules(*m_projects);
    m_apps.reserve(apps->size());
    // Without rules an activity can only have its own project, so the matching is skipped.
    if (rules.isEmpty()) {
        for (const auto &a : *apps)
            m_apps.push_back(project(a.activity.projectID));
        return;
    }
    // ofApp() takes an index into the given list, so the results have to stay in its order, one
    // for each activity.
    for (const auto &id : rules.projectsFor(*apps, true))
        m_apps.push_back(project(id));
}

const Project *PredicateProjects::project(const std::optional<Identifier<Project>> &id) const
{
    if (!id || !m_projects)
        return nullptr;
    const auto wrapper = m_projects->wrapper(*id);
    // The pointer leads into the wrapper's entity, not to a copy; m_projects keeps the holder it
    // came from alive.
    return wrapper && wrapper->backingEntity() ? &*wrapper->backingEntity() : nullptr;
}

const Project *PredicateProjects::ofApp(size_t index) const
{
    return index < m_apps.size() ? m_apps[index] : nullptr;
}

const Project *PredicateProjects::of(const TaskActivity &task) const
{
    return project(task.projectID);
}

} // namespace VantryUI
