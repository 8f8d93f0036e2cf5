#include "Vantry/ActivityLists/ActivityListOutlineView.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>

namespace {

std::optional<bool> &cachedDrawAllSeparators()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

bool drawAllSeparators()
{
    auto &value = cachedDrawAllSeparators();
    if (!value)
        value = VantryLegacy::MainAppPreferences::sharedInstance()
                    .getBool(QStringLiteral("ActivityListController_drawAllSeparators"))
                    .value_or(false);
    return *value;
}

void setDrawAllSeparatorsForTesting(std::optional<bool> value)
{
    cachedDrawAllSeparators() = value;
}

NoGridInEmptyRowsOutlineView::NoGridInEmptyRowsOutlineView(QWidget *parent) : QTreeView(parent), m_model(new ActivityListItemModel(this))
{
    setModel(m_model);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    connect(this, &QTreeView::expanded, this, &NoGridInEmptyRowsOutlineView::itemDidExpand);
    connect(this, &QTreeView::collapsed, this, &NoGridInEmptyRowsOutlineView::itemDidCollapse);
}

NoGridInEmptyRowsOutlineView::~NoGridInEmptyRowsOutlineView() = default;

QList<QModelIndex> NoGridInEmptyRowsOutlineView::visibleIndexes() const
{
    QList<QModelIndex> indexes;
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = indexBelow(index))
        indexes.append(index);
    return indexes;
}

int NoGridInEmptyRowsOutlineView::numberOfRows() const
{
    return int(visibleIndexes().size());
}

QModelIndex NoGridInEmptyRowsOutlineView::indexAtRow(int row) const
{
    if (row < 0)
        return {};
    const auto indexes = visibleIndexes();
    return row < indexes.size() ? indexes[row] : QModelIndex();
}

ActivityHolder::Item NoGridInEmptyRowsOutlineView::itemAtRow(int row) const
{
    return m_model->itemForIndex(indexAtRow(row));
}

std::vector<ActivityHolder::Item> NoGridInEmptyRowsOutlineView::itemsAtRows(const QList<int> &rows) const
{
    std::vector<ActivityHolder::Item> items;
    const auto indexes = visibleIndexes();
    for (int row : rows)
        if (row >= 0 && row < indexes.size())
            if (auto item = m_model->itemForIndex(indexes[row]))
                items.push_back(std::move(item));
    return items;
}

int NoGridInEmptyRowsOutlineView::rowForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    const QModelIndex first = index.siblingAtColumn(0);
    return int(visibleIndexes().indexOf(first));
}

int NoGridInEmptyRowsOutlineView::rowForItem(const ActivityHolder::Item &item) const
{
    return rowForIndex(m_model->indexForItem(item));
}

void NoGridInEmptyRowsOutlineView::expandItem(const ActivityHolder::Item &item)
{
    const QModelIndex index = m_model->indexForItem(item);
    if (index.isValid())
        expand(index);
}

bool NoGridInEmptyRowsOutlineView::isItemExpanded(const ActivityHolder::Item &item) const
{
    const QModelIndex index = m_model->indexForItem(item);
    return index.isValid() && isExpanded(index);
}

QList<int> NoGridInEmptyRowsOutlineView::selectedRowIndexes() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    const auto indexes = visibleIndexes();
    for (int row = 0; row < indexes.size(); ++row)
        if (selectionModel()->isRowSelected(indexes[row].row(), indexes[row].parent()))
            rows.append(row);
    return rows;
}

void NoGridInEmptyRowsOutlineView::selectRowIndexes(const QList<int> &rows)
{
    if (!selectionModel())
        return;
    const auto indexes = visibleIndexes();
    QItemSelection selection;
    for (int row : rows)
        if (row >= 0 && row < indexes.size())
            selection.select(indexes[row], indexes[row].siblingAtColumn(m_model->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::pair<int, int> NoGridInEmptyRowsOutlineView::rowsInVisibleRect() const
{
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int first = top.isValid() ? rowForIndex(top) : 0;
    const int height = std::max(1, m_rowHeight);
    const int count = (viewport()->height() + height - 1) / height;
    return {first, std::min(count, std::max(0, numberOfRows() - first))};
}

NoGridInEmptyRowsOutlineView::ColumnLimits NoGridInEmptyRowsOutlineView::columnLimits(int column) const
{
    return m_limits.value(m_model->columnIdentifiers().value(column));
}

void NoGridInEmptyRowsOutlineView::sizeLastColumnToFit()
{
    int last = -1;
    int others = 0;
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int column = header()->logicalIndex(visual);
        if (isColumnHidden(column))
            continue;
        if (last >= 0)
            others += columnWidth(last);
        last = column;
    }
    if (last < 0)
        return;
    const ColumnLimits limits = columnLimits(last);
    const int available = viewport()->width() - others;
    setColumnWidth(last, std::clamp(available, limits.minWidth, std::max(limits.minWidth, limits.maxWidth)));
}

OptionalSeparatorTableRowView NoGridInEmptyRowsOutlineView::rowViewForRow(int row) const
{
    return OptionalSeparatorTableRowView{row < numberOfRows() - 1};
}

void NoGridInEmptyRowsOutlineView::setRowHeight(int height)
{
    m_rowHeight = height;
    doItemsLayout();
}

void NoGridInEmptyRowsOutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    // Only the last row has nothing below it; asking for its row number would cost a walk.
    if (!m_horizontalGrid || !OptionalSeparatorTableRowView{indexBelow(index).isValid()}.drawsSeparatorLine())
        return;
    painter->save();
    painter->setPen(m_gridColor);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void NoGridInEmptyRowsOutlineView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (!m_horizontalGrid || !drawAllSeparators())
        return;
    // The grid goes on below the last row, one line per would-be row.
    const int rows = numberOfRows();
    const QModelIndex last = indexAtRow(rows - 1);
    int y = last.isValid() ? visualRect(last).bottom() : -1;
    QPainter painter(viewport());
    painter.setPen(m_gridColor);
    for (y += m_rowHeight; y < viewport()->height(); y += m_rowHeight)
        painter.drawLine(0, y, viewport()->width(), y);
}

void NoGridInEmptyRowsOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    // Stays set while the menu is open; its owner clears it when the menu closes.
    m_clickedRow = rowForIndex(indexAt(event->pos()));
    Q_EMIT contextMenuRequestedForRow(m_clickedRow, event->globalPos());
}

void NoGridInEmptyRowsOutlineView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    sizeLastColumnToFit();
}

QModelIndexList NoGridInEmptyRowsOutlineView::selectedIndexes() const
{
    QModelIndexList indexes;
    if (!selectionModel())
        return indexes;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        if (isColumnHidden(index.column()))
            continue;
        bool shown = true;
        for (QModelIndex row = index; shown && row.isValid(); row = row.parent())
            shown = !isRowHidden(row.row(), row.parent());
        if (shown)
            indexes.append(index);
    }
    return indexes;
}
