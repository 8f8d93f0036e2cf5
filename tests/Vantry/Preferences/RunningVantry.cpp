/*
 * Runs the Vantry program as a child process for tests and reads its window through the
 * accessibility tree. SetUp() starts the test bus and installs the backend, startVantry() launches
 * the program, under strace where that is found, and TearDown() ends the program and its helper
 * before the bus goes. The flag m_traced, set at launch, tells programPid() which process to look
 * for and internetConnections() whether there is a log to read. expectSyncUnavailable() chains
 * these into one complete check.
 */
#include "RunningVantry.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Accessibility/AtSpiStatus.h"

#include "AtSpiTestBus.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

using namespace Platform;

namespace {
const QString helperBusName = QStringLiteral("info.norvaxel.VantryHelper");
}

void RunningVantryTest::SetUp()
{
    if (const QString reason = AtSpiTestBus::start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    Accessibility::setBackend(&backend);
    VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
}

// GoogleTest calls this even after SetUp() has skipped, so each step has to cope with a program or
// bus that was not started.
void RunningVantryTest::TearDown()
{
    if (vantry.state() != QProcess::NotRunning) {
        // strace passes the signal on to the program it runs and ends with it.
        vantry.terminate();
        // An orderly exit gets 20 seconds, then the process is killed. The second wait collects a
        // killed process and returns at once for one that has already ended.
        if (!vantry.waitForFinished(20000))
            vantry.kill();
        vantry.waitForFinished(5000);
    }
    if (QDBusConnection::sessionBus().isConnected()) {
        // The helper is a separate process, found by its bus name, so this must come before the
        // bus stops. A name without an owner gives an invalid reply, and the test for a positive
        // pid matters because kill() with 0 would signal the test's own process group.
        const auto pid = QDBusConnection::sessionBus().interface()->servicePid(helperBusName);
        if (pid.isValid() && pid.value() > 0) {
            ::kill(pid_t(pid.value()), SIGTERM);
            VantryTest::waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(helperBusName); }, 20000);
        }
    }
    AtSpiTestBus::stop();
    Accessibility::setBackend(nullptr);
}

AXElement RunningVantryTest::startVantry(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("VANTRY_SYNC_SERVICE_ADDRESS"));
    // LeakSanitizer cannot work in a process that is being traced, as this one is under strace.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    vantry.setProcessEnvironment(environment);
    vantry.setProcessChannelMode(QProcess::ForwardedChannels);

    const QString program = VantryTest::programPath(QStringLiteral("Vantry"));
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    // Set before the launch because programPid() and internetConnections() both depend on it.
    m_traced = !strace.isEmpty() && m_traceDir.isValid();
    if (m_traced) {
        // Every connect() of every thread and child; the program's own sockets to the X server
        // and the buses are Unix sockets, so only an Internet one would be the network. The
        // filter stops the program at connect() alone, so it runs at nearly its own speed.
        vantry.start(strace, QStringList{QStringLiteral("-f"), QStringLiteral("--seccomp-bpf"), QStringLiteral("-qq"), QStringLiteral("-e"),
                                         QStringLiteral("trace=connect"), QStringLiteral("-o"),
                                         m_traceDir.filePath(QStringLiteral("connect.log")), program}
                                 + arguments);
    } else {
        vantry.start(program, arguments);
    }
    if (!vantry.waitForStarted(10000))
        return {};
    const qint64 pid = programPid();
    return pid > 0 ? Accessibility::createApplication(pid) : AXElement();
}

qint64 RunningVantryTest::programPid() const
{
    if (!m_traced)
        return vantry.processId();
    // Under strace the program is strace's one child, once that child has become the program.
    const QString program = QFileInfo(VantryTest::programPath(QStringLiteral("Vantry"))).canonicalFilePath();
    // Kept outside the lambda so that the pid found by the last poll is still there after the
    // wait.
    qint64 child = 0;
    const bool found = VantryTest::waitFor(
        [&] {
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(vantry.processId()));
            if (!children.open(QIODevice::ReadOnly))
                return false;
            // The kernel lists the pids separated by spaces: "4242 " gives 4242, and an empty list
            // gives 0, which means try again.
            child = QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts).value(0).toLongLong();
            // Between fork and exec the child still runs strace's own executable, so a pid alone
            // is not enough.
            return child > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(child)).canonicalFilePath() == program;
        },
        20000);
    return found ? child : 0;
}

void RunningVantryTest::expectSyncUnavailable(const QString &link, const std::vector<std::pair<QString, QString>> &shown,
                                              const QString &absent)
{
    const AXElement app = startVantry({link});
    ASSERT_TRUE(app.isValid());
    // The long limit covers the program's whole start. Once the notice is there the pane is up, so
    // the later waits can be short.
    const AXElement notice = AtSpiTest::waitForElement(
        app, AtSpiTest::saying(QStringLiteral("Sync is unavailable. No sync service is configured.")), 60000);
    ASSERT_TRUE(notice.isValid()) << "the pane does not say that sync is unavailable";
    for (const auto &[text, role] : shown)
        EXPECT_TRUE(AtSpiTest::waitForElement(app, AtSpiTest::saying(text, role), 5000).isValid()) << text.toStdString();
    if (!absent.isEmpty()) {
        EXPECT_FALSE(AtSpiTest::waitForElement(app, AtSpiTest::saying(absent), 1000).isValid()) << absent.toStdString();
    }
    // Comes last so that the log covers everything the pane did until now. Without strace the list
    // is empty and this passes.
    EXPECT_EQ(internetConnections(), QStringList());
}

QStringList RunningVantryTest::internetConnections() const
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
        // A call that strace splits in two is counted once, since its second half reads "connect
        // resumed" without the parenthesis.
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
