#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/ActivityData/ActivityType.h"

namespace VantryUI {

// One row's record: an app activity or a time entry. It points into the activity lists that
// the tree holding it keeps alive.
class ActivityWrapper {
public:
    explicit ActivityWrapper(const VantryDatabase::AppActivityWithStrings *app) : m_app(app) { }
    explicit ActivityWrapper(const VantryDatabase::TaskActivity *task) : m_task(task) { }

    ActivityType type() const { return m_app ? ActivityType::AppActivity : ActivityType::TaskActivity; }
    const VantryDatabase::AppActivityWithStrings *appActivity() const { return m_app; }
    const VantryDatabase::TaskActivity *taskActivity() const { return m_task; }

    qint64 startMs() const { return m_app ? m_app->activity.startDate.toMSecsSinceEpoch() : m_task->startDate.toMSecsSinceEpoch(); }
    // A running time entry ends at nowMs.
    qint64 endMs(qint64 nowMs) const
    {
        if (m_app)
            return m_app->activity.endDate.toMSecsSinceEpoch();
        return m_task->endDate ? m_task->endDate->toMSecsSinceEpoch() : std::max(nowMs, startMs());
    }

    bool operator==(const ActivityWrapper &other) const { return m_app == other.m_app && m_task == other.m_task; }

private:
    const VantryDatabase::AppActivityWithStrings *m_app = nullptr;
    const VantryDatabase::TaskActivity *m_task = nullptr;
};

} // namespace VantryUI
