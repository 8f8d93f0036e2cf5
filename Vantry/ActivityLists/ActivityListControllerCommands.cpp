#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/ActivityListResponder.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/ProjectWrapper.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/BillingStatusVisibility.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Frameworks/VantryUI/Views/BatchCreateTasksBehavior.h"
#include "Frameworks/VantryUI/Views/GroupingEditorController.h"
#include "Frameworks/VantryUI/Views/ProjectSelectionView.h"
#include "Platform/AppKit/Alert.h"
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Localization.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>

using VantryDatabase::AppActivity;
using VantryDatabase::Identifier;
using VantryDatabase::TaskActivity;

namespace {

const char *const sourceFile = "Vantry/ActivityListController";

std::optional<bool> &billingStatusOverride()
{
    static std::optional<bool> shows;
    return shows;
}

bool optionKeyPressed()
{
    return Platform::Application::currentModifierFlags().testFlag(Platform::ModifierFlag::Option);
}

QString noProjectTitle()
{
    return VTR("No Project", "Activity List Context Menu: Title of the entry that removes the project.");
}

std::optional<VantryDatabase::BillingStatus> billingStatusOfItem(const Platform::MenuItem &item)
{
    const QVariant object = item.representedObject();
    if (object.typeId() != QMetaType::QString)
        return std::nullopt;
    return VantryDatabase::BillingStatus(object.toString());
}

} // namespace

bool ActivityListController::shouldShowBillingStatus(VantryDatabase::PotentiallyMutableDatabase &db)
{
    if (const auto decided = billingStatusOverride())
        return *decided;
    return VantryUI::shouldShowBillingStatus(db);
}

void ActivityListController::setShouldShowBillingStatusForTesting(std::optional<bool> shows)
{
    billingStatusOverride() = shows;
}

// Selection helpers -------------------------------------------------------------------------

std::vector<ActivityListDisplayable> ActivityListController::clickedOrSelectedDisplayables() const
{
    std::vector<ActivityListDisplayable> result;
    if (!m_activityHolder)
        return result;
    for (const auto &item : clickedOrSelectedItems())
        if (auto displayable = m_activityHolder->displayable(item))
            result.push_back(std::move(*displayable));
    return result;
}

std::vector<VantryUI::ActivityWrapper> ActivityListController::clickedOrSelectedActivities() const
{
    std::vector<VantryUI::ActivityWrapper> result;
    for (const auto &item : clickedOrSelectedDisplayables())
        result.insert(result.end(), item.containedActivities.begin(), item.containedActivities.end());
    return result;
}

std::vector<TaskActivity> ActivityListController::clickedOrSelectedTaskActivities() const
{
    std::vector<TaskActivity> result;
    for (const auto &activity : clickedOrSelectedActivities())
        if (const auto *task = activity.taskActivity())
            result.push_back(*task);
    return result;
}

QStringList ActivityListController::clickedOrSelectedKeywords() const
{
    QStringList result;
    for (const auto &item : clickedOrSelectedDisplayables())
        if (item.keyword)
            result.append(*item.keyword);
    return result;
}

std::vector<VantryDatabase::AppActivityWithStrings> ActivityListController::clickedOrSelectedAppActivities() const
{
    std::vector<VantryDatabase::AppActivityWithStrings> result;
    for (const auto &item : clickedOrSelectedDisplayables())
        for (const auto &activity : item.containedActivities)
            if (const auto *app = activity.appActivity())
                result.push_back(*app);
    return result;
}

// Menus -------------------------------------------------------------------------------------

std::shared_ptr<Platform::Menu> ActivityListController::projectAssignmentMenu()
{
    if (!db)
        return nullptr;
    const auto holder = db->combinedProjectsHolderRelay().value();
    if (!holder || holder->projectsByID().isEmpty())
        return nullptr;
    auto menu = Platform::Menu::create();
    QPointer<ActivityListController> weak(this);
    VantryUI::ProjectSelectionView::addProjects(
        holder.get(), db->currentTeamMembershipRelay().value(), *menu, QStringLiteral("assignClickedOrSelectedActivitiesToProject:"),
        [weak](Platform::MenuItem &item) {
            if (weak)
                weak->assignClickedOrSelectedActivitiesToProject(item);
        },
        noProjectTitle(), false);
    return menu;
}

