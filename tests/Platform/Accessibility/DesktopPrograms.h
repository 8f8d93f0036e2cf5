#pragma once

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Serves a few fixed pages on 127.0.0.1 (a free port), one request per connection, while the
// test runs the event loop.
class LocalPageServer : public QTcpServer {
public:
    explicit LocalPageServer(QHash<QString, QByteArray> pages);
    bool start();
    // "http://127.0.0.1:<port><path>".
    QString address(const QString &path) const;

private:
    void answer(class QTcpSocket *socket);
    QHash<QString, QByteArray> m_pages;
};

// Real programs from Debian, each started in a process group of its own with a private home
// folder, and stopped (with every process they started) when this ends.
class DesktopPrograms {
public:
    DesktopPrograms();
    ~DesktopPrograms();
    DesktopPrograms(const DesktopPrograms &) = delete;
    DesktopPrograms &operator=(const DesktopPrograms &) = delete;

    // A folder of the test's own, removed afterwards.
    QString folder() const { return m_folder.path(); }

    // nullptr when the program is not installed or does not start.
    QProcess *start(const QString &name, const QStringList &arguments, const QHash<QString, QString> &environment = {});
    // Firefox ESR on a fresh profile that shows no first-run pages and asks for nothing.
    QProcess *startFirefox(const QStringList &arguments);
    // Chromium with its page content exposed to accessibility, on a fresh profile.
    QProcess *startChromium(const QStringList &arguments);
    // The end of what the program wrote, for failure messages.
    QString log(const QString &name) const;

    // Gives the visible window whose title contains title the input focus (without a window
    // manager that is what makes it active); false when xdotool fails.
    static bool focusWindowTitled(const QString &title);

private:
    QTemporaryDir m_folder;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};
