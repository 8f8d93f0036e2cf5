/*
 * Drives pausing and resuming of app tracking through the delegate, its status menu and the two
 * script commands. The results are read from the logger's tracking flag, the delegate's planned
 * fire date and the number of pending timers. A fake scheduler stands in for real time, so hours
 * pass only when a test advances it or sets its wall clock. The script commands are static calls
 * that receive no delegate, which is why the fixture also publishes its application, with the
 * delegate attached, as the shared one.
 */
#include "tests/VantryHelper/Frame/RecordingHelperServices.h"

#include "VantryHelper/Sampling/VQHelperAppDelegate.h"
#include "VantryHelper/Sampling/VQPauseTrackingCommand.h"
#include "VantryHelper/Sampling/VQResumeTrackingCommand.h"

#include "Frameworks/VantryUI/InfoLogger.h"
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

using namespace std::chrono_literals;

namespace {

class TrackingPauseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed first, so that any timer armed from here on lands in the fake scheduler.
        scheduler.install();
        delegate.setInfoLogger(&logger);
        delegate.buildStatusMenu();
        application.setDelegate(&delegate);
        Platform::Application::setShared(&application);
        // Tests start from running tracking, so a false flag later can only come from a pause.
        logger.setShouldTrack(true);
    }
    void TearDown() override
    {
        // The shared pointer refers to a member of this fixture and has to be cleared before the
        // fixture is destroyed.
        Platform::Application::setShared(nullptr);
        // The version override is global. Resetting it here keeps it out of the following tests
        // even when the test that set it stops early.
        Platform::PlatformInfo::setOperatingSystemVersionForTesting(std::nullopt);
    }

    std::shared_ptr<Platform::MenuItem> menuItem(const QString &action)
    {
        // Searches the top level of the menu only; submenu entries are reached through their
        // container item.
        for (const auto &item : delegate.statusMenu()->items())
            if (item->actionName() == action)
                return item;
        return nullptr;
    }
    std::shared_ptr<Platform::MenuItem> validated(const QString &action)
    {
        auto item = menuItem(action);
        EXPECT_TRUE(item);
        if (item) {
            // Validation is the step that brings title and image up to date with the pause, so
            // tests fetch the item again through this method after each change.
            EXPECT_TRUE(delegate.validateMenuItem(*item));
        }
        return item;
    }

    Platform::FakeScheduler scheduler;
    VantryUI::InfoLogger logger;
    RecordingHelperServices services;
    // Declared after the services it points to, so it is destroyed before them.
    VQHelperAppDelegate delegate{&services};
    Platform::Application application;
};

