// The three programs as a user starts them, on a private session bus.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include <csignal>

namespace {

const QString kHelperName = QStringLiteral("info.norvaxel.VantryHelper");

bool nameRegistered(const QString &name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

void stopOwnerOf(const QString &name)
{
    const auto pid = QDBusConnection::sessionBus().interface()->servicePid(name);
    if (pid.isValid() && pid.value() > 0)
        ::kill(pid_t(pid.value()), SIGTERM);
}

} // namespace

TEST(Programs, VantryStartsTheHelperWhenNoneRuns)
{
    ASSERT_FALSE(nameRegistered(kHelperName));
    QProcess vantry;
    vantry.setProcessChannelMode(QProcess::ForwardedChannels);
    vantry.start(VantryTest::programPath(QStringLiteral("Vantry")), {});
    ASSERT_TRUE(vantry.waitForStarted(10'000));

    EXPECT_TRUE(VantryTest::waitFor([] { return nameRegistered(kHelperName); }, 20'000));
    const auto helperPid = QDBusConnection::sessionBus().interface()->servicePid(kHelperName).value();

    // A second helper started by hand sees the first one and leaves.
    QProcess second;
    second.start(VantryTest::programPath(QStringLiteral("VantryHelper")), {});
    ASSERT_TRUE(second.waitForStarted(10'000));
    EXPECT_TRUE(second.waitForFinished(20'000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QDBusConnection::sessionBus().interface()->servicePid(kHelperName).value(), helperPid);

    vantry.terminate();
    EXPECT_TRUE(vantry.waitForFinished(20'000));
    EXPECT_EQ(vantry.exitStatus(), QProcess::NormalExit);

    // SIGTERM takes the helper through its orderly shutdown.
    stopOwnerOf(kHelperName);
    EXPECT_TRUE(VantryTest::waitFor([] { return !nameRegistered(kHelperName); }, 20'000));
}
