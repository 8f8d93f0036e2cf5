#pragma once

#include "Frameworks/Packages/Shortcuts/ShortcutBackend.h"

#include <QDBusConnection>
#include <QMap>
#include <QString>

#include <memory>

namespace Shortcuts {

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts), where
// Wayland gives no program a key grab: the shortcuts go to one portal session (CreateSession,
// then BindShortcuts with each shortcut as the preferred trigger), and the portal's Activated
// signal for that session runs them. The desktop may ask the user to confirm, or let them choose
// another key, so a registration is a request: its id is given at once, and whether the desktop
// granted it shows in isGranted(). Each change of the set of shortcuts binds them anew in a new
// session. Only the portal's own connection can activate a shortcut. Main thread.
class PortalShortcutBackend final : public ShortcutBackend {
public:
    static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

    // The portal's version of the interface on that bus; 0 when no portal offers it.
    static uint offeredVersion(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // applicationId: the id the desktop knows the program by (its desktop file's), told to the
    // portal for programs outside a sandbox.
    explicit PortalShortcutBackend(const QDBusConnection &bus = QDBusConnection::sessionBus(), const QString &applicationId = {});
    ~PortalShortcutBackend() override;
    PortalShortcutBackend(const PortalShortcutBackend &) = delete;
    PortalShortcutBackend &operator=(const PortalShortcutBackend &) = delete;

    int registerShortcut(const Shortcut &shortcut, Activation activation) override;
    void unregisterShortcut(int registrationId) override;
    void describeShortcut(int registrationId, const QString &description) override;
    bool isAvailable() const override { return m_available; }

    // Whether the portal bound the shortcut in the current session.
    bool isGranted(int registrationId) const;
    // The trigger the desktop reported for it ("Ctrl+Alt+T"), empty when unknown.
    QString triggerDescription(int registrationId) const;

    // The shortcut as the portal's preferred trigger ("CTRL+ALT+t"); empty for a key that has no name.
    static QString preferredTrigger(const Shortcut &shortcut);

private:
    struct Private;
    std::unique_ptr<Private> d;
    bool m_available = false;
};

} // namespace Shortcuts
