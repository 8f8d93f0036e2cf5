// The data source: rows prepared on the data processing queue only while the timeline is
// active, published with their orientation; row sizes, the merged activities and previews.
#include "TimelineFixtures.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/VantryUI/Timeline/IntegrationEventViewModel.h"
#include "Frameworks/VantryUI/Timeline/TimelineDataSource.h"
#include "Frameworks/VantryUI/Timeline/CalendarEventSource.h"
#include "Platform/Calendar/SimulatedCalendarStore.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

using namespace TimelineFixtures;
using namespace std::chrono_literals;

namespace {

// One calendar with one event, shown on the timeline.
struct FixedCalendar {
    // Declared before source, which is constructed from it: members are built in declaration order
    // and destroyed in reverse, so the store comes first and goes last.
    Platform::SimulatedCalendarStore store;
    CalendarEventSource source{store};

    FixedCalendar()
    {
        // The preference lives in a process-wide singleton and outlasts this object unless the
        // destructor removes it; left set, it would carry over into the next test.
        VantryLegacy::MainAppPreferences::sharedInstance().setCalendarIntegrationEnabled(true);
        store.setCalendars({{QStringLiteral("work"), QStringLiteral("Work"), QString()}});
        store.setEvents({{QStringLiteral("e"), QStringLiteral("work"), QStringLiteral("Stand-up"), at(9), at(9, 15)}});
    }
    ~FixedCalendar() { VantryLegacy::MainAppPreferences::sharedInstance().removeObject(QStringLiteral("calendarIntegrationEnabled")); }
    // Turns the store's recorded requests into ranges, so a test can check both how often the
    // calendar was asked and for what.
    std::vector<DateRange> asked() const
    {
        std::vector<DateRange> ranges;
        for (const auto &request : store.eventsRequests())
            ranges.push_back(DateRange(request.start, request.end));
        return ranges;
    }
};

// Holds a data source wired to relays, so a test changes one input with accept() and then calls
// settle(). Inputs given with just() stay fixed. The bag is declared last and therefore destroyed
// first, which ends the subscription that captures this before the counter and the source go.
struct Fixture {
    // The clock stands at 15:00, the same instant that fixtureDay() uses as now.
    Platform::FakeScheduler scheduler{at(15)};
    Platform::DispatchQueue queue{QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated};
    FixedCalendar calendar;
    Rx::BehaviorRelay<DateRange> range{day()};
    Rx::BehaviorRelay<AppActivityList> apps{fixtureDay().appActivities};
    Rx::BehaviorRelay<TaskActivityList> tasks{fixtureDay().taskActivities};
    Rx::BehaviorRelay<TimelineOrientation> orientation{TimelineOrientation::horizontal};
    Rx::BehaviorRelay<bool> active{true};
    Rx::BehaviorRelay<bool> layoutSupports{true};
    Rx::BehaviorRelay<bool> calendarsAvailable{true};
    Rx::BehaviorRelay<std::optional<QString>> search{std::nullopt};
    Rx::BehaviorRelay<TimelineEventAligner::WidthRecommendation> width{{}};
    Rx::PublishRelay<Rx::Unit> primaryDimension;
    TimelineDataSource source;
    int published = 0;
    Rx::DisposeBag bag;

    Fixture()
    {
        // Installed before prepare(), so that work handed to the shared scheduler during the
        // wiring already lands on the fake clock.
        scheduler.install();
        auto noPredicate = Rx::Observable<std::optional<Predicate>>::just(std::nullopt);
        source.prepare(&calendar.source, range.asObservable(), apps.asObservable(), tasks.asObservable(),
                       Rx::Observable<std::vector<IntegrationEventWithDetails>>::just({}), orientation.asObservable(),
                       active.asObservable(), layoutSupports.asObservable(), Rx::Observable<bool>::just(true),
                       calendarsAvailable.asObservable(), Rx::Observable<bool>::just(true),
                       Rx::Observable<std::shared_ptr<const CombinedProjectsHolder>>::just(projects()), search.asObservable(), noPredicate,
                       noPredicate, primaryDimension.asObservable(), width.asObservable(), queue);
        // A relay replays its current value on subscribing; skip(1) drops that one, so only later
        // values are counted. The settle() that follows runs the initial preparation, so tests
        // compare with a count taken beforehand and not with zero.
        bag.insert(source.preparedTimelineState().asObservable().skip(1).subscribe([this](const auto &) { ++published; }));
        settle();
    }
    // The shared scheduler is this fixture's own member, so it is reset before that member is
    // destroyed.
    ~Fixture() { Platform::Scheduler::setShared(nullptr); }
    void settle()
    {
        // Work passes between the queue and the scheduler, so a single wait is not enough: what
        // the queue hands over runs when the clock is advanced, and may start more queue work.
        // Advancing by 0 ms runs what is due and leaves the time at 15:00.
        for (int i = 0; i < 3; ++i) {
            queue.waitUntilIdle();
            scheduler.advance(0ms);
        }
    }
};

} // namespace

