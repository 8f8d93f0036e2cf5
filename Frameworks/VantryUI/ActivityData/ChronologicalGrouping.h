#pragma once

#include "Frameworks/VantryUI/ActivityData/HierarchicalGroupingMode.h"

namespace VantryUI {

// Everything in time order: one group per hour in which activities start, the activities
// inside it by start.
class ChronologicalGrouping : public HierarchicalGroupingMode {
public:
    QString identifier() const override { return QStringLiteral("chronological"); }
    QString title() const override;
    std::vector<GroupingLevel> levels(ActivityType) const override { return {GroupingLevel::Hour}; }
    bool rowsHaveDateRanges() const override { return true; }
    bool isChronological() const override { return true; }
};

} // namespace VantryUI
