// The Stats layout's "Applications" card on a fixture day: the pie and the list follow the
// holder's per-application lists, and sharing is offered only while there is something to share.
#include "Vantry/Dashboard/AppListAndPieChartController.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace VantryUI;
using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

// A fixed day in UTC keeps the fixture independent of the machine's time zone and of clock
// changes.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 1, 5), QTime(hour, minute), Qt::UTC);
}

// The length is given in minutes and may be a fraction: 0.2 becomes 0.2 * 60000 = 12000
// milliseconds, the 12 seconds of the clock record.
AppActivityWithStrings app(qint64 id, QDateTime start, double minutes, qint64 applicationID, const QString &application)
{
    AppActivityWithStrings a;
    a.activity.id = Identifier<AppActivity>(id);
    a.activity.startDate = start;
    a.activity.endDate = start.addMSecs(qint64(minutes * 60000));
    a.activity.applicationID = Identifier<Application>(applicationID);
    a.activity.windowTitle = application + QStringLiteral(" window");
    a.applicationTitle = application;
    return a;
}

AppActivityList listOf(std::vector<AppActivityWithStrings> activities)
{
    return std::make_shared<const std::vector<AppActivityWithStrings>>(std::move(activities));
}

// Writer 50 minutes in two records, Browser 30, Terminal 10; and a clock that was glanced at
// for 12 seconds, far below half a percent of the day's 90 minutes.
AppActivityList fixtureDay()
{
    // Writer's two records share application ID 1 but have Browser between them, so the 50 minutes
    // appear only when records are grouped by application and not merely joined with their
    // neighbor. The records follow one another without a gap or an overlap.
    return listOf({app(1, at(9), 30, 1, QStringLiteral("Writer")), app(2, at(9, 30), 30, 2, QStringLiteral("Browser")),
                   app(3, at(10), 20, 1, QStringLiteral("Writer")), app(4, at(10, 20), 10, 3, QStringLiteral("Terminal")),
                   app(5, at(10, 30), 0.2, 4, QStringLiteral("Clock"))});
}

class AppListAndPieChartControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the database and the holder exist, so that whatever they schedule lands
        // on the fake scheduler.
        scheduler.install();
        Database::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.observeExternalChanges = false;
        db = std::make_unique<PotentiallyMutableDatabase>(options);
        holder = std::make_shared<FlatActivityHolder>();
        // The interval passed in is constantly zero, so advancing the scheduler by 0 ms in
        // settle() is enough to bring results through.
        holder->prepare(*db, FlatAppActivityGroupingMode::byApplication, apps.asObservable(),
                        Rx::Observable<std::chrono::milliseconds>::just(0ms), active.asObservable(), std::nullopt, queue);
    }

    // The order matters: the lists are computed on the queue first, and the scheduler then
    // delivers what that work has posted. Advancing first would find nothing to deliver.
    void settle()
    {
        queue.waitUntilIdle();
        scheduler.advance(0ms);
    }

    // Members are destroyed in reverse order, which this order relies on: the card goes before the
    // holder, the holder before the database, and the database before the temporary folder that
    // contains its file.
    Platform::FakeScheduler scheduler;
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    QTemporaryDir folder;
    std::unique_ptr<PotentiallyMutableDatabase> db;
    // Null means that no list has arrived yet, which is different from a list without records; the
    // sharing test covers both.
    Rx::BehaviorRelay<AppActivityList> apps{nullptr};
    Rx::BehaviorRelay<bool> active{true};
    std::shared_ptr<FlatActivityHolder> holder;
    // Created unconfigured, so a test can look at the card before it has any data.
    AppListAndPieChartController card;
};

TEST_F(AppListAndPieChartControllerTest, PieAndListShowTheDaysApplicationsAndTheSlicesAddUpToTheTotal)
{
    card.configure(*db, holder, queue);
    // The pie left of the list, the share button in the title row, the list in the Stats layout's usage events.
    EXPECT_EQ(card.stackView()->arrangedViews(), (QList<QWidget *>{card.pieChartController().view(), card.appListController()->view()}));
    EXPECT_EQ(card.accessoryView(), card.shareButton());
    EXPECT_EQ(card.appListController()->contentIdentifier, QStringLiteral("Overview.appList"));
    EXPECT_TRUE(card.appListController()->durationRightAligned);
    EXPECT_TRUE(card.appListController()->outlineView()->isColumnHidden(card.appListController()->durationColumn()));

    apps.accept(fixtureDay());
    settle();
    // Asserted because the list is dereferenced further down.
    ASSERT_TRUE(holder->activityListValue());
    // Five records make four rows, as the two Writer records are merged.
    EXPECT_EQ(card.appListController()->outlineView()->itemModel().rowCount(), 4);

    const auto &pie = card.pieChartController().pieChartView()->data();
    ASSERT_TRUE(pie);
    std::vector<std::pair<QString, double>> slices;
    double sum = 0;
    // Entry values are in seconds: Writer's 3000 divided by 60 gives 50 minutes, and the rest's 12
    // seconds give 0.2.
    for (const PieChartEntry &entry : pie->entries) {
        slices.emplace_back(entry.label, entry.value / 60);
        sum += entry.value;
    }
    // The clock's 12 seconds are too little for a slice of their own and go into the rest.
    EXPECT_EQ(slices, (std::vector<std::pair<QString, double>>{{QStringLiteral("Writer"), 50},
                                                               {QStringLiteral("Browser"), 30},
                                                               {QStringLiteral("Terminal"), 10},
                                                               {PieChartSlices::otherTitle(), 0.2}}));
    // The slices add up to 3000 + 1800 + 600 + 12 = 5412 seconds, so nothing is lost when small
    // applications are folded into the rest.
    EXPECT_DOUBLE_EQ(sum, holder->activityListValue()->totalDuration());
    EXPECT_TRUE(card.shareButton()->isEnabled());
}

