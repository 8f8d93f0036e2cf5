/*
 * Takes global shortcuts by grabbing keys on the X root window and runs their activations when the
 * key events arrive. Registering turns a Qt key into a keysym, then into a keycode of the current
 * keyboard, and grabs it together with its modifiers. Registrations with the same keycode and
 * modifiers share one counted grab. A socket notifier leads to readEvents(), which reports presses
 * to keyPressed() and marks released keys so that they can fire again.
 */
#include "Frameworks/Packages/Shortcuts/X11ShortcutBackend.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

Q_LOGGING_CATEGORY(lcX11Shortcuts, "vantry.shortcuts.x11")

namespace Shortcuts {

namespace {

// Lock keys that must not stop a shortcut from working: Caps Lock and (usually) Num Lock.
constexpr quint16 ignoredLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers that tell one shortcut from another; lock bits are left out. Mod4 counts although
// modifierMaskForFlags() never sets it, so a press with Mod4 down matches no grab.
constexpr quint16 relevantModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Packs both values into one map key, the keycode above the 16 modifier bits: keycode 38 with
// Control and Shift (mask 5) gives 38 * 65536 + 5 = 2490373.
quint32 grabKey(quint8 keycode, quint16 modifiers)
{
    return quint32(keycode) << 16 | modifiers;
}

} // namespace

X11ShortcutBackend::X11ShortcutBackend(const QByteArray &displayName)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    // xcb_connect() hands back a connection object even when connecting failed, and that object
    // still has to be released with xcb_disconnect().
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        qCInfo(lcX11Shortcuts) << "No X display; global shortcuts are not available.";
        return;
    }
    const xcb_setup_t *setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return;
    }
    // Set only once the screen is found, so isAvailable() stays false after either early return.
    m_connection = connection;
    m_root = screens.data->root;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
}

X11ShortcutBackend::~X11ShortcutBackend()
{
    // The notifier goes first: it is the context object of the socket connection and of the queued
    // timers, so none of them can call readEvents() once the connection is closed.
    m_notifier.reset();
    if (!m_connection)
        return;
    for (const Grab &grab : std::as_const(m_grabs))
        ungrab(grab.keycode, grab.modifiers);
    xcb_flush(m_connection);
    xcb_disconnect(m_connection);
}

quint32 X11ShortcutBackend::keysymForKey(int key)
{
    // Letters need their own case because Qt's key codes are the upper-case characters: Key_C is
    // 0x43 and becomes 0x61 + 2 = 0x63, the keysym of "c". The general range at the end would
    // answer 0x43 instead.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x61 + quint32(key - Qt::Key_A); // the keyboard's lower-case letter
    // Function keysyms are consecutive, so F5 becomes 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + quint32(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    default:
        break;
    }
    // Digits and punctuation: Latin-1 keysyms are the characters themselves.
    if (key > 0x20 && key < 0x7f)
        return quint32(key);
    return 0;
}

quint16 X11ShortcutBackend::modifierMaskForFlags(Platform::ModifierFlags flags)
{
    quint16 mask = 0;
    if (flags & Platform::ModifierFlag::Shift)
        mask |= XCB_MOD_MASK_SHIFT;
    // Command and Control give the same mask, so two shortcuts that differ only in these end up
    // sharing one grab.
    if (flags & (Platform::ModifierFlag::Control | Platform::ModifierFlag::Command))
        mask |= XCB_MOD_MASK_CONTROL;
    if (flags & Platform::ModifierFlag::Option)
        mask |= XCB_MOD_MASK_1;
    return mask;
}

// Asks the server for the whole keyboard mapping on each call, so the answer follows the layout in
// use at that moment. X keycodes start at 8, which lets 0 mean that no key has the keysym.
quint8 X11ShortcutBackend::keycodeForKeysym(quint32 keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const quint8 first = setup->min_keycode;
    const int count = int(setup->max_keycode) - int(first) + 1;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, quint8(count)), nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply);
    const int perKeycode = reply->keysyms_per_keycode;
    quint8 found = 0;
    // The unshifted symbol first, so that "a" finds the A key and not a key that shifts to it.
    for (int column = 0; column < perKeycode && !found; ++column) {
        // The reply is one flat array with perKeycode entries for each key. With first 8 and
        // perKeycode 7, the unshifted symbol of keycode 38 is at i = 30, index 30 * 7 + 0 = 210.
        for (int i = 0; i < count; ++i) {
            if (keysyms[i * perKeycode + column] == keysym) {
                found = quint8(first + i);
                break;
            }
        }
    }
    std::free(reply);
    return found;
}