std::shared_ptr<Platform::Menu> ActivityListController::billingStatusMenu(const std::vector<TaskActivity> &entries)
{
    auto menu = Platform::Menu::create();
    // The absence of a status counts as a value of its own.
    QSet<QString> statuses;
    bool someWithout = false;
    for (const TaskActivity &entry : entries) {
        if (entry.billingStatus)
            statuses.insert(entry.billingStatus->rawValue());
        else
            someWithout = true;
    }
    const qsizetype values = statuses.size() + (someWithout ? 1 : 0);
    QPointer<ActivityListController> weak(this);
    for (const auto status : VantryDatabase::billingStatusDefaultCases()) {
        const QString raw = VantryDatabase::BillingStatus(status).rawValue();
        auto item = menu->addItem(VantryDatabase::localizedTitle(status),
                                  QStringLiteral("setBillingStatusForClickedOrSelectedTaskActivities:"),
                                  [weak](Platform::MenuItem &chosen) {
                                      if (weak)
                                          weak->setBillingStatusForClickedOrSelectedTaskActivities(chosen);
                                  });
        item->setRepresentedObject(raw);
        item->setValidator(this);
        if (values >= 2)
            item->setState(statuses.contains(raw) ? Platform::ControlStateValue::Mixed : Platform::ControlStateValue::Off);
        else if (values == 1 && !someWithout)
            item->setState(statuses.contains(raw) ? Platform::ControlStateValue::On : Platform::ControlStateValue::Off);
        else
            item->setState(Platform::ControlStateValue::Off);
    }
    return menu;
}

