/*
 * Adapts a tree view to code that counts rows on screen, and remembers which rows are open. Row
 * numbers are worked out afresh by visibleIndexes() from the model and the expansion state, so a
 * number holds only until a row opens, closes, comes or goes. Opening or closing a row writes a
 * set of persistent keys to the preferences, and inserted rows are opened from that set;
 * m_restoring keeps the second from setting off the first. The delegate asks the view for badge
 * text while painting.
 */
#include "Vantry/ActivityLists/GroupingListOutlineView.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Platform/AppKit/Menu.h"

#include <QMenu>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>

namespace {

using VantryUI::GroupingListItemModel;

// Draws the row as usual, with its badge at the right edge.
class GroupingListItemDelegate final : public QStyledItemDelegate {
public:
    // The view is also the delegate's parent, so m_view outlives the delegate's use of it.
    explicit GroupingListItemDelegate(GroupingListOutlineView *view) : QStyledItemDelegate(view), m_view(view) { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const std::optional<QString> badge = m_view->badgeTextForIndex(index);
        QStyleOptionViewItem textOption(option);
        QRect badgeRect;
        if (badge) {
            const QFontMetrics metrics(option.font);
            const int width = metrics.horizontalAdvance(*badge) + 12;
            // With a row from x 0 to 199 and a text 20 wide, the badge is 32 wide and starts at
            // 199 - 32 - 4 = 163; the row's own text then ends at 159, so a long title does not
            // run under the badge.
            badgeRect = QRect(option.rect.right() - width - 4, option.rect.top() + 2, width, option.rect.height() - 4);
            textOption.rect.setRight(badgeRect.left() - 4);
        }
        if (index.data(GroupingListItemModel::IsGroupHeaderRole).toBool())
            textOption.font.setBold(true);
        QStyledItemDelegate::paint(painter, textOption, index);
        if (!badge)
            return;
        // The painter is shared with the other rows, so the hint and pen set here must be undone.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(badgeRect, badgeRect.height() / 2.0, badgeRect.height() / 2.0);
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillPath(path, VantryUI::Appearance::colors.badgeBackground(selected));
        painter->setPen(VantryUI::Appearance::colors.badgeText(selected));
        painter->drawText(badgeRect, Qt::AlignCenter, *badge);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Group headers stand a little apart from the rows below them.
        const int height = VantryUI::Appearance::size.groupingListRowHeight
                           + (index.data(GroupingListItemModel::IsGroupHeaderRole).toBool() ? 2 : 0);
        // The height is a minimum: a font that needs more room still gets it.
        size.setHeight(std::max(size.height(), height));
        return size;
    }

private:
    GroupingListOutlineView *m_view;
};

} // namespace

GroupingListOutlineView::GroupingListOutlineView(QWidget *parent) : QTreeView(parent), m_model(new VantryUI::GroupingListItemModel(this))
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setItemDelegate(new GroupingListItemDelegate(this));
    setModel(m_model);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The row is set only while the signal is handled, so a slot can ask clickedRow();
        // afterwards -1 means no row again.
        m_clickedRow = int(visibleIndexes().indexOf(index));
        Q_EMIT rowDoubleClicked();
        m_clickedRow = -1;
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        saveExpandedItems();
        Q_EMIT itemDidExpand(index);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        saveExpandedItems();
        Q_EMIT itemDidCollapse(index);
    });
    // Connected after setModel(), so the view's own handling of the insertion runs first and the
    // new rows can be expanded.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &GroupingListOutlineView::restoreExpandedItems);
}

GroupingListOutlineView::~GroupingListOutlineView() = default;

void GroupingListOutlineView::setViewModel(std::shared_ptr<CombinedGroupingListViewModel> viewModel)
{
    m_model->setViewModel(std::move(viewModel));
}

void GroupingListOutlineView::setNodes(const QList<Node> &nodes)
{
    m_model->setNodes(nodes);
}

void GroupingListOutlineView::setAutosaveName(const QString &name)
{
    m_autosaveName = name;
    // Keys read under the previous name must not open rows under the new one.
    m_savedExpanded.clear();
    if (name.isEmpty())
        return;
    const auto saved = VantryLegacy::MainAppPreferences::sharedInstance().getStringArray(autosaveKey(name));
    if (saved)
        m_savedExpanded = QSet<QString>(saved->begin(), saved->end());
    // An empty model gives a last row of -1, so nothing is walked; the rows are opened later, as
    // they are inserted.
    restoreExpandedItems(QModelIndex(), 0, m_model->rowCount() - 1);
}

// Opens the saved rows among first to last below the parent, and at any depth beneath them. It
// only opens: a row without a saved key is left as it is.
void GroupingListOutlineView::restoreExpandedItems(const QModelIndex &parent, int first, int last)
{
    if (m_savedExpanded.isEmpty())
        return;
    // expand() emits expanded(), which would save at once. A save in the middle of the walk would
    // find the later rows still closed and remove their keys. The old value is put back at the
    // end, so a nested call does not clear the flag for the outer one.
    const bool wasRestoring = std::exchange(m_restoring, true);
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &index) {
        if (m_savedExpanded.contains(index.data(GroupingListItemModel::PersistentKeyRole).toString()))
            expand(index);
        for (int row = 0; row < m_model->rowCount(index); ++row)
            walk(m_model->index(row, 0, index));
    };
    for (int row = first; row <= last; ++row)
        walk(m_model->index(row, 0, parent));
    m_restoring = wasRestoring;
}

