// The grouping list's context menu and the commands it offers.

#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryUI/ProjectColorChooser.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/FiltersHolder.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ReapplyRulesBehavior.h"
#include "Frameworks/VantryUI/Editors/StartTaskActivityController.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/GroupingEditorController.h"
#include "Frameworks/VantryUI/Views/Hint.h"
#include "Frameworks/VantryUI/Views/HintCriteria.h"

#include "Platform/AppKit/Alert.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/Pasteboard.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Localization.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

using VantryDatabase::Filter;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryDatabase::ProjectWrapper;
using VantryDatabase::TeamMembership;

// Passed with __LINE__ to the mutation calls below, so that each call states the place it was made
// from.
const char *const sourceFile = "Vantry/GroupingListViewController";

// Empty both for a row that is not a project and for a project wrapper without a stored entity.
// The commands below rely on this to skip rows that have nothing in the database to edit, delete
// or start a timer for.
std::optional<Project> storedProject(const GroupingListElement &element)
{
    return element.projectWrapper() ? element.projectWrapper()->backingEntity() : std::nullopt;
}

// The filter counterpart of storedProject. An element that gives nothing from either helper is
// left out of deletion and opens no editor.
std::optional<Filter> storedFilter(const GroupingListElement &element)
{
    return element.filterWrapper() ? element.filterWrapper()->backingEntity() : std::nullopt;
}

} // namespace

// Read once per menu build; the add helper in buildGroupingListMenu attaches a symbol only while
// this answers true.
bool GroupingListViewController::menuItemsShowImages()
{
    return true;
}

// Building at opening time matters because the items depend on the clicked row, the selection,
// permissions and the archived setting, all of which may have changed since the menu was last
// open.
void GroupingListViewController::menuNeedsUpdate(Platform::Menu &menu)
{
    buildGroupingListMenu(menu);
}

// Re-applying rules stays disabled until the activities have finished loading, since it works on
// the visible ones. Every other item is enabled whenever it is present: buildGroupingListMenu
// leaves out what does not apply instead of disabling it.
bool GroupingListViewController::validateMenuItem(Platform::MenuItem &item)
{
    if (item.actionName() == QLatin1String("reapplyRulesForSelectedProjects:"))
        return m_hasFinishedLoadingActivities.value();
    return true;
}