void ActivityListController::buildContextMenu(Platform::Menu &menu)
{
    menu.removeAllItems();
    const std::vector<ActivityListDisplayable> items = clickedOrSelectedDisplayables();
    QPointer<ActivityListController> weak(this);
    using Group = QList<std::shared_ptr<Platform::MenuItem>>;
    const auto item = [&](const QString &title, const QString &action, std::function<void(ActivityListController &)> command,
                          const QString &image) {
        auto created = Platform::MenuItem::create(title, action, [weak, command](Platform::MenuItem &) {
            if (weak)
                command(*weak);
        });
        created->setImage(Platform::SymbolImage::named(image));
        return created;
    };
    const auto parent = [&](const QString &title, std::shared_ptr<Platform::Menu> submenu, const QString &symbol) {
        auto created = Platform::MenuItem::create(title);
        created->setSubmenu(std::move(submenu));
        created->setImage(Platform::SymbolImage::named(symbol));
        return created;
    };

    Group timer, assign, create, hide, edit;
    if (items.size() == 1 && items.front().hierarchyNode && items.front().hierarchyNode->timerSuggestion())
        timer.append(item(VTR("Start Timer…", "Activity List Context Menu: Title of the menu item that lets the user start a timer."),
                          QStringLiteral("startTimerForClickedItem:"), &ActivityListController::startTimerForClickedItem,
                          QStringLiteral("custom.clock.badge.play")));

    const auto activities = clickedOrSelectedActivities();
    if (!activities.empty())
        if (auto submenu = projectAssignmentMenu())
            assign.append(parent(VTR("Assign to Project", "Activity List Context Menu: Title of the menu item that lets the "
                                                          "user select a project to assign activities to."),
                                 std::move(submenu), QStringLiteral("arrow.forward.folder")));
    if (const auto entries = clickedOrSelectedTaskActivities(); !entries.empty() && db && shouldShowBillingStatus(*db))
        assign.append(parent(VTR("Set Billing Status", "Activity List Context Menu: Title of the menu item that lets the user "
                                                       "change billing status."),
                             billingStatusMenu(entries), QStringLiteral("dollarsign.circle")));

    if (std::any_of(activities.begin(), activities.end(), [](const auto &a) { return a.appActivity() != nullptr; }))
        create.append(item(VTR("Create Time Entries", "Activity List Context Menu: Context menu item for batch creating time "
                                                      "entries for selected activities."),
                           QStringLiteral("requestCreateTasksFromSelectedActivities:"),
                           &ActivityListController::requestCreateTasksFromSelectedActivities,
                           QStringLiteral("custom.clock.badge.ellipsis")));

    if (!clickedOrSelectedKeywords().isEmpty())
        hide.append(item(VTR("Hide Keyword", "Activity List Context Menu: Context menu item for hiding keywords."),
                         QStringLiteral("hideClickedOrSelectedKeywords:"), &ActivityListController::hideClickedOrSelectedKeywords,
                         QStringLiteral("eye.slash")));

    if (items.size() == 1) {
        const ActivityListDisplayable &only = items.front();
        const QString editTitle = VTR("Edit", "Activity List Context Menu: Context menu item for editing.");
        if (representedStoredProject(only))
            edit.append(item(
                editTitle, QStringLiteral("editClickedProject:"), [](ActivityListController &list) { list.editClickedProject(); },
                QStringLiteral("pencil")));
        else if (only.activities.size() == 1 && only.activities.front().taskActivity())
            edit.append(item(editTitle, QStringLiteral("editClickedTaskActivity:"), &ActivityListController::editClickedTaskActivity,
                             QStringLiteral("pencil")));
        if (only.isTitleNode)
            edit.append(item(
                VTR("Rename", "Activity List Context Menu: Context menu item for renaming one or more time entries."),
                QStringLiteral("editClickedTaskActivityTitle:"), [](ActivityListController &list) { list.editClickedTaskActivityTitle(); },
                QStringLiteral("text.cursor")));
    }
    if (std::any_of(items.begin(), items.end(), [](const auto &i) { return !i.batchDeletables.empty(); }))
        edit.append(item(VTR("Delete", "Activity List Context Menu: Context menu item to delete a timeline element."),
                         QStringLiteral("deleteClickedOrSelectedItems:"), &ActivityListController::deleteClickedOrSelectedItems,
                         QStringLiteral("trash")));
    if (!items.empty()) {
        auto copyItem = item(VTR("Copy", "Activity List Context Menu: Context menu item to copy selected items to pasteboard."),
                             QStringLiteral("copy:"), &ActivityListController::copy, QStringLiteral("document.on.document"));
        copyItem->setKeyEquivalent(QStringLiteral("c"));
        edit.append(copyItem);
    }

    bool first = true;
    for (const Group *group : {&timer, &assign, &create, &hide, &edit}) {
        if (group->isEmpty())
            continue;
        if (!first)
            menu.addSeparator();
        first = false;
        for (const auto &entry : *group)
            menu.addItem(entry);
    }
}

std::optional<VantryDatabase::Project> ActivityListController::representedStoredProject(const ActivityListDisplayable &item) const
{
    if (!item.representedProject || !db)
        return std::nullopt;
    const auto holder = db->combinedProjectsHolderRelay().value();
    const auto wrapper = holder ? holder->wrapper(*item.representedProject) : nullptr;
    return wrapper ? wrapper->backingEntity() : std::nullopt;
}

bool ActivityListController::validateMenuItem(Platform::MenuItem &item)
{
    const QString action = item.actionName();
    if (action == u"deleteClickedOrSelectedItems:") {
        const auto items = clickedOrSelectedDisplayables();
        return std::any_of(items.begin(), items.end(), [](const auto &i) { return !i.batchDeletables.empty(); });
    }
    if (action == u"requestCreateTasksFromSelectedActivities:")
        return !clickedOrSelectedAppActivities().empty();
    if (action == u"assignToProjectParentPlaceholder:") {
        item.setImage(Platform::SymbolImage::named(QStringLiteral("7.calendar")));
        if (!clickedOrSelectedActivities().empty())
            if (auto submenu = projectAssignmentMenu()) {
                item.setSubmenu(std::move(submenu));
                return true;
            }
        item.setSubmenu(nullptr);
        return false;
    }
    if (action == u"setBillingStatusParentPlaceholder:") {
        if (!db || !shouldShowBillingStatus(*db)) {
            item.setHidden(true);
            item.setSubmenu(nullptr);
            return false;
        }
        item.setHidden(false);
        if (const auto entries = clickedOrSelectedTaskActivities(); !entries.empty()) {
            item.setSubmenu(billingStatusMenu(entries));
            return true;
        }
        item.setSubmenu(nullptr);
        return false;
    }
    return true;
}

