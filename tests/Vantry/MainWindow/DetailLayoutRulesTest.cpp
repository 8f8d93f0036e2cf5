// The rules of the Activities layout on their own: the starting mode, which sections show, the
// cards' sizes, the totals and which activity a moment reveals.
#include "Vantry/MainWindow/DetailLayout.h"

#include "Vantry/Dashboard/DashboardItemSizing.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/ChronologicalGrouping.h"
#include "Frameworks/VantryUI/ActivityData/SplitGrouping.h"
#include "Frameworks/VantryUI/ActivityData/UnifiedGrouping.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace VantryDatabase;
using namespace VantryUI;
using Item = DashboardSection::Item;

namespace {

// Moments on one fixed day in UTC, so the results don't depend on the machine's time zone. The
// hour has to stay within 0 to 23, because QTime is invalid beyond that; the next midnight is
// written as at(0).addDays(1).
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute), Qt::UTC);
}

// The item's view is a new widget on each call, so two sections hold different views even when
// they are given the same name.
DashboardSection sectionOf(const char *name)
{
    DashboardSection section;
    auto view = std::make_shared<QWidget>();
    view->setObjectName(QString::fromLatin1(name));
    section.items.push_back(Item{Item::Kind::simpleView(view), Item::WidthSizingMode::fixed(10), Item::HeightSizingMode::fixed(10), false});
    return section;
}

// A stored value is used as the mode only if it is 0, 1 or 2. No value, a negative one or one past
// the last mode starts the layout in mode 0.
TEST(DetailLayoutRules, StoredSectionChoosesTheStartingMode)
{
    const std::pair<std::optional<qint64>, int> cases[] = {
        {std::nullopt, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0}, {5, 0}, {-1, 0},
    };
    // 999 stands for "nothing stored" in the failure message; it can't be confused with a case,
    // since none stores it.
    for (const auto &[stored, expected] : cases)
        EXPECT_EQ(DetailLayout::selectedSegmentForStoredValue(stored), expected) << (stored ? *stored : 999);
}

// The first source that has at least one section wins, and its sections are shown alone. An
// optional holding an empty list counts as absent, so the choice falls through to the next source
// just as it does for nullopt.
TEST(DetailLayoutRules, WelcomeWinsOverNoDataWhichWinsOverTheCurrentSection)
{
    const auto welcome = sectionOf("welcome");
    const auto noData = sectionOf("noData");
    const auto current = sectionOf("current");
    using Sections = DetailLayout::OptionalSections;
    struct Case {
        const char *name;
        Sections welcome;
        Sections noData;
        std::optional<DashboardSection> current;
        std::vector<DashboardSection> expected;
    };
    // The two "empty" cases hold a vector without elements, which is a different value from
    // nullopt and has to be covered separately. With no source at all the result is an empty list.
    const Case cases[] = {
        {"all three", Sections({welcome}), Sections({noData}), current, {welcome}},
        {"no welcome", std::nullopt, Sections({noData}), current, {noData}},
        {"an empty welcome", Sections(std::vector<DashboardSection>{}), Sections({noData}), current, {noData}},
        {"data", std::nullopt, std::nullopt, current, {current}},
        {"an empty explanation", std::nullopt, Sections(std::vector<DashboardSection>{}), current, {current}},
        {"welcome without a mode", Sections({welcome}), std::nullopt, std::nullopt, {welcome}},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, {}},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(sectionsEqual(DetailLayout::sectionsToShow(c.welcome, c.noData, c.current), c.expected)) << c.name;
}

