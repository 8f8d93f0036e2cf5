#pragma once

#include <QProcess>
#include <QString>

#include <memory>
#include <optional>

namespace VantryTest {

// GNOME Shell on a virtual monitor, on the test's session bus and in its XDG folders, with a
// private empty system bus of its own (the shell does not start without one). Before the start
// the tracker's extension is installed and enabled as a user would have it after accepting the
// tracker's offer, together with a test-only extension that opens the shell's Eval call, through
// which the test moves the focus as the shell itself does. Mutter's idle monitor takes
// ResetIdletime as the input a headless shell never gets.
class HeadlessGnomeShell {
public:
    HeadlessGnomeShell();
    ~HeadlessGnomeShell();
    HeadlessGnomeShell(const HeadlessGnomeShell &) = delete;
    HeadlessGnomeShell &operator=(const HeadlessGnomeShell &) = delete;

    // Why this machine cannot run it (no gnome-shell, no session bus), else empty.
    static QString unavailableReason();
    // The installed shell's major version (gnome-shell --version).
    static std::optional<int> installedVersion();

    struct Options {
        // Install and enable the tracker's extension before the start.
        bool installTrackerExtension = true;
        // Wait until the tracker's extension runs (installed here or by the tracker before).
        bool waitForTrackerExtension = true;
    };
    // Starts the shell and waits until it serves the bus (and, when installed, runs the
    // extension); answers an explanation of the failure, else empty.
    QString start(const Options &options);
    QString start() { return start(Options{}); }

    QString waylandDisplay() const { return m_display; }
    // Runs JavaScript in the shell (Eval); nothing when the shell refused or failed.
    std::optional<QString> eval(const QString &script);
    // Focuses the first window with that title the way the shell's own switcher does.
    bool focusWindowTitled(const QString &title);
    // The title of the window with focus, as the shell sees it.
    std::optional<QString> focusedTitle();
    // What the shell logged so far (for failure messages).
    QString log() const;

private:
    QString m_display;
    QString m_logPath;
    QString m_systemBusPath;
    QProcess m_settingsStore;
    QProcess m_systemBus;
    QProcess m_shell;
};

} // namespace VantryTest
