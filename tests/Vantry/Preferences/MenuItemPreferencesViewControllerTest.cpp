// The Tracking pane: recording the start-task shortcut into the helper's preferences, the
// shortcut rules, the Accessibility button and help.
#include "PaneTestSupport.h"

#include "Vantry/Preferences/MenuItemPreferencesViewController.h"
#include "Vantry/Preferences/ShortcutRecorderView.h"
#include "Vantry/Preferences/ShortcutValidator.h"

#include "Frameworks/Packages/Shortcuts/Shortcut.h"
#include "Frameworks/Packages/Shortcuts/SimulatedShortcutBackend.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"

#include "Platform/AppKit/RecordingWorkspace.h"
#include "Platform/AppKit/WindowShortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include <memory>

using Platform::ModifierFlag;
using Shortcuts::Shortcut;
using VantryLegacy::HelperPreferences;
using VantryLegacy::VQHelper;

namespace {

// Drives the Tracking pane with simulated surroundings and reads the outcome back from the shared
// HelperPreferences. That object outlives the fixture, so SetUp removes the two keys the tests
// depend on. Most tests show the pane with showPaneOnce, because the pane takes up stored values,
// shortcut availability and the permission when it appears, then act on its recorder, buttons or
// check box. The validator rules are tested separately, without a pane.
class TrackingPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This override is static and ButtonsOpenTheSettingsAndTheHelpPage leaves it true, so it
        // is reset before each test rather than relied on.
        VQHelper::setAccessibilityAvailableForTesting(false);
        // With the keys gone stored() starts empty, and the idle check box shows its default,
        // which HelperCheckBoxesAreBound expects to be checked.
        removeKeys(HelperPreferences::sharedInstance(),
                   {HelperPreferences::startTaskShortcutKey, QStringLiteral("shouldSuspendTrackingUponIdle")});
        workspace.install();
        // A desktop that takes global shortcuts, unless a test says otherwise.
        keyboard.install();
    }
    // The switch installed by a test captures a local counter by reference, so it must not survive
    // that test.
    void TearDown() override { VQHelper::setAccessibilitySwitchForTesting({}); }

    // Empty for two reasons: nothing is stored, or the stored dictionary does not convert to a
    // shortcut. A test that must prove the key is gone asks startTaskShortcut() directly.
    std::optional<Shortcut> stored() const
    {
        const auto dictionary = HelperPreferences::sharedInstance().startTaskShortcut();
        return dictionary ? Shortcut::fromDictionary(*dictionary) : std::nullopt;
    }

    // These are constructed before SetUp runs and destroyed in reverse order, so the workspace and
    // the backend outlive the pane. The pane's view is loaded later, by the test, once both are
    // installed.
    Platform::RecordingWorkspace workspace;
    Shortcuts::SimulatedShortcutBackend keyboard;
    MenuItemPreferencesViewController pane;
};

TEST_F(TrackingPane, RecorderIsSetUpForTheStartTaskShortcut)
{
    pane.loadViewIfNeeded();
    ShortcutRecorderView *recorder = pane.shortcutView();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->style(), 0);
    EXPECT_EQ(recorder->maximumHeight(), 22);
    EXPECT_EQ(recorder->minimumHeight(), 22);
    // The validator decides what can be recorded at all: with the plain one, the Option-only and
    // menu shortcuts of the next test would be refused.
    ASSERT_NE(dynamic_cast<CustomShortcutValidator *>(recorder->shortcutValidator()), nullptr);
}

