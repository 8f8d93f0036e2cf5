#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "Frameworks/VantryUI/StartOngoingActivityNotification.h"
#include "Frameworks/VantryUI/StopOngoingActivityNotification.h"
#include "Frameworks/VantryUI/TaskActivityEditorPresenter.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <QLoggingCategory>
#include <QObject>

Q_LOGGING_CATEGORY(lcTimer, "vantry.timer")

namespace VantryUI {

using VantryDatabase::DatabaseMutator;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::TaskActivity;

namespace {
const char *const sourceFile = "VantryUI/OngoingTaskActivityManager";
}

OngoingTaskActivityManager::OngoingTaskActivityManager(VantryDatabase::PotentiallyMutableDatabase &db, Mode mode,
                                                       Platform::DistributedNotificationCenter *distributedCenter)
    : m_db(db), m_mode(mode), m_distributedCenter(distributedCenter), m_observerOwner(std::make_unique<QObject>())
{
    if (m_mode != Mode::helper)
        return;
    // The main application does not write timers: it asks the helper, which owns the timer.
    auto &center = m_distributedCenter ? *m_distributedCenter : Platform::DistributedNotificationCenter::defaultCenter();
    center.addObserver(StartOngoingActivityNotification::name, m_observerOwner.get(),
                       [this](const Platform::Notification &n) { handleStartRequest(n.userInfo); });
    center.addObserver(StopOngoingActivityNotification::name, m_observerOwner.get(),
                       [this](const Platform::Notification &n) { handleStopRequest(n.userInfo); });
}

OngoingTaskActivityManager::~OngoingTaskActivityManager() = default;

bool OngoingTaskActivityManager::hasRunningActivity() const
{
    return latestRunningActivity().has_value();
}

std::optional<TaskActivity> OngoingTaskActivityManager::latestRunningActivity() const
{
    try {
        return TaskActivity::fetchRunning(m_db);
    } catch (const std::exception &error) {
        qCWarning(lcTimer) << "Could not read the running timer:" << error.what();
        return std::nullopt;
    }
}

std::optional<TaskActivity> OngoingTaskActivityManager::latestActivity() const
{
    try {
        return TaskActivity::fetchLatestWithStartDateInPast(m_db, false);
    } catch (const std::exception &error) {
        qCWarning(lcTimer) << "Could not read the latest time entry:" << error.what();
        return std::nullopt;
    }
}

std::optional<OngoingTaskActivityInfo> OngoingTaskActivityManager::runningTaskActivityInfo() const
{
    auto running = latestRunningActivity();
    if (!running)
        return std::nullopt;
    OngoingTaskActivityInfo info{*running, std::nullopt};
    if (running->projectID) {
        try {
            info.project = Project::fetch(m_db, *running->projectID);
        } catch (const std::exception &error) {
            qCWarning(lcTimer) << "Could not read the running timer's project:" << error.what();
        }
    }
    return info;
}

std::optional<TaskActivity> OngoingTaskActivityManager::startTaskActivity(const std::optional<QString> &title,
                                                                          std::optional<Identifier<Project>> projectID)
{
    if (m_mode == Mode::mainApplication) {
        StartOngoingActivityNotification request(title, projectID ? std::optional<qint64>(projectID->rawValue) : std::nullopt);
        request.post(m_distributedCenter);
        return std::nullopt;
    }
    std::optional<TaskActivity> started;
    const bool wasRunning = hasRunningActivity();
    const QDateTime now = Platform::Scheduler::shared().now();
    m_db.mutateOrPresentError(sourceFile, __LINE__, [&](DatabaseMutator &mutator) {
        mutator.setUndoActionName(VTR("Start Timer", "Undo: Name of starting a timer."));
        started = mutator.startTaskActivity(title && !title->trimmed().isEmpty() ? title : std::nullopt, projectID, now);
    });
    if (!started)
        return std::nullopt;
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("OngoingTaskActivityManager.startTaskActivity"),
                                             {{QStringLiteral("hasProject"), projectID.has_value()},
                                              {QStringLiteral("hasTitle"), started->title.has_value()},
                                              {QStringLiteral("switched"), wasRunning}});
    postUpdated();
    return started;
}

