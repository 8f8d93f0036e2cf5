/*
 * Runs a real gnome-shell without a screen on the test's session bus and steers it with
 * JavaScript. start() works in a fixed order: the settings store, the extensions and their
 * settings, a private system bus, the shell, and then a wait until it answers. It returns an empty
 * string on success and otherwise the reason; whatever had started by then stays up until the
 * destructor stops it. eval() is the channel to the running shell, and the focus methods are built
 * on it.
 */
#include "HeadlessGnomeShell.h"

#include "ProcessGroup.h"

#include "tests/support/TestEnvironment.h"

#include "Platform/WindowServer/GnomeShellExtension.h"
#include "Platform/WindowServer/GnomeShellWindowServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace VantryTest {

namespace {

// GNOME Shell wants the extension's folder to be named like the uuid in its metadata, so this one
// constant serves for the folder, metadata.json and the list of enabled extensions.
const QString testExtensionUuid = QStringLiteral("vantry-test-unsafe-mode@norvaxel.info");

// Makes the missing parent folders first. A write that stored only part of the contents counts as
// a failure.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Writes the list as gsettings reads it: a and b become ['a', 'b'], and no values give []. Nothing
// is escaped, so a value must not contain a single quote; the pattern in start() that picks the
// values excludes them.
QString quoteList(const QStringList &values)
{
    QStringList quoted;
    for (const QString &value : values)
        quoted << QLatin1Char('\'') + value + QLatin1Char('\'');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The JavaScript text of a string.
QString literal(const QString &text)
{
    // Backslashes go first; done second, that step would double the ones just put before the
    // quotes. The text it's becomes 'it\'s'.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

const QString settingsStorePath = QStringLiteral("/usr/libexec/dconf-service");

} // namespace

HeadlessGnomeShell::HeadlessGnomeShell() = default;

HeadlessGnomeShell::~HeadlessGnomeShell()
{
    // The reverse of the order in which start() brings them up, so the shell does not lose its
    // buses' services while it runs. The socket path is empty when start() failed before choosing
    // one.
    stopGroup(m_shell);
    stopGroup(m_systemBus);
    stopGroup(m_settingsStore);
    if (!m_systemBusPath.isEmpty())
        QFile::remove(m_systemBusPath);
}

QString HeadlessGnomeShell::unavailableReason()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-shell")).isEmpty())
        return QStringLiteral("gnome-shell is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus-daemon is not installed");
    if (!QFileInfo(settingsStorePath).isExecutable())
        return QStringLiteral("dconf-service is not installed");
    if (!QDBusConnection::sessionBus().isConnected())
        return QStringLiteral("no session bus of the test's own");
    // Comes last because it has to run a program, while the checks above only look things up.
    if (!installedVersion())
        return QStringLiteral("gnome-shell --version says no version");
    return {};
}

std::optional<int> HeadlessGnomeShell::installedVersion()
{
    QProcess probe;
    probe.start(QStringLiteral("gnome-shell"), {QStringLiteral("--version")});
    if (!probe.waitForFinished(20000))
        return std::nullopt;
    // Takes the number before the first dot that has digits on both sides: "GNOME Shell 46.2"
    // gives 46. Output without such a number gives no value, as does a program that does not start
    // or finish in time.
    static const QRegularExpression version(QStringLiteral("(\\d+)\\.\\d+"));
    const auto match = version.match(QString::fromUtf8(probe.readAllStandardOutput()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

QString HeadlessGnomeShell::start(const Options &options)
{
    const auto version = installedVersion();
    if (!version)
        return QStringLiteral("unknown gnome-shell version");
    // The settings store and the shell's helpers are started by the bus; they must write here.
    if (!shareFoldersWithActivatedServices())
        return QStringLiteral("the session bus did not take the test's folders");
    // The test's bus activates nothing of the system's; the settings store is started here.
    m_settingsStore.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startInGroup(m_settingsStore, settingsStorePath, {});
    // A started process is not yet a service. The gsettings calls below need the store to be
    // reachable under its bus name, so the wait is for the name.
    if (!m_settingsStore.waitForStarted(10000)
        || !waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("ca.desrt.dconf")); }, 10000))
        return QStringLiteral("dconf-service did not start");

    QStringList enabled;
    // Has to come before the list of enabled extensions is read below, so that the tracker's own
    // entry is in that list and is written back with it.
    if (options.installTrackerExtension) {
        QString error;
        if (!Platform::GnomeShellExtension::install(*version, &error))
            return error;
        if (Platform::GnomeShellExtension::enable() != Platform::GnomeShellExtension::EnableOutcome::enabled)
            return QStringLiteral("the tracker's extension could not be enabled");
    }
    const QString testExtension = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                  + QStringLiteral("/gnome-shell/extensions/") + testExtensionUuid;
    // GNOME Shell loads extensions as JavaScript modules from version 45 on: 44 gets legacy.js and
    // 45 gets module.js.
    const bool module = *version >= 45;
    QFile script(
        fixturePath(module ? QStringLiteral("gnome/test-unsafe-mode/module.js") : QStringLiteral("gnome/test-unsafe-mode/legacy.js")));
    // The metadata names the installed major version, because the shell refuses an extension that
    // does not list its own.
    if (!script.open(QIODevice::ReadOnly) || !writeFile(testExtension + QStringLiteral("/extension.js"), script.readAll())
        || !writeFile(testExtension + QStringLiteral("/metadata.json"),
                      QStringLiteral("{\"uuid\": \"%1\", \"name\": \"Unsafe mode for tests\", \"description\": \"Tests only\", "
                                     "\"shell-version\": [\"%2\"]}")
                          .arg(testExtensionUuid)
                          .arg(*version)
                          .toUtf8()))
        return QStringLiteral("cannot write the test extension");
    QProcess gsettings;
    QProcess get;
    get.start(QStringLiteral("gsettings"),
              {QStringLiteral("get"), QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions")});
    get.waitForFinished(20000);
    static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
    // From ['a', 'b'] this takes a and b; an empty list has no quotes and adds nothing.
    for (auto it = quoted.globalMatch(QString::fromUtf8(get.readAllStandardOutput())); it.hasNext();)
        enabled << it.next().captured(1);
    // The entry may be there already, as when one test starts a second shell with the same
    // settings.
    if (!enabled.contains(testExtensionUuid))
        enabled << testExtensionUuid;
    // Setting the key replaces its whole value, so the entries read above are written back along
    // with the new one.
    gsettings.start(QStringLiteral("gsettings"),
                    {QStringLiteral("set"), QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions"), quoteList(enabled)});
    if (!gsettings.waitForFinished(20000) || gsettings.exitCode() != 0)
        return QStringLiteral("gsettings could not enable the test extension");

    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The process id keeps test programs that run at the same time apart. The path is stored
    // before the bus starts, so the destructor also removes a socket left by a failed start.
    m_systemBusPath = runtime + QStringLiteral("/gnome-test-system-bus-%1").arg(QCoreApplication::applicationPid());
    if (!startPrivateBus(m_systemBus, QStringLiteral("unix:path=") + m_systemBusPath))
        return QStringLiteral("the private system bus did not start");

    m_display = QStringLiteral("vantry-gnome-%1").arg(QCoreApplication::applicationPid());
    m_logPath = temporaryRoot() + QStringLiteral("/gnome-shell.log");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_systemBusPath);
    // Without these the shell has no way to the display that the test itself may be running on.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Input for the idle monitor: a headless shell has no devices, and takes ResetIdletime instead.
    environment.insert(QStringLiteral("MUTTER_DEBUG_RESET_IDLETIME"), QStringLiteral("1"));
    // The shell is a GTK program itself; the test's own platform setting is not for it.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_shell.setProcessEnvironment(environment);
    m_shell.setStandardOutputFile(m_logPath);
    // Both streams go to one file. Standard output starts it afresh, and appending keeps standard
    // error from emptying it again.
    m_shell.setStandardErrorFile(m_logPath, QIODevice::Append);
    // There is no real screen, so the virtual monitor is what the shell lays its windows out on.
    startInGroup(m_shell, QStringLiteral("gnome-shell"),
                 {QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
                  QStringLiteral("--virtual-monitor"), QStringLiteral("1280x800"), QStringLiteral("--wayland-display"), m_display});
    if (!m_shell.waitForStarted(10000))
        return QStringLiteral("gnome-shell did not start");
    const bool ready = waitFor(
        [&] {
            // A shell that has died ends the wait at once instead of using up the 90 seconds. The
            // wait then reports true, which is why the state is checked again afterwards.
            if (m_shell.state() == QProcess::NotRunning)
                return true;
            if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")))
                return false;
            if (options.waitForTrackerExtension && !Platform::GnomeShellWindowServer::extensionRuns())
                return false;
            // The bus name appears before scripts are accepted, so the shell counts as ready only
            // when a trivial one is answered.
            return eval(QStringLiteral("1")).has_value();
        },
        90000);
    if (!ready || m_shell.state() == QProcess::NotRunning)
        return QStringLiteral("gnome-shell did not come up:\n") + log();
    // The shell starts in the overview, where no window has focus, once its start-up animation
    // is over.
    if (!waitFor([&] { return eval(QStringLiteral("Main.layoutManager._startingUp")) == QStringLiteral("false"); }, 30000))
        return QStringLiteral("the shell did not finish starting");
    return {};
}

std::optional<QString> HeadlessGnomeShell::eval(const QString &script)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.gnome.Shell"), QStringLiteral("Eval"));
    call << script;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    // Eval replies with a success flag and a text. A false flag, a short reply or a bus error all
    // give no value, so callers can tell them from a script that answered. The text is JSON: true
    // comes as true, a string with its double quotes.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2 || !reply.arguments().at(0).toBool())
        return std::nullopt;
    return reply.arguments().at(1).toString();
}

// Each of up to three attempts has to get through three steps: the shell finds and activates the
// window, the title shows as focused, and it is still focused half a second later. The script
// answers false while no window has the title, so the first step keeps asking for up to five
// seconds. The shell's overview is hidden first, since no window has focus in it.
bool HeadlessGnomeShell::focusWindowTitled(const QString &title)
{
    const QString activate = QStringLiteral("(() => { const w = global.display.list_all_windows().find(w => w.get_title() === %1); "
                                            "if (!w) return false; Main.overview.hide(); Main.activateWindow(w); return true; })()")
                                 .arg(literal(title));
    // A window that just showed may not be known by its title yet, take the focus back once, or
    // let the first request pass.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!waitFor([&] { return eval(activate) == QStringLiteral("true"); }, 5000))
            continue;
        if (!waitFor([&] { return focusedTitle() == title; }, 5000))
            continue;
        // A pause of 500 ms, after which the focus is read again: a window that only held it for a
        // moment leads to another attempt.
        waitFor([] { return false; }, 500);
        if (focusedTitle() == title)
            return true;
    }
    return false;
}

std::optional<QString> HeadlessGnomeShell::focusedTitle()
{
    // No focused window gives an empty title, while no value means that the shell did not answer.
    const auto answer = eval(QStringLiteral("global.display.focus_window ? global.display.focus_window.get_title() : ''"));
    if (!answer)
        return std::nullopt;
    // Eval answers JSON: a string comes quoted.
    QString title = *answer;
    // "Alpha Notes" arrives as 13 characters with its quotes, and the middle 11 are kept. The size
    // check keeps a single quote character from passing as both ends.
    if (title.size() >= 2 && title.startsWith(QLatin1Char('"')) && title.endsWith(QLatin1Char('"')))
        title = title.mid(1, title.size() - 2);
    return title;
}

QString HeadlessGnomeShell::log() const
{
    QFile file(m_logPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the last 8000 bytes, enough for a failure message. Before start() has set a path the
    // file cannot be opened and the result is empty.
    return QString::fromUtf8(file.readAll().right(8000));
}

} // namespace VantryTest
