#pragma once

#include "Frameworks/VantryUI/ActivityData/HierarchicalGroupingMode.h"

namespace VantryUI {

// The mode whose lists are flat reviews of the app activities (FlatActivityHolder); as a
// tree it groups app activities by project and application.
class SplitGrouping : public HierarchicalGroupingMode {
public:
    QString identifier() const override { return QStringLiteral("split"); }
    QString title() const override;
    std::vector<GroupingLevel> levels(ActivityType type) const override;
};

} // namespace VantryUI
