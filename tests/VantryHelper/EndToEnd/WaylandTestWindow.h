#pragma once

#include <QProcess>
#include <QString>

namespace VantryTest {

// A GTK 3 window of a test (tests/fixtures/gnome/test-window.py) on a Wayland display: its
// application id is the Wayland app id, its title is given and can be changed. A desktop file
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
    // Writes the desktop file; call before the desktop starts, which reads them once.
    void installDesktopFile() const;

    // Starts it on the display and waits until the window is mapped.
    bool show(const QString &waylandDisplay, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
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