// Works from two scopes. The clicked row decides on items such as renaming, editing and sorting,
// while the targets (the clicked row or the whole selection) decide on archiving, re-applying
// rules and migrating. The commands look up the row or the targets again when they run, so the
// menu hands them no elements.
void GroupingListViewController::buildGroupingListMenu(Platform::Menu &menu)
{
    menu.removeAllItems();
    // The old items are already gone at this point, so a click outside the rows leaves an empty
    // menu, without even the archived-projects checkbox.
    const auto clicked = clickedElement();
    if (!clicked)
        return;
    const GroupingListElement &element = *clicked;
    const bool editable = element.isTitleEditable();
    const auto &wrapper = element.projectWrapper();
    // A row may have a project wrapper but no stored project. Such a row can still offer a new
    // sub-project or sorting, which test the wrapper, but not archiving or a timer, which test
    // this value.
    const auto stored = storedProject(element);
    // Without a model no permission is assumed, so the items that change projects are left out.
    const bool perm = m_model && m_model->permissionAvailable(TeamMembership::Permission::EditProjects, element);
    const QList<GroupingListElement> targets = clickedOrSelectedItems();
    QList<std::shared_ptr<const ProjectWrapper>> targetProjects;
    bool hasRules = false;
    // Collects the projects among the targets and notes whether at least one stored project has a
    // predicate. With three projects selected of which one has rules, the re-apply item appears;
    // filters in the selection are passed over.
    for (const GroupingListElement &target : targets) {
        if (!target.projectWrapper())
            continue;
        targetProjects.append(target.projectWrapper());
        if (const auto project = target.projectWrapper()->backingEntity(); project && project->predicate)
            hasRules = true;
    }
    const bool archivable = canArchiveProjects(targetProjects);
    const bool images = menuItemsShowImages();
    // The item handlers are kept by the menu, which is handed out as a shared pointer and may
    // outlive this controller. They therefore test this pointer before calling a command.
    QPointer<GroupingListViewController> weak(this);

    // Adds one item that calls a member function without arguments. The action name goes along
    // because validateMenuItem recognises items by it, so the two strings must stay equal. The
    // item is returned so that a caller can adjust it, as the archived-projects checkbox does with
    // its state.
    const auto add = [&](const QString &title, const QString &action, void (GroupingListViewController::*command)(), const QString &image) {
        auto item = menu.addItem(title, action, [weak, command](Platform::MenuItem &) {
            if (weak)
                (weak.data()->*command)();
        });
        if (images && !image.isEmpty())
            item->setImage(Platform::SymbolImage::named(image));
        return item;
    };

    if (perm && wrapper)
        add(VTR("New Sub-Project…", "Grouping List: Context menu item for creating a sub-project."), QStringLiteral("createSubItem:"),
            &GroupingListViewController::createSubItem, QStringLiteral("custom.folder.badge.plus"));
    if (editable && perm)
        add(VTR("Rename…", "Grouping List: Context menu item for renaming."), QStringLiteral("renameClickedItem:"),
            &GroupingListViewController::renameClickedItem, QStringLiteral("text.cursor"));
    // Editing asks only for an editable title, not for the edit permission that renaming,
    // duplicating and deleting need.
    if (editable)
        add(VTR("Edit…", "Grouping List: Context menu item for editing a grouping list item."), QStringLiteral("editClickedItem:"),
            &GroupingListViewController::editClickedItem, QStringLiteral("pencil"));
    if (editable && perm)
        add(VTR("Duplicate", "Grouping List: Context menu item for duplicating a grouping list item."),
            QStringLiteral("duplicateClickedItem:"), &GroupingListViewController::duplicateClickedItem,
            QStringLiteral("plus.square.on.square"));
    // The permission covers all targeted projects through canArchiveProjects, but the wording
    // comes from the clicked project alone.
    if (editable && archivable && stored) {
        if (stored->isArchived)
            add(VTR("Unarchive", "Grouping List: Context menu item for unarchiving a grouping list item."),
                QStringLiteral("toggleClickedItemArchived:"), &GroupingListViewController::toggleClickedItemArchived,
                QStringLiteral("tray.and.arrow.up"));
        else
            add(VTR("Archive", "Grouping List: Context menu item for archiving a grouping list item."),
                QStringLiteral("toggleClickedItemArchived:"), &GroupingListViewController::toggleClickedItemArchived,
                QStringLiteral("tray.and.arrow.down"));
    }
    if (perm && wrapper && wrapper->canSortChildrenAlphabetically())
        add(VTR("Order Sub-Projects Alphabetically",
                "Grouping List: Context menu item for sorting a grouping list item's children alphabetically."),
            QStringLiteral("sortClickedItemsChildrenAlphabetically:"), &GroupingListViewController::sortClickedItemsChildrenAlphabetically,
            QStringLiteral("arrow.up.arrow.down"));
    // The permission tested here is the clicked row's. Other selected rows may belong to other
    // teams, which is why confirmDeletion requires the permission again for each project it
    // deletes.
    if (editable && perm)
        add(VTR("Delete", "Grouping List: Context menu item for deleting."), QStringLiteral("deleteClickedItem:"),
            &GroupingListViewController::deleteClickedItem, QStringLiteral("trash"));
    if (editable && stored) {
        menu.addSeparator();
        add(VTR("Start Timer…", "Grouping List: Title of the menu item that lets the user start a timer."),
            QStringLiteral("startTimerForClickedProject:"), &GroupingListViewController::startTimerForClickedProject,
            QStringLiteral("custom.clock.badge.play"));
    }
    if (hasRules) {
        menu.addSeparator();
        add(VTR("Re-Apply Rules to Visible Activities", "Grouping List: Context menu item for re-applying rules to project selection."),
            QStringLiteral("reapplyRulesForSelectedProjects:"), &GroupingListViewController::reapplyRulesForSelectedProjects,
            QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90"));
    }

    const auto memberships = m_db ? m_db->teamMembershipsHolderRelay().value() : nullptr;
    // std::all_of answers true for an empty list, so the emptiness test is needed to keep the
    // migration items away when no project is targeted. A single team project among the targets
    // hides them all.
    const bool allPersonal = !targetProjects.isEmpty()
                             && std::all_of(targetProjects.begin(), targetProjects.end(),
                                            [](const auto &project) { return !project->membershipID(); });
    if (allPersonal && memberships) {
        bool separated = false;
        for (const TeamMembership &membership : memberships->memberships()) {
            if (!membership.hasPermission(TeamMembership::Permission::EditProjects))
                continue;
            // Puts one separator before the first team that passes the permission test and none if
            // no team does. With two such teams, the first exchange yields false and adds the
            // separator, the second yields true and adds nothing.
            if (!std::exchange(separated, true))
                menu.addSeparator();
            auto item = menu.addItem(
                VTRF("Migrate to %@", "Grouping List: Context menu item for migrating a private project to a team.", membership.name),
                QStringLiteral("migrateClickedProjects:"), [weak](Platform::MenuItem &sender) {
                    if (weak)
                        weak->migrateClickedProjects(sender);
                });
            // The membership travels inside the item, because one command serves all the teams;
            // migrateClickedProjects reads it back from its sender.
            item->setRepresentedObject(QVariant::fromValue(membership));
        }
    }

    // Present for any clicked row of a project list, whatever its permissions, since it changes
    // what the list displays and not the project. A filter list has no such item.
    if (m_contentType == ContentType::projects) {
        menu.addSeparator();
        auto item = add(VTR("Show Archived Projects", "Grouping List: Title of the checkbox to enable/disable showing archived projects."),
                        QStringLiteral("toggleArchivedProjectVisibility:"), &GroupingListViewController::toggleArchivedProjectVisibility,
                        QStringLiteral("archivebox"));
        item->setState(m_model && m_model->displaysArchivedElements() ? Platform::ControlStateValue::On : Platform::ControlStateValue::Off);
    }
}

// Finds the window that confirmation sheets attach to. A list inside a popover may sit in a child
// window, so the loop climbs from window to parent window until one has no parent. Null when the
// view is absent, in which case the callers give up before asking anything.
QWidget *GroupingListViewController::topmostWindow()
{
    QWidget *widget = view();
    if (!widget || !widget->window())
        return nullptr;
    QWidget *window = widget->window();
    while (window->parentWidget() && window->parentWidget()->window())
        window = window->parentWidget()->window();
    return window;
}

// MARK: Creation and renaming

QString GroupingListViewController::nextProjectColor(VantryDatabase::PotentiallyMutableDatabase &db,
                                                     std::optional<Identifier<Project>> parentID)
{
    // In the colour schemes the user picked in the Advanced pane.
    return VantryUI::ProjectColorChooser::nextColor(db, parentID);
}

// Runs in three stages: the parent and colour are worked out on the calling thread, the insertion
// runs on the database's queue, and the reveal returns to the main queue. A parent without a
// stored entity gives no parent ID, so the project is then inserted at the top level of the given
// membership.
void GroupingListViewController::createProject(const std::shared_ptr<const ProjectWrapper> &parent,
                                               std::optional<Identifier<TeamMembership>> membershipID)
{
    if (!m_db)
        return;
    const std::optional<Identifier<Project>> parentID = parent && parent->backingEntity() ? std::optional(parent->backingEntity()->id)
                                                                                          : std::nullopt;
    const QString color = nextProjectColor(*m_db, parentID);
    // Copied so that the queued block does not reach through this controller, which may be gone by
    // then. The database itself is held by a plain pointer and must outlive the block. The weak
    // pointer is only followed back on the main queue, where the views live.
    VantryDatabase::PotentiallyMutableDatabase *db = m_db;
    QPointer<GroupingListViewController> weak(this);
    db->dispatchQueue().async([db, weak, membershipID, parentID, color] {
        std::optional<Project> created;
        const bool ok = db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            m.setUndoActionName(VTR("New Project", "Undo: Name of adding a project."));
            created = m.insertProject(membershipID, VTR("Project", "Grouping List: Name of a new project."), parentID, std::nullopt, color,
                                      1.0, false, std::nullopt, {});
        });
        // Both tests are needed before the dereference below: the mutation may report failure, or
        // the insertion may have left nothing in created.
        if (!ok || !created)
            return;
        // revealNewProject finds the project through the database's projects holder and opens no
        // editor if it is not there. The short delay gives the holder and the list time to take in
        // the insertion.
        Platform::DispatchQueue::main().asyncAfter(Platform::Milliseconds(50), [weak, project = *created, membershipID] {
            if (weak)
                weak->revealNewProject(project, membershipID);
        });
    });
}

