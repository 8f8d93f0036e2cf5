#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace VantryTest {

// KWin on a virtual output (its seat has a keyboard, so toolkits mark the focused window active),
// run from a copy of its binary: the installed one carries a file capability that a test machine
// may not grant. It gets a session bus of its own, so that the programs under test see a Wayland
// desktop that tells them nothing about its windows; the test moves the focus with KWin scripts
// on that bus, as KWin itself does.
class HeadlessKWin {
public:
    HeadlessKWin();
    ~HeadlessKWin();
    HeadlessKWin(const HeadlessKWin &) = delete;
    HeadlessKWin &operator=(const HeadlessKWin &) = delete;

    static QString unavailableReason();
    // Starts it and waits until it serves clients; an explanation of the failure, else empty.
    QString start();

    QString waylandDisplay() const { return m_display; }
    // Activates the first window with that caption.
    bool focusWindowTitled(const QString &title);
    QString log() const;

private:
    bool runScript(const QString &source);

    QTemporaryDir m_folder;
    QString m_display;
    QString m_busAddress;
    std::unique_ptr<QDBusConnection> m_bus;
    QProcess m_kwinBus;
    QProcess m_kwin;
    int m_scripts = 0;
};

} // namespace VantryTest
