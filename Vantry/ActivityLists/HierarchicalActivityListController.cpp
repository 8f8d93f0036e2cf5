/*
 * Opens rows of an activity outline by rule and keeps its columns and sort order up to date. When
 * the holder reports a rebuild, the subscribing applyAutoExpansion calls its overload, which
 * reloads the outline and picks the top-level rows to open. The expand handler continues one level
 * further down when a row opens. The collapse handler stores the ids of closed top-level rows in
 * m_manuallyCollapsedItems, which the rules for the first rows and the unassigned row consult on
 * later rebuilds. Two of the preferences behind these rules are cached for the whole process.
 */
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QPointer>

#include <algorithm>

namespace {

using Node = VantryUI::ActivityListHierarchyNode;

// The function-local static is one slot shared by the reader and the reset below. An empty
// optional means "not read yet", which is distinct from a stored false.
std::optional<bool> &cachedSingleChildren()
{
    static std::optional<bool> value;
    return value;
}

std::optional<bool> &cachedChildrenWithSingleChild()
{
    static std::optional<bool> value;
    return value;
}

// A preference that was never set counts as true, and that default is cached too. A later change
// of the preference is not seen until the slot is reset.
bool readOnce(std::optional<bool> &cache, const QString &key)
{
    if (!cache)
        cache = VantryLegacy::MainAppPreferences::sharedInstance().getBool(key).value_or(true);
    return *cache;
}

// A row can carry several specifiers, so one unassigned project among them is enough. A row
// without types gives false.
bool isUnassignedRow(const Node &node)
{
    const auto types = node.types();
    return std::any_of(types.begin(), types.end(), [](const auto &type) { return type.specifier.isUnassignedProject(); });
}

} // namespace

HierarchicalActivityListController::HierarchicalActivityListController(QObject *parent) : ActivityListController(parent) { }

HierarchicalActivityListController::~HierarchicalActivityListController() = default;

bool HierarchicalActivityListController::shouldAutoExpandSingleChildren()
{
    return readOnce(cachedSingleChildren(), QStringLiteral("HierarchicalActivityListController_shouldAutoExpandSingleChildren"));
}

bool HierarchicalActivityListController::shouldAutoExpandChildrenWithSingleChild()
{
    return readOnce(cachedChildrenWithSingleChild(),
                    QStringLiteral("HierarchicalActivityListController_shouldAutoExpandChildrenWithSingleChild"));
}

void HierarchicalActivityListController::resetCachedPreferencesForTesting()
{
    cachedSingleChildren().reset();
    cachedChildrenWithSingleChild().reset();
}

void HierarchicalActivityListController::viewDidLoad()
{
    ActivityListController::viewDidLoad();
    configureAsTable();
}

const HierarchicalActivityListHolder *HierarchicalActivityListController::hierarchicalHolder() const
{
    // Null when there is no holder or it is of another kind. The expand and collapse handlers test
    // this before they treat items as hierarchy nodes.
    return dynamic_cast<const HierarchicalActivityListHolder *>(activityHolder().get());
}

void HierarchicalActivityListController::seedSortDescriptor()
{
    const auto descriptors = sortDescriptors();
    // Only the first descriptor is sent; any further ones have no effect on the order.
    if (!descriptors.empty())
        sortDescriptor.onNext(descriptors.front());
}

void HierarchicalActivityListController::outlineViewSortDescriptorsDidChange()
{
    // A cleared header sends nothing: the holder keeps its order.
    seedSortDescriptor();
}

Rx::Disposable HierarchicalActivityListController::reloadOnProjectsChange(
    const Rx::Observable<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>> &projects)
{
    QPointer<HierarchicalActivityListController> weak(this);
    // The projects themselves are ignored: their arrival only triggers a reload, without running
    // the expansion rules.
    return projects.subscribe([weak](const auto &) {
        if (weak)
            weak->reloadData();
    });
}

Rx::Disposable HierarchicalActivityListController::updateDateRangeColumnVisibility(
    const Rx::Observable<std::shared_ptr<const VantryUI::GroupingMode>> &groupingMode)
{
    QPointer<HierarchicalActivityListController> weak(this);
    return groupingMode.subscribe([weak](const std::shared_ptr<const VantryUI::GroupingMode> &mode) {
        // A null mode leaves the columns as they are.
        if (weak && mode)
            weak->updateDateRangeColumnVisibility(*mode);
    });
}

void HierarchicalActivityListController::updateDateRangeColumnVisibility(const VantryUI::GroupingMode &mode)
{
    NoGridInEmptyRowsOutlineView *outline = outlineView();
    if (!outline)
        return;
    // A negative index means the table has no such column. The duration column is shown in every
    // mode, even if it was hidden before.
    if (const int column = dateRangeColumn(); column >= 0)
        outline->setColumnHidden(column, !mode.rowsHaveDateRanges());
    if (const int column = durationColumn(); column >= 0)
        outline->setColumnHidden(column, false);
}

