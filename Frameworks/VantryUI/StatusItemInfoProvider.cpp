#include "Frameworks/VantryUI/StatusItemInfoProvider.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/HelperHelper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/InfoLoggerCallDetector.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "Frameworks/VantryUI/StatusItemPresenter.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/StatusItem.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/Localization.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QLoggingCategory>
#include <QObject>

#include <cmath>

Q_LOGGING_CATEGORY(lcStatusItemInfo, "vantry.statusitem")

namespace VantryUI {

using VantryDatabase::AppActivity;
using VantryDatabase::AppActivityWithStrings;
using VantryDatabase::CombinedProjectsHolder;
using VantryDatabase::DateRange;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;

namespace {

// The symbol drawn in the running timer's project colour, at the sizes a tray asks for.
Platform::SymbolImage drawTintedSymbol(const QString &symbolName, const QColor &color)
{
    const QIcon source = Platform::SymbolImage::named(symbolName).icon();
    QIcon tinted;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap = source.pixmap(size, size);
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), color);
        painter.end();
        tinted.addPixmap(pixmap);
    }
    return tinted.isNull() ? Platform::SymbolImage::named(symbolName) : Platform::SymbolImage::fromIcon(tinted);
}

// Often enough that the minutes in the title are never more than a little behind.
constexpr Platform::Milliseconds timerRefreshInterval{20 * 1000};

QDateTime startOfToday(const QDateTime &now, int hourShift)
{
    QDateTime start = HelperHelper::startOfNextDay(now.addSecs(-26 * 3600), hourShift);
    for (QDateTime next = HelperHelper::startOfNextDay(start, hourShift); next <= now;
         next = HelperHelper::startOfNextDay(start, hourShift))
        start = next;
    return start;
}

QString timerName(const OngoingTaskActivityInfo &info)
{
    if (info.taskActivity.title && !info.taskActivity.title->isEmpty())
        return *info.taskActivity.title;
    if (info.project)
        return info.project->title;
    return VTR("Untitled Timer", "Status Menu: Name of a running timer that has neither title nor project.");
}

QString notRecordingText()
{
    return VTR("Not recording: Vantry cannot open its database",
               "Status Item: Tool tip and first menu item while the tracker cannot open the database; the reason follows.");
}

} // namespace

StatusItemInfoProvider &StatusItemInfoProvider::sharedInstance()
{
    static StatusItemInfoProvider instance;
    return instance;
}

StatusItemInfoProvider::StatusItemInfoProvider() : m_observerOwner(std::make_unique<QObject>()), m_alive(std::make_shared<bool>(true)) { }

StatusItemInfoProvider::~StatusItemInfoProvider()
{
    *m_alive = false;
    m_timerRefresh.cancel();
}

InfoLogger &StatusItemInfoProvider::infoLogger() const
{
    return m_infoLogger ? *m_infoLogger : InfoLogger::sharedInstance();
}

void StatusItemInfoProvider::setPresenter(StatusItemPresenter *presenter)
{
    m_presenter = presenter;
    Platform::DistributedNotificationCenter::defaultCenter().removeObserver(m_observerOwner.get());
    if (!presenter)
        return;
    Platform::DistributedNotificationCenter::defaultCenter().addObserver(
        OngoingTaskActivityManagerUpdatedNotification::notificationName, m_observerOwner.get(),
        [this](const Platform::Notification &) { dispatchStatusUpdateRequest(QStringLiteral("timer")); });
}

void StatusItemInfoProvider::dispatchStatusUpdateRequest(const std::optional<QString> &reason)
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    qCDebug(lcStatusItemInfo) << "Status update requested:" << reason.value_or(QStringLiteral("(nil)"));
    Platform::DispatchQueue::main().async([this, alive = m_alive] {
        if (!*alive)
            return;
        m_updatePending = false;
        if (m_presenter)
            m_presenter->updateStatusItemProperties();
    });
}

const Platform::SymbolImage &StatusItemInfoProvider::tintedSymbol(const QString &symbolName, const QColor &color)
{
    const QString iconTheme = QIcon::themeName();
    if (!m_tinted || m_tinted->symbolName != symbolName || m_tinted->color != color.rgba() || m_tinted->iconTheme != iconTheme)
        m_tinted = TintedSymbol{symbolName, color.rgba(), iconTheme, drawTintedSymbol(symbolName, color)};
    return m_tinted->image;
}