std::optional<TaskActivity> OngoingTaskActivityManager::stopRunningActivityWithShowNotification(bool showNotification, bool autoStopped)
{
    if (m_mode == Mode::mainApplication) {
        if (hasRunningActivity())
            StopOngoingActivityNotification(showNotification).post(m_distributedCenter);
        return std::nullopt;
    }
    std::optional<TaskActivity> stopped;
    const QDateTime now = Platform::Scheduler::shared().now();
    m_db.mutateOrPresentError(sourceFile, __LINE__, [&](DatabaseMutator &mutator) {
        mutator.setUndoActionName(VTR("Stop Timer", "Undo: Name of stopping a timer."));
        stopped = mutator.stopRunningTaskActivity(now);
    });
    if (!stopped)
        return std::nullopt;
    VantryLegacy::AnalyticsWrapper::logEvent(
        QStringLiteral("OngoingTaskActivityManager.stopRunningActivity"),
        {{QStringLiteral("showNotification"), showNotification}, {QStringLiteral("autoStopped"), autoStopped}});
    if (showNotification) {
        if (m_presenter)
            m_presenter->presentTaskActivityStoppedNotification(*stopped, autoStopped);
        else
            qCInfo(lcTimer) << "Timer stopped; no presenter to tell the user.";
    }
    postUpdated();
    return stopped;
}

std::optional<Identifier<Project>> OngoingTaskActivityManager::suggestedProjectIDForNewTaskActivity() const
{
    if (!VantryLegacy::HelperPreferences::sharedInstance().ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault())
        return std::nullopt;
    const auto latest = latestActivity();
    return latest ? latest->projectID : std::nullopt;
}

void OngoingTaskActivityManager::showEditorToStartTaskActivity()
{
    if (m_mode == Mode::mainApplication) {
        StartOngoingActivityNotification(std::nullopt, std::nullopt, true).post(m_distributedCenter);
        return;
    }
    if (!m_presenter) {
        qCInfo(lcTimer) << "No presenter for the start-timer editor.";
        return;
    }
    m_presenter->presentEditorToStartTaskActivity(suggestedProjectIDForNewTaskActivity());
}

void OngoingTaskActivityManager::editRunningOrLatestTask()
{
    auto entry = latestRunningActivity();
    if (!entry)
        entry = latestActivity();
    if (entry)
        editTaskActivity(*entry, true);
}

void OngoingTaskActivityManager::editTaskActivity(const TaskActivity &taskActivity, bool center)
{
    if (!m_presenter) {
        qCInfo(lcTimer) << "No presenter for the time-entry editor.";
        return;
    }
    m_presenter->presentEditorForTaskActivity(taskActivity, center);
}

void OngoingTaskActivityManager::addTaskActivity(const QDateTime &start, const QDateTime &end)
{
    if (!m_presenter) {
        qCInfo(lcTimer) << "No presenter for the new time-entry editor.";
        return;
    }
    m_presenter->presentEditorToAddTaskActivity(start, end);
}

void OngoingTaskActivityManager::updateEditRunningOrLatestTaskMenuItem(Platform::MenuItem &item) const
{
    if (hasRunningActivity()) {
        item.setTitle(VTR("Edit Running Timer…", "Status Menu: Title of the menu item that edits the running timer."));
        item.setHidden(false);
    } else if (latestActivity()) {
        item.setTitle(VTR("Edit Latest Time Entry…", "Status Menu: Title of the menu item that edits the latest time entry."));
        item.setHidden(false);
    } else {
        item.setHidden(true);
    }
    item.setImage(Platform::SymbolImage::named(QStringLiteral("pencil")));
}

void OngoingTaskActivityManager::postUpdated() const
{
    auto &center = m_distributedCenter ? *m_distributedCenter : Platform::DistributedNotificationCenter::defaultCenter();
    center.post(OngoingTaskActivityManagerUpdatedNotification::notificationName);
}

void OngoingTaskActivityManager::handleStartRequest(const QVariantMap &userInfo)
{
    const auto request = StartOngoingActivityNotification::fromUserInfo(userInfo);
    if (!request) {
        qCWarning(lcTimer) << "Ignoring a malformed start-timer request.";
        return;
    }
    if (request->showEditor()) {
        Platform::NotificationCenter::defaultCenter().post(startTaskRequestedNotification);
        return;
    }
    std::optional<Identifier<Project>> projectID;
    if (request->projectID()) {
        // A project that does not exist (any more) starts the timer without one.
        try {
            if (Project::fetch(m_db, Identifier<Project>(*request->projectID())))
                projectID = Identifier<Project>(*request->projectID());
        } catch (const std::exception &error) {
            qCWarning(lcTimer) << "Could not read the requested project:" << error.what();
        }
    }
    startTaskActivity(request->title(), projectID);
}

void OngoingTaskActivityManager::handleStopRequest(const QVariantMap &userInfo)
{
    const auto request = StopOngoingActivityNotification::fromUserInfo(userInfo);
    if (!request) {
        qCWarning(lcTimer) << "Ignoring a malformed stop-timer request.";
        return;
    }
    stopRunningActivityWithShowNotification(request->showNotification(), false);
}

} // namespace VantryUI
