#include "tests/VantryHelper/Frame/RecordingHelperServices.h"

#include "VantryHelper/Sampling/VQHelperAppDelegate.h"

#include "Platform/AppKit/Appearance.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/StatusItem.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/Views/Hint.h"
#include "VantryHelper/Sampling/AdvancedAccessibility.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

class HelperStatusItemTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler.install(); }

    // A started tracker over services, with the settings the test made before.
    std::unique_ptr<VQHelperAppDelegate> start()
    {
        auto delegate = std::make_unique<VQHelperAppDelegate>(&services);
        delegate->setInfoLogger(&services.logger);
        EXPECT_FALSE(delegate->awakeFromNib());
        scheduler.runPending();
        return delegate;
    }

    Platform::FakeScheduler scheduler;
    RecordingHelperServices services;
};

TEST_F(HelperStatusItemTest, TheWidthLimitFollowsTheSetting)
{
    struct Case {
        const char *name;
        std::optional<double> setting;
        std::optional<int> limit;
    };
    const QList<Case> cases{
        {"unset", std::nullopt, 200},
        {"zero", 0.0, 200},
        {"negative", -1.0, std::nullopt},
        {"given", 120.0, 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            services.preferences.set(*c.setting, VQHelperAppDelegate::maxStatusItemWidthKey);
        else
            services.preferences.removeObject(VQHelperAppDelegate::maxStatusItemWidthKey);
        auto delegate = start();
        EXPECT_EQ(delegate->statusItem()->maximumWidth(), c.limit);
    }
}

TEST_F(HelperStatusItemTest, ALongTitleIsShortenedInTheMiddle)
{
    services.preferences.set(120.0, VQHelperAppDelegate::maxStatusItemWidthKey);
    auto delegate = start();
    const QString title = QStringLiteral("Quarterly planning with the design team and everybody else who wants to come");
    delegate->statusItem()->setTitle(title);
    const QString shown = delegate->statusItem()->displayTitle();
    EXPECT_LT(shown.size(), title.size());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Qu"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("me"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(delegate->statusItem()->title(), title) << "the model keeps the whole title";
}

TEST_F(HelperStatusItemTest, AppearanceChangesAreThrottled)
{
    auto delegate = start();
    const QDateTime first = scheduler.now();
    Q_EMIT Platform::Appearance::shared().changed(Platform::Appearance::Name::Dark);
    EXPECT_TRUE(services.provider.hasPendingStatusUpdate());
    EXPECT_EQ(delegate->lastEffectiveAppearanceChangeDispatched(), first);
    scheduler.runPending();

    scheduler.advance(3s);
    Q_EMIT Platform::Appearance::shared().changed(Platform::Appearance::Name::Light);
    EXPECT_FALSE(services.provider.hasPendingStatusUpdate()) << "dropped, not deferred";
    scheduler.advance(7s);
    EXPECT_FALSE(services.provider.hasPendingStatusUpdate());

    scheduler.advance(1s);
    Q_EMIT Platform::Appearance::shared().changed(Platform::Appearance::Name::Dark);
    EXPECT_TRUE(services.provider.hasPendingStatusUpdate());
    EXPECT_EQ(delegate->lastEffectiveAppearanceChangeDispatched(), first.addSecs(11));
}

TEST_F(HelperStatusItemTest, AppearanceIsNotFollowedWhenSwitchedOff)
{
    services.preferences.set(true, VQHelperAppDelegate::dontObserveStatusItemEffectiveAppearanceKey);
    auto delegate = start();
    Q_EMIT Platform::Appearance::shared().changed(Platform::Appearance::Name::Dark);
    EXPECT_FALSE(services.provider.hasPendingStatusUpdate());
    EXPECT_FALSE(delegate->lastEffectiveAppearanceChangeDispatched());
}

TEST_F(HelperStatusItemTest, AWorkspaceSwitchAsksForAStatusUpdate)
{
    Platform::SimulatedWindowServer windowServer;
    Platform::WindowServer::setBackend(&windowServer);
    {
        auto delegate = start();
        EXPECT_TRUE(windowServer.observesActiveSpaceChanges());
        EXPECT_FALSE(services.provider.hasPendingStatusUpdate());
        windowServer.switchWorkspace();
        EXPECT_TRUE(services.provider.hasPendingStatusUpdate());
        scheduler.runPending();
        EXPECT_FALSE(services.provider.hasPendingStatusUpdate());
    }
    // A delegate that is gone observes nothing.
    windowServer.switchWorkspace();
    EXPECT_FALSE(services.provider.hasPendingStatusUpdate());
    Platform::WindowServer::setBackend(nullptr);
}

TEST_F(HelperStatusItemTest, TheSyncStatusItem)
{
    struct Case {
        const char *name;
        bool shown;
        std::optional<QString> title;
        bool hidden;
        QString itemTitle;
    };
    const QList<Case> cases{
        {"switched off, a title", false, QStringLiteral("Synced"), true, QString()},
        {"switched off, none", false, std::nullopt, true, QString()},
        {"shown, a title", true, QStringLiteral("Synced"), false, QStringLiteral("Synced")},
        {"shown, none", true, std::nullopt, true, QString()},
    };
    auto delegate = start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.preferences.set(c.shown, VQHelperAppDelegate::shouldShowSyncStatusItemKey);
        delegate->syncStatusMenuItem()->setTitle(QStringLiteral("before"));
        delegate->syncStatusMenuItem()->setHidden(!c.hidden);
        delegate->updateSyncStatusItemWithTitle(c.title);
        EXPECT_EQ(delegate->syncStatusMenuItem()->isHidden(), c.hidden);
        EXPECT_EQ(delegate->syncStatusMenuItem()->title(), c.itemTitle);
    }
}

