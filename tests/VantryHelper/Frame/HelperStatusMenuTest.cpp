#include "tests/VantryHelper/Frame/RecordingHelperServices.h"

#include "VantryHelper/Sampling/VQHelperAppDelegate.h"

#include "Frameworks/Packages/Shortcuts/Shortcut.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/TaskActivityEditorPresenter.h"
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/RecordingWorkspace.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;
using Platform::ModifierFlag;

namespace {

class RecordingEditorPresenter final : public VantryUI::TaskActivityEditorPresenter {
public:
    QStringList calls;
    void presentEditorToStartTaskActivity(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>>) override
    {
        calls << QStringLiteral("start");
    }
    void presentEditorForTaskActivity(const VantryDatabase::TaskActivity &, bool) override { calls << QStringLiteral("edit"); }
    void presentEditorToAddTaskActivity(const QDateTime &, const QDateTime &) override { calls << QStringLiteral("add"); }
    void presentTaskActivityStoppedNotification(const VantryDatabase::TaskActivity &, bool autoStopped) override
    {
        calls << (autoStopped ? QStringLiteral("stopped automatically") : QStringLiteral("stopped"));
    }
};

const Shortcuts::Shortcut storedShortcut(Qt::Key_T, ModifierFlag::Command | ModifierFlag::Option);

class HelperStatusMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.install();
        alerts.install();
        workspace.install();
        services.startsAtLogin = true;
        delegate.setInfoLogger(&services.logger);
        application.setDelegate(&delegate);
        Platform::Application::setShared(&application);
        services.preferences.setStartTaskShortcut(storedShortcut.dictionary());
        ASSERT_FALSE(delegate.awakeFromNib());
        application.finishLaunching();
    }
    void TearDown() override
    {
        Platform::Application::setShared(nullptr);
        Platform::Application::setModifierFlagsOverride(std::nullopt);
        Platform::PlatformInfo::setOperatingSystemVersionForTesting(std::nullopt);
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }

    VantryUI::OngoingTaskActivityManager &openDatabase()
    {
        VantryUI::DatabaseWrapper::Options options;
        options.path = folder.filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        auto &manager = VantryUI::DatabaseWrapper::open(options)->activityWriter()->ongoingTaskActivityManager();
        manager.setEditorPresenter(&editors);
        return manager;
    }

    std::shared_ptr<Platform::MenuItem> item(const QString &action)
    {
        for (const auto &candidate : delegate.statusMenu()->items())
            if (candidate->actionName() == action)
                return candidate;
        ADD_FAILURE() << "no item for " << action.toStdString();
        return Platform::MenuItem::create();
    }
    // The item as the menu shows it, and whether it is enabled.
    struct Validated {
        std::shared_ptr<Platform::MenuItem> item;
        bool enabled;
    };
    Validated validate(const QString &action)
    {
        auto found = item(action);
        const bool enabled = delegate.validateMenuItem(*found);
        return {found, enabled};
    }

    Platform::FakeScheduler scheduler;
    Platform::ScriptedAlertPresenter alerts;
    Platform::RecordingWorkspace workspace;
    RecordingHelperServices services;
    VQHelperAppDelegate delegate{&services};
    Platform::Application application;
    RecordingEditorPresenter editors;
    QTemporaryDir folder;
};

