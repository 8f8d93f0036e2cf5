/*
 * Tests the menu model and its rendering as a QMenu or a menu bar. A Controller acts as both
 * delegate and validator and writes callbacks and executed actions into one log, so the tests can
 * check their order. Some tests open the model with simulateOpen and read the resulting item
 * states; others pop up the real QMenu or send key presses and look at the QActions. Throughout,
 * validation runs just before an item is shown or triggered, and its answer decides whether the
 * item is enabled. The last test maps key equivalents to Qt shortcuts on their own.
 */
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuDelegate.h"
#include "Platform/AppKit/MenuItemValidation.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace Platform;

namespace {

// Records the menu's life and validates by action name, the way the programs' delegates do.
class Controller : public MenuDelegate, public MenuItemValidation {
public:
    // Shared by the delegate callbacks, the validator and the item actions, which add "ran:"
    // entries, so one list shows the order across all three.
    QStringList log;
    bool timerRuns = false;

    void menuNeedsUpdate(Menu &) override { log << "needsUpdate"; }
    void menuWillOpen(Menu &) override { log << "willOpen"; }
    void menuDidClose(Menu &) override { log << "didClose"; }

    // The return value becomes the item's enabled state, while title, shortcut, image, visibility
    // and check mark are changed on the item itself during the call.
    bool validateMenuItem(MenuItem &item) override
    {
        log << "validate:" + item.actionName();
        if (item.actionName() == "startTask:") {
            item.setTitle(timerRuns ? "Switch Timer…" : "Start Timer…");
            // An empty key equivalent removes the shortcut, so Ctrl+T is free for another item
            // while the timer runs.
            item.setKeyEquivalent(timerRuns ? "" : "t");
            item.setImage(SymbolImage::named("custom.clock.badge.play"));
            return true;
        }
        if (item.actionName() == "stopTask:") {
            item.setHidden(!timerRuns);
            return true;
        }
        if (item.actionName() == "toggleAskAfterIdle:") {
            // Checked and disabled at once, to show that the mark and the enabled state are
            // independent.
            item.setState(ControlStateValue::On);
            return false;
        }
        return true;
    }
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One object fills both roles, but they are set separately: the delegate hears about
        // opening and closing, the validator is asked about items.
        menu->setDelegate(&controller);
        menu->setItemValidator(&controller);
        // The order of these calls fixes the indexes used below: start 0, stop 1, separator 2,
        // askAfterIdle 3, info 4. The last has no action and is therefore never sent to the
        // validator.
        start = menu->addItem("Start Timer…", "startTask:", [this](MenuItem &) { controller.log << "ran:startTask"; });
        stop = menu->addItem("Stop Timer", "stopTask:", [this](MenuItem &) { controller.log << "ran:stopTask"; });
        menu->addSeparator();
        askAfterIdle = menu->addItem("Ask after Idle", "toggleAskAfterIdle:", [](MenuItem &) {});
        info = menu->addItem("3 h 20 min today");
    }

    std::shared_ptr<Menu> menu = Menu::create("Status");
    Controller controller;
    std::shared_ptr<MenuItem> start, stop, askAfterIdle, info;
};

TEST_F(MenuTest, OpeningUpdatesThenValidatesThenReportsTheVisibleItems)
{
    // Returns only the visible items, so with stop hidden the five items give four states and
    // everything after start moves up by one: separator 1, askAfterIdle 2, info 3.
    const auto states = menu->simulateOpen();
    EXPECT_EQ(controller.log,
              QStringList({"needsUpdate", "willOpen", "validate:startTask:", "validate:stopTask:", "validate:toggleAskAfterIdle:"}));
    // The stop item hides itself while no timer runs; the separator stays.
    ASSERT_EQ(states.size(), 4);
    EXPECT_EQ(states[0].title, "Start Timer…");
    EXPECT_EQ(states[0].keyEquivalent, "t");
    // No modifier was ever set; Command is what a key equivalent gets by default.
    EXPECT_EQ(states[0].keyEquivalentModifierMask, ModifierFlags(ModifierFlag::Command));
    EXPECT_EQ(states[0].symbolName, "custom.clock.badge.play");
    EXPECT_TRUE(states[1].isSeparator);
    EXPECT_FALSE(states[2].enabled);
    EXPECT_EQ(states[2].state, ControlStateValue::On);
    // An item without an action only displays information.
    EXPECT_EQ(states[3].title, "3 h 20 min today");
    EXPECT_FALSE(states[3].enabled);

    menu->simulateClose();
    // Closing a menu that is already closed must not notify the delegate again.
    menu->simulateClose();
    EXPECT_EQ(controller.log.count("didClose"), 1);
}

