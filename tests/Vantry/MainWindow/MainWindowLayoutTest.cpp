// The contract between the main window and its layouts: the no-data reasons and their order,
// the totals of prepared trees, activation through the content area, and the sidebar's rows.
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowLayout.h"
#include "Vantry/MainWindow/NoDataExplanation.h"
#include "Vantry/MainWindow/OverviewLayout.h"
#include "Vantry/MainWindow/ReportsLayout.h"
#include "Vantry/MainWindow/TeamsLayout.h"
#include "Vantry/MainWindow/SidebarContentController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"

#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>

using VantryDatabase::DateRange;

namespace {

// Both the complete states and the selected time range borrow this one hour. The cases check only
// which reason comes back, so no expectation depends on these exact times.
const DateRange someRange(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC), QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC));

// One row of the table below. The name becomes the suffix of the generated test's name, so it must
// be unique and made of letters, digits or underscores. An empty expected value means that no
// explanation is due.
struct DetermineCase {
    const char *name;
    NoDataExplanation::State state;
    std::optional<NoDataExplanation::Reason> expected;
};

// Without complete data the timeline range keeps its default, and that is the only difference the
// flag makes. A total of 0 with the flag set is therefore the starting point for the cases about
// searches and filters.
NoDataExplanation::State state(double total, bool complete)
{
    NoDataExplanation::State s;
    s.totalDuration = total;
    if (complete)
        s.timelineDateRange = someRange;
    return s;
}

// Takes the state by value and returns the changed copy, so calls can be nested. The inner change
// runs first: one case sets everything and then empties the search again.
template <class F>
NoDataExplanation::State with(NoDataExplanation::State s, F change)
{
    change(s);
    return s;
}

class Determine : public ::testing::TestWithParam<DetermineCase> { };

TEST_P(Determine, PicksTheFirstReasonThatApplies)
{
    const auto answer = NoDataExplanation::determine(GetParam().state);
    if (GetParam().expected) {
        // An assertion rather than an expectation, because the next line dereferences the
        // optional.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->reason(), *GetParam().expected);
    } else {
        EXPECT_FALSE(answer) << answer->rawValue();
    }
}

// Sets every restriction except the selected time range, which the selection case adds by itself.
// That lets the other cases show which reason wins while all of these compete.
const auto everything = [](NoDataExplanation::State &s) {
    s.searchQuery = QStringLiteral("x");
    s.hasFilterPredicate = s.hasProjectPredicate = s.hasDeviceFilter = s.hasBillingStatusFilter = true;
};

