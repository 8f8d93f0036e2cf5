#pragma once

// The real Vantry for end-to-end tests: started on the test's X display and session bus with
// accessibility on, read and driven through the accessibility tree; stopped with the tracker
// it started.
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"

#include "AtSpiTestBus.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace VantryEndToEnd {

inline const QString helperBusName = QStringLiteral("info.norvaxel.VantryHelper");

// The application element once the window shows its toolbar; invalid when Vantry did not start.
inline Platform::AXElement start(QProcess &vantry, const QProcessEnvironment &extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Leak reports at exit belong to the program's own tests, not to this one.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    environment.insert(extra);
    vantry.setProcessEnvironment(environment);
    vantry.setProcessChannelMode(QProcess::ForwardedChannels);
    vantry.start(VantryTest::programPath(QStringLiteral("Vantry")), {});
    if (!vantry.waitForStarted(10000))
        return {};
    const Platform::AXElement application = Platform::Accessibility::createApplication(vantry.processId());
    VantryTest::waitFor([&] { return !AtSpiTest::findAll(application, AtSpiTest::titled(QStringLiteral("New Project"))).isEmpty(); },
                        60000);
    return application;
}

inline void stop(QProcess &vantry)
{
    if (vantry.state() != QProcess::NotRunning) {
        vantry.terminate();
        if (!vantry.waitForFinished(20000))
            vantry.kill();
        vantry.waitForFinished(5000);
    }
    // The helper Vantry started goes too.
    const auto pid = QDBusConnection::sessionBus().interface()->servicePid(helperBusName);
    if (pid.isValid() && pid.value() > 0) {
        ::kill(pid_t(pid.value()), SIGTERM);
        VantryTest::waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(helperBusName); }, 20000);
    }
}

} // namespace VantryEndToEnd

// One running Vantry, stopped with its helper when the test ends.
class RunningVantry {
public:
    ~RunningVantry() { stop(); }

    Platform::AXElement start(const QProcessEnvironment &extra = {}) { return VantryEndToEnd::start(process, extra); }
    void stop() { VantryEndToEnd::stop(process); }

    QProcess process;
};
