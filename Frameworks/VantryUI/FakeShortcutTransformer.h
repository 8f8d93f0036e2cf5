#pragma once

#include "Frameworks/Packages/Shortcuts/ShortcutValueTransformer.h"

#include <memory>

namespace VantryUI {

// Reads the start-task shortcut as the helper's preferences store it (the shortcut package's
// dictionary) for the shortcut binder.
class FakeShortcutTransformer : public Shortcuts::ShortcutValueTransformer {
public:
    static std::shared_ptr<const FakeShortcutTransformer> shared();
    std::optional<Shortcuts::Shortcut> transformedValue(const std::optional<QVariant> &stored) const override;
};

// The same shortcut with Shift added: the second binding of the stored shortcut edits the timer.
class FakeShortcutWithExtraShiftTransformer : public FakeShortcutTransformer {
public:
    std::optional<Shortcuts::Shortcut> transformedValue(const std::optional<QVariant> &stored) const override;
};

} // namespace VantryUI