// Assigning ---------------------------------------------------------------------------------

void ActivityListController::assignClickedOrSelectedActivitiesToProject(const Platform::MenuItem &item)
{
    const bool option = optionKeyPressed();
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("ActivityListController.assignClickedOrSelectedActivitiesToProject"),
                                             {{QStringLiteral("optionKeyPressed"), option}},
                                             VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    if (!db)
        return;
    const auto holder = db->combinedProjectsHolderRelay().value();
    if (!holder)
        return;
    std::shared_ptr<const VantryDatabase::ProjectWrapper> target = holder->wrapper(Identifier<VantryDatabase::Project>(item.tag()));
    if (!target)
        target = holder->rootWithoutProject();
    if (!target)
        return;
    const auto activities = clickedOrSelectedActivities();
    if (activities.empty())
        return;
    const auto items = clickedOrSelectedDisplayables();
    db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &mutator) {
        assignActivitiesToProject(mutator, activities, *target, option, items);
    });
}

void ActivityListController::assignActivitiesToProject(VantryDatabase::DatabaseMutator &mutator,
                                                       const std::vector<VantryUI::ActivityWrapper> &activities,
                                                       const VantryDatabase::ProjectWrapper &project, bool optionKeyPressed,
                                                       const std::vector<ActivityListDisplayable> &items)
{
    const auto &backing = project.backingEntity();
    const std::optional<Identifier<VantryDatabase::Project>> projectID = backing ? std::optional(backing->id) : std::nullopt;
    std::vector<Identifier<AppActivity>> apps;
    std::vector<Identifier<TaskActivity>> tasks;
    for (const auto &deletable : batchDeletablesForActivities(activities)) {
        if (deletable.kind == ActivityBatchDeletable::Kind::AppActivity)
            apps.push_back(Identifier<AppActivity>(deletable.id));
        else
            tasks.push_back(Identifier<TaskActivity>(deletable.id));
    }
    if (!apps.empty())
        AppActivity::SetProjectID(projectID, apps).enforcePermissionsAndApply(mutator);
    if (!tasks.empty())
        TaskActivity::SetProjectID(projectID, tasks).enforcePermissionsAndApply(mutator);
    if (!optionKeyPressed || !backing)
        return;
    std::vector<VantryDatabase::Predicate> rules;
    for (const auto &item : items)
        rules.insert(rules.end(), item.pasteboardWrappables.begin(), item.pasteboardWrappables.end());
    if (rules.empty())
        return;
    std::vector<VantryDatabase::Predicate> operands;
    if (backing->predicate)
        operands.push_back(VantryDatabase::Predicate::fromStored(*backing->predicate));
    operands.insert(operands.end(), rules.begin(), rules.end());
    const auto merged = VantryDatabase::Predicate::mergeAsOrPredicate(operands);
    // Changing a team project's rule needs the team's permission, as editing it does.
    mutator.requirePermission(backing->membershipID, VantryDatabase::TeamMembership::Permission::EditProjects);
    backing->setPredicate(mutator, merged ? std::optional(merged->toStored()) : std::nullopt);
}

// Time entries ------------------------------------------------------------------------------

void ActivityListController::requestCreateTasksFromSelectedActivities()
{
    if (ActivityListResponder *responder = ActivityListResponder::forWidget(m_outlineView ? m_outlineView.data() : nullptr))
        responder->createTasksFromSelectedActivitiesRequested(this);
    else
        Q_EMIT createTasksFromSelectedActivitiesRequested(this);
}

