#pragma once

#include "Platform/AppKit/ModifierFlags.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace Shortcuts {

// One keyboard shortcut: a key (a Qt::Key value) and the modifier keys held with it.
//
// Stored form, a dictionary:
//   "keyCode"        the Qt::Key value (Qt::Key_T for T, Qt::Key_F5 for F5)
//   "modifierFlags"  the modifiers as device-independent flag bits: Shift 1<<17, Control 1<<18,
//                    Option (Alt) 1<<19, Command 1<<20
// A dictionary without a positive "keyCode" is no shortcut. On Linux Command and Control are
// both the Ctrl key, so either bit (or both) means Ctrl.
struct Shortcut {
    static inline const QString keyCodeKey = QStringLiteral("keyCode");
    static inline const QString modifierFlagsKey = QStringLiteral("modifierFlags");

    static constexpr qint64 shiftFlagBit = qint64(1) << 17;
    static constexpr qint64 controlFlagBit = qint64(1) << 18;
    static constexpr qint64 optionFlagBit = qint64(1) << 19;
    static constexpr qint64 commandFlagBit = qint64(1) << 20;

    int keyCode = 0;
    Platform::ModifierFlags modifierFlags;

    Shortcut() = default;
    Shortcut(int key, Platform::ModifierFlags modifiers) : keyCode(key), modifierFlags(modifiers) { }

    bool isValid() const { return keyCode > 0; }

    static std::optional<Shortcut> fromDictionary(const QVariantMap &dictionary);
    // nullopt and anything that is not a shortcut dictionary give nothing.
    static std::optional<Shortcut> fromStoredValue(const std::optional<QVariant> &stored);
    QVariantMap dictionary() const;

    static qint64 flagBits(Platform::ModifierFlags flags);
    static Platform::ModifierFlags flagsFromBits(qint64 bits);

    // The key as a menu shows it: a letter in lower case ("t"), a digit or punctuation as typed,
    // function and navigation keys as the menu's function-key characters. Empty for a key a menu
    // cannot show.
    QString keyEquivalent() const;
    Platform::ModifierFlags keyEquivalentModifierMask() const { return modifierFlags; }

    // The same shortcut with Command and Control folded into one, since they are one key here.
    Shortcut normalized() const;
    // Equal when they are pressed the same way.
    bool matches(const Shortcut &other) const;

    // For logs: "Ctrl+Shift+T".
    QString description() const;

    bool operator==(const Shortcut &other) const { return keyCode == other.keyCode && modifierFlags == other.modifierFlags; }
};

} // namespace Shortcuts
