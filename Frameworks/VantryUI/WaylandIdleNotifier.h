#pragma once

#include "Frameworks/VantryUI/IdleTimeSource.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace VantryUI {

// The compositor's word on the user's idleness: ext-idle-notify-v1 where it is offered (KWin),
// else KDE's org_kde_kwin_idle (sway 1.7, KWin). Neither tells a number: the compositor says
// "idled" once no input came for the timeout a client asked for, and "resumed" at the next input.
// So the notifier asks for the caller's threshold and works out the idle time from the moment the
// compositor said so, on the Scheduler's clock. Main thread.
class WaylandIdleNotifier {
public:
    enum class Protocol { None, ExtIdleNotify, KdeIdle };

    WaylandIdleNotifier();
    ~WaylandIdleNotifier();
    WaylandIdleNotifier(const WaylandIdleNotifier &) = delete;
    WaylandIdleNotifier &operator=(const WaylandIdleNotifier &) = delete;

    // Connects to the compositor (displayName as WAYLAND_DISPLAY, empty for the session's) and
    // binds the best protocol it offers; false where it offers none, or there is no compositor.
    bool open(const QByteArray &displayName = {});
    Protocol protocol() const;

    // At or above threshold while the compositor says the user is idle, else 0: below the
    // threshold it says nothing. A new threshold asks the compositor again, starting the count
    // afresh. Nothing once the connection broke.
    std::optional<IdleTimeSource::Milliseconds> idleTime(IdleTimeSource::Milliseconds threshold);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace VantryUI
