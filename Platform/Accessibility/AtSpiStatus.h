#pragma once

#include "Platform/Foundation/Scheduler.h"

#include <QString>

#include <optional>

namespace Platform {

// The desktop's accessibility switch: org.a11y.Status on the session bus, kept by the
// accessibility bus launcher. Only IsEnabled is ever written. ScreenReaderEnabled is the screen
// reader's own switch on many desktops, and setting it would start one for the user.
class AtSpiStatus {
public:
    AtSpiStatus() = delete;

    // IsEnabled; nothing when the session bus or the launcher cannot be reached.
    static std::optional<bool> isEnabled(Milliseconds timeout);
    // Sets IsEnabled; answers whether the launcher took it. Toolkits that start afterwards
    // expose their windows; most of those already running do not look again. The launcher
    // also stores it in the desktop's settings where it has them (DesktopAccessibilitySettings).
    static bool setEnabled(bool enabled, Milliseconds timeout);
    // The address of the accessibility bus: AT_SPI_BUS_ADDRESS when set, else the launcher's
    // answer; empty when there is none.
    static QString busAddress(Milliseconds timeout);
};

} // namespace Platform
