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
#include "Frameworks/VantryUI/Views/Hint.h"
#include "VantryHelper/Sampling/AdvancedAccessibility.h"

#include <gtest/gtest.h>

#include <chrono>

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
