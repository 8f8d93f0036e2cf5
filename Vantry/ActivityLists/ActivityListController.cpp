#include "Vantry/ActivityLists/ActivityListController.h"

#include "Vantry/ActivityLists/ActivityRowDelegate.h"

#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/Pasteboard.h"
#include "Platform/Foundation/Localization.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMimeData>
#include <QSet>

#include <algorithm>

namespace {

constexpr int activityListRowHeight = 24;
constexpr int tableDurationColumnWidth = 75;

const QString &applicationPasteboardSource()
{
    static const QString source = QStringLiteral("info.norvaxel.Vantry2");
    return source;
}

} // namespace

const QString &ActivityListController::dateRangeColumnIdentifier()
{
    static const QString identifier = QStringLiteral("dateRange");
    return identifier;
}

const QString &ActivityListController::durationColumnIdentifier()
{
    static const QString identifier = QStringLiteral("duration");
    return identifier;
}

const QString &ActivityListController::detailsColumnIdentifier()
{
    static const QString identifier = QStringLiteral("details");
    return identifier;
}

QString formattedDateRange(const VantryDatabase::DateRange &range)
{
    if (!range.isValid())
        return {};
    const QLocale locale;
    const QDateTime start = range.start().toLocalTime();
    // The end is exclusive: a range ending at midnight belongs to the day before.
    const QDateTime end = range.end().toLocalTime();
    const QDateTime lastInstant = range.isEmpty() ? end : end.addMSecs(-1);
    if (start.date() == lastInstant.date())
        return locale.toString(start.time(), QLocale::ShortFormat) + QStringLiteral(" – ")
               + locale.toString(end.time(), QLocale::ShortFormat);
    return locale.toString(start, QLocale::ShortFormat) + QStringLiteral(" – ") + locale.toString(end, QLocale::ShortFormat);
}

QString formattedActivityDuration(double seconds)
{
    return VantryDatabase::DurationFormatter::format(seconds, VantryDatabase::DurationFormatter::Abbreviated);
}

ActivityListController::ActivityListController(QObject *parent) : Platform::ViewController(parent) { }

ActivityListController::~ActivityListController() = default;

int ActivityListController::dateRangeColumn() const
{
    return m_outlineView ? m_outlineView->itemModel().columnForIdentifier(dateRangeColumnIdentifier()) : -1;
}

int ActivityListController::durationColumn() const
{
    return m_outlineView ? m_outlineView->itemModel().columnForIdentifier(durationColumnIdentifier()) : -1;
}

void ActivityListController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QGridLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_outlineView = new NoGridInEmptyRowsOutlineView(view);
    m_outlineView->setObjectName(QStringLiteral("activityListOutlineView"));
    m_outlineView->setOwner(this);
    // The desktop's copy key copies the rows, as the menus' Copy does.
    connect(m_outlineView, &NoGridInEmptyRowsOutlineView::copyRequested, this, &ActivityListController::copy);
    m_noDataLabel = new QLabel(view);
    m_noDataLabel->setObjectName(QStringLiteral("activityListNoDataLabel"));
    m_noDataLabel->setAlignment(Qt::AlignCenter);
    m_noDataLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_outlineView, 0, 0);
    layout->addWidget(m_noDataLabel, 0, 0, Qt::AlignCenter);

    ActivityListItemModel &model = m_outlineView->itemModel();
    model.setColumns({dateRangeColumnIdentifier(), durationColumnIdentifier(), detailsColumnIdentifier()},
                     {VTR("Time", "Activity list: column title"), VTR("Duration", "Activity list: column title"),
                      VTR("Activity", "Activity list: column title")});
    // The details column, the last one, carries the tree's disclosure triangles and takes the
    // room the others leave.
    m_outlineView->setTreePosition(2);
    m_outlineView->setColumnLimits(detailsColumnIdentifier(), {100, 100000});
    m_outlineView->setColumnLimits(dateRangeColumnIdentifier(), {60, 400});
    m_outlineView->setColumnLimits(durationColumnIdentifier(),
                                   {std::max(55, ActivityRowDelegate::widthForLongestDuration(m_outlineView)), 200});
    m_outlineView->setColumnWidth(0, 130);
    m_outlineView->setColumnWidth(1, 60);
    m_outlineView->setColumnWidth(2, 300);
    setView(view);
}

