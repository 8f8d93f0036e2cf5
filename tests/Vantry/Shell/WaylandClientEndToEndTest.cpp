// Vantry as a native Wayland client: on KWin and sway, started headless by the test with no X
// server anywhere, the main window is a window of the compositor under the program's own
// application id (its desktop file), and the tracker it starts runs there too.
#include "tests/Platform/WindowServer/WaylandTestDesktop.h"
#include "tests/support/TestEnvironment.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include <signal.h>

using namespace VantryTest;

namespace {

const QString helperBusName = QStringLiteral("info.norvaxel.VantryHelper");

class WaylandClientEndToEndTest : public ::testing::TestWithParam<WaylandTestDesktop::Compositor> {
protected:
    void SetUp() override
    {
        desktop = std::make_unique<WaylandTestDesktop>(GetParam());
        if (const QString reason = desktop->start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        // A returning user: the main window opens, not the first-run pages.
        VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
    }

    void TearDown() override
    {
        if (vantry.state() != QProcess::NotRunning) {
            vantry.terminate();
            if (!vantry.waitForFinished(15000))
                vantry.kill();
            vantry.waitForFinished(5000);
        }
        // The tracker Vantry started.
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        if (const auto pid = bus->servicePid(helperBusName); pid.isValid() && pid.value() > 0) {
            ::kill(pid_t(pid.value()), SIGTERM);
            waitFor([&] { return !bus->isServiceRegistered(helperBusName).value(); }, 15000);
        }
        desktop.reset();
    }

    std::optional<WaylandTestDesktop::ShownWindow> windowOf(qint64 pid)
    {
        for (const auto &window : desktop->windows()) {
            if (window.pid == pid)
                return window;
        }
        return std::nullopt;
    }

    QString listed()
    {
        QStringList shown;
        for (const auto &window : desktop->windows())
            shown.append(QStringLiteral("%1 (%2, %3)").arg(window.title, window.appId).arg(window.pid));
        return shown.isEmpty() ? QStringLiteral("no window") : shown.join(QStringLiteral(", "));
    }

    std::unique_ptr<WaylandTestDesktop> desktop;
    QProcess vantry;
};

TEST_P(WaylandClientEndToEndTest, TheMainWindowIsACompositorWindowUnderTheProgramsOwnIdAndTheTrackerRuns)
{
    QProcessEnvironment environment = desktop->sessionEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // What Qt picks by itself in a Wayland session.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    vantry.setProcessEnvironment(environment);
    vantry.setProcessChannelMode(QProcess::ForwardedChannels);
    vantry.start(programPath(QStringLiteral("Vantry")), {});
    ASSERT_TRUE(vantry.waitForStarted(10000));

    // The compositor may list a new window before the client's first commit has named it.
    const auto named = [&] {
        const auto window = windowOf(vantry.processId());
        return window && !window->appId.isEmpty() && !window->title.isEmpty();
    };
    ASSERT_TRUE(waitFor([&] { return windowOf(vantry.processId()).has_value(); }, 60000))
        << "no window of Vantry (process " << vantry.processId() << ") on the compositor, which lists " << listed().toStdString()
        << "; the compositor is " << desktop->compositorState().toStdString();
    waitFor(named, 10000);
    const auto window = *windowOf(vantry.processId());
    EXPECT_EQ(window.appId.toStdString(), "info.norvaxel.Vantry2");
    EXPECT_FALSE(window.title.isEmpty());
    EXPECT_EQ(vantry.state(), QProcess::Running);

    // Vantry starts its tracker, which runs on the same compositor.
    ASSERT_TRUE(waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(helperBusName).value(); }, 60000));
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandClientEndToEndTest, VantryTest::everyCompositor(), VantryTest::compositorName);

} // namespace
