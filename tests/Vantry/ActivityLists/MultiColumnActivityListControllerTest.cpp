/*
 * Checks the report list's columns, its cell text and the arithmetic that sizes its columns.
 * Fixture tests pass lists made by reportList() through deliver(), which fills the holder and then
 * the relay; the relay drives updateContextAndReload(), and the list's context follows each value.
 * The measuring tests need no fixture, because measuredRowRange() and fittedWidths() are static
 * and work on plain numbers. A preference can switch automatic sizing off, so it is cleared around
 * each fixture test.
 */
#include "Vantry/ActivityLists/MultiColumnActivityListController.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Reports/ReportColumn.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace {

using VantryUI::FlatReportRowGroup;
using VantryUI::ReportRowDescriptor;
using VantryUI::ReportRowDescriptorWithHash;
using Sizing = MultiColumnActivityListController::ColumnSizing;

const QString autoResizeKey = QStringLiteral("MultiColumnActivityListController_autoResizeColumns");

FlatActivityListHolder::List reportList(int rows, bool withContext = true)
{
    auto items = std::make_shared<std::vector<VantryUI::FlatActivityHolder::Item>>();
    for (int i = 0; i < rows; ++i) {
        ReportRowDescriptor descriptor;
        descriptor.title = QStringLiteral("Title %1").arg(i);
        auto group = std::make_shared<FlatReportRowGroup>(ReportRowDescriptorWithHash(descriptor));
        // Durations are in milliseconds and grow by a minute per row: row 0 gets 60000 and row 1
        // gets 120000, which the duration column shows as "0:02".
        group->setTotals(qint64(i + 1) * 60000, 0, qint64(i + 1) * 60000, 1);
        items->push_back(group);
    }
    FlatActivityListHolder::List list;
    list.items = items;
    if (withContext) {
        VantryUI::ReportColumnGrouping::Settings settings;
        // Only these two columns belong to the grouping; a test relies on another one, notes,
        // being hidden.
        settings.columns = {VantryUI::ReportColumnType::duration, VantryUI::ReportColumnType::title};
        list.context.emplace(std::make_shared<VantryUI::ReportColumnGrouping>(settings), VantryUI::ReportContext());
    }
    return list;
}

class MultiColumnActivityListControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VantryLegacy::MainAppPreferences::sharedInstance().removeObject(autoResizeKey);
        list.loadViewIfNeeded();
        list.view()->resize(800, 400);
        holder = std::make_shared<FlatActivityListHolder>();
        list.setActivityHolder(holder);
        list.disposeBag.insert(list.updateContextAndReload(data.asObservable()));
    }
    void TearDown() override { VantryLegacy::MainAppPreferences::sharedInstance().removeObject(autoResizeKey); }

    // The holder is filled before the relay fires, so that the reload finds rows and context from
    // the same list. Passing nullopt removes both.
    void deliver(const std::optional<FlatActivityListHolder::List> &value)
    {
        holder->setList(value);
        data.accept(value);
    }
    // Looks the column up by its identifier, so the tests do not depend on the order of the
    // report's columns.
    int column(VantryUI::ReportColumnType type) const
    {
        return list.outlineView()->itemModel().columnForIdentifier(VantryUI::columnIdentifier(type));
    }
    QList<int> widths() const
    {
        QList<int> result;
        for (int c = 0; c < list.outlineView()->itemModel().columnCount(); ++c)
            result.append(list.outlineView()->columnWidth(c));
        return result;
    }

    MultiColumnActivityListController list;
    std::shared_ptr<FlatActivityListHolder> holder;
    // Starts without a list. A behavior relay replays its current value, so the subscription in
    // SetUp first sees nullopt.
    Rx::BehaviorRelay<std::optional<FlatActivityListHolder::List>> data{std::nullopt};
};

TEST_F(MultiColumnActivityListControllerTest, TheReportsColumnsReplaceTheListsOwn)
{
    QStringList expected;
    for (const VantryUI::ReportColumn *reportColumn : VantryUI::ReportColumnGrouping::allColumns())
        expected.append(reportColumn->columnIdentifier());
    NoGridInEmptyRowsOutlineView &outline = *list.outlineView();
    EXPECT_EQ(outline.itemModel().columnIdentifiers(), expected);
    EXPECT_FALSE(outline.isHeaderHidden()) << "the compact list's header comes back";
    EXPECT_EQ(outline.indentation(), 0);
    EXPECT_TRUE(list.sortDescriptors().empty());
    // The list's own duration column is gone, hence -1; tests find the report's duration column
    // with column() instead.
    EXPECT_EQ(list.durationColumn(), -1);
}