void ActivityListController::viewDidLoad()
{
    if (!m_outlineView)
        return;
    NoGridInEmptyRowsOutlineView &outline = *m_outlineView;
    ActivityListItemModel &model = outline.itemModel();
    model.setCellProvider(
        [this](const QString &column, const ActivityHolder::Item &item, int role) { return cellValue(column, item, role); });
    model.setMimeWriter([this](const std::vector<ActivityHolder::Item> &items) { return writeItemsToPasteboard(items); });

    QPalette palette = outline.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    outline.setPalette(palette);
    m_delegate = new ActivityRowDelegate(&outline);
    m_delegate->setRowHeight(activityListRowHeight);
    outline.setItemDelegate(m_delegate);

    // Rows may be dragged to other applications with any operation.
    outline.setDragEnabled(true);
    outline.setDragDropMode(QAbstractItemView::DragOnly);
    outline.setDefaultDropAction(Qt::CopyAction);

    QHeaderView *header = outline.header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicatorClearable(true);
    // Lists start sorted by duration, longest first; the holder does the sorting.
    header->setSortIndicator(durationColumn(), Qt::DescendingOrder);
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { outlineViewSortDescriptorsDidChange(); });

    connect(outline.selectionModel(), &QItemSelectionModel::selectionChanged, this, &ActivityListController::outlineViewSelectionDidChange);
    connect(&outline, &NoGridInEmptyRowsOutlineView::itemDidExpand, this,
            [this](const QModelIndex &index) { outlineViewItemDidExpand(index); });
    connect(&outline, &NoGridInEmptyRowsOutlineView::itemDidCollapse, this,
            [this](const QModelIndex &index) { outlineViewItemDidCollapse(index); });

    // The double action acts on the row under the pointer, like the context menu; it edits
    // rather than opening or closing the row.
    outline.setExpandsOnDoubleClick(false);
    connect(&outline, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!m_outlineView)
            return;
        m_outlineView->setClickedRow(m_outlineView->rowForIndex(index));
        doubleClick();
        if (m_outlineView)
            m_outlineView->setClickedRow(-1);
    });

    m_contextMenu = Platform::Menu::create();
    m_contextMenu->setDelegate(this);
    m_contextMenu->setItemValidator(this);
    connect(&outline, &NoGridInEmptyRowsOutlineView::contextMenuRequestedForRow, this,
            [this](int, const QPoint &position) { m_contextMenu->popUp(position); });

    if (m_noDataLabel) {
        m_noDataLabel->setText(VantryUI::GraphEmptyMessage::noData());
        m_noDataLabel->setAutoFillBackground(false);
        QPalette labelPalette = m_noDataLabel->palette();
        labelPalette.setColor(QPalette::WindowText, labelPalette.color(QPalette::PlaceholderText));
        m_noDataLabel->setPalette(labelPalette);
    }
}

void ActivityListController::updateColumnLayout()
{
    if (!m_outlineView)
        return;
    m_outlineView->setAlternatingRowColors(false);
    m_outlineView->setRowHeight(activityListRowHeight);
    if (m_delegate)
        m_delegate->setRowHeight(activityListRowHeight);
    m_outlineView->setDrawsHorizontalGrid(true);
    QColor grid = m_outlineView->palette().color(QPalette::Text);
    grid.setAlphaF(0.12);
    m_outlineView->setGridColor(grid);
}

void ActivityListController::configureAsCompactList()
{
    if (!m_outlineView)
        return;
    updateColumnLayout();
    m_outlineView->setHeaderHidden(true);
    if (const int column = dateRangeColumn(); column >= 0)
        m_outlineView->setColumnHidden(column, true);
    if (const int column = durationColumn(); column >= 0)
        m_outlineView->setColumnWidth(column, m_outlineView->columnLimits(column).minWidth);
}

void ActivityListController::configureAsTable()
{
    if (!m_outlineView)
        return;
    updateColumnLayout();
    if (const int column = durationColumn(); column >= 0) {
        const int width = std::max(tableDurationColumnWidth, m_outlineView->columnLimits(column).minWidth);
        if (m_outlineView->columnWidth(column) <= width)
            m_outlineView->setColumnWidth(column, width);
    }
}

std::vector<VantryUI::ActivitySortDescriptor> ActivityListController::sortDescriptors() const
{
    if (!m_outlineView)
        return {};
    const QHeaderView *header = m_outlineView->header();
    const QString identifier = m_outlineView->itemModel().columnIdentifiers().value(header->sortIndicatorSection());
    if (identifier.isEmpty())
        return {};
    const bool ascending = header->sortIndicatorOrder() == Qt::AscendingOrder;
    return {VantryUI::ActivitySortDescriptor::fromColumnIdentifier(
        identifier == detailsColumnIdentifier() ? QStringLiteral("title") : identifier, ascending)};
}

