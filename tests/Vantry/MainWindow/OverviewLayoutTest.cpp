// The Stats layout: its chart modes and their section, the sizes the section gives its cards,
// the total-time text and the large chart's grouping, and the layout wired to a fixture day.
#include "Vantry/MainWindow/OverviewLayout.h"

#include "MainWindowTestSupport.h"

#include "Vantry/ActivityLists/FlatActivityListController.h"
#include "Vantry/ActivityLists/HierarchicalActivityListController.h"
#include "Vantry/Dashboard/AppListAndPieChartController.h"
#include "Vantry/Dashboard/DashboardItemSizing.h"
#include "Vantry/Dashboard/MetricViewController.h"
#include "Vantry/Dashboard/ProjectListAndPieChartController.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <mutex>

using namespace std::chrono_literals;
using VantryDatabase::DateRange;
using VantryLegacy::MainAppPreferences;
using VantryUI::TimeGroupingMode;
using Card = OverviewLayout::Card;
using ChartMode = OverviewLayout::ChartMode;

namespace {

// Clears the window settings before each test. They sit in a shared instance, so a chart mode
// stored by one test would otherwise decide the cards of the next.
class OverviewLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { resetWindowSettings(MainAppPreferences::sharedInstance()); }
};

TEST_F(OverviewLayoutTest, StoredChartModeChoosesTheAverageCards)
{
    // Stored 0, 1 and 2 name the three modes. With no value, or one outside that range such as 3
    // or -1, the layout falls back to many small charts. The modes differ only in the average
    // cards between the totals and the large chart: one, two or none.
    const struct {
        std::optional<qint64> stored;
        ChartMode mode;
        std::vector<Card> cards;
    } cases[] = {
        {std::nullopt,
         ChartMode::manySmallCharts,
         {Card::totals, Card::perWeekday, Card::perHour, Card::largeChart, Card::applications, Card::projects}},
        {0, ChartMode::oneSmallChart, {Card::totals, Card::averagePerUnit, Card::largeChart, Card::applications, Card::projects}},
        {1,
         ChartMode::manySmallCharts,
         {Card::totals, Card::perWeekday, Card::perHour, Card::largeChart, Card::applications, Card::projects}},
        {2, ChartMode::oneLargeChart, {Card::totals, Card::largeChart, Card::applications, Card::projects}},
        {3,
         ChartMode::manySmallCharts,
         {Card::totals, Card::perWeekday, Card::perHour, Card::largeChart, Card::applications, Card::projects}},
        {-1,
         ChartMode::manySmallCharts,
         {Card::totals, Card::perWeekday, Card::perHour, Card::largeChart, Card::applications, Card::projects}},
    };
    for (const auto &c : cases) {
        const auto label = c.stored ? std::to_string(*c.stored) : std::string("unset");
        MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
        // An unset key has to be removed, since a value left from the previous round would still
        // count as stored.
        if (c.stored)
            preferences.set(*c.stored, OverviewLayout::chartModeKey);
        else
            preferences.removeObject(OverviewLayout::chartModeKey);
        // Constructed after the setting is written, because a layout keeps the mode it found at
        // its creation.
        OverviewLayout layout;
        EXPECT_EQ(layout.chartMode(), c.mode) << label;
        EXPECT_EQ(OverviewLayout::sectionCards(layout.chartMode()), c.cards) << label;
        // One section without header, none of its items across the whole width.
        const DashboardSection &section = layout.firstSection();
        EXPECT_FALSE(section.header);
        ASSERT_EQ(section.items.size(), c.cards.size()) << label;
        for (const auto &item : section.items)
            EXPECT_FALSE(item.isFullWidth);
        // The cards themselves: the totals stacked, the list cards as cards.
        EXPECT_TRUE(section.items.front().kind.isSimpleView());
        // The order of items is fixed at its end: projects last, applications just before it.
        // Counting from the back keeps these two checks valid for sections of four, five or six
        // cards.
        EXPECT_EQ(section.items.back().kind.controller(), &layout.perProjectController());
        EXPECT_EQ(section.items[section.items.size() - 2].kind.controller(), &layout.perAppController());
    }
}

