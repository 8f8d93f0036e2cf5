// The main window reads the records of its date range once for everything that shows them:
// the timeline, the project list and the Activities, Stats and Reports layouts. A new range is
// one more read, whichever layouts are shown afterwards.
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/NoDataExplanation.h"
#include "Vantry/MainWindow/ReportCoordinator.h"
#include "Vantry/MainWindow/ReportsLayout.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PerformanceLogger.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalActivityHolder.h"
#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/Reports/ReportColumnSettingsController.h"
#include "Frameworks/VantryUI/Views/ProjectAndTimeHeaderView.h"
#include "Platform/Foundation/Scheduler.h"

#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QTabBar>

#include <mutex>

using namespace VantryDatabase;
using namespace std::chrono_literals;
using VantryLegacy::MainAppPreferences;

namespace {

// Days before the fake clock's today, so that every record lies in the past.
const QDate firstDay(2026, 1, 4);
const QDate secondDay(2026, 1, 3);

QDateTime at(QDate day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), Qt::LocalTime).toUTC();
}

DateRangePicker::PickedDateRange wholeDay(QDate day)
{
    return DateRangePicker::PickedDateRange::absolute(day, day);
}

class MainWindowReadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetWindowSettings(MainAppPreferences::sharedInstance());
        scheduler.install();
        wrapper = openWindowTestDatabase(QStringLiteral("window-reads"));
        wrapper->db().mutate([](DatabaseMutator &m) {
            const auto writer = m.applicationID(QStringLiteral("org.example.Writer"), std::nullopt, QStringLiteral("Writer"));
            const auto browser = m.applicationID(QStringLiteral("org.example.Browser"), std::nullopt, QStringLiteral("Browser"));
            const auto entry = [&](const QString &title, QDateTime start, QDateTime end) {
                TaskActivity t;
                t.title = title;
                t.startDate = start;
                t.endDate = end;
                m.insertTaskActivity(t);
            };
            // The first day: an hour recorded and half an hour's time entry; the second day:
            // three quarters of an hour and a quarter of an hour.
            insertWindowActivity(m, writer, QStringLiteral("notes.txt"), at(firstDay, 9), at(firstDay, 9, 30));
            insertWindowActivity(m, browser, QStringLiteral("News"), at(firstDay, 9, 30), at(firstDay, 10));
            entry(QStringLiteral("Standup"), at(firstDay, 11), at(firstDay, 11, 30));
            insertWindowActivity(m, writer, QStringLiteral("draft.txt"), at(secondDay, 14), at(secondDay, 14, 45));
            entry(QStringLiteral("Review"), at(secondDay, 16), at(secondDay, 16, 15));
        });
        MainAppPreferences::sharedInstance().set(wholeDay(firstDay).encode(), MainWindowController::dateRangeKey);
        VantryDatabase::PerformanceLogger::setRecorderForTesting([this](const PerformanceRecord &record) {
            // Reads run on the window's queue.
            if (record.name == VantryUI::UnfilteredActivityListViewModel::fetchEventName) {
                std::lock_guard lock(mutex);
                ++fetches;
            }
        });
        controller = std::make_unique<MainWindowController>();
        controller->setTrackerRunningCheck([] { return true; });
        controller->window()->resize(1200, 800);
        controller->window()->show();
        settle();
    }
    void TearDown() override
    {
        controller.reset();
        VantryDatabase::PerformanceLogger::setRecorderForTesting({});
        VantryUI::DatabaseWrapper::clearSharedInstance();
        wrapper.reset();
        Platform::Scheduler::setShared(nullptr);
    }

    void settle()
    {
        for (int i = 0; i < 8; ++i) {
            controller->backgroundQueue().waitUntilIdle();
            controller->prefetchQueue().waitUntilIdle();
            scheduler.advance(0ms);
            QCoreApplication::processEvents();
        }
    }
    int reads()
    {
        std::lock_guard lock(mutex);
        return fetches;
    }
    // What the layout at that position shows in total, once it is current.
    std::optional<double> totalShownBy(int position)
    {
        controller->selectLayout(position);
        settle();
        EXPECT_EQ(controller->currentLayoutIndex(), position);
        std::optional<double> total;
        controller->allLayouts()[std::size_t(position)]->totalVisibleDurationObservable().take(1).subscribe(
            [&](const TotalVisibleDuration &shown) { total = shown.duration; });
        return total;
    }

    Platform::FakeScheduler scheduler;
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    std::unique_ptr<MainWindowController> controller;
    std::mutex mutex;
    int fetches = 0;
};