TEST_F(HelperStatusItemTest, VisibilityFollowsThePreferenceAtOnce)
{
    // The General pane of the main application writes the setting while the tracker runs.
    auto delegate = start();
    EXPECT_TRUE(delegate->statusItem()->isVisible());
    services.preferences.setStatusItemVisible(false);
    EXPECT_FALSE(delegate->statusItem()->isVisible());
    delegate->updateStatusItemProperties();
    EXPECT_FALSE(delegate->statusItem()->isVisible());
    services.preferences.setStatusItemVisible(true);
    EXPECT_TRUE(delegate->statusItem()->isVisible());
}

TEST_F(HelperStatusItemTest, PropertiesComeFromTheProvider)
{
    auto delegate = start();
    // No timer: the provider shows the clock and says so in the timer item.
    EXPECT_EQ(delegate->statusItem()->image().symbolName(), QStringLiteral("clock"));
    EXPECT_EQ(delegate->taskStatusMenuItem()->title(), QStringLiteral("No Timer Running"));
    EXPECT_TRUE(delegate->productivityScoreMenuItem()->isHidden()) << "no database, no score";
}

TEST_F(HelperStatusItemTest, TransparencyFollowsTracking)
{
    auto delegate = start();
    EXPECT_FALSE(delegate->statusItem()->appearsDisabled());
    delegate->pauseTrackingForTime(60);
    EXPECT_TRUE(delegate->statusItem()->appearsDisabled());
    delegate->resumeTracking();
    EXPECT_FALSE(delegate->statusItem()->appearsDisabled());
}