TEST_F(TrackingPane, RecordedChangedAndClearedShortcutsReachTheHelperPreferences)
{
    showPaneOnce(pane);
    ShortcutRecorderView *recorder = pane.shortcutView();
    // Option+T is accepted by the custom validator only, so recording it also proves which
    // validator is in use.
    const Shortcut altOnly(Qt::Key_T, ModifierFlag::Option);
    ASSERT_TRUE(recorder->recordShortcut(altOnly));
    EXPECT_EQ(stored(), altOnly);

    // A shortcut that a menu item of the application already has.
    QWidget window;
    // The window owns the action and keeps it in its action list, where ShortcutValidator would
    // find the conflict.
    auto *action = new QAction(QStringLiteral("&New Task"), &window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    window.addAction(action);
    const Shortcut menuShortcut(Qt::Key_N, ModifierFlag::Command | ModifierFlag::Control);
    ASSERT_TRUE(recorder->recordShortcut(menuShortcut));
    EXPECT_EQ(stored(), menuShortcut);

    recorder->clearShortcut();
    EXPECT_FALSE(HelperPreferences::sharedInstance().startTaskShortcut().has_value());
}

TEST_F(TrackingPane, KeysPressedWhileRecordingBecomeTheShortcut)
{
    showPaneOnce(pane);
    ShortcutRecorderView *recorder = pane.shortcutView();
    recorder->setRecording(true);
    // Ctrl alone is only the start of a combination. If the recorder ended on it, the K that
    // follows would never be recorded.
    QKeyEvent modifierOnly(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(recorder, &modifierOnly);
    EXPECT_TRUE(recorder->isRecording());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(recorder, &press);
    EXPECT_FALSE(recorder->isRecording());
    ASSERT_TRUE(stored().has_value());
    // Qt's Ctrl counts as Command here, so pressing Ctrl+Shift+K has to match Command+Shift+K.
    EXPECT_TRUE(stored()->matches(Shortcut(Qt::Key_K, ModifierFlag::Command | ModifierFlag::Shift)));

    recorder->setRecording(true);
    // Ctrl+Shift+K is still stored at this point, so the empty result below comes from Backspace,
    // which clears the shortcut instead of being recorded as one.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(recorder, &erase);
    EXPECT_FALSE(stored().has_value());
}

TEST_F(TrackingPane, WhileRecordingEscapeEndsTheRecordingNotTheWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(pane.view());
    Platform::closeWithKeyboard(&window);
    window.show();
    // Qt runs a window's keyboard shortcuts only while that window is active, so without this wait
    // the second Escape could go unanswered.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ShortcutRecorderView *recorder = pane.shortcutView();
    recorder->setRecording(true);
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(window.isVisible()) << "the recorder took the key";
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "once it no longer records the key closes the window";
    // The layout made the view a child of the local window, which is destroyed before the
    // fixture's pane. Left there, the view would be deleted while the pane still refers to it.
    layout->removeWidget(pane.view());
    pane.view()->setParent(nullptr);
}

TEST_F(TrackingPane, StoredShortcutChangedElsewhereShowsAtTheNextShowing)
{
    showPaneOnce(pane);
    EXPECT_FALSE(pane.shortcutView()->shortcutValue().has_value());
    const Shortcut shortcut(Qt::Key_F6, {});
    // Written past the recorder, so the pane can only learn of it by reading the preferences again
    // when it next appears.
    HelperPreferences::sharedInstance().setStartTaskShortcut(shortcut.dictionary());
    showPaneOnce(pane);
    EXPECT_EQ(pane.shortcutView()->shortcutValue(), shortcut);
}

TEST_F(TrackingPane, WhereNoGlobalShortcutCanBeTakenThePaneSaysSoInsteadOfRecording)
{
    const QString note = QStringLiteral(
        "This desktop lets no program take a global shortcut, so a shortcut recorded here would never start a task. Global "
        "shortcuts work on X11, and on Wayland where the desktop portal offers them.");
    // A local whose address becomes the shared backend inside the loop; keyboard.install() further
    // down takes its place before this object ends.
    Shortcuts::UnavailableShortcutBackend nothing;
    // No portal and no X11 display: what the program finds by itself here.
    for (Shortcuts::ShortcutBackend *backend :
         {static_cast<Shortcuts::ShortcutBackend *>(nullptr), static_cast<Shortcuts::ShortcutBackend *>(&nothing)}) {
        Shortcuts::ShortcutBackend::setShared(backend);
        // A new pane for each backend, so the second round cannot pass on a label or disabled
        // recorder left by the first.
        MenuItemPreferencesViewController unavailable;
        showPaneOnce(unavailable);
        EXPECT_FALSE(unavailable.globalShortcutsAvailable());
        EXPECT_FALSE(unavailable.shortcutView()->isEnabled());
        ASSERT_NE(unavailable.shortcutUnavailableLabel(), nullptr);
        EXPECT_FALSE(unavailable.shortcutUnavailableLabel()->isHidden());
        EXPECT_EQ(unavailable.shortcutUnavailableLabel()->text(), note);
        EXPECT_EQ(unavailable.shortcutUnavailableLabel()->accessibleName(), note);
        // Keys pressed on the recorder record nothing.
        unavailable.shortcutView()->setFocus();
        // sendEvent delivers straight to the recorder, so the check does not depend on focus,
        // which a disabled widget does not accept.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::sendEvent(unavailable.shortcutView(), &press);
        EXPECT_FALSE(stored().has_value());
    }

    // The desktop gains them (a portal started): the next showing offers the recorder again.
    keyboard.install();
    showPaneOnce(pane);
    EXPECT_TRUE(pane.shortcutView()->isEnabled());
    EXPECT_TRUE(pane.shortcutUnavailableLabel()->isHidden());
}

TEST(ShortcutRules, WhatEachValidatorAccepts)
{
    struct Case {
        Shortcut shortcut;
        bool plain;
        bool custom;
    };
    // Option+T and Option+Shift+T are where the two validators differ. T and Shift+T are refused
    // by both, F5 passes without a modifier, and key code 0 is no key, whatever the modifiers.
    const QList<Case> cases{
        {Shortcut(Qt::Key_T, ModifierFlag::Option), false, true},
        {Shortcut(Qt::Key_T, ModifierFlag::Option | ModifierFlag::Shift), false, true},
        {Shortcut(Qt::Key_T, ModifierFlag::Command | ModifierFlag::Control), true, true},
        {Shortcut(Qt::Key_F5, {}), true, true},
        {Shortcut(Qt::Key_T, {}), false, false},
        {Shortcut(Qt::Key_T, ModifierFlag::Shift), false, false},
        {Shortcut(0, ModifierFlag::Command), false, false},
    };
    ShortcutValidator plain;
    CustomShortcutValidator custom;
    // Runs before the Quit action exists, so these verdicts come from the key and its modifiers
    // alone.
    for (const Case &c : cases) {
        EXPECT_EQ(plain.isShortcutValid(c.shortcut), c.plain) << c.shortcut.description().toStdString();
        EXPECT_EQ(custom.isShortcutValid(c.shortcut), c.custom) << c.shortcut.description().toStdString();
    }

    QWidget window;
    auto *action = new QAction(QStringLiteral("&Quit"), &window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    window.addAction(action);
    // The same modifiers passed both validators with T above. With Q the plain one refuses them,
    // because the menu item has Ctrl+Q, and its explanation names that item.
    const Shortcut quit(Qt::Key_Q, ModifierFlag::Command | ModifierFlag::Control);
    QString explanation;
    EXPECT_FALSE(plain.isShortcutValid(quit, &explanation));
    EXPECT_TRUE(explanation.contains(QStringLiteral("Quit")));
    EXPECT_TRUE(custom.isShortcutValid(quit));
}

TEST_F(TrackingPane, RefusedShortcutLeavesTheStoredOne)
{
    showPaneOnce(pane);
    const Shortcut kept(Qt::Key_T, ModifierFlag::Option);
    ASSERT_TRUE(pane.shortcutView()->recordShortcut(kept));
    // Shift+T fails the custom rules too, so Option+T must remain stored and the recorder must
    // hold a reason to show.
    EXPECT_FALSE(pane.shortcutView()->recordShortcut(Shortcut(Qt::Key_T, ModifierFlag::Shift)));
    EXPECT_FALSE(pane.shortcutView()->lastRefusal().isEmpty());
    EXPECT_EQ(stored(), kept);
}

TEST_F(TrackingPane, AccessibilityButtonTitleFollowsThePermission)
{
    pane.loadViewIfNeeded();
    // Read before the first showing, so the next check proves that appearing without the
    // permission leaves the title alone.
    const QString initial = pane.accessibilityPreferencesButton()->text();
    showPaneOnce(pane);
    EXPECT_EQ(pane.accessibilityPreferencesButton()->text(), initial);

    VQHelper::setAccessibilityAvailableForTesting(true);
    // The pane reports the permission at once, but the title is checked only after another
    // showing.
    EXPECT_TRUE(pane.accessibilityAvailable());
    showPaneOnce(pane);
    EXPECT_EQ(pane.accessibilityPreferencesButton()->text(), QStringLiteral("Accessibility is enabled"));
    // Once set it stays.
    VQHelper::setAccessibilityAvailableForTesting(false);
    showPaneOnce(pane);
    EXPECT_EQ(pane.accessibilityPreferencesButton()->text(), QStringLiteral("Accessibility is enabled"));
}

TEST_F(TrackingPane, ButtonsOpenTheSettingsAndTheHelpPage)
{
    VQHelper::setAccessibilityAvailableForTesting(true);
    // The button switches the desktop's accessibility support on for applications.
    int switches = 0;
    VQHelper::setAccessibilitySwitchForTesting([&] {
        ++switches;
        return true;
    });
    showPaneOnce(pane);
    // The switch runs although the permission is already reported as available.
    pane.accessibilityPreferencesButton()->click();
    EXPECT_EQ(switches, 1);

    pane.view()->findChild<QPushButton *>(QStringLiteral("accessibilityHelpButton"))->click();
    // Exactly one call also shows that the click on the settings button opened nothing through the
    // workspace.
    ASSERT_EQ(workspace.calls().size(), 1);
    const QUrl url = workspace.calls().first().url;
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/help/accessibility"));
    EXPECT_EQ(url.query(), QStringLiteral("utm_source=app&utm_campaign=accessibilityHelp&utm_medium=link"));
}

TEST_F(TrackingPane, HelperCheckBoxesAreBound)
{
    showPaneOnce(pane);
    auto *suspend = pane.view()->findChild<QCheckBox *>(QStringLiteral("shouldSuspendTrackingUponIdleCheckBox"));
    ASSERT_NE(suspend, nullptr);
    // Nothing is stored yet, so this is the default. The click must store false at once, and true
    // set from outside must show after the next appearance.
    EXPECT_TRUE(suspend->isChecked());
    suspend->click();
    EXPECT_FALSE(HelperPreferences::sharedInstance().shouldSuspendTrackingUponIdle());
    HelperPreferences::sharedInstance().setShouldSuspendTrackingUponIdle(true);
    showPaneOnce(pane);
    EXPECT_TRUE(suspend->isChecked());
}

} // namespace
