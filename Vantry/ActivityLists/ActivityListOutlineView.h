#pragma once

#include "Vantry/ActivityLists/ActivityListItemModel.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTreeView>

// Whether every row of an activity list, and the empty space below the last one, draws a
// separator ("ActivityListController_drawAllSeparators"). Read once per process.
bool drawAllSeparators();
// Tests only: forget the cached value (nothing) or force one.
void setDrawAllSeparatorsForTesting(std::optional<bool> value);

// How one row's separator is drawn: the last row of a list has none unless every row draws one.
struct OptionalSeparatorTableRowView {
    bool drawsSeparator = true;
    bool drawsSeparatorLine() const { return drawAllSeparators() || drawsSeparator; }
};

// The tree of an activity list, answering in rows as the list's code thinks of them: row i is
// the i-th row on screen, counting only rows whose ancestors are all expanded. Below the last
// row it draws no grid unless every separator is drawn.
class NoGridInEmptyRowsOutlineView : public QTreeView {
    Q_OBJECT
public:
    struct ColumnLimits {
        int minWidth = 20;
        int maxWidth = 100000;
    };

    explicit NoGridInEmptyRowsOutlineView(QWidget *parent = nullptr);
    ~NoGridInEmptyRowsOutlineView() override;

    ActivityListItemModel &itemModel() const { return *m_model; }

    int numberOfRows() const;
    QModelIndex indexAtRow(int row) const;
    ActivityHolder::Item itemAtRow(int row) const;
    // The items of the rows, in the order given; rows outside the list or without an item add none.
    std::vector<ActivityHolder::Item> itemsAtRows(const QList<int> &rows) const;
    // -1 when the item has no visible row.
    int rowForItem(const ActivityHolder::Item &item) const;
    int rowForIndex(const QModelIndex &index) const;
    void expandItem(const ActivityHolder::Item &item);
    // The first column's index of every row, in row order.
    QList<QModelIndex> rowIndexes() const { return visibleIndexes(); }
    bool isItemExpanded(const ActivityHolder::Item &item) const;

    // Ascending.
    QList<int> selectedRowIndexes() const;
    // Replaces the selection; rows outside the list are ignored.
    void selectRowIndexes(const QList<int> &rows);

    // The row right-clicked for the context menu, while that menu is open; else -1.
    int clickedRow() const { return m_clickedRow; }
    void setClickedRow(int row) { m_clickedRow = row; }

    // The first visible row and the number of rows in the visible rectangle.
    std::pair<int, int> rowsInVisibleRect() const;

    ColumnLimits columnLimits(int column) const;
    void setColumnLimits(const QString &identifier, ColumnLimits limits) { m_limits.insert(identifier, limits); }
    int columnWidthOf(int column) const { return columnWidth(column); }
    void setColumnWidthOf(int column, int width) { setColumnWidth(column, width); }
    // Gives the last visible column the room the others leave, within its limits.
    void sizeLastColumnToFit();

    OptionalSeparatorTableRowView rowViewForRow(int row) const;

    QColor gridColor() const { return m_gridColor; }
    void setGridColor(const QColor &color) { m_gridColor = color; }
    bool drawsHorizontalGrid() const { return m_horizontalGrid; }
    void setDrawsHorizontalGrid(bool on) { m_horizontalGrid = on; }
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);

Q_SIGNALS:
    void itemDidExpand(const QModelIndex &index);
    void itemDidCollapse(const QModelIndex &index);
    void contextMenuRequestedForRow(int row, const QPoint &globalPosition);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // The selected cells of visible rows and columns. QTreeView's own version drops a row whose
    // parent's first column is hidden, as the date column of compact lists is, so selected rows
    // below a group could not be dragged.
    QModelIndexList selectedIndexes() const override;

private:
    QList<QModelIndex> visibleIndexes() const;

    ActivityListItemModel *m_model;
    int m_clickedRow = -1;
    QHash<QString, ColumnLimits> m_limits;
    QColor m_gridColor{0, 0, 0, 30};
    bool m_horizontalGrid = true;
    int m_rowHeight = 24;
};
