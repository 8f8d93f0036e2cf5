#include "Frameworks/Packages/Shortcuts/ShortcutBackend.h"

#include "Frameworks/Packages/Shortcuts/PortalShortcutBackend.h"
#include "Frameworks/Packages/Shortcuts/X11ShortcutBackend.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <memory>

namespace Shortcuts {

namespace {

ShortcutBackend *installedBackend = nullptr;

std::unique_ptr<ShortcutBackend> makeDefaultBackend()
{
    // Grabbing keys on an X display while the toolkit draws elsewhere (offscreen, Wayland) would
    // take keys from a desktop the user does not see this program on.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        auto backend = std::make_unique<X11ShortcutBackend>();
        if (backend->isAvailable())
            return backend;
    }
    // Elsewhere, and on Wayland in particular, only the desktop portal takes global shortcuts.
    if (platform != QLatin1String("xcb") && QDBusConnection::sessionBus().isConnected()) {
        auto backend = std::make_unique<PortalShortcutBackend>(QDBusConnection::sessionBus(), QGuiApplication::desktopFileName());
        if (backend->isAvailable())
            return backend;
    }
    return std::make_unique<UnavailableShortcutBackend>();
}

} // namespace

ShortcutBackend::~ShortcutBackend() = default;

ShortcutBackend &ShortcutBackend::shared()
{
    if (installedBackend)
        return *installedBackend;
    static const std::unique_ptr<ShortcutBackend> defaultBackend = makeDefaultBackend();
    return *defaultBackend;
}

void ShortcutBackend::setShared(ShortcutBackend *backend)
{
    installedBackend = backend;
}

} // namespace Shortcuts
