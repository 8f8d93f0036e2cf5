#pragma once

// The real Vantry under the test's own X display, session bus and accessibility bus, read and
// driven through the accessibility tree the way assistive technology sees the window.

#include "Frameworks/VantryDatabase/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Project.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include "AtSpiTestBus.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

class VantryEndToEndTest : public ::testing::Test {
protected:
    static inline const QString helperBusName = QStringLiteral("info.norvaxel.VantryHelper");

    static void SetUpTestSuite() { skipReason = AtSpiTestBus::start(); }
    static void TearDownTestSuite() { AtSpiTestBus::stop(); }

    // False, after skipping the test, when there is no accessibility bus; else the backend is
    // installed. Call first in SetUp.
    bool setUpBackend()
    {
        if (!skipReason.isEmpty())
            return false;
        Platform::Accessibility::setBackend(&backend);
        return true;
    }

    void TearDown() override
    {
        stopVantry();
        Platform::Accessibility::setBackend(nullptr);
    }

    // The default database of the test's private home, the one Vantry opens.
    static VantryDatabase::Database::Options databaseOptions()
    {
        VantryDatabase::Database::Options options;
        options.path = VantryDatabase::DatabaseLocation::defaultDatabasePath();
        return options;
    }

    // Starts Vantry and answers its application element once the window shows its toolbar;
    // invalid when it did not start.
    Platform::AXElement startVantry()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Leak reports at exit belong to the program's own tests, not to this one.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        vantry.setProcessEnvironment(environment);
        vantry.setProcessChannelMode(QProcess::ForwardedChannels);
        vantry.start(VantryTest::programPath(QStringLiteral("Vantry")), {});
        if (!vantry.waitForStarted(10000))
            return {};
        const Platform::AXElement application = Platform::Accessibility::createApplication(vantry.processId());
        VantryTest::waitFor(
            [&] { return !AtSpiTest::findAll(application, AtSpiTest::titled(QStringLiteral("New Project"))).isEmpty(); }, 60000);
        return application;
    }

    void stopVantry()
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
            VantryTest::waitFor([] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(helperBusName); },
                                20000);
        }
    }

    static std::optional<VantryDatabase::Project> storedProject(const QString &title)
    {
        VantryDatabase::PotentiallyMutableDatabase db(databaseOptions());
        for (const VantryDatabase::Project &project : VantryDatabase::Project::fetchAll(db))
            if (project.title == title)
                return project;
        return std::nullopt;
    }

    static inline QString skipReason;

    Platform::AtSpiAccessibility backend;
    QProcess vantry;
};
