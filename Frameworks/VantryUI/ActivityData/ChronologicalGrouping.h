#pragma once

#include "Frameworks/VantryUI/ActivityData/HierarchicalGroupingMode.h"

namespace VantryUI {

// Everything in time order: one row per wall-clock hour holding the time spent in it, and in
// it one row per activity, by start.
class ChronologicalGrouping : public HierarchicalGroupingMode {
public:
    QString identifier() const override { return QStringLiteral("chronological"); }
    QString title() const override;
    std::vector<GroupingLevel> levels(ActivityType) const override { return {GroupingLevel::Hour, GroupingLevel::Activity}; }
    bool rowsHaveDateRanges() const override { return true; }
    bool isChronological() const override { return true; }
};

} // namespace VantryUI