TEST_F(AppListAndPieChartControllerTest, SharingIsOfferedOnlyWhileTheListHasRows)
{
    EXPECT_FALSE(card.shareButton()->isEnabled()) << "before any data";
    card.configure(*db, holder, queue);
    settle();
    EXPECT_FALSE(card.shareButton()->isEnabled()) << "for an absent list";
    EXPECT_FALSE(card.pieChartController().pieChartView()->data());

    // The empty list comes both before and after a filled one, which shows that the button and the
    // pie are also reset and do not just start out empty. The lists must not be null, since the
    // failure message reads their size.
    const struct {
        AppActivityList apps;
        bool enabled;
    } steps[] = {
        {listOf({}), false},
        {listOf({app(1, at(9), 5, 1, QStringLiteral("Writer"))}), true},
        {listOf({}), false},
    };
    for (const auto &step : steps) {
        apps.accept(step.apps);
        settle();
        EXPECT_EQ(card.shareButton()->isEnabled(), step.enabled) << step.apps->size() << " records";
        EXPECT_EQ(bool(card.pieChartController().pieChartView()->data()), step.enabled);
    }
}

TEST_F(AppListAndPieChartControllerTest, ShareButtonLogsAndSharesThePieWithItsMessage)
{
    std::vector<QString> events;
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const VantryLegacy::AnalyticsEvent &event) { events.push_back(event.name); });
    int shared = 0;
    // Takes the place of the real sharing, so the click can be checked by its arguments alone. The
    // chart is compared by address: it has to be the card's own pie.
    card.setChartSharer([&](PieChartView &chart, const QString &kind, const QString &message, QWidget *anchor) {
        ++shared;
        EXPECT_EQ(&chart, card.pieChartController().pieChartView());
        EXPECT_EQ(kind, QStringLiteral("AppListAndPieChartController.shareButtonClicked"));
        EXPECT_EQ(message, QStringLiteral("My most used apps:"));
        EXPECT_EQ(anchor, card.shareButton());
    });
    card.configure(*db, holder, queue);
    apps.accept(fixtureDay());
    settle();
    // A disabled button ignores click(), which is why the fixture day has to be delivered and
    // settled first.
    card.shareButton()->click();
    // The recorder is set through a static function and refers to the local events vector, so it
    // must be removed before this test returns; a later event would otherwise write to a vector
    // that no longer exists.
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
    EXPECT_EQ(shared, 1);
    // The analytics event ends in "Pressed" while the kind handed to the sharer ends in "Clicked";
    // these are two separate strings and both are checked.
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("AppListAndPieChartController.shareButtonPressed")});
}

TEST_F(AppListAndPieChartControllerTest, ACardTooLowForHalvesKeepsThePieNoWiderThanHigh)
{
    // The layout needs no data, so the card is loaded without being configured.
    card.loadViewIfNeeded();
    QWidget *view = card.view();
    view->resize(800, 600);
    view->show();
    // Resizing and showing take effect through events, so the widths can be read only after these
    // have been processed.
    QCoreApplication::processEvents();
    // Tall enough: the two halves.
    EXPECT_NEAR(card.pieChartController().view()->width(), card.appListController()->view()->width(), 20);
    view->resize(800, 200);
    QCoreApplication::processEvents();
    // One more pixel of width causes another resize and so another layout pass at the low height
    // before the widths are read.
    view->resize(801, 200);
    QCoreApplication::processEvents();
    EXPECT_LE(card.pieChartController().view()->width(), card.pieChartController().view()->height());
    // At a height of 200 the pie may be at most about 200 wide, which leaves some 600 of the 801
    // for the list. Two halves would give it only about 400 and miss the limit of 500.
    EXPECT_GT(card.appListController()->view()->width(), 500);
}

} // namespace