// One layout is made before the settings change and one after. The first has to keep its old
// answers, so that its cards cannot change under a window already showing them; the second picks
// up the new values.
TEST_F(OverviewLayoutTest, TheChartModeAndTheTimelineSettingAreReadOncePerLayout)
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    OverviewLayout before;
    EXPECT_FALSE(before.mayShowTimeline());
    preferences.set(true, OverviewLayout::mayShowTimelineKey);
    preferences.set(qint64(2), OverviewLayout::chartModeKey);
    EXPECT_FALSE(before.mayShowTimeline());
    EXPECT_EQ(before.chartMode(), ChartMode::manySmallCharts);
    OverviewLayout after;
    EXPECT_TRUE(after.mayShowTimeline());
    EXPECT_EQ(after.chartMode(), ChartMode::oneLargeChart);
    EXPECT_EQ(after.screenName(), QStringLiteral("OverviewLayout"));
    EXPECT_FALSE(after.batchCreateTaskPreviewEnabled());
    EXPECT_FALSE(after.accessoryView());
    EXPECT_FALSE(after.settingsViewController());
}

// Sizes of each card for a dashboard of width W and height H = 1000: wide from 900 points on.
TEST_F(OverviewLayoutTest, CardSizesSwitchAtNineHundredPoints)
{
    const double H = 1000;
    // The widths of a row add up to the dashboard's. At 900 the totals, the weekday chart and the
    // large chart take 150 + 150 + 450, which leaves 150 for the hours. At 899 the totals keep 150
    // and the other 749 go to one card, or to two at 374 each with the half point dropped; the
    // large chart then has a row of its own, unless it is the only chart and sits beside the
    // totals.
    const struct {
        Card card;
        ChartMode mode;
        double width;
        QSize expected;
    } cases[] = {
        {Card::totals, ChartMode::manySmallCharts, 900, {150, 400}},
        {Card::totals, ChartMode::manySmallCharts, 899, {150, 260}},
        {Card::averagePerUnit, ChartMode::oneSmallChart, 900, {300, 400}},
        {Card::averagePerUnit, ChartMode::oneSmallChart, 899, {749, 260}},
        {Card::perWeekday, ChartMode::manySmallCharts, 900, {150, 400}},
        {Card::perHour, ChartMode::manySmallCharts, 899, {374, 260}},
        {Card::largeChart, ChartMode::manySmallCharts, 900, {450, 400}},
        {Card::largeChart, ChartMode::oneSmallChart, 899, {899, 260}},
        {Card::largeChart, ChartMode::oneLargeChart, 900, {750, 400}},
        {Card::largeChart, ChartMode::oneLargeChart, 899, {749, 260}},
        {Card::applications, ChartMode::manySmallCharts, 900, {450, 600}},
        // Narrow: 0.3 H, at most 400.
        {Card::projects, ChartMode::manySmallCharts, 899, {899, 300}},
    };
    for (const auto &c : cases) {
        // Only the sizing modes matter here, so the item has no view behind it. Height depends on
        // the card alone, while width depends on the card and the chart mode.
        DashboardSection::Item item{DashboardSection::Item::Kind::simpleView(nullptr), OverviewLayout::widthSizing(c.card, c.mode),
                                    OverviewLayout::heightSizing(c.card), false};
        EXPECT_EQ(dashboardItemSize(item, 0, DashboardSizingSpace{c.width, H, 0, std::nullopt}), c.expected)
            << int(c.card) << " in mode " << int(c.mode) << " at " << c.width;
    }
    // Tall narrow dashboards keep the list cards at 400 points.
    DashboardSection::Item list{DashboardSection::Item::Kind::simpleView(nullptr),
                                OverviewLayout::widthSizing(Card::applications, ChartMode::manySmallCharts),
                                OverviewLayout::heightSizing(Card::applications), false};
    // A width of 600 is narrow, so the card takes all of it. 0.3 of the height of 2000 would be
    // 600, and the limit brings that down to 400.
    EXPECT_EQ(dashboardItemSize(list, 0, DashboardSizingSpace{600, 2000, 0, std::nullopt}), QSize(600, 400));
}

