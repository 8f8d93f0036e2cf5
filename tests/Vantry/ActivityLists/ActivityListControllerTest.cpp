/*
 * Drives an activity list controller through an in-memory holder and checks what its outline view,
 * clipboard data and context menu make of the rows. The fixture starts with five flat rows in
 * table form and records each published set of date ranges; tests then alter the holder's rows,
 * reload, and compare the outcome. Items are matched by object identity, so a test that wants a
 * row recognized again must keep the same object. The separator setting lives outside the
 * controller and is therefore reset around each test.
 */
#include "Vantry/ActivityLists/ActivityListController.h"

#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/AppKit/Menu.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using VantryDatabase::DateRange;

// The object behind the type-erased items of RowHolder. The casts back to Row are unchecked, so
// nothing but Rows may be passed as items to that holder.
struct Row {
    QString text;
    double duration = 0;
    std::optional<DateRange> range;
    std::vector<std::shared_ptr<Row>> children = {};
};

// A list of rows, flat unless a test gives them children, whose content tests replace at will.
class RowHolder : public ActivityHolder {
public:
    std::vector<std::shared_ptr<Row>> rows;
    std::optional<QStringList> columns;
    // Set to false, writeItems() still records the attempt but puts nothing on the pasteboard and
    // reports failure.
    bool writes = true;
    // The texts of every write, in order.
    mutable std::vector<QStringList> written;

    // A null item stands for the invisible root and yields the top rows. The reference binds to
    // one of two existing vectors, so the rows are copied once, into the result.
    std::vector<Item> children(const Item &item) const override
    {
        const auto &rowsBelow = item ? static_cast<const Row *>(item.get())->children : rows;
        return std::vector<Item>(rowsBelow.begin(), rowsBelow.end());
    }
    bool isItemExpandable(const Item &item) const override { return item && !static_cast<const Row *>(item.get())->children.empty(); }
    bool writeItems(const std::vector<Item> &items, QMimeData &pasteboard) const override
    {
        // Recorded before the check of writes, so a refused write counts as an attempt too.
        written.emplace_back();
        for (const Item &item : items)
            written.back().append(static_cast<const Row *>(item.get())->text);
        if (!writes)
            return false;
        // The texts are joined with commas: rows 0 and 2 give "row 0,row 2".
        QStringList texts;
        for (const Item &item : items)
            texts.append(static_cast<const Row *>(item.get())->text);
        pasteboard.setText(texts.join(u','));
        return true;
    }
    std::optional<QStringList> reportColumnIdentifiers() const override { return columns; }
    // The item must not be null here, unlike in children(), because it is dereferenced at once.
    std::optional<ActivityListDisplayable> displayable(const Item &item) const override
    {
        const auto *row = static_cast<const Row *>(item.get());
        ActivityListDisplayable result;
        result.dateRange = row->range;
        result.duration = row->duration;
        result.text = row->text;
        return result;
    }
    // Searches by address and one level deep, which is as deep as the tests nest their rows. A top
    // row is nobody's child and gets a null parent.
    Item parent(const Item &item) const override
    {
        for (const auto &row : rows)
            for (const auto &child : row->children)
                if (child.get() == item.get())
                    return row;
        return {};
    }
};

// A span in whole hours since the epoch: hours(1, 2) runs from 3600000 to 7200000 ms. The factors
// are widened before multiplying because 999 hours, used below, are 3596400000 ms, more than a
// 32-bit int holds.
DateRange hours(int from, int to)
{
    return DateRange::fromMilliseconds(qint64(from) * 3600000, qint64(to) * 3600000);
}

class ActivityListControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the stored preference and the value remembered from it are cleared; a leftover of
        // either one would change the label and separator results.
        VantryLegacy::MainAppPreferences::sharedInstance().removeObject(QStringLiteral("ActivityListController_drawAllSeparators"));
        setDrawAllSeparatorsForTesting(std::nullopt);
        list.loadViewIfNeeded();
        list.configureAsTable();
        list.view()->resize(600, 400);
        holder = std::make_shared<RowHolder>();
        // Row i lasts 60 * (i + 1) seconds and spans the hour from i to i + 1. Duration and range
        // are independent here: row 1 shows 120 seconds but covers a full hour.
        for (int i = 0; i < 5; ++i)
            holder->rows.push_back(std::make_shared<Row>(Row{QStringLiteral("row %1").arg(i), 60.0 * (i + 1), hours(i, i + 1)}));
        list.setActivityHolder(holder);
        list.reloadData();
        // Subscribed after the first reload, so the tests look at the latest entry rather than at
        // a fixed number of them.
        list.dateRangesForSelectedActivities().asObservable().subscribe(
            [this](const std::vector<DateRange> &ranges) { published.push_back(ranges); });
    }
    // The setting outlasts the controller, so a value forced by one test would otherwise reach
    // tests outside this fixture.
    void TearDown() override { setDrawAllSeparatorsForTesting(std::nullopt); }

    QStringList texts(const std::vector<ActivityHolder::Item> &items) const
    {
        QStringList result;
        for (const auto &item : items)
            result.append(static_cast<const Row *>(item.get())->text);
        return result;
    }
    NoGridInEmptyRowsOutlineView &outline() { return *list.outlineView(); }

    ActivityListController list;
    std::shared_ptr<RowHolder> holder;
    // One entry per publication. An empty last entry means that the selection no longer yields a
    // range, not that nothing was published.
    std::vector<std::vector<DateRange>> published;
};

TEST_F(ActivityListControllerTest, TheNoDataLabelShowsOnlyForAnEmptyListUnlessEverySeparatorIsDrawn)
{
    EXPECT_TRUE(list.noDataLabel()->isHidden());
    EXPECT_EQ(outline().numberOfRows(), 5);

    holder->rows.clear();
    list.reloadData();
    EXPECT_FALSE(list.noDataLabel()->isHidden());
    EXPECT_EQ(outline().numberOfRows(), 0);

    // The list is still empty at this point, so the setting alone accounts for the label going
    // away.
    setDrawAllSeparatorsForTesting(true);
    list.reloadData();
    EXPECT_TRUE(list.noDataLabel()->isHidden());

    // Without a holder the list is empty and says so.
    setDrawAllSeparatorsForTesting(false);
    list.setActivityHolder(nullptr);
    list.reloadData();
    EXPECT_FALSE(list.noDataLabel()->isHidden());
}

TEST_F(ActivityListControllerTest, TheSeparatorsPreferenceIsReadOnceFromTheMainApplicationsDefaults)
{
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, QStringLiteral("ActivityListController_drawAllSeparators"));
    // Dropping the forced value makes the next call read the preference again. That call keeps
    // what it read, which is why the later change to false goes unnoticed.
    setDrawAllSeparatorsForTesting(std::nullopt);
    EXPECT_TRUE(drawAllSeparators());
    VantryLegacy::MainAppPreferences::sharedInstance().set(false, QStringLiteral("ActivityListController_drawAllSeparators"));
    EXPECT_TRUE(drawAllSeparators()) << "a change takes effect at the next launch";
    // The preferences object is shared, so the key is taken out again for whatever runs next.
    VantryLegacy::MainAppPreferences::sharedInstance().removeObject(QStringLiteral("ActivityListController_drawAllSeparators"));
}

TEST_F(ActivityListControllerTest, OnlyTheLastRowDrawsNoSeparatorUnlessEverySeparatorIsDrawn)
{
    EXPECT_TRUE(outline().rowViewForRow(0).drawsSeparatorLine());
    EXPECT_TRUE(outline().rowViewForRow(3).drawsSeparatorLine());
    EXPECT_FALSE(outline().rowViewForRow(4).drawsSeparatorLine());
    // No reload follows, so the row view has to take the setting into account at the time it is
    // asked.
    setDrawAllSeparatorsForTesting(true);
    EXPECT_TRUE(outline().rowViewForRow(4).drawsSeparatorLine());
}

