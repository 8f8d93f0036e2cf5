#pragma once

#include "Vantry/ActivityLists/ActivityListHolder.h"
#include "Vantry/ActivityLists/ActivityListOutlineView.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryUI/ActivityData/ActivitySortDescriptor.h"
#include "Platform/AppKit/MenuDelegate.h"
#include "Platform/AppKit/MenuItemValidation.h"
#include "Platform/AppKit/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace Platform {
class DispatchQueue;
class Menu;
} // namespace Platform

namespace VantryDatabase {
class DatabaseMutator;
class PotentiallyMutableDatabase;
class ProjectWrapper;
struct Project;
} // namespace VantryDatabase

class ActivityRowDelegate;

// The base of every activity list of the main window: an outline of an activity holder's
// items in up to three columns (date range, duration, details). Subclasses choose a
// presentation in viewDidLoad() and call reloadData() whenever the holder's content changes.
class ActivityListController : public Platform::ViewController, public Platform::MenuDelegate, public Platform::MenuItemValidation {
    Q_OBJECT
public:
    static const QString &dateRangeColumnIdentifier();
    static const QString &durationColumnIdentifier();
    static const QString &detailsColumnIdentifier();

    explicit ActivityListController(QObject *parent = nullptr);
    ~ActivityListController() override;

    // Present once the view has loaded.
    NoGridInEmptyRowsOutlineView *outlineView() const { return m_outlineView; }
    QLabel *noDataLabel() const { return m_noDataLabel; }
    // Column indexes; -1 when the list has no such column.
    int dateRangeColumn() const;
    int durationColumn() const;

    VantryDatabase::PotentiallyMutableDatabase *db = nullptr;
    Platform::DispatchQueue *queueForLongRunningTasks = nullptr;
    std::optional<QString> contentIdentifier;
    Qt::TextElideMode activityInfoLineBreakMode = Qt::ElideMiddle;
    // The details cell also shows the duration (for lists whose duration column is hidden).
    bool durationRightAligned = false;

    const std::shared_ptr<ActivityHolder> &activityHolder() const { return m_activityHolder; }
    // Shown from the next reloadData() on.
    void setActivityHolder(std::shared_ptr<ActivityHolder> holder) { m_activityHolder = std::move(holder); }

    const Rx::BehaviorRelay<std::vector<VantryDatabase::DateRange>> &dateRangesForSelectedActivities() const
    {
        return m_dateRangesForSelectedActivities;
    }

    void configureAsCompactList();
    void configureAsTable();

    // Reloads the outline keeping the selection of items that are still there.
    void reloadData();
    std::vector<VantryDatabase::DateRange> computeDateRangesForSelectedActivities() const;
    // The right-clicked row alone when it lies outside the selection, else the selected rows;
    // in ascending row order, list rows only.
    std::vector<ActivityHolder::Item> clickedOrSelectedItems() const;
    // The items of the selected rows, in ascending row order.
    std::vector<ActivityHolder::Item> selectedItems() const;

    // Whether a control (not a menu item) sending this action is enabled.
    bool validateUserInterfaceItem(const QString &action) const;
    virtual bool respondsToAction(const QString &action) const;

    // Copies the selected rows to the clipboard, with the identifiers and the program's own
    // marker: from the context menu, the main menu's Edit > Copy and the desktop's copy key.
    void copy();
    // Selects every row.
    void selectAll();
    // Whether Delete has anything to delete among the targeted rows.
    bool canDeleteClickedOrSelectedItems() const;
    // The list whose outline view is widget or holds it; null for any other widget.
    static ActivityListController *owningList(const QWidget *widget);
    // The drag's content of the items; none when the holder wrote nothing (no drag then).
    QMimeData *writeItemsToPasteboard(const std::vector<ActivityHolder::Item> &items);

    // The outline's context menu, rebuilt for the clicked or selected rows on every opening.
    const std::shared_ptr<Platform::Menu> &contextMenu() const { return m_contextMenu; }
    void buildContextMenu(Platform::Menu &menu);
    void menuNeedsUpdate(Platform::Menu &menu) override;
    void menuDidClose(Platform::Menu &menu) override;
    bool validateMenuItem(Platform::MenuItem &item) override;

    // The sort order the header shows: one descriptor, or none when cleared.
    std::vector<VantryUI::ActivitySortDescriptor> sortDescriptors() const;

    // What the row commands act on, each read from clickedOrSelectedItems() in item order.
    std::vector<ActivityListDisplayable> clickedOrSelectedDisplayables() const;
    std::vector<VantryUI::ActivityWrapper> clickedOrSelectedActivities() const;
    std::vector<VantryDatabase::TaskActivity> clickedOrSelectedTaskActivities() const;
    QStringList clickedOrSelectedKeywords() const;
    std::vector<VantryDatabase::AppActivityWithStrings> clickedOrSelectedAppActivities() const;
    // The projects to assign the rows to; none without a database or projects.
    std::shared_ptr<Platform::Menu> projectAssignmentMenu();
    std::shared_ptr<Platform::Menu> billingStatusMenu(const std::vector<VantryDatabase::TaskActivity> &entries);