TEST_F(OverviewLayoutTest, RangeLengthChoosesTheLargeChartsGrouping)
{
    const QDateTime start(QDate(2026, 3, 2), QTime(0, 0));
    // The rows sit on both sides of each switch: one day is grouped by hour, 2 to 8 days by day, 9
    // to 35 by week, and 36 by month.
    const struct {
        int days;
        TimeGroupingMode mode;
    } cases[] = {{1, TimeGroupingMode::hour}, {2, TimeGroupingMode::day},   {8, TimeGroupingMode::day},
                 {9, TimeGroupingMode::week}, {35, TimeGroupingMode::week}, {36, TimeGroupingMode::month}};
    for (const auto &c : cases) {
        // Days are added in local time and converted afterwards, so both ends stay at local
        // midnight even if the clocks change in between, as they may within 36 days of 2 March.
        const DateRange range(start.toUTC(), start.addDays(c.days).toUTC());
        EXPECT_EQ(OverviewLayout::timeGroupingModeFor(range), c.mode) << c.days << " days";
    }
    // A default range has no usable length, yet the function still has to return a mode; it gives
    // the same one as for a single day.
    EXPECT_EQ(OverviewLayout::timeGroupingModeFor(DateRange()), TimeGroupingMode::hour) << "an invalid range";
    EXPECT_EQ(OverviewLayout::timePerUnitTitle(TimeGroupingMode::day), QStringLiteral("Time per day"));
}

TEST_F(OverviewLayoutTest, TotalTimeTextShowsTheTotalOverTheAveragePerUnit)
{
    const QString noData = VantryUI::GraphEmptyMessage::noData();
    // Durations are in seconds: 9000 is 150 minutes, or 2 hr 30 min, and 3000 is 50 minutes.
    // Either part may be missing on its own, and only when both are does the no-data note take
    // over. Zero is a value and is formatted like any other.
    const struct {
        std::optional<double> total;
        std::optional<double> average;
        TimeGroupingMode mode;
        QString plain;
    } cases[] = {
        {9000, 3000, TimeGroupingMode::day, QStringLiteral("2 hr 30 min\n50 min per day")},
        {9000, std::nullopt, TimeGroupingMode::day, QStringLiteral("2 hr 30 min")},
        // No leading line feed without a total.
        {std::nullopt, 3000, TimeGroupingMode::week, QStringLiteral("50 min per week")},
        {std::nullopt, std::nullopt, TimeGroupingMode::day, noData},
        // Nothing recorded is still a figure, not the no-data note.
        {0, 0, TimeGroupingMode::hour, QStringLiteral("0 min\n0 min per hour")},
    };
    for (const auto &c : cases) {
        const auto text = OverviewLayout::totalTimeText(c.total, c.average, c.mode);
        EXPECT_EQ(text.plainText, c.plain);
        EXPECT_FALSE(text.html.isEmpty());
    }
    // Compares the whole text, markup included, so the totals card and the small charts show the
    // same note when there is no data.
    EXPECT_EQ(OverviewLayout::totalTimeText(std::nullopt, std::nullopt, TimeGroupingMode::day),
              OverviewLayout::smallChartNoDataText(noData));
    // A holder still loading reads like one without data.
    VantryUI::GraphDataHolder<VantryUI::TimeGrouper> loading;
    EXPECT_EQ(OverviewLayout::totalTimeText(loading).plainText, noData);
    // Recorded text never becomes markup.
    EXPECT_TRUE(OverviewLayout::smallChartNoDataText(QStringLiteral("<b>x</b>")).html.contains(QStringLiteral("&lt;b&gt;")));
}