TEST_F(ActivityListControllerTest, AReloadSelectsTheSameItemsAgainAtTheirNewRows)
{
    outline().selectRowIndexes({1, 3});
    ASSERT_EQ(texts(list.clickedOrSelectedItems()), (QStringList{"row 1", "row 3"}));
    EXPECT_EQ(published.back(), (std::vector<DateRange>{hours(1, 2), hours(3, 4)}));

    // New order, one new row in front: the same objects are found again.
    std::reverse(holder->rows.begin(), holder->rows.end());
    // The order is now new, row 4, row 3, row 2, row 1, row 0. Row 3 therefore sits at index 2 and
    // row 1 at index 4, and the selected items come back in screen order, not in the order they
    // were first selected.
    holder->rows.insert(holder->rows.begin(), std::make_shared<Row>(Row{QStringLiteral("new"), 1, std::nullopt}));
    list.reloadData();
    EXPECT_EQ(outline().selectedRowIndexes(), (QList<int>{2, 4}));
    EXPECT_EQ(texts(list.clickedOrSelectedItems()), (QStringList{"row 3", "row 1"}));

    // Equal content in new objects does not count as the same rows.
    for (auto &row : holder->rows)
        row = std::make_shared<Row>(*row);
    list.reloadData();
    EXPECT_TRUE(outline().selectedRowIndexes().isEmpty());
    // Losing the selection is published as well; otherwise subscribers would go on showing the
    // ranges of rows that are gone.
    EXPECT_TRUE(published.back().empty());
    EXPECT_TRUE(list.computeDateRangesForSelectedActivities().empty());
}

TEST_F(ActivityListControllerTest, SelectedDateRangesAreCollapsed)
{
    holder->rows[0]->range = hours(1, 3);
    holder->rows[1]->range = hours(2, 4);
    holder->rows[2]->range = std::nullopt;
    holder->rows[3]->range = hours(6, 7);
    list.reloadData();
    // Given out of order on purpose. 1 to 3 and 2 to 4 overlap and become 1 to 4, row 2 has no
    // range and adds nothing, and 6 to 7 stays apart because of the gap after 4.
    outline().selectRowIndexes({3, 0, 1, 2});
    EXPECT_EQ(list.computeDateRangesForSelectedActivities(), (std::vector<DateRange>{hours(1, 4), hours(6, 7)}));
    EXPECT_EQ(published.back(), list.computeDateRangesForSelectedActivities());
}

TEST_F(ActivityListControllerTest, ARightClickOutsideTheSelectionActsOnThatRowAlone)
{
    outline().selectRowIndexes({1, 2, 3});
    // Row 0 lies outside the selection and replaces it for this query. Row 2 below lies inside, so
    // the whole selection counts, and -1 stands for no clicked row.
    outline().setClickedRow(0);
    EXPECT_EQ(texts(list.clickedOrSelectedItems()), QStringList{"row 0"});
    outline().setClickedRow(2);
    EXPECT_EQ(texts(list.clickedOrSelectedItems()), (QStringList{"row 1", "row 2", "row 3"}));
    outline().setClickedRow(-1);
    EXPECT_EQ(texts(list.clickedOrSelectedItems()), (QStringList{"row 1", "row 2", "row 3"}));
}

TEST_F(ActivityListControllerTest, CopyIsEnabledForControlsOnlyWithASelection)
{
    // A clicked row is not a selection: it gives the context menu a target but leaves the copy:
    // action disabled.
    outline().setClickedRow(1);
    EXPECT_FALSE(list.validateUserInterfaceItem(QStringLiteral("copy:")));
    outline().setClickedRow(-1);
    outline().selectRowIndexes({1});
    EXPECT_TRUE(list.validateUserInterfaceItem(QStringLiteral("copy:")));
    EXPECT_FALSE(list.validateUserInterfaceItem(QString()));
    EXPECT_FALSE(list.validateUserInterfaceItem(QStringLiteral("noSuchAction:")));
}

