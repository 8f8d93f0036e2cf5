// Time spent on a screen, told once when it ends, on the fake clock.
#include "Frameworks/VantryUI/ScreenDurationTracker.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using VantryUI::ScreenDurationTracker;

namespace {

class ScreenDurationTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.install();
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) {
            if (event.name == ScreenDurationTracker::eventName)
                events.push_back(event);
        });
    }
    void TearDown() override
    {
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        Platform::Scheduler::setShared(nullptr);
    }

    Platform::FakeScheduler scheduler;
    std::vector<VantryLegacy::AnalyticsEvent> events;
};

TEST_F(ScreenDurationTrackerTest, EndingTellsTheScreenAndTheSecondsSinceTheStart)
{
    ScreenDurationTracker tracker(QStringLiteral("OverviewLayout"));
    EXPECT_FALSE(tracker.endTracking()) << "never started";
    EXPECT_TRUE(events.empty());

    tracker.startTracking();
    scheduler.advance(90500ms);
    // Moving the wall clock (a clock change, a wake from sleep) adds nothing.
    scheduler.setWallClock(scheduler.now().addSecs(3600));
    EXPECT_EQ(tracker.endTracking(), 90500ms);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].attributes.value(QStringLiteral("screenName")).toString(), QStringLiteral("OverviewLayout"));
    EXPECT_DOUBLE_EQ(events[0].attributes.value(QStringLiteral("duration")).toDouble(), 90.5);
    EXPECT_EQ(events[0].samplingFrequency, VantryLegacy::SamplingFrequency::always);

    // Ended is ended: a second end tells nothing more.
    EXPECT_FALSE(tracker.endTracking());
    EXPECT_EQ(events.size(), 1u);

    // A new start counts from then.
    scheduler.advance(10s);
    tracker.startTracking();
    scheduler.advance(2s);
    tracker.startTracking();
    scheduler.advance(3s);
    EXPECT_EQ(tracker.endTracking(), 3s);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_DOUBLE_EQ(events[1].attributes.value(QStringLiteral("duration")).toDouble(), 3.0);
}

TEST_F(ScreenDurationTrackerTest, ATrackerReleasedWithoutAnEndTellsNothing)
{
    {
        ScreenDurationTracker tracker(QStringLiteral("TeamsLayout"));
        tracker.startTracking();
        scheduler.advance(5s);
    }
    EXPECT_TRUE(events.empty());
}

} // namespace