// The tray's icon, title and tool tip change with the tracker's state as it changes, not when
// the menu opens next: each step is taken as the menu takes it (the menu closes, then the item's
// action runs), and the item is read at once.
TEST_F(HelperStatusItemTest, TheItemFollowsTheTrackersStateAtOnce)
{
    QTemporaryDir folder;
    VantryUI::DatabaseWrapper::Options options;
    options.path = folder.filePath(QStringLiteral("Vantry.sqlite"));
    options.withActivityWriter = true;
    options.observeExternalChanges = false;
    auto &timers = VantryUI::DatabaseWrapper::open(options)->activityWriter()->ongoingTaskActivityManager();
    auto delegate = start();
    const auto menuItem = [&](const QString &action) {
        for (const auto &item : delegate->statusMenu()->items())
            if (item->actionName() == action)
                return item;
        for (const auto &item : delegate->statusMenu()->items())
            if (item->submenu())
                for (const auto &inner : item->submenu()->items())
                    if (inner->actionName() == action)
                        return inner;
        ADD_FAILURE() << "no item for " << action.toStdString();
        return Platform::MenuItem::create();
    };
    const auto choose = [&](const QString &action) {
        delegate->statusMenu()->simulateOpen();
        delegate->statusMenu()->simulateClose();
        menuItem(action)->trigger();
    };

    struct Step {
        const char *name;
        std::function<void()> take;
        QString toolTip;
        QString symbol;
        QString title;
        bool dimmed;
    };
    const QString tracking = QStringLiteral("Tracking your activities");
    const QString paused = QStringLiteral("Tracking is paused");
    const QList<Step> steps{
        {"started", [] {}, tracking, QStringLiteral("clock"), QString(), false},
        {"paused until tomorrow", [&] { choose(QStringLiteral("toggleTracking:")); }, paused, QStringLiteral("clock"), QString(), true},
        {"resumed", [&] { choose(QStringLiteral("toggleTracking:")); }, tracking, QStringLiteral("clock"), QString(), false},
        {"paused for a while", [&] { choose(QStringLiteral("pauseTrackingFor:")); }, paused, QStringLiteral("clock"), QString(), true},
        {"resumed by the pause's end", [&] { scheduler.advance(std::chrono::seconds(VQHelperAppDelegate::pauseDurations().first())); },
         tracking, QStringLiteral("clock"), QString(), false},
        {"a timer started",
         [&] {
             timers.startTaskActivity(QStringLiteral("Draft"), std::nullopt);
             scheduler.runPending();
         },
         tracking, QStringLiteral("timer"), QStringLiteral("0:00 · Draft"), false},
        {"paused with the timer running", [&] { choose(QStringLiteral("toggleTracking:")); }, paused, QStringLiteral("timer"),
         QStringLiteral("0:00 · Draft"), true},
        {"the timer stopped from the menu",
         [&] {
             choose(QStringLiteral("stopTask:"));
             scheduler.runPending();
         },
         paused, QStringLiteral("clock"), QString(), true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.take();
        const auto &item = *delegate->statusItem();
        EXPECT_EQ(item.toolTip(), step.toolTip);
        EXPECT_EQ(item.image().symbolName(), step.symbol);
        EXPECT_EQ(item.title(), step.title);
        EXPECT_EQ(item.appearsDisabled(), step.dimmed);
    }
    delegate.reset();
    VantryUI::DatabaseWrapper::clearSharedInstance();
}

TEST_F(HelperStatusItemTest, ASpaceChangeAsksForAnUpdate)
{
    auto delegate = start();
    delegate->activeSpaceChanged();
    EXPECT_TRUE(services.provider.hasPendingStatusUpdate());
}

} // namespace

namespace {

// The helper has no window: the hint that an application was asked for its full accessibility
// tree reaches the user as a desktop notification, once, and nothing is sent after the delegate
// is gone.
TEST_F(HelperStatusItemTest, AdvancedAccessibilityHintsArriveAsOneNotification)
{
    Platform::SimulatedNotificationCenter center;
    Platform::UserNotificationCenter::setCurrent(&center);
    VantryUI::HintQueue::shared().clear();
    VantryLegacy::MainAppPreferences::sharedInstance().removeObject(VantryUI::HintQueue::shownHintsKey);
    {
        auto delegate = start();
        AdvancedAccessibility::ensureEnhancedUserInterface(Platform::AXElement(), true);
        AdvancedAccessibility::ensureEnhancedUserInterface(Platform::AXElement(), true);
        scheduler.runPending();
        const auto shown = center.shown();
        ASSERT_EQ(shown.size(), 1) << "a one-time hint is sent once";
        EXPECT_EQ(shown.first().request.identifier, VantryUI::NotificationHintPresenter::identifierPrefix
                                                        + VantryUI::Hint::advancedAccessibilityTrackingEnabled().identifier);
    }
    EXPECT_EQ(VantryUI::HintQueue::shared().presenter(), nullptr);
    VantryUI::HintQueue::shared().clear();
    VantryLegacy::MainAppPreferences::sharedInstance().removeObject(VantryUI::HintQueue::shownHintsKey);
    AdvancedAccessibility::ensureEnhancedUserInterface(Platform::AXElement(), true);
    EXPECT_EQ(center.shown().size(), 1) << "no hint after the delegate is gone";
    Platform::UserNotificationCenter::setCurrent(nullptr);
}

} // namespace