TEST_F(MainWindowReadsTest, EachRangeIsReadOnceForTheTimelineAndEveryLayout)
{
    // The report counts the time entries alone.
    const struct {
        int position;
        const char *name;
        double firstDay;
        double secondDay;
    } layouts[] = {{0, "Activities", 90 * 60.0, 60 * 60.0}, {1, "Stats", 90 * 60.0, 60 * 60.0}, {2, "Reports", 30 * 60.0, 15 * 60.0}};
    ASSERT_EQ(reads(), 1) << "opening the window";
    // Every layout shows the records of that one read, and none reads them again.
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(totalShownBy(layout.position), layout.firstDay);
        EXPECT_EQ(reads(), 1);
    }

    controller->dateRangePicker()->setDateRange(wholeDay(secondDay));
    settle();
    EXPECT_EQ(reads(), 2) << "the new range, read while the Reports layout is current";
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(totalShownBy(layout.position), layout.secondDay);
        EXPECT_EQ(reads(), 2);
    }
}

TEST_F(MainWindowReadsTest, EveryLayoutShowsOnlyTheChosenDevicesWithoutReadingAgain)
{
    const struct {
        int position;
        const char *name;
        double total;
    } layouts[] = {{0, "Activities", 90 * 60.0}, {1, "Stats", 90 * 60.0}, {2, "Reports", 30 * 60.0}};
    // Another computer only: this one's records are left out everywhere.
    controller->deviceSelection().accept(VantryUI::DeviceSelection::devices({QStringLiteral("another-computer")}));
    settle();
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(totalShownBy(layout.position).value_or(0), 0.0);
    }
    controller->deviceSelection().accept(VantryUI::DeviceSelection::all());
    settle();
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(totalShownBy(layout.position), layout.total);
    }
    EXPECT_EQ(reads(), 1) << "the choice of devices narrows what was read";
}

// The header above the dashboard says for which day and how long in total the current layout
// shows, and follows the layout and the range; the Stats layout has no header.
TEST_F(MainWindowReadsTest, TheHeaderShowsTheCurrentLayoutsRangeAndTotal)
{
    const struct {
        int position;
        const char *name;
        std::optional<double> firstDay;
        std::optional<double> secondDay;
    } layouts[] = {{0, "Activities", 90 * 60.0, 60 * 60.0}, {1, "Stats", std::nullopt, std::nullopt}, {2, "Reports", 30 * 60.0, 15 * 60.0}};
    VantryUI::ProjectAndTimeHeaderView &header = controller->headerView();
    const auto expected = [](QDate day, double total) -> QString {
        return QLocale().toString(day, QStringLiteral("ddd dd MMM yyyy")) + QStringLiteral(" · ")
               + VantryDatabase::DurationFormatter::format(total, VantryDatabase::DurationFormatter::Abbreviated);
    };
    for (const QDate day : {firstDay, secondDay}) {
        controller->dateRangePicker()->setDateRange(wholeDay(day));
        settle();
        for (const auto &layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + " " + day.toString(Qt::ISODate).toStdString());
            const auto total = totalShownBy(layout.position);
            const auto expectedTotal = day == firstDay ? layout.firstDay : layout.secondDay;
            EXPECT_EQ(header.isVisibleTo(controller->window()), expectedTotal.has_value());
            if (!expectedTotal)
                continue;
            EXPECT_EQ(total, expectedTotal);
            EXPECT_EQ(header.detailLabel()->text(), expected(day, *expectedTotal));
            EXPECT_EQ(header.titleLabel()->text(), QStringLiteral("All Activities"));
        }
    }
}