// The cases walk down the order of precedence: each sets one reason together with some that rank
// below it, so swapping two checks makes a case fail. A total of 0.5 gives no reason even with a
// search set. The NaN case guards the form of the zero test: NaN compares false with everything,
// so a check like "greater than 0" would treat it as no data.
INSTANTIATE_TEST_SUITE_P(
    NoDataExplanation, Determine,
    ::testing::Values(
        DetermineCase{"DataWithSearch", with(state(0.5, true), [](auto &s) { s.searchQuery = QStringLiteral("a"); }), std::nullopt},
        DetermineCase{"NaNTotalIsData", state(std::nan(""), false), std::nullopt},
        DetermineCase{"NoCompleteDataWins", with(state(0, false), everything), NoDataExplanation::noActivitiesInCurrentDateRange},
        DetermineCase{"SelectionBeforeSearch", with(with(state(0, true), everything), [](auto &s) { s.selectedTimeRange = someRange; }),
                      NoDataExplanation::hasSelectedTimeRange},
        DetermineCase{"SearchBeforeBilling", with(state(0, true), everything), NoDataExplanation::hasSearchQuery},
        DetermineCase{"EmptySearchIsNoSearch", with(with(state(0, true), everything), [](auto &s) { s.searchQuery = QString(); }),
                      NoDataExplanation::hasBillingStatusFilter},
        DetermineCase{"FiltersBeforeProjects",
                      with(state(0, true), [](auto &s) { s.hasFilterPredicate = s.hasProjectPredicate = s.hasDeviceFilter = true; }),
                      NoDataExplanation::hasSelectedFilters},
        DetermineCase{"ProjectsBeforeDevices", with(state(0, true), [](auto &s) { s.hasProjectPredicate = s.hasDeviceFilter = true; }),
                      NoDataExplanation::hasSelectedProjects},
        DetermineCase{"Devices", with(state(0, true), [](auto &s) { s.hasDeviceFilter = true; }), NoDataExplanation::hasDeviceFilter},
        DetermineCase{"NothingRestricted", state(0, true), NoDataExplanation::unknown}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(NoDataExplanation, RawValuesOutsideTheCasesMakeNone)
{
    // These are the direct neighbours of the valid range 0 to 7, plus one value far outside. A new
    // reason with raw value 8 means changing both loops.
    for (int raw : {-1, 8, 100})
        EXPECT_FALSE(NoDataExplanation::fromRawValue(raw)) << raw;
    for (int raw = 0; raw <= 7; ++raw)
        EXPECT_EQ(NoDataExplanation::fromRawValue(raw)->rawValue(), raw);
}

TEST(NoDataExplanation, TextsEndInTheirLinks)
{
    const QUrl guide(QStringLiteral("https://example.org/help/quickStart"));
    const auto nothing = NoDataExplanation(NoDataExplanation::noActivitiesInCurrentDateRange).text(guide);
    // The trailing space matters, since the link text follows directly and completes the sentence:
    // "why not " and then "read our quick start guide to get started?".
    EXPECT_TRUE(nothing.message.endsWith(QStringLiteral("why not "))) << nothing.message.toStdString();
    EXPECT_TRUE(nothing.message.startsWith(u'\n' + NoDataExplanation::noActivitiesInCurrentDateRangeMessage() + QStringLiteral("\n\n\n")));
    EXPECT_EQ(nothing.linkText, QStringLiteral("read our quick start guide to get started?"));
    EXPECT_TRUE(
        nothing.markdown().endsWith(QStringLiteral("[read our quick start guide to get started?](https://example.org/help/quickStart)")))
        << nothing.markdown().toStdString();

    // The guide is passed here too, but this reason links to support instead, so the guide's
    // address must not end up in the Markdown's closing link.
    const auto unknown = NoDataExplanation(NoDataExplanation::unknown).text(guide);
    EXPECT_EQ(unknown.message, u'\n' + NoDataExplanation::noActivitiesInCurrentDateRangeMessage() + QStringLiteral("\n\nNeed help? "));
    EXPECT_EQ(unknown.linkText, QStringLiteral("Contact us!"));
    // The label turns the placeholder into its support link.
    EXPECT_TRUE(unknown.markdown().endsWith(VantryUI::TextFieldWithLinkSupport::supportLinkPlaceholder));

    const auto projects = NoDataExplanation(NoDataExplanation::hasSelectedProjects);
    EXPECT_EQ(projects.message(), QStringLiteral("Consider selecting another project (or \u2018All Activities\u2019)."));
    // Text that looks like Markdown stays text.
    EXPECT_TRUE(projects.text(guide).markdown().contains(QStringLiteral("\\(or")));
}

// Builds a node whose total is exactly the given milliseconds. It is not derived from the
// children, so a test can give a parent a total that disagrees with them.
VantryUI::ActivityListHierarchyNode::Pointer node(qint64 ms, std::vector<VantryUI::ActivityListHierarchyNode::Pointer> children = {})
{
    auto n = std::make_shared<VantryUI::ActivityListHierarchyNode>(VantryUI::DetailedGroupSpecifierChain{});
    n->setContent(std::move(children), {}, ms, 0, 0, 0);
    return n;
}

TEST(SummedChildDuration, AddsTheTopLevelOnly)
{
    // No tree at all stays distinct from a tree without rows, which totals 0.
    EXPECT_EQ(summedChildDuration(std::nullopt), std::nullopt);
    VantryUI::ActivityTree tree;
    tree.root = node(0);
    EXPECT_EQ(summedChildDuration(tree), 0.0) << "an empty tree has a total of 0, not none";
    // The root's own total and the grandchildren are not counted again.
    tree.root = node(999'000, {node(1500, {node(1000), node(500)}), node(2000)});
    // 1500 ms and 2000 ms make 3.5 seconds. Counting the grandchildren as well would give 5.0, and
    // using the root's own total 999. The value 3.5 is exact in binary, so plain equality works.
    EXPECT_EQ(summedChildDuration(tree), 3.5);
}

class MainWindowLayoutTest : public ::testing::Test {
protected:
    // The preferences are a shared instance and one of these tests writes to them, so each test
    // starts with a reset to stay independent of the order they run in.
    void SetUp() override { resetWindowSettings(VantryLegacy::MainAppPreferences::sharedInstance()); }
};

TEST_F(MainWindowLayoutTest, LayoutsNameThemselvesByTheirClass)
{
    DetailLayout detail;
    OverviewLayout overview;
    ReportsLayout reports;
    TeamsLayout teams;
    // Pointers to the base class, so the checks below go through the interface that the window's
    // layouts share.
    const std::vector<std::pair<MainWindowLayout *, const char *>> cases{
        {&detail, "DetailLayout"}, {&overview, "OverviewLayout"}, {&reports, "ReportsLayout"}, {&teams, "TeamsLayout"}};
    for (const auto &[layout, identifier] : cases) {
        EXPECT_EQ(layout->layoutIdentifier(), QString::fromLatin1(identifier));
        // Becoming active must not alter the identifier, hence the same check on both sides of
        // this call.
        layout->didBecomeActive();
        EXPECT_EQ(layout->layoutIdentifier(), QString::fromLatin1(identifier));
        EXPECT_EQ(layout->canBeHidden(), layout == &teams) << identifier;
    }
    EXPECT_EQ(detail.title(), QStringLiteral("Activities"));
    EXPECT_EQ(overview.title(), QStringLiteral("Stats"));
    EXPECT_EQ(detail.screenName(), QStringLiteral("DetailLayout.UnifiedGrouping"));
    EXPECT_TRUE(detail.mayShowTimeline());
    EXPECT_FALSE(teams.mayShowTimeline());
    EXPECT_FALSE(overview.mayShowTimeline());
    // Read when the layout is made, once per window.
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, OverviewLayout::mayShowTimelineKey);
    EXPECT_TRUE(OverviewLayout().mayShowTimeline());
}

// Counts the calls instead of setting a flag, so a test can tell one notification from two.
class RecordingDelegate : public MainWindowLayoutDelegate {
public:
    void layoutScreenNameDidChange() override { ++changes; }
    int changes = 0;
};

TEST_F(MainWindowLayoutTest, TheContentAreaActivatesOneLayoutAtATime)
{
    MainWindowContentViewController content;
    DetailLayout detail;
    OverviewLayout overview;
    std::vector<bool> detailStates;
    // Subscribing delivers the current value at once, which is why the recorded list begins with
    // false before any layout is set.
    detail.active().asObservable().subscribe([&](bool active) { detailStates.push_back(active); });

    content.setLayout(&detail);
    EXPECT_TRUE(detail.active().value());
    EXPECT_EQ(detail.delegate(), &content);
    // The same layout again: inactive, then active once more.
    content.setLayout(&detail);
    // The first false comes from subscribing, the first true from the first call, and the last
    // pair from setting the same layout again.
    EXPECT_EQ(detailStates, (std::vector<bool>{false, true, false, true}));
    content.setLayout(&overview);
    EXPECT_FALSE(detail.active().value());
    EXPECT_EQ(detail.delegate(), nullptr);
    EXPECT_TRUE(overview.active().value());
    EXPECT_EQ(content.layoutVariable().value(), &overview);
    // The content area is declared first and so destroyed last. Letting go of the layout here
    // keeps it from holding a pointer to one that is already gone.
    content.setLayout(nullptr);
}

TEST_F(MainWindowLayoutTest, AGroupingModeChangeTellsTheDelegateOfTheNewScreenName)
{
    DetailLayout detail;
    RecordingDelegate delegate;
    detail.setDelegate(&delegate);
    // Changing the index and calling the handler must together notify once; if both did so, the
    // count would be 2.
    detail.modeSegment()->setCurrentIndex(1);
    detail.segmentSelected(nullptr);
    EXPECT_EQ(delegate.changes, 1);
    EXPECT_EQ(detail.screenName(), QStringLiteral("DetailLayout.SplitGrouping"));
}

class Item final : public SidebarItem {
public:
    Item(QString title, bool hideable) : m_title(std::move(title)), m_hideable(hideable) { }
    QString title() const override { return m_title; }
    QIcon tabBarIcon() const override { return {}; }
    bool canBeHidden() const override { return m_hideable; }

private:
    QString m_title;
    bool m_hideable;
};

// Keeps titles in the order of the calls, so the last entry is the latest report and the size
// shows whether another one came.
class SidebarRecorder : public SidebarContentControllerDelegate {
public:
    void sidebarContentControllerDidSelect(SidebarContentController &, SidebarItem &item) override { selected << item.title(); }
    void sidebarContentControllerDidRequestToHide(SidebarContentController &, SidebarItem &item) override { hidden << item.title(); }
    QStringList selected;
    QStringList hidden;
};

class SidebarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The delegate comes before the items, because assigning items already reports a selection
        // that the first test expects to find.
        sidebar.setDelegate(&recorder);
        sidebar.loadViewIfNeeded();
        sidebar.setItems({&activities, &stats, &teams});
    }
    // The sidebar is given plain pointers to these items and to the recorder. Members are
    // destroyed in reverse order, so declaring the sidebar last means it goes first.
    Item activities{QStringLiteral("Activities"), false};
    Item stats{QStringLiteral("Stats"), false};
    Item teams{QStringLiteral("Teams"), true};
    SidebarRecorder recorder;
    SidebarContentController sidebar;
};

