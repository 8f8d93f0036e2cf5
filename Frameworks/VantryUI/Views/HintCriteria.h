#pragma once

namespace VantryUI {

// Counts of what the user has already done, which decide whether a hint is still worth showing.
// Kept for the run of the program.
class HintCriteria {
public:
    // Drops onto a project or filter of the grouping list, plainly and with the Option key.
    static inline int numberOfDropsOntoGroupingItem = 0;
    static inline int numberOfOptionDropsOntoGroupingItem = 0;

    HintCriteria() = delete;
};

} // namespace VantryUI
