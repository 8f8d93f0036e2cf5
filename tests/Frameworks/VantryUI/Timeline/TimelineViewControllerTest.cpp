// The timeline controller: the two selection subjects, what reaches the delegate and the
// responder, the rows of the current orientation only, the visible stretch kept across an
// orientation switch, and the clock moving a running timer.
#include "TimelineFixtures.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/VantryUI/Timeline/TimelineView.h"
#include "Frameworks/VantryUI/Timeline/TimelinePalette.h"
#include "Frameworks/VantryUI/Timeline/TimelineViewController.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace TimelineFixtures;
using namespace std::chrono_literals;

namespace {

class Recorder final : public TimelineViewControllerDelegate, public TimelineEventResponder {
public:
    std::optional<Identifier<Project>> guessProject(const DateRange &, const TimelineDataSource &) override { return {}; }
    void timelineViewControllerRevealActivity(const QDateTime &at) override { revealed.push_back(at); }
    void timelineViewControllerNeedsSizeUpdate() override { ++sizeUpdates; }
    void timelineViewControllerEditTaskActivity(Identifier<TaskActivity> id) override { edited.push_back(id.rawValue); }
    void addTaskActivity(QObject *) override { ++adds; }

    std::vector<QDateTime> revealed;
    std::vector<qint64> edited;
    int sizeUpdates = 0;
    int adds = 0;
};

struct Fixture {
    Platform::FakeScheduler scheduler{at(15)};
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    Rx::BehaviorRelay<DateRange> range{day()};
    Rx::BehaviorRelay<TimelineOrientation> orientation{TimelineOrientation::horizontal};
    TimelineDataSource source;
    TimelineViewController controller;
    Recorder recorder;
    std::vector<std::optional<DateRange>> single, continuous;
    Rx::DisposeBag bag;

    Fixture()
    {
        scheduler.install();
        const auto input = fixtureDay();
        auto noPredicate = Rx::Observable<std::optional<Predicate>>::just(std::nullopt);
        auto yes = Rx::Observable<bool>::just(true);
        source.prepare(nullptr, range.asObservable(), Rx::Observable<AppActivityList>::just(input.appActivities),
                       Rx::Observable<TaskActivityList>::just(input.taskActivities),
                       Rx::Observable<std::vector<IntegrationEventWithDetails>>::just({}), orientation.asObservable(), yes, yes, yes, yes,
                       yes, Rx::Observable<std::shared_ptr<const CombinedProjectsHolder>>::just(projects()),
                       Rx::Observable<std::optional<QString>>::just(std::nullopt), noPredicate, noPredicate,
                       Rx::Observable<Rx::Unit>::never(), Rx::Observable<TimelineEventAligner::WidthRecommendation>::just({}), queue);
        controller.setDelegate(&recorder);
        controller.timelineView()->resize(1224, 140);
        controller.timelineView()->show();
        controller.prepare(nullptr, source, range.asObservable());
        controller.timelineView()->timelineContainer()->setTimeZone(QTimeZone::utc());
        bag.insert(controller.singleEventTimelineViewSelectionRange().asObservable().subscribe(
            [this](const std::optional<DateRange> &r) { single.push_back(r); }));
        bag.insert(controller.continuousTimelineViewSelectionRange().asObservable().subscribe(
            [this](const std::optional<DateRange> &r) { continuous.push_back(r); }));
        settle();
    }
    ~Fixture() { Platform::Scheduler::setShared(nullptr); }
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            queue.waitUntilIdle();
            scheduler.advance(0ms);
        }
    }
    TimelineContainerView *container() { return controller.timelineView()->timelineContainer(); }
    // 50 points an hour at the widest zoom; the time entries' row is at 22 to 56, the apps' below.
    QPoint entry(double hours) { return QPoint(int(12 + hours * 50), 22 + 17); }
    QPoint app(double hours) { return QPoint(int(12 + hours * 50), 56 + 13); }
};

} // namespace