void StatusItemInfoProvider::scheduleTimerRefresh()
{
    if (m_timerRefresh.isValid() && !m_timerRefresh.isCancelled())
        return;
    m_timerRefresh = Platform::Scheduler::shared().schedule(timerRefreshInterval, [this, alive = m_alive] {
        if (!*alive)
            return;
        m_timerRefresh = Platform::ScheduledWork();
        dispatchStatusUpdateRequest(QStringLiteral("timerRefresh"));
    });
}

void StatusItemInfoProvider::updateStatusItem(Platform::StatusItem &statusItem, Platform::MenuItem *productivityScoreMenuItem,
                                              Platform::MenuItem *taskInfoMenuItem)
{
    const QDateTime now = Platform::Scheduler::shared().now();
    const auto database = DatabaseWrapper::sharedInstance();
    std::optional<OngoingTaskActivityInfo> running;
    if (database && database->activityWriter())
        running = database->activityWriter()->ongoingTaskActivityManager().runningTaskActivityInfo();

    if (m_databaseProblem) {
        // Nothing is recorded: the item says so instead of showing a timer it cannot read.
        statusItem.setImage(Platform::SymbolImage::named(QStringLiteral("exclamationmark.triangle")));
        statusItem.setTitle(QString());
        m_timerRefresh.cancel();
    } else if (running) {
        const qint64 seconds = std::max<qint64>(0, running->taskActivity.startDate.secsTo(now));
        const QColor projectColor = running->project ? QColor::fromString(running->project->color) : QColor();
        if (projectColor.isValid() && VantryLegacy::HelperPreferences::sharedInstance().colorStatusItemForCurrentTaskProject())
            statusItem.setImage(tintedSymbol(QStringLiteral("timer"), projectColor));
        else
            statusItem.setImage(Platform::SymbolImage::named(QStringLiteral("timer")));
        statusItem.setTitle(elapsedTimeText(seconds) + QStringLiteral(" · ") + timerName(*running));
        scheduleTimerRefresh();
    } else {
        statusItem.setImage(Platform::SymbolImage::named(QStringLiteral("clock")));
        statusItem.setTitle(QString());
        m_timerRefresh.cancel();
    }

    InfoLogger &logger = infoLogger();
    QString toolTip;
    if (m_databaseProblem)
        toolTip = notRecordingText() + u'\n' + m_databaseProblem->reason;
    else if (!logger.shouldTrack())
        toolTip = VTR("Tracking is paused", "Status Item: Tool tip while app tracking is paused.");
    else if (logger.isIdle())
        toolTip = VTR("Not recording while you are away", "Status Item: Tool tip while the user is idle.");
    else
        toolTip = VTR("Tracking your activities", "Status Item: Tool tip while app tracking runs.");
    if (InfoLoggerCallDetector *calls = logger.callDetector()) {
        if (const auto description = calls->descriptionOfRunningCalls())
            toolTip += u'\n' + *description;
    }
    statusItem.setToolTip(toolTip);

    if (m_databaseProblem) {
        // The two items at the top of the menu tell what the commands below, which need the
        // database and are disabled, are waiting for.
        if (taskInfoMenuItem) {
            taskInfoMenuItem->setTitle(notRecordingText());
            taskInfoMenuItem->setHidden(false);
        }
        if (productivityScoreMenuItem) {
            productivityScoreMenuItem->setTitle(m_databaseProblem->reason);
            productivityScoreMenuItem->setHidden(false);
        }
        return;
    }

    if (taskInfoMenuItem) {
        if (running) {
            const double seconds = double(std::max<qint64>(0, running->taskActivity.startDate.secsTo(now)));
            taskInfoMenuItem->setTitle(VTRF(
                "Timer: %@ (%@)", "Status Menu: Title of the item that shows the running timer's name and elapsed time.",
                timerName(*running), VantryDatabase::DurationFormatter::format(seconds, VantryDatabase::DurationFormatter::Abbreviated)));
            taskInfoMenuItem->setHidden(false);
        } else {
            // The status menu shows this item whatever the provider does; it must not show a
            // timer that has ended.
            taskInfoMenuItem->setTitle(VTR("No Timer Running", "Status Menu: Timer: Title of the timer item while no timer runs."));
            taskInfoMenuItem->setHidden(true);
        }
    }

    if (productivityScoreMenuItem) {
        const std::optional<int> score = database ? todaysScore(database, now) : std::nullopt;
        if (score) {
            productivityScoreMenuItem->setTitle(VTRF("Productivity Score Today: %@%%",
                                                     "Status Menu: Title of the item that shows today's productivity score in percent.",
                                                     QString::number(*score)));
            productivityScoreMenuItem->setHidden(false);
        } else {
            productivityScoreMenuItem->setHidden(true);
        }
    }
}