TEST_F(ActivityListControllerTest, TheTableRaisesANarrowDurationColumnTo75Points)
{
    const int column = list.durationColumn();
    // 75 is a lower bound and not a fixed width: 60 is raised to it, 75 stays, and a column
    // already at 90 keeps its width. This also shows that the table setup may be repeated on a
    // configured list.
    for (const auto &[width, expected] : std::vector<std::pair<int, int>>{{60, 75}, {75, 75}, {90, 90}}) {
        outline().setColumnWidth(column, width);
        list.configureAsTable();
        EXPECT_EQ(outline().columnWidth(column), expected) << width;
    }
    EXPECT_FALSE(outline().isHeaderHidden());
    EXPECT_FALSE(outline().isColumnHidden(list.dateRangeColumn()));
}

TEST_F(ActivityListControllerTest, TheCompactListHasNoHeaderNoDateRangeAndANarrowDuration)
{
    list.configureAsCompactList();
    // The widths below depend on the real size of the viewport, so the layout has to be carried
    // out before the last column is fitted.
    list.view()->show();
    list.view()->layout()->activate();
    outline().sizeLastColumnToFit();
    EXPECT_TRUE(outline().isHeaderHidden());
    EXPECT_TRUE(outline().isColumnHidden(list.dateRangeColumn()));
    EXPECT_EQ(outline().columnWidth(list.durationColumn()), outline().columnLimits(list.durationColumn()).minWidth);
    // The details take the rest of the width.
    const int details = outline().itemModel().columnForIdentifier("details");
    // With the date range hidden, two columns share the viewport, so the details get exactly what
    // the duration leaves over.
    EXPECT_EQ(outline().columnWidth(details), outline().viewport()->width() - outline().columnWidth(list.durationColumn()));
}

TEST_F(ActivityListControllerTest, TheDurationColumnShowsTheLongestDurationWhole)
{
    // 999 * 3600 + 59 * 60 is 3599940 seconds, shown as "999h 59m".
    holder->rows.push_back(std::make_shared<Row>(Row{QStringLiteral("a year of work"), 999 * 3600.0 + 59 * 60, hours(0, 999)}));
    list.reloadData();
    const int column = list.durationColumn();
    // The new row was appended to a flat list, so its row on screen is also its row in the model.
    const QString longest = outline().itemModel().index(outline().numberOfRows() - 1, column).data().toString();
    ASSERT_EQ(longest.toStdString(), "999h 59m");
    // What the row's cell has for its text: the column less the style's margins on either side.
    const int margins = 2 * (outline().style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &outline()) + 1);
    const QFontMetrics metrics(outline().font());
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact list" : "table");
        if (compact)
            list.configureAsCompactList();
        else
            list.configureAsTable();
        const int width = outline().columnWidth(column);
        // elidedText() returns its input unchanged when it fits, so equality means that nothing
        // was cut off. The width is printed on failure to show how much room there was.
        EXPECT_EQ(metrics.elidedText(longest, Qt::ElideRight, width - margins).toStdString(), longest.toStdString()) << width;
    }
}

TEST_F(ActivityListControllerTest, TheHoldersColumnListDecidesWhichColumnsShow)
{
    // The list leaves out the date range column, and that is enough to hide it.
    holder->columns = QStringList{"details", "duration"};
    list.reloadData();
    EXPECT_TRUE(outline().isColumnHidden(list.dateRangeColumn()));
    EXPECT_FALSE(outline().isColumnHidden(list.durationColumn()));

    // Hidden by hand, against the list given before. Going back to no list must neither show this
    // column again nor bring back the date range that the earlier list hid.
    outline().setColumnHidden(list.durationColumn(), true);
    holder->columns = std::nullopt;
    list.reloadData();
    EXPECT_TRUE(outline().isColumnHidden(list.dateRangeColumn()));
    EXPECT_TRUE(outline().isColumnHidden(list.durationColumn())) << "no list leaves the columns alone";
}

