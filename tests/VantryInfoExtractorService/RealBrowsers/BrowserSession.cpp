#include "BrowserSession.h"

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace VantryTest {

namespace {

const char launcherPath[] = "/usr/libexec/at-spi-bus-launcher";

void endProcessGroup(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(process.processId());
    ::kill(-group, SIGTERM);
    if (!process.waitForFinished(5000)) {
        ::kill(-group, SIGKILL);
        process.waitForFinished(5000);
    }
    // Children that outlived the leader (renderers, content processes) share its group.
    ::kill(-group, SIGKILL);
}

QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
}

} // namespace

LocalPageServer::LocalPageServer() : m_server(new QTcpServer(this))
{
    QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { serve(); });
}

LocalPageServer::~LocalPageServer() = default;

bool LocalPageServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

void LocalPageServer::addPage(const QString &path, const QString &title, const QString &script)
{
    m_titles.insert(path, title);
    if (!script.isEmpty())
        m_scripts.insert(path, script);
}

QString LocalPageServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
}

void LocalPageServer::serve()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->peek(8192);
            if (!request.contains("\r\n\r\n"))
                return;
            socket->readAll();
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = words.size() >= 2 ? QString::fromUtf8(words.at(1)) : QString();
            QByteArray status = "200 OK";
            QByteArray body;
            if (const auto found = m_titles.constFind(path); found != m_titles.constEnd()) {
                const QString title = escaped(*found);
                const QString script = m_scripts.value(path);
                body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>%2</head>"
                                      "<body><h1>%1</h1><p>A page of the test.</p></body></html>")
                           .arg(title, script.isEmpty() ? QString() : QStringLiteral("<script>") + script + QStringLiteral("</script>"))
                           .toUtf8();
            } else {
                status = "404 Not Found";
                body = "<!DOCTYPE html><html><head><title>Not found</title></head><body></body></html>";
            }
            socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }
}

PrivateAccessibilityBus::~PrivateAccessibilityBus()
{
    stop();
}

QString PrivateAccessibilityBus::start()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("needs its own X display and session bus (run through ctest)");
    if (!QFileInfo::exists(QString::fromLatin1(launcherPath)))
        return QStringLiteral("the accessibility bus launcher (package at-spi2-core) is not installed");
    m_runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vantry-a11y-XXXXXX"));
    QFile::setPermissions(m_runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    m_launcher = std::make_unique<QProcess>();
    m_launcher->setProcessEnvironment(environment);
    m_launcher->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_launcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_launcher->start(QString::fromLatin1(launcherPath), {QStringLiteral("--launch-immediately")});
    if (!m_launcher->waitForStarted(5000))
        return QStringLiteral("the accessibility bus launcher did not start");
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!waitFor([&] { return session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value(); }, 10000))
        return QStringLiteral("the accessibility bus launcher did not offer a bus");
    QDBusMessage enable = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    if (session.call(enable, QDBus::Block, 5000).type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("the accessibility switch could not be turned on");
    return {};
}

void PrivateAccessibilityBus::stop()
{
    if (m_launcher)
        endProcessGroup(*m_launcher);
    m_launcher.reset();
    m_runtime.reset();
}

bool useTestWorldForActivatedServices()
{
    QMap<QString, QString> environment;
    for (const char *name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
    // A home of the test's own, so that nothing the service or a browser writes under ~ is the user's.
    const QString home = temporaryRoot() + QStringLiteral("/home");
    QDir().mkpath(home);
    environment.insert(QStringLiteral("HOME"), home);
    qputenv("HOME", home.toLocal8Bit());
    QDBusMessage update = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                         QStringLiteral("org.freedesktop.DBus"),
                                                         QStringLiteral("UpdateActivationEnvironment"));
    qDBusRegisterMetaType<QMap<QString, QString>>();
    update << QVariant::fromValue(environment);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(update, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning("UpdateActivationEnvironment: %s", qPrintable(reply.errorMessage()));
    return reply.type() == QDBusMessage::ReplyMessage;
}

BrowserProcess::BrowserProcess(Kind kind) : m_kind(kind), m_profile(QDir::tempPath() + QStringLiteral("/vantry-browser-XXXXXX")) { }

BrowserProcess::~BrowserProcess()
{
    stop();
}

bool BrowserProcess::isInstalled(Kind kind)
{
    return !QStandardPaths::findExecutable(kind == Kind::Chromium ? QStringLiteral("chromium") : QStringLiteral("firefox-esr")).isEmpty();
}

QStringList BrowserProcess::commonArguments() const
{
    if (m_kind == Kind::Firefox)
        // Not --no-remote: a private window is opened through the running instance.
        return {QStringLiteral("--profile"), m_profile.path()};
    QStringList arguments{QStringLiteral("--user-data-dir=") + m_profile.path(),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--password-store=basic")};
    // Its sandbox refuses to run as root; only then is it switched off.
    if (::geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    return arguments;
}

QProcessEnvironment BrowserProcess::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Started as a desktop launcher starts it, so that the tracker knows which application it is.
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), m_kind == Kind::Chromium
                                                                        ? QStringLiteral("/usr/share/applications/chromium.desktop")
                                                                        : QStringLiteral("/usr/share/applications/firefox-esr.desktop"));
    if (m_kind == Kind::Firefox)
        environment.insert(QStringLiteral("MOZ_CRASHREPORTER_DISABLE"), QStringLiteral("1"));
    return environment;
}

