#pragma once

#include "Vantry/ActivityLists/ActivityListHolder.h"
#include "Vantry/ActivityLists/ActivityListOutlineView.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryUI/ActivityData/ActivitySortDescriptor.h"
#include "Platform/AppKit/MenuDelegate.h"
#include "Platform/AppKit/MenuItemValidation.h"
#include "Platform/AppKit/ViewController.h"

#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace Platform {
class DispatchQueue;
class Menu;
}

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

class ActivityRowDelegate;

// The base of every activity list of the main window: an outline of an activity holder's
// items in up to three columns (date range, duration, details). Subclasses choose a
// presentation in viewDidLoad() and call reloadData() whenever the holder's content changes.
class ActivityListController : public Platform::ViewController,
                               public Platform::MenuDelegate,
                               public Platform::MenuItemValidation {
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

    // Copies the selected rows to the clipboard.
    void copy();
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

protected:
    void loadView() override;
    void viewDidLoad() override;

    // What a cell shows for an item; replaceable by lists with other columns.
    virtual QVariant cellValue(const QString &columnIdentifier, const ActivityHolder::Item &item, int role) const;
    virtual void outlineViewSortDescriptorsDidChange() {}
    virtual void outlineViewItemDidExpand(const QModelIndex &) {}
    virtual void outlineViewItemDidCollapse(const QModelIndex &) {}
    void outlineViewSelectionDidChange();

    ActivityRowDelegate *rowDelegate() const { return m_delegate; }

private:
    // Writes through the holder and marks the content as ours when anything was written.
    bool writeItems(const std::vector<ActivityHolder::Item> &items, QMimeData &pasteboard) const;
    void updateColumnLayout();

    QPointer<NoGridInEmptyRowsOutlineView> m_outlineView;
    QPointer<QLabel> m_noDataLabel;
    ActivityRowDelegate *m_delegate = nullptr;
    std::shared_ptr<ActivityHolder> m_activityHolder;
    std::shared_ptr<Platform::Menu> m_contextMenu;
    Rx::BehaviorRelay<std::vector<VantryDatabase::DateRange>> m_dateRangesForSelectedActivities{{}};
};

// "09:00 – 10:30" within a day, with the dates otherwise; local time.
QString formattedDateRange(const VantryDatabase::DateRange &range);
// The duration column's text of seconds.
QString formattedActivityDuration(double seconds);