TEST_F(ActivityListControllerTest, CellsShowTheRowsValues)
{
    // Rows are found through the outline and cells through their siblings, so the test does not
    // depend on the position of the columns.
    const QModelIndex first = outline().indexAtRow(1).siblingAtColumn(outline().itemModel().columnForIdentifier("details"));
    const QModelIndex duration = first.siblingAtColumn(list.durationColumn());
    EXPECT_EQ(first.data().toString(), "row 1");
    EXPECT_EQ(duration.data(ActivityListItemModel::DurationRole).toDouble(), 120.0);
    EXPECT_EQ(duration.data().toString(), formattedActivityDuration(120));
    EXPECT_EQ(first.siblingAtColumn(list.dateRangeColumn()).data().toString(), formattedDateRange(hours(1, 2)));
    EXPECT_EQ(first.data(ActivityListItemModel::LineBreakModeRole).toInt(), int(Qt::ElideMiddle));

    EXPECT_FALSE(first.data(ActivityListItemModel::DetailsDurationRole).isValid());
    // Both fields are changed without a reload, and the same indexes are asked again: the model
    // has to answer from the current values instead of from ones it stored earlier.
    list.durationRightAligned = true;
    list.activityInfoLineBreakMode = Qt::ElideRight;
    EXPECT_EQ(first.data(ActivityListItemModel::DetailsDurationRole).toDouble(), 120.0);
    EXPECT_EQ(first.data(ActivityListItemModel::LineBreakModeRole).toInt(), int(Qt::ElideRight));
}

TEST_F(ActivityListControllerTest, ListsStartSortedByDurationLongestFirst)
{
    const auto descriptors = list.sortDescriptors();
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(descriptors.size(), 1u);
    EXPECT_EQ(descriptors.front(), VantryUI::ActivitySortDescriptor::byDurationDescending());
}

TEST_F(ActivityListControllerTest, CopyingWritesTheSelectionWithTheApplicationsMarker)
{
    const QString marker = VantryDatabase::PasteboardIDWrapper::pasteboardSourceType();
    outline().selectRowIndexes({0, 2});
    // Row 4 is deliberately outside the selection, so the copied text tells which of the two was
    // used.
    outline().setClickedRow(4);
    list.copy();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "row 0,row 2") << "the selection, not the right-clicked row";
    EXPECT_EQ(data->data(marker), "info.norvaxel.Vantry2");

    holder->writes = false;
    list.copy();
    // Fetched anew, since the pointer from the first copy may no longer be valid once the
    // clipboard has changed. A null pointer is accepted as an empty clipboard; otherwise neither
    // the earlier text nor the marker may still be there.
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!data || (!data->hasText() && !data->hasFormat(marker)));
}

