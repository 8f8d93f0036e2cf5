#include "Vantry/ActivityLists/MultiColumnActivityListController.h"

#include "Vantry/ActivityLists/ActivityRowDelegate.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Reports/ReportColumn.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"

#include <QHeaderView>

#include <algorithm>

namespace {

constexpr int measuredRowMargin = 50;

} // namespace

MultiColumnActivityListController::MultiColumnActivityListController(QObject *parent) : FlatActivityListController(parent) { }

MultiColumnActivityListController::~MultiColumnActivityListController() = default;

const QSet<QString> &MultiColumnActivityListController::contentOnlyColumnIdentifiers()
{
    static const QSet<QString> identifiers{QStringLiteral("report_duration")};
    return identifiers;
}

void MultiColumnActivityListController::viewDidLoad()
{
    FlatActivityListController::viewDidLoad();
    NoGridInEmptyRowsOutlineView *outline = outlineView();
    if (!outline)
        return;
    outline->setIndentation(0);
    outline->setTreePosition(0);
    outline->setRootIsDecorated(false);
    outline->setItemsExpandable(false);
    outline->setHeaderHidden(false);
    QHeaderView *header = outline->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);

    QStringList identifiers;
    QStringList titles;
    for (const VantryUI::ReportColumn *column : VantryUI::ReportColumnGrouping::allColumns()) {
        identifiers.append(column->columnIdentifier());
        titles.append(column->title());
        outline->setColumnLimits(column->columnIdentifier(), {40, 1000});
    }
    // The report's columns replace the list's own.
    outline->itemModel().setColumns(identifiers, titles);
    for (int column = 0; column < identifiers.size(); ++column) {
        outline->setColumnHidden(column, false);
        outline->setColumnWidth(column, 120);
    }
    // The report sorts itself; the header shows no order.
    header->setSortIndicator(-1, Qt::DescendingOrder);
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) {
        if (NoGridInEmptyRowsOutlineView *view = outlineView())
            view->setColumnWidth(column, contentWidthOfColumn(column));
    });
}

QVariant MultiColumnActivityListController::cellValue(const QString &columnIdentifier, const ActivityHolder::Item &item, int role) const
{
    if (!context || !item)
        return {};
    const auto *row = dynamic_cast<const VantryUI::FlatReportRowGroup *>(FlatActivityListHolder::group(item));
    const auto type = VantryUI::reportColumnTypeFromColumnIdentifier(columnIdentifier);
    if (!row || !type)
        return {};
    const auto &byType = VantryUI::ReportColumnGrouping::allColumnsByType();
    const auto column = byType.find(*type);
    if (column == byType.end())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // A cell shows values only; the records stay with the row.
        const VantryUI::ReportRow reportRow{row->node(), row->durationMs(), row->startMs(), row->endMs(), row->activityCount(), {}};
        return column->second->text(reportRow, context->context(), VantryUI::ReportDurationFormat::hoursMinutes);
    }
    case Qt::TextAlignmentRole:
        if (*type == VantryUI::ReportColumnType::duration)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

std::pair<int, int> MultiColumnActivityListController::measuredRowRange(int firstVisibleRow, int visibleRowCount, int numberOfRows)
{
    return {std::max(0, firstVisibleRow - measuredRowMargin),
            std::min(numberOfRows, firstVisibleRow + visibleRowCount + measuredRowMargin)};
}

int MultiColumnActivityListController::contentWidthOfColumn(int column) const
{
    NoGridInEmptyRowsOutlineView *outline = outlineView();
    if (!outline)
        return 0;
    const auto limits = outline->columnLimits(column);
    const QList<QModelIndex> rows = outline->rowIndexes();
    const auto [first, count] = outline->rowsInVisibleRect();
    const auto [from, to] = measuredRowRange(first, count, int(rows.size()));
    int width = limits.minWidth;
    QStyleOptionViewItem option;
    option.initFrom(outline);
    for (int row = from; row < to && width < limits.maxWidth; ++row) {
        const QModelIndex index = rows[row].siblingAtColumn(column);
        const int fitting = outline->itemDelegateForIndex(index)->sizeHint(option, index).width();
        width = std::max(width, fitting);
    }
    return std::min(width, limits.maxWidth);
}

std::vector<double> MultiColumnActivityListController::fittedWidths(const std::vector<ColumnSizing> &columns)
{
    std::vector<double> widths(columns.size(), 0);
    double available = 0;
    for (const ColumnSizing &column : columns)
        if (!column.contentOnly)
            available += column.currentWidth;
    std::vector<double> desired(columns.size(), 0);
    double desiredSum = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].contentOnly) {
            widths[i] = columns[i].contentWidth;
            continue;
        }
        desired[i] = std::min(columns[i].contentWidth, available);
        desiredSum += desired[i];
    }
    if (desiredSum < available) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (!columns[i].contentOnly)
                widths[i] = desired[i];
        return widths;
    }
    // Not enough room: share what there is in proportion, each within its limits, handing what
    // one column cannot take on to the ones after it.
    double remainingAvailable = available;
    double remainingDesired = desiredSum;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].contentOnly)
            continue;
        const double factor = remainingDesired >= 1 ? remainingAvailable / remainingDesired : 1;
        const double width = std::max(std::min(desired[i] * factor, columns[i].maxWidth), columns[i].minWidth);
        widths[i] = width;
        remainingAvailable -= width;
        remainingDesired -= width;
    }
    return widths;
}

void MultiColumnActivityListController::autoResizeColumns()
{
    NoGridInEmptyRowsOutlineView *outline = outlineView();
    if (!outline
        || !VantryLegacy::MainAppPreferences::sharedInstance()
                .getBool(QStringLiteral("MultiColumnActivityListController_autoResizeColumns"))
                .value_or(true))
        return;
    outline->sizeLastColumnToFit();
    std::vector<int> indexes;
    std::vector<ColumnSizing> sizings;
    const QStringList &identifiers = outline->itemModel().columnIdentifiers();
    for (int column = 0; column < identifiers.size(); ++column) {
        if (outline->isColumnHidden(column))
            continue;
        const auto limits = outline->columnLimits(column);
        indexes.push_back(column);
        sizings.push_back({double(outline->columnWidth(column)), double(contentWidthOfColumn(column)), double(limits.minWidth),
                           double(limits.maxWidth), contentOnlyColumnIdentifiers().contains(identifiers[column])});
    }
    const std::vector<double> widths = fittedWidths(sizings);
    for (size_t i = 0; i < indexes.size(); ++i)
        outline->setColumnWidth(indexes[i], int(std::lround(widths[i])));
    outline->sizeLastColumnToFit();
}
