#include "VantryHelper/Sampling/VQHelperAppDelegate.h"

#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Platform/AppKit/Application.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

class HelperShutdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.install();
        delegate.setInfoLogger(&logger);
        delegate.setStartsSampling(false);
        application.setDelegate(&delegate);
        Platform::Application::setShared(&application);
        application.finishLaunching();
    }
    void TearDown() override { Platform::Application::setShared(nullptr); }

    void needsFlush(bool needs)
    {
        delegate.setShutdownPreparation([this, needs] {
            ++preparations;
            return needs;
        });
    }

    Platform::FakeScheduler scheduler;
    VantryUI::InfoLogger logger;
    VQHelperAppDelegate delegate;
    Platform::Application application;
    int preparations = 0;
};

TEST_F(HelperShutdownTest, QuitsAtOnceWhenNothingNeedsFlushing)
{
    needsFlush(false);
    application.terminate();
    EXPECT_EQ(preparations, 1);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
}

TEST_F(HelperShutdownTest, WaitsForTheFlushNotification)
{
    needsFlush(true);
    application.terminate();
    EXPECT_EQ(application.phase(), Platform::Application::Phase::AwaitingTerminationReply);
    scheduler.advance(2s);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::AwaitingTerminationReply);

    Platform::NotificationCenter::defaultCenter().post(VantryUI::ActivityWriter::flushAndSyncFinishedNotification);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
    EXPECT_EQ(scheduler.pendingCount(), 0) << "the time-out is cancelled";
}

TEST_F(HelperShutdownTest, GivesUpWaitingAfterFiveSeconds)
{
    needsFlush(true);
    application.terminate();
    scheduler.advance(4999ms);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::AwaitingTerminationReply);
    scheduler.advance(1ms);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);

    // A late notification after the time-out changes nothing.
    Platform::NotificationCenter::defaultCenter().post(VantryUI::ActivityWriter::flushAndSyncFinishedNotification);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
}

} // namespace
