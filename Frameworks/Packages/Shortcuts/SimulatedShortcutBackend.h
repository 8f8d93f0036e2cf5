#pragma once

#include "Frameworks/Packages/Shortcuts/ShortcutBackend.h"

#include <QList>
#include <QMap>

namespace Shortcuts {

// A keyboard for tests: remembers what is registered and runs the activations when a test
// presses a shortcut. Shortcuts marked as taken by another program cannot be registered.
class SimulatedShortcutBackend final : public ShortcutBackend {
public:
    int registerShortcut(const Shortcut &shortcut, Activation activation) override;
    void unregisterShortcut(int registrationId) override;
    bool isAvailable() const override { return true; }

    // Runs every activation registered for the shortcut; answers how many ran.
    int press(const Shortcut &shortcut);
    QList<Shortcut> registeredShortcuts() const;
    void setTakenByOtherProgram(const Shortcut &shortcut);

    // Installs itself as the shared backend for its lifetime.
    void install();
    ~SimulatedShortcutBackend() override;

private:
    struct Registration {
        Shortcut shortcut;
        Activation activation;
    };
    QMap<int, Registration> m_registrations;
    QList<Shortcut> m_taken;
    int m_nextId = 1;
    bool m_installed = false;
};

} // namespace Shortcuts