bool BrowserProcess::start(const QString &url)
{
    if (!m_profile.isValid())
        return false;
    if (m_kind == Kind::Firefox) {
        // No first-run pages, no updates, no network of its own.
        QFile prefs(m_profile.filePath(QStringLiteral("user.js")));
        if (!prefs.open(QIODevice::WriteOnly))
            return false;
        prefs.write("user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                    "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                    "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                    "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                    "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                    "user_pref(\"app.update.enabled\", false);\n"
                    "user_pref(\"browser.newtabpage.enabled\", false);\n"
                    "user_pref(\"browser.startup.page\", 0);\n");
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment());
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(m_profile.filePath(QStringLiteral("browser.log")));
    m_process->start(m_kind == Kind::Chromium ? QStringLiteral("chromium") : QStringLiteral("firefox-esr"), commonArguments() << url);
    return m_process->waitForStarted(10000);
}

bool BrowserProcess::openPrivateWindow(const QString &url)
{
    return openInRunningBrowser(
        QStringList{m_kind == Kind::Chromium ? QStringLiteral("--incognito") : QStringLiteral("--private-window"), url});
}

bool BrowserProcess::openTab(const QString &url)
{
    return openInRunningBrowser(QStringList{m_kind == Kind::Chromium ? QString() : QStringLiteral("--new-tab"), url});
}

bool BrowserProcess::openInRunningBrowser(const QStringList &arguments)
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return false;
    QStringList all = commonArguments();
    for (const QString &argument : arguments) {
        if (!argument.isEmpty())
            all << argument;
    }
    QProcess opener;
    opener.setProcessEnvironment(environment());
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    // The running instance is reached through the profile; the opener hands it the address and ends.
    opener.start(m_kind == Kind::Chromium ? QStringLiteral("chromium") : QStringLiteral("firefox-esr"), all);
    return opener.waitForFinished(30000) && opener.exitStatus() == QProcess::NormalExit;
}

void BrowserProcess::stop()
{
    if (m_process)
        endProcessGroup(*m_process);
    m_process.reset();
}

qint64 BrowserProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

QString BrowserDesktop::start(const QList<BrowserProcess::Kind> &browsers)
{
    for (const BrowserProcess::Kind kind : browsers) {
        if (!BrowserProcess::isInstalled(kind))
            return kind == BrowserProcess::Kind::Chromium ? QStringLiteral("needs chromium") : QStringLiteral("needs firefox-esr");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("needs xdotool");
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("needs its own X display and session bus (run through ctest)");
    if (!useTestWorldForActivatedServices())
        return QStringLiteral("the session bus refused the activation environment");
    if (const QString reason = m_bus.start(); !reason.isEmpty())
        return reason;
    if (!m_pages.listen())
        return QStringLiteral("no local port for the pages");
    return {};
}

bool focusWindowNamed(const QString &pattern, int timeoutMs)
{
    return waitFor(
        [&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
            if (!search.waitForFinished(5000))
                return false;
            const QList<QByteArray> windows = search.readAllStandardOutput().split('\n');
            if (windows.isEmpty() || windows.constFirst().trimmed().isEmpty())
                return false;
            QProcess focus;
            focus.start(QStringLiteral("xdotool"),
                        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(windows.constFirst().trimmed())});
            return focus.waitForFinished(5000) && focus.exitCode() == 0;
        },
        timeoutMs);
}

} // namespace VantryTest
