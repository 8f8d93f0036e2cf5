#include "Vantry/ActivityLists/GroupingListOutlineView.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QStandardItemModel>

#include <algorithm>
#include <functional>

namespace {
constexpr int kElementRole = Qt::UserRole + 1;
}

GroupingListOutlineView::GroupingListOutlineView(QWidget *parent)
    : QTreeView(parent), m_model(new QStandardItemModel(this))
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);
}

GroupingListOutlineView::~GroupingListOutlineView() = default;

void GroupingListOutlineView::setNodes(const QList<Node> &nodes)
{
    m_model->clear();
    m_elements.clear();
    for (const Node &node : nodes)
        addNode(m_model->invisibleRootItem(), node);
}

void GroupingListOutlineView::addNode(QStandardItem *parent, const Node &node)
{
    auto *item = new QStandardItem(node.element.title());
    item->setData(qulonglong(m_elements.size()), kElementRole);
    m_elements.push_back(node.element);
    parent->appendRow(item);
    for (const Node &child : node.children)
        addNode(item, child);
}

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

QModelIndex GroupingListOutlineView::indexOf(const GroupingListElement &element) const
{
    std::function<QModelIndex(const QModelIndex &)> find = [&](const QModelIndex &parent) -> QModelIndex {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex index = m_model->index(r, 0, parent);
            const auto position = index.data(kElementRole).toULongLong();
            if (position < m_elements.size() && m_elements[position] == element)
                return index;
            if (QModelIndex found = find(index); found.isValid())
                return found;
        }
        return {};
    };
    return find(QModelIndex());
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
    const auto position = rows.at(row).data(kElementRole).toULongLong();
    if (position >= m_elements.size())
        return std::nullopt;
    return m_elements[position];
}

int GroupingListOutlineView::rowForItem(const GroupingListElement &element) const
{
    const QModelIndex index = indexOf(element);
    if (!index.isValid())
        return -1;
    return int(visibleIndexes().indexOf(index));
}

void GroupingListOutlineView::expandItem(const GroupingListElement &element)
{
    const QModelIndex index = indexOf(element);
    if (index.isValid())
        expand(index);
}

bool GroupingListOutlineView::isItemExpanded(const GroupingListElement &element) const
{
    const QModelIndex index = indexOf(element);
    return index.isValid() && isExpanded(index);
}

QList<int> GroupingListOutlineView::selectedRowIndexes() const
{
    const QList<QModelIndex> rows = visibleIndexes();
    QList<int> selected;
    for (const QModelIndex &index : selectionModel()->selectedRows()) {
        const auto row = rows.indexOf(index);
        if (row >= 0)
            selected.append(int(row));
    }
    std::sort(selected.begin(), selected.end());
    return selected;
}

void GroupingListOutlineView::selectRowIndexes(const QList<int> &rowsToSelect)
{
    const QList<QModelIndex> rows = visibleIndexes();
    QItemSelection selection;
    for (int row : rowsToSelect)
        if (row >= 0 && row < rows.size())
            selection.select(rows.at(row), rows.at(row));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GroupingListOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    m_clickedRow = index.isValid() ? int(visibleIndexes().indexOf(index)) : -1;
    QTreeView::contextMenuEvent(event);
    m_clickedRow = -1;
}
