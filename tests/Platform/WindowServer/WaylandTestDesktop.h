#pragma once

// A real Wayland desktop started headless for one test, in the test's XDG folders and on its
// session bus, and GTK windows on it (WaylandTestWindow):
//  - KWin (kwin_wayland --virtual), run from a copy of its binary: the installed one carries a file
//    capability that a test machine's bounding set may lack, and exec then fails. Its seat has a
//    keyboard, so toolkits mark the focused window active. On the test's session bus, or on a bus
//    of its own (KWinOnItsOwnBus), so that the programs under test see a Wayland desktop that tells
//    them nothing about its windows.
//  - sway (headless backend) in a runtime folder of its own, as an unprivileged user when the test
//    runs as root, which sway refuses.
//  - GNOME Shell (--headless on a virtual monitor) with a private empty system bus of its own (the
//    shell does not start without one). Before the start the tracker's extension is installed and
//    enabled as a user would have it after accepting the tracker's offer, together with a
//    test-only extension that opens the shell's Eval call. Mutter's idle monitor takes
//    ResetIdletime as the input a headless shell never gets.
// Windows are switched by the desktop's own means: a KWin script, a sway command, the shell's own
// activation. Tests declared with NAMESPACE (tests/support/in-private-namespace) leave nothing
// of a desktop behind, whatever happens to them.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QJsonDocument;

namespace VantryTest {

class WaylandTestWindow;

class WaylandTestDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "info.norvaxel.VantryTest.KWinScripts")

public:
    enum class Compositor { KWin, KWinOnItsOwnBus, Sway, GnomeShell };

    struct Options {
        // GNOME Shell: install and enable the tracker's extension before the start.
        bool installTrackerExtension = true;
        // GNOME Shell: wait until the tracker's extension runs (installed here or by the tracker
        // before).
        bool waitForTrackerExtension = true;
    };

    explicit WaylandTestDesktop(Compositor compositor);
    WaylandTestDesktop(Compositor compositor, Options options);
    ~WaylandTestDesktop() override;
    WaylandTestDesktop(const WaylandTestDesktop &) = delete;
    WaylandTestDesktop &operator=(const WaylandTestDesktop &) = delete;

    // Why this machine cannot run the desktop with GTK windows on it (for the test to skip), else
    // empty.
    static QString unavailableReason(Compositor compositor);
    // The installed GNOME Shell's major version (gnome-shell --version).
    static std::optional<int> gnomeShellVersion();

    // Starts it and waits until it serves clients: empty, else what went wrong, with its log.
    QString start();
    void stop();
    Compositor compositor() const { return m_compositor; }

    // What a program of this desktop's session finds in its environment: the test's own (with the
    // X display and Qt platform of a test that has one), plus WAYLAND_DISPLAY, XDG_SESSION_TYPE,
    // XDG_CURRENT_DESKTOP (none for a KWin on its own bus) and SWAYSOCK.
    QProcessEnvironment sessionEnvironment() const;
    QString waylandDisplay() const { return m_waylandDisplay; }
    QString swaySocket() const { return m_swaySocket; }

    // A window of its own on this desktop (WaylandTestWindow::show), owned by the desktop; null
    // when it did not show. A desktop that gives a new window the focus has given it on return, so
    // that it cannot take it later from the window a test focuses. Its desktop file names it applicationName, as an installed
    // application is named; an accessible window shows its tree on the accessibility bus.
    WaylandTestWindow *openWindow(const QString &appId, const QString &title, const QString &applicationName, bool accessible = false);

    // The desktop gives the first window with this title the focus; false when it has none such.
    // On GNOME Shell it also waits until the focus holds (focusUntilStable()).
    bool focus(const QString &title);
    // Gives that window the focus and keeps it there: asks again whenever another window (one
    // that just showed, say) takes it back, until inFront (by default the desktop's own answer)
    // has held for a moment; false when it did not within the time.
    bool focusUntilStable(const QString &title, const std::function<bool()> &inFront = {}, int timeoutMs = 30000);
    struct ShownWindow {
        QString title;
        qint64 pid = 0;
        QString appId;
        bool focused = false;
    };
    // The windows the desktop manages.
    QList<ShownWindow> windows();
    QStringList titles();
    // The title of the window with the focus, empty for none; nothing when the desktop did not say.
    std::optional<QString> focusedTitle();
    // Input as a user gives it: a key press through a virtual keyboard (sway), KDE's idle
    // protocol's "user activity" (KWin), Mutter's ResetIdletime (GNOME Shell).
    bool userActs();
    // Whether KWin runs a script of that name.
    bool kwinScriptLoaded(const QString &name);
    // What the desktop logged last (for failure messages).
    QString log() const;
    // For a failing test's message: whether the compositor still runs, and the end of its log.
    QString compositorState() const;

public Q_SLOTS:
    // For one-shot KWin scripts' answers.
    Q_SCRIPTABLE void Done(const QString &token, const QString &json);

private:
    // Asks the desktop once to focus the window; false when it has none such.
    bool requestFocus(const QString &title);
    bool isKWin() const { return m_compositor == Compositor::KWin || m_compositor == Compositor::KWinOnItsOwnBus; }
    QString startKWin();
    QString startSway();
    QString startGnomeShell();
    // Runs a script in KWin that ends by calling back with a JSON text; answers the text.
    std::optional<QString> runKWinScript(const QString &body);
    QDBusMessage callKWin(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments = {});
    std::optional<QJsonDocument> swayRequest(quint32 type, const QByteArray &payload = {});
    // Runs JavaScript in GNOME Shell (Eval); nothing when the shell refused or failed.
    std::optional<QString> eval(const QString &script);

    Compositor m_compositor;
    Options m_options;
    QTemporaryDir m_dir;
    QString m_logPath;
    QString m_waylandDisplay;
    QString m_swaySocket;
    // The bus KWin is on, and the name of the connection to it when it is one of its own.
    QDBusConnection m_kwinBus{QString()};
    QString m_kwinBusName;
    QProcess m_kwinBusProcess;
    QProcess m_settingsStore;
    QProcess m_systemBus;
    QProcess m_process;
    std::vector<std::unique_ptr<WaylandTestWindow>> m_windows;
    QHash<QString, QString> m_answers;
    int m_scripts = 0;
    bool m_registered = false;
};

// For tests run on each compositor that tells its windows itself:
// INSTANTIATE_TEST_SUITE_P(Compositors, Suite, kwinAndSway(), compositorName).
inline auto kwinAndSway()
{
    return ::testing::Values(WaylandTestDesktop::Compositor::KWin, WaylandTestDesktop::Compositor::Sway);
}
inline std::string compositorName(const ::testing::TestParamInfo<WaylandTestDesktop::Compositor> &compositor)
{
    return compositor.param == WaylandTestDesktop::Compositor::KWin ? "KWin" : "Sway";
}

} // namespace VantryTest