// All or nothing: if the server refuses any lock combination, the ones already granted are given
// back, so a shortcut never works only while Caps Lock is on.
bool X11ShortcutBackend::grab(quint8 keycode, quint16 modifiers)
{
    bool ok = true;
    for (const quint16 lock : ignoredLockMasks) {
        // The checked request reports a refusal here instead of as an event later. The
        // asynchronous modes keep keyboard and pointer events flowing while the grab is active.
        xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, quint16(modifiers | lock), keycode, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    if (!ok)
        ungrab(keycode, modifiers);
    return ok;
}

void X11ShortcutBackend::ungrab(quint8 keycode, quint16 modifiers)
{
    xcb_void_cookie_t last{};
    // The server handles a connection's requests in order, so waiting for the last one covers
    // those before it.
    for (const quint16 lock : ignoredLockMasks)
        last = xcb_ungrab_key_checked(m_connection, keycode, m_root, quint16(modifiers | lock));
    // Wait until the server has let go, so that once this returns another program can take the key.
    if (xcb_generic_error_t *error = xcb_request_check(m_connection, last))
        std::free(error);
}

int X11ShortcutBackend::registerShortcut(const Shortcut &shortcut, Activation activation)
{
    if (!m_connection || !shortcut.isValid())
        return 0;
    const quint32 keysym = keysymForKey(shortcut.keyCode);
    const quint8 keycode = keysym ? keycodeForKeysym(keysym) : 0;
    if (!keycode) {
        qCInfo(lcX11Shortcuts) << "The keyboard has no key for" << shortcut.description();
        return 0;
    }
    const quint16 modifiers = modifierMaskForFlags(shortcut.modifierFlags);
    // Creates an entry with zero users if there is none. A failed grab has to remove it again, or
    // unused entries would stay in m_grabs and be ungrabbed at destruction.
    Grab &grabbed = m_grabs[grabKey(keycode, modifiers)];
    if (grabbed.users == 0) {
        if (!grab(keycode, modifiers)) {
            m_grabs.remove(grabKey(keycode, modifiers));
            qCWarning(lcX11Shortcuts) << "Another program holds the shortcut" << shortcut.description();
            return 0;
        }
        grabbed.keycode = keycode;
        grabbed.modifiers = modifiers;
    }
    ++grabbed.users;
    const int id = m_nextId++;
    m_registrations.insert(id, {keycode, modifiers, std::move(activation)});
    // Waiting for the grab's answer may have queued events that the socket no longer announces.
    QTimer::singleShot(0, m_notifier.get(), [this] { readEvents(); });
    return id;
}

void X11ShortcutBackend::unregisterShortcut(int registrationId)
{
    const auto it = m_registrations.find(registrationId);
    if (it == m_registrations.end())
        return;
    // The map key is worked out before the erase, which invalidates the iterator.
    const quint32 key = grabKey(it->keycode, it->modifiers);
    m_registrations.erase(it);
    auto grabbed = m_grabs.find(key);
    if (grabbed != m_grabs.end() && --grabbed->users <= 0) {
        ungrab(grabbed->keycode, grabbed->modifiers);
        m_grabs.erase(grabbed);
    }
}

void X11ShortcutBackend::readEvents()
{
    if (!m_connection)
        return;
    // A broken socket can keep reporting itself as readable, so a notifier left enabled would call
    // this again and again.
    if (xcb_connection_has_error(m_connection)) {
        // The display went away; nothing will arrive any more.
        m_notifier->setEnabled(false);
        return;
    }
    // Events are collected before any is handled, because judging a release needs a look at the
    // event after it.
    std::vector<xcb_generic_event_t *> events;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        events.push_back(event);
    for (size_t i = 0; i < events.size(); ++i) {
        // The top bit marks events sent by another client and is masked off to leave the plain
        // type.
        const quint8 type = events[i]->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(events[i]);
            keyPressed(press->detail, press->state);
        } else if (type == XCB_KEY_RELEASE) {
            const auto *release = reinterpret_cast<xcb_key_release_event_t *>(events[i]);
            // Auto-repeat sends a release and a press with the same time; the key is still held.
            if (i + 1 < events.size() && (events[i + 1]->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto *next = reinterpret_cast<xcb_key_press_event_t *>(events[i + 1]);
                if (next->detail == release->detail && next->time == release->time) {
                    // Skips the repeated press along with its release, so pressed stays true and
                    // the shortcut does not fire again.
                    ++i;
                    continue;
                }
            }
            // Whatever modifiers are still down, letting go of the key ends the press.
            for (Grab &grabbed : m_grabs)
                if (grabbed.keycode == release->detail)
                    grabbed.pressed = false;
        }
    }
    for (xcb_generic_event_t *event : events)
        std::free(event);
}

void X11ShortcutBackend::keyPressed(quint8 keycode, quint16 state)
{
    // Control with Num Lock on arrives as 0x14 and is reduced to 0x04, the value the grab was
    // stored under.
    const quint16 modifiers = state & relevantModifiers;
    auto grabbed = m_grabs.find(grabKey(keycode, modifiers));
    if (grabbed == m_grabs.end() || grabbed->pressed)
        return;
    grabbed->pressed = true;
    // Activations are copied out first because one of them may register or unregister shortcuts,
    // which changes m_registrations and m_grabs. For the same reason the iterator is not used
    // after this point.
    QList<Activation> matching;
    for (const Registration &registration : std::as_const(m_registrations))
        if (registration.keycode == keycode && registration.modifiers == modifiers)
            matching.append(registration.activation);
    for (const Activation &activation : matching)
        if (activation)
            activation();
}

} // namespace Shortcuts
