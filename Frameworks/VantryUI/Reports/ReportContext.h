#pragma once

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"

#include <QString>
#include <memory>
#include <optional>

namespace VantryUI {

// What a report needs beyond its rows to show them: the projects, for their titles.
class ReportContext {
public:
    explicit ReportContext(std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects = nullptr)
        : m_projects(std::move(projects))
    {
    }

    const std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> &projects() const { return m_projects; }

    // "Parent ▸ Child" for a known project, "No Project" for none, and a neutral text for a
    // project that is gone (deleted while the report was open).
    QString projectTitle(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID) const;

private:
    std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> m_projects;
};

} // namespace VantryUI
