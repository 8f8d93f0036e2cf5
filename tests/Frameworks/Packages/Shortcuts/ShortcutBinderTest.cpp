/*
 * Checks that a binder keeps the shortcut registered with its backend in step with the value
 * stored under a defaults key. A test writes a shortcut's dictionary to the defaults, the binder
 * reads it and registers it with a simulated keyboard, and pressing it there runs the bound
 * action. No event loop runs in between, so changes must take effect before setValue or
 * removeObject returns.
 */
#include "Frameworks/Packages/Shortcuts/ShortcutBinder.h"
#include "Frameworks/Packages/Shortcuts/SimulatedShortcutBackend.h"

#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Platform::ModifierFlag;
using Shortcuts::Shortcut;

const QString key = QStringLiteral("startTaskShortcut");

class ShortcutBinderTest : public ::testing::Test {
protected:
    static QString freshDomain()
    {
        static std::atomic<int> counter{0};
        return QStringLiteral("test.shortcuts.binder.%1").arg(counter++);
    }

    // The order of these members matters: the binder is given the defaults and the keyboard, so it
    // is declared after them and destroyed before them.
    Platform::UserDefaults defaults{freshDomain()};
    Shortcuts::SimulatedShortcutBackend keyboard;
    Shortcuts::ShortcutBinder binder{defaults, &keyboard};
    int presses = 0;
};

TEST_F(ShortcutBinderTest, TheStoredShortcutRunsTheAction)
{
    const Shortcut shortcut(Qt::Key_T, ModifierFlag::Command);
    defaults.setValue(key, shortcut.dictionary());
    binder.bindShortcutWithDefaultsKey(key, [this] { ++presses; });
    EXPECT_EQ(binder.boundShortcut(key), shortcut);
    EXPECT_TRUE(binder.isShortcutActive(key));
    // press returns how many actions it ran: 1 for the stored shortcut, and 0 below for the same
    // key with another modifier.
    EXPECT_EQ(keyboard.press(shortcut), 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(keyboard.press(Shortcut(Qt::Key_T, ModifierFlag::Option)), 0);
}

// Binding comes before anything is stored, so an empty key is a valid start: nothing is registered
// until a value arrives. Each later value replaces the one before, which is why the lists hold a
// single shortcut.
TEST_F(ShortcutBinderTest, FollowsChangesOfTheStoredValue)
{
    binder.bindShortcutWithDefaultsKey(key, [this] { ++presses; });
    EXPECT_FALSE(binder.boundShortcut(key)) << "nothing stored yet";
    EXPECT_TRUE(keyboard.registeredShortcuts().isEmpty());

    const Shortcut first(Qt::Key_T, ModifierFlag::Command);
    const Shortcut second(Qt::Key_K, ModifierFlag::Command | ModifierFlag::Shift);
    defaults.setValue(key, first.dictionary());
    EXPECT_EQ(keyboard.registeredShortcuts(), QList<Shortcut>{first});
    defaults.setValue(key, second.dictionary());
    EXPECT_EQ(keyboard.registeredShortcuts(), QList<Shortcut>{second});
    EXPECT_EQ(keyboard.press(first), 0);
    EXPECT_EQ(keyboard.press(second), 1);

    defaults.removeObject(key);
    EXPECT_TRUE(keyboard.registeredShortcuts().isEmpty());
    EXPECT_FALSE(binder.boundShortcut(key));
}

TEST_F(ShortcutBinderTest, ATransformerDecidesTheShortcut)
{
    struct WithShift final : Shortcuts::ShortcutValueTransformer {
        std::optional<Shortcut> transformedValue(const std::optional<QVariant> &stored) const override
        {
            auto shortcut = Shortcut::fromStoredValue(stored);
            if (shortcut)
                shortcut->modifierFlags |= ModifierFlag::Shift;
            return shortcut;
        }
    };
    // The options are set before binding, so the first read of the stored value already goes
    // through the transformer.
    binder.setBindingOptions({std::make_shared<WithShift>()});
    defaults.setValue(key, Shortcut(Qt::Key_T, ModifierFlag::Command).dictionary());
    binder.bindShortcutWithDefaultsKey(key, [this] { ++presses; });
    EXPECT_EQ(binder.boundShortcut(key), Shortcut(Qt::Key_T, ModifierFlag::Command | ModifierFlag::Shift));
}

// A shortcut can be bound without being active: boundShortcut reports what the stored value asks
// for, isShortcutActive whether the backend accepted it.
TEST_F(ShortcutBinderTest, AShortcutHeldElsewhereIsNotActive)
{
    const Shortcut shortcut(Qt::Key_T, ModifierFlag::Command);
    keyboard.setTakenByOtherProgram(shortcut);
    defaults.setValue(key, shortcut.dictionary());
    binder.bindShortcutWithDefaultsKey(key, [this] { ++presses; });
    EXPECT_EQ(binder.boundShortcut(key), shortcut);
    EXPECT_FALSE(binder.isShortcutActive(key));
}

TEST_F(ShortcutBinderTest, RebindingAndBreaking)
{
    const Shortcut shortcut(Qt::Key_T, ModifierFlag::Command);
    defaults.setValue(key, shortcut.dictionary());
    int other = 0;
    binder.bindShortcutWithDefaultsKey(key, [this] { ++presses; });
    // A second binding for the same key replaces the first. One press therefore runs one action,
    // the newer one, and presses stays at 0.
    binder.bindShortcutWithDefaultsKey(key, [&other] { ++other; });
    EXPECT_EQ(keyboard.press(shortcut), 1);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(other, 1);

    binder.breakBindingWithDefaultsKey(key);
    EXPECT_TRUE(keyboard.registeredShortcuts().isEmpty());
    // Storing a new value after the break would register Command+K again if the binder were still
    // observing the key.
    defaults.setValue(key, Shortcut(Qt::Key_K, ModifierFlag::Command).dictionary());
    EXPECT_TRUE(keyboard.registeredShortcuts().isEmpty()) << "a broken binding no longer follows the key";
}

} // namespace
