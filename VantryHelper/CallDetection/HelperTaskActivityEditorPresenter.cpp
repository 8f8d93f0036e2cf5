/*
 * Shows the windows for starting, editing and adding time entries, and posts the notification that
 * a timer has stopped. The editors work on the database of the ongoing-activity manager, and the
 * start editor reports back to that manager through a handler guarded against the presenter's
 * destruction. Each window shown replaces the previous one as the last window.
 */
#include "VantryHelper/CallDetection/HelperTaskActivityEditorPresenter.h"

#include "Frameworks/VantryDatabase/Formatting/DateRounding.h"
#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"

#include <QUuid>

namespace {

// The entries the helper's own editor changes, and those it adds.
const VantryUI::TaskActivityDescriptor::AnalyticsAttributes editingAttributes{true, 1};
const VantryUI::TaskActivityDescriptor::AnalyticsAttributes addingAttributes{false, 1};

// The shared wrapper when it holds the manager's database, so an open editor keeps it alive.
std::shared_ptr<VantryUI::DatabaseWrapper> ownerOf(const VantryDatabase::PotentiallyMutableDatabase &db)
{
    // The addresses are compared, not the contents. When the shared wrapper holds some other
    // database the editor gets a null owner, because keeping that wrapper alive would do nothing
    // for the database the editor uses.
    auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    return wrapper && &wrapper->db() == &db ? wrapper : nullptr;
}

} // namespace

HelperTaskActivityEditorPresenter::HelperTaskActivityEditorPresenter(VantryUI::OngoingTaskActivityManager &manager) : m_manager(manager) { }

HelperTaskActivityEditorPresenter::~HelperTaskActivityEditorPresenter() = default;

void HelperTaskActivityEditorPresenter::presentEditorToStartTaskActivity(
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> suggestedProjectID)
{
    auto *editor = new VantryUI::StartTaskActivityController(m_manager.db());
    editor->setSelectedProjectID(suggestedProjectID);
    // The editor's window can outlast this presenter, so the handler holds a weak reference to the
    // presenter's life token and a plain pointer to the manager, and does not capture this.
    std::weak_ptr<bool> alive = m_alive;
    VantryUI::OngoingTaskActivityManager *manager = &m_manager;
    editor->setStartHandler([alive, manager](const std::optional<QString> &title,
                                             std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID) {
        // The manager is touched only while the token still exists. Once the presenter is gone,
        // the handler does nothing.
        if (alive.lock())
            manager->startTaskActivity(title, projectID);
    });
    m_lastWindow = VantryUI::presentEditorInPopoverSubstituteWindow(editor, true, false);
}

// Unlike the other two editors, this one lets the caller choose whether the window is centred.
void HelperTaskActivityEditorPresenter::presentEditorForTaskActivity(const VantryDatabase::TaskActivity &taskActivity, bool center)
{
    auto *editor = new VantryUI::AddOrEditTaskActivityController(m_manager.db(), editingAttributes);
    editor->configure(taskActivity);
    editor->setDatabaseOwner(ownerOf(m_manager.db()));
    // Without a save handler the editor updates the entry itself and stays open when that fails.
    m_lastWindow = VantryUI::presentEditorInPopoverSubstituteWindow(editor, true, center);
}

void HelperTaskActivityEditorPresenter::presentEditorToAddTaskActivity(const QDateTime &start, const QDateTime &end)
{
    auto *editor = new VantryUI::AddOrEditTaskActivityController(m_manager.db(), addingAttributes);
    // Start and end go through the same rounding, so the editor begins with two times of equal
    // precision.
    editor->setStartDate(VantryDatabase::DateRounding::withoutFractionalSeconds(start));
    editor->setEndDate(VantryDatabase::DateRounding::withoutFractionalSeconds(end));
    editor->configureForAddingTaskActivity(false);
    editor->setDatabaseOwner(ownerOf(m_manager.db()));
    // Without a save handler the editor adds the entry itself.
    m_lastWindow = VantryUI::presentEditorInPopoverSubstituteWindow(editor, true, false);
}

void HelperTaskActivityEditorPresenter::presentTaskActivityStoppedNotification(const VantryDatabase::TaskActivity &taskActivity,
                                                                               bool autoStopped)
{
    // An entry without an end date is measured up to the current time. That time comes from the
    // shared scheduler, so the result follows its clock and not a direct reading of the system's.
    const QDateTime end = taskActivity.endDate.value_or(Platform::Scheduler::shared().now());
    const double seconds = double(taskActivity.startDate.msecsTo(end)) / 1000.0;
    Platform::NotificationContent content;
    content.title = autoStopped ? VTR("Timer Stopped Automatically",
                                      "Timer: Title of the notification when the timer was stopped without the user asking.")
                                : VTR("Timer Stopped", "Timer: Title of the notification when the user stopped the timer.");
    // A start later than the end would give a negative length, which is shown as zero. An entry
    // from 10:00:00 to 10:25:30 passes 1530 seconds to the formatter.
    const QString duration = VantryDatabase::DurationFormatter::format(std::max(0.0, seconds), 4);
    // The title is optional: with one, the body is the title followed by the duration in brackets;
    // without one, it is the duration alone.
    content.body = taskActivity.title
                       ? VTRF("%@ (%@)", "Timer: Body of the timer-stopped notification: the entry's title and its duration.",
                              *taskActivity.title, duration)
                       : duration;
    Platform::NotificationRequest request;
    // A new identifier for each request keeps this notification distinct from those of timers
    // stopped earlier.
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.content = content;
    Platform::UserNotificationCenter::current().add(request);
}
