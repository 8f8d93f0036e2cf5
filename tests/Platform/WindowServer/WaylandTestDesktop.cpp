#include "WaylandTestDesktop.h"

#include "ProcessGroup.h"
#include "WaylandTestWindow.h"

#include "Platform/WindowServer/GnomeShellExtension.h"
#include "Platform/WindowServer/GnomeShellWindowServer.h"
#include "Platform/WindowServer/SwayIpc.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>

#include "org-kde-kwin-idle-client-protocol.h"
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace VantryTest {

namespace {

constexpr int kStartTimeoutMs = 60000;
constexpr int kGnomeShellStartTimeoutMs = 90000;
// The unprivileged user sway runs as when the test runs as root.
constexpr uid_t kNobody = 65534;
const QString kScriptsPath = QStringLiteral("/VantryTest/KWinScripts");
const QString kScriptsInterface = QStringLiteral("info.norvaxel.VantryTest.KWinScripts");
const QString kSettingsStore = QStringLiteral("/usr/libexec/dconf-service");
const QString kTestExtensionUuid = QStringLiteral("vantry-test-unsafe-mode@norvaxel.info");

int desktopsStarted = 0;

// The text as a string literal of JSON, which is one of JavaScript too.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

QString quoteList(const QStringList &values)
{
    QStringList quoted;
    for (const QString &value : values)
        quoted << QLatin1Char('\'') + value + QLatin1Char('\'');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// One idle timeout on KDE's protocol, told that the user acted.
bool simulateUserActivity(const QString &display)
{
    wl_display *connection = wl_display_connect(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    struct Globals {
        wl_seat *seat = nullptr;
        org_kde_kwin_idle *idle = nullptr;
    } globals;
    static const wl_registry_listener listener{
        [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
            auto *found = static_cast<Globals *>(data);
            if (!found->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
                found->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            if (!found->idle && std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
                found->idle = static_cast<org_kde_kwin_idle *>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry *registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(connection);
    bool done = false;
    if (globals.seat && globals.idle) {
        org_kde_kwin_idle_timeout *timeout = org_kde_kwin_idle_get_idle_timeout(globals.idle, globals.seat, 60000);
        org_kde_kwin_idle_timeout_simulate_user_activity(timeout);
        done = wl_display_roundtrip(connection) >= 0;
        org_kde_kwin_idle_timeout_release(timeout);
        wl_display_roundtrip(connection);
    }
    if (globals.idle)
        org_kde_kwin_idle_destroy(globals.idle);
    if (globals.seat)
        wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    return done;
}

} // namespace

WaylandTestDesktop::WaylandTestDesktop(Compositor compositor) : WaylandTestDesktop(compositor, Options{}) { }

WaylandTestDesktop::WaylandTestDesktop(Compositor compositor, Options options)
    : m_compositor(compositor), m_options(options), m_dir(QDir::tempPath() + QStringLiteral("/vantry-desktop-XXXXXX"))
{
}

WaylandTestDesktop::~WaylandTestDesktop()
{
    stop();
}

QString WaylandTestDesktop::unavailableReason(Compositor compositor)
{
    if (const QString reason = WaylandTestWindow::unavailableReason(); !reason.isEmpty())
        return reason;
    const auto missing = [](const QString &program) { return QStandardPaths::findExecutable(program).isEmpty(); };
    switch (compositor) {
    case Compositor::KWin:
    case Compositor::KWinOnItsOwnBus:
        if (missing(QStringLiteral("kwin_wayland")))
            return QStringLiteral("kwin_wayland is not installed");
        if (compositor == Compositor::KWinOnItsOwnBus && missing(QStringLiteral("dbus-daemon")))
            return QStringLiteral("dbus-daemon is not installed");
        if (!QDBusConnection::sessionBus().isConnected())
            return QStringLiteral("KWin needs a session bus of the test's own");
        return {};
    case Compositor::Sway:
        if (missing(QStringLiteral("sway")))
            return QStringLiteral("sway is not installed");
        if (getuid() == 0 && missing(QStringLiteral("setpriv")))
            return QStringLiteral("sway refuses root, and setpriv is not installed to run it as another user");
        return {};
    case Compositor::GnomeShell:
        if (missing(QStringLiteral("gnome-shell")))
            return QStringLiteral("gnome-shell is not installed");
        if (missing(QStringLiteral("dbus-daemon")))
            return QStringLiteral("dbus-daemon is not installed");
        if (!QFileInfo(kSettingsStore).isExecutable())
            return QStringLiteral("dconf-service is not installed");
        if (!QDBusConnection::sessionBus().isConnected())
            return QStringLiteral("no session bus of the test's own");
        if (!gnomeShellVersion())
            return QStringLiteral("gnome-shell --version says no version");
        return {};
    }
    return {};
}

std::optional<int> WaylandTestDesktop::gnomeShellVersion()
{
    QProcess probe;
    probe.start(QStringLiteral("gnome-shell"), {QStringLiteral("--version")});
    if (!probe.waitForFinished(20000))
        return std::nullopt;
    static const QRegularExpression version(QStringLiteral("(\\d+)\\.\\d+"));
    const auto match = version.match(QString::fromUtf8(probe.readAllStandardOutput()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

QString WaylandTestDesktop::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    ++desktopsStarted;
    switch (m_compositor) {
    case Compositor::KWin:
    case Compositor::KWinOnItsOwnBus:
        return startKWin();
    case Compositor::Sway:
        return startSway();
    case Compositor::GnomeShell:
        return startGnomeShell();
    }
    return {};
}

void WaylandTestDesktop::stop()
{
    m_windows.clear();
    if (m_registered) {
        m_kwinBus.unregisterObject(kScriptsPath);
        m_registered = false;
    }
    stopGroup(m_process);
    if (!m_kwinBusName.isEmpty()) {
        m_kwinBus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_kwinBusName);
        m_kwinBusName.clear();
    }
    stopGroup(m_kwinBusProcess);
    stopGroup(m_systemBus);
    stopGroup(m_settingsStore);
}

QString WaylandTestDesktop::startKWin()
{
    const QString installed = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
    if (installed.isEmpty())
        return QStringLiteral("kwin_wayland is not installed");
    // A copy carries no file capability. KWin's own platform plugin loads only into a program of
    // that name.
    const QString copy = m_dir.filePath(QStringLiteral("bin/kwin_wayland"));
    QDir().mkpath(QFileInfo(copy).path());
    if (!QFile::copy(installed, copy)
        || !QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QStringLiteral("cannot copy kwin_wayland");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "WAYLAND_SOCKET"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kwin_*.debug=false"));
    if (m_compositor == Compositor::KWinOnItsOwnBus) {
        const QString address = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("kwin-bus"));
        if (!startPrivateBus(m_kwinBusProcess, address))
            return QStringLiteral("KWin's session bus did not start");
        m_kwinBusName = QStringLiteral("vantry-kwin-bus-%1").arg(desktopsStarted);
        m_kwinBus = QDBusConnection::connectToBus(address, m_kwinBusName);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    } else {
        m_kwinBus = QDBusConnection::sessionBus();
    }
    if (!m_kwinBus.isConnected())
        return QStringLiteral("cannot reach KWin's session bus");

    m_waylandDisplay = QStringLiteral("vantry-kwin-%1-%2").arg(QCoreApplication::applicationPid()).arg(desktopsStarted);
    m_logPath = m_dir.filePath(QStringLiteral("kwin.log"));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(m_logPath);
    m_process.setStandardErrorFile(m_logPath, QIODevice::Append);
    startInGroup(m_process, copy,
                 {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"), QStringLiteral("--width"), QStringLiteral("1280"),
                  QStringLiteral("--height"), QStringLiteral("800"), QStringLiteral("--socket"), m_waylandDisplay});
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("kwin_wayland does not start: %1").arg(m_process.errorString());
    const QString socket = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(m_waylandDisplay);
    const bool ready = waitFor(
        [&] {
            return m_process.state() == QProcess::NotRunning
                   || (QFile::exists(socket) && m_kwinBus.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")).value());
        },
        kStartTimeoutMs);
    if (!ready || m_process.state() == QProcess::NotRunning)
        return QStringLiteral("kwin_wayland did not come up:\n") + log();
    m_registered = m_kwinBus.registerObject(kScriptsPath, this, QDBusConnection::ExportScriptableSlots);
    if (!m_registered)
        return QStringLiteral("cannot publish the test's script object");
    return {};
}

QString WaylandTestDesktop::startSway()
{
    const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
    if (sway.isEmpty())
        return QStringLiteral("sway is not installed");
    const bool asRoot = getuid() == 0;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (asRoot && setpriv.isEmpty())
        return QStringLiteral("sway refuses root, and setpriv is not installed to run it as another user");
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    const QString config = m_dir.filePath(QStringLiteral("config"));
    if (!writeFile(config, "output HEADLESS-1 resolution 1280x800\nxwayland disable\n"))
        return QStringLiteral("cannot write sway's configuration");
    const uid_t user = asRoot ? kNobody : getuid();
    if (asRoot) {
        for (const QString &path : {m_dir.path(), runtime, config}) {
            if (::chown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0)
                return QStringLiteral("cannot give sway's folder to an unprivileged user: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        }
    }
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_process.setProcessEnvironment(environment);
    m_logPath = m_dir.filePath(QStringLiteral("sway.log"));
    m_process.setStandardOutputFile(m_logPath);
    m_process.setStandardErrorFile(m_logPath, QIODevice::Append);
    if (asRoot) {
        startInGroup(m_process, setpriv,
                     {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                      QStringLiteral("--clear-groups"), QStringLiteral("--"), sway, QStringLiteral("-c"), config});
    } else {
        startInGroup(m_process, sway, {QStringLiteral("-c"), config});
    }
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("sway does not start: %1").arg(m_process.errorString());
    // setpriv becomes sway, so the socket carries this pid.
    m_swaySocket = QDir(runtime).filePath(QStringLiteral("sway-ipc.%1.%2.sock").arg(user).arg(m_process.processId()));
    const bool ready = waitFor(
        [&] {
            if (m_process.state() != QProcess::Running)
                return true;
            const QStringList sockets = QDir(runtime).entryList({QStringLiteral("wayland-*")}, QDir::System);
            for (const QString &name : sockets) {
                if (!name.endsWith(QLatin1String(".lock")))
                    m_waylandDisplay = QDir(runtime).filePath(name);
            }
            return !m_waylandDisplay.isEmpty() && QFile::exists(m_swaySocket) && swayRequest(Platform::SwayIpc::GetWorkspaces);
        },
        kStartTimeoutMs);
    if (!ready || m_process.state() != QProcess::Running)
        return QStringLiteral("sway did not come up:\n") + log();
    return {};
}

QString WaylandTestDesktop::startGnomeShell()
{
    const auto version = gnomeShellVersion();
    if (!version)
        return QStringLiteral("unknown gnome-shell version");
    // The settings store and the shell's helpers are started by the bus; they must write here.
    if (!shareFoldersWithActivatedServices())
        return QStringLiteral("the session bus did not take the test's folders");
    // The test's bus activates nothing of the system's; the settings store is started here.
    m_settingsStore.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startInGroup(m_settingsStore, kSettingsStore, {});
    if (!m_settingsStore.waitForStarted(10000)
        || !waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("ca.desrt.dconf")); }, 10000))
        return QStringLiteral("dconf-service did not start");

    if (m_options.installTrackerExtension) {
        QString error;
        if (!Platform::GnomeShellExtension::install(*version, &error))
            return error;
        // A desktop started before in the same folders (a benchmark runs several) left it enabled.
        using Outcome = Platform::GnomeShellExtension::EnableOutcome;
        if (const Outcome outcome = Platform::GnomeShellExtension::enable();
            outcome != Outcome::enabled && outcome != Outcome::alreadyEnabled)
            return QStringLiteral("the tracker's extension could not be enabled");
    }
    const QString testExtension = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                  + QStringLiteral("/gnome-shell/extensions/") + kTestExtensionUuid;
    QFile script(fixturePath(*version >= 45 ? QStringLiteral("gnome/test-unsafe-mode/module.js")
                                            : QStringLiteral("gnome/test-unsafe-mode/legacy.js")));
    if (!script.open(QIODevice::ReadOnly) || !writeFile(testExtension + QStringLiteral("/extension.js"), script.readAll())
        || !writeFile(testExtension + QStringLiteral("/metadata.json"),
                      QStringLiteral("{\"uuid\": \"%1\", \"name\": \"Unsafe mode for tests\", \"description\": \"Tests only\", "
                                     "\"shell-version\": [\"%2\"]}")
                          .arg(kTestExtensionUuid)
                          .arg(*version)
                          .toUtf8()))
        return QStringLiteral("cannot write the test extension");
    QProcess get;
    get.start(QStringLiteral("gsettings"),
              {QStringLiteral("get"), QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions")});
    get.waitForFinished(20000);
    QStringList enabled;
    static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
    for (auto it = quoted.globalMatch(QString::fromUtf8(get.readAllStandardOutput())); it.hasNext();)
        enabled << it.next().captured(1);
    if (!enabled.contains(kTestExtensionUuid))
        enabled << kTestExtensionUuid;
    QProcess set;
    set.start(QStringLiteral("gsettings"),
              {QStringLiteral("set"), QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions"), quoteList(enabled)});
    if (!set.waitForFinished(20000) || set.exitCode() != 0)
        return QStringLiteral("gsettings could not enable the test extension");

    const QString systemBus = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("system-bus"));
    if (!startPrivateBus(m_systemBus, systemBus))
        return QStringLiteral("the private system bus did not start");

    m_waylandDisplay = QStringLiteral("vantry-gnome-%1-%2").arg(QCoreApplication::applicationPid()).arg(desktopsStarted);
    m_logPath = m_dir.filePath(QStringLiteral("gnome-shell.log"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus);
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Input for the idle monitor: a headless shell has no devices, and takes ResetIdletime instead.
    environment.insert(QStringLiteral("MUTTER_DEBUG_RESET_IDLETIME"), QStringLiteral("1"));
    // The shell is a GTK program itself; the test's own platform setting is not for it.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardOutputFile(m_logPath);
    m_process.setStandardErrorFile(m_logPath, QIODevice::Append);
    startInGroup(m_process, QStringLiteral("gnome-shell"),
                 {QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
                  QStringLiteral("--virtual-monitor"), QStringLiteral("1280x800"), QStringLiteral("--wayland-display"), m_waylandDisplay});
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("gnome-shell did not start");
    const bool ready = waitFor(
        [&] {
            if (m_process.state() == QProcess::NotRunning)
                return true;
            if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")))
                return false;
            if (m_options.waitForTrackerExtension && !Platform::GnomeShellWindowServer::extensionRuns())
                return false;
            return eval(QStringLiteral("1")).has_value();
        },
        kGnomeShellStartTimeoutMs);
    if (!ready || m_process.state() == QProcess::NotRunning)
        return QStringLiteral("gnome-shell did not come up:\n") + log();
    // The shell starts in the overview, where no window has focus, once its start-up animation
    // is over.
    if (!waitFor([&] { return eval(QStringLiteral("Main.layoutManager._startingUp")) == QStringLiteral("false"); }, 30000))
        return QStringLiteral("the shell did not finish starting");
    return {};
}

QProcessEnvironment WaylandTestDesktop::sessionEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("SWAYSOCK"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    switch (m_compositor) {
    case Compositor::KWin:
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        break;
    case Compositor::KWinOnItsOwnBus:
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        break;
    case Compositor::Sway:
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
        environment.insert(QStringLiteral("SWAYSOCK"), m_swaySocket);
        break;
    case Compositor::GnomeShell:
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        break;
    }
    return environment;
}

WaylandTestWindow *WaylandTestDesktop::openWindow(const QString &appId, const QString &title, const QString &applicationName,
                                                  bool accessible)
{
    auto window = std::make_unique<WaylandTestWindow>(appId, title, applicationName);
    window->installDesktopFile();
    if (!window->show(*this, accessible))
        return nullptr;
    // KWin and sway focus a window a moment after it shows; one that never gets it costs the wait.
    waitFor([&] { return focusedTitle() == title; }, 5000);
    m_windows.push_back(std::move(window));
    return m_windows.back().get();
}

bool WaylandTestDesktop::focusUntilStable(const QString &title, const std::function<bool()> &inFront, int timeoutMs)
{
    const std::function<bool()> isInFront = inFront ? inFront : [&] { return focusedTitle() == title; };
    // Long enough for a window that showed just before to take the focus it was promised.
    constexpr int heldMs = 1000;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const int remaining = int(std::max<qint64>(1, deadline.remainingTime()));
        // A window that just showed may not be known by its title yet.
        if (!requestFocus(title)) {
            waitFor([] { return false; }, std::min(remaining, 200));
            continue;
        }
        if (!waitFor(isInFront, std::min(remaining, 5000)))
            continue;
        if (!waitFor([&] { return !isInFront(); }, heldMs))
            return true;
    }
    return false;
}

bool WaylandTestDesktop::focus(const QString &title)
{
    // GNOME Shell gives a window that just showed the focus a moment later, taking it from the one
    // a test focused: it is asked until the focus holds.
    return m_compositor == Compositor::GnomeShell ? focusUntilStable(title) : requestFocus(title);
}

bool WaylandTestDesktop::requestFocus(const QString &title)
{
    switch (m_compositor) {
    case Compositor::Sway: {
        // Criteria are regular expressions; the tests' titles have no special characters.
        const auto reply = swayRequest(Platform::SwayIpc::RunCommand, QStringLiteral("[title=\"^%1$\"] focus").arg(title).toUtf8());
        return reply && reply->array().first().toObject().value(QLatin1String("success")).toBool();
    }
    case Compositor::GnomeShell: {
        const QString activate = QStringLiteral("(() => { const w = global.display.list_all_windows().find(w => w.get_title() === %1); "
                                                "if (!w) return false; Main.overview.hide(); Main.activateWindow(w); return true; })()")
                                     .arg(jsonString(title));
        return eval(activate) == QStringLiteral("true");
    }
    case Compositor::KWin:
    case Compositor::KWinOnItsOwnBus:
        break;
    }
    const auto answer = runKWinScript(
        QStringLiteral("var list = typeof workspace.windowList === 'function' ? workspace.windowList() : workspace.clientList();\n"
                       "var found = false;\n"
                       "for (var i = 0; i < list.length && !found; ++i) {\n"
                       "    if (list[i].caption !== %1) continue;\n"
                       "    if (workspace.activeWindow !== undefined) workspace.activeWindow = list[i];\n"
                       "    else workspace.activeClient = list[i];\n"
                       "    found = true;\n"
                       "}\n"
                       "done({found: found});\n")
            .arg(jsonString(title)));
    return answer && QJsonDocument::fromJson(answer->toUtf8()).object().value(QLatin1String("found")).toBool();
}

QList<WaylandTestDesktop::ShownWindow> WaylandTestDesktop::windows()
{
    std::optional<QString> answer;
    switch (m_compositor) {
    case Compositor::Sway: {
        const auto tree = swayRequest(Platform::SwayIpc::GetTree);
        if (!tree)
            return {};
        const Platform::SwayIpc::Tree windows = Platform::SwayIpc::treeOf(tree->object());
        QList<ShownWindow> result;
        for (const Platform::CompositorWindow &window : windows.windows)
            result.append({window.title.value_or(QString()), window.pid, window.windowClass.instance, window.id == windows.focused});
        return result;
    }
    case Compositor::GnomeShell:
        answer = eval(QStringLiteral("global.display.list_all_windows().map(w => ({title: w.get_title() || '', pid: w.get_pid(), "
                                     "appId: w.get_gtk_application_id() || '', focused: w === global.display.focus_window}))"));
        break;
    case Compositor::KWin:
    case Compositor::KWinOnItsOwnBus:
        answer = runKWinScript(
            QStringLiteral("var list = typeof workspace.windowList === 'function' ? workspace.windowList() : workspace.clientList();\n"
                           "var active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;\n"
                           "var windows = [];\n"
                           "for (var i = 0; i < list.length; ++i)\n"
                           "    windows.push({title: String(list[i].caption), pid: list[i].pid, appId: String(list[i].desktopFileName),\n"
                           "                  focused: list[i] === active});\n"
                           "done(windows);\n"));
        break;
    }
    if (!answer)
        return {};
    QList<ShownWindow> result;
    for (const QJsonValue &value : QJsonDocument::fromJson(answer->toUtf8()).array()) {
        const QJsonObject window = value.toObject();
        result.append({window.value(QLatin1String("title")).toString(), window.value(QLatin1String("pid")).toInteger(),
                       window.value(QLatin1String("appId")).toString(), window.value(QLatin1String("focused")).toBool()});
    }
    return result;
}

QStringList WaylandTestDesktop::titles()
{
    QStringList result;
    for (const ShownWindow &window : windows())
        result.append(window.title);
    return result;
}

std::optional<QString> WaylandTestDesktop::focusedTitle()
{
    if (m_compositor != Compositor::GnomeShell) {
        for (const ShownWindow &window : windows()) {
            if (window.focused)
                return window.title;
        }
        return QString();
    }
    const auto answer = eval(QStringLiteral("global.display.focus_window ? global.display.focus_window.get_title() : ''"));
    if (!answer)
        return std::nullopt;
    // Eval answers JSON: a string comes quoted.
    return QJsonDocument::fromJson("[" + answer->toUtf8() + "]").array().first().toString();
}

bool WaylandTestDesktop::userActs()
{
    switch (m_compositor) {
    case Compositor::KWin:
    case Compositor::KWinOnItsOwnBus:
        return simulateUserActivity(m_waylandDisplay);
    case Compositor::Sway: {
        const QString wtype = QStandardPaths::findExecutable(QStringLiteral("wtype"));
        if (wtype.isEmpty())
            return false;
        QProcess key;
        key.setProcessEnvironment(sessionEnvironment());
        key.start(wtype, {QStringLiteral("-k"), QStringLiteral("Escape")});
        return key.waitForFinished(10000) && key.exitStatus() == QProcess::NormalExit && key.exitCode() == 0;
    }
    case Compositor::GnomeShell: {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("ResetIdletime"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            qWarning() << "ResetIdletime:" << reply.errorName() << reply.errorMessage();
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    }
    return false;
}

bool WaylandTestDesktop::kwinScriptLoaded(const QString &name)
{
    const QDBusMessage reply = callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                                        QStringLiteral("isScriptLoaded"), {name});
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

QString WaylandTestDesktop::log() const
{
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll().right(8000));
}

QString WaylandTestDesktop::compositorState() const
{
    return QStringLiteral("%1; its log ends: %2")
        .arg(m_process.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"), log());
}

void WaylandTestDesktop::Done(const QString &token, const QString &json)
{
    m_answers.insert(token, json);
}

QDBusMessage WaylandTestDesktop::callKWin(const QString &path, const QString &interface, const QString &method,
                                          const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path, interface, method);
    message.setArguments(arguments);
    return m_kwinBus.call(message, QDBus::Block, 10000);
}

std::optional<QString> WaylandTestDesktop::runKWinScript(const QString &body)
{
    const QString token = QStringLiteral("t%1").arg(++m_scripts);
    const QString name = QStringLiteral("vantry-test-%1-%2").arg(getpid()).arg(token);
    const QString path = m_dir.filePath(name + QStringLiteral(".js"));
    if (!writeFile(path, QStringLiteral("function done(result) {\n"
                                        "    callDBus(%1, %2, %3, 'Done', %4, JSON.stringify(result));\n"
                                        "}\n")
                                 .arg(jsonString(m_kwinBus.baseService()), jsonString(kScriptsPath), jsonString(kScriptsInterface),
                                      jsonString(token))
                                 .toUtf8()
                             + body.toUtf8()))
        return std::nullopt;
    const QDBusMessage loaded = callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                                         QStringLiteral("loadScript"), {path, name});
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty() || loaded.arguments().constFirst().toInt() < 0)
        return std::nullopt;
    const int number = loaded.arguments().constFirst().toInt();
    // KWin 6 serves the script as /Scripting/Script<number>, KWin 5 as /<number>.
    if (callKWin(QStringLiteral("/Scripting/Script%1").arg(number), QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")).type()
        != QDBusMessage::ReplyMessage)
        callKWin(QStringLiteral("/%1").arg(number), QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
    // KWin 5 numbers a script by how many are loaded, so after an unload the object of that
    // number may be another script's (the tracker's), which then ran instead; start runs every
    // loaded script that does not run yet.
    callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start"));
    const bool answered = waitFor([&] { return m_answers.contains(token); }, 10000);
    callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"), {name});
    QFile::remove(path);
    if (!answered)
        return std::nullopt;
    return m_answers.take(token);
}

std::optional<QJsonDocument> WaylandTestDesktop::swayRequest(quint32 type, const QByteArray &payload)
{
    QLocalSocket socket;
    socket.connectToServer(m_swaySocket);
    if (!socket.waitForConnected(2000))
        return std::nullopt;
    socket.write(Platform::SwayIpc::encode(type, payload));
    QByteArray buffer;
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        bool broken = false;
        if (const auto message = Platform::SwayIpc::take(buffer, &broken))
            return QJsonDocument::fromJson(message->payload);
        if (broken || !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
        buffer.append(socket.readAll());
    }
    return std::nullopt;
}

std::optional<QString> WaylandTestDesktop::eval(const QString &script)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"));
    call << script;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2 || !reply.arguments().at(0).toBool())
        return std::nullopt;
    return reply.arguments().at(1).toString();
}

} // namespace VantryTest