// A range without records is explained under the header where the layout has one.
TEST_F(MainWindowReadsTest, TheExplanationOfAnEmptyRangeShowsUnderTheHeader)
{
    const QDate empty(2026, 1, 1);
    controller->dateRangePicker()->setDateRange(wholeDay(empty));
    QWidget *window = controller->window();
    for (const auto &[position, header] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, true}, std::pair{0, true}}) {
        SCOPED_TRACE(position);
        controller->selectLayout(position);
        settle();
        auto *explanation = window->findChild<QWidget *>(QStringLiteral("noDataView"));
        ASSERT_TRUE(explanation);
        EXPECT_TRUE(explanation->isVisibleTo(window));
        EXPECT_EQ(controller->headerView().isVisibleTo(window), header);
        if (header) {
            EXPECT_TRUE(
                controller->headerView().detailLabel()->text().startsWith(QLocale().toString(empty, QStringLiteral("ddd dd MMM yyyy"))));
        }
    }
}

// Reports leave out what is shorter than the preferred minimum duration, as soon as it is set.
TEST_F(MainWindowReadsTest, ReportsHideActivitiesShorterThanTheThreshold)
{
    controller->dateRangePicker()->setDateRange(wholeDay(secondDay));
    controller->selectLayout(2);
    controller->reportsLayout().reportModeSelector()->setCurrentIndex(1);
    settle();
    const auto shortestShown = [&] { return shortestRowMs(controller->reportsLayout().hierarchicalHolder()->tree().value()); };
    ASSERT_EQ(shortestShown(), 15 * 60 * 1000) << "the quarter-hour time entry, with no threshold";
    MainAppPreferences::sharedInstance().setActivityDurationThreshold(20 * 60.0);
    settle();
    EXPECT_GE(shortestShown().value_or(20 * 60 * 1000), 20 * 60 * 1000);
    MainAppPreferences::sharedInstance().setActivityDurationThreshold(0);
    settle();
    EXPECT_EQ(shortestShown(), 15 * 60 * 1000) << "shown again without the threshold";
}

} // namespace

namespace {

// The report's billing status filter narrows only the report: while it keeps nothing of the
// day, the window explains the empty report by it, under the header.
TEST_F(MainWindowReadsTest, ABillingStatusFilterThatKeepsNothingIsExplained)
{
    controller->dateRangePicker()->setDateRange(wholeDay(firstDay));
    controller->selectLayout(2);
    settle();
    MainWindowContentViewController *content = controller->currentContentViewController();
    ASSERT_TRUE(content);
    std::optional<NoDataExplanation> explanation = NoDataExplanation(NoDataExplanation::unknown);
    auto subscription = content->noDataExplanation()->subscribe([&](const std::optional<NoDataExplanation> &e) { explanation = e; });
    EXPECT_FALSE(explanation);
    QComboBox *billing = controller->reportsLayout().reportCoordinator().reportColumnSettingsController().billingStatusPopUp();
    ASSERT_TRUE(billing);
    // "Not Billable": the day's time entry has no status.
    billing->setCurrentIndex(1);
    settle();
    EXPECT_EQ(explanation, NoDataExplanation(NoDataExplanation::hasBillingStatusFilter));
    auto *view = controller->window()->findChild<QWidget *>(QStringLiteral("noDataView"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisibleTo(controller->window()));
    auto *label = view->findChild<QWidget *>(QStringLiteral("noDataLabel"));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->accessibleName().contains(
        QStringLiteral("Consider clearing the billing status filter or selecting different billing statuses.")));

    // Another layout: the report's filter no longer counts.
    controller->selectLayout(0);
    settle();
    EXPECT_FALSE(explanation);
    controller->selectLayout(2);
    settle();
    EXPECT_EQ(explanation, NoDataExplanation(NoDataExplanation::hasBillingStatusFilter));
    billing->setCurrentIndex(0);
    settle();
    EXPECT_FALSE(explanation);
    subscription.dispose();
}

} // namespace