TEST(DetailLayoutRules, FourCardsShareRowsInTheGoldenRatioFrom500Points)
{
    // The controllers are kept here so that the test can check below that item i carries card i,
    // which means the order of the cards is preserved.
    std::vector<DetailLayout::ViewControllerRef> cards;
    for (int i = 0; i < 4; ++i)
        cards.push_back(std::make_shared<Platform::ViewController>());
    const auto header = std::make_shared<QWidget>();
    const DashboardSection section = DetailLayout::makeFourCardSection(cards, header);
    ASSERT_EQ(section.items.size(), 4u);
    EXPECT_EQ(section.header, header);

    // The widths are listed in card order, so the first two share a row and the last two share the
    // next. At 499 points there is no sharing and each card takes the full width.
    struct Case {
        double width;
        std::array<int, 4> widths;
    };
    // 1/φ of 500 is 309.0, the rest 191.0; of 1000, 618 and 381.
    const Case cases[] = {
        {499, {499, 499, 499, 499}},
        {500, {309, 190, 309, 190}},
        {1000, {618, 381, 618, 381}},
    };
    for (const Case &c : cases) {
        // The height of 800 is what the 400 expected below is half of. It stays the same at each
        // width, so the card height is also 400 where the cards are stacked in one column.
        const DashboardSizingSpace space{c.width, 800, 0, 1.0};
        for (size_t i = 0; i < 4; ++i) {
            const QSize size = dashboardItemSize(section.items[i], 0, space);
            // The tolerance of one point covers rounding: 500 - 309.02 is 190.98, which may come
            // out as 190 or 191. The row must still fit, and 309 + 190 = 499 does.
            EXPECT_NEAR(size.width(), c.widths[i], 1) << c.width << " card " << i + 1;
            EXPECT_EQ(size.height(), 400) << "half the height";
            // This holds at 499 points too, where a card is as wide as the space: the flag is a
            // property of the item and not a result of the sizing.
            EXPECT_FALSE(section.items[i].isFullWidth);
            EXPECT_EQ(section.items[i].kind.controller(), cards[i].get());
        }
    }

    // A single card fills the space in both directions, so its size is compared exactly, without
    // the tolerance used for the four cards.
    const auto container = std::make_shared<Platform::ViewController>();
    const DashboardSection single = DetailLayout::makeSingleCardSection(container, header);
    ASSERT_EQ(single.items.size(), 1u);
    EXPECT_TRUE(single.items[0].isFullWidth);
    EXPECT_EQ(dashboardItemSize(single.items[0], 0, DashboardSizingSpace{777, 600, 0, 1.0}), QSize(777, 600));
}

// The position of a card is part of the contract: byTitle, byApplication, byPath, byKeyword. The
// layout's tests pick the application card by index 1.
TEST(DetailLayoutRules, ReviewCardsInCardOrder)
{
    using Mode = FlatAppActivityGroupingMode;
    // The argument concerns the application card alone. With false, card 1 ignores the duration
    // threshold while cards 0, 2 and 3 still apply it; with true, all four do.
    for (const bool thresholdForApplications : {false, true}) {
        const auto cards = DetailLayout::reviewCards(thresholdForApplications);
        const std::array<Mode, 4> groupings = {Mode::byTitle, Mode::byApplication, Mode::byPath, Mode::byKeyword};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(cards[i].grouping, groupings[i]) << i;
            EXPECT_EQ(cards[i].appliesDurationThreshold, i == 1 ? thresholdForApplications : true) << i;
            EXPECT_EQ(cards[i].longestFirstThenShorterRepresentation, i == 2) << i;
            EXPECT_EQ(cards[i].followsIgnoredKeywords, i == 3) << i;
        }
    }
}

// An app activity that ends the given minutes after its start. Application 1 is titled "Writer"
// and any other ID "Browser", so activities with the same ID always carry the same application
// title.
AppActivityWithStrings app(qint64 id, QDateTime start, int minutes, qint64 applicationID, const QString &title)
{
    AppActivityWithStrings a;
    a.activity.id = Identifier<AppActivity>(id);
    a.activity.startDate = start;
    a.activity.endDate = start.addSecs(minutes * 60);
    a.activity.applicationID = Identifier<Application>(applicationID);
    a.activity.windowTitle = title;
    a.applicationTitle = applicationID == 1 ? QStringLiteral("Writer") : QStringLiteral("Browser");
    return a;
}

// A time entry without a project, which suits the empty project list in fixtureTree.
TaskActivity entry(qint64 id, QDateTime start, int minutes, const QString &title)
{
    TaskActivity t;
    t.id = Identifier<TaskActivity>(id);
    t.startDate = start;
    t.endDate = start.addSecs(minutes * 60);
    t.title = title;
    return t;
}

