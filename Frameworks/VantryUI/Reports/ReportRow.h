#pragma once

#include "Frameworks/VantryUI/Reports/ReportRowDescriptor.h"

#include <QtGlobal>

namespace VantryUI {

// One row of the column report: what its activities share, their time inside the report's
// date range, and the span from the earliest start to the latest end (both clipped).
struct ReportRow {
    ReportRowDescriptorWithHash descriptor;
    qint64 durationMs = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    qint64 activityCount = 0;

    double duration() const { return double(durationMs) / 1000.0; }
};

} // namespace VantryUI
