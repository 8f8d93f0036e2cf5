// "Ask for Task after Idle": when the user comes back from an idle period that stopped
// recording, the tracker offers the period as a new time entry, unless asked not to.
#include "tests/Frameworks/VantryUI/SamplingFakes.h"
#include "tests/VantryHelper/Frame/RecordingHelperServices.h"

#include "VantryHelper/CallDetection/HelperTaskActivityEditorPresenter.h"
#include "VantryHelper/Sampling/VQHelperAppDelegate.h"

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/Editors/AddOrEditTaskActivityController.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/SimulatedIdleTimeSource.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;
using VantryLegacy::HelperPreferences;

namespace {

class HelperIdlePromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        scheduler.install();
        auto &shared = HelperPreferences::sharedInstance();
        shared.set(60.0, VantryUI::InfoLogger::idleTimeThresholdKey);
        shared.setShouldSuspendTrackingUponIdle(true);

        VantryUI::DatabaseWrapper::Options options;
        options.path = folder.filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        wrapper = VantryUI::DatabaseWrapper::open(options);
        presenter = std::make_unique<HelperTaskActivityEditorPresenter>(manager());
        manager().setEditorPresenter(presenter.get());

        delegate.setInfoLogger(&services.logger);
        ASSERT_FALSE(delegate.awakeFromNib());
        // The engine samples a scripted front window and a simulated idle clock.
        services.logger.setInfoExtractor(&extractor);
        services.logger.setIdleTimeSource(&idle);
        extractor.current = [] { return VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft")); };
        services.logger.start();
    }
    void TearDown() override
    {
        services.logger.stop();
        manager().setEditorPresenter(nullptr);
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto &shared = HelperPreferences::sharedInstance();
        shared.removeObject(VantryUI::InfoLogger::idleTimeThresholdKey);
        shared.setShouldAskForTaskAfterIdle(true);
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }

    VantryUI::OngoingTaskActivityManager &manager() { return wrapper->activityWriter()->ongoingTaskActivityManager(); }
    QDateTime at(int seconds) const { return start.addSecs(seconds); }

    // The user works for 10 s, leaves for 110 s and is back at 121 s.
    void awayAndBack()
    {
        scheduler.advance(10s);
        idle.userActed();
        scheduler.advance(60s);
        ASSERT_TRUE(services.logger.isIdle());
        scheduler.advance(50s);
        idle.userActed();
        scheduler.advance(1s);
        ASSERT_FALSE(services.logger.isIdle());
    }
    VantryUI::AddOrEditTaskActivityController *editor() const
    {
        QWidget *window = presenter->lastWindow();
        return window ? window->findChild<VantryUI::AddOrEditTaskActivityController *>() : nullptr;
    }

    QTemporaryDir folder;
    Platform::FakeScheduler scheduler{QDateTime(QDate(2026, 3, 2), QTime(14, 0, 0, 250), Qt::UTC)};
    const QDateTime start = scheduler.now();
    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
    RecordingHelperServices services;
    VQHelperAppDelegate delegate{&services};
    VantryTest::ScriptedExtractor extractor;
    VantryUI::SimulatedIdleTimeSource idle;
    std::unique_ptr<HelperTaskActivityEditorPresenter> presenter;
};

TEST_F(HelperIdlePromptTest, TheIdlePeriodIsOfferedAsANewTimeEntry)
{
    HelperPreferences::sharedInstance().setShouldAskForTaskAfterIdle(true);
    awayAndBack();
    auto *shown = editor();
    ASSERT_TRUE(shown) << "no editor after the idle period";
    EXPECT_FALSE(shown->isEditing());
    // Whole seconds, as the entry stores them.
    EXPECT_EQ(shown->startDate(), at(10).addMSecs(-250));
    EXPECT_EQ(shown->endDate(), at(121).addMSecs(-250));

    // Saving adds the entry over the idle period.
    shown->setTitle(QStringLiteral("Whiteboard session"));
    ASSERT_TRUE(shown->save());
    const auto entries = VantryDatabase::TaskActivity::fetch(wrapper->db(), VantryDatabase::DateRange(at(-60), at(600)), false);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, QStringLiteral("Whiteboard session"));
    EXPECT_EQ(entries[0].startDate, at(10).addMSecs(-250));
}

TEST_F(HelperIdlePromptTest, NothingIsOfferedWhenSwitchedOffOrWhileATimerRuns)
{
    HelperPreferences::sharedInstance().setShouldAskForTaskAfterIdle(false);
    awayAndBack();
    EXPECT_FALSE(presenter->lastWindow());

    // A timer that ran through the idle period holds that time already.
    HelperPreferences::sharedInstance().setShouldAskForTaskAfterIdle(true);
    ASSERT_TRUE(manager().startTaskActivity(QStringLiteral("Meeting"), std::nullopt));
    awayAndBack();
    EXPECT_FALSE(presenter->lastWindow());
}

} // namespace