TEST_F(HelperStatusMenuTest, TimerItemsWithAndWithoutARunningTimer)
{
    struct Expect {
        const char *action;
        bool hidden;
        QString title; // empty: not checked
        QString keyEquivalent;
        Platform::ModifierFlags modifiers;
        QString symbol;
        bool enabled;
    };
    const Platform::ModifierFlags shortcutModifiers = storedShortcut.modifierFlags;
    auto check = [&](const QList<Expect> &expectations) {
        for (const Expect &e : expectations) {
            SCOPED_TRACE(e.action);
            const Validated v = validate(QString::fromLatin1(e.action));
            EXPECT_EQ(v.item->isHidden(), e.hidden);
            if (!e.title.isEmpty()) {
                EXPECT_EQ(v.item->title(), e.title);
            }
            EXPECT_EQ(v.item->keyEquivalent(), e.keyEquivalent);
            EXPECT_EQ(v.item->keyEquivalentModifierMask(), e.modifiers);
            EXPECT_EQ(v.item->image().symbolName(), e.symbol);
            EXPECT_EQ(v.enabled, e.enabled);
        }
    };

    {
        SCOPED_TRACE("no database");
        check({
            {"startTask:", false, QStringLiteral("Start Timer…"), QStringLiteral("t"), shortcutModifiers,
             QStringLiteral("custom.clock.badge.play"), false},
            {"stopTask:", true, {}, {}, {}, QStringLiteral("custom.clock.badge.pause"), false},
        });
        EXPECT_FALSE(validate(QStringLiteral("editRunningOrLatestTask:")).enabled);
    }
    auto &manager = openDatabase();
    {
        SCOPED_TRACE("no timer");
        check({
            {"startTask:", false, QStringLiteral("Start Timer…"), QStringLiteral("t"), shortcutModifiers,
             QStringLiteral("custom.clock.badge.play"), true},
            {"stopTask:", true, {}, {}, {}, QStringLiteral("custom.clock.badge.pause"), true},
        });
    }
    ASSERT_TRUE(manager.startTaskActivity(QStringLiteral("Draft"), std::nullopt));
    {
        SCOPED_TRACE("timer running");
        check({
            {"startTask:", false, QStringLiteral("Switch Timer…"), {}, {}, QStringLiteral("custom.clock.badge.play"), true},
            {"stopTask:", false, {}, QStringLiteral("t"), shortcutModifiers, QStringLiteral("custom.clock.badge.pause"), true},
        });
        EXPECT_TRUE(validate(QStringLiteral("editRunningOrLatestTask:")).enabled);
    }

    // Without a stored shortcut no item shows one.
    services.preferences.setStartTaskShortcut(std::nullopt);
    EXPECT_EQ(validate(QStringLiteral("stopTask:")).item->keyEquivalent(), QString());

    // Older systems get no images.
    Platform::PlatformInfo::setOperatingSystemVersionForTesting(Platform::OperatingSystemVersion{15, 0, 0});
    auto startItem = item(QStringLiteral("startTask:"));
    startItem->setImage(Platform::SymbolImage());
    delegate.validateMenuItem(*startItem);
    EXPECT_TRUE(startItem->image().isNull());
}

TEST_F(HelperStatusMenuTest, InformationAndSettingItems)
{
    EXPECT_FALSE(validate(QStringLiteral("totalTimeSpentToday:")).enabled);
    auto taskInfo = validate(QStringLiteral("showCurrentTaskInfo:"));
    EXPECT_FALSE(taskInfo.enabled);
    EXPECT_FALSE(taskInfo.item->isHidden());

    struct Idle {
        bool ask;
        bool suspend;
    };
    for (const Idle &c : {Idle{true, true}, Idle{false, true}, Idle{true, false}}) {
        SCOPED_TRACE(testing::Message() << "ask " << c.ask << " suspend " << c.suspend);
        services.preferences.setShouldAskForTaskAfterIdle(c.ask);
        services.preferences.setShouldSuspendTrackingUponIdle(c.suspend);
        auto v = validate(QStringLiteral("toggleAskAfterIdle:"));
        EXPECT_FALSE(v.item->isHidden());
        EXPECT_EQ(v.item->state(), c.ask ? Platform::ControlStateValue::On : Platform::ControlStateValue::Off);
        EXPECT_EQ(v.enabled, c.suspend);
    }
    item(QStringLiteral("toggleAskAfterIdle:"))->performAction();
    EXPECT_FALSE(services.preferences.shouldAskForTaskAfterIdle());

    auto login = validate(QStringLiteral("toggleAutomaticLaunch:"));
    EXPECT_TRUE(login.enabled);
    EXPECT_EQ(login.item->state(), Platform::ControlStateValue::On);
    login.item->performAction();
    EXPECT_FALSE(services.startsAtLogin);
    EXPECT_EQ(validate(QStringLiteral("toggleAutomaticLaunch:")).item->state(), Platform::ControlStateValue::Off);
}

