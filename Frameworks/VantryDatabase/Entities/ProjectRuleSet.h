#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"

#include <QHash>

#include <optional>
#include <vector>

namespace VantryDatabase {

class CombinedProjectsHolder;
struct AppActivityWithStrings;
struct Project;

// The project rules in the order they are tried: each team membership's projects first, then
// the personal ones, and within each, the higher ruleListPosition first. The first project whose
// rule holds takes the activity. Archived projects (or those under an archived parent) and
// projects without conditions take nothing.
class ProjectRuleSet {
public:
    ProjectRuleSet() = default;
    explicit ProjectRuleSet(const CombinedProjectsHolder &projects);

    struct Rule {
        Identifier<Project> projectID;
        Predicate predicate;
        Project project;
    };
    const std::vector<Rule> &rules() const { return m_rules; }
    bool isEmpty() const { return m_rules.empty(); }

    std::optional<Identifier<Project>> matchingProject(const AppActivityWithStrings &activity) const;
    std::optional<Identifier<Project>> matchingProject(const Predicate::Subject &subject) const;
    // The activity's own project when it has one, else the rules' choice.
    std::optional<Identifier<Project>> effectiveProject(const AppActivityWithStrings &activity) const;

    // The same for a whole list, in its order; long lists are shared out in stretches to a few
    // workers kept for this, and within a stretch activities with equal texts are matched once.
    // With onlyUnassigned, activities that have a project keep it (effectiveProject); without,
    // every activity gets the rules' choice (matchingProject).
    std::vector<std::optional<Identifier<Project>>> projectsFor(const std::vector<AppActivityWithStrings> &activities,
                                                                bool onlyUnassigned) const;

private:
    std::vector<Rule> m_rules;
    // Whether some rule tests the activity's own project.
    bool m_testsOwnProject = false;
};

} // namespace VantryDatabase