    // Moves the targeted records to the item's project (its tag; none for any other tag). With
    // Option held a real project's rule also takes the rows' rules.
    void assignClickedOrSelectedActivitiesToProject(const Platform::MenuItem &item);
    static void assignActivitiesToProject(VantryDatabase::DatabaseMutator &mutator,
                                          const std::vector<VantryUI::ActivityWrapper> &activities,
                                          const VantryDatabase::ProjectWrapper &project, bool optionKeyPressed,
                                          const std::vector<ActivityListDisplayable> &items);
    // Asks the responder of the list's window (the main window) for the project selected in its
    // sidebar; it answers with createTimeEntriesFromSelectedActivities(). A list in a window
    // without a responder asks through createTasksFromSelectedActivitiesRequested instead.
    void requestCreateTasksFromSelectedActivities();
    void createTimeEntriesFromSelectedActivities(const std::optional<VantryDatabase::Project> &suggestedProject);
    // Asks, then deletes what the targeted rows stand for.
    void deleteClickedOrSelectedItems();
    void hideClickedOrSelectedKeywords();
    // The item carries the status's raw value as represented object.
    void setBillingStatusForClickedOrSelectedTaskActivities(const Platform::MenuItem &item);
    // Single-row editing; the Boolean ones answer whether they opened anything.
    bool editClickedProject();
    void editClickedTaskActivity();
    bool editClickedTaskActivityTitle();
    void startTimerForClickedItem();
    // The outline's double action: edits the row, renames a title row, or opens its document.
    void doubleClick();
    // Ends an in-place rename: every time entry of the row takes the text.
    void commitRename(QLineEdit *editor, const ActivityHolder::Item &item);

    // The windows the editing commands opened last.
    QWidget *taskActivityEditorPopover() const { return m_taskActivityEditorPopover; }
    QWidget *groupingEditorPopover() const { return m_groupingEditorPopover; }

    // Whether billing status is offered: as the Billing preferences say, unless a test decides.
    static bool shouldShowBillingStatus(VantryDatabase::PotentiallyMutableDatabase &db);
    static void setShouldShowBillingStatusForTesting(std::optional<bool> shows);

Q_SIGNALS:
    // Sent when no window responder takes the request: the receiver answers with
    // createTimeEntriesFromSelectedActivities() and the project it suggests.
    void createTasksFromSelectedActivitiesRequested(ActivityListController *sender);

protected:
    void loadView() override;
    void viewDidLoad() override;

    // What a cell shows for an item; replaceable by lists with other columns.
    virtual QVariant cellValue(const QString &columnIdentifier, const ActivityHolder::Item &item, int role) const;
    virtual void outlineViewSortDescriptorsDidChange() { }
    virtual void outlineViewItemDidExpand(const QModelIndex &) { }
    virtual void outlineViewItemDidCollapse(const QModelIndex &) { }
    void outlineViewSelectionDidChange();

    ActivityRowDelegate *rowDelegate() const { return m_delegate; }

private:
    // The stored project a project row stands for.
    std::optional<VantryDatabase::Project> representedStoredProject(const ActivityListDisplayable &item) const;
    // Writes through the holder and marks the content as ours when anything was written.
    bool writeItems(const std::vector<ActivityHolder::Item> &items, QMimeData &pasteboard) const;
    void updateColumnLayout();

    QPointer<NoGridInEmptyRowsOutlineView> m_outlineView;
    QPointer<QLabel> m_noDataLabel;
    ActivityRowDelegate *m_delegate = nullptr;
    std::shared_ptr<ActivityHolder> m_activityHolder;
    std::shared_ptr<Platform::Menu> m_contextMenu;
    QPointer<QWidget> m_taskActivityEditorPopover;
    QPointer<QWidget> m_groupingEditorPopover;
    Rx::BehaviorRelay<std::vector<VantryDatabase::DateRange>> m_dateRangesForSelectedActivities{{}};
};

// Asks on window whether to delete the records, and deletes them in one undoable change.
void confirmActivityDeletion(VantryDatabase::PotentiallyMutableDatabase &db, QWidget *window,
                             const std::vector<ActivityBatchDeletable> &deletables);

// "09:00 – 10:30" within a day, with the dates otherwise; local time.
QString formattedDateRange(const VantryDatabase::DateRange &range);
// The duration column's text of seconds.
QString formattedActivityDuration(double seconds);
