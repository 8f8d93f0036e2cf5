#pragma once

#include "Platform/WindowServer/GnomeShellExtension.h"
#include "Platform/WindowServer/WindowServerBackend.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace Platform {

// Where the front window comes from, best first.
enum class WindowServerKind {
    KWinScript,          // KDE Plasma: a script KWin runs calls back on every switch
    SwayIpc,             // sway and the wlroots compositors speaking its IPC
    GnomeShellExtension, // GNOME: our shell extension on the session bus
    AtSpiActiveFrame,    // any Wayland desktop: the accessibility frame in the active state
    X11,                 // an X11 session, or XWayland's X11 windows alone
};

// What the session says about its desktop, read once at start.
struct WindowServerSession {
    QString sessionType;    // XDG_SESSION_TYPE
    QString currentDesktop; // XDG_CURRENT_DESKTOP (colon-separated)
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString swaySocket;     // SWAYSOCK, else sway's socket in the runtime folder, when it exists
    // VANTRY_WINDOW_SERVER: a kind's name (see WindowServerChoice::name()) tried before the others.
    QString requested;
    // The names owned on the session bus.
    QSet<QString> busNames;

    bool isWayland() const;
    bool desktopIs(const QString &name) const;

    // The session of this process: its environment and its session bus.
    static WindowServerSession current();
};

// Picks the front window's source from the session and makes it.
class WindowServerChoice {
public:
    WindowServerChoice() = delete;

    // The name our GNOME Shell extension owns on the session bus once the shell loaded it.
    static inline const QString gnomeShellExtensionBusName = GnomeShellExtension::busName;
    static inline const QString kwinBusName = QStringLiteral("org.kde.KWin");
    static inline const QString accessibilityBusName = QStringLiteral("org.a11y.Bus");

    // The kinds worth trying in this session, best first; X11 always comes last. An X11 session
    // gets X11 alone, whatever else runs.
    static QList<WindowServerKind> candidates(const WindowServerSession &session);

    static QString name(WindowServerKind kind);
    static std::optional<WindowServerKind> kindNamed(const QString &name);

    // A started backend of that kind, or nothing when it cannot start here (the reason is logged).
    static std::unique_ptr<WindowServerBackend> make(WindowServerKind kind, const WindowServerSession &session);

    struct Choice {
        WindowServerKind kind = WindowServerKind::X11;
        std::unique_ptr<WindowServerBackend> backend;
    };
    // The first of the candidates that starts. Nothing only when not even X11 can be made.
    static std::optional<Choice> start(const WindowServerSession &session);
};

} // namespace Platform
