#pragma once

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// The grouping list as a Qt item model: group headers at the top level, each with its rows
// and their children. Every rebuild is compared with the tree already shown, so a row that
// still stands for the same project or filter keeps its item (and so its persistent indexes,
// its selection and its expansion) and the views hear inserts, removals, moves and changes
// instead of a reset.
class GroupingListItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        ColorRole,    // the project's colour name
        DurationRole, // seconds of the element alone, when known
        DurationIncludingSubelementsRole,
        BadgeRole,                     // badge text of the element alone
        BadgeIncludingSubelementsRole, // badge text of a collapsed row
        IsGroupHeaderRole,
        IsArchivedRole,
        PersistentKeyRole,
    };

    // A fixed tree, for lists that are not fed by a view model.
    struct Node {
        GroupingListElement element;
        QList<Node> children;
    };

    explicit GroupingListItemModel(QObject *parent = nullptr);
    ~GroupingListItemModel() override;

    // Shows the view model's headers and follows its changes.
    void setViewModel(std::shared_ptr<CombinedGroupingListViewModel> viewModel);
    const std::shared_ptr<CombinedGroupingListViewModel> &viewModel() const { return m_viewModel; }
    // Shows the given tree instead of a view model's (until a view model is set again).
    void setNodes(const QList<Node> &nodes);
    // Reads the view model (or the fixed tree) again and applies the differences.
    void rebuild();

    std::optional<GroupingListElement> element(const QModelIndex &index) const;
    // The index of the row standing for element; invalid when there is none.
    QModelIndex indexOf(const GroupingListElement &element) const;

    // Renaming through the model's edit role is handed to this (the list writes the title).
    void setRenameHandler(std::function<void(const GroupingListElement &, const QString &)> handler)
    {
        m_renameHandler = std::move(handler);
    }
    // Called after a drop the view model accepted, with its result and the target.
    void setDropHandler(std::function<void(const GroupingListDropResult &, const std::optional<GroupingListElement> &)> handler)
    {
        m_dropHandler = std::move(handler);
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The one column's title, which assistive technology reads as the list's header.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    struct Item;
    struct Desired;
    struct Look;

    std::vector<Desired> desiredTree() const;
    Look lookOf(const GroupingListElement &element) const;
    void place(Item &parent, const std::vector<Desired> &desired);
    void trim(Item &parent, const std::vector<Desired> &desired);
    void update(Item &item, const GroupingListElement &element);
    void forget(const Item &item);
    QModelIndex indexOfItem(const Item *item) const;
    int rowOf(const Item *item) const;

    std::shared_ptr<CombinedGroupingListViewModel> m_viewModel;
    std::optional<QList<Node>> m_fixedNodes;
    std::unique_ptr<Item> m_root;
    QHash<QString, Item *> m_byKey;
    Rx::DisposeBag m_disposeBag;
    std::function<void(const GroupingListElement &, const QString &)> m_renameHandler;
    std::function<void(const GroupingListDropResult &, const std::optional<GroupingListElement> &)> m_dropHandler;
};

} // namespace VantryUI
