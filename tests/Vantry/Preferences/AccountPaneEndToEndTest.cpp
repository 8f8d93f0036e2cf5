// The real Vantry under its own X display, session bus and accessibility bus, opened on the
// Account pane by its link: with the default empty service address the pane says that sync is
// unavailable, read through the accessibility tree as assistive technology sees it.
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiStatus.h"

#include "AtSpiTestBus.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <unistd.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

const QString helperBusName = QStringLiteral("info.norvaxel.VantryHelper");

using AtSpiTest::saying;
using AtSpiTest::waitForElement;

class AccountPaneEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = AtSpiTestBus::start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        Accessibility::setBackend(&backend);
        VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
    }

    void TearDown() override
    {
        if (vantry.state() != QProcess::NotRunning) {
            vantry.terminate();
            if (!vantry.waitForFinished(20000))
                vantry.kill();
            vantry.waitForFinished(5000);
        }
        if (QDBusConnection::sessionBus().isConnected()) {
            const auto pid = QDBusConnection::sessionBus().interface()->servicePid(helperBusName);
            if (pid.isValid() && pid.value() > 0) {
                ::kill(pid_t(pid.value()), SIGTERM);
                VantryTest::waitFor(
                    [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(helperBusName); }, 20000);
            }
        }
        AtSpiTestBus::stop();
        Accessibility::setBackend(nullptr);
    }

    QProcess vantry;
    AtSpiAccessibility backend;
};

TEST_F(AccountPaneEndToEndTest, TheLinkOpensTheAccountPaneWhichSaysSyncIsUnavailable)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("VANTRY_SYNC_SERVICE_ADDRESS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    vantry.setProcessEnvironment(environment);
    vantry.setProcessChannelMode(QProcess::ForwardedChannels);
    vantry.start(VantryTest::programPath(QStringLiteral("Vantry")), {QStringLiteral("vantry2://showPreferencePane/sync")});
    ASSERT_TRUE(vantry.waitForStarted(10000));
    const AXElement app = Accessibility::createApplication(vantry.processId());

    const AXElement notice = waitForElement(app, saying(QStringLiteral("Sync is unavailable. No sync service is configured.")), 60000);
    ASSERT_TRUE(notice.isValid()) << "the Account pane does not say that sync is unavailable";
    EXPECT_TRUE(waitForElement(app, saying(QStringLiteral("Enable Vantry Sync"), AXRole::Button), 5000).isValid());
    EXPECT_FALSE(waitForElement(app, saying(QStringLiteral("Sign out of Sync"), AXRole::Button), 1000).isValid());
}

} // namespace
