#pragma once

#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListHolder.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/ReplaySubject.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/GroupingMode.h"

#include <QSet>

// The activity tree as an outline with a header: the holder sorts by the header's order, rows
// open by themselves after every rebuild and when a parent opens, and top-level rows the user
// closed stay closed by those rules (except where a tree has one row or asks for all open).
class HierarchicalActivityListController : public ActivityListController {
    Q_OBJECT
public:
    explicit HierarchicalActivityListController(QObject *parent = nullptr);
    ~HierarchicalActivityListController() override;

    Rx::DisposeBag disposeBag;
    // The order for the holder; a new subscriber gets the latest one.
    Rx::ReplaySubject<VantryUI::ActivitySortDescriptor> sortDescriptor{1};
    bool shouldAutoExpandIfRecommended = true;
    const QSet<VantryUI::DetailedGroupSpecifierChain> &manuallyCollapsedItems() const { return m_manuallyCollapsedItems; }

    // Sends the header's current order, so the holder starts with it.
    void seedSortDescriptor();

    // Reactions for the configuring code, which keeps the subscriptions in disposeBag. Each
    // does nothing once the controller is gone.
    Rx::Disposable reloadOnProjectsChange(const Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>> &projects);
    Rx::Disposable updateDateRangeColumnVisibility(const Rx::Observable<std::shared_ptr<const VantryUI::GroupingMode>> &groupingMode);
    Rx::Disposable applyAutoExpansion(const std::shared_ptr<HierarchicalActivityListHolder> &holder);

    // Reloads after a rebuild and opens the rows the rules choose.
    void applyAutoExpansion(const HierarchicalActivityListHolder &holder);
    void updateDateRangeColumnVisibility(const VantryUI::GroupingMode &mode);

    // Process-wide: read once per process. Tests may forget the values.
    static bool shouldAutoExpandSingleChildren();
    static bool shouldAutoExpandChildrenWithSingleChild();
    static void resetCachedPreferencesForTesting();

protected:
    void viewDidLoad() override;
    void outlineViewSortDescriptorsDidChange() override;
    void outlineViewItemDidExpand(const QModelIndex &index) override;
    void outlineViewItemDidCollapse(const QModelIndex &index) override;

private:
    const HierarchicalActivityListHolder *hierarchicalHolder() const;

    QSet<VantryUI::DetailedGroupSpecifierChain> m_manuallyCollapsedItems;
};
