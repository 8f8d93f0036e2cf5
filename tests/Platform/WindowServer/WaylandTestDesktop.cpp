/*
 * Runs a real compositor, KWin or sway, without a screen, and opens GTK windows on it as child
 * processes. start() comes first: it finds the Wayland display that sessionEnvironment() then
 * hands to the windows and to other programs. Questions and commands go to sway over its IPC
 * socket. For KWin they are small scripts loaded over D-Bus, whose results come back as calls to
 * Done() while runKWinScript() waits. stop() closes the windows before the compositor.
 */
#include "WaylandTestDesktop.h"

#include "Platform/WindowServer/SwayIpc.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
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
#include <QStandardPaths>

#include "org-kde-kwin-idle-client-protocol.h"
#include <wayland-client.h>

#include <cstring>
#include <unistd.h>

namespace VantryTest {

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kWindowTimeoutMs = 30000;
// The unprivileged user sway runs as when the test runs as root.
constexpr uid_t kNobody = 65534;
const QString kScriptsPath = QStringLiteral("/VantryTest/KWinScripts");
const QString kScriptsInterface = QStringLiteral("info.norvaxel.VantryTest.KWinScripts");
const QString kSystemPython = QStringLiteral("/usr/bin/python3");

// Quotes a text as a literal for the KWin scripts, by writing a JSON array of one element and
// cutting off the brackets: say "hi" becomes ["say \"hi\""] and then "say \"hi\"", quotation marks
// included.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The last 2000 bytes of a log for a failure message, or nothing when it cannot be opened.
QString tail(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll().right(2000));
}

// Blocks for up to ten seconds. A failure comes back as a message of another type, so callers
// compare type() with ReplyMessage before they use the arguments.
QDBusMessage callKWin(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 10000);
}

// One idle timeout on KDE's protocol, told that the user acted.
bool simulateUserActivity(const QString &display)
{
    wl_display *connection = wl_display_connect(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    // Filled by the registry listener. Its lambdas must be plain function pointers and cannot
    // capture, so they reach this struct through the data pointer.
    struct Globals {
        wl_seat *seat = nullptr;
        org_kde_kwin_idle *idle = nullptr;
    } globals;
    // Static because libwayland keeps the pointer to the listener and does not copy it.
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
    // The globals are announced only in answer to the request above; until this round trip is over
    // both pointers are null.
    wl_display_roundtrip(connection);
    bool done = false;
    // Without a seat or KDE's idle protocol nothing is simulated and the answer stays false.
    if (globals.seat && globals.idle) {
        org_kde_kwin_idle_timeout *timeout = org_kde_kwin_idle_get_idle_timeout(globals.idle, globals.seat, 60000);
        org_kde_kwin_idle_timeout_simulate_user_activity(timeout);
        // Sends the request and waits until the compositor has handled it. Otherwise it could
        // still lie in this client's buffer when the function returns. A negative result means
        // that the connection failed.
        done = wl_display_roundtrip(connection) >= 0;
        org_kde_kwin_idle_timeout_release(timeout);
        wl_display_roundtrip(connection);
    }
    // The objects are destroyed before the connection they belong to.
    if (globals.idle)
        org_kde_kwin_idle_destroy(globals.idle);
    if (globals.seat)
        wl_seat_destroy(globals.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    return done;
}

} // namespace

// Ends the window's program in steps: its input is closed, it is asked to terminate, and after
// five seconds it is killed. The last wait collects a killed process and returns at once for one
// that has ended.
TestWindow::~TestWindow()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

// Follows the kernel's link to the running program, so the result is the real file of the
// interpreter even where /usr/bin/python3 is itself a link. It is empty once the process is gone.
QString TestWindow::executable() const
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid())).symLinkTarget();
}

void TestWindow::setTitle(const QString &title)
{
    m_title = title;
    // The program reads titles from its standard input, one per line, so a title must not contain
    // a line break. Only the writing is awaited here; the compositor may show the new title later.
    m_process.write(title.toUtf8() + '\n');
    m_process.waitForBytesWritten(2000);
}

WaylandTestDesktop::WaylandTestDesktop(Compositor compositor)
    : m_compositor(compositor), m_dir(QDir::tempPath() + QStringLiteral("/vantry-wayland-XXXXXX"))
{
}

