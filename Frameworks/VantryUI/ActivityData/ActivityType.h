#pragma once

#include <QString>

namespace VantryUI {

// What kind of record a row shows. The identifiers reach usage events; they never change.
enum class ActivityType { AppActivity = 0, TaskActivity = 1 };

inline QString activityTypeIdentifier(ActivityType type)
{
    return type == ActivityType::AppActivity ? QStringLiteral("appActivity") : QStringLiteral("taskActivity");
}

} // namespace VantryUI