TEST_F(MenuTest, RealMenuValidatesJustBeforeItShowsAndRendersTheResult)
{
    QMenu *rendered = menu->qmenu();
    controller.timerRuns = true;
    stop->setKeyEquivalent("t");
    // Neither building the QMenu nor changing an item validates; that waits until the menu is
    // about to show.
    EXPECT_TRUE(controller.log.isEmpty());

    rendered->popup(QPoint(10, 10));
    ASSERT_TRUE(VantryTest::waitFor([&] { return rendered->isVisible(); }));
    EXPECT_EQ(controller.log.mid(0, 3), QStringList({"needsUpdate", "willOpen", "validate:startTask:"}));

    // Unlike simulateOpen, the rendered menu keeps hidden items as invisible actions, so the count
    // is five whatever the timer does and the indexes match the model.
    const auto actions = rendered->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), "Switch Timer…");
    // Start gave up "t" during validation, leaving the shortcut to stop, whose action is checked
    // below.
    EXPECT_TRUE(actions[0]->shortcut().isEmpty());
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_TRUE(actions[1]->isVisible());
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_FALSE(actions[3]->isEnabled());
    // The On state is what makes the action checkable.
    EXPECT_TRUE(actions[3]->isCheckable());
    EXPECT_TRUE(actions[3]->isChecked());
    EXPECT_FALSE(actions[4]->isEnabled());

    rendered->hide();
    ASSERT_TRUE(VantryTest::waitFor([&] { return controller.log.contains("didClose"); }));

    // Hidden reaches the rendered menu at the next opening, when the timer has stopped.
    controller.timerRuns = false;
    rendered->popup(QPoint(10, 10));
    ASSERT_TRUE(VantryTest::waitFor([&] { return rendered->isVisible(); }));
    // The list was fetched before the second opening, so this also shows that the same QAction
    // objects are updated rather than replaced.
    EXPECT_FALSE(actions[1]->isVisible());
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    rendered->hide();
}

