#include "Vantry/ActivityLists/ActivityListHolder.h"

#include <algorithm>

std::vector<VantryDatabase::DateRange> getDateRangesForItems(const ActivityHolder &holder,
                                                             const std::vector<ActivityHolder::Item> &items)
{
    std::vector<VantryDatabase::DateRange> ranges;
    for (const auto &item : items)
        if (auto displayable = holder.displayable(item); displayable && displayable->dateRange)
            ranges.push_back(*displayable->dateRange);
    return ranges;
}

std::vector<VantryDatabase::DateRange> collapseDateRanges(std::vector<VantryDatabase::DateRange> ranges)
{
    std::erase_if(ranges, [](const VantryDatabase::DateRange &r) { return !r.isValid() || r.isEmpty(); });
    std::sort(ranges.begin(), ranges.end(),
              [](const auto &a, const auto &b) { return a.startMs() < b.startMs(); });
    std::vector<VantryDatabase::DateRange> collapsed;
    for (const auto &range : ranges) {
        if (!collapsed.empty() && range.startMs() <= collapsed.back().endMs()) {
            const qint64 end = std::max(collapsed.back().endMs(), range.endMs());
            collapsed.back() = VantryDatabase::DateRange::fromMilliseconds(collapsed.back().startMs(), end);
        } else {
            collapsed.push_back(range);
        }
    }
    return collapsed;
}
