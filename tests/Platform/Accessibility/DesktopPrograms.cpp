/*
 * Runs real desktop programs for the tests and serves them pages from memory. LocalPageServer
 * answers on a loopback port, and the result of its address() can be passed to a browser as an
 * argument. Both browser starters only prepare a profile and options and then go through start(),
 * which gives a program a temporary home, a log file and a process group. The destructor ends
 * those groups before the members, the folder among them, are destroyed.
 */
#include "DesktopPrograms.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

LocalPageServer::LocalPageServer(QHash<QString, QByteArray> pages) : m_pages(std::move(pages))
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = nextPendingConnection()) {
            // The socket removes itself once the connection has closed.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        }
    });
}

bool LocalPageServer::start()
{
    // Port 0 lets the system pick a free port, so servers running side by side do not collide.
    // address() is useful only after this has succeeded.
    return listen(QHostAddress::LocalHost, 0);
}

QString LocalPageServer::address(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(serverPort()) + path;
}

void LocalPageServer::answer(QTcpSocket *socket)
{
    // A request may arrive in pieces. What has come so far is kept on the socket itself, so
    // connections do not mix and the bytes go away with the socket.
    const QByteArray buffered = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", buffered);
    // The blank line ends the request headers; until it arrives, the next readyRead continues
    // here.
    if (!buffered.contains("\r\n\r\n"))
        return;
    // "GET /page.html HTTP/1.1" splits into three parts and the middle one is the key. It is
    // compared whole, so "/page.html?x=1" does not find "/page.html".
    const QList<QByteArray> requestLine = buffered.left(buffered.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    const auto page = m_pages.constFind(path);
    QByteArray response;
    if (page == m_pages.constEnd()) {
        response = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        // The length is counted in bytes, as the header requires, because the page is a QByteArray
        // and not a QString.
        response = "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(page->size())
                   + "\r\nConnection: close\r\n\r\n" + *page;
    }
    socket->write(response);
    // Closes only after the pending response has been written.
    socket->disconnectFromHost();
}

DesktopPrograms::DesktopPrograms() : m_folder(QDir::tempPath() + QStringLiteral("/vantry-programs-XXXXXX"))
{
    QDir(m_folder.path()).mkpath(QStringLiteral("home"));
}

DesktopPrograms::~DesktopPrograms()
{
    for (const auto &program : m_programs) {
        if (program->state() == QProcess::NotRunning)
            continue;
        // start() made each program the leader of its own group, so the negative number also
        // reaches helper processes a browser has spawned.
        const pid_t group = pid_t(program->processId());
        ::kill(-group, SIGTERM);
        if (!program->waitForFinished(5000))
            ::kill(-group, SIGKILL);
        program->waitForFinished(5000);
    }
}

// Returns null when the program is not installed or does not start within 10 seconds. The process
// stays owned by this object, so the caller must not delete it or use it afterwards. Values in
// extra are inserted last and replace inherited ones, HOME included.
QProcess *DesktopPrograms::start(const QString &name, const QStringList &arguments, const QHash<QString, QString> &extra)
{
    const QString executable = QStandardPaths::findExecutable(name);
    if (executable.isEmpty())
        return nullptr;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_folder.filePath(QStringLiteral("home")));
    // When set, this variable keeps GTK programs off the accessibility bus, where the tests could
    // not find them.
    environment.remove(QStringLiteral("NO_AT_BRIDGE"));
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        environment.insert(it.key(), it.value());
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(environment);
    program->setChildProcessModifier([] { ::setpgid(0, 0); });
    const QString logFile = m_folder.filePath(name + QStringLiteral(".log"));
    // Both streams share one file per program name; appending keeps them, and a second start of
    // the same program, from overwriting each other.
    program->setStandardOutputFile(logFile, QIODevice::Append);
    program->setStandardErrorFile(logFile, QIODevice::Append);
    program->start(executable, arguments);
    if (!program->waitForStarted(10000))
        return nullptr;
    m_programs.push_back(std::move(program));
    return m_programs.back().get();
}

QProcess *DesktopPrograms::startFirefox(const QStringList &arguments)
{
    const QString profile = m_folder.filePath(QStringLiteral("firefox-profile"));
    QDir().mkpath(profile);
    // Firefox reads user.js from the profile at startup, so the file has to be complete before the
    // program is launched.
    QFile prefs(profile + QStringLiteral("/user.js"));
    if (!prefs.open(QIODevice::WriteOnly))
        return nullptr;
    // No first-run pages, no default-browser question, nothing from the network.
    prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                "user_pref(\"browser.startup.page\", 0);\n"
                "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n"
                "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                "user_pref(\"app.update.auto\", false);\n"
                "user_pref(\"network.captive-portal-service.enabled\", false);\n"
                "user_pref(\"network.connectivity-service.enabled\", false);\n");
    prefs.close();
    // The caller's arguments follow the fixed ones, so a page address comes at the end.
    return start(QStringLiteral("firefox-esr"),
                 QStringList{QStringLiteral("--no-remote"), QStringLiteral("--profile"), profile} + arguments,
                 {{QStringLiteral("MOZ_CRASHREPORTER_DISABLE"), QStringLiteral("1")}});
}

QProcess *DesktopPrograms::startChromium(const QStringList &arguments)
{
    QStringList options{QStringLiteral("--user-data-dir=") + m_folder.filePath(QStringLiteral("chromium-profile")),
                        QStringLiteral("--no-first-run"),
                        QStringLiteral("--no-default-browser-check"),
                        QStringLiteral("--disable-gpu"),
                        QStringLiteral("--password-store=basic"),
                        QStringLiteral("--force-renderer-accessibility")};
    // Its sandbox refuses to run as root; only then is it turned off.
    if (::geteuid() == 0)
        options.append(QStringLiteral("--no-sandbox"));
    return start(QStringLiteral("chromium"), options + arguments, {{QStringLiteral("ACCESSIBILITY_ENABLED"), QStringLiteral("1")}});
}

QString DesktopPrograms::log(const QString &name) const
{
    QFile file(m_folder.filePath(name + QStringLiteral(".log")));
    // Gives the last 3000 bytes at most, where the cause of a failure is likely to stand, and an
    // empty text when there is no log.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(3000)) : QString();
}

bool DesktopPrograms::focusWindowTitled(const QString &title)
{
    // The window's X title can follow its accessibility name a little later on a loaded machine,
    // so the search is repeated until the window turns up.
    return VantryTest::waitFor(
        [&] {
            QProcess xdotool;
            // xdotool reads the name as a regular expression, so the title is escaped; without
            // that the brackets in "Page (1)" would form a group and not match themselves.
            xdotool.start(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QRegularExpression::escape(title), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
            // A search that finds no window ends with a non-zero code and leads to another
            // attempt. A missing xdotool also counts as a failed attempt, so the result is then
            // false.
            return xdotool.waitForFinished(20000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
        },
        20000);
}
