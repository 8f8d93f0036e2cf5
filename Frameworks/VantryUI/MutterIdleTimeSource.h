#pragma once

#include "Frameworks/VantryUI/IdleTimeSource.h"

#include <QDBusConnection>

namespace VantryUI {

// GNOME's idle time: Mutter's idle monitor on the session bus (org.gnome.Mutter.IdleMonitor,
// GetIdletime on /org/gnome/Mutter/IdleMonitor/Core), the milliseconds since the last input the
// compositor saw, on Wayland and X11 alike. One short call per question; a compositor that does
// not answer within a quarter of a second counts as unable to tell.
class MutterIdleTimeSource final : public IdleTimeSource {
public:
    static inline const QString serviceName = QStringLiteral("org.gnome.Mutter.IdleMonitor");
    static inline const QString objectPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");

    explicit MutterIdleTimeSource(const QDBusConnection &bus = QDBusConnection::sessionBus());

    std::optional<Milliseconds> idleTime() override;

private:
    QDBusConnection m_bus;
};

} // namespace VantryUI
