#pragma once

#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSortDescriptorPrototype.h"

#include <optional>
#include <vector>

namespace VantryUI {

class ReportColumnSettingsController;

// What the column settings hand their delegate: the settings, and a sort order when the
// change asks for one (such as a preset).
struct ReportColumnSettingsUpdate {
    ReportColumnGrouping::Settings settings;
    std::optional<std::vector<ReportColumnSortDescriptorPrototype>> sortDescriptors;
};

class ReportColumnSettingsControllerDelegate {
public:
    virtual ~ReportColumnSettingsControllerDelegate() = default;
    virtual void reportColumnSettingsControllerDidUpdate(ReportColumnSettingsController &controller,
                                                         const ReportColumnSettingsUpdate &update) = 0;
};

} // namespace VantryUI
