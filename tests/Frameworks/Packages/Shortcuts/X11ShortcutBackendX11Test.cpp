/*
 * Exercises the X11 backend against a real X server, with key events made by a second connection
 * to the same display. The server turns a press into an event for the client holding the grab, and
 * the backend's action runs once the Qt event loop has processed it, so the tests poll after
 * pressing. Grabs belong to a connection, which lets separate connections in this one process
 * stand for separate programs.
 */
#include "Frameworks/Packages/Shortcuts/X11ShortcutBackend.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Platform::ModifierFlag;
using Shortcuts::Shortcut;

// Presses keys on the test's X display as a keyboard would, through the XTEST extension.
class FakeKeyboard {
public:
    // A null name means the display from the DISPLAY variable. XOpenDisplay returns null if that
    // fails, so a test must check isOpen() before pressing anything.
    FakeKeyboard() : m_display(XOpenDisplay(nullptr)) { }
    ~FakeKeyboard()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display; }

    void press(const QList<KeySym> &modifiers, KeySym key)
    {
        // Modifiers go down before the key and come up after it, because the server matches a grab
        // against the modifiers held at the moment the key is pressed.
        for (KeySym modifier : modifiers)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), True, 0);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), True, 0);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), False, 0);
        for (KeySym modifier : modifiers)
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), False, 0);
        // XSync sends the queued events and waits until the server has handled them.
        XSync(m_display, False);
    }

    // Whether this client could take the key itself (it cannot while another holds it).
    bool canGrab(unsigned modifiers, KeySym key)
    {
        s_failed = false;
        // Xlib's default handler ends the process on an error such as a refused grab, so it is
        // replaced for the attempt.
        auto previous = XSetErrorHandler([](Display *, XErrorEvent *) -> int {
            s_failed = true;
            return 0;
        });
        const Window root = DefaultRootWindow(m_display);
        XGrabKey(m_display, XKeysymToKeycode(m_display, key), modifiers, root, True, GrabModeAsync, GrabModeAsync);
        // XGrabKey only queues a request. Without this round trip the error could arrive after
        // s_failed is read, or after the old handler is back.
        XSync(m_display, False);
        if (!s_failed)
            XUngrabKey(m_display, XKeysymToKeycode(m_display, key), modifiers, root);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return !s_failed;
    }

private:
    Display *m_display;
    // Static because an Xlib error handler is a plain function pointer and the lambda can't
    // capture the object.
    static inline bool s_failed = false;
};

// Runs the event loop until the condition holds or 5 seconds have passed, then tests it one last
// time so that a late success still counts.
bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

TEST(X11ShortcutBackendX11Test, APressedShortcutRunsItsActionOnce)
{
    FakeKeyboard keyboard;
    ASSERT_TRUE(keyboard.isOpen());
    Shortcuts::X11ShortcutBackend backend;
    ASSERT_TRUE(backend.isAvailable());
    int presses = 0;
    const int id = backend.registerShortcut(Shortcut(Qt::Key_T, ModifierFlag::Command | ModifierFlag::Option), [&] { ++presses; });
    ASSERT_NE(id, 0);

    keyboard.press({XK_Control_L, XK_Alt_L}, XK_t);
    EXPECT_TRUE(waitFor([&] { return presses == 1; }));
    // With Shift as well it is another shortcut.
    keyboard.press({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_t);
    // This press follows the one with Shift, so reaching exactly 2 shows that the Shift one did
    // not run the action.
    keyboard.press({XK_Control_L, XK_Alt_L}, XK_t);
    EXPECT_TRUE(waitFor([&] { return presses == 2; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(presses, 2);

    // While we hold it nobody else can take it; once given back they can.
    EXPECT_FALSE(keyboard.canGrab(ControlMask | Mod1Mask, XK_t));
    backend.unregisterShortcut(id);
    EXPECT_TRUE(keyboard.canGrab(ControlMask | Mod1Mask, XK_t));
}

TEST(X11ShortcutBackendX11Test, AShortcutHeldByAnotherProgramIsRefused)
{
    Display *other = XOpenDisplay(nullptr);
    ASSERT_TRUE(other);
    const Window root = DefaultRootWindow(other);
    // The server refuses a grab of the same key and modifiers by a second client. Control+K is
    // thus taken, while Control+Shift+K is a different combination and stays free.
    XGrabKey(other, XKeysymToKeycode(other, XK_k), ControlMask, root, True, GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    Shortcuts::X11ShortcutBackend backend;
    EXPECT_EQ(backend.registerShortcut(Shortcut(Qt::Key_K, ModifierFlag::Command), [] {}), 0);
    EXPECT_NE(backend.registerShortcut(Shortcut(Qt::Key_K, ModifierFlag::Command | ModifierFlag::Shift), [] {}), 0);
    XCloseDisplay(other);
}

} // namespace