TEST(TimelineViewControllerTest, ClicksAndDragsReachTheirSubjectsAndTheDelegate)
{
    Fixture f;
    ASSERT_TRUE(f.container()->timeline());
    EXPECT_GE(f.recorder.sizeUpdates, 1) << "new rows ask for a new size";

    QTest::mouseClick(f.container(), Qt::LeftButton, {}, f.app(9.75));
    ASSERT_FALSE(f.single.empty());
    EXPECT_EQ(f.single.back(), DateRange(at(9, 30), at(10)));
    ASSERT_EQ(f.recorder.revealed.size(), 1u) << "a click on an app activity reveals it in the lists";
    EXPECT_NEAR(double(f.recorder.revealed[0].secsTo(at(9, 45))), 0, 72);

    QTest::mouseDClick(f.container(), Qt::LeftButton, {}, f.entry(10));
    EXPECT_EQ(f.recorder.edited, std::vector<qint64>{1}) << "a double-click on a time entry edits it";
    f.container()->setFocus();
    ASSERT_EQ(f.controller.timelineView()->selectionRange(), DateRange(at(9), at(11)));
    QTest::keyClick(f.container(), Qt::Key_Return);
    EXPECT_EQ(f.recorder.edited, (std::vector<qint64>{1, 1})) << "so does Return on the selected one";

    QTest::mousePress(f.container(), Qt::LeftButton, {}, f.entry(16));
    QTest::mouseMove(f.container(), f.entry(16.5));
    QTest::mouseMove(f.container(), f.entry(17));
    QTest::mouseRelease(f.container(), Qt::LeftButton, {}, f.entry(17));
    ASSERT_GE(f.continuous.size(), 2u);
    EXPECT_EQ(f.continuous.back(), DateRange(at(16), at(17)));
    auto *offer = f.container()->findChild<QToolButton *>(QStringLiteral("timelineAddTimeEntry"));
    ASSERT_TRUE(offer && offer->isVisible());
    offer->click();
    EXPECT_EQ(f.recorder.adds, 1) << "the delegate, being a responder, is asked to add the entry";

    f.controller.timelineView()->setSelectionRange(std::nullopt);
    EXPECT_EQ(f.single.back(), std::nullopt) << "clearing the selection is told";

    // A new day starts without selection.
    QTest::mouseClick(f.container(), Qt::LeftButton, {}, f.entry(10));
    ASSERT_TRUE(f.controller.timelineView()->selectionRange());
    f.range.accept(DateRange(at(24), at(48)));
    EXPECT_FALSE(f.controller.timelineView()->selectionRange());
}

TEST(TimelineViewControllerTest, RowsOfAnotherOrientationWaitAndTheVisibleStretchSurvivesTheSwitch)
{
    Fixture f;
    auto *container = f.container();
    container->zoom(8, 0);
    container->reveal(DateRange(at(13), at(16)));
    const auto visible = container->currentlyVisibleDateRange();
    ASSERT_TRUE(visible);
    EXPECT_NEAR(double(visible->startMs() - at(13).toMSecsSinceEpoch()), 0, 2 * 60 * 1000) << "from the start, give or take the margin";

    f.controller.setLastVisibleTimelineDateRange(visible);
    f.controller.setOrientation(TimelineOrientation::vertical);
    f.controller.timelineView()->resize(180, 1224);
    const auto before = container->timeline();
    f.orientation.accept(TimelineOrientation::vertical);
    EXPECT_EQ(container->timeline(), before) << "until the new rows arrive";
    f.settle();
    ASSERT_NE(container->timeline(), before);
    EXPECT_EQ(container->timeline()->orientation, TimelineOrientation::vertical);
    const auto after = container->currentlyVisibleDateRange();
    ASSERT_TRUE(after);
    EXPECT_NEAR(double(after->startMs() - visible->startMs()), 0, 2 * 60 * 1000);
    EXPECT_NEAR(double(after->endMs() - visible->endMs()), 0, 10 * 60 * 1000);
}

TEST(TimelineViewControllerTest, TheClockGrowsARunningTimer)
{
    Fixture f;
    auto *container = f.container();
    const TimelinePalette palette = TimelinePalette::from(container->palette());
    const auto colourAt = [&](double hours, int y) { return QColor(container->grab().toImage().pixel(int(12 + hours * 50), y)); };
    EXPECT_EQ(colourAt(15.5, 22 + 6).name(), palette.background.name()) << "the timer has not got there yet";
    f.scheduler.advance(TimelineViewController::tickInterval * 4 * 30); // 30 minutes of ticks
    EXPECT_EQ(colourAt(15.25, 22 + 6).name(), palette.taskActivity.name()) << "the running timer grew with the clock";
}