TEST_F(OverviewLayoutTest, ShareImageIsAThreeTimesSizedPictureTitledAfterItsChart)
{
    EXPECT_EQ(OverviewLayout::shareImageTitle(true), QStringLiteral("Most productive weekdays:"));
    EXPECT_EQ(OverviewLayout::shareImageTitle(false), QStringLiteral("Most productive hours:"));

    // A bare label serves as the chart, with a size unlike that of the picture, so that a frame
    // changed while drawing and not put back would be noticed.
    QLabel chart(QStringLiteral("chart"));
    chart.resize(123, 45);
    // The attribution lines may take room from the chart but must not change the picture, so both
    // rounds expect the same size, scale and background.
    for (const bool attribution : {false, true}) {
        OverviewLayout::ShareImageInput input;
        input.chartView = &chart;
        input.title = OverviewLayout::shareImageTitle(false);
        if (attribution) {
            input.madeWithLine = ChartSharing::Subtitle{QStringLiteral("Made with Vantry"), QFont(), Qt::gray};
            input.websiteLine = ChartSharing::Subtitle{QStringLiteral("example.org"), QFont(), Qt::gray};
        }
        const auto image = OverviewLayout::renderShareImage(input);
        ASSERT_TRUE(image);
        // 1200 by 720 pixels at a ratio of 3 are 400 by 240 points. The geometry checks below work
        // in points, which is why their heights add up to 240.
        EXPECT_EQ(image->size(), QSize(1200, 720));
        EXPECT_EQ(image->devicePixelRatio(), 3.0);
        // A white picture, whatever the desktop's scheme; the chart gets its frame back.
        EXPECT_EQ(image->pixelColor(2, 2), QColor(Qt::white));
        EXPECT_EQ(chart.size(), QSize(123, 45));
    }

    // Without attribution the chart takes all but the title; the taller line decides the footer.
    QFont big;
    big.setPointSize(30);
    const auto line = [](QFont font) { return ChartSharing::Subtitle{QStringLiteral("line"), font, Qt::gray}; };
    // The footer is the height of the taller line plus the vertical margin above and below. The
    // margin is the content offset but at least 10: offset 0 adds 20, offset 16 adds 32. With
    // neither line there is no footer at all, not even its margins.
    const struct {
        std::optional<ChartSharing::Subtitle> madeWith, website;
        double offset;
        double footer;
    } cases[] = {
        {std::nullopt, std::nullopt, 0, 0},
        {line(QFont()), std::nullopt, 0, QFontMetricsF(QFont()).height() + 20},
        {std::nullopt, line(big), 0, QFontMetricsF(big).height() + 20},
        {line(big), line(QFont()), 0, QFontMetricsF(big).height() + 20},
        {line(QFont()), line(big), 16, QFontMetricsF(big).height() + 32},
    };
    for (const auto &c : cases) {
        OverviewLayout::ShareImageInput input;
        input.madeWithLine = c.madeWith;
        input.websiteLine = c.website;
        input.topContentOffset = c.offset;
        const auto geometry = OverviewLayout::shareImageGeometry(input);
        EXPECT_DOUBLE_EQ(geometry.footer, c.footer);
        EXPECT_DOUBLE_EQ(geometry.verticalMargin, std::max(c.offset, 10.0));
        // Header, footer and chart share the fixed height without remainder, so each point the
        // footer gains is lost by the chart.
        EXPECT_DOUBLE_EQ(geometry.header + geometry.footer + geometry.chartHeight, 240);
    }

    // The layout shares the hours' chart while no weekday chart has data.
    OverviewLayout layout;
    // This layout was never set up, so its charts hold no data. Sharing must still give a
    // full-sized picture.
    const auto image = layout.productivityScoreShareImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1200, 720));
}

// The lookup goes from the focused widget to the controller that owns it. Anything that is not the
// outline view of a listed controller, a null focus included, gives null and so means that no list
// is selected.
TEST_F(OverviewLayoutTest, FocusDecidesTheListTheSelectionComesFrom)
{
    FlatActivityListController first;
    FlatActivityListController second;
    first.loadViewIfNeeded();
    second.loadViewIfNeeded();
    QWidget other;
    const std::vector<ActivityListController *> controllers{&first, &second};
    EXPECT_EQ(OverviewLayout::controllerWithOutline(first.outlineView(), controllers), &first);
    EXPECT_EQ(OverviewLayout::controllerWithOutline(second.outlineView(), controllers), &second);
    EXPECT_EQ(OverviewLayout::controllerWithOutline(&other, controllers), nullptr);
    EXPECT_EQ(OverviewLayout::controllerWithOutline(nullptr, controllers), nullptr);
    // A real outline view whose controller is not in the list. It shows that the match is made
    // against the given controllers and not by the kind of widget.
    FlatActivityListController stranger;
    stranger.loadViewIfNeeded();
    EXPECT_EQ(OverviewLayout::controllerWithOutline(stranger.outlineView(), controllers), nullptr);
}

// The layout on a database holding one day: Writer for 50 minutes (30 of them on a project),
// Browser for 30.
class OverviewLayoutSetUpTest : public OverviewLayoutTest {
protected:
    // A local time on the fixture day, converted to UTC. Records and ranges both go through it, so
    // they fall on the same local day in whatever time zone the test runs.
    static QDateTime at(int hour, int minute = 0) { return QDateTime(QDate(2026, 1, 5), QTime(hour, minute)).toUTC(); }