void ActivityListController::createTimeEntriesFromSelectedActivities(const std::optional<VantryDatabase::Project> &suggestedProject)
{
    if (!db || !queueForLongRunningTasks || !m_activityHolder)
        return;
    const auto ranges = getDateRangesForItems(*m_activityHolder, clickedOrSelectedItems());
    if (ranges.empty())
        return;
    qint64 start = ranges.front().startMs(), end = ranges.front().endMs();
    for (const auto &range : ranges) {
        start = std::min(start, range.startMs());
        end = std::max(end, range.endMs());
    }
    auto activities = clickedOrSelectedAppActivities();
    std::stable_sort(activities.begin(), activities.end(),
                     [](const auto &a, const auto &b) { return a.fastStartDate() < b.fastStartDate(); });
    if (activities.empty())
        return;
    VantryUI::BatchCreateTasksBehavior::createTasks(*db, activities, VantryDatabase::DateRange::fromMilliseconds(start, end),
                                                    suggestedProject, optionKeyPressed(), queueForLongRunningTasks, this);
}

// Deleting, hiding keywords, billing status -------------------------------------------------

void ActivityListController::deleteClickedOrSelectedItems()
{
    if (!db || !view() || !view()->window())
        return;
    std::vector<ActivityBatchDeletable> deletables;
    for (const auto &item : clickedOrSelectedDisplayables())
        deletables.insert(deletables.end(), item.batchDeletables.begin(), item.batchDeletables.end());
    confirmActivityDeletion(*db, view()->window(), deletables);
}

void ActivityListController::hideClickedOrSelectedKeywords()
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("ActivityListController.hideClickedOrSelectedKeywords"), {}, false);
    auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    const QStringList current = preferences.ignoredActivityKeywords();
    QSet<QString> keywords(current.begin(), current.end());
    for (const QString &keyword : clickedOrSelectedKeywords())
        keywords.insert(keyword.toLower());
    QStringList sorted(keywords.begin(), keywords.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; });
    preferences.setIgnoredActivityKeywords(sorted);
}

void ActivityListController::setBillingStatusForClickedOrSelectedTaskActivities(const Platform::MenuItem &item)
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("ActivityListController.setBillingStatusForClickedOrSelectedTaskActivities"),
                                             {}, false);
    const auto status = billingStatusOfItem(item);
    if (!status || !db || !shouldShowBillingStatus(*db))
        return;
    const auto entries = clickedOrSelectedTaskActivities();
    if (entries.empty())
        return;
    std::vector<Identifier<TaskActivity>> ids;
    for (const TaskActivity &entry : entries)
        ids.push_back(entry.id);
    std::sort(ids.begin(), ids.end(), [](const auto &a, const auto &b) { return a.rawValue < b.rawValue; });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &mutator) {
        TaskActivity::bulkUpdate(TaskActivity::PropertyBagField::BillingStatus, status->rawValue(), ids).enforcePermissionsAndApply(mutator);
    });
}

void confirmActivityDeletion(VantryDatabase::PotentiallyMutableDatabase &db, QWidget *window,
                             const std::vector<ActivityBatchDeletable> &deletables)
{
    if (deletables.empty())
        return;
    qsizetype apps = 0, tasks = 0;
    for (const auto &deletable : deletables)
        (deletable.kind == ActivityBatchDeletable::Kind::AppActivity ? apps : tasks) += 1;
    Platform::Alert alert;
    QString message;
    if (tasks == 0)
        message = apps == 1 ? VTR("Do you want to delete this activity?", "Activity List: Alert to confirm deleting one activity.")
                            : VTRF("Do you want to delete these %@ activities?",
                                   "Activity List: Alert to confirm deleting several activities (count).", QString::number(apps));
    else if (apps == 0)
        message = tasks == 1 ? VTR("Do you want to delete this time entry?", "Activity List: Alert to confirm deleting one time entry.")
                             : VTRF("Do you want to delete these %@ time entries?",
                                    "Activity List: Alert to confirm deleting several time entries (count).", QString::number(tasks));
    else
        message = VTRF("Do you want to delete these %@ activities and time entries?",
                       "Activity List: Alert to confirm deleting activities and time entries together (count).",
                       QString::number(apps + tasks));
    alert.setMessageText(message);
    alert.setInformativeText(VTR("You can undo this with Edit > Undo.", "Activity List: Alert to confirm deleting (message)."));
    alert.addButton(VTR("Delete", "Activity List: Button to confirm deletion."));
    alert.addButton(VTR("Cancel", "Activity List: Cancel button."));
    VantryDatabase::PotentiallyMutableDatabase *database = &db;
    alert.beginSheetModal(window, [database, deletables](Platform::ModalResponse response) {
        if (response != Platform::AlertFirstButtonReturn)
            return;
        std::vector<Identifier<AppActivity>> appIDs;
        std::vector<Identifier<TaskActivity>> taskIDs;
        for (const auto &deletable : deletables) {
            if (deletable.kind == ActivityBatchDeletable::Kind::AppActivity)
                appIDs.push_back(Identifier<AppActivity>(deletable.id));
            else
                taskIDs.push_back(Identifier<TaskActivity>(deletable.id));
        }
        database->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            m.setUndoActionName(VTR("Delete", "Undo: Name of deleting activities and time entries."));
            if (!appIDs.empty())
                m.deleteAppActivities(appIDs);
            if (!taskIDs.empty())
                m.deleteTaskActivities(taskIDs);
        });
    });
}

