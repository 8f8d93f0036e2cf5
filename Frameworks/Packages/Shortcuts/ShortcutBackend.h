#pragma once

#include "Frameworks/Packages/Shortcuts/Shortcut.h"

#include <QString>

#include <functional>

namespace Shortcuts {

// Where global shortcuts are taken from the desktop: an X11 key grab, or a simulated keyboard in
// tests. Main thread.
class ShortcutBackend {
public:
    using Activation = std::function<void()>;

    virtual ~ShortcutBackend();

    // Takes the shortcut for this process; activation runs on the main thread each time it is
    // pressed. Answers a registration id, or 0 when the shortcut cannot be had (another program
    // holds it, no display, a key the keyboard does not have).
    virtual int registerShortcut(const Shortcut &shortcut, Activation activation) = 0;
    // Gives the shortcut back. Unknown ids are ignored.
    virtual void unregisterShortcut(int registrationId) = 0;
    // What the shortcut does, in words for the user, for a desktop that shows the program's
    // shortcuts (the portal asks the user to confirm them). By default nothing shows it.
    virtual void describeShortcut(int registrationId, const QString &description)
    {
        Q_UNUSED(registrationId);
        Q_UNUSED(description);
    }
    // Whether shortcuts can be taken at all here.
    virtual bool isAvailable() const = 0;

    // The process's backend: an installed one, else the X11 grab when the program runs on an X
    // display, else the desktop portal's global shortcuts where a portal offers them, else one
    // that takes nothing (Wayland offers no global grabs of its own).
    static ShortcutBackend &shared();
    // Not owned; nullptr restores the default.
    static void setShared(ShortcutBackend *backend);
};

// The backend where no display offers global shortcuts: every registration fails.
class UnavailableShortcutBackend final : public ShortcutBackend {
public:
    int registerShortcut(const Shortcut &, Activation) override { return 0; }
    void unregisterShortcut(int) override { }
    bool isAvailable() const override { return false; }
};

} // namespace Shortcuts