TEST_F(HelperStatusMenuTest, SyncStatusItem)
{
    auto sync = validate(QStringLiteral("syncStatus:"));
    EXPECT_TRUE(sync.item->isHidden()) << "hidden unless the setting asks for it";
    EXPECT_FALSE(sync.enabled);

    services.preferences.set(true, VQHelperAppDelegate::shouldShowSyncStatusItemKey);
    sync.item->setHidden(false);
    sync.item->setTitle(QStringLiteral("Sync Status"));
    EXPECT_FALSE(validate(QStringLiteral("syncStatus:")).enabled);
    EXPECT_EQ(sync.item->title(), QStringLiteral("Determining Sync Status…"));

    // A title the provider set already stays.
    sync.item->setTitle(QStringLiteral("Synced"));
    validate(QStringLiteral("syncStatus:"));
    EXPECT_EQ(sync.item->title(), QStringLiteral("Synced"));
    EXPECT_FALSE(sync.item->isHidden());
}

TEST_F(HelperStatusMenuTest, OpeningAndClosingTheMenu)
{
    const QList<Platform::MenuItemState> shown = delegate.statusMenu()->simulateOpen();
    EXPECT_TRUE(services.provider.isStatusItemHighlighted());
    EXPECT_EQ(services.logger.statusItemClickCount(), 1);
    EXPECT_TRUE(workspace.calls().isEmpty());
    EXPECT_FALSE(shown.isEmpty());
    delegate.statusMenu()->simulateClose();
    EXPECT_FALSE(services.provider.isStatusItemHighlighted());

    // With Alt (Option) held the main application opens as well.
    Platform::Application::setModifierFlagsOverride(Platform::ModifierFlags(ModifierFlag::Option));
    delegate.statusMenu()->simulateOpen();
    const auto opened = workspace.callsOf(Platform::RecordingWorkspace::Kind::OpenApplication);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path, QStringLiteral("info.norvaxel.Vantry2"));
    delegate.statusMenu()->simulateClose();
}

TEST_F(HelperStatusMenuTest, TimerActionsAndShortcuts)
{
    auto &manager = openDatabase();
    item(QStringLiteral("startTask:"))->trigger();
    EXPECT_EQ(editors.calls, QStringList{QStringLiteral("start")});

    // The stored shortcut starts a timer while none runs and stops the running one; with Shift
    // it edits the running or latest timer.
    editors.calls.clear();
    ASSERT_EQ(services.keyboard.press(storedShortcut), 1);
    EXPECT_EQ(editors.calls, QStringList{QStringLiteral("start")});
    ASSERT_TRUE(manager.startTaskActivity(QStringLiteral("Draft"), std::nullopt));
    editors.calls.clear();
    Shortcuts::Shortcut withShift = storedShortcut;
    withShift.modifierFlags |= ModifierFlag::Shift;
    ASSERT_EQ(services.keyboard.press(withShift), 1);
    EXPECT_EQ(editors.calls, QStringList{QStringLiteral("edit")});
    services.keyboard.press(storedShortcut);
    EXPECT_FALSE(manager.hasRunningActivity());
    EXPECT_EQ(editors.calls, (QStringList{QStringLiteral("edit"), QStringLiteral("stopped")})) << "stopped with a notification";

    // The menu's stop and edit items.
    ASSERT_TRUE(manager.startTaskActivity(QStringLiteral("Review"), std::nullopt));
    editors.calls.clear();
    EXPECT_TRUE(item(QStringLiteral("stopTask:"))->trigger());
    EXPECT_FALSE(manager.hasRunningActivity());
    EXPECT_TRUE(item(QStringLiteral("editRunningOrLatestTask:"))->trigger());
    EXPECT_EQ(editors.calls, (QStringList{QStringLiteral("stopped"), QStringLiteral("edit")}));

    // A changed shortcut is bound anew; the old one does nothing any more.
    const Shortcuts::Shortcut other(Qt::Key_K, ModifierFlag::Command);
    services.preferences.setStartTaskShortcut(other.dictionary());
    delegate.updateStartTaskShortcut();
    EXPECT_EQ(services.keyboard.press(storedShortcut), 0);
    EXPECT_EQ(services.keyboard.press(other), 1);
}

