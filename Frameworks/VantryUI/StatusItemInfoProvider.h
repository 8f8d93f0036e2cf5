#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseProblem.h"
#include "Frameworks/VantryUI/SyncManager.h"
#include "Platform/Foundation/Scheduler.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace Platform {
class MenuItem;
class StatusItem;
} // namespace Platform

namespace VantryDatabase {
struct AppActivity;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

class InfoLogger;
class StatusItemPresenter;

// Fills the helper's status item and the two menu items that show what is going on: the
// running timer (with its elapsed time in the item's title), today's productivity score, and
// the sampling engine's state in the tool tip. While the database cannot be opened nothing is
// recorded, and the item and the two menu items say so and why. Main thread.
class StatusItemInfoProvider {
public:
    static StatusItemInfoProvider &sharedInstance();

    StatusItemInfoProvider();
    ~StatusItemInfoProvider();
    StatusItemInfoProvider(const StatusItemInfoProvider &) = delete;
    StatusItemInfoProvider &operator=(const StatusItemInfoProvider &) = delete;

    // Not owned. Setting one starts listening for timer changes, which become update requests.
    StatusItemPresenter *presenter() const { return m_presenter; }
    void setPresenter(StatusItemPresenter *presenter);
    // Null: InfoLogger::sharedInstance().
    void setInfoLogger(InfoLogger *logger) { m_infoLogger = logger; }

    void updateStatusItem(Platform::StatusItem &statusItem, Platform::MenuItem *productivityScoreMenuItem,
                          Platform::MenuItem *taskInfoMenuItem);
    void setStatusItemHighlighted(bool highlighted) { m_highlighted = highlighted; }

    // Why the tracker cannot open its database, or nothing while it is open (or not yet tried).
    std::optional<VantryDatabase::DatabaseProblem> databaseProblem() const { return m_databaseProblem; }
    void setDatabaseProblem(std::optional<VantryDatabase::DatabaseProblem> problem) { m_databaseProblem = std::move(problem); }
    bool isStatusItemHighlighted() const { return m_highlighted; }

    // Titles the sync-status item with the current sync status.
    void prepareSyncStatusMenuItem(Platform::MenuItem &item);
    // The sync status as text; completion runs on the main thread, here at once. state nullopt:
    // the shared database's sync manager's (no database: no text).
    void getSyncStatusDescription(std::optional<SyncManager::State> state, bool includeLastSuccessfulSync,
                                  const std::function<void(const std::optional<QString> &)> &completion);

    // Asks the presenter to update the status item soon; requests made before it runs are one.
    void dispatchStatusUpdateRequest(const std::optional<QString> &reason = std::nullopt);
    bool hasPendingStatusUpdate() const { return m_updatePending; }

    // Today's productivity, 0 to 100, from the time of recorded activities assigned to projects
    // weighted by the projects' scores (-1 to 1); nothing without such time.
    static std::optional<int> productivityScorePercent(const std::vector<VantryDatabase::AppActivity> &activities,
                                                       const std::vector<VantryDatabase::Project> &projects);
    // The same from the time per project (project id to milliseconds), which the database sums
    // without reading a busy day's rows.
    static std::optional<int> productivityScorePercent(const QHash<qint64, qint64> &millisecondsByProject,
                                                       const std::vector<VantryDatabase::Project> &projects);
    // "0:42": hours and minutes of a running timer.
    static QString elapsedTimeText(qint64 seconds);

private:
    InfoLogger &infoLogger() const;
    void scheduleTimerRefresh();

    StatusItemPresenter *m_presenter = nullptr;
    InfoLogger *m_infoLogger = nullptr;
    bool m_highlighted = false;
    std::optional<VantryDatabase::DatabaseProblem> m_databaseProblem;
    bool m_updatePending = false;
    Platform::ScheduledWork m_timerRefresh;
    std::unique_ptr<QObject> m_observerOwner;
    std::shared_ptr<bool> m_alive;
};

} // namespace VantryUI
