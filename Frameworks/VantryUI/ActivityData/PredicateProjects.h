#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// The project whose properties (its productivity score) a filter tests for each record: a time
// entry's own, an app activity's own, else the one the project rules give it, as the lists
// show it. Worked out only when some predicate tests such a property.
class PredicateProjects {
public:
    PredicateProjects() = default;
    // needed: whether some predicate to be evaluated tests a project's properties (isNeeded).
    PredicateProjects(std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects,
                      const std::vector<VantryDatabase::AppActivityWithStrings> *apps, bool needed);

    // Whether a predicate tests a project's own properties.
    static bool isNeeded(const VantryDatabase::Predicate &predicate);
    static bool isNeeded(std::initializer_list<const std::optional<VantryDatabase::Predicate> *> predicates);

    // nullptr without a project, and when none is needed.
    const VantryDatabase::Project *ofApp(size_t index) const;
    const VantryDatabase::Project *of(const VantryDatabase::TaskActivity &task) const;

private:
    const VantryDatabase::Project *project(const std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> &id) const;

    std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> m_projects;
    std::vector<const VantryDatabase::Project *> m_apps;
};

} // namespace VantryUI
