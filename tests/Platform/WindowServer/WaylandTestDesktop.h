#pragma once

// A real Wayland compositor started headless for one test, and GTK windows on it: KWin
// (kwin_wayland --virtual, run from a copy of its binary, which carries no file capability) on the
// test's session bus, or sway (headless backend; as an unprivileged user when the test runs as
// root, which sway refuses). Windows are switched and renamed by the compositor's own means.
#include <gtest/gtest.h>

#include <QHash>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QJsonDocument;

namespace VantryTest {

class WaylandTestDesktop;

// One GTK window (tests/fixtures/wayland/gtk-window.py), its own process.
class TestWindow {
public:
    ~TestWindow();
    QString appId() const { return m_appId; }
    QString title() const { return m_title; }
    qint64 pid() const { return m_process.processId(); }
    // The program the process runs, as /proc tells it.
    QString executable() const;
    // The window renames itself.
    void setTitle(const QString &title);

private:
    friend class WaylandTestDesktop;
    QString m_appId;
    QString m_title;
    QProcess m_process;
};

class WaylandTestDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "info.norvaxel.VantryTest.KWinScripts")

public:
    enum class Compositor { KWin, Sway };

    explicit WaylandTestDesktop(Compositor compositor);
    ~WaylandTestDesktop() override;

    // Empty once the compositor answers; else why it cannot run here (for the test to skip).
    QString start();
    void stop();
    Compositor compositor() const { return m_compositor; }

    // What a program of this desktop's session finds in its environment: the test's own plus
    // WAYLAND_DISPLAY, SWAYSOCK, XDG_SESSION_TYPE and XDG_CURRENT_DESKTOP.
    QProcessEnvironment sessionEnvironment() const;
    QString waylandDisplay() const { return m_waylandDisplay; }
    QString swaySocket() const { return m_swaySocket; }

    // A window with that app id and title, once the compositor manages it; null when it did not
    // show within the time. A desktop file named after the app id gives it the name
    // applicationName, as an installed application has. An accessible window shows its tree on
    // the accessibility bus.
    TestWindow *openWindow(const QString &appId, const QString &title, const QString &applicationName, bool accessible = false);
    // The compositor gives the window with this title the focus.
    bool focus(const QString &title);
    struct ShownWindow {
        QString title;
        qint64 pid = 0;
        QString appId;
    };
    // The windows the compositor manages.
    QList<ShownWindow> windows();
    QStringList titles();
    // Input as a user gives it: a key press through a virtual keyboard (sway), KDE's idle
    // protocol's "user activity" (KWin).
    bool userActs();
    // Whether KWin runs a script of that name.
    bool kwinScriptLoaded(const QString &name);
    // For a failing test's message: whether the compositor still runs, and the end of its log.
    QString compositorState() const;

public Q_SLOTS:
    // For one-shot KWin scripts' answers.
    Q_SCRIPTABLE void Done(const QString &token, const QString &json);

private:
    QString startKWin();
    QString startSway();
    // Runs a script in KWin that ends by calling back with a JSON text; answers the text.
    std::optional<QString> runKWinScript(const QString &body);
    std::optional<QJsonDocument> swayRequest(quint32 type, const QByteArray &payload = {});
    void writeDesktopFile(const QString &appId, const QString &name);

    Compositor m_compositor;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_waylandDisplay;
    QString m_swaySocket;
    QString m_runtimeDir;
    std::vector<std::unique_ptr<TestWindow>> m_windows;
    QHash<QString, QString> m_answers;
    int m_scripts = 0;
    bool m_registered = false;
};

// For tests run on each compositor: INSTANTIATE_TEST_SUITE_P(Compositors, Suite, everyCompositor(), compositorName).
inline auto everyCompositor()
{
    return ::testing::Values(WaylandTestDesktop::Compositor::KWin, WaylandTestDesktop::Compositor::Sway);
}
inline std::string compositorName(const ::testing::TestParamInfo<WaylandTestDesktop::Compositor> &compositor)
{
    return compositor.param == WaylandTestDesktop::Compositor::KWin ? "KWin" : "Sway";
}

} // namespace VantryTest
