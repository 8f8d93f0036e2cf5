#pragma once

#include <QProcess>
#include <QString>

#include <memory>
#include <optional>

// The desktop services the accessibility switch talks to, started by the test for itself: the
// settings store (dconf-service, which writes $XDG_CONFIG_HOME/dconf/user) and the accessibility
// bus launcher, both in the test's own session bus and folders. Nothing reaches the settings of
// the user who runs the test.
class PrivateDesktopSession {
public:
    // Points HOME and XDG_RUNTIME_DIR at folders of the test (XDG_CONFIG_HOME already is one).
    // Must come before anything reads GLib's user folders.
    PrivateDesktopSession();
    ~PrivateDesktopSession();

    // Why the session cannot run here; empty when it can.
    QString unavailableReason() const;

    // Each starts its service unless it runs already.
    bool startSettingsStore();
    // Starts the launcher and waits until it offers its bus. A launcher started anew reads the
    // lasting setting again, as at the start of a new login session.
    bool startLauncher();
    void stopLauncher();

    // The settings store's own value for a key (nothing when unset, whatever the default), read
    // through GSettings.
    static std::optional<bool> storedValue(const char *schema, const char *key);
    // Removes the store's value, so that the key reads as its default again.
    static void resetStoredValue(const char *schema, const char *key);
    // org.a11y.Status's property; nothing without an answer.
    static std::optional<bool> statusProperty(const QString &name);
    // Sets org.a11y.Status IsEnabled as another program would.
    static bool setIsEnabled(bool enabled);

    QString folder() const;

    // A program in a process group of its own, so that stopping it also stops what it started.
    static void startInGroup(QProcess &process, const QString &program, const QStringList &arguments);
    static void stopGroup(QProcess &process);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
