#include "Vantry/ActivityLists/ActivityListItemModel.h"

#include <QMimeData>
#include <QSet>

ActivityListItemModel::ActivityListItemModel(QObject *parent) : QAbstractItemModel(parent) { }

void ActivityListItemModel::setHolder(std::shared_ptr<const ActivityHolder> holder)
{
    beginResetModel();
    m_holder = std::move(holder);
    m_children.clear();
    m_items.clear();
    m_locations.clear();
    endResetModel();
}

void ActivityListItemModel::setColumns(const QStringList &identifiers, const QStringList &titles)
{
    beginResetModel();
    m_columns = identifiers;
    m_titles = titles;
    endResetModel();
}

void ActivityListItemModel::reload()
{
    beginResetModel();
    m_children.clear();
    m_items.clear();
    m_locations.clear();
    endResetModel();
}

const std::vector<ActivityHolder::Item> &ActivityListItemModel::childrenOf(const void *key) const
{
    static const std::vector<ActivityHolder::Item> none;
    if (!m_holder)
        return none;
    auto found = m_children.constFind(key);
    if (found != m_children.constEnd())
        return *found;
    ActivityHolder::Item parentItem;
    if (key) {
        auto item = m_items.constFind(key);
        if (item == m_items.constEnd())
            return none;
        parentItem = *item;
    }
    std::vector<ActivityHolder::Item> children = m_holder->children(parentItem);
    for (int row = 0; row < int(children.size()); ++row) {
        const void *child = children[size_t(row)].get();
        m_items.insert(child, children[size_t(row)]);
        m_locations.insert(child, Location{key, row});
    }
    return *m_children.insert(key, std::move(children));
}

ActivityHolder::Item ActivityListItemModel::itemForIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    return m_items.value(index.internalPointer());
}

QModelIndex ActivityListItemModel::indexForItem(const void *item) const
{
    if (!item)
        return {};
    auto location = m_locations.constFind(item);
    if (location == m_locations.constEnd())
        return {};
    return createIndex(location->row, 0, const_cast<void *>(item));
}

QModelIndex ActivityListItemModel::indexForItem(const ActivityHolder::Item &item) const
{
    if (!item || !m_holder)
        return {};
    if (QModelIndex index = indexForItem(item.get()); index.isValid())
        return index;
    // Not read yet: read the children of its parent, after the parent's own parents.
    const ActivityHolder::Item parent = m_holder->parent(item);
    if (parent && !indexForItem(parent).isValid())
        return {};
    childrenOf(parent.get());
    return indexForItem(item.get());
}

QModelIndex ActivityListItemModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= m_columns.size())
        return {};
    const void *key = parent.isValid() ? parent.internalPointer() : nullptr;
    const auto &children = childrenOf(key);
    if (row >= int(children.size()))
        return {};
    return createIndex(row, column, const_cast<void *>(children[size_t(row)].get()));
}

QModelIndex ActivityListItemModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Location location = m_locations.value(child.internalPointer());
    if (!location.parent)
        return {};
    return indexForItem(location.parent);
}

int ActivityListItemModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(childrenOf(parent.isValid() ? parent.internalPointer() : nullptr).size());
}

int ActivityListItemModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

bool ActivityListItemModel::hasChildren(const QModelIndex &parent) const
{
    if (!m_holder || parent.column() > 0)
        return false;
    if (!parent.isValid())
        return rowCount(parent) > 0;
    return m_holder->isItemExpandable(itemForIndex(parent));
}

QVariant ActivityListItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const QString &identifier = m_columns[index.column()];
    if (role == ColumnIdentifierRole)
        return identifier;
    if (!m_cellProvider)
        return {};
    return m_cellProvider(identifier, itemForIndex(index), role);
}

QVariant ActivityListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == ColumnIdentifierRole)
        return m_columns[section];
    if (role == Qt::DisplayRole)
        return section < m_titles.size() ? m_titles[section] : QString();
    return {};
}

Qt::ItemFlags ActivityListItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are never edited in place here; renaming runs its own editor.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ActivityListItemModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *ActivityListItemModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_mimeWriter)
        return nullptr;
    std::vector<ActivityHolder::Item> items;
    QSet<const void *> seen;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid() || seen.contains(index.internalPointer()))
            continue;
        seen.insert(index.internalPointer());
        if (auto item = itemForIndex(index))
            items.push_back(std::move(item));
    }
    return m_mimeWriter(items);
}
