#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QTcpServer;

namespace VantryTest {

// Pages served on 127.0.0.1 by the test itself: browser tests never reach the network.
class LocalPageServer : public QObject {
public:
    LocalPageServer();
    ~LocalPageServer() override;

    bool listen();
    // A page at path ("/alpha.html") whose title is title; script, when given, runs in it.
    void addPage(const QString &path, const QString &title, const QString &script = {});
    QString url(const QString &path) const;

private:
    void serve();

    QTcpServer *m_server;
    QHash<QString, QString> m_titles;
    QHash<QString, QString> m_scripts;
};

// The accessibility bus of a test: a launcher of its own on the test's session bus, with the
// switch kept in memory and its socket in a private folder, so nothing reaches the user's
// settings. The switch is turned on before any browser starts (Chromium reads it only then).
class PrivateAccessibilityBus {
public:
    ~PrivateAccessibilityBus();
    // Empty on success, else why the bus could not be had (a reason to skip).
    QString start();
    void stop();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QProcess> m_launcher;
};

// Points the programs that the test's session bus starts on demand (the extraction service) at
// the test's own folders and display.
bool useTestWorldForActivatedServices();

// A browser started by the test in a profile of its own; stopping it ends all its processes.
class BrowserProcess {
public:
    enum class Kind { Chromium, Firefox };

    explicit BrowserProcess(Kind kind);
    ~BrowserProcess();

    static bool isInstalled(Kind kind);
    // Opens url in a new browser. Chromium starts with the flags a headless test needs.
    bool start(const QString &url);
    // Opens url in a private (Firefox) or incognito (Chromium) window of the running browser.
    bool openPrivateWindow(const QString &url);
    // Opens url in the running browser, as a new tab of its last normal window.
    bool openTab(const QString &url);
    void stop();

    qint64 pid() const;

private:
    QStringList commonArguments() const;
    QProcessEnvironment environment() const;
    bool openInRunningBrowser(const QStringList &arguments);

    Kind m_kind;
    QTemporaryDir m_profile;
    std::unique_ptr<QProcess> m_process;
};

// What every real-browser test stands on: the checks that it can run here, the services the
// test's session bus starts pointed at the test's world, the test's own accessibility bus
// (switched on) and the page server.
class BrowserDesktop {
public:
    // Empty on success, else why the test cannot run here (a reason to skip).
    QString start(const QList<BrowserProcess::Kind> &browsers);
    LocalPageServer &pages() { return m_pages; }

private:
    PrivateAccessibilityBus m_bus;
    LocalPageServer m_pages;
};

// Gives the X input focus to the first top-level window whose name matches the pattern
// (xdotool's regular expression), as a click would without a window manager. Answers whether
// such a window was found and focused.
bool focusWindowNamed(const QString &pattern, int timeoutMs = 20000);

} // namespace VantryTest
