#include "VantryEndToEnd.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using namespace Platform;

namespace {

QString programPath()
{
    return VantryTest::programPath(QStringLiteral("Vantry"));
}

// Under strace the program is strace's one child, once that child has become the program.
qint64 tracedChild(const QProcess &strace)
{
    const QString program = QFileInfo(programPath()).canonicalFilePath();
    qint64 child = 0;
    const bool found = VantryTest::waitFor(
        [&] {
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(strace.processId()));
            if (!children.open(QIODevice::ReadOnly))
                return false;
            child = QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts).value(0).toLongLong();
            return child > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(child)).canonicalFilePath() == program;
        },
        20000);
    return found ? child : 0;
}

} // namespace

AXElement RunningVantry::start(const VantryEndToEnd::Launch &launch)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Leak reports at exit belong to the program's own tests, not to these.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    environment.insert(launch.environment);
    for (const QString &name : launch.unset)
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(launch.captureStandardError ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
    m_standardError.clear();

    const QString strace = launch.traceConnections ? QStandardPaths::findExecutable(QStringLiteral("strace")) : QString();
    m_traced = !strace.isEmpty() && m_traceDir.isValid();
    if (m_traced) {
        // Every connect() of every thread and child; the program's own sockets to the X server
        // and the buses are Unix sockets, so only an Internet one would be the network. The
        // filter stops the program at connect() alone, so it runs at nearly its own speed.
        QFile::remove(m_traceDir.filePath(QStringLiteral("connect.log")));
        process.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("--seccomp-bpf"), QStringLiteral("-qq"),
                                          QStringLiteral("-e"), QStringLiteral("trace=connect"), QStringLiteral("-o"),
                                          m_traceDir.filePath(QStringLiteral("connect.log")), programPath()}
                                  + launch.arguments);
    } else {
        process.start(programPath(), launch.arguments);
    }
    m_programPid = 0;
    if (!process.waitForStarted(10000))
        return {};
    m_programPid = m_traced ? tracedChild(process) : process.processId();
    if (m_programPid <= 0)
        return {};
    const AXElement application = Accessibility::createApplication(m_programPid);
    if (launch.waitForToolbar
        && !VantryTest::waitFor(
            [&] { return !AtSpiTest::findAll(application, AtSpiTest::titled(QStringLiteral("New Project"))).isEmpty(); }, 60000))
        return {};
    return application;
}

void RunningVantry::stop()
{
    const qint64 program = m_programPid;
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(20000))
            process.kill();
        process.waitForFinished(5000);
    }
    // strace ends on the signal and lets its child go on, still holding the program's bus name:
    // the next start would hand over to it.
    if (m_traced && program > 0 && ::kill(pid_t(program), SIGTERM) == 0) {
        const auto gone = [program] { return ::kill(pid_t(program), 0) != 0; };
        if (!VantryTest::waitFor(gone, 20000))
            ::kill(pid_t(program), SIGKILL);
        VantryTest::waitFor(gone, 5000);
    }
    m_programPid = 0;
    // The helper Vantry started goes too.
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    const auto pid = QDBusConnection::sessionBus().interface()->servicePid(VantryEndToEnd::helperBusName);
    if (pid.isValid() && pid.value() > 0) {
        ::kill(pid_t(pid.value()), SIGTERM);
        VantryTest::waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(VantryEndToEnd::helperBusName); },
                            20000);
    }
}

QString RunningVantry::standardError()
{
    if (process.processChannelMode() == QProcess::ForwardedOutputChannel)
        m_standardError += process.readAllStandardError();
    return QString::fromUtf8(m_standardError);
}

qint64 RunningVantry::programPid() const
{
    return process.state() == QProcess::NotRunning ? 0 : m_programPid;
}

QStringList RunningVantry::internetConnections() const
{
    QStringList found;
    if (!m_traced)
        return found;
    QFile log(m_traceDir.filePath(QStringLiteral("connect.log")));
    if (!log.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "strace wrote no trace";
        return found;
    }
    int connects = 0;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (!line.contains("connect("))
            continue;
        ++connects;
        if (line.contains("AF_INET") || line.contains("AF_INET6"))
            found << QString::fromUtf8(line);
    }
    // The program connects to its display and buses at least: a trace without any connection
    // traced nothing.
    if (connects == 0)
        ADD_FAILURE() << "the trace shows no connection at all";
    return found;
}

void VantryEndToEndTest::SetUpTestSuite()
{
    skipReason = AtSpiTestBus::start();
}

void VantryEndToEndTest::TearDownTestSuite()
{
    AtSpiTestBus::stop();
}

bool VantryEndToEndTest::setUpBackend()
{
    if (!skipReason.isEmpty())
        return false;
    Accessibility::setBackend(&backend);
    return true;
}

bool VantryEndToEndTest::setUpReturningUser()
{
    if (!setUpBackend())
        return false;
    VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
    // A returning user has answered the tracker's first questions; their windows would otherwise
    // open over the main window that the tests drive with the pointer.
    auto &helper = VantryLegacy::HelperPreferences::sharedInstance();
    helper.set(true, QStringLiteral("dontAskToLaunchAtLogin"));
    helper.set(true, QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));
    return true;
}

void VantryEndToEndTest::SetUp()
{
    if (!setUpReturningUser())
        GTEST_SKIP() << skipReason.toStdString();
}

void VantryEndToEndTest::TearDown()
{
    stopVantry();
    Accessibility::setBackend(nullptr);
}

VantryDatabase::Database::Options VantryEndToEndTest::databaseOptions()
{
    QDir().mkpath(VantryDatabase::DatabaseLocation::dataDirectory());
    VantryDatabase::Database::Options options;
    options.path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
    return options;
}

std::optional<VantryDatabase::Project> VantryEndToEndTest::storedProject(const QString &title)
{
    VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
    for (const VantryDatabase::Project &project : VantryDatabase::Project::fetchAll(db))
        if (project.title == title)
            return project;
    return std::nullopt;
}
