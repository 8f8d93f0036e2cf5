#pragma once

#include <QFlags>
#include <Qt>

namespace Platform {

// Modifier keys as the rest of the system names them. On Linux the Ctrl key plays the part of
// both Command and Control, and Alt is Option.
enum class ModifierFlag : unsigned {
    None = 0,
    Shift = 1u << 0,
    Control = 1u << 1,
    Option = 1u << 2,
    Command = 1u << 3,
    Alt = Option,
};
Q_DECLARE_FLAGS(ModifierFlags, ModifierFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModifierFlags)

// Qt's modifiers seen as ours: Ctrl sets Command and Control, Alt sets Option.
ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
// Ours seen as Qt's: Command or Control give Ctrl, Option gives Alt.
Qt::KeyboardModifiers qtModifiersFromFlags(ModifierFlags flags);

} // namespace Platform