// Editing single rows ------------------------------------------------------------------------

namespace {

// The one targeted item and its row, or nothing.
struct SingleTarget {
    ActivityHolder::Item item;
    ActivityListDisplayable displayable;
    int row = -1;
};

} // namespace

static std::optional<SingleTarget> singleTarget(const ActivityListController &list)
{
    const auto items = list.clickedOrSelectedItems();
    if (items.size() != 1 || !list.outlineView() || !list.activityHolder())
        return std::nullopt;
    const int row = list.outlineView()->rowForItem(items.front());
    auto displayable = list.activityHolder()->displayable(items.front());
    if (row < 0 || !displayable)
        return std::nullopt;
    return SingleTarget{items.front(), std::move(*displayable), row};
}

static QRect rectOfRow(const NoGridInEmptyRowsOutlineView &outline, int row)
{
    QRect rect = outline.visualRect(outline.indexAtRow(row));
    rect.setLeft(0);
    rect.setRight(outline.viewport()->width());
    return rect;
}

bool ActivityListController::editClickedProject()
{
    const auto target = singleTarget(*this);
    if (!target || !db)
        return false;
    const auto project = representedStoredProject(target->displayable);
    if (!project)
        return false;
    m_groupingEditorPopover = VantryUI::GroupingEditorController::edit(*project, false, db, rectOfRow(*m_outlineView, target->row),
                                                                       m_outlineView->viewport());
    return true;
}

void ActivityListController::editClickedTaskActivity()
{
    const auto target = singleTarget(*this);
    if (!target || !db)
        return;
    const auto &contained = target->displayable.containedActivities;
    if (contained.size() != 1 || !contained.front().taskActivity())
        return;
    const auto id = contained.front().taskActivity()->id;
    VantryDatabase::PotentiallyMutableDatabase *database = db;
    // Read afresh: the entry may have changed or gone since the list was made.
    const auto fresh = db->fetchOrPresentErrorAndReturnNil(sourceFile, __LINE__,
                                                           [database, id] { return TaskActivity::fetch(*database, id, false); });
    if (!fresh || !*fresh)
        return;
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("ActivityListController.editClickedTaskActivity"), {}, false);
    VantryUI::TaskActivityDescriptor::AnalyticsAttributes attributes;
    attributes.isEditing = true;
    auto *editor = new VantryUI::AddOrEditTaskActivityController(*db, attributes);
    editor->configure(**fresh);
    const TaskActivity entry = **fresh;
    editor->setSaveHandler([database, entry](const VantryUI::TaskActivityDescriptor &descriptor) {
        database->mutateAsynchronouslyOrPresentError(sourceFile, __LINE__, [descriptor, entry](VantryDatabase::DatabaseMutator &m) {
            TaskActivity edited = entry;
            descriptor.updateExisting(m, edited, false);
        });
    });
    QWidget *window = VantryUI::PopoverSubstituteWindow::presentBeside(editor, rectOfRow(*m_outlineView, target->row),
                                                                       m_outlineView->viewport(), VantryUI::PopoverEdge::maxX);
    editor->setHostWindow(window, true);
    m_taskActivityEditorPopover = window;
}