// Opens the part of the list where the project was added, then the editor on its row. The editor
// is asked for with forCreating set, which tells it that the project is new.
void GroupingListViewController::revealNewProject(const Project &project, std::optional<Identifier<TeamMembership>> membershipID)
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.addProject"), {}, false);
    if (m_model && m_outlineView) {
        for (const GroupingListElement &header : m_model->headerElements()) {
            const auto &virtualElement = header.virtualGroupingListElement();
            // A header without a virtual element or without a membership counts as having none.
            // For a personal project, where membershipID is empty too, the comparison below
            // therefore matches exactly those headers; for a team project it matches the header of
            // that team.
            const auto headerMembership = virtualElement && virtualElement->membership() ? std::optional(virtualElement->membership()->id)
                                                                                         : std::nullopt;
            if (headerMembership != membershipID)
                continue;
            // Expands the top-level rows under the matching header. Ancestors deeper down are left
            // to showEditor, which expands the parents of the new row itself.
            for (const GroupingListElement &child : header.childElements())
                m_outlineView->expandItem(child);
        }
    }
    const auto holder = m_db ? m_db->combinedProjectsHolderRelay().value() : nullptr;
    const auto wrapper = holder ? holder->wrapper(project.id) : nullptr;
    showEditor(wrapper ? std::optional(GroupingListElement::project(wrapper)) : std::nullopt, project, true);
}