std::vector<ActivityHolder::Item> ActivityListController::selectedItems() const
{
    if (!m_outlineView)
        return {};
    return m_outlineView->itemsAtRows(m_outlineView->selectedRowIndexes());
}

void ActivityListController::reloadData()
{
    if (!m_outlineView)
        return;
    VantryDatabase::PerformanceLogger::logEvent(QString::fromLatin1(metaObject()->className()) + QStringLiteral(".reloadData"),
                                                std::nullopt, {}, QString::number(quintptr(this), 16), true, false, false);
    NoGridInEmptyRowsOutlineView &outline = *m_outlineView;
    ActivityListItemModel &model = outline.itemModel();

    // Items are identified by object: keep them alive across the reset to find them again.
    const std::vector<ActivityHolder::Item> selected = selectedItems();
    QSet<const void *> expanded;
    for (const QModelIndex &index : outline.rowIndexes())
        if (outline.isExpanded(index))
            expanded.insert(index.internalPointer());

    if (model.holder() != m_activityHolder)
        model.setHolder(m_activityHolder);
    else
        model.reload();

    // Rows that stay open across a rebuild do not count as opened by the user.
    {
        const QSignalBlocker blockExpansion(&outline);
        std::function<void(const QModelIndex &)> reopen = [&](const QModelIndex &parent) {
            for (int row = 0, rows = model.rowCount(parent); row < rows; ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                if (expanded.contains(index.internalPointer())) {
                    outline.setExpanded(index, true);
                    reopen(index);
                }
            }
        };
        if (!expanded.isEmpty())
            reopen(QModelIndex());
    }

    if (m_activityHolder) {
        if (const auto columns = m_activityHolder->reportColumnIdentifiers()) {
            const QSet<QString> shown(columns->begin(), columns->end());
            const QStringList &identifiers = model.columnIdentifiers();
            for (int column = 0; column < identifiers.size(); ++column) {
                const bool hidden = !shown.contains(identifiers[column]);
                if (outline.isColumnHidden(column) != hidden)
                    outline.setColumnHidden(column, hidden);
            }
        }
    }

    QList<int> rows;
    if (!selected.empty()) {
        QHash<const void *, int> rowOfItem;
        const QList<QModelIndex> indexes = outline.rowIndexes();
        for (int row = 0; row < indexes.size(); ++row)
            rowOfItem.insert(indexes[row].internalPointer(), row);
        for (const auto &item : selected)
            if (const int row = rowOfItem.value(item.get(), -1); row != -1)
                rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    if (!rows.isEmpty())
        outline.selectRowIndexes(rows);
    if (outline.selectedRowIndexes().isEmpty())
        m_dateRangesForSelectedActivities.accept(computeDateRangesForSelectedActivities());

    if (m_noDataLabel)
        m_noDataLabel->setHidden(drawAllSeparators() || (m_activityHolder && m_activityHolder->numberOfChildren(nullptr) > 0));
}

void ActivityListController::outlineViewSelectionDidChange()
{
    m_dateRangesForSelectedActivities.accept(computeDateRangesForSelectedActivities());
}

std::vector<VantryDatabase::DateRange> ActivityListController::computeDateRangesForSelectedActivities() const
{
    if (!m_outlineView || !m_activityHolder)
        return {};
    return collapseDateRanges(getDateRangesForItems(*m_activityHolder, selectedItems()));
}

std::vector<ActivityHolder::Item> ActivityListController::clickedOrSelectedItems() const
{
    std::vector<ActivityHolder::Item> items;
    if (!m_outlineView)
        return items;
    const QList<int> selection = m_outlineView->selectedRowIndexes();
    const int clicked = m_outlineView->clickedRow();
    const QList<int> rows = clicked != -1 && !selection.contains(clicked) ? QList<int>{clicked} : selection;
    for (auto &item : m_outlineView->itemsAtRows(rows))
        if (m_activityHolder && m_activityHolder->cellDisplayable(item))
            items.push_back(std::move(item));
    return items;
}

bool ActivityListController::respondsToAction(const QString &action) const
{
    static const QSet<QString> actions{
        QStringLiteral("copy:"),
        QStringLiteral("assignClickedOrSelectedActivitiesToProject:"),
        QStringLiteral("assignToProjectParentPlaceholder:"),
        QStringLiteral("setBillingStatusParentPlaceholder:"),
        QStringLiteral("setBillingStatusForClickedOrSelectedTaskActivities:"),
        QStringLiteral("requestCreateTasksFromSelectedActivities:"),
        QStringLiteral("hideClickedOrSelectedKeywords:"),
        QStringLiteral("deleteClickedOrSelectedItems:"),
        QStringLiteral("editClickedProject:"),
        QStringLiteral("editClickedTaskActivity:"),
        QStringLiteral("editClickedTaskActivityTitle:"),
        QStringLiteral("startTimerForClickedItem:"),
    };
    return actions.contains(action);
}

bool ActivityListController::validateUserInterfaceItem(const QString &action) const
{
    if (action.isEmpty())
        return false;
    if (action == u"copy:")
        return m_outlineView && !m_outlineView->selectedRowIndexes().isEmpty();
    return respondsToAction(action);
}

bool ActivityListController::writeItems(const std::vector<ActivityHolder::Item> &items, QMimeData &pasteboard) const
{
    if (!m_activityHolder || !m_activityHolder->writeItems(items, pasteboard))
        return false;
    pasteboard.setData(VantryDatabase::PasteboardIDWrapper::pasteboardSourceType(), applicationPasteboardSource().toUtf8());
    return true;
}

void ActivityListController::copy()
{
    if (!m_outlineView)
        return;
    Platform::Pasteboard &pasteboard = Platform::Pasteboard::general();
    pasteboard.clearContents();
    auto data = std::make_unique<QMimeData>();
    // The selection only: a right-clicked row outside it is not copied.
    if (writeItems(selectedItems(), *data))
        pasteboard.setMimeData(data.release());
}

void ActivityListController::selectAll()
{
    if (m_outlineView)
        m_outlineView->selectAll();
}

bool ActivityListController::canDeleteClickedOrSelectedItems() const
{
    const auto items = clickedOrSelectedDisplayables();
    return db && std::any_of(items.begin(), items.end(), [](const auto &item) { return !item.batchDeletables.empty(); });
}

ActivityListController *ActivityListController::owningList(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const auto *outline = qobject_cast<const NoGridInEmptyRowsOutlineView *>(w))
            return qobject_cast<ActivityListController *>(outline->owner());
    return nullptr;
}

