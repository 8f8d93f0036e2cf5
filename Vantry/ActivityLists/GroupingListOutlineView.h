#pragma once

#include "Vantry/ActivityLists/GroupingListElement.h"

#include <QList>
#include <QTreeView>

#include <optional>
#include <vector>

class QStandardItem;
class QStandardItemModel;

// The tree of the grouping list, answering in rows as the list's code thinks of them: row i is
// the i-th row on screen, counting only rows whose ancestors are all expanded.
class GroupingListOutlineView : public QTreeView {
    Q_OBJECT
public:
    struct Node {
        GroupingListElement element;
        QList<Node> children;
    };

    explicit GroupingListOutlineView(QWidget *parent = nullptr);
    ~GroupingListOutlineView() override;

    // Replaces the whole tree; every row starts collapsed and nothing is selected.
    void setNodes(const QList<Node> &nodes);

    int numberOfRows() const;
    std::optional<GroupingListElement> itemAtRow(int row) const;
    // -1 when the element has no visible row.
    int rowForItem(const GroupingListElement &element) const;

    void expandItem(const GroupingListElement &element);
    bool isItemExpanded(const GroupingListElement &element) const;

    // Ascending.
    QList<int> selectedRowIndexes() const;
    // Replaces the selection; rows outside the list are ignored.
    void selectRowIndexes(const QList<int> &rows);

    // The row the user right-clicked for a context menu, while that menu is open; else -1.
    int clickedRow() const { return m_clickedRow; }
    void setClickedRow(int row) { m_clickedRow = row; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QList<QModelIndex> visibleIndexes() const;
    QModelIndex indexOf(const GroupingListElement &element) const;
    void addNode(QStandardItem *parent, const Node &node);

    QStandardItemModel *m_model;
    std::vector<GroupingListElement> m_elements;
    int m_clickedRow = -1;
};