TEST_F(SidebarTest, AssigningItemsSelectsAndReportsTheFirstRow)
{
    EXPECT_EQ(recorder.selected, QStringList{QStringLiteral("Activities")});
    sidebar.selectRow(2);
    EXPECT_EQ(recorder.selected.last(), QStringLiteral("Teams"));
    // Row 2 was selected and no longer exists in the shorter list. The selection returns to row 0,
    // and this is reported like any other.
    sidebar.setItems({&activities, &stats});
    EXPECT_EQ(sidebar.selectedRow(), 0);
    EXPECT_EQ(recorder.selected.last(), QStringLiteral("Activities"));
    // Stops the test if rows are missing, since the list widget returns null for a row it does not
    // have.
    ASSERT_EQ(sidebar.tableView()->count(), 2);
    EXPECT_EQ(sidebar.tableView()->item(1)->text(), QStringLiteral("Stats"));
    // Clearing the selection reports nothing.
    const qsizetype reports = recorder.selected.size();
    sidebar.selectRow(-1);
    EXPECT_EQ(sidebar.selectedRow(), std::nullopt);
    EXPECT_EQ(recorder.selected.size(), reports);
}

TEST(SidebarSelection, TakesTheLowestProposedRowAlone)
{
    // The second argument is the number of rows. From rows 2 and 3 only 2 remains, while row 0 is
    // dropped when there are no rows.
    EXPECT_EQ(SidebarContentController::selectionIndexesForProposedSelection({2, 3}, 4), (std::set<int>{2}));
    EXPECT_EQ(SidebarContentController::selectionIndexesForProposedSelection({}, 4), (std::set<int>{}));
    EXPECT_EQ(SidebarContentController::selectionIndexesForProposedSelection({0}, 0), (std::set<int>{}));
}