TEST_F(MenuTest, ChangesAfterRenderingReachTheQMenu)
{
    QMenu *rendered = menu->qmenu();
    info->setTitle("R&D: 2 h");
    info->setToolTip("Today so far");
    info->setIndentationLevel(1);
    askAfterIdle->setState(ControlStateValue::Mixed);
    auto extra = MenuItem::create("Quit", "askToQuit:", {}, "q");
    // Inserting at 1 pushes stop to 2, and removing stop then closes the gap, leaving start 0,
    // Quit 1, separator 2, askAfterIdle 3, info 4.
    menu->insertItem(extra, 1);
    menu->removeItem(*stop);

    const auto actions = rendered->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[1]->text(), "Quit");
    EXPECT_EQ(actions[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // A removed item loses its action and its link to the menu, though the fixture's shared
    // pointer keeps the item itself alive.
    EXPECT_EQ(stop->qaction(), nullptr);
    EXPECT_EQ(stop->menu(), nullptr);
    // "&" is text, not a mnemonic; indentation leads the title.
    EXPECT_TRUE(actions[4]->text().endsWith("R&&D: 2 h"));
    // The surplus length is the indentation prefix; its exact characters are left open.
    EXPECT_GT(actions[4]->text().size(), QString("R&&D: 2 h").size());
    EXPECT_EQ(actions[4]->toolTip(), "Today so far");
    // A mixed state has no counterpart on a QAction, so it shows as checkable but unchecked.
    EXPECT_TRUE(actions[3]->isCheckable());
    EXPECT_FALSE(actions[3]->isChecked());
}

// Triggering works without opening the menu, because trigger asks the validator itself and returns
// false without running the action when the item ends up hidden or disabled.
TEST_F(MenuTest, TriggerValidatesFirstAndRunsOnlyEnabledShownItems)
{
    EXPECT_TRUE(start->trigger());
    // Hidden by its validation while no timer runs.
    EXPECT_FALSE(stop->trigger());
    EXPECT_FALSE(askAfterIdle->trigger());
    EXPECT_EQ(controller.log.filter("ran:"), QStringList({"ran:startTask"}));

    controller.timerRuns = true;
    // The same item runs now only because the fresh validation shows it again; nothing else was
    // reset in between.
    EXPECT_TRUE(stop->trigger());
    EXPECT_EQ(controller.log.filter("ran:"), QStringList({"ran:startTask", "ran:stopTask"}));
}

TEST_F(MenuTest, TriggeringTheRenderedActionRunsTheItemAndKeepsTheModelsCheckMark)
{
    int ran = 0;
    auto toggle = menu->addItem("Launch at Login", "toggleAutomaticLaunch:", [&](MenuItem &) { ++ran; });
    toggle->setState(ControlStateValue::On);
    menu->qmenu();
    // QAction flips its own check mark before the handler runs. The handler leaves the model at
    // On, so the action has to be set back from the model afterwards.
    toggle->qaction()->trigger();
    EXPECT_EQ(ran, 1);
    // Qt unchecks a checkable action on its own; the model still says on.
    EXPECT_TRUE(toggle->qaction()->isChecked());
}

// Each step adds a validator with the opposite answer to the one before, so the enabled state
// shows which one was asked: none gives true, application delegate false, menu true, item false.
TEST_F(MenuTest, ValidatorPrecedenceIsItemThenMenuThenApplicationDelegate)
{
    struct Fixed : MenuItemValidation {
        bool answer;
        explicit Fixed(bool a) : answer(a) { }
        bool validateMenuItem(MenuItem &) override { return answer; }
    };
    // Implements both interfaces in one object. It is handed over only as the application's
    // delegate, yet its validation must still be found.
    struct ValidatingDelegate : ApplicationDelegate, MenuItemValidation {
        bool validateMenuItem(MenuItem &) override { return false; }
    };

    Menu plain;
    auto item = plain.addItem("Anything", "anything:", [](MenuItem &) {});
    plain.update();
    EXPECT_TRUE(item->isEnabled()); // nobody objects

    Application app;
    ValidatingDelegate appDelegate;
    app.setDelegate(&appDelegate);
    Application::setShared(&app);
    plain.update();
    EXPECT_FALSE(item->isEnabled());

    Fixed menuLevel(true);
    plain.setItemValidator(&menuLevel);
    plain.update();
    EXPECT_TRUE(item->isEnabled());

    Fixed itemLevel(false);
    item->setValidator(&itemLevel);
    plain.update();
    EXPECT_FALSE(item->isEnabled());
    // The application is a local object, so the shared pointer has to be cleared before it goes
    // away or later tests would validate against a dead object.
    Application::setShared(nullptr);
}

TEST_F(MenuTest, ManualEnablingWhenAutoenablingIsOff)
{
    // With automatic enabling off the validator is not consulted, so start stays disabled and info
    // stays enabled even though it has no action.
    menu->setAutoenablesItems(false);
    start->setEnabled(false);
    info->setEnabled(true);
    const auto states = menu->simulateOpen();
    EXPECT_FALSE(states[0].enabled);
    // Taken from the end because stop is not hidden without validation, which shifts the indexes.
    EXPECT_TRUE(states.last().enabled);
    EXPECT_FALSE(controller.log.contains("validate:startTask:"));
}

TEST_F(MenuTest, SubmenusRenderAsNestedMenusAndValidateWhenTheyOpen)
{
    auto pause = menu->addItem("Pause Tracking");
    auto sub = Menu::create();
    sub->addItem("For 15 Minutes", "pauseTrackingFor:", [](MenuItem &) {})->setTag(900);
    pause->setSubmenu(sub);
    // Attaching the submenu also sets the link back to its parent, and the inherited validator
    // below depends on that link.
    EXPECT_EQ(sub->supermenu(), menu.get());
    EXPECT_EQ(sub->itemWithTag(900)->title(), "For 15 Minutes");

    // The item opens its submenu, so it is enabled though it has no action.
    menu->simulateOpen();
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_EQ(pause->qaction(), nullptr); // nothing rendered yet

    menu->qmenu();
    ASSERT_NE(pause->qaction(), nullptr);
    // Rendering the parent renders the submenu too, and both paths lead to the same QMenu.
    EXPECT_EQ(pause->qaction()->menu<QMenu *>(), sub->qmenu());
    controller.log.clear();
    sub->simulateOpen();
    // Validation inherits the supermenu's validator.
    EXPECT_EQ(controller.log, QStringList({"validate:pauseTrackingFor:"}));
}

TEST_F(MenuTest, AnItemMovesBetweenMenus)
{
    Menu other;
    // An item belongs to one menu at a time, so adding it here takes it out of its former menu
    // without an explicit removal.
    other.addItem(start);
    EXPECT_EQ(menu->indexOfItem(*start), -1);
    EXPECT_EQ(other.indexOfItem(*start), 0);
    EXPECT_EQ(start->menu(), &other);
    EXPECT_EQ(menu->itemWithTitle("Stop Timer"), stop);
    menu->removeAllItems();
    EXPECT_EQ(menu->numberOfItems(), 0);
    EXPECT_EQ(info->menu(), nullptr);
}

TEST_F(MenuTest, MenuBarShowsTheTopLevelItemsAndFollowsChanges)
{
    Menu main;
    auto file = main.addItem("File");
    auto fileMenu = Menu::create("File");
    fileMenu->addItem(
        "Import Backup…", "importBackup:", [](MenuItem &) {}, "o");
    file->setSubmenu(fileMenu);
    QMenuBar bar;
    main.attachToMenuBar(&bar);
    ASSERT_EQ(bar.actions().size(), 1);
    EXPECT_EQ(bar.actions()[0]->text(), "File");
    // Both the new item and its submenu come after the bar was attached, so the bar has to follow
    // later changes instead of copying the menu once.
    main.addItem("Edit")->setSubmenu(Menu::create("Edit"));
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(bar.actions()[1]->text(), "Edit");
}

// A validation answer that the test changes between key presses.
class Switch final : public MenuItemValidation {
public:
    bool allowed = false;
    bool validateMenuItem(MenuItem &) override { return allowed; }
};

TEST(MenuKeyEquivalentTest, AShortcutFindsItsItemAsValidationSaysNowNotAsAtTheLastOpening)
{
    Switch validation;
    QMainWindow window;
    auto *focus = new QWidget(&window);
    focus->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(focus);
    Menu main;
    auto edit = Menu::create("Edit");
    edit->setItemValidator(&validation);
    int runs = 0;
    auto redo = edit->addItem("Redo", "redo:", [&](MenuItem &) { ++runs; });
    // Shortcuts of their own in place of a key equivalent, each one answered.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence()});
    EXPECT_EQ(redo->shortcuts().size(), 2) << "an empty shortcut is none";
    main.addItem("Edit")->setSubmenu(edit);
    main.attachToMenuBar(window.menuBar());
    // Qt delivers shortcuts only within the active window, so the window is shown and activated
    // and a child widget takes the focus before keys are sent.
    window.show();
    QApplication::setActiveWindow(&window);
    focus->setFocus();
    ASSERT_TRUE(redo->qaction());
    EXPECT_EQ(redo->qaction()->shortcuts(), redo->shortcuts());

    // The menu opened while there was nothing to redo.
    edit->simulateOpen();
    edit->simulateClose();
    ASSERT_FALSE(redo->isEnabled());
    validation.allowed = true;
    QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(runs, 1) << "the shortcut found the item disabled from the last opening";
    QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(runs, 2);
    // The reverse case: the item is still enabled from the last key press, and the new answer has
    // to stop it.
    validation.allowed = false;
    QTest::keyClick(focus, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(runs, 2) << "nor does an item enabled at the last opening run once validation says no";
}

TEST(MenuItemKeySequenceTest, KeyEquivalentsBecomeQtShortcuts)
{
    struct Case {
        QString key;
        ModifierFlags mask;
        QKeySequence expected;
    };
    // Command and Control both become Ctrl. An uppercase "Q" adds Shift without it being in the
    // mask, control characters and the code points from 0xF700 stand for named keys, and an empty
    // key gives no shortcut even with a modifier.
    const Case cases[] = {
        {"q", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Q", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q)},
        {",", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"1", ModifierFlag::Command | ModifierFlag::Option, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)},
        {"e", ModifierFlag::Control | ModifierFlag::Shift, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
        {"\r", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"\x1b", {}, QKeySequence(Qt::Key_Escape)},
        {"\x7f", ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_Backspace)},
        {QString(QChar(0xF700)), ModifierFlag::Command, QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {QString(QChar(0xF705)), {}, QKeySequence(Qt::Key_F2)},
        {"", ModifierFlag::Command, QKeySequence()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MenuItem::keySequence(c.key, c.mask), c.expected)
            << c.key.toStdString() << " → " << MenuItem::keySequence(c.key, c.mask).toString().toStdString();
    }
}

} // namespace
