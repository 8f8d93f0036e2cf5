#include "tests/VantryHelper/Frame/RecordingHelperServices.h"

#include "VantryHelper/Sampling/SamplingEngineWiring.h"
#include "VantryHelper/Sampling/VQHelperAppDelegate.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Platform/AppKit/Application.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <csignal>

using namespace std::chrono_literals;

namespace {

class HelperShutdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.install();
        delegate.setInfoLogger(&services.logger);
        application.setDelegate(&delegate);
        Platform::Application::setShared(&application);
        services.startsAtLogin = true;
        ASSERT_FALSE(delegate.awakeFromNib());
        application.finishLaunching();
        services.takeCalls();
    }
    void TearDown() override
    {
        Platform::Application::setShared(nullptr);
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }

    Platform::FakeScheduler scheduler;
    RecordingHelperServices services;
    VQHelperAppDelegate delegate{&services};
    Platform::Application application;
};

TEST_F(HelperShutdownTest, QuitsAtOnceWhenNothingNeedsFlushing)
{
    services.needsFlush = false;
    application.terminate();
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
    EXPECT_EQ(services.takeCalls(), (QStringList{QStringLiteral("removeStatusItem"), QStringLiteral("prepareEngineForShutdown"),
                                                 QStringLiteral("stopSamplingEngine")}))
        << "the engine is asked to flush once, then only stopped";
}

TEST_F(HelperShutdownTest, WaitsForTheFlushNotification)
{
    services.needsFlush = true;
    application.terminate();
    EXPECT_EQ(application.phase(), Platform::Application::Phase::AwaitingTerminationReply);
    scheduler.advance(2s);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::AwaitingTerminationReply);

    Platform::NotificationCenter::defaultCenter().post(VantryUI::ActivityWriter::flushAndSyncFinishedNotification);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
    EXPECT_EQ(services.prepareForShutdownCount, 1);
    EXPECT_EQ(services.stopCount, 1);
}

TEST_F(HelperShutdownTest, GivesUpWaitingAfterFiveSeconds)
{
    services.needsFlush = true;
    application.terminate();
    scheduler.advance(4999ms);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::AwaitingTerminationReply);
    scheduler.advance(1ms);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);

    // A late notification after the time-out changes nothing.
    Platform::NotificationCenter::defaultCenter().post(VantryUI::ActivityWriter::flushAndSyncFinishedNotification);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
    EXPECT_EQ(services.prepareForShutdownCount, 1);
}

TEST_F(HelperShutdownTest, TerminationClearsTheSharedDatabase)
{
    QTemporaryDir folder;
    VantryUI::DatabaseWrapper::Options options;
    options.path = folder.filePath(QStringLiteral("Vantry.sqlite"));
    options.observeExternalChanges = false;
    VantryUI::DatabaseWrapper::open(options);
    application.terminate();
    EXPECT_FALSE(VantryUI::DatabaseWrapper::sharedInstance());
}

TEST_F(HelperShutdownTest, TheSignalToTerminateQuitsInOrder)
{
    // A session logout or `kill` quits through the same path as the Quit item.
    application.installTerminationSignalHandlers();
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    for (int i = 0; i < 200 && application.phase() != Platform::Application::Phase::Terminated; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
    EXPECT_EQ(services.takeCalls(), (QStringList{QStringLiteral("removeStatusItem"), QStringLiteral("prepareEngineForShutdown"),
                                                 QStringLiteral("stopSamplingEngine")}));
}

TEST(SamplingEngineWiringTest, StoppingDoesNotFlushAgain)
{
    // The quit asks the engine to flush and sync; stopping the wiring afterwards must not.
    QTemporaryDir folder;
    VantryUI::DatabaseWrapper::Options options;
    options.path = folder.filePath(QStringLiteral("Vantry.sqlite"));
    options.withActivityWriter = true;
    options.observeExternalChanges = false;
    VantryUI::DatabaseWrapper::open(options);
    int preparations = 0;
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const VantryLegacy::AnalyticsEvent &event) {
        if (event.name == QLatin1String("InfoLogger.prepareForShutdown"))
            ++preparations;
    });
    Platform::FakeScheduler scheduler;
    scheduler.install();
    VantryUI::InfoLogger logger;
    {
        SamplingEngineWiring wiring(logger);
        ASSERT_TRUE(wiring.start());
        EXPECT_TRUE(logger.isStarted());
        wiring.stop();
        EXPECT_FALSE(logger.isStarted());
    }
    EXPECT_EQ(preparations, 0);
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

TEST(SamplingEngineWiringTest, ADatabaseThatCannotBeOpenedIsTriedAgainWithBackOff)
{
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    QTemporaryDir folder;
    // A data folder that can never be made, whoever runs the test.
    qputenv("XDG_DATA_HOME", "/dev/null/data");
    Platform::FakeScheduler scheduler;
    scheduler.install();
    VantryUI::InfoLogger logger;
    SamplingEngineWiring wiring(logger);

    EXPECT_FALSE(wiring.start());
    EXPECT_FALSE(logger.isStarted());
    // The pauses double: 5 s, then 10 s.
    scheduler.advance(SamplingEngineWiring::firstRetryDelay);
    EXPECT_FALSE(logger.isStarted());
    qputenv("XDG_DATA_HOME", folder.path().toLocal8Bit());
    scheduler.advance(SamplingEngineWiring::firstRetryDelay * 2 - 1ms);
    EXPECT_FALSE(logger.isStarted());
    scheduler.advance(1ms);
    EXPECT_TRUE(logger.isStarted()) << "sampling begins once the database opens";
    EXPECT_TRUE(VantryUI::DatabaseWrapper::sharedInstance());

    wiring.stop();
    qputenv("XDG_DATA_HOME", savedData);
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

} // namespace
