#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/OngoingTaskActivityInfo.h"

#include <QString>

#include <memory>
#include <optional>

class QObject;

namespace Platform {
class DistributedNotificationCenter;
class MenuItem;
} // namespace Platform

namespace VantryDatabase {
class PotentiallyMutableDatabase;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

class TaskActivityEditorPresenter;

// The running timer: a time entry without end. The helper's manager owns the timer (it starts,
// stops and edits it, and tells the main application when it changed); the main application's
// manager reads the same rows and hands start and stop requests to the helper.
class OngoingTaskActivityManager {
public:
    enum class Mode {
        helper = 0,
        mainApplication = 1,
    };

    // Posted on the default centre when something asks for the start-timer editor (a link, the
    // other program); the helper's delegate answers it like its start-timer menu item.
    static inline const QString startTaskRequestedNotification = QStringLiteral(
        "OngoingTaskActivityManager.startTaskRequestedNotification");

    // distributedCenter null: the default distributed centre. Not owned.
    OngoingTaskActivityManager(VantryDatabase::PotentiallyMutableDatabase &db, Mode mode,
                               Platform::DistributedNotificationCenter *distributedCenter = nullptr);
    ~OngoingTaskActivityManager();
    OngoingTaskActivityManager(const OngoingTaskActivityManager &) = delete;
    OngoingTaskActivityManager &operator=(const OngoingTaskActivityManager &) = delete;

    Mode mode() const { return m_mode; }
    VantryDatabase::PotentiallyMutableDatabase &db() const { return m_db; }

    // Not owned; null: editor requests are only logged.
    void setEditorPresenter(TaskActivityEditorPresenter *presenter) { m_presenter = presenter; }
    TaskActivityEditorPresenter *editorPresenter() const { return m_presenter; }

    // Read from the database on every call, so a change by the other program counts at once.
    bool hasRunningActivity() const;
    std::optional<OngoingTaskActivityInfo> runningTaskActivityInfo() const;
    std::optional<VantryDatabase::TaskActivity> latestRunningActivity() const;
    // The entry that started last and not in the future, running or not.
    std::optional<VantryDatabase::TaskActivity> latestActivity() const;

    // Starts a timer now; a running one stops at the same moment ("Switch Timer"). The
    // helper writes it and answers it; the main application asks the helper and answers nothing.
    std::optional<VantryDatabase::TaskActivity> startTaskActivity(
        const std::optional<QString> &title, std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID);
    // Stops the running timer now; answers it (helper) or nothing (no timer, or the main
    // application, which asks the helper). showNotification tells the user; autoStopped marks a
    // stop the user did not ask for.
    std::optional<VantryDatabase::TaskActivity> stopRunningActivityWithShowNotification(bool showNotification, bool autoStopped);

    // The start-timer editor, with the project of the latest entry preselected when the
    // helper's setting asks for it.
    void showEditorToStartTaskActivity();
    // The editor for the running entry, else the latest one; nothing when there is none.
    void editRunningOrLatestTask();
    void editTaskActivity(const VantryDatabase::TaskActivity &taskActivity, bool center);
    // The editor for a new entry from start to end.
    void addTaskActivity(const QDateTime &start, const QDateTime &end);
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> suggestedProjectIDForNewTaskActivity() const;

    // Titles the edit item after what it would edit and hides it when there is nothing.
    void updateEditRunningOrLatestTaskMenuItem(Platform::MenuItem &item) const;

private:
    void postUpdated() const;
    void handleStartRequest(const QVariantMap &userInfo);
    void handleStopRequest(const QVariantMap &userInfo);

    VantryDatabase::PotentiallyMutableDatabase &m_db;
    Mode m_mode;
    Platform::DistributedNotificationCenter *m_distributedCenter;
    TaskActivityEditorPresenter *m_presenter = nullptr;
    std::unique_ptr<QObject> m_observerOwner;
};

} // namespace VantryUI
