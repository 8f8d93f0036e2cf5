#pragma once

#include "Frameworks/Packages/Shortcuts/Shortcut.h"

#include <QVariant>

#include <optional>

namespace Shortcuts {

// Turns what is stored under a bound defaults key into the shortcut to bind. A binder without a
// transformer reads the stored dictionary as it is (Shortcut::fromStoredValue).
class ShortcutValueTransformer {
public:
    virtual ~ShortcutValueTransformer() = default;
    virtual std::optional<Shortcut> transformedValue(const std::optional<QVariant> &stored) const = 0;
};

} // namespace Shortcuts
