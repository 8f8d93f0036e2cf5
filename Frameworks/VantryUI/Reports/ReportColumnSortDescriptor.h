#pragma once

namespace VantryUI {

class ReportColumn;

// A sort key of the column report bound to its column.
struct ReportColumnSortDescriptor {
    const ReportColumn *column = nullptr;
    bool descending = false;
    bool operator==(const ReportColumnSortDescriptor &) const = default;
};

} // namespace VantryUI