Rx::Disposable HierarchicalActivityListController::applyAutoExpansion(const std::shared_ptr<HierarchicalActivityListHolder> &holder)
{
    QPointer<HierarchicalActivityListController> weak(this);
    // Held weakly because the callback hangs on the holder's own update signal; a strong capture
    // could keep the holder alive through itself.
    std::weak_ptr<HierarchicalActivityListHolder> weakHolder = holder;
    return holder->didUpdate().subscribe([weak, weakHolder](const Rx::Unit &) {
        auto strongHolder = weakHolder.lock();
        if (weak && strongHolder)
            weak->applyAutoExpansion(*strongHolder);
    });
}

void HierarchicalActivityListController::applyAutoExpansion(const HierarchicalActivityListHolder &holder)
{
    NoGridInEmptyRowsOutlineView *outline = outlineView();
    if (!outline)
        return;
    // The reload comes first so that the outline knows the new rows before it is asked to open
    // them. It also happens when automatic opening is switched off.
    reloadData();
    if (!shouldAutoExpandIfRecommended)
        return;
    const auto topLevel = activityHolder() ? activityHolder()->children({}) : std::vector<ActivityHolder::Item>();
    // Opens the top level only; anything deeper is left to the expand handler.
    if (holder.recommendsExpandingAll()) {
        for (const auto &item : topLevel)
            outline->expandItem(item);
        return;
    }
    // A single top-level row would otherwise leave just one closed line to look at.
    if (const auto root = holder.root(); root && root->children().size() == 1) {
        outline->expandItem(root->children().front());
        return;
    }
    auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    // A negative count opens nothing.
    const qint64 n = std::max<qint64>(
        0, preferences.getInt(QStringLiteral("HierarchicalActivityListController_alwaysExpandFirstNChildren")).value_or(1));
    // The cast is sound because n is at least 0 here. With two rows, a preference of 5 gives 2 and
    // one of -1 gives 0.
    const size_t count = std::min(size_t(n), topLevel.size());
    for (size_t i = 0; i < count; ++i) {
        const Node *node = HierarchicalActivityListHolder::node(topLevel[i]);
        // A skipped row still uses up its place: with a count of 1 and the first row closed by the
        // user, the second row is not opened instead.
        if (node && !m_manuallyCollapsedItems.contains(node->id()))
            outline->expandItem(topLevel[i]);
    }
    if (!preferences.getBool(QStringLiteral("HierarchicalActivityListController_alwaysExpandUnassignedItem")).value_or(true))
        return;
    for (const auto &item : topLevel) {
        const Node *node = HierarchicalActivityListHolder::node(item);
        if (!node || !isUnassignedRow(*node))
            continue;
        if (!m_manuallyCollapsedItems.contains(node->id()))
            outline->expandItem(item);
        // The search ends at the first unassigned row, whether or not it was opened.
        break;
    }
}

// Two rules in order: a lone child opens and ends the handling; otherwise each child that holds
// exactly one leaf opens.
void HierarchicalActivityListController::outlineViewItemDidExpand(const QModelIndex &index)
{
    NoGridInEmptyRowsOutlineView *outline = outlineView();
    const auto item = outline ? outline->itemModel().itemForIndex(index) : ActivityHolder::Item();
    if (!item || !hierarchicalHolder())
        return;
    const auto children = activityHolder()->children(item);
    if (children.size() == 1 && shouldAutoExpandSingleChildren()) {
        const auto types = HierarchicalActivityListHolder::node(children.front())->types();
        // A lone group of a kind without a value (such as the kind of record) says too little
        // to open by itself.
        const bool valueless = types.size() == 1 && !types.front().specifier.carriesAssociatedValue();
        // A valueless lone child falls through to the second rule, so it can still open if all it
        // holds is one leaf.
        if (!valueless) {
            outline->expandItem(children.front());
            return;
        }
    }
    if (!shouldAutoExpandChildrenWithSingleChild())
        return;
    for (const auto &child : children) {
        const auto &grandchildren = HierarchicalActivityListHolder::node(child)->children();
        // With children B and C, where B holds one leaf and C holds one group with rows of its
        // own, B opens and C stays closed. The size test must precede front(), which needs a
        // non-empty list.
        if (grandchildren.size() == 1 && grandchildren.front()->children().empty())
            outline->expandItem(child);
    }
}

void HierarchicalActivityListController::outlineViewItemDidCollapse(const QModelIndex &index)
{
    NoGridInEmptyRowsOutlineView *outline = outlineView();
    const auto item = outline ? outline->itemModel().itemForIndex(index) : ActivityHolder::Item();
    if (!item || !hierarchicalHolder())
        return;
    const Node *node = HierarchicalActivityListHolder::node(item);
    const auto parent = node->parent();
    // No parent, or the root as parent, marks a top-level row; closing deeper rows is not
    // remembered. The id is stored rather than the node, so the entry can still match after a
    // rebuild brings new nodes.
    if (!parent || parent->isRoot())
        m_manuallyCollapsedItems.insert(node->id());
}