WaylandTestDesktop::~WaylandTestDesktop()
{
    stop();
}

// May be called more than once, as each step first looks at whether there is anything to end. The
// destructor relies on that after an explicit stop().
void WaylandTestDesktop::stop()
{
    // The windows go first, while their compositor still runs. The pointers that openWindow() gave
    // out are invalid from here on.
    m_windows.clear();
    if (m_registered) {
        QDBusConnection::sessionBus().unregisterObject(kScriptsPath);
        m_registered = false;
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString WaylandTestDesktop::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    // Asks the same interpreter that will run the windows, and does so before a compositor is
    // started, so a missing GTK is reported as such and not as a window that never shows.
    QProcess gtk;
    gtk.start(kSystemPython, {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Gtk', '3.0')")});
    if (!gtk.waitForFinished(20000) || gtk.exitStatus() != QProcess::NormalExit || gtk.exitCode() != 0)
        return QStringLiteral("the test windows need GTK 3 for %1 (python3-gi, gir1.2-gtk-3.0)").arg(kSystemPython);
    return m_compositor == Compositor::KWin ? startKWin() : startSway();
}

QString WaylandTestDesktop::startKWin()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("KWin needs a session bus");
    const QString installed = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
    if (installed.isEmpty())
        return QStringLiteral("kwin_wayland is not installed");
    // The installed binary carries a file capability that a test machine's bounding set may lack,
    // and exec then fails; a copy carries none.
    const QString copy = m_dir.filePath(QStringLiteral("kwin_wayland"));
    // QFile::copy does not overwrite, and the copy stays in the folder after stop(), so KWin can
    // be started once per object.
    if (!QFile::copy(installed, copy) || !QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        return QStringLiteral("cannot copy kwin_wayland");
    // KWin puts its socket into the runtime folder that the test itself uses, so the name carries
    // the process id to keep it apart from the sockets of other runs.
    m_runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    m_waylandDisplay = QStringLiteral("vantry-kwin-%1").arg(getpid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These would tie KWin to the display of the session around the test instead of leaving it on
    // its own virtual one.
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "WAYLAND_SOCKET"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kwin_*.debug=false"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    const QString log = m_dir.filePath(QStringLiteral("kwin.log"));
    m_process.setStandardOutputFile(log);
    m_process.start(copy, {QStringLiteral("--virtual"), QStringLiteral("--socket"), m_waylandDisplay, QStringLiteral("--no-lockscreen"),
                           QStringLiteral("--width"), QStringLiteral("1280"), QStringLiteral("--height"), QStringLiteral("800")});
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("kwin_wayland does not start: %1").arg(m_process.errorString());
    const QString socket = QDir(m_runtimeDir).filePath(m_waylandDisplay);
    // The wait also ends when the process dies, so that a failed start is reported at once and not
    // after 30 seconds; the state is therefore checked again below. The socket is needed by the
    // windows, the bus name by the scripts.
    const bool ready = waitFor(
        [&] {
            return m_process.state() != QProcess::Running
                   || (QFile::exists(socket) && bus.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")).value());
        },
        kStartTimeoutMs);
    if (!ready || m_process.state() != QProcess::Running)
        return QStringLiteral("kwin_wayland did not come up: %1").arg(tail(log));
    // Publishes Done() for the scripts to call. Only scriptable slots are exported.
    m_registered = bus.registerObject(kScriptsPath, this, QDBusConnection::ExportScriptableSlots);
    if (!m_registered)
        return QStringLiteral("cannot publish the test's script object");
    return {};
}

QString WaylandTestDesktop::startSway()
{
    const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
    if (sway.isEmpty())
        return QStringLiteral("sway is not installed");
    // sway does not run as root, so in that case setpriv starts it as another user, and its files
    // have to belong to that user.
    const bool asRoot = getuid() == 0;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (asRoot && setpriv.isEmpty())
        return QStringLiteral("sway refuses root, and setpriv is not installed to run it as another user");
    // A runtime folder of its own: the display socket is later looked for by pattern, and whatever
    // matches in here is sway's.
    m_runtimeDir = m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(m_runtimeDir);
    const QString config = m_dir.filePath(QStringLiteral("config"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write sway's configuration");
        // The same 1280x800 screen that KWin gets.
        file.write("output HEADLESS-1 resolution 1280x800\nxwayland disable\n");
    }
    const uid_t user = asRoot ? kNobody : getuid();
    if (asRoot) {
        // The outer folder is included because a QTemporaryDir is open to its owner alone; without
        // it the other user could not reach the two paths inside.
        for (const QString &path : {m_dir.path(), m_runtimeDir, config}) {
            if (::chown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0)
                return QStringLiteral("cannot give sway's folder to an unprivileged user: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        }
    }
    // A runtime folder has to be accessible to its owner alone.
    QFile::setPermissions(m_runtimeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Starts out empty, unlike KWin's, so no display or bus address of the surrounding session
    // reaches sway.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
    // No graphics card, screen or input device is needed: the backend is headless, the lack of
    // input devices is accepted, and pixman draws in software.
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    const QString log = m_dir.filePath(QStringLiteral("sway.log"));
    m_process.setStandardOutputFile(log);
    if (asRoot) {
        // The two dashes end setpriv's own options, so that -c goes to sway.
        m_process.start(setpriv, {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                  QStringLiteral("--clear-groups"), QStringLiteral("--"), sway, QStringLiteral("-c"), config});
    } else {
        m_process.start(sway, {QStringLiteral("-c"), config});
    }
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("sway does not start: %1").arg(m_process.errorString());
    // setpriv becomes sway, so the socket carries this pid.
    m_swaySocket = QDir(m_runtimeDir).filePath(QStringLiteral("sway-ipc.%1.%2.sock").arg(user).arg(m_process.processId()));
    // Ends early when sway dies, which the check after it tells from success.
    const bool ready = waitFor(
        [&] {
            if (m_process.state() != QProcess::Running)
                return true;
            // QDir lists sockets only with the System filter.
            const QStringList sockets = QDir(m_runtimeDir).entryList({QStringLiteral("wayland-*")}, QDir::System);
            for (const QString &name : sockets) {
                // Beside each display socket lies a lock file of the same name with .lock added.
                // The display is kept as a full path, which libwayland accepts, so clients find it
                // although their own XDG_RUNTIME_DIR is a different folder.
                if (!name.endsWith(QLatin1String(".lock")))
                    m_waylandDisplay = QDir(m_runtimeDir).filePath(name);
            }
            // A reply shows that sway handles requests and has not merely created its socket file.
            return !m_waylandDisplay.isEmpty() && QFile::exists(m_swaySocket) && swayRequest(7);
        },
        kStartTimeoutMs);
    if (!ready || m_process.state() != QProcess::Running)
        return QStringLiteral("sway did not come up: %1").arg(tail(log));
    return {};
}

// Meaningful only after start() succeeded, since the display is not known before. The rest of the
// test's environment is passed on, so programs share its buses and XDG folders.
QProcessEnvironment WaylandTestDesktop::sessionEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps programs from falling back to an X server outside the test.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    if (m_compositor == Compositor::KWin) {
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    } else {
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
        environment.insert(QStringLiteral("SWAYSOCK"), m_swaySocket);
    }
    return environment;
}

// Gives the application a name that can be looked up by its id, as the file is called after the
// id. XDG_DATA_HOME must be set, for there is no fallback.
void WaylandTestDesktop::writeDesktopFile(const QString &appId, const QString &name)
{
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + appId + QStringLiteral(".desktop"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(name, appId).toUtf8());
}

TestWindow *WaylandTestDesktop::openWindow(const QString &appId, const QString &title, const QString &applicationName, bool accessible)
{
    // Written before the window opens, so whoever notices the window can already find its name.
    writeDesktopFile(appId, applicationName);
    auto window = std::make_unique<TestWindow>();
    window->m_appId = appId;
    window->m_title = title;
    QProcessEnvironment environment = sessionEnvironment();
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    // Keeps GTK from connecting to the accessibility bus, so that the window is not seen there.
    if (!accessible)
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    window->m_process.setProcessEnvironment(environment);
    // What the program writes to its error output shows up in the test's own.
    window->m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window->m_process.start(kSystemPython, {fixturePath(QStringLiteral("wayland/gtk-window.py")), appId, title});
    if (!window->m_process.waitForStarted(10000))
        return nullptr;
    // The window counts as open once the compositor lists its title. Titles must therefore differ
    // between windows: one that is already shown would end the wait at once. On a timeout the
    // program is ended along with the local pointer.
    if (!waitFor([&] { return titles().contains(title); }, kWindowTimeoutMs))
        return nullptr;
    m_windows.push_back(std::move(window));
    // The desktop keeps the window; the pointer stays valid while more are opened, until stop().
    return m_windows.back().get();
}

bool WaylandTestDesktop::focus(const QString &title)
{
    if (m_compositor == Compositor::Sway) {
        // Criteria are regular expressions; the tests' titles have no special characters.
        const auto reply = swayRequest(Platform::SwayIpc::RunCommand, QStringLiteral("[title=\"^%1$\"] focus").arg(title).toUtf8());
        // sway answers with an array holding one result per command, and a single command was
        // sent.
        return reply && reply->array().first().toObject().value(QLatin1String("success")).toBool();
    }
    // The names of the window list and of the active window differ between KWin's generations, so
    // the script tests which of them exist. The caption has to match exactly, and with several
    // matches the last one ends up active.
    const auto answer = runKWinScript(
        QStringLiteral("var list = typeof workspace.windowList === 'function' ? workspace.windowList() : workspace.clientList();\n"
                       "var found = false;\n"
                       "for (var i = 0; i < list.length; ++i) {\n"
                       "    if (list[i].caption !== %1) continue;\n"
                       "    if (workspace.activeWindow !== undefined) workspace.activeWindow = list[i];\n"
                       "    else workspace.activeClient = list[i];\n"
                       "    found = true;\n"
                       "}\n"
                       "done({found: found});\n")
            .arg(jsonString(title)));
    return answer && QJsonDocument::fromJson(answer->toUtf8()).object().value(QLatin1String("found")).toBool();
}

// The list is empty both when there are no windows and when the compositor gave no answer, so
// callers that wait for a window ask again.
QList<WaylandTestDesktop::ShownWindow> WaylandTestDesktop::windows()
{
    QList<ShownWindow> result;
    if (m_compositor == Compositor::Sway) {
        const auto tree = swayRequest(Platform::SwayIpc::GetTree);
        if (!tree)
            return {};
        for (const Platform::CompositorWindow &window : Platform::SwayIpc::treeOf(tree->object()).windows)
            result.append({window.title.value_or(QString()), window.pid, window.windowClass.instance});
        return result;
    }
    // String() turns a missing caption or desktop file name into text, so each field read below is
    // a string.
    const auto answer = runKWinScript(
        QStringLiteral("var list = typeof workspace.windowList === 'function' ? workspace.windowList() : workspace.clientList();\n"
                       "var windows = [];\n"
                       "for (var i = 0; i < list.length; ++i) windows.push({title: String(list[i].caption), pid: list[i].pid, appId: "
                       "String(list[i].desktopFileName)});\n"
                       "done(windows);\n"));
    if (!answer)
        return {};
    for (const QJsonValue &window : QJsonDocument::fromJson(answer->toUtf8()).array())
        result.append({window.toObject().value(QLatin1String("title")).toString(),
                       window.toObject().value(QLatin1String("pid")).toInteger(),
                       window.toObject().value(QLatin1String("appId")).toString()});
    return result;
}

QStringList WaylandTestDesktop::titles()
{
    QStringList result;
    for (const ShownWindow &window : windows())
        result.append(window.title);
    return result;
}

// For sway a real key press is sent through wtype, so the focused window receives Escape. Without
// wtype the answer is false.
bool WaylandTestDesktop::userActs()
{
    if (m_compositor == Compositor::KWin)
        return simulateUserActivity(m_waylandDisplay);
    const QString wtype = QStandardPaths::findExecutable(QStringLiteral("wtype"));
    if (wtype.isEmpty())
        return false;
    QProcess key;
    key.setProcessEnvironment(sessionEnvironment());
    key.start(wtype, {QStringLiteral("-k"), QStringLiteral("Escape")});
    return key.waitForFinished(10000) && key.exitStatus() == QProcess::NormalExit && key.exitCode() == 0;
}

bool WaylandTestDesktop::kwinScriptLoaded(const QString &name)
{
    const QDBusMessage reply = callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                                        QStringLiteral("isScriptLoaded"), {name});
    // An error reply and an empty one both read as not loaded.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

QString WaylandTestDesktop::compositorState() const
{
    // The log names must match those that startKWin() and startSway() use.
    const QString log = m_dir.filePath(m_compositor == Compositor::KWin ? QStringLiteral("kwin.log") : QStringLiteral("sway.log"));
    return QStringLiteral("%1; its log ends: %2")
        .arg(m_process.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"), tail(log));
}

// Called over D-Bus by the scripts, which spell the method's name out, so both have to change
// together. The token files the result under the call that asked for it; a late answer to a call
// that gave up is never taken for another's.
void WaylandTestDesktop::Done(const QString &token, const QString &json)
{
    m_answers.insert(token, json);
}

// Writes the body to a file behind a helper, has KWin load and run it, and waits for the result.
// The body has to call done() exactly once, with a value that JSON can hold; if it does not, the
// call lasts the full ten seconds and returns nothing.
std::optional<QString> WaylandTestDesktop::runKWinScript(const QString &body)
{
    // Counting up gives each call its own token and script name: in process 4711 the first is t1
    // and vantry-test-4711-t1.
    const QString token = QStringLiteral("t%1").arg(++m_scripts);
    const QString name = QStringLiteral("vantry-test-%1-%2").arg(getpid()).arg(token);
    const QString path = m_dir.filePath(name + QStringLiteral(".js"));
    {
        // The file lives in a block of its own so that it is flushed and closed before KWin reads
        // it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return std::nullopt;
        // The script calls back to this connection's unique bus name, so the test need not claim a
        // name. The body is added after arg() has replaced the markers, so a %1 within it would
        // stay as it is.
        file.write(QStringLiteral("function done(result) {\n"
                                  "    callDBus(%1, %2, %3, 'Done', %4, JSON.stringify(result));\n"
                                  "}\n")
                       .arg(jsonString(QDBusConnection::sessionBus().baseService()), jsonString(kScriptsPath),
                            jsonString(kScriptsInterface), jsonString(token))
                       .toUtf8()
                   + body.toUtf8());
    }
    const QDBusMessage loaded = callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
                                         QStringLiteral("loadScript"), {path, name});
    // A refused script is reported by a negative number and not by a D-Bus error.
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty() || loaded.arguments().constFirst().toInt() < 0)
        return std::nullopt;
    const int number = loaded.arguments().constFirst().toInt();
    // The script's object is at one of two paths, depending on the KWin; when the first does not
    // answer, the second is tried.
    if (callKWin(QStringLiteral("/Scripting/Script%1").arg(number), QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")).type()
        != QDBusMessage::ReplyMessage)
        callKWin(QStringLiteral("/%1").arg(number), QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
    // KWin 5 numbers a script by how many are loaded, so after an unload the object of that
    // number may be another script's (the tracker's), which then ran instead; start runs every
    // loaded script that does not run yet.
    callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start"));
    // The result is a call into this very process, so it can arrive only while events are handled
    // during the wait.
    const bool answered = waitFor([&] { return m_answers.contains(token); }, 10000);
    // Unloads the script and removes its file before looking at the outcome, so nothing is left
    // behind after a timeout either.
    callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"), {name});
    QFile::remove(path);
    if (!answered)
        return std::nullopt;
    // Takes the answer out, so that m_answers does not grow with each call.
    return m_answers.take(token);
}

// Opens a connection for each request, so the first whole message on it is the reply. It waits on
// the socket itself and needs no event loop, which lets it be used inside a waitFor condition. A
// payload that is not JSON still counts as an answer, with a null document.
std::optional<QJsonDocument> WaylandTestDesktop::swayRequest(quint32 type, const QByteArray &payload)
{
    QLocalSocket socket;
    socket.connectToServer(m_swaySocket);
    if (!socket.waitForConnected(2000))
        return std::nullopt;
    socket.write(Platform::SwayIpc::encode(type, payload));
    QByteArray buffer;
    // Five seconds for the whole reply, not for each piece of it.
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        bool broken = false;
        // A large tree comes in several reads; until it is whole, take() yields nothing and the
        // loop reads on.
        if (const auto message = Platform::SwayIpc::take(buffer, &broken))
            return QJsonDocument::fromJson(message->payload);
        // The lower bound of 1 ms covers a deadline that runs out between the loop's check and
        // this line. Bytes that are not sway's end the request at once.
        if (broken || !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
        buffer.append(socket.readAll());
    }
    return std::nullopt;
}

} // namespace VantryTest