    // Builds what the window would supply: a database with records, the unfiltered model reading
    // it, and the activity list fed by that model. The records are written before the models
    // exist, and no layout is set up here, so that a test can store a chart mode or subscribe
    // first.
    void SetUp() override
    {
        OverviewLayoutTest::SetUp();
        // The fake scheduler is in place before any model is created, so that work scheduled by
        // them waits for settle() to advance it and does not depend on real time.
        scheduler.install();
        VantryDatabase::Database::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.observeExternalChanges = false;
        db = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
        ASSERT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &m) {
            const auto project = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"),
                                                 1.0, false, std::nullopt, {});
            const auto writer = m.applicationID(QStringLiteral("org.example.Writer"), QStringLiteral("/usr/bin/writer"),
                                                QStringLiteral("Writer"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), QStringLiteral("/usr/bin/browser"),
                                                 QStringLiteral("Browser"));
            // Writes one activity of the given length. The project is optional because only time
            // on a project is meant to count as productive in these tests.
            const auto record = [&](auto application, QDateTime start, int minutes, bool onProject) {
                VantryDatabase::AppActivity activity;
                activity.applicationID = application;
                activity.windowTitle = QStringLiteral("Window %1").arg(minutes);
                activity.startDate = start;
                activity.endDate = start.addSecs(minutes * 60);
                if (onProject)
                    activity.projectID = project.id;
                m.insertAppActivity(activity);
            };
            // The three records follow each other from 9:00 to 10:20 without a gap: 30 + 30 + 20 =
            // 80 minutes, or 4800 seconds, of which Writer has 50 and Browser 30.
            record(writer, at(9), 30, true);
            record(browser, at(9, 30), 30, false);
            record(writer, at(10), 20, false);
        }));
        unfiltered = std::make_unique<VantryUI::UnfilteredActivityListViewModel>(
            *db, dateRange.asObservable(), Rx::Observable<VantryUI::UnfilteredActivityListViewModel::DeviceFilter>::just(std::nullopt),
            queue);
        // The filters hold back a null list, so the activity list starts with the first one
        // actually read. The filter text and both predicates are constant and unset, so every
        // record passes through to the cards.
        activityList.prepare(unfiltered->normalAppActivities().asObservable().filter([](const auto &l) { return bool(l); }),
                             unfiltered->normalTaskActivities().asObservable().filter([](const auto &l) { return bool(l); }),
                             db->applicationsHolderRelay().asObservable(), Rx::Observable<std::optional<QString>>::just(std::nullopt),
                             Rx::Observable<std::optional<VantryDatabase::Predicate>>::just(std::nullopt),
                             Rx::Observable<std::optional<VantryDatabase::Predicate>>::just(std::nullopt), queue);
    }

    void TearDown() override
    {
        // A read still on the queue uses the database, which goes before the queue does.
        queue.waitUntilIdle();
    }

    // The common case: the fixture's own layout, which has the default chart mode because it is
    // built before any test body runs.
    void setUpLayout() { setUpLayout(layout); }
    // Connects any layout to the fixture's models. Tests that need another chart mode pass a
    // layout of their own, since the mode cannot be changed after construction.
    void setUpLayout(OverviewLayout &layout)
    {
        layout.setUp(*db, nullptr, dateRange.asObservable(), activityList, *unfiltered,
                     Rx::Observable<VantryUI::ProjectSelection>::just(std::nullopt), noData.asObservable(), &window, queue);
    }

    // The work hops between the queue and the main thread several times.
    void settle()
    {
        // Each round drains the queue, runs what is due on the fake scheduler without moving its
        // time, and delivers Qt's events. Any of these may start work for another, so one round is
        // not enough; eight is a fixed bound, and a longer chain of hops would need more.
        for (int i = 0; i < 8; ++i) {
            queue.waitUntilIdle();
            scheduler.advance(0ms);
            QCoreApplication::processEvents();
        }
    }

    // Members are destroyed in reverse order, so this order matters. The layout goes first, then
    // the window and the models it reads from, then the database, the folder with its file, and
    // the queue; the scheduler is last because the others may still refer to it.
    Platform::FakeScheduler scheduler;
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    QTemporaryDir folder;
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
    // One whole local day, midnight to midnight. Tests push other ranges into this relay, and the
    // unfiltered model and the layout both follow it.
    Rx::BehaviorRelay<DateRange> dateRange{DateRange(at(0), at(0).addDays(1))};
    std::unique_ptr<VantryUI::UnfilteredActivityListViewModel> unfiltered;
    VantryUI::ActivityListViewModel activityList;
    Rx::BehaviorRelay<std::vector<DashboardSection>> noData{{}};
    QWidget window;
    OverviewLayout layout;
};