// Merges the state of the rows in the model into the saved set. With A and B saved, A now closed
// and B not in the model, the result is B alone.
void GroupingListOutlineView::saveExpandedItems()
{
    if (m_autosaveName.isEmpty() || m_restoring)
        return;
    // Rows that are not shown right now (a hidden archived project) keep their saved state.
    QSet<QString> expandedNow = m_savedExpanded;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            const QString key = index.data(GroupingListItemModel::PersistentKeyRole).toString();
            if (isExpanded(index))
                expandedNow.insert(key);
            else
                expandedNow.remove(key);
            // Closed rows are walked too, since a row below them can keep its own open state.
            walk(index);
        }
    };
    walk(QModelIndex());
    // No preference is written when the set is unchanged.
    if (expandedNow == m_savedExpanded)
        return;
    m_savedExpanded = expandedNow;
    QStringList keys(m_savedExpanded.begin(), m_savedExpanded.end());
    // A QSet has no fixed order; sorting makes the same set store the same list.
    keys.sort();
    VantryLegacy::MainAppPreferences::sharedInstance().set(keys, autosaveKey(m_autosaveName));
}

std::optional<QString> GroupingListOutlineView::badgeTextForIndex(const QModelIndex &index) const
{
    if (!m_badgeText)
        return std::nullopt;
    const auto element = m_model->element(index);
    return element ? m_badgeText(*element) : std::nullopt;
}

// Lists rows from top to bottom, a parent before its children, going down only into open rows. If
// A is open with children A1 and A2 and B follows, B is row 3; with A closed it is row 1. The tree
// is walked on each call, so callers that need several rows should take the list once.
QList<QModelIndex> GroupingListOutlineView::visibleIndexes() const
{
    QList<QModelIndex> rows;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex index = m_model->index(r, 0, parent);
            rows.append(index);
            if (isExpanded(index))
                walk(index);
        }
    };
    walk(QModelIndex());
    return rows;
}

int GroupingListOutlineView::numberOfRows() const
{
    return int(visibleIndexes().size());
}

std::optional<GroupingListElement> GroupingListOutlineView::itemAtRow(int row) const
{
    const QList<QModelIndex> rows = visibleIndexes();
    if (row < 0 || row >= rows.size())
        return std::nullopt;
    return m_model->element(rows.at(row));
}

int GroupingListOutlineView::rowForItem(const GroupingListElement &element) const
{
    const QModelIndex index = m_model->indexOf(element);
    if (!index.isValid())
        return -1;
    // An element that is in the model but under a closed row is not found here, which also gives
    // -1.
    return int(visibleIndexes().indexOf(index));
}

void GroupingListOutlineView::expandItem(const GroupingListElement &element, bool expandChildren)
{
    const QModelIndex index = m_model->indexOf(element);
    if (!index.isValid())
        return;
    if (expandChildren)
        expandRecursively(index);
    else
        expand(index);
}

bool GroupingListOutlineView::isItemExpanded(const GroupingListElement &element) const
{
    const QModelIndex index = m_model->indexOf(element);
    return index.isValid() && isExpanded(index);
}

QList<int> GroupingListOutlineView::selectedRowIndexes() const
{
    const QList<QModelIndex> rows = visibleIndexes();
    QList<int> selected;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        const auto row = rows.indexOf(index);
        // A selected index can lie under a closed row; it has no row number and is left out.
        if (row >= 0)
            selected.append(int(row));
    }
    std::sort(selected.begin(), selected.end());
    return selected;
}

void GroupingListOutlineView::selectRowIndexes(const QList<int> &rowsToSelect)
{
    const QList<QModelIndex> rows = visibleIndexes();
    // Collected first and applied in one call, so listeners see one change and not one for each
    // row. An empty collection clears the selection.
    QItemSelection selection;
    for (int row : rowsToSelect)
        if (row >= 0 && row < rows.size())
            selection.select(rows.at(row), rows.at(row));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GroupingListOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // exec() returns only when the menu has closed, so the row stays set while the menu is open. A
    // click below the last row gives -1.
    m_clickedRow = index.isValid() ? int(visibleIndexes().indexOf(index)) : -1;
    if (m_contextMenu)
        m_contextMenu->qmenu()->exec(event->globalPos());
    else
        QTreeView::contextMenuEvent(event);
    m_clickedRow = -1;
}

void GroupingListOutlineView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        // Paste ends here and does not reach the tree's own key handling.
        event->accept();
        Q_EMIT pasteRequested();
        return;
    }
    QTreeView::keyPressEvent(event);
}
