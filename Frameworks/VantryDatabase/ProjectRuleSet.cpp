#include "Frameworks/VantryDatabase/ProjectRuleSet.h"

#include "Frameworks/VantryDatabase/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/CombinedProjectsHolder.h"

#include <algorithm>

namespace VantryDatabase {

ProjectRuleSet::ProjectRuleSet(const CombinedProjectsHolder &projects)
{
    // std::map orders the absent membership (the personal projects) first.
    for (const auto &[membershipID, holder] : projects.holders()) {
        const auto &ordered = holder->byRuleListPosition();
        for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
            const auto &wrapper = *it;
            const auto &project = wrapper->backingEntity();
            if (!project || !project->predicate || project->predicateRuleCount() == 0)
                continue;
            if (wrapper->isTransitivelyArchived())
                continue;
            m_rules.push_back({project->id, Predicate::fromStored(*project->predicate), *project});
        }
    }
}

std::optional<Identifier<Project>> ProjectRuleSet::matchingProject(const AppActivityWithStrings &activity) const
{
    for (const auto &rule : m_rules) {
        if (rule.predicate.evaluate(activity, &rule.project))
            return rule.projectID;
    }
    return std::nullopt;
}

std::optional<Identifier<Project>> ProjectRuleSet::effectiveProject(const AppActivityWithStrings &activity) const
{
    if (activity.activity.projectID)
        return activity.activity.projectID;
    return matchingProject(activity);
}

} // namespace VantryDatabase