// Mutates directly because it already runs on the database's queue, whereas createProject
// dispatches there itself. It must not touch the views for the same reason, so the reveal is
// posted to the main queue, again with a delay for the filters holder to catch up.
void GroupingListViewController::createFilter()
{
    if (!m_db)
        return;
    std::optional<Filter> created;
    const bool ok = m_db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
        created = m.insertFilter(VTR("Filter", "Grouping List: Name of a new filter."), std::nullopt, false, {});
    });
    if (!ok || !created)
        return;
    QPointer<GroupingListViewController> weak(this);
    Platform::DispatchQueue::main().asyncAfter(Platform::Milliseconds(50), [weak, filter = *created] {
        if (weak)
            weak->revealNewFilter(filter);
    });
}

// If the holder does not know the filter yet, showEditor receives no element and returns without
// opening anything; the filter itself stays in the database.
void GroupingListViewController::revealNewFilter(const Filter &filter)
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.AddFilter"), {}, false);
    const auto holder = m_db ? m_db->filtersHolderRelay().value() : nullptr;
    const auto wrapper = holder ? holder->wrapper(filter.id) : nullptr;
    showEditor(wrapper ? std::optional(GroupingListElement::filter(wrapper)) : std::nullopt, filter, false);
}

// The order of steps matters. A row under a collapsed parent has no row number, so the parents are
// expanded before the row is looked up. Scrolling comes before visualRect, because the rectangle
// depends on the scroll position and the popover is anchored to it.
void GroupingListViewController::showEditor(const std::optional<GroupingListElement> &element, const std::variant<Project, Filter> &entity,
                                            bool forCreating)
{
    if (!m_outlineView || !element)
        return;
    expandParents(element);
    // Still negative when the list does not show the element even with its parents expanded. No
    // editor opens then, as it would have nothing to point at.
    const int row = m_outlineView->rowForItem(*element);
    if (row < 0)
        return;
    const QModelIndex index = m_outlineView->itemModel().indexOf(*element);
    m_outlineView->scrollTo(index);
    const bool isFilter = std::holds_alternative<Filter>(entity);
    // The creating mode exists for projects only: the framework's filter editor takes no such
    // argument, so a filter always gets false here, whatever the caller passed.
    GroupingEditorRequest request{entity, isFilter ? false : forCreating, m_outlineView->visualRect(index)};
    m_groupingEditorPopover = presentEditor(request);
}

// The new project takes over the membership of the clicked one, so a sub-project of a team project
// belongs to the same team.
void GroupingListViewController::createSubItem()
{
    const auto element = clickedElement();
    if (element && element->projectWrapper())
        createProject(element->projectWrapper(), element->projectWrapper()->membershipID());
}

// Starts in-place editing of the title. The row must be on display and the window visible,
// otherwise there is nowhere to put the text field. The row becomes the current one first, so that
// keyboard focus and the edited row agree.
void GroupingListViewController::renameClickedItem()
{
    const auto element = clickedElement();
    if (!element || !m_outlineView)
        return;
    const QModelIndex index = m_outlineView->itemModel().indexOf(*element);
    if (m_outlineView->rowForItem(*element) < 0 || !index.isValid() || !m_outlineView->window()->isVisible())
        return;
    m_outlineView->setCurrentIndex(index);
    m_outlineView->edit(index);
}

// An empty title is dropped here as well, in addition to textShouldEndEditing, so the stored title
// survives if editing ends by another way. The element is copied into the block, and its stored
// entity is read when the mutation runs.
void GroupingListViewController::titleDidEndEditing(const GroupingListElement &element, const QString &title)
{
    if (!m_db || !m_outlineView || title.isEmpty())
        return;
    VantryDatabase::PotentiallyMutableDatabase *db = m_db;
    QPointer<GroupingListViewController> weak(this);
    db->dispatchQueue().async([db, weak, element, title] {
        db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            // The two mutations check the user's permission themselves, so a rename that is not
            // permitted is caught here even if the title field let it be typed. An element with no
            // stored entity changes nothing.
            if (const auto project = storedProject(element))
                Project::SetTitle(title, *project).enforcePermissionsAndApply(m);
            else if (const auto filter = storedFilter(element))
                Filter::SetTitle(title, *filter).enforcePermissionsAndApply(m);
        });
        // Widgets may only be touched on the main thread, hence the second hop. The result of the
        // mutation is not consulted, so focus leaves the title field whether or not the title was
        // written.
        Platform::DispatchQueue::main().async([weak] {
            if (weak && weak->view() && weak->view()->window())
                if (QWidget *focus = weak->view()->window()->focusWidget())
                    focus->clearFocus();
        });
    });
}