TEST_F(MultiColumnActivityListControllerTest, CellsNeedTheReportContextAndShowTheReportColumnsText)
{
    deliver(reportList(3, false));
    NoGridInEmptyRowsOutlineView &outline = *list.outlineView();
    ASSERT_EQ(outline.numberOfRows(), 3);
    EXPECT_FALSE(list.context.has_value());
    // Rows appear even without a context, but their cells return an invalid value, since there is
    // no report to produce the text.
    EXPECT_FALSE(outline.indexAtRow(0).siblingAtColumn(column(VantryUI::ReportColumnType::title)).data().isValid());

    deliver(reportList(3));
    ASSERT_TRUE(list.context.has_value());
    EXPECT_EQ(outline.indexAtRow(1).siblingAtColumn(column(VantryUI::ReportColumnType::title)).data().toString(), "Title 1");
    EXPECT_EQ(outline.indexAtRow(1).siblingAtColumn(column(VantryUI::ReportColumnType::duration)).data().toString(), "0:02");
    // The list shows the grouping's columns only.
    EXPECT_FALSE(outline.isColumnHidden(column(VantryUI::ReportColumnType::title)));
    EXPECT_TRUE(outline.isColumnHidden(column(VantryUI::ReportColumnType::notes)));

    deliver(std::nullopt);
    EXPECT_FALSE(list.context.has_value());
    EXPECT_EQ(outline.numberOfRows(), 0);
}

TEST(MultiColumnActivityListMeasuring, TheVisibleRowsAndFiftyOnEitherSideAreMeasured)
{
    struct Case {
        int first, count, rows, from, to;
    };
    // The end of the range is exclusive. For first row 500 and 20 visible rows it runs from 500 -
    // 50 = 450 to 520 + 50 = 570. At the edges it is cut to the list: 990 + 10 + 50 = 1050 becomes
    // 1000, and a start of -50 becomes 0.
    for (const Case &c : std::vector<Case>{
             {500, 20, 1000, 450, 570}, {0, 10, 10, 0, 10}, {0, 20, 1000, 0, 70}, {990, 10, 1000, 940, 1000}, {0, 0, 0, 0, 0}}) {
        EXPECT_EQ(MultiColumnActivityListController::measuredRowRange(c.first, c.count, c.rows), std::make_pair(c.from, c.to))
            << c.first << " " << c.count << " " << c.rows;
    }
}

TEST(MultiColumnActivityListMeasuring, WidthsThatFitAreAppliedAsTheyAre)
{
    // The first number is the present width, the second the wanted one, then minimum and maximum.
    // The columns want 60 + 70 + 44 = 174 and have 250, so nothing is scaled and the rest stays
    // unused.
    const auto widths = MultiColumnActivityListController::fittedWidths(
        {{100, 60, 20, 1000, false}, {100, 70, 20, 1000, false}, {50, 44, 20, 1000, true}});
    EXPECT_EQ(widths, (std::vector<double>{60, 70, 44}));
}

TEST(MultiColumnActivityListMeasuring, WidthsThatDoNotFitShareTheRoomInOrder)
{
    // The room is 50 + 50 = 100, the wish 200. The first column gets 100 * 100 / 200 = 50. That is
    // taken off both figures, so the second gets 100 * 50 / 150 = 33.33.
    const auto widths = MultiColumnActivityListController::fittedWidths({{50, 100, 10, 1000, false}, {50, 100, 10, 1000, false}});
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_DOUBLE_EQ(widths[0], 50);
    EXPECT_NEAR(widths[1], 33.33, 0.01);

    // Limits apply after scaling, and what one column takes is no longer there for the next.
    const auto limited = MultiColumnActivityListController::fittedWidths({{50, 100, 70, 1000, false}, {50, 100, 10, 1000, false}});
    // Scaling alone would give 50, but the minimum of 70 wins. That leaves 30 of room for a
    // remaining wish of 200 - 70 = 130, so the second column gets 100 * 30 / 130, about 23.
    EXPECT_DOUBLE_EQ(limited[0], 70);
    EXPECT_DOUBLE_EQ(limited[1], 100 * (30.0 / 130.0));
}

TEST_F(MultiColumnActivityListControllerTest, AutomaticWidthsCanBeTurnedOffInTheDefaults)
{
    deliver(reportList(30));
    VantryLegacy::MainAppPreferences::sharedInstance().set(false, autoResizeKey);
    const QList<int> before = widths();
    list.autoResizeColumns();
    EXPECT_EQ(widths(), before);

    // An absent preference counts as on, so removing the key is enough to let the next call change
    // the widths.
    VantryLegacy::MainAppPreferences::sharedInstance().removeObject(autoResizeKey);
    list.autoResizeColumns();
    const int duration = column(VantryUI::ReportColumnType::duration);
    EXPECT_EQ(list.outlineView()->columnWidth(duration), list.contentWidthOfColumn(duration)) << "the duration column follows its content";
    // Guards the first half of the test: had sizing left these widths alone anyway, the equality
    // above would prove nothing.
    EXPECT_NE(widths(), before);
}

} // namespace
