/*
 * Stands in for the desktop with plain in-memory lists: registering checks a shortcut against the
 * taken ones and stores its activation under a new id, and press() runs what matches. Once
 * installed, it is what ShortcutBackend::shared() answers until it is destroyed.
 */
#include "Frameworks/Packages/Shortcuts/SimulatedShortcutBackend.h"

namespace Shortcuts {

SimulatedShortcutBackend::~SimulatedShortcutBackend()
{
    // The shared pointer does not own this object, so it must be cleared before the object goes.
    if (m_installed)
        ShortcutBackend::setShared(nullptr);
}

void SimulatedShortcutBackend::install()
{
    ShortcutBackend::setShared(this);
    m_installed = true;
}

int SimulatedShortcutBackend::registerShortcut(const Shortcut &shortcut, Activation activation)
{
    if (!shortcut.isValid())
        return 0;
    for (const Shortcut &taken : m_taken)
        if (taken.matches(shortcut))
            return 0;
    // Ids start at 1, which leaves 0 free to mean failure. The same shortcut registered twice gets
    // two ids, and one press runs both activations.
    const int id = m_nextId++;
    m_registrations.insert(id, {shortcut, std::move(activation)});
    return id;
}

void SimulatedShortcutBackend::unregisterShortcut(int registrationId)
{
    m_registrations.remove(registrationId);
}

int SimulatedShortcutBackend::press(const Shortcut &shortcut)
{
    // An activation may rebind shortcuts; run the ones registered at the moment of the press.
    QList<Activation> matching;
    for (const Registration &registration : std::as_const(m_registrations))
        if (registration.shortcut.matches(shortcut))
            matching.append(registration.activation);
    for (const Activation &activation : matching)
        if (activation)
            activation();
    return int(matching.size());
}

QList<Shortcut> SimulatedShortcutBackend::registeredShortcuts() const
{
    QList<Shortcut> shortcuts;
    for (const Registration &registration : m_registrations)
        shortcuts.append(registration.shortcut);
    return shortcuts;
}

// Affects later registrations only; one already made for this shortcut stays and still answers
// press().
void SimulatedShortcutBackend::setTakenByOtherProgram(const Shortcut &shortcut)
{
    m_taken.append(shortcut);
}

} // namespace Shortcuts
