/*
 * Checks the shortcut value itself and its translation for X11, without a display or an event
 * loop. The first tests cover the stored dictionary, in both directions and with malformed input;
 * the others cover the menu text, the comparison of shortcuts, and the keysyms and modifier masks
 * for key grabs.
 */
#include "Frameworks/Packages/Shortcuts/Shortcut.h"
#include "Frameworks/Packages/Shortcuts/X11ShortcutBackend.h"

#include <gtest/gtest.h>

namespace {

using Platform::ModifierFlag;
using Platform::ModifierFlags;
using Shortcuts::Shortcut;

// Each shortcut goes out to a dictionary and back by both readers, the one taking a map and the
// one taking a stored QVariant. The samples run from no modifiers to all four at once.
TEST(Shortcut, StoredFormRoundTrips)
{
    const QList<Shortcut> shortcuts{
        {Qt::Key_T, ModifierFlag::Command},
        {Qt::Key_F5, ModifierFlag::Shift | ModifierFlag::Option},
        {Qt::Key_Space, ModifierFlag::Control | ModifierFlag::Command | ModifierFlag::Option | ModifierFlag::Shift},
        {Qt::Key_1, {}},
    };
    for (const Shortcut &shortcut : shortcuts) {
        SCOPED_TRACE(shortcut.description().toStdString());
        EXPECT_EQ(Shortcut::fromDictionary(shortcut.dictionary()), shortcut);
        EXPECT_EQ(Shortcut::fromStoredValue(QVariant(shortcut.dictionary())), shortcut);
    }
    // The bits the preferences keep: Command is 1 << 20.
    EXPECT_EQ(Shortcut(Qt::Key_T, ModifierFlag::Command).dictionary().value(QStringLiteral("modifierFlags")).toLongLong(), 1 << 20);
    // Built by hand instead of by dictionary(), so a change made to writer and reader alike, which
    // a round trip would not notice, still fails here.
    EXPECT_EQ(Shortcut::fromDictionary({{QStringLiteral("keyCode"), int(Qt::Key_T)}, {QStringLiteral("modifierFlags"), 1 << 20}}),
              Shortcut(Qt::Key_T, ModifierFlag::Command));
}

// A stored value counts only if it is a map with a positive numeric keyCode. Anything else reads
// as no shortcut, without an error.
TEST(Shortcut, WhatIsNoShortcut)
{
    const QList<std::pair<const char *, std::optional<QVariant>>> cases{
        {"nothing stored", std::nullopt},
        {"a text", QVariant(QStringLiteral("Ctrl+T"))},
        {"no key", QVariant(QVariantMap{{QStringLiteral("modifierFlags"), 1 << 20}})},
        {"a key of zero", QVariant(QVariantMap{{QStringLiteral("keyCode"), 0}})},
        {"a negative key", QVariant(QVariantMap{{QStringLiteral("keyCode"), -4}})},
        {"a key that is no number", QVariant(QVariantMap{{QStringLiteral("keyCode"), QStringLiteral("T")}})},
    };
    for (const auto &[name, stored] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Shortcut::fromStoredValue(stored));
    }
}

// Letters are lower case, as an upper-case one would imply Shift in a menu. F1 and Up are the
// private-use characters that macOS menus use for such keys, and a key without an equivalent gives
// an empty string.
TEST(Shortcut, KeyEquivalentsAsMenusShowThem)
{
    const QList<std::pair<int, QString>> cases{
        {Qt::Key_T, QStringLiteral("t")},
        {Qt::Key_7, QStringLiteral("7")},
        {Qt::Key_Comma, QStringLiteral(",")},
        {Qt::Key_F1, QString(QChar(char16_t(0xF704)))},
        {Qt::Key_Up, QString(QChar(char16_t(0xF700)))},
        {Qt::Key_Return, QStringLiteral("\r")},
        {Qt::Key_Space, QStringLiteral(" ")},
        {Qt::Key_VolumeUp, QString()},
    };
    for (const auto &[key, expected] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Shortcut(key, ModifierFlag::Command).keyEquivalent(), expected);
    }
}

// matches treats Command and Control as the same modifier, alone or together, while an extra Shift
// or another key still makes a difference.
TEST(Shortcut, CommandAndControlAreOneKey)
{
    EXPECT_TRUE(Shortcut(Qt::Key_T, ModifierFlag::Command).matches(Shortcut(Qt::Key_T, ModifierFlag::Control)));
    EXPECT_TRUE(Shortcut(Qt::Key_T, ModifierFlag::Command).matches(Shortcut(Qt::Key_T, ModifierFlag::Command | ModifierFlag::Control)));
    EXPECT_FALSE(Shortcut(Qt::Key_T, ModifierFlag::Command).matches(Shortcut(Qt::Key_T, ModifierFlag::Command | ModifierFlag::Shift)));
    EXPECT_FALSE(Shortcut(Qt::Key_T, ModifierFlag::Command).matches(Shortcut(Qt::Key_Y, ModifierFlag::Command)));
}

TEST(X11ShortcutBackend, KeysAndModifiers)
{
    using Shortcuts::X11ShortcutBackend;
    // Qt numbers the T key as upper-case 0x54, whereas the keysym is lower-case t, 0x74. A result
    // of 0, as for VolumeUp below, means there is no keysym to grab.
    EXPECT_EQ(X11ShortcutBackend::keysymForKey(Qt::Key_T), 0x74u); // XK_t
    EXPECT_EQ(X11ShortcutBackend::keysymForKey(Qt::Key_F5), 0xffc2u);
    EXPECT_EQ(X11ShortcutBackend::keysymForKey(Qt::Key_5), 0x35u);
    EXPECT_EQ(X11ShortcutBackend::keysymForKey(Qt::Key_VolumeUp), 0u);
    EXPECT_EQ(X11ShortcutBackend::modifierMaskForFlags(ModifierFlag::Command), 4u);                           // ControlMask
    // Option maps to Mod1, so Shift and Option together give 1 | 8 = 9.
    EXPECT_EQ(X11ShortcutBackend::modifierMaskForFlags(ModifierFlag::Shift | ModifierFlag::Option), 1u | 8u); // Shift, Mod1
}

} // namespace
