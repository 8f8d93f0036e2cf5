/*
 * Runs a private kwin_wayland for a test and moves its window focus from outside. start() copies
 * the binary into a temporary folder, brings up a message bus of its own, launches the copy there
 * and waits until both its Wayland socket and its bus name exist. Focusing needs that finished
 * start, because it sends a generated script over the same bus connection through runScript().
 * Failures come back as text or false, and log() reads what KWin wrote into the folder.
 */
#include "HeadlessKWin.h"

#include "ProcessGroup.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VantryTest {

namespace {

const QString installedKWin = QStringLiteral("/usr/bin/kwin_wayland");

// Turns text into a double-quoted JavaScript string.
QString literal(const QString &text)
{
    QString escaped = text;
    // Backslashes go first: a"b becomes a\"b, whereas in the other order the backslash added for
    // the quote would be doubled and the quote would end the string early.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

HeadlessKWin::HeadlessKWin() : m_folder(QDir::tempPath() + QStringLiteral("/vantry-kwin-XXXXXX")) { }

HeadlessKWin::~HeadlessKWin()
{
    // KWin ends while its bus still runs. The connection object is dropped before the name is
    // disconnected, since Qt keeps a connection open as long as an object refers to it. The
    // folder, declared first in the class, is removed last, after both processes were stopped.
    stopGroup(m_kwin);
    m_bus.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-bus"));
    stopGroup(m_kwinBus);
}

QString HeadlessKWin::unavailableReason()
{
    if (!QFileInfo(installedKWin).isExecutable())
        return QStringLiteral("kwin_wayland is not installed");
    if (!QFileInfo(QStringLiteral("/usr/bin/dbus-daemon")).isExecutable())
        return QStringLiteral("dbus-daemon is not installed");
    return {};
}

QString HeadlessKWin::start()
{
    if (!m_folder.isValid())
        return QStringLiteral("no temporary folder");
    // KWin's own platform plugin loads only into a program of that name.
    const QString copy = m_folder.filePath(QStringLiteral("bin/kwin_wayland"));
    QDir().mkpath(QFileInfo(copy).path());
    // QFile::copy does not overwrite, so a second start() on the same object ends here.
    if (!QFile::copy(installedKWin, copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QStringLiteral("cannot copy kwin_wayland");

    const QString busPath = m_folder.filePath(QStringLiteral("kwin-bus"));
    m_busAddress = QStringLiteral("unix:path=") + busPath;
    if (!startPrivateBus(m_kwinBus, m_busAddress))
        return QStringLiteral("KWin's session bus did not start");
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_busAddress, QStringLiteral("kwin-bus")));
    if (!m_bus->isConnected())
        return QStringLiteral("cannot reach KWin's session bus");

    // The process id keeps the sockets of tests running side by side apart.
    m_display = QStringLiteral("vantry-kwin-%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // KWin should see neither the display around the test nor a Qt platform chosen for other
    // programs.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_kwin.setProcessEnvironment(environment);
    m_kwin.setStandardOutputFile(m_folder.filePath(QStringLiteral("kwin.log")));
    // Append lets errors share the file with standard output instead of truncating it.
    m_kwin.setStandardErrorFile(m_folder.filePath(QStringLiteral("kwin.log")), QIODevice::Append);
    startInGroup(m_kwin, copy,
                 {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"), QStringLiteral("--width"), QStringLiteral("1280"),
                  QStringLiteral("--height"), QStringLiteral("800"), QStringLiteral("--socket"), m_display});
    if (!m_kwin.waitForStarted(10000))
        return QStringLiteral("kwin_wayland did not start");
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + m_display;
    // An early exit of KWin also ends the wait, rather than using up the 60 seconds; that is why
    // the state is checked once more below.
    const bool ready = waitFor(
        [&] {
            return m_kwin.state() == QProcess::NotRunning
                   || (QFile::exists(socket) && m_bus->interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")));
        },
        60000);
    if (!ready || m_kwin.state() == QProcess::NotRunning)
        return QStringLiteral("kwin_wayland did not come up:\n") + log();
    return {};
}

bool HeadlessKWin::runScript(const QString &source)
{
    // The counter gives each script its own file and name, from vantry-test-1 on, and the name is
    // what unloads it later.
    const QString name = QStringLiteral("vantry-test-%1").arg(++m_scripts);
    const QString path = m_folder.filePath(name + QStringLiteral(".js"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0)
        return false;
    // Closing flushes the source to disk before KWin is told to read it.
    file.close();
    QDBusMessage load = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"));
    load << path << name;
    const QDBusMessage loaded = m_bus->call(load, QDBus::Block, 10000);
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty())
        return false;
    const int id = loaded.arguments().constFirst().toInt();
    // KWin 5 serves the script as /<id>, KWin 6 as /Scripting/Script<id>.
    bool ran = false;
    for (const QString &object : {QStringLiteral("/%1").arg(id), QStringLiteral("/Scripting/Script%1").arg(id)}) {
        const QDBusMessage run = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), object,
                                                                QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
        // A path that this KWin does not serve gives an error reply, and the loop tries the next:
        // for id 3, /3 and then /Scripting/Script3.
        if (m_bus->call(run, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage) {
            ran = true;
            break;
        }
    }
    // KWin 5 numbers a script by how many are loaded, so after an unload the object of that
    // number may be another script's (the tracker's), which then ran instead; start runs every
    // loaded script that does not run yet.
    m_bus->call(QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                               QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start")),
                QDBus::Block, 10000);
    QDBusMessage unload = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                         QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"));
    unload << name;
    m_bus->call(unload, QDBus::Block, 10000);
    // Tells only whether a run call was answered; the replies to start and unloadScript do not
    // count.
    return ran;
}

bool HeadlessKWin::focusWindowTitled(const QString &title)
{
    // The script picks whichever window list and focus property this KWin offers. True means that
    // it ran, also when no window has the title.
    return runScript(
        QStringLiteral("const all = workspace.clientList ? workspace.clientList() : workspace.windowList();\n"
                       "for (let i = 0; i < all.length; ++i) {\n"
                       "  if (all[i].caption !== %1) continue;\n"
                       "  if ('activeClient' in workspace) workspace.activeClient = all[i]; else workspace.activeWindow = all[i];\n"
                       "  break;\n"
                       "}\n")
            .arg(literal(title)));
}

QString HeadlessKWin::log() const
{
    QFile file(m_folder.filePath(QStringLiteral("kwin.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Keeps the end, where a failure shows: of 10000 bytes the first 2000 are dropped.
    return QString::fromUtf8(file.readAll().right(8000));
}

} // namespace VantryTest
