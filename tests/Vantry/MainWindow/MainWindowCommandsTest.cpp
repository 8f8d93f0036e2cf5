// The window's menus: the ranges the date commands stand for, and what validation enables,
// titles and checks.
#include "Vantry/MainWindow/MainWindowCommands.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/PendingInitialDateRange.h"

#include "Frameworks/Packages/Shortcuts/Shortcut.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/AppKit/Menu.h"

#include "MainWindowTestSupport.h"

#include <gtest/gtest.h>

using DateRangePicker::CalendarUnit;
using DateRangePicker::PickedDateRange;
using Platform::ControlStateValue;
using Platform::MenuItem;
using VantryLegacy::MainAppPreferences;

namespace {

// dateRangeForCommand needs no window: it works from an action name, a tag and a number, here 3,
// which comes back as the last argument of the expected ranges. selectYesterday: ignores its tag,
// since 5 still gives the offset -1, while selectPastDays: takes the tag as its number of days.
TEST(DateCommands, StandForTheirRanges)
{
    struct Case {
        const char *action;
        int tag;
        // No value means the command stands for no fixed range, such as a day count of 0 or -3, or
        // a step like selectPreviousDateRange:.
        std::optional<PickedDateRange> expected;
    };
    for (const Case &c : std::vector<Case>{
             {"selectToday:", 0, PickedDateRange::relative(0, CalendarUnit::Day, 3)},
             {"selectYesterday:", 5, PickedDateRange::relative(-1, CalendarUnit::Day, 3)},
             {"selectThisWeek:", 0, PickedDateRange::relative(0, CalendarUnit::Week, 3)},
             {"selectThisMonth:", 0, PickedDateRange::relative(0, CalendarUnit::Month, 3)},
             {"selectThisYear:", 0, PickedDateRange::relative(0, CalendarUnit::Year, 3)},
             {"selectPastDays:", 7, PickedDateRange::pastDays(7, 0, 3)},
             {"selectPastDays:", 0, std::nullopt},
             {"selectPastDays:", -3, std::nullopt},
             {"selectPreviousDateRange:", 0, std::nullopt},
             {"", 0, std::nullopt},
         })
        EXPECT_EQ(MainWindowCommands::dateRangeForCommand(QString::fromLatin1(c.action), c.tag, 3), c.expected) << c.action << " " << c.tag;
}

// Googletest builds a new fixture, and with it a new controller, for every test, while the
// preferences are shared instances that outlive it.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The controller member is already constructed when SetUp runs, so this reset comes after
        // its constructor but before window() is first called here. Without it, a range or a
        // hidden layout stored by one test could reach the next.
        resetWindowSettings(VantryLegacy::MainAppPreferences::sharedInstance());
        controller.window();
    }

    // Searches the direct items of each top-level submenu, no deeper, and returns the first whose
    // action and tag both match, or null. The tag is needed because several items share one
    // action, such as selectPastDays: with 7 and with 30.
    std::shared_ptr<MenuItem> item(const QString &action, int tag = 0) const
    {
        for (const auto &top : controller.windowMenus()->items())
            if (top->submenu())
                for (const auto &candidate : top->submenu()->items())
                    if (candidate->actionName() == action && candidate->tag() == tag)
                        return candidate;
        return nullptr;
    }
    // Opens the item's menu as the user would, then answers the item.
    std::shared_ptr<MenuItem> validated(const QString &action, int tag = 0) const
    {
        auto found = item(action, tag);
        // Opening the menu is what brings title, state and enabling up to date, so tests ask again
        // after each change instead of relying on an earlier answer.
        if (found)
            found->menu()->simulateOpen();
        return found;
    }
    // Goes straight to the command without opening the menu, so it also runs commands whose items
    // validation has disabled. The action and tag must exist in the menus, because the result of
    // item() is dereferenced.
    void perform(const QString &action, int tag = 0) const { MainWindowCommands::perform(controller, *item(action, tag)); }

    // The helpers are const, and mutable still gives them non-const access to the controller.
    mutable MainWindowController controller;
};

TEST_F(CommandsTest, DateItemsAreCheckedForThePickersRangeAndMoveIt)
{
    // With the settings reset, the picker starts on today.
    EXPECT_EQ(validated(QStringLiteral("selectToday:"))->state(), ControlStateValue::On);
    perform(QStringLiteral("selectYesterday:"));
    EXPECT_EQ(controller.dateRangePicker()->dateRange(), PickedDateRange::relative(-1, CalendarUnit::Day));
    // Choosing a date item does two things: it moves the picker and stores the encoded range in
    // the preferences.
    EXPECT_EQ(MainAppPreferences::sharedInstance().getData(MainWindowController::dateRangeKey),
              PickedDateRange::relative(-1, CalendarUnit::Day).encode());
    EXPECT_EQ(validated(QStringLiteral("selectToday:"))->state(), ControlStateValue::Off);
    EXPECT_EQ(validated(QStringLiteral("selectYesterday:"))->state(), ControlStateValue::On);
    // Stepping works from the picker's current range, so the offset goes from -1 to 0.
    perform(QStringLiteral("selectNextDateRange:"));
    EXPECT_EQ(validated(QStringLiteral("selectToday:"))->state(), ControlStateValue::On) << "one step on from yesterday is today";
    perform(QStringLiteral("selectPastDays:"), 7);
    EXPECT_EQ(validated(QStringLiteral("selectPastDays:"), 7)->state(), ControlStateValue::On);
    // Both items have the same action, so this shows that the check mark depends on the number of
    // days as well.
    EXPECT_EQ(validated(QStringLiteral("selectPastDays:"), 30)->state(), ControlStateValue::Off);
}