TEST_F(ActivityListControllerTest, ADragStartsOnlyWhenTheHolderWroteTheItems)
{
    std::unique_ptr<QMimeData> data(list.writeItemsToPasteboard({holder->rows[1]}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "row 1");
    EXPECT_EQ(data->data(VantryDatabase::PasteboardIDWrapper::pasteboardSourceType()), "info.norvaxel.Vantry2");
    // Null means there is nothing to drag. A holder that refuses to write and a missing holder
    // both lead to it.
    holder->writes = false;
    EXPECT_EQ(list.writeItemsToPasteboard({holder->rows[1]}), nullptr);
    list.setActivityHolder(nullptr);
    EXPECT_EQ(list.writeItemsToPasteboard({holder->rows[1]}), nullptr);
}

// With the pointer, as a user drags: press on a selected row and move. Rows below a group are
// dragged as well as top rows, in the table and in the compact list, which hides the date column.
TEST_F(ActivityListControllerTest, PressingOnSelectedRowsAndMovingDragsThem)
{
    // Once row 1 is expanded, the seven rows on screen are row 0, row 1, child a, child b, row 2,
    // row 3, row 4. Indexes 2 and 3 in the cases below are therefore the two children.
    holder->rows[1]->children = {std::make_shared<Row>(Row{QStringLiteral("child a"), 30, hours(1, 2)}),
                                 std::make_shared<Row>(Row{QStringLiteral("child b"), 30, hours(1, 2)})};
    struct Case {
        bool compact;
        QList<int> selected; // rows on screen, once row 1 is expanded
        // This has to be one of the selected rows, because pressing on another row would change
        // the selection before the drag starts.
        int pressed;
        QStringList dragged; // sorted
    };
    // The compact cases come last because the loop switches to the compact list and never back to
    // the table.
    const Case cases[] = {
        {false, {0}, 0, {"row 0"}},
        {false, {2, 3}, 3, {"child a", "child b"}},
        {true, {2}, 2, {"child a"}},
        {true, {0, 3}, 0, {"child b", "row 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.compact ? "compact list" : "table");
        if (c.compact)
            list.configureAsCompactList();
        list.reloadData();
        outline().expandItem(holder->rows[1]);
        list.view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.view()));
        ASSERT_EQ(outline().numberOfRows(), 7);
        outline().selectRowIndexes(c.selected);
        // Emptied for each case, so that the size check below counts the writes of this drag
        // alone.
        holder->written.clear();

        QWidget *viewport = outline().viewport();
        const int details = outline().itemModel().columnForIdentifier("details");
        // The details column is visible in both layouts, while the date column has no area to
        // press in the compact list.
        const QPoint from = outline().visualRect(outline().indexAtRow(c.pressed).siblingAtColumn(details)).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        // Off screen the drag ends at once; a further move would select rows as after a real drop.
        for (int step = 1; step <= 8 && holder->written.empty(); ++step) {
            // Moves down by 6 pixels a step, 48 at most, until the drag distance is exceeded and
            // the holder is asked to write.
            const QPoint at = from + QPoint(0, step * 6);
            // NoButton is the button that changed and LeftButton the one held down; without the
            // held button the view would not take the move for a drag.
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 48));

        ASSERT_EQ(holder->written.size(), 1u) << "no drag started";
        QStringList dragged = holder->written.front();
        // Sorted because the order of writing is not what is tested: rows 0 and 3 must come out as
        // "child b" and "row 0" either way.
        dragged.sort();
        EXPECT_EQ(dragged.join(u',').toStdString(), c.dragged.join(u',').toStdString());
        // A press and move that extended the selection would also touch several rows, so the
        // selection has to be exactly as before.
        EXPECT_EQ(outline().selectedRowIndexes(), c.selected) << "the drag extended the selection";
    }
}

TEST_F(ActivityListControllerTest, RowsHoldingNoRecordsOfferOnlyCopyAndTheMenuForgetsTheClickOnClose)
{
    Platform::Menu &menu = *list.contextMenu();
    EXPECT_TRUE(menu.simulateOpen().isEmpty()) << "no clicked or selected row: an empty menu";
    menu.simulateClose();

    outline().setClickedRow(2);
    const auto states = menu.simulateOpen();
    // Checked before states[0] is read. The rows of this holder carry neither records nor a
    // hierarchy node, which leaves Copy as the sole entry.
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states[0].title, "Copy");
    EXPECT_EQ(states[0].keyEquivalent, "c");
    EXPECT_EQ(states[0].symbolName, "document.on.document");
    EXPECT_TRUE(states[0].enabled);
    menu.simulateClose();
    // If the clicked row survived the closing, clickedOrSelectedItems() would keep preferring it
    // to the selection.
    EXPECT_EQ(outline().clickedRow(), -1);
}

TEST(ActivityListDateRanges, CollapseSortsAndMergesOverlappingAndTouchingSpans)
{
    // Sorted by start, the input is 0-0, 1-2, 2-3, 4-7, 5-6. The empty span is dropped, 1-2 and
    // 2-3 touch and become 1-3, and 5-6 lies within 4-7 and must not pull its end back to 6.
    EXPECT_EQ(collapseDateRanges({hours(5, 6), hours(1, 2), hours(2, 3), hours(0, 0), hours(4, 7)}),
              (std::vector<DateRange>{hours(1, 3), hours(4, 7)}));
    EXPECT_TRUE(collapseDateRanges({}).empty());
}

} // namespace