// The single place through which both showEditor and editClickedItem open an editor, so a
// presenter that is set replaces the framework's editor for new and existing entities alike. The
// callers keep the answered window in a QPointer, which turns null when the window is destroyed.
QWidget *GroupingListViewController::presentEditor(const GroupingEditorRequest &request)
{
    if (m_editorPresenter)
        return m_editorPresenter(request);
    if (const auto *project = std::get_if<Project>(&request.entity))
        return VantryUI::GroupingEditorController::edit(*project, request.forCreating, m_db, request.relativeTo, m_outlineView);
    return VantryUI::GroupingEditorController::edit(std::get<Filter>(request.entity), m_db, request.relativeTo, m_outlineView);
}

// MARK: Item commands

void GroupingListViewController::editClickedItem()
{
    const auto element = clickedElement();
    if (!element || !m_outlineView)
        return;
    const QRect rect = m_outlineView->visualRect(m_outlineView->itemModel().indexOf(*element));
    // A project is tried first, then a filter; a row with neither, such as a group header, does
    // nothing on a double-click. Existing entities are opened with forCreating off.
    if (const auto project = storedProject(*element)) {
        m_groupingEditorPopover = presentEditor({*project, false, rect});
    } else if (const auto filter = storedFilter(*element)) {
        m_groupingEditorPopover = presentEditor({*filter, false, rect});
    }
}

void GroupingListViewController::startTimerForClickedProject()
{
    const auto element = clickedElement();
    if (!m_outlineView || !element)
        return;
    const auto project = storedProject(*element);
    // The popover points at the row, so a project that the list no longer shows starts nothing.
    if (!project || m_outlineView->rowForItem(*element) < 0)
        return;
    const QRect rect = m_outlineView->visualRect(m_outlineView->itemModel().indexOf(*element));
    if (m_startTimerPresenter)
        m_taskActivityEditorPopover = m_startTimerPresenter(rect, project->id);
    else if (m_db)
        m_taskActivityEditorPopover = VantryUI::StartTaskActivityController::presentForSendingNotification(
            *m_db, rect, m_outlineView, VantryUI::PopoverEdge::maxX, project->id, std::nullopt);
}

// Collects the stored projects among the targets and hands their IDs to the shared behavior
// through its relay; the rules are applied by whoever listens there. Nothing is sent for an empty
// set, and sub-projects that are not targeted themselves are not added.
void GroupingListViewController::reapplyRulesForSelectedProjects()
{
    VantryUI::ReapplyRulesBehavior::ProjectIDs ids;
    for (const GroupingListElement &element : clickedOrSelectedItems())
        if (const auto project = storedProject(element))
            ids.insert(project->id);
    if (!ids.isEmpty() && m_reapplyRulesBehavior)
        m_reapplyRulesBehavior->requestRelay().accept(ids);
}

// Needs only a wrapper, not a stored project. The wrapper is a shared pointer captured by the
// mutation, so it stays alive until the sorting has run, even if the list has replaced its
// elements meanwhile.
void GroupingListViewController::sortClickedItemsChildrenAlphabetically()
{
    const auto element = clickedElement();
    if (!m_db || !element || !element->projectWrapper())
        return;
    // Read when the mutation runs, as the key may still be held then.
    auto modifiers = m_modifierFlags ? m_modifierFlags
                                     : [] { return Platform::modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers()); };
    m_db->mutateAsynchronouslyOrPresentError(
        sourceFile, __LINE__, [wrapper = element->projectWrapper(), modifiers](VantryDatabase::DatabaseMutator &m) {
            // Holding Option sorts the sub-projects at every depth; without it only the direct
            // children are ordered.
            const bool recursively = modifiers().testFlag(Platform::ModifierFlag::Option);
            // The preference is optional: if it has never been set, archived projects go last.
            const bool sortArchivedLast = VantryLegacy::MainAppPreferences::sharedInstance()
                                              .getBool(QStringLiteral("GroupingListViewController_sortArchivedLast"))
                                              .value_or(true);
            m.setUndoActionName(VTR("Order Sub-Projects", "Undo: Name of ordering sub-projects alphabetically."));
            m.sortChildrenAlphabetically(*wrapper, recursively, sortArchivedLast);
        });
}

