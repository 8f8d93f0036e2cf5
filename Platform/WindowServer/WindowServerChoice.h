#pragma once

#include "Platform/WindowServer/WindowServerBackend.h"

#include <QString>

#include <memory>

namespace Platform {

// Which window server backend a session gets: the compositor's own channel where it has one,
// else the accessibility bus, and X11 outside Wayland. Decided once, at the tracker's start.
class WindowServerChoice {
public:
    WindowServerChoice() = delete;

    enum class Kind {
        X11,
        // GNOME Shell with the tracker's extension loaded.
        GnomeShellExtension,
        // Any other Wayland desktop: the active frame on the accessibility bus.
        AtSpiActiveFrame,
    };

    // What the choice looks at.
    struct Session {
        QString sessionType;    // XDG_SESSION_TYPE
        QString currentDesktop; // XDG_CURRENT_DESKTOP
        bool hasWaylandDisplay = false;
        bool gnomeShellExtensionRuns = false;
    };

    // The session the process runs in (one round trip to the session bus).
    static Session currentSession();
    static Kind choose(const Session &session);
    static std::unique_ptr<WindowServerBackend> make(Kind kind);
    static QString name(Kind kind);
};

} // namespace Platform