// Follows the layout from set up but hidden, through active on one day, to a range of a week.
// Hidden, it must show neither a total nor a share button that can be used; active, its cards must
// agree on the 80 minutes recorded.
TEST_F(OverviewLayoutSetUpTest, ShowsTheDaysStatisticsOnceActive)
{
    setUpLayout();
    std::vector<TotalVisibleDuration> totals;
    // Each total received is kept, and the checks look at the last one. They rely on the
    // observable sending a value soon after subscription, since back() on an empty vector is
    // undefined.
    auto subscription = layout.totalVisibleDurationObservable().subscribe(
        [&](const TotalVisibleDuration &total) { totals.push_back(total); });
    settle();
    // Nothing is prepared while another layout is current.
    EXPECT_FALSE(layout.perAppController().shareButton()->isEnabled());
    EXPECT_FALSE(totals.back().duration);

    layout.didBecomeActive();
    settle();
    // A reference to the model, so later row counts show its current state and not a copy of the
    // moment.
    const auto &apps = layout.perAppController().appListController()->outlineView()->itemModel();
    EXPECT_EQ(apps.rowCount(), 2);
    EXPECT_TRUE(layout.perAppController().shareButton()->isEnabled());
    const auto &pie = layout.perAppController().pieChartController().pieChartView()->data();
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->entries.size(), 2u);
    // Writer comes first with 50 minutes against 30 for Browser, although it was recorded in two
    // pieces: the pie has one entry per application, not per record.
    EXPECT_EQ(pie->entries[0].label, QStringLiteral("Writer"));
    EXPECT_DOUBLE_EQ(pie->entries[0].value + pie->entries[1].value, 80 * 60.0);

    // The header's total is that of the projects card's rows: every record counts.
    ASSERT_TRUE(totals.back().duration);
    // The same 4800 seconds as in the pie. Time without a project has to be counted here too, or
    // the total would be just 30 minutes.
    EXPECT_DOUBLE_EQ(*totals.back().duration, 80 * 60.0);
    EXPECT_EQ(totals.back().includedActivityTypes,
              (std::set<VantryUI::ActivityType>{VantryUI::ActivityType::AppActivity, VantryUI::ActivityType::TaskActivity}));

    // A day's range groups the large chart by hour, and its title says so.
    EXPECT_EQ(layout.timeGroupingMode().value(), TimeGroupingMode::hour);
    EXPECT_EQ(layout.largeChartController().title(), QStringLiteral("Time per hour"));
    QLabel *total = layout.totalTimeController().textField();
    // 80 minutes read as 1 hr 20 min. Only the first line is compared; the line feed after it
    // shows that an average follows, whose value is left open.
    EXPECT_TRUE(total->accessibleName().startsWith(QStringLiteral("1 hr 20 min\n"))) << total->accessibleName().toStdString();
    EXPECT_FALSE(total->isHidden());
    // 30 of the 80 minutes are on a productive project.
    EXPECT_TRUE(layout.totalProductivityScoreController().productivityScore());

    // The large chart and the small charts of the default mode draw the day.
    EXPECT_TRUE(layout.largeChartController().chartView()->data());
    EXPECT_TRUE(layout.timePerHourOfDayController().chartController().chartView()->data());
    EXPECT_TRUE(layout.productivityScorePerDayOfWeekController().chartController().chartView()->data());
    // The weekday chart has data by now, so it is preferred for sharing, and title and chart view
    // must both come from it.
    EXPECT_EQ(layout.productivityScoreShareImageInput().title, QStringLiteral("Most productive weekdays:"));
    EXPECT_EQ(layout.productivityScoreShareImageInput().chartView,
              layout.productivityScorePerDayOfWeekController().chartController().chartView());

    // A week's range changes the grouping.
    dateRange.accept(DateRange(at(0), at(0).addDays(7)));
    settle();
    // Seven days lie within the 2 to 8 that are grouped by day. The layout stays active, so the
    // new range alone has to regroup the chart and rename it.
    EXPECT_EQ(layout.timeGroupingMode().value(), TimeGroupingMode::day);
    EXPECT_EQ(layout.largeChartController().title(), QStringLiteral("Time per day"));
    // The callback writes to a vector local to this test, while the layout belongs to the fixture
    // and lives longer. The subscription therefore has to end before the vector does.
    subscription.dispose();
}

