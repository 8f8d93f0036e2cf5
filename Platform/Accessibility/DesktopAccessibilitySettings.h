#pragma once

#include <optional>

namespace Platform {

// The desktop's lasting accessibility setting: GSettings org.gnome.desktop.interface
// toolkit-accessibility, which the accessibility bus launcher reads when a session starts, so
// that toolkits started later in that session expose their trees from their start. Desktops
// without the schema have no such setting. Nothing here touches the screen reader's setting
// (org.gnome.desktop.a11y.applications screen-reader-enabled).
class DesktopAccessibilitySettings {
public:
    DesktopAccessibilitySettings() = delete;

    enum class Outcome {
        switchedOn,  // written now
        alreadyOn,   // nothing to write
        noSchema,    // this desktop has no such setting
        notWritable, // locked down by the administrator
        failed,      // no settings store, or it did not keep the value
    };

    // Turns the setting on, waits until the settings store has it, and answers what happened.
    static Outcome switchOnToolkitAccessibility();
    // The setting's value; nothing where the schema does not exist.
    static std::optional<bool> toolkitAccessibility();
};

} // namespace Platform
