#pragma once

#include "Vantry/ActivityLists/CombinedGroupingListViewModel.h"
#include "Vantry/ActivityLists/GroupingListElement.h"

#include "Frameworks/VantryUI/GroupingList/GroupingListItemModel.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QTreeView>

#include <functional>
#include <memory>
#include <memory>
#include <optional>

// The tree of the grouping list, answering in rows as the list's code thinks of them: row i is
// the i-th row on screen, counting only rows whose ancestors are all expanded.
namespace Platform {
class Menu;
}

class GroupingListOutlineView : public QTreeView {
    Q_OBJECT
public:
    using Node = VantryUI::GroupingListItemModel::Node;

    explicit GroupingListOutlineView(QWidget *parent = nullptr);
    ~GroupingListOutlineView() override;

    VantryUI::GroupingListItemModel &itemModel() const { return *m_model; }
    // Shows the view model's elements and follows its changes.
    void setViewModel(std::shared_ptr<CombinedGroupingListViewModel> viewModel);
    // Shows a fixed tree instead; rows that stand for the same things keep their state.
    void setNodes(const QList<Node> &nodes);

    int numberOfRows() const;
    std::optional<GroupingListElement> itemAtRow(int row) const;
    // -1 when the element has no visible row.
    int rowForItem(const GroupingListElement &element) const;

    void expandItem(const GroupingListElement &element, bool expandChildren = false);
    bool isItemExpanded(const GroupingListElement &element) const;

    // Ascending.
    QList<int> selectedRowIndexes() const;
    // Replaces the selection; rows outside the list are ignored.
    void selectRowIndexes(const QList<int> &rows);

    // The row the user right-clicked for a context menu, while that menu is open; else -1.
    int clickedRow() const { return m_clickedRow; }
    void setClickedRow(int row) { m_clickedRow = row; }

    // Expanded rows are remembered under this name, by the view model's persistent objects, and
    // opened again when their rows appear; empty: not remembered.
    void setAutosaveName(const QString &name);
    QString autosaveName() const { return m_autosaveName; }
    static QString autosaveKey(const QString &name) { return QStringLiteral("NSOutlineView Items ") + name; }

    // The text drawn at the right of a row; none draws no badge.
    void setBadgeTextProvider(std::function<std::optional<QString>(const GroupingListElement &)> provider)
    {
        m_badgeText = std::move(provider);
    }
    std::optional<QString> badgeTextForIndex(const QModelIndex &index) const;

    // Opened on a right click, with clickedRow() set while it is open.
    void setContextMenu(std::shared_ptr<Platform::Menu> menu) { m_contextMenu = std::move(menu); }

    // The list controller the view shows, for commands that start from the focused widget.
    QObject *owner() const { return m_owner; }
    void setOwner(QObject *owner) { m_owner = owner; }

Q_SIGNALS:
    // The desktop's paste key.
    void pasteRequested();
    void itemDidExpand(const QModelIndex &index);
    void itemDidCollapse(const QModelIndex &index);
    // A row was double-clicked; clickedRow() tells which while the signal is handled.
    void rowDoubleClicked();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QModelIndex> visibleIndexes() const;
    QPointer<QObject> m_owner;
    void saveExpandedItems();
    void restoreExpandedItems(const QModelIndex &parent, int first, int last);

    VantryUI::GroupingListItemModel *m_model;
    int m_clickedRow = -1;
    QString m_autosaveName;
    QSet<QString> m_savedExpanded;
    bool m_restoring = false;
    std::function<std::optional<QString>(const GroupingListElement &)> m_badgeText;
    std::shared_ptr<Platform::Menu> m_contextMenu;
};