// Counts database fetches to show that the layout uses the window's records and never fetches its
// own. A change of range costs one read whether the layout is hidden or not, and becoming current
// costs none.
TEST_F(OverviewLayoutSetUpTest, ReadsNoRecordsItselfAndFollowsTheWindowsOnceCurrent)
{
    // The recorder runs on the processing queue and the test reads the count on its own thread, so
    // both take this lock.
    std::mutex mutex;
    int reads = 0;
    // Reads happen on the queue.
    VantryDatabase::PerformanceLogger::setRecorderForTesting([&](const VantryDatabase::PerformanceRecord &record) {
        // Other events are logged as well; only the fetch of the unfiltered model counts as a
        // read.
        if (record.name == VantryUI::UnfilteredActivityListViewModel::fetchEventName) {
            std::lock_guard lock(mutex);
            ++reads;
        }
    });
    const auto readsSoFar = [&] {
        std::lock_guard lock(mutex);
        return reads;
    };
    setUpLayout();
    const auto &apps = layout.perAppController().appListController()->outlineView()->itemModel();
    settle();
    // The number of reads during set-up is taken as the base and not fixed, so the checks below
    // depend only on what each later step adds.
    const int atSetUp = readsSoFar();
    // Starting a day earlier makes the range two days long, enough to move the grouping from hour
    // to day. The added day holds no records, so the two applications stay the expected rows.
    dateRange.accept(DateRange(at(0).addDays(-1), at(0).addDays(1)));
    settle();
    EXPECT_EQ(readsSoFar(), atSetUp + 1) << "only the window's own read";
    EXPECT_EQ(apps.rowCount(), 0) << "prepared while hidden";

    layout.didBecomeActive();
    settle();
    EXPECT_EQ(readsSoFar(), atSetUp + 1) << "becoming current reads nothing";
    // The rows appear from records read while the layout was hidden, and for the new range, not
    // the one it was set up with.
    EXPECT_EQ(apps.rowCount(), 2);
    EXPECT_EQ(layout.timeGroupingMode().value(), TimeGroupingMode::day) << "the two days' range";
    // The recorder is global and refers to locals of this test, so it has to be removed before
    // they go out of scope.
    VantryDatabase::PerformanceLogger::setRecorderForTesting({});
}

// A card that the mode leaves out must stay without data, so no work is done for charts that
// nobody sees. The large chart belongs to all three modes and is fed in each.
TEST_F(OverviewLayoutSetUpTest, OnlyTheCardsOfTheChartModeAreFed)
{
    // Mode 0 has the single average chart, mode 1 the small charts, and mode 2 neither, so at most
    // one of the two flags is set.
    const struct {
        qint64 stored;
        bool average;
        bool smallCharts;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const auto &c : cases) {
        MainAppPreferences::sharedInstance().set(c.stored, OverviewLayout::chartModeKey);
        // A new layout for each stored mode, made after the setting is written. The fixture's own
        // layout was built earlier and would keep the default.
        OverviewLayout mode;
        setUpLayout(mode);
        mode.didBecomeActive();
        settle();
        EXPECT_EQ(bool(mode.averagePerUnitController().chartView()->data()), c.average) << c.stored;
        // One weekday chart and one hours' chart, one for time and one for the score, stand for
        // the four small charts.
        EXPECT_EQ(bool(mode.timePerDayOfWeekController().chartController().chartView()->data()), c.smallCharts) << c.stored;
        EXPECT_EQ(bool(mode.productivityScorePerHourOfDayController().chartController().chartView()->data()), c.smallCharts) << c.stored;
        // Without the small charts, the score is shared over the empty hours' chart.
        EXPECT_EQ(mode.productivityScoreShareImageInput().title,
                  c.smallCharts ? QStringLiteral("Most productive weekdays:") : QStringLiteral("Most productive hours:"));
        EXPECT_TRUE(mode.largeChartController().chartView()->data()) << c.stored;
    }
}

