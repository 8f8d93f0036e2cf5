#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseProblem.h"
#include "Frameworks/VantryUI/ActivityData/ProductivityScore.h"
#include "Frameworks/VantryUI/SyncManager.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Scheduler.h"

#include <QColor>
#include <QDateTime>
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

class DatabaseWrapper;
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

    // The productivity score of the range's records in whole percent, -100 to 100, as the Stats
    // layout shows it (productivityScoreOf); nothing without time.
    static std::optional<int> productivityScorePercent(const AppActivityList &apps, const TaskActivityList &tasks,
                                                       const std::vector<VantryDatabase::Project> &projects,
                                                       const VantryDatabase::DateRange &range, bool includeTaskActivities,
                                                       const QDateTime &now);
    // "0:42": hours and minutes of a running timer.
    static QString elapsedTimeText(qint64 seconds);

    // How long a score read while the menu is closed is shown again without reading the day's
    // records anew. An opening menu always reads them.
    static constexpr Platform::Milliseconds scoreLifetime{5 * 60 * 1000};
    // When the score shown was read from the database (the clock's time), if it was.
    std::optional<QDateTime> lastScoreReadAt() const { return m_score ? std::optional<QDateTime>(m_score->readAt) : std::nullopt; }

private:
    // What the last score was read for, and when.
    struct ScoreMemo {
        std::weak_ptr<DatabaseWrapper> database;
        int hourShift = 0;
        QDateTime dayStart;
        QDateTime dayEnd;
        bool includeTaskActivities = false;
        QDateTime readAt;
        std::optional<int> score;
    };

    // The symbol drawn in a project's colour, as last drawn: drawn anew, it would count as
    // another image and be sent to the tray again on every refresh of the timer's title.
    struct TintedSymbol {
        QString symbolName;
        QRgb color = 0;
        QString iconTheme;
        Platform::SymbolImage image;
    };

    InfoLogger &infoLogger() const;
    void scheduleTimerRefresh();
    const Platform::SymbolImage &tintedSymbol(const QString &symbolName, const QColor &color);
    std::optional<int> todaysScore(const std::shared_ptr<DatabaseWrapper> &database, const QDateTime &now);

    StatusItemPresenter *m_presenter = nullptr;
    InfoLogger *m_infoLogger = nullptr;
    bool m_highlighted = false;
    std::optional<VantryDatabase::DatabaseProblem> m_databaseProblem;
    bool m_updatePending = false;
    Platform::ScheduledWork m_timerRefresh;
    std::unique_ptr<QObject> m_observerOwner;
    std::shared_ptr<bool> m_alive;
    std::optional<ScoreMemo> m_score;
    std::optional<TintedSymbol> m_tinted;
};

} // namespace VantryUI