// Narrows the targets to rows with a stored entity before asking, so the count in the question
// matches what will be deleted. With two projects and a header selected, the alert speaks of 2
// items.
void GroupingListViewController::deleteClickedItem()
{
    QList<GroupingListElement> deletables;
    for (const GroupingListElement &element : clickedOrSelectedItems())
        if (storedProject(element) || storedFilter(element))
            deletables.append(element);
    QWidget *window = topmostWindow();
    if (!window || deletables.isEmpty() || !m_db)
        return;
    confirmDeletion(window, deletables);
}

// The sheet answers later, so the handler works on its own copy of the elements: a selection that
// changes while the question is open does not change what gets deleted. The database pointer is
// captured plainly and must outlive the sheet.
void GroupingListViewController::confirmDeletion(QWidget *window, const QList<GroupingListElement> &deletables)
{
    Platform::Alert alert;
    alert.setMessageText(
        deletables.size() == 1
            ? VTRF("Do you want to delete “%@”?", "Grouping List: Alert to confirm deleting one item (title).", deletables.front().title())
            : VTRF("Do you want to delete these %@ items?", "Grouping List: Alert to confirm deleting several items (title).",
                   QString::number(deletables.size())));
    alert.setInformativeText(VTR("Sub-projects are deleted with their projects. Activities and time entries are kept "
                                 "without a project.",
                                 "Grouping List: Alert to confirm deleting (message)."));
    // The order of the buttons carries meaning: the handler recognises a confirmation by
    // AlertFirstButtonReturn, so Delete has to be added first. The migration alert below follows
    // the same rule.
    alert.addButton(VTR("Delete", "Grouping List: Button to confirm deletion."));
    alert.addButton(VTR("Cancel", "Grouping List: Cancel button."));
    VantryDatabase::PotentiallyMutableDatabase *db = m_db;
    alert.beginSheetModal(window, [db, deletables](Platform::ModalResponse response) {
        if (response != Platform::AlertFirstButtonReturn)
            return;
        // All selected project IDs are gathered before the first deletion, because the ancestor
        // test must know the whole selection, whatever order the rows come in.
        QSet<qint64> projectIDs;
        for (const GroupingListElement &element : deletables)
            if (const auto project = storedProject(element))
                projectIDs.insert(project->id.rawValue);
        db->mutateOrPresentError(sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            m.setUndoActionName(deletables.size() == 1 && storedFilter(deletables.front())
                                    ? VTR("Delete Filter", "Undo: Name of deleting a filter.")
                                    : VTR("Delete Project", "Undo: Name of deleting projects."));
            for (const GroupingListElement &element : deletables) {
                if (const auto project = storedProject(element)) {
                    // A project goes with a selected ancestor; deleting it again would fail.
                    bool ancestorSelected = false;
                    // Climbs to the root or to the first selected ancestor. With A containing B
                    // and B containing C, and A and C selected, C passes B, which is not in the
                    // set, then finds A and is skipped; only A is deleted, and C goes with it.
                    // Ancestors without a stored entity are climbed past.
                    for (auto parent = element.projectWrapper()->parent(); parent && !ancestorSelected; parent = parent->parent())
                        ancestorSelected = parent->backingEntity() && projectIDs.contains(parent->backingEntity()->id.rawValue);
                    if (!ancestorSelected) {
                        // A selection may reach team projects this member may not change.
                        m.requirePermission(project->membershipID, TeamMembership::Permission::EditProjects);
                        m.deleteProject(project->id);
                    }
                } else if (const auto filter = storedFilter(element)) {
                    m.deleteFilter(filter->id);
                }
            }
        });
    });
}

void GroupingListViewController::duplicateClickedItem()
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.duplicateClickedItem"), {}, false);
    const auto element = clickedElement();
    if (!m_db || !element)
        return;
    const auto project = storedProject(*element);
    if (!project)
        return;
    // The ID and membership are taken from the clicked row now, since the mutation runs later,
    // when another row may be the clicked one. The copy is made in the same membership as the
    // original.
    m_db->mutateAsynchronouslyOrPresentError(
        sourceFile, __LINE__,
        [id = project->id, membershipID = element->projectWrapper()->membershipID()](VantryDatabase::DatabaseMutator &m) {
            m.setUndoActionName(VTR("Duplicate Project", "Undo: Name of duplicating a project."));
            m.duplicateProject(id, membershipID, true);
        });
}

// The projects are copied before the mutation is scheduled, so later changes to the selection have
// no effect on it. Permission is enforced per project when it runs, in addition to the
// canArchiveProjects test that decides whether the menu shows the item.
void GroupingListViewController::toggleClickedItemArchived()
{
    std::vector<Project> projects;
    for (const GroupingListElement &element : clickedOrSelectedItems())
        if (const auto project = storedProject(element))
            projects.push_back(*project);
    if (projects.empty() || !m_db)
        return;
    m_db->mutateAsynchronouslyOrPresentError(sourceFile, __LINE__, [projects](VantryDatabase::DatabaseMutator &m) {
        for (const Project &project : projects)
            Project::SetIsArchived(!project.isArchived, project).enforcePermissionsAndApply(m);
    });
}