TEST_F(OverviewLayoutSetUpTest, TheNoDataExplanationStandsInForTheStatistics)
{
    setUpLayout();
    std::vector<size_t> shown;
    std::vector<bool> isFirstSection;
    auto subscription = layout.sections().subscribe([&](const std::vector<DashboardSection> &sections) {
        shown.push_back(sections.size());
        // The explanation is a single section too, so the count alone could not tell it from the
        // statistics; the section itself is compared.
        isFirstSection.push_back(sections.size() == 1 && sections.front() == layout.firstSection());
    });
    DashboardSection explanation;
    explanation.items.push_back({DashboardSection::Item::Kind::simpleView(std::make_shared<QWidget>()),
                                 DashboardSection::Item::WidthSizingMode::fixed(100), DashboardSection::Item::HeightSizingMode::fixed(100),
                                 true});
    // A non-empty list replaces the statistics as a whole, and an empty one brings them back. With
    // the value sent at subscription, that makes exactly three: statistics, explanation,
    // statistics.
    noData.accept({explanation});
    noData.accept({});
    EXPECT_EQ(isFirstSection, (std::vector<bool>{true, false, true}));
    subscription.dispose();
}

// Walks the focus from nowhere to the applications list and on to a plain widget. The selected
// controller has to follow each move, and the date ranges of the selection with it.
TEST_F(OverviewLayoutSetUpTest, SelectionFollowsTheFocusedList)
{
    setUpLayout();
    layout.didBecomeActive();
    settle();
    ASSERT_EQ(layout.availableControllers().size(), 2u);
    EXPECT_EQ(layout.availableControllers()[0], layout.perAppController().appListController().get());

    std::vector<std::vector<DateRange>> seen;
    auto subscription = layout.dateRangesForSelectedActivities().subscribe(
        [&](const std::vector<DateRange> &ranges) { seen.push_back(ranges); });
    // Before any list has the focus, a subscriber gets one empty list of ranges at once, so it
    // does not have to wait for a first selection to know its state.
    EXPECT_EQ(seen, (std::vector<std::vector<DateRange>>{{}}));

    // Put the applications card into the window so its list can take the focus; the card
    // keeps its view, so it leaves the window again before either goes.
    auto *host = new QWidget(&window);
    auto *hostLayout = new QVBoxLayout(host);
    QWidget *card = layout.perAppController().view();
    hostLayout->addWidget(card);
    // A shared pointer runs its deleter even when it holds null, so this detaches the card at the
    // end of the scope, also when an assertion returns early. Still a child of the host, the card
    // would be deleted with the window while its controller holds it.
    const std::shared_ptr<void> giveBack(nullptr, [card](void *) { card->setParent(nullptr); });
    // The window has to be shown first, because a widget in a hidden window cannot take the
    // keyboard focus.
    window.show();
    auto *appList = layout.perAppController().appListController().get();
    appList->outlineView()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(layout.selectedControllerVariable().value(), appList);
    // The current index and the selection are separate in Qt. The first call moves the current
    // row; the second makes sure that the row is selected across all columns and is the only one.
    appList->outlineView()->setCurrentIndex(appList->outlineView()->model()->index(0, 0));
    appList->outlineView()->selectionModel()->select(appList->outlineView()->model()->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    // An assertion that the selection did yield ranges, without which the empty result after the
    // focus has moved would prove nothing.
    ASSERT_FALSE(seen.back().empty()) << "the selected row's ranges";

    // Focus elsewhere: no list, no ranges.
    auto *field = new QLabel(host);
    // A label takes no focus by default, so it needs a policy before it can draw the focus away
    // from the list.
    field->setFocusPolicy(Qt::StrongFocus);
    field->show();
    field->setFocus();
    QCoreApplication::processEvents();
    // The row in the applications list was not deselected; losing the focus is enough to clear
    // both the controller and the ranges.
    EXPECT_EQ(layout.selectedControllerVariable().value(), nullptr);
    EXPECT_TRUE(seen.back().empty());
    subscription.dispose();
}

} // namespace
