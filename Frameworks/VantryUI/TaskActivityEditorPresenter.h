#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QDateTime>

#include <optional>

namespace VantryDatabase {
struct Project;
struct TaskActivity;
} // namespace VantryDatabase

namespace VantryUI {

// Shows the time-entry editors the timer manager asks for. The program that owns the windows
// installs one; without it the requests are only logged.
class TaskActivityEditorPresenter {
public:
    virtual ~TaskActivityEditorPresenter() = default;
    // The editor for starting a timer, with the project to preselect (or none).
    virtual void presentEditorToStartTaskActivity(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> suggestedProjectID) = 0;
    // The editor for an existing entry; center places it in the middle of the screen instead of
    // at the status item.
    virtual void presentEditorForTaskActivity(const VantryDatabase::TaskActivity &taskActivity, bool center) = 0;
    // The editor for a new entry over a period that is over (the user was away from the
    // computer); saving it adds the entry.
    virtual void presentEditorToAddTaskActivity(const QDateTime &start, const QDateTime &end) = 0;
    // A timer was stopped and the user should hear of it.
    virtual void presentTaskActivityStoppedNotification(const VantryDatabase::TaskActivity &taskActivity, bool autoStopped) = 0;
};

} // namespace VantryUI
