#pragma once

#include "AtSpiTestBus.h"
#include "support/TestEnvironment.h"

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include <csignal>
#include <sys/types.h>

// The real Vantry for end-to-end tests: started with its accessibility tree exposed on the test's
// own X display and buses, read through the installed accessibility backend, and stopped again
// together with the helper it starts.
class RunningVantry {
public:
    ~RunningVantry() { stop(); }

    // The application's accessibility element once its window shows the sidebar; invalid when it
    // did not start.
    Platform::AXElement start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Leak reports at exit belong to the program's own tests, not to this one.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(VantryTest::programPath(QStringLiteral("Vantry")), {});
        if (!process.waitForStarted(10000))
            return {};
        const Platform::AXElement application = Platform::Accessibility::createApplication(process.processId());
        VantryTest::waitFor(
            [&] { return !AtSpiTest::findAll(application, AtSpiTest::titled(QStringLiteral("New Project"))).isEmpty(); },
            60000);
        return application;
    }

    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(20000))
                process.kill();
            process.waitForFinished(5000);
        }
        // The helper Vantry started goes too.
        static const QString helperBusName = QStringLiteral("info.norvaxel.VantryHelper");
        const auto pid = QDBusConnection::sessionBus().interface()->servicePid(helperBusName);
        if (pid.isValid() && pid.value() > 0) {
            ::kill(pid_t(pid.value()), SIGTERM);
            VantryTest::waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(helperBusName); },
                                20000);
        }
    }

    QProcess process;
};
