#pragma once

#include "Frameworks/VantryUI/ActivityData/ActivityWrapper.h"
#include "Frameworks/VantryUI/Reports/ReportRowDescriptor.h"

#include <QtGlobal>

#include <vector>

namespace VantryUI {

// One row of the column report: what its activities share, their time inside the report's
// date range, and the span from the earliest start to the latest end (both clipped).
struct ReportRow {
    ReportRowDescriptorWithHash descriptor;
    qint64 durationMs = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    qint64 activityCount = 0;
    // The records of the row, in the order they were added; they point into the lists the row
    // was made from, so that commands on the row (time entries, assigning) reach them.
    std::vector<ActivityWrapper> activities;

    double duration() const { return double(durationMs) / 1000.0; }
};

} // namespace VantryUI