TEST_F(SidebarTest, HideIsOfferedForTheClickedRowAndEnabledWhereItMayBeHidden)
{
    struct Case {
        int clickedRow;
        std::optional<bool> enabled; // none: no menu at all
    };
    // Rows 0 to 2 exist, 3 is one past the end and -1 stands for a click on no row. A row that may
    // not be hidden still gets the entry, only disabled.
    for (const Case c : {Case{2, true}, Case{0, false}, Case{1, false}, Case{3, std::nullopt}, Case{-1, std::nullopt}}) {
        sidebar.setClickedRow(c.clickedRow);
        // A new menu for each case, so entries from an earlier one cannot add to the count.
        QMenu menu;
        sidebar.menuNeedsUpdate(menu);
        if (!c.enabled) {
            EXPECT_TRUE(menu.isEmpty()) << c.clickedRow;
            continue;
        }
        ASSERT_EQ(menu.actions().size(), 1) << c.clickedRow;
        EXPECT_EQ(menu.actions().constFirst()->text(), QStringLiteral("Hide"));
        EXPECT_EQ(menu.actions().constFirst()->isEnabled(), *c.enabled) << c.clickedRow;
    }
    // The clicked row is hidden, not the selected one.
    sidebar.selectRow(1);
    // Stats is selected and Teams is clicked, so the recorded title shows which of the two rows
    // was used.
    sidebar.setClickedRow(2);
    sidebar.hideItem();
    EXPECT_EQ(recorder.hidden, QStringList{QStringLiteral("Teams")});
    sidebar.setClickedRow(0);
    sidebar.hideItem();
    EXPECT_EQ(recorder.hidden.size(), 1) << "a row that may not be hidden stays";
}

} // namespace