TEST_F(CommandsTest, LayoutItemsCheckTheCurrentLayoutAndReachHiddenOnes)
{
    // Hiding a layout must not cut it off from the menu: tag 3 still selects it, and its item is
    // visible and checked while it is showing.
    MainAppPreferences::sharedInstance().set(QStringList{QStringLiteral("TeamsLayout")}, MainWindowController::hiddenLayoutIdentifiersKey);
    perform(QStringLiteral("selectMainWindowTab:"), 3);
    EXPECT_EQ(controller.currentContentViewController()->layout()->layoutIdentifier(), QStringLiteral("TeamsLayout"));
    const auto teams = validated(QStringLiteral("selectMainWindowTab:"), 3);
    EXPECT_EQ(teams->state(), ControlStateValue::On);
    EXPECT_FALSE(teams->isHidden());
    EXPECT_EQ(validated(QStringLiteral("selectMainWindowTab:"), 0)->state(), ControlStateValue::Off);

    // A grouping mode shows the Activities layout in that mode.
    perform(QStringLiteral("selectDetailLayoutWithMode:"), 2);
    // The layout called Activities above has the identifier DetailLayout. It is also the one
    // behind tab tag 0, so choosing a mode checks two items, the mode and the tab.
    EXPECT_EQ(controller.currentContentViewController()->layout()->layoutIdentifier(), QStringLiteral("DetailLayout"));
    EXPECT_EQ(validated(QStringLiteral("selectDetailLayoutWithMode:"), 2)->state(), ControlStateValue::On);
    EXPECT_EQ(validated(QStringLiteral("selectDetailLayoutWithMode:"), 0)->state(), ControlStateValue::Off);
    EXPECT_EQ(validated(QStringLiteral("selectMainWindowTab:"), 0)->state(), ControlStateValue::On);
}

TEST_F(CommandsTest, TimerAndTimelineItemsFollowTheWindowsState)
{
    // No timer manager without a database: nothing runs.
    const auto startOrStop = validated(QStringLiteral("startOrStopTaskActivity:"));
    EXPECT_EQ(startOrStop->title(), QStringLiteral("Start Timer…"));
    EXPECT_TRUE(startOrStop->isEnabled());
    // Switching needs a running timer, whereas starting one or adding an entry does not.
    EXPECT_FALSE(validated(QStringLiteral("switchTaskActivity:"))->isEnabled());
    EXPECT_TRUE(validated(QStringLiteral("addTaskActivity:"))->isEnabled());
    // No timeline shown: the orientation cannot be switched from the menu.
    EXPECT_FALSE(validated(QStringLiteral("toggleTimelineOrientation:"))->isEnabled());
    EXPECT_TRUE(validated(QStringLiteral("clearTimelineSelection:"))->isEnabled());
}

TEST_F(CommandsTest, ActivityCommandsWaitForTheRangesActivities)
{
    // Without a database nothing loads: rules and batch creation stay off, as does zooming a
    // timeline that is not shown.
    for (const char *action : {"reapplyAllRules:", "createTasksFromAllActivities:", "zoomTimelineIn:", "zoomTimelineOut:"})
        EXPECT_FALSE(validated(QString::fromLatin1(action))->isEnabled()) << action;
    const auto archived = validated(QStringLiteral("toggleArchivedProjectVisibilityGlobally:"));
    EXPECT_TRUE(archived->isEnabled());
    // Read before the loop below, which performs this very toggle.
    EXPECT_EQ(archived->state(), ControlStateValue::Off);
    // Performing them without anything to act on is harmless.
    for (const char *action : {"reapplyAllRules:", "createTasksFromAllActivities:", "zoomTimelineIn:", "zoomTimelineOut:",
                               "toggleArchivedProjectVisibilityGlobally:"})
        perform(QString::fromLatin1(action));
}

TEST_F(CommandsTest, TheStartTimerItemShowsTheHelpersShortcut)
{
    VantryLegacy::HelperPreferences &helper = VantryLegacy::HelperPreferences::sharedInstance();
    // The helper's preferences are shared too, so the test starts from a known state without a
    // shortcut.
    helper.setStartTaskShortcut(std::nullopt);
    // This local hides the fixture's item() for the rest of the test; validated() still reaches
    // the method.
    auto item = validated(QStringLiteral("startOrStopTaskActivity:"));
    EXPECT_TRUE(item->keyEquivalent().isEmpty());
    EXPECT_EQ(item->keyEquivalentModifierMask(), Platform::ModifierFlags());

    const Shortcuts::Shortcut shortcut(Qt::Key_T, Platform::ModifierFlag::Control | Platform::ModifierFlag::Option);
    helper.setStartTaskShortcut(shortcut.dictionary());
    item = validated(QStringLiteral("startOrStopTaskActivity:"));
    // The key arrives as a lower-case letter, with the modifiers kept apart in the mask. The same
    // shortcut read as a QKeySequence has Control as Qt::CTRL and Option as Qt::ALT.
    EXPECT_EQ(item->keyEquivalent(), QStringLiteral("t"));
    EXPECT_EQ(item->keyEquivalentModifierMask(), shortcut.modifierFlags);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));

    // A shortcut removed in the preferences leaves the item.
    helper.setStartTaskShortcut(std::nullopt);
    EXPECT_TRUE(validated(QStringLiteral("startOrStopTaskActivity:"))->keyEquivalent().isEmpty());
}

} // namespace