TEST(TimelineDataSourceTest, RowsArePreparedOnlyWhileTheTimelineIsActive)
{
    Fixture f;
    auto state = f.source.preparedTimelineState().value();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->orientation, TimelineOrientation::horizontal);
    EXPECT_EQ(f.source.numberOfTimelines(), 3) << "time entries, app activities, calendar events";
    // One range means one request: wiring up the many inputs must not ask the calendar again for
    // the same day.
    EXPECT_EQ(f.calendar.asked(), std::vector<DateRange>{day()});

    struct Step {
        const char *what;
        std::function<void(Fixture &)> change;
        bool rows;
    };
    // The steps build on each other, as each runs on the fixture the previous one left.
    const Step steps[] = {
        {"a range of two days", [](Fixture &fx) { fx.active.accept(false); }, false},
        {"new activities while inactive are not prepared",
         [](Fixture &fx) {
             fx.apps.accept(apps({{60, 120}}));
         },
         false},
        {"active again", [](Fixture &fx) { fx.active.accept(true); }, true},
        {"a layout without the timeline", [](Fixture &fx) { fx.layoutSupports.accept(false); }, false},
        {"back to a layout with it", [](Fixture &fx) { fx.layoutSupports.accept(true); }, true},
        {"a day without records",
         [](Fixture &fx) {
             // Activities, entries and calendars have to go together, since a calendar event alone
             // would still make a row.
             fx.apps.accept(apps({}));
             fx.tasks.accept(tasks({}));
             fx.calendarsAvailable.accept(false);
         },
         false},
    };
    for (const auto &step : steps) {
        step.change(f);
        f.settle();
        EXPECT_EQ(f.source.preparedTimelineState().value().has_value(), step.rows) << step.what;
        EXPECT_EQ(f.source.numberOfTimelines() > 0, step.rows) << step.what;
    }
    // The reveal limit is a positive distance, so that only near activities are revealed.
    EXPECT_GT(f.source.revealDistanceLimit(), 0);
}

TEST(TimelineDataSourceTest, RowsCarryTheOrientationTheyWereMadeFor)
{
    Fixture f;
    f.width.accept({382, 500});
    f.orientation.accept(TimelineOrientation::vertical);
    f.settle();
    const auto state = f.source.preparedTimelineState().value();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->orientation, TimelineOrientation::vertical);
    // A vertical timeline's lanes follow the recommended width.
    const auto c = f.source.timelineView(nullptr, 0);
    EXPECT_GE(c.laneSize, 28);
    // 34 is the part of the width taken by the labels; the rows' own sizes are added to it before
    // comparing with the maximum of 500.
    double total = 34;
    for (int i = 0; i < f.source.numberOfTimelines(); ++i)
        total += f.source.timelineView(nullptr, i).dimension();
    EXPECT_LE(total, 500);
    EXPECT_EQ(f.source.timelineView(nullptr, 7), TimelineDimensionConfiguration{}) << "no such row";
}

TEST(TimelineDataSourceTest, TheMergedActivitiesAndTheBatchPreviewComeWithTheRows)
{
    Fixture f;
    const auto merged = f.source.allAppActivitiesMergedTimeline();
    ASSERT_TRUE(merged && merged->first);
    // Three, since News lies between the two Report.odt activities and only neighbours merge.
    EXPECT_EQ(merged->first->elements.size(), 3u);
    EXPECT_FALSE(merged->second);

    Rx::BehaviorRelay<std::vector<BatchTaskPreview>> previews{{}};
    f.source.connectBatchCreateTaskPreviewObservable(previews.asObservable());
    // 12:00 to 13:00 falls between the entries starting at 9:00 and 14:00, so the preview is
    // expected at index 1 of three.
    previews.accept({BatchTaskPreview{DateRange(at(12), at(13)), Identifier<Project>(1), QStringLiteral("Suggested")}});
    f.settle();
    const auto state = f.source.preparedTimelineState().value();
    ASSERT_TRUE(state);
    const auto &entries = state->rows->rows[0].elements;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].element.kind(), TimelineElement::Kind::batchTaskPreview);
    EXPECT_EQ(entries[1].asDateRangeHolder(), DateRange(at(12), at(13)));
    previews.accept({});
    f.settle();
    EXPECT_EQ(f.source.preparedTimelineState().value()->rows->rows[0].elements.size(), 2u);
}

TEST(TimelineDataSourceTest, ANewSearchPreparesOnceAndUnchangedInputsNotAgain)
{
    Fixture f;
    const int before = f.published;
    f.search.accept(QStringLiteral("report"));
    f.settle();
    EXPECT_EQ(f.published, before + 1);
    f.search.accept(QStringLiteral("report"));
    f.settle();
    EXPECT_EQ(f.published, before + 1) << "the same text again";
    // Row 1 holds the app activities. Its second element is News, which lacks the searched text
    // and is therefore faded, not removed.
    const auto &apps = f.source.preparedTimelineState().value()->rows->rows[1].elements;
    EXPECT_TRUE(apps[1].dimmed);
}

TEST(TimelineDataSourceTest, IntegrationEventsAreEmptyForActiveRangesAndAbsentOtherwise)
{
    Platform::DispatchQueue queue{QStringLiteral("q")};
    Rx::BehaviorRelay<DateRange> range{day()};
    Rx::BehaviorRelay<bool> active{false};
    IntegrationEventViewModel model(nullptr, range.asObservable(), active.asObservable(), queue);
    int values = 0;
    auto subscription = model.integrationEvents().subscribe([&](const std::vector<IntegrationEventWithDetails> &events) {
        ++values;
        EXPECT_TRUE(events.empty());
    });
    // Nothing is delivered while inactive, not even an empty list. Once active, the empty list
    // must arrive within accept() itself, as the test does not wait for the queue.
    EXPECT_EQ(values, 0);
    active.accept(true);
    EXPECT_EQ(values, 1);
    subscription.dispose();
}
