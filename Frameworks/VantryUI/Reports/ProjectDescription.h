#pragma once

#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// One selected element of the grouping list, as a report title describes it: a project
// (with its tree node), a filter or a made-up element such as "All Activities".
struct ProjectDescriptionElement {
    enum class Kind { project, filter, synthetic };
    Kind kind = Kind::project;
    QString title;
    std::shared_ptr<const VantryDatabase::ProjectWrapper> project;
};

// "Client A", "Client A & Client B", "Client A, Client B & 3 more"; with includeSubprojectCount
// a single project with subprojects reads "Client A (+2 subprojects)". An empty selection
// reads "All Activities". Always answers a text for a non-empty or empty list alike.
std::optional<QString> describeProjects(const std::vector<ProjectDescriptionElement> &elements, bool includeSubprojectCount);

// A report title made usable as a file name: no path separators, control characters or
// characters other systems reject, no leading dots (hidden files) or surrounding spaces, at
// most 200 characters; an empty result becomes "Report".
QString safeFileName(const QString &title);

} // namespace VantryUI
