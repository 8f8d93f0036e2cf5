/*
 * Brings up an accessibility bus for a test suite and searches the element trees of applications.
 * start() checks the surroundings, runs the launcher, then waits for its bus name, its address and
 * the registry in that order, and returns the reason at the first step that fails. A start that
 * fails late leaves the launcher and its folder in place until stop() is called. The search
 * functions read through the installed backend: collect() walks one window, findAll() covers the
 * application's windows, and waitForElement() repeats that until a match appears.
 */
#include "AtSpiTestBus.h"

#include "Platform/Accessibility/AtSpiStatus.h"

#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {
const char launcherPath[] = "/usr/libexec/at-spi-bus-launcher";
}

// Call stop() before starting again, since the two static pointers are simply overwritten.
QString AtSpiTestBus::start()
{
    if ((qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("needs its own display (X11 or Wayland) and session bus (run through ctest)");
    if (!QFileInfo::exists(QString::fromLatin1(launcherPath)))
        return QStringLiteral("the accessibility bus launcher (package at-spi2-core) is not installed");
    runtime = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/vantry-a11y-XXXXXX"));
    // A runtime folder is expected to be open to its owner alone, which is mode 0700.
    QFile::setPermissions(runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The launcher keeps the switch in memory only, and puts its socket in a folder of ours,
    // so the test leaves nothing behind in the user's settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime->path());
    launcher = new QProcess;
    launcher->setProcessEnvironment(environment);
    // Runs in the child before the launcher's code and makes it the leader of a new process group,
    // numbered like its own process id. stop() relies on that number to reach the launcher's
    // children as well.
    launcher->setChildProcessModifier([] { ::setpgid(0, 0); });
    launcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher->start(QString::fromLatin1(launcherPath), {QStringLiteral("--launch-immediately")});
    if (!launcher->waitForStarted(5000))
        return QStringLiteral("the accessibility bus launcher did not start");
    // A started process is not yet a reachable service, so the address is asked for only once the
    // name is taken.
    const bool registered = VantryTest::waitFor(
        [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")); }, 10000);
    const QString address = registered ? Platform::AtSpiStatus::busAddress(2000ms) : QString();
    if (address.isEmpty())
        return QStringLiteral("the accessibility bus launcher did not offer a bus");
    // The registry is started on the accessibility bus on first use; without it no
    // application can be found.
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("registry-probe"));
    // An error reply or a call that runs out after 2 seconds counts as "not yet" and is tried
    // again, for about 10 seconds in all.
    const bool registryAnswers = bus.isConnected()
                                 && VantryTest::waitFor(
                                     [&] {
                                         const QDBusMessage call = QDBusMessage::createMethodCall(
                                             QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
                                             QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
                                         return bus.call(call, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
                                     },
                                     10000);
    QDBusConnection::disconnectFromBus(QStringLiteral("registry-probe"));
    if (!registryAnswers)
        return QStringLiteral("the accessibility registry (at-spi2-registryd) is not reachable on the accessibility bus");
    return {};
}

// Does nothing when nothing was started, and can be called twice because both pointers are reset.
void AtSpiTestBus::stop()
{
    if (launcher && launcher->state() != QProcess::NotRunning) {
        // The launcher's group holds the bus it started and the registry the bus started.
        const pid_t group = pid_t(launcher->processId());
        ::kill(-group, SIGTERM);
        // After 3 seconds without an end the group is killed outright. The second wait collects
        // the process, so that the QProcess is not deleted while it still runs.
        if (!launcher->waitForFinished(3000))
            ::kill(-group, SIGKILL);
        launcher->waitForFinished(3000);
    }
    delete launcher;
    launcher = nullptr;
    // Goes last because the launcher keeps its socket in this folder.
    delete runtime;
    runtime = nullptr;
}

namespace AtSpiTest {

namespace {
// Tests an element before its children. depth counts the levels still allowed below root: with 0
// only root is tested, and the calls for its children return at once. A match does not end the
// descent, so a matching group and a matching button inside it are both found.
void collect(const Platform::AXElement &root, const ElementTest &test, QList<Platform::AXElement> &found, int depth)
{
    if (depth < 0)
        return;
    if (test(root))
        found.append(root);
    for (const Platform::AXElement &child : read(root, Platform::AXAttribute::Children).toElements())
        collect(child, test, found, depth - 1);
}
} // namespace

QList<Platform::AXElement> findAll(const Platform::AXElement &application, const ElementTest &test, int depth)
{
    QList<Platform::AXElement> found;
    for (const Platform::AXElement &window : read(application, Platform::AXAttribute::Windows).toElements())
        collect(window, test, found, depth);
    return found;
}

Platform::AXElement waitForElement(const Platform::AXElement &application, const ElementTest &test, int timeoutMs, int depth)
{
    Platform::AXElement result;
    VantryTest::waitFor(
        [&] {
            // Each attempt reads the whole tree anew, as elements can appear or vanish while the
            // application starts.
            const auto found = findAll(application, test, depth);
            if (!found.isEmpty())
                result = found.front();
            return result.isValid();
        },
        timeoutMs);
    return result;
}

namespace {
// An empty role accepts any element and costs no read.
bool hasRole(const Platform::AXElement &element, const QString &role)
{
    return role.isEmpty() || read(element, Platform::AXAttribute::Role).toString() == role;
}
} // namespace

ElementTest titled(const QString &text, const QString &role)
{
    // The texts are captured by copy, so the test can outlive the arguments. The role is compared
    // first, which spares elements of another role the remaining reads.
    return [=](const Platform::AXElement &element) {
        return hasRole(element, role)
               && (read(element, Platform::AXAttribute::Title).toString() == text
                   || read(element, Platform::AXAttribute::Value).toString() == text);
    };
}

// Looser than titled(): "Save" also finds "Save as", and the description counts too.
ElementTest saying(const QString &text, const QString &role)
{
    return [=](const Platform::AXElement &element) {
        return hasRole(element, role)
               && (read(element, Platform::AXAttribute::Title).toString().contains(text)
                   || read(element, Platform::AXAttribute::Value).toString().contains(text)
                   || read(element, Platform::AXAttribute::Description).toString().contains(text));
    };
}

} // namespace AtSpiTest
