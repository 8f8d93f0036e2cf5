/*
 * Finds the title a report shows for a project, falling back to fixed localized texts.
 */
#include "Frameworks/VantryUI/Reports/ReportContext.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

QString ReportContext::projectTitle(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID) const
{
    if (!projectID)
        return VTR("No Project", "Reports: Title of the row of activities without a project.");
    // Without a projects holder, any given ID ends as the unknown project.
    if (m_projects) {
        if (const auto wrapper = m_projects->wrapper(*projectID))
            return wrapper->joinedTitleChain();
    }
    return VTR("(Unknown Project)", "Reports: Title of a project that no longer exists.");
}

} // namespace VantryUI
