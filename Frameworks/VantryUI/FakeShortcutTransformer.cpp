/*
 * Turns a stored preference value into a shortcut, either as it is or with Shift added, and shares
 * one instance of the plain variant.
 */
#include "Frameworks/VantryUI/FakeShortcutTransformer.h"

namespace VantryUI {

std::shared_ptr<const FakeShortcutTransformer> FakeShortcutTransformer::shared()
{
    static const auto transformer = std::make_shared<const FakeShortcutTransformer>();
    return transformer;
}

std::optional<Shortcuts::Shortcut> FakeShortcutTransformer::transformedValue(const std::optional<QVariant> &stored) const
{
    return Shortcuts::Shortcut::fromStoredValue(stored);
}

std::optional<Shortcuts::Shortcut> FakeShortcutWithExtraShiftTransformer::transformedValue(const std::optional<QVariant> &stored) const
{
    auto shortcut = FakeShortcutTransformer::transformedValue(stored);
    // An OR, so a stored shortcut that already includes Shift comes out the same from both
    // transformers.
    if (shortcut)
        shortcut->modifierFlags |= Platform::ModifierFlag::Shift;
    return shortcut;
}

} // namespace VantryUI