// Asks first, then copies the personal projects among the targets to the team named by the menu
// item. A sender that carries no membership is ignored.
void GroupingListViewController::migrateClickedProjects(const Platform::MenuItem &sender)
{
    QWidget *window = topmostWindow();
    if (!window || !m_db || !sender.representedObject().canConvert<TeamMembership>())
        return;
    const TeamMembership membership = sender.representedObject().value<TeamMembership>();
    std::vector<Identifier<Project>> ids;
    for (const GroupingListElement &element : clickedOrSelectedItems()) {
        const auto &wrapper = element.projectWrapper();
        // Projects that already belong to a team are passed over, as are wrappers without a stored
        // entity, so the mutation receives personal projects only. If none remain, the question is
        // not asked.
        if (wrapper && !wrapper->membershipID() && wrapper->backingEntity())
            ids.push_back(wrapper->backingEntity()->id);
    }
    if (ids.empty())
        return;
    Platform::Alert alert;
    alert.setMessageText(VTRF("Do you want to migrate these projects to the team '%@'?",
                              "Grouping List: Alert to confirm migrating projects to a team (title).", membership.name));
    alert.setInformativeText(
        VTR("This will copy all selected projects and their sub-projects to this team. All corresponding app usage and time "
            "entries will be moved to the new projects.\n\nNote that this migration should be done by only one team member; "
            "other team members can then manually drag their own app usage and time entries onto these projects instead.",
            "Grouping List: Alert to confirm migrating projects to a team (message)."));
    alert.addButton(VTR("Migrate", "Grouping List: Button to confirm migration."));
    alert.addButton(VTR("Cancel", "Grouping List: Cancel button."));
    VantryDatabase::PotentiallyMutableDatabase *db = m_db;
    // The copying happens between two sheets, and the window may have been closed by then. The
    // pointer turns null in that case and the closing message is skipped, while the migration
    // itself stands.
    QPointer<QWidget> sheetWindow(window);
    alert.beginSheetModal(window, [db, ids, membership, sheetWindow](Platform::ModalResponse response) {
        if (response != Platform::AlertFirstButtonReturn)
            return;
        // Read after the confirmation, so the preference counts as it is at that moment, not as it
        // was when the menu opened.
        const bool merge = VantryLegacy::MainAppPreferences::sharedInstance().mergeProjectsWithExistingIfAvailable();
        const bool ok = db->mutateOrPresentError(
            sourceFile, __LINE__, [&](VantryDatabase::DatabaseMutator &m) { m.copyPrivateProjects(ids, membership, merge); });
        if (!ok || !sheetWindow)
            return;
        Platform::Alert done;
        done.setMessageText(VTRF("Projects migrated to '%@'.",
                                 "Grouping List: Alert when projects have been migrated to a team named '%@' (title).", membership.name));
        done.setInformativeText(VTR("Other team members can now drag their own app usage and time entries onto these "
                                    "projects.\n\nFeel free to delete the private versions of these projects if desired.",
                                    "Grouping List: Alert when projects have been migrated to a team (message)."));
        done.addButton(VTR("OK", "Grouping List: OK button."));
        done.beginSheetModal(sheetWindow, nullptr);
    });
}

// MARK: Paste

bool GroupingListViewController::canPaste() const
{
    const QMimeData *data = Platform::Pasteboard::general().mimeData();
    const auto targets = clickedOrSelectedItems();
    return data && m_model && m_outlineView && targets.size() == 1 && m_model->validateDrop(*data, targets.front(), -1);
}

// Goes through the same model call and the same follow-up as a drag, so pasted activities bring
// the same usage events and hints. The model decides whether the data fits the target; the
// follow-up runs only if it reports that something was dropped.
void GroupingListViewController::paste()
{
    const QMimeData *data = Platform::Pasteboard::general().mimeData();
    const auto targets = clickedOrSelectedItems();
    if (!data || !m_model || targets.size() != 1)
        return;
    const GroupingListElement target = targets.front();
    // The clipboard may change while the drop writes; the model reads what it needs first.
    const VantryUI::GroupingListDropResult result = m_model->acceptDrop(*data, target, -1);
    if (result.dropResult)
        handleDropResult(result, target);
}

// Uses the same test as deleteClickedItem, one stored project or filter being enough, so that
// Delete is not offered for a selection of headers alone.
bool GroupingListViewController::canDeleteClickedItem() const
{
    const auto targets = clickedOrSelectedItems();
    return m_db && std::any_of(targets.begin(), targets.end(), [](const GroupingListElement &element) {
               return storedProject(element) || storedFilter(element);
           });
}