QMimeData *ActivityListController::writeItemsToPasteboard(const std::vector<ActivityHolder::Item> &items)
{
    VantryLegacy::AnalyticsWrapper::logEvent(
        QStringLiteral("ActivityListController.writeItemsToPasteboard"),
        {{QStringLiteral("contentIdentifier"), contentIdentifier.value_or(QStringLiteral("(nil)"))},
         {QStringLiteral("items.count"), VantryLegacy::AnalyticsWrapper::roundNumberToLogScale(double(items.size()))}},
        VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    auto data = std::make_unique<QMimeData>();
    if (!writeItems(items, *data))
        return nullptr;
    return data.release();
}

QVariant ActivityListController::cellValue(const QString &column, const ActivityHolder::Item &item, int role) const
{
    if (!m_activityHolder || !item)
        return {};
    const auto displayable = m_activityHolder->cellDisplayable(item);
    if (!displayable)
        return {};
    if (column == dateRangeColumnIdentifier()) {
        if (role == Qt::DisplayRole)
            return displayable->dateRange ? formattedDateRange(*displayable->dateRange) : QString();
    } else if (column == durationColumnIdentifier()) {
        if (role == Qt::DisplayRole)
            return formattedActivityDuration(displayable->duration);
        if (role == ActivityListItemModel::DurationRole)
            return displayable->duration;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    } else if (column == detailsColumnIdentifier()) {
        switch (role) {
        case Qt::DisplayRole:
            return displayable->text;
        case Qt::ToolTipRole:
            return displayable->text;
        case Qt::DecorationRole:
            return displayable->images.isEmpty() ? QVariant() : QVariant(displayable->images.first());
        case ActivityListItemModel::ObjectRole:
            return displayable->object;
        case ActivityListItemModel::LineBreakModeRole:
            return int(activityInfoLineBreakMode);
        case ActivityListItemModel::DetailsDurationRole:
            return durationRightAligned ? QVariant(displayable->duration) : QVariant();
        default:
            break;
        }
    }
    return {};
}

void ActivityListController::menuNeedsUpdate(Platform::Menu &menu)
{
    buildContextMenu(menu);
}

void ActivityListController::menuDidClose(Platform::Menu &)
{
    if (!m_outlineView)
        return;
    // A menu closes before the chosen item runs, and the item acts on the clicked row: forget
    // the row once the item has run, unless another click came first.
    const quint64 click = m_outlineView->clickedRowChanges();
    QPointer<NoGridInEmptyRowsOutlineView> outline(m_outlineView);
    QMetaObject::invokeMethod(
        this,
        [outline, click] {
            if (outline && outline->clickedRowChanges() == click)
                outline->setClickedRow(-1);
        },
        Qt::QueuedConnection);
}
