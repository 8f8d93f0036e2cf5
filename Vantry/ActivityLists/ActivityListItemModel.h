#pragma once

#include "Vantry/ActivityLists/ActivityListHolder.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>

// The holder's items as a tree model with one column per column identifier. Children are read
// from the holder on first use and kept until the next reload, so the items a view holds stay
// alive however the holder changes in between.
class ActivityListItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        ColumnIdentifierRole = Qt::UserRole + 1,
        // Seconds of the row (duration column).
        DurationRole,
        // Seconds shown at the trailing edge of the details cell; invalid when not shown.
        DetailsDurationRole,
        // Qt::TextElideMode of the details cell.
        LineBreakModeRole,
        // The details cell's object, passed through.
        ObjectRole,
    };

    using CellProvider = std::function<QVariant(const QString &columnIdentifier, const ActivityHolder::Item &item, int role)>;
    using MimeWriter = std::function<QMimeData *(const std::vector<ActivityHolder::Item> &items)>;

    explicit ActivityListItemModel(QObject *parent = nullptr);

    void setHolder(std::shared_ptr<const ActivityHolder> holder);
    const std::shared_ptr<const ActivityHolder> &holder() const { return m_holder; }
    void setColumns(const QStringList &identifiers, const QStringList &titles);
    const QStringList &columnIdentifiers() const { return m_columns; }
    int columnForIdentifier(const QString &identifier) const { return m_columns.indexOf(identifier); }
    void setCellProvider(CellProvider provider) { m_cellProvider = std::move(provider); }
    void setMimeWriter(MimeWriter writer) { m_mimeWriter = std::move(writer); }

    // Forgets what was read and reads the holder again.
    void reload();

    ActivityHolder::Item itemForIndex(const QModelIndex &index) const;
    // Only items already read.
    QModelIndex indexForItem(const void *item) const;
    // Reads what it takes to reach the item.
    QModelIndex indexForItem(const ActivityHolder::Item &item) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }

private:
    struct Location {
        const void *parent = nullptr;
        int row = 0;
    };
    const std::vector<ActivityHolder::Item> &childrenOf(const void *key) const;

    std::shared_ptr<const ActivityHolder> m_holder;
    QStringList m_columns;
    QStringList m_titles;
    CellProvider m_cellProvider;
    MimeWriter m_mimeWriter;
    mutable QHash<const void *, std::vector<ActivityHolder::Item>> m_children;
    mutable QHash<const void *, ActivityHolder::Item> m_items;
    mutable QHash<const void *, Location> m_locations;
};