TEST_F(HelperStatusMenuTest, QuitAsksUntilTheUserSaysNotTo)
{
    // The check box is checked when the alert opens; keeping it and choosing "Keep Tracking"
    // keeps the tracker running, and the next quit does not ask.
    alerts.enqueueAnswer(0);
    item(QStringLiteral("askToQuit:"))->trigger();
    ASSERT_EQ(alerts.presentedCount(), 1);
    const auto &shown = alerts.last();
    EXPECT_EQ(shown.style, Platform::Alert::Style::Warning);
    EXPECT_EQ(shown.messageText, QStringLiteral("Do you really wish to quit the Vantry tracker app?"));
    EXPECT_EQ(shown.informativeText, QStringLiteral("Vantry can only track your activities while the tracker app is running."));
    EXPECT_EQ(shown.buttonTitles, (QStringList{QStringLiteral("Keep Tracking"), QStringLiteral("Quit Vantry Tracker")}));
    EXPECT_TRUE(shown.showsSuppressionButton);
    EXPECT_TRUE(shown.initialSuppressionState);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Running);
    EXPECT_EQ(services.preferences.getBool(VQHelperAppDelegate::shouldQuitHelperFromMenuItemKey), true);
    EXPECT_FALSE(services.preferences.object(VQHelperAppDelegate::lastManualQuitsKey));

    item(QStringLiteral("askToQuit:"))->trigger();
    EXPECT_EQ(alerts.presentedCount(), 1);
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
    EXPECT_EQ(services.preferences.object(VQHelperAppDelegate::lastManualQuitsKey)->toList().size(), 1);
}

TEST_F(HelperStatusMenuTest, QuittingFromTheAlert)
{
    alerts.enqueueAnswer(1, false);
    item(QStringLiteral("askToQuit:"))->trigger();
    EXPECT_EQ(application.phase(), Platform::Application::Phase::Terminated);
    EXPECT_FALSE(services.preferences.getBool(VQHelperAppDelegate::shouldQuitHelperFromMenuItemKey).value_or(false));
}

TEST_F(HelperStatusMenuTest, TheFiveNewestManualQuitsAreKept)
{
    QList<QDateTime> times;
    for (int i = 0; i < 7; ++i) {
        times.prepend(scheduler.now());
        delegate.logQuitEvent();
        scheduler.advance(1min);
    }
    const QVariantList stored = services.preferences.object(VQHelperAppDelegate::lastManualQuitsKey)->toList();
    ASSERT_EQ(stored.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stored[i].toDateTime(), times[i]) << i;
}

TEST_F(HelperStatusMenuTest, TheRelaunchItemGoesThroughTheHook)
{
    QList<QPair<double, QVariantMap>> relaunches;
    VQHelperAppDelegate::FrameHooks hooks;
    hooks.relaunchWithDelay = [&](double delay, const QVariantMap &attributes) { relaunches.append({delay, attributes}); };
    delegate.setFrameHooks(hooks);
    item(QStringLiteral("relaunch:"))->trigger();
    ASSERT_EQ(relaunches.size(), 1);
    EXPECT_EQ(relaunches[0].first, 5.0);
    EXPECT_EQ(relaunches[0].second, (QVariantMap{{QStringLiteral("reason"), QStringLiteral("IBAction")}}));
}

} // namespace
