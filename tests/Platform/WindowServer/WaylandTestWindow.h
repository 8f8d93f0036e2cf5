#pragma once

#include <QProcess>
#include <QString>

namespace VantryTest {

class WaylandTestDesktop;

// A GTK 3 window of a test (tests/fixtures/wayland/gtk-window.py), its own process, on a Wayland
// desktop: its application id is the Wayland app id and the program name (the window class, the
// accessibility bus's application name), its title is given and can be changed. A desktop file
// under $XDG_DATA_HOME/applications names it, so the desktop and the tracker know it as an
// application.
class WaylandTestWindow {
public:
    WaylandTestWindow(QString applicationId, QString title, QString applicationName);
    ~WaylandTestWindow();
    WaylandTestWindow(const WaylandTestWindow &) = delete;
    WaylandTestWindow &operator=(const WaylandTestWindow &) = delete;

    // Where GTK and python3-gi are installed: the reason the windows cannot be shown, else empty.
    static QString unavailableReason();
    // Writes the desktop file; GNOME Shell reads them once, at its start.
    void installDesktopFile() const;

    // Starts it on the desktop and waits until the desktop manages the window. An accessible
    // window shows its tree on the accessibility bus; others stay off it.
    bool show(WaylandTestDesktop &desktop, bool accessible = false);
    // Sets the window's title and waits until the toolkit took it.
    bool setTitle(const QString &title);

    QString applicationId() const { return m_applicationId; }
    QString applicationName() const { return m_applicationName; }
    QString title() const { return m_title; }
    qint64 pid() const { return m_process.processId(); }
    // The program behind the window, as the tracker records it (the Python interpreter).
    QString executable() const;

private:
    bool waitForLine(const QByteArray &line, int timeoutMs);

    QString m_applicationId;
    QString m_title;
    QString m_applicationName;
    QProcess m_process;
    QByteArray m_output;
};

} // namespace VantryTest