std::optional<int> StatusItemInfoProvider::todaysScore(const std::shared_ptr<DatabaseWrapper> &database, const QDateTime &now)
{
    const auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    const int hourShift = preferences.hourShift();
    // Finding the start of the day converts to local time a few times over; within the day
    // the score was read for, it is known.
    const bool sameDay = m_score && m_score->hourShift == hourShift && m_score->dayStart <= now && now < m_score->dayEnd;
    const QDateTime dayStart = sameDay ? m_score->dayStart : startOfToday(now, hourShift);
    const bool includeTasks = preferences.includeTaskActivitiesInProductivityScore();
    // The item is seen only in the open menu, which reads the day afresh; the refreshes of the
    // running timer's title in between need not read thousands of rows each time.
    if (!m_highlighted && sameDay && m_score->database.lock() == database && m_score->includeTaskActivities == includeTasks
        && m_score->readAt <= now && m_score->readAt.msecsTo(now) < scoreLifetime.count())
        return m_score->score;
    m_score.reset();
    try {
        const VantryDatabase::DateRange today(dayStart, now);
        const auto apps = std::make_shared<const std::vector<AppActivityWithStrings>>(AppActivityWithStrings::fetch(database->db(), today));
        const auto tasks = std::make_shared<const std::vector<TaskActivity>>(TaskActivity::fetch(database->db(), today, false));
        const auto score = productivityScorePercent(apps, tasks, Project::fetchAll(database->db()), today, includeTasks, now);
        m_score = ScoreMemo{database, hourShift, dayStart, HelperHelper::startOfNextDay(dayStart, hourShift), includeTasks, now, score};
        return score;
    } catch (const std::exception &error) {
        qCWarning(lcStatusItemInfo) << "Could not read today's activities:" << error.what();
        return std::nullopt;
    }
}

void StatusItemInfoProvider::prepareSyncStatusMenuItem(Platform::MenuItem &item)
{
    getSyncStatusDescription(std::nullopt, true, [&item](const std::optional<QString> &text) {
        if (text)
            item.setTitle(*text);
    });
}

void StatusItemInfoProvider::getSyncStatusDescription(std::optional<SyncManager::State> state, bool includeLastSuccessfulSync,
                                                      const std::function<void(const std::optional<QString> &)> &completion)
{
    const auto database = DatabaseWrapper::sharedInstance();
    std::optional<QDateTime> lastSync;
    if (!state) {
        if (!database) {
            completion(std::nullopt);
            return;
        }
        state = database->syncManager().state();
        lastSync = database->syncManager().lastSuccessfulSync();
    }
    QString text;
    switch (*state) {
    case SyncManager::State::unavailable:
        text = VTR("Sync Unavailable", "Status Menu: Sync status when sync cannot run.");
        break;
    case SyncManager::State::idle:
        text = VTR("Synced", "Status Menu: Sync status when nothing is waiting to be synced.");
        break;
    case SyncManager::State::syncing:
        text = VTR("Syncing…", "Status Menu: Sync status while a sync runs.");
        break;
    case SyncManager::State::failed:
        text = VTR("Sync Failed", "Status Menu: Sync status after a failed sync.");
        break;
    }
    if (includeLastSuccessfulSync && lastSync)
        text += QStringLiteral(" (")
                + VTRF("last synced %@", "Status Menu: Part of the sync status: when the last sync succeeded.",
                       QLocale().toString(lastSync->toLocalTime(), QLocale::ShortFormat))
                + u')';
    completion(text);
}

std::optional<int> StatusItemInfoProvider::productivityScorePercent(const AppActivityList &apps, const TaskActivityList &tasks,
                                                                    const std::vector<Project> &projects, const DateRange &range,
                                                                    bool includeTaskActivities, const QDateTime &now)
{
    const auto holder = std::make_shared<const CombinedProjectsHolder>(projects);
    const auto score = productivityScoreOf(apps, tasks, holder, range, includeTaskActivities, now);
    if (!score)
        return std::nullopt;
    return int(std::lround(*score * 100));
}

QString StatusItemInfoProvider::elapsedTimeText(qint64 seconds)
{
    const qint64 minutes = std::max<qint64>(0, seconds) / 60;
    return QString::number(minutes / 60) + u':' + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace VantryUI
