#include "Platform/AppKit/ModifierFlags.h"

namespace Platform {

ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    ModifierFlags flags;
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierFlag::Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierFlag::Command | ModifierFlag::Control;
    if (modifiers & Qt::AltModifier)
        flags |= ModifierFlag::Option;
    return flags;
}

Qt::KeyboardModifiers qtModifiersFromFlags(ModifierFlags flags)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & ModifierFlag::Shift)
        modifiers |= Qt::ShiftModifier;
    if (flags & (ModifierFlag::Command | ModifierFlag::Control))
        modifiers |= Qt::ControlModifier;
    if (flags & ModifierFlag::Option)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

} // namespace Platform