// Climbs from the widget itself through its parents, so a title field being edited inside the list
// leads to the list as well. The first outline view met settles the answer: if its owner is not a
// grouping list controller, the result is null and the search does not go on.
GroupingListViewController *GroupingListViewController::owningList(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const auto *outline = qobject_cast<const GroupingListOutlineView *>(w))
            return qobject_cast<GroupingListViewController *>(outline->owner());
    return nullptr;
}

// MARK: Drops

void GroupingListViewController::presentDropHint(DropHint hint, const std::vector<VantryDatabase::TaskActivity> &entries,
                                                 std::function<HintAnchor()> anchor)
{
    if (m_dropHintPresenter) {
        m_dropHintPresenter(hint, entries, anchor);
        return;
    }
    // The anchor is wrapped, not evaluated, because a queued hint may appear much later, after the
    // list has scrolled or the row has gone. An empty answer passes through as empty.
    const VantryUI::HintViewGetter getter = [anchor]() -> std::optional<VantryUI::HintAnchor> {
        const HintAnchor at = anchor();
        if (!at)
            return std::nullopt;
        return VantryUI::HintAnchor{at->first, at->second};
    };
    if (hint == DropHint::optionDragElementOntoProject)
        VantryUI::Hint::optionDragElementOntoProject().enqueue(getter);
    else if (const auto warning = VantryUI::Hint::makeDraggedAppActivityIsAssociatedWithTaskWarning(entries))
        warning->enqueue(getter);
}

void GroupingListViewController::handleDropResult(const VantryUI::GroupingListDropResult &result,
                                                  const std::optional<GroupingListElement> &target)
{
    using VantryUI::GroupingListDropType;
    QPointer<GroupingListViewController> weak(this);
    // Evaluated when a hint is about to show. The row check covers a target that was removed or
    // hidden by a collapsed parent since the drop, and a drop onto the root has no row to point
    // at.
    const auto anchor = [weak, target]() -> HintAnchor {
        if (!weak || !weak->m_outlineView || !target || weak->m_outlineView->rowForItem(*target) < 0)
            return std::nullopt;
        GroupingListOutlineView *outline = weak->m_outlineView;
        return std::pair<QWidget *, QRect>(outline, outline->visualRect(outline->itemModel().indexOf(*target)));
    };
    // One drop can carry several types at once, so the cases below are separate tests and not
    // alternatives.
    const auto has = [&](GroupingListDropType type) { return result.dropTypes.count(type) > 0; };

    if (has(GroupingListDropType::activityInsideTaskActivity)) {
        std::vector<VantryDatabase::TaskActivity> entries;
        // Several dropped activities may lie inside the same time entry, so entries are reduced to
        // one per ID, keeping the first. IDs 7, 9, 7 become 7, 9. Sorting by start date follows,
        // as the presenter expects the earliest first.
        for (const auto &entry : result.associatedTaskActivities)
            if (std::none_of(entries.begin(), entries.end(), [&](const auto &known) { return known.id == entry.id; }))
                entries.push_back(entry);
        if (!entries.empty()) {
            VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.DropActivityInsideTaskActivity"), {},
                                                     false);
            std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.startDate < b.startDate; });
            presentDropHint(DropHint::draggedAppActivityIsAssociatedWithTask, entries, anchor);
        }
    }
    // Remembered for the activity case below: someone who has just made a predicate drop needs no
    // hint about Option-dragging.
    const bool predicateDrop = has(GroupingListDropType::predicate);
    if (predicateDrop) {
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.DropPredicate"), {}, false);
        ++VantryUI::HintCriteria::numberOfOptionDropsOntoGroupingItem;
    }
    if (has(GroupingListDropType::activity)) {
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.DropActivity"), {},
                                                 VantryLegacy::AnalyticsWrapper::SamplingFrequency::low);
        ++VantryUI::HintCriteria::numberOfDropsOntoGroupingItem;
        // The hint accompanies plain activity drops until predicate drops have been counted three
        // times. At a count of 0, 1 or 2 it is presented; from 3 on it stays away.
        if (!predicateDrop && VantryUI::HintCriteria::numberOfOptionDropsOntoGroupingItem < 3)
            presentDropHint(DropHint::optionDragElementOntoProject, {}, anchor);
    }
    if (result.shouldExpandElement && target && m_outlineView)
        m_outlineView->expandItem(*target);
    if (has(GroupingListDropType::url))
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.DropURL"), {}, false);
    if (has(GroupingListDropType::otherGroupingListElement))
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.DropOtherGroupingListElement"), {}, false);
}