TEST_F(TrackingPauseTest, ASecondPauseReplacesTheFirstTimer)
{
    delegate.pauseTrackingForTime(30 * 60);
    scheduler.advance(10min);
    delegate.pauseTrackingForTime(2 * 60 * 60);
    EXPECT_FALSE(logger.shouldTrack());
    // One timer, not two: the second pause dropped the first one's timer.
    EXPECT_EQ(scheduler.pendingCount(), 1);
    ASSERT_TRUE(delegate.resumeTrackingFireDate());
    EXPECT_EQ(*delegate.resumeTrackingFireDate(), scheduler.now().addSecs(2 * 60 * 60));

    // The first pause would have ended at minute 30 of the test. The second began at minute 10, so
    // this stops at 30 minutes and 1 second.
    scheduler.advance(20min + 1s); // past where the first pause would have ended
    EXPECT_FALSE(logger.shouldTrack());
    // Adds up to 2 hours and 1 second since the second pause, just past its end.
    scheduler.advance(2h - 20min);
    EXPECT_TRUE(logger.shouldTrack());
    EXPECT_FALSE(delegate.resumeTrackingFireDate());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(TrackingPauseTest, ThePauseEndsAtItsWallClockTime)
{
    // Sleeping or moving the clock past the end resumes at once, not after the elapsed run time.
    delegate.pauseTrackingForTime(2 * 60 * 60);
    scheduler.setWallClock(scheduler.now().addSecs(3 * 60 * 60));
    // Gives the timer a chance to compare its date with the moved clock; no run time has been
    // added.
    scheduler.runPending();
    EXPECT_TRUE(logger.shouldTrack());
}

TEST_F(TrackingPauseTest, ResumingFromTheMenuCancelsThePendingTimer)
{
    delegate.pauseTrackingForTime(3600);
    auto toggle = validated(QStringLiteral("toggleTracking:"));
    EXPECT_EQ(toggle->title(), QStringLiteral("Resume App Tracking"));
    toggle->performAction();
    EXPECT_TRUE(logger.shouldTrack());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_FALSE(delegate.resumeTrackingFireDate());
}

TEST_F(TrackingPauseTest, PausingUntilTomorrowArmsATimerForTheNextDay)
{
    validated(QStringLiteral("toggleTracking:"))->performAction();
    EXPECT_FALSE(logger.shouldTrack());
    ASSERT_TRUE(delegate.resumeTrackingFireDate());
    EXPECT_GT(*delegate.resumeTrackingFireDate(), scheduler.now());
    // A local day lasts 25 hours when clocks are set back, so a bound of 24 hours could fail on
    // such a day.
    EXPECT_LE(*delegate.resumeTrackingFireDate(), scheduler.now().addSecs(25 * 3600));
}

TEST_F(TrackingPauseTest, PauseSubmenuItemsPauseForTheirTag)
{
    auto container = menuItem(QStringLiteral("pauseTrackingForContainer:"));
    ASSERT_TRUE(container && container->submenu());
    const auto items = container->submenu()->items();
    ASSERT_FALSE(items.isEmpty());
    items.at(1)->performAction();
    ASSERT_TRUE(delegate.resumeTrackingFireDate());
    // The item's tag is the length of the pause in seconds.
    EXPECT_EQ(scheduler.now().secsTo(*delegate.resumeTrackingFireDate()), items.at(1)->tag());
}

TEST_F(TrackingPauseTest, MenuTitlesAndImagesFollowThePause)
{
    auto toggle = validated(QStringLiteral("toggleTracking:"));
    EXPECT_EQ(toggle->title(), QStringLiteral("Pause until Tomorrow"));
    EXPECT_EQ(toggle->image().symbolName(), QStringLiteral("pause.circle"));
    auto container = validated(QStringLiteral("pauseTrackingForContainer:"));
    EXPECT_EQ(container->title(), QStringLiteral("Pause App Tracking for…"));

    delegate.pauseTrackingForTime(2 * 60 * 60 + 15 * 60);
    scheduler.advance(1s); // the fire date, not a fixed length, drives the remaining time
    toggle = validated(QStringLiteral("toggleTracking:"));
    EXPECT_EQ(toggle->title(), QStringLiteral("Resume App Tracking"));
    EXPECT_EQ(toggle->image().symbolName(), QStringLiteral("play.circle"));
    container = validated(QStringLiteral("pauseTrackingForContainer:"));
    EXPECT_TRUE(container->title().startsWith(QStringLiteral("Paused for the next "))) << container->title().toStdString();
    // The prefix alone would mean that the remaining time is missing from the title.
    EXPECT_NE(container->title(), QStringLiteral("Paused for the next "));

    // The fire date passed but the timer has not run yet.
    scheduler.setWallClock(scheduler.now().addSecs(3 * 60 * 60));
    // Three hours ahead is past the pause of 2 hours 15 minutes. The title therefore has to follow
    // the fire date, not the mere presence of a timer.
    EXPECT_EQ(validated(QStringLiteral("pauseTrackingForContainer:"))->title(), QStringLiteral("Pause App Tracking for…"));
}

TEST_F(TrackingPauseTest, ImagesOnlyOnTheNewestSystems)
{
    // SetUp built the menu before this version was set, so the image has to be decided during
    // validation.
    Platform::PlatformInfo::setOperatingSystemVersionForTesting(Platform::OperatingSystemVersion{15, 0, 0});
    EXPECT_TRUE(validated(QStringLiteral("toggleTracking:"))->image().isNull());
}

TEST_F(TrackingPauseTest, ScriptArgumentsThatAreNoDurationPauseWithoutEnd)
{
    struct Case {
        const char *name;
        QVariantMap arguments;
        bool armsTimer;
    };
    // The text "60" is not converted to a number, and values without a usable end date, such as
    // NaN, infinity or 1e300, still pause but arm no timer.
    const QList<Case> cases{
        {"missing", {}, false},
        {"zero", {{QStringLiteral("fors"), 0.0}}, false},
        {"negative", {{QStringLiteral("fors"), -5}}, false},
        {"text", {{QStringLiteral("fors"), QStringLiteral("60")}}, false},
        {"not a number", {{QStringLiteral("fors"), std::numeric_limits<double>::quiet_NaN()}}, false},
        {"infinite", {{QStringLiteral("fors"), std::numeric_limits<double>::infinity()}}, false},
        {"beyond any calendar", {{QStringLiteral("fors"), 1e300}}, false},
        {"integer", {{QStringLiteral("fors"), 90}}, true},
        {"fraction", {{QStringLiteral("fors"), 1.5}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The delegate is shared by all rounds, so the pause left by the previous case is ended
        // first.
        VQResumeTrackingCommand::performDefaultImplementation();
        ASSERT_TRUE(logger.shouldTrack());
        EXPECT_FALSE(VQPauseTrackingCommand::performDefaultImplementation(c.arguments).isValid());
        EXPECT_FALSE(logger.shouldTrack());
        EXPECT_EQ(delegate.resumeTrackingFireDate().has_value(), c.armsTimer);
        // A day is far longer than the 90 and 1.5 seconds of the timed cases, so whatever is still
        // paused afterwards has no end.
        scheduler.advance(24h);
        EXPECT_EQ(logger.shouldTrack(), c.armsTimer) << "a pause without end waits for the user";
    }
}

TEST_F(TrackingPauseTest, AFractionalPauseKeepsItsMilliseconds)
{
    VQPauseTrackingCommand::performDefaultImplementation({{QStringLiteral("fors"), 1.5}});
    // Cutting 1.5 to 1 second would have resumed tracking by now, and rounding it up to 2 would
    // keep it paused after the next millisecond.
    scheduler.advance(1499ms);
    EXPECT_FALSE(logger.shouldTrack());
    scheduler.advance(1ms);
    EXPECT_TRUE(logger.shouldTrack());
}

} // namespace