// 09:00–09:30 a report, 10:00–10:20 the news, 11:00–11:45 a time entry.
ActivityTree fixtureTree(std::shared_ptr<const GroupingMode> mode)
{
    ActivityTreeBuilder::Input input;
    // The range covers the whole day, from midnight to midnight, so none of the three records is
    // cut at its edges.
    input.dateRange = DateRange(at(0), at(0).addDays(1));
    input.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(
        std::vector{app(1, at(9), 30, 1, QStringLiteral("Report.odt")), app(2, at(10), 20, 2, QStringLiteral("News"))});
    input.taskActivities = std::make_shared<const std::vector<TaskActivity>>(std::vector{entry(3, at(11), 45, QStringLiteral("Review"))});
    input.groupingMode = std::move(mode);
    input.projects = std::make_shared<const CombinedProjectsHolder>(std::vector<Project>{});
    // A fixed time after the last record, so the tree doesn't depend on the clock of the machine.
    input.now = at(23);
    return ActivityTreeBuilder::build(input);
}

// A total has two parts, the seconds shown and the kinds of activity they stand for. A tree
// without rows totals 0.0 seconds, whereas a missing tree has no duration at all; the optionals
// compare as different, so the two can't be mixed up.
TEST(DetailLayoutRules, TotalsCountWhatTheModeShows)
{
    struct Case {
        const char *name;
        std::optional<ActivityTree> tree;
        std::optional<double> duration;
        std::set<ActivityType> types;
    };
    const std::set<ActivityType> appsOnly{ActivityType::AppActivity};
    const std::set<ActivityType> both{ActivityType::AppActivity, ActivityType::TaskActivity};
    // A normal tree whose root is then replaced by a node without children. This gives a tree that
    // exists but has no rows, as opposed to the nullopt of the last case.
    ActivityTree empty = fixtureTree(std::make_shared<ChronologicalGrouping>());
    empty.root = std::make_shared<ActivityListHierarchyNode>(DetailedGroupSpecifierChain{});
    // The three records add up to 30 + 20 + 45 = 95 minutes in each mode. The plain unified mode
    // names app activities as its only type although the 45 minutes of the time entry are in its
    // total; time entries are named once they are grouped apart.
    const Case cases[] = {
        {"unified", fixtureTree(std::make_shared<UnifiedGrouping>(false)), 95 * 60.0, appsOnly},
        {"unified with time entries apart", fixtureTree(std::make_shared<UnifiedGrouping>(true)), 95 * 60.0, both},
        {"chronological", fixtureTree(std::make_shared<ChronologicalGrouping>()), 95 * 60.0, both},
        {"a tree without rows", empty, 0.0, both},
        {"no tree yet", std::nullopt, std::nullopt, both},
    };
    for (const Case &c : cases) {
        const TotalVisibleDuration total = DetailLayout::totalVisibleDuration(c.tree);
        EXPECT_EQ(total.duration, c.duration) << c.name;
        EXPECT_EQ(total.includedActivityTypes, c.types) << c.name;
    }

    // The flat lists of the split mode are totalled by the same rules. Here 30 + 20 + 10 minutes
    // make 60, with the two Writer activities sharing a row, and only app activities are included.
    FlatActivityHolder::ReviewInput review;
    review.appActivities = std::make_shared<const std::vector<AppActivityWithStrings>>(
        std::vector{app(1, at(9), 30, 1, QStringLiteral("Report.odt")), app(2, at(10), 20, 2, QStringLiteral("News")),
                    app(4, at(12), 10, 1, QStringLiteral("Notes"))});
    review.mode = FlatAppActivityGroupingMode::byApplication;
    auto reviewList = FlatActivityHolder::makeReviewList(review);
    ASSERT_TRUE(reviewList);
    EXPECT_EQ(DetailLayout::totalVisibleDuration(reviewList).duration, 60 * 60.0);
    EXPECT_EQ(DetailLayout::totalVisibleDuration(reviewList).includedActivityTypes, appsOnly);
    // The optional is written out with its type because a bare std::nullopt wouldn't say whether a
    // tree or a flat list is missing.
    EXPECT_EQ(DetailLayout::totalVisibleDuration(std::optional<FlatActivityHolder::ActivityList>()).duration, std::nullopt);
}

