#pragma once

#include "Frameworks/VantryUI/IdleTimeSource.h"

#include <memory>

namespace VantryUI {

// The idle time of the user's desktop session. On X11 the screen-saver extension tells the time
// since the last input of the display. On Wayland the compositor's idle notifications
// (ext-idle-notify-v1, else KDE's org_kde_kwin_idle: WaylandIdleNotifier), asked for the tracker's
// idle threshold; else (or when those fail) the compositor's idle monitor on the session bus
// (GNOME), then logind's idle hint of the session, which desktops set after their own idle delay
// and so answers coarsely. Each backend is probed once; one that stops answering is skipped from
// then on.
class SessionIdleTimeSource final : public IdleTimeSource {
public:
    enum class Backend { None, X11ScreenSaver, WaylandIdleNotify, WaylandKdeIdle, CompositorIdleMonitor, Logind };

    SessionIdleTimeSource();
    ~SessionIdleTimeSource() override;

    std::optional<Milliseconds> idleTime() override;
    // The backend that answered last.
    Backend activeBackend() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace VantryUI
