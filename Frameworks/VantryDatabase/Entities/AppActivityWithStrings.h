#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"

#include <vector>

namespace VantryDatabase {

// An activity together with the texts of its application, as lists and reports show it.
struct AppActivityWithStrings {
    AppActivity activity;
    std::optional<QString> applicationTitle;
    std::optional<QString> bundleIdentifier;
    std::optional<QString> executable;

    // The start as milliseconds since the epoch: the cheap sort key.
    qint64 fastStartDate() const { return activity.startDate.toMSecsSinceEpoch(); }
    bool operator==(const AppActivityWithStrings &) const = default;

    static std::vector<AppActivityWithStrings> fetch(const Database &db, const DateRange &range);
    // How many rows each connection of a read of many takes on (0: the usual); for tests of the
    // seams between the slices.
    static void setRowsPerReaderForTesting(qint64 rows);
};

} // namespace VantryDatabase
