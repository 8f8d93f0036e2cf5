#pragma once

#include "Frameworks/Packages/Shortcuts/ShortcutBackend.h"

#include <QByteArray>
#include <QMap>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace Shortcuts {

// Global shortcuts as passive key grabs on the X display's root window, over a connection of its
// own so that the grabs do not depend on the toolkit's. Each shortcut is grabbed with and without
// Caps Lock and Num Lock, since X counts those as modifiers. A key held down fires once.
class X11ShortcutBackend final : public ShortcutBackend {
public:
    // displayName empty: $DISPLAY.
    explicit X11ShortcutBackend(const QByteArray &displayName = {});
    ~X11ShortcutBackend() override;

    int registerShortcut(const Shortcut &shortcut, Activation activation) override;
    void unregisterShortcut(int registrationId) override;
    bool isAvailable() const override { return m_connection != nullptr; }

    // The X keysym for a Qt key, 0 when there is none.
    static quint32 keysymForKey(int key);
    // The X modifier mask for our modifiers (Command and Control are both Control).
    static quint16 modifierMaskForFlags(Platform::ModifierFlags flags);

private:
    struct Grab {
        quint8 keycode = 0;
        quint16 modifiers = 0;
        int users = 0;
        bool pressed = false;
    };
    struct Registration {
        quint8 keycode = 0;
        quint16 modifiers = 0;
        Activation activation;
    };

    quint8 keycodeForKeysym(quint32 keysym) const;
    bool grab(quint8 keycode, quint16 modifiers);
    void ungrab(quint8 keycode, quint16 modifiers);
    void readEvents();
    void keyPressed(quint8 keycode, quint16 state);

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QMap<quint32, Grab> m_grabs; // keyed by keycode << 16 | modifiers
    QMap<int, Registration> m_registrations;
    int m_nextId = 1;
};

} // namespace Shortcuts