void ActivityListController::startTimerForClickedItem()
{
    const auto target = singleTarget(*this);
    if (!target || !db || !target->displayable.hierarchyNode)
        return;
    const auto suggestion = target->displayable.hierarchyNode->timerSuggestion();
    if (!suggestion)
        return;
    std::optional<Identifier<VantryDatabase::Project>> project;
    if (suggestion->projectID)
        project = Identifier<VantryDatabase::Project>(*suggestion->projectID);
    m_taskActivityEditorPopover = VantryUI::StartTaskActivityController::presentForSendingNotification(
        *db, rectOfRow(*m_outlineView, target->row), m_outlineView->viewport(), VantryUI::PopoverEdge::maxY, project, suggestion->title);
}

bool ActivityListController::editClickedTaskActivityTitle()
{
    const auto target = singleTarget(*this);
    if (!target || !target->displayable.isTitleNode)
        return false;
    const int column = m_outlineView->itemModel().columnForIdentifier(detailsColumnIdentifier());
    if (column < 0)
        return false;
    const QModelIndex index = m_outlineView->indexAtRow(target->row).siblingAtColumn(column);
    const QRect rect = m_outlineView->visualRect(index);
    if (!rect.isValid())
        return false;
    // A field over the details cell; ending the edit (Return or leaving it) writes the title.
    auto *editor = new QLineEdit(m_outlineView->viewport());
    editor->setObjectName(QStringLiteral("activityListRenameField"));
    editor->setAccessibleName(VTR("Title", "Activity List: Accessible name of the field that renames time entries."));
    editor->setGeometry(rect);
    editor->setText(target->displayable.taskTitle.value_or(QString()));
    editor->selectAll();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    const ActivityHolder::Item item = target->item;
    QPointer<ActivityListController> weak(this);
    QPointer<QLineEdit> field(editor);
    connect(editor, &QLineEdit::editingFinished, this, [weak, field, item] {
        if (weak && field)
            weak->commitRename(field, item);
    });
    return true;
}

void ActivityListController::commitRename(QLineEdit *editor, const ActivityHolder::Item &item)
{
    if (!editor || editor->property("committed").toBool())
        return;
    editor->setProperty("committed", true);
    editor->setObjectName(QString());
    const QString title = editor->text();
    editor->hide();
    editor->deleteLater();
    if (!db || !m_activityHolder)
        return;
    const auto displayable = m_activityHolder->displayable(item);
    if (!displayable || !displayable->isTitleNode)
        return;
    std::vector<Identifier<TaskActivity>> ids;
    for (const auto &activity : displayable->containedActivities)
        if (const auto *task = activity.taskActivity())
            ids.push_back(task->id);
    db->mutateAsynchronouslyOrPresentError(sourceFile, __LINE__, [title, ids](VantryDatabase::DatabaseMutator &m) {
        TaskActivity::SetTitle(title, ids).enforcePermissionsAndApply(m);
    });
    if (m_outlineView)
        m_outlineView->setFocus(Qt::OtherFocusReason);
}

void ActivityListController::doubleClick()
{
    const auto target = singleTarget(*this);
    if (!target)
        return;
    if (editClickedProject() || editClickedTaskActivityTitle())
        return;
    const auto &contained = target->displayable.containedActivities;
    if (contained.size() == 1 && contained.front().taskActivity()) {
        editClickedTaskActivity();
        return;
    }
    if (!target->displayable.externalLocation)
        return;
    const QString &location = *target->displayable.externalLocation;
    const QUrl url(location);
    if (!url.scheme().isEmpty() && url.scheme() != u"file" && location.contains(u':')) {
        QDesktopServices::openUrl(url);
        return;
    }
    const QUrl file = url.scheme() == u"file" ? url : QUrl::fromLocalFile(location);
    const bool openDirectly = VantryLegacy::MainAppPreferences::sharedInstance()
                                  .getBool(QStringLiteral("ActivityListController_openFilesDirectly"))
                                  .value_or(false);
    // Revealing means showing the folder that holds the document.
    QDesktopServices::openUrl(openDirectly ? file : QUrl::fromLocalFile(QFileInfo(file.toLocalFile()).absolutePath()));
}
