// The real Vantry under its own X display, session bus and accessibility bus, opened on the
// Account pane by its link: with the default empty service address the pane says that sync is
// unavailable, read through the accessibility tree as assistive technology sees it.
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiStatus.h"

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

const char launcherPath[] = "/usr/libexec/at-spi-bus-launcher";
const QString helperBusName = QStringLiteral("info.norvaxel.VantryHelper");

AXValue read(const AXElement &element, const QString &attribute)
{
    AXValue value;
    Accessibility::copyAttributeValue(element, attribute, &value);
    return value;
}

void collect(const AXElement &root, const std::function<bool(const AXElement &)> &test, QList<AXElement> &found, int depth)
{
    if (depth < 0)
        return;
    if (test(root))
        found.append(root);
    for (const AXElement &child : read(root, AXAttribute::Children).toElements())
        collect(child, test, found, depth - 1);
}

AXElement waitForElement(const AXElement &application, const std::function<bool(const AXElement &)> &test, int timeoutMs)
{
    AXElement result;
    VantryTest::waitFor([&] {
        QList<AXElement> found;
        for (const AXElement &window : read(application, AXAttribute::Windows).toElements())
            collect(window, test, found, 30);
        if (!found.isEmpty())
            result = found.front();
        return result.isValid();
    }, timeoutMs);
    return result;
}

std::function<bool(const AXElement &)> saying(const QString &text, const QString &role = QString())
{
    return [=](const AXElement &element) {
        if (!role.isEmpty() && read(element, AXAttribute::Role).toString() != role)
            return false;
        return read(element, AXAttribute::Title).toString().contains(text) ||
               read(element, AXAttribute::Value).toString().contains(text) ||
               read(element, AXAttribute::Description).toString().contains(text);
    };
}

class AccountPaneEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs its own X display and session bus (run through ctest)";
        if (!QFileInfo::exists(QString::fromLatin1(launcherPath)))
            GTEST_SKIP() << "the accessibility bus launcher (package at-spi2-core) is not installed";
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        launcher.setProcessEnvironment(environment);
        launcher.setChildProcessModifier([] { ::setpgid(0, 0); });
        launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        launcher.start(QString::fromLatin1(launcherPath), {QStringLiteral("--launch-immediately")});
        ASSERT_TRUE(launcher.waitForStarted(5000));
        ASSERT_TRUE(VantryTest::waitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")); },
            10000));
        ASSERT_FALSE(AtSpiStatus::busAddress(2000ms).isEmpty());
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
        if (launcher.state() != QProcess::NotRunning) {
            const pid_t group = pid_t(launcher.processId());
            ::kill(-group, SIGTERM);
            if (!launcher.waitForFinished(3000))
                ::kill(-group, SIGKILL);
            launcher.waitForFinished(3000);
        }
        Accessibility::setBackend(nullptr);
    }

    QTemporaryDir runtime{QDir::tempPath() + QStringLiteral("/vantry-account-e2e-XXXXXX")};
    QProcess launcher;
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
