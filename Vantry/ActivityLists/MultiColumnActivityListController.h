#pragma once

#include "Vantry/ActivityLists/FlatActivityListController.h"

#include <QSet>

// The column report of the reports view: one column per report column, each filling its own
// cells, with widths fitted to the content on request.
class MultiColumnActivityListController : public FlatActivityListController {
    Q_OBJECT
public:
    explicit MultiColumnActivityListController(QObject *parent = nullptr);
    ~MultiColumnActivityListController() override;

    // Columns whose width follows their content alone.
    static const QSet<QString> &contentOnlyColumnIdentifiers();

    // The width column's content needs, measured on the visible rows and 50 on either side.
    int contentWidthOfColumn(int column) const;
    // Fits the widths to the content unless "MultiColumnActivityListController_autoResizeColumns"
    // is false.
    void autoResizeColumns();

    // Rows [first, last) that a content width is measured on.
    static std::pair<int, int> measuredRowRange(int firstVisibleRow, int visibleRowCount, int numberOfRows);

    struct ColumnSizing {
        double currentWidth = 0;
        double contentWidth = 0;
        double minWidth = 0;
        double maxWidth = 0;
        bool contentOnly = false;
    };
    // The new width of each column: content-only columns get their content; the others share
    // the room they take now, in proportion to what they want when it is not enough.
    static std::vector<double> fittedWidths(const std::vector<ColumnSizing> &columns);

protected:
    void viewDidLoad() override;
    QVariant cellValue(const QString &columnIdentifier, const ActivityHolder::Item &item, int role) const override;
};