// The distance is zero inside an activity, and otherwise the time to its nearer end. The closest
// activity is revealed only if that distance is less than the limit, not equal to it.
TEST(DetailLayoutRules, RevealsTheClosestActivityStrictlyWithinTheLimit)
{
    const ActivityTree tree = fixtureTree(std::make_shared<ChronologicalGrouping>());
    const qint64 now = at(23).toMSecsSinceEpoch();
    // Gives "(none)" for a missing node or one without activities, and an empty string for an
    // activity without a title, so a missing title isn't taken for a missing target.
    const auto titleOf = [](const ActivityListHierarchyNode *node) -> QString {
        if (!node || node->activities().empty())
            return QStringLiteral("(none)");
        const auto &activity = node->activities().front();
        if (const auto *a = activity.appActivity())
            return a->activity.windowTitle.value_or(QString());
        return activity.taskActivity() ? activity.taskActivity()->title.value_or(QString()) : QString();
    };
    struct Case {
        QDateTime moment;
        double limitSeconds;
        const char *expected;
    };
    // At 09:35 the report is 300 seconds away and the news 1500, so the report is chosen. At 09:40
    // the report is exactly 600 away, which is not less than 600. With a limit of 0 even a moment
    // inside an activity fails, as 0 is not less than 0.
    const Case cases[] = {
        {at(9, 10), 600, "Report.odt"}, // inside it
        {at(9, 35), 600, "Report.odt"}, // 5 minutes after its end
        {at(9, 40), 600, "(none)"},     // exactly the limit after the report
        {at(9, 56), 600, "News"},       // 4 minutes before it starts
        {at(11, 10), 600, "Review"},    // a time entry
        {at(15), 600, "(none)"},        // far from everything
        {at(9, 10), 0, "(none)"},       // no limit: no data source
    };
    for (const Case &c : cases)
        EXPECT_EQ(titleOf(DetailLayout::revealTarget(tree.root.get(), c.moment, c.limitSeconds, now)), QString::fromLatin1(c.expected))
            << c.moment.toString().toStdString() << " limit " << c.limitSeconds;
    // A missing root is allowed and gives no target.
    EXPECT_EQ(DetailLayout::revealTarget(nullptr, at(9), 600, now), nullptr);
}

// The layout is used here without setUp: the segment, the grouping modes and the list controllers
// exist as soon as it is constructed.
TEST(DetailLayoutRules, ScreenNamesAndModesFollowTheSegment)
{
    DetailLayout layout;
    ASSERT_EQ(layout.modeSegment()->count(), 3);
    EXPECT_TRUE(dynamic_cast<UnifiedGrouping *>(layout.groupingModes()[0].get()));
    // The same object, not just an equal one: the layout shares the grouping bound to the
    // preferences, so a change of the setting reaches it.
    EXPECT_EQ(layout.groupingModes()[0], UnifiedGrouping::boundToSharedPreferences());
    EXPECT_TRUE(dynamic_cast<SplitGrouping *>(layout.groupingModes()[1].get()));
    EXPECT_TRUE(dynamic_cast<ChronologicalGrouping *>(layout.groupingModes()[2].get()));
    // The controllers are indexed by mode, with an empty slot for the split mode. Code that goes
    // through the array has to check for it.
    EXPECT_TRUE(layout.hierarchicalActivityListControllers()[0]);
    EXPECT_FALSE(layout.hierarchicalActivityListControllers()[1]) << "the split mode has flat cards";
    EXPECT_TRUE(layout.hierarchicalActivityListControllers()[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layout.modeSegment()->tabText(i), layout.groupingModes()[i]->title());
    const char *names[] = {"DetailLayout.UnifiedGrouping", "DetailLayout.SplitGrouping", "DetailLayout.ChronologicalGrouping"};
    for (int i = 0; i < 3; ++i) {
        // Setting the index is enough for the screen name to follow; segmentSelected isn't needed
        // for that.
        layout.modeSegment()->setCurrentIndex(i);
        EXPECT_EQ(layout.screenName(), QString::fromLatin1(names[i]));
    }
    EXPECT_EQ(layout.accessoryView(), layout.modeSegment()->parentWidget());
    EXPECT_EQ(layout.unifiedGroupingSettingsButton()->parentWidget(), layout.accessoryView());
}

} // namespace
