// A GNOME user's first days with the tracker: GNOME Shell without the extension, the real
// helper's offer answered through its accessibility tree as a user would click it, and after the
// next login (the shell started again) the window in front recorded through the extension the
// helper installed.
#include "HeadlessGnomeShell.h"
#include "TrackerProcess.h"
#include "WaylandTestWindow.h"

#include "AtSpiTestBus.h"
#include "tests/support/TestEnvironment.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/WindowServer/GnomeShellExtension.h"
#include "Platform/WindowServer/GnomeShellWindowServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcessEnvironment>

using namespace VantryTest;
using Platform::GnomeShellExtension;

namespace {

// Starts from an empty environment, so it holds just the variables inserted here.
// HeadlessGnomeShell::start picks the display name, so call this once the shell runs.
QProcessEnvironment gnomeSession(const HeadlessGnomeShell &shell)
{
    QProcessEnvironment session;
    session.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    session.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    session.insert(QStringLiteral("WAYLAND_DISPLAY"), shell.waylandDisplay());
    // The test reads the helper's questions as assistive technology does.
    session.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return session;
}

// Each test gets its own accessibility bus, and the accessibility member is the backend that the
// platform code uses for as long as the test runs. press() and shows() look up the helper by its
// process id and wait for what a user would see.
class GnomeShellExtensionOfferEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns from SetUp and the test body does not run. Missing programs therefore
        // skip the test instead of failing it.
        for (const QString &reason : {HeadlessGnomeShell::unavailableReason(), WaylandTestWindow::unavailableReason()}) {
            if (!reason.isEmpty())
                GTEST_SKIP() << reason.toStdString();
        }
        if (const QString reason = AtSpiTestBus::start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        // Platform::Accessibility keeps working on this member, which is why TearDown has to put
        // nullptr back before the fixture is destroyed.
        Platform::Accessibility::setBackend(&accessibility);
        // Past onboarding, and the other two questions answered before.
        VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(true);
        auto &helper = VantryLegacy::HelperPreferences::sharedInstance();
        helper.set(true, QStringLiteral("dontAskToLaunchAtLogin"));
        helper.set(true, QStringLiteral("dontNotifyAboutDisabledAccessibilityAPI"));
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown after a skip too, so both calls are also reached when SetUp
        // ended before the bus was started.
        Platform::Accessibility::setBackend(nullptr);
        AtSpiTestBus::stop();
    }

    // Presses the helper's button with that title once it shows.
    bool press(const TrackerProcess &tracker, const QString &title)
    {
        const Platform::AXElement application = accessibility.createApplication(tracker.pid());
        const Platform::AXElement button = AtSpiTest::waitForElement(application, AtSpiTest::titled(title, QStringLiteral("AXButton")),
                                                                     60000);
        // When the wait of 60 seconds runs out the element is invalid, and the result is false
        // without a press being tried.
        return button.isValid() && Platform::Accessibility::performAction(button, QStringLiteral("AXPress")) == Platform::AXError::Success;
    }

    // Waits up to 30 seconds for the text, since the helper changes its message some time after
    // the press.
    bool shows(const TrackerProcess &tracker, const QString &text)
    {
        const Platform::AXElement application = accessibility.createApplication(tracker.pid());
        return AtSpiTest::waitForElement(application, AtSpiTest::saying(text), 30000).isValid();
    }

    Platform::AtSpiAccessibility accessibility;
};

// Two logins are two shells, one after the other. The inner block ends the first: its tracker is
// declared after its shell, so it is destroyed first, and both are gone before the second shell
// starts. What carries over is what the tracker left in the user's folders and settings.
TEST_F(GnomeShellExtensionOfferEndToEndTest, TheOfferInstallsTheExtensionThatTheNextLoginLoads)
{
    // Can be dereferenced here because SetUp skips the test when unavailableReason() finds no
    // version.
    const int version = *HeadlessGnomeShell::installedVersion();
    WaylandTestWindow alpha(QStringLiteral("info.norvaxel.tests.Alpha"), QStringLiteral("Alpha Notes"), QStringLiteral("Alpha"));
    alpha.installDesktopFile();
    {
        HeadlessGnomeShell shell;
        HeadlessGnomeShell::Options options;
        options.installTrackerExtension = false;
        // Nothing has installed the extension yet. Waiting for it would keep start() polling until
        // its time limit and then fail.
        options.waitForTrackerExtension = false;
        const QString failure = shell.start(options);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // The starting point that gives the later checks their meaning: the extension does not run
        // before the offer is accepted.
        ASSERT_FALSE(Platform::GnomeShellWindowServer::extensionRuns());

        TrackerProcess tracker;
        ASSERT_TRUE(tracker.start(gnomeSession(shell)));
        ASSERT_TRUE(press(tracker, QStringLiteral("Install Extension"))) << tracker.log().toStdString();
        EXPECT_TRUE(shows(tracker, QStringLiteral("The Vantry extension is installed and enabled.")));
        EXPECT_TRUE(shows(tracker, QStringLiteral("GNOME loads it the next time you log in.")));
        EXPECT_TRUE(GnomeShellExtension::isInstalled(version)) << GnomeShellExtension::folder().toStdString();
        EXPECT_EQ(GnomeShellExtension::isEnabled(), true);
        EXPECT_FALSE(Platform::GnomeShellWindowServer::extensionRuns()) << "GNOME on Wayland loads it only at the next login";
        EXPECT_EQ(tracker.state(), QProcess::Running) << "the question never held the tracker up";
        ASSERT_TRUE(press(tracker, QStringLiteral("OK")));
    }

    // The next login: the shell loads what the tracker installed, and the tracker asks nothing.
    HeadlessGnomeShell shell;
    HeadlessGnomeShell::Options options;
    // With this on, start() would install the extension itself and the test would pass even if the
    // offer had done nothing. start() adds to the list of enabled extensions instead of replacing
    // it, so what the tracker enabled stays enabled.
    options.installTrackerExtension = false;
    const QString failure = shell.start(options);
    ASSERT_TRUE(failure.isEmpty()) << "the extension the tracker installed does not run: " << failure.toStdString();
    ASSERT_TRUE(alpha.show(shell.waylandDisplay()));
    // The window is in front before the tracker starts, so the tracker meets it without a change
    // of focus.
    ASSERT_TRUE(shell.focusWindowTitled(alpha.title()));
    TrackerProcess tracker;
    ASSERT_TRUE(tracker.start(gnomeSession(shell)));
    std::optional<VantryDatabase::AppActivityWithStrings> row;
    // The lambda leaves the row it found in the outer variable. This is an EXPECT, so the check of
    // the log below still runs when no row came, and the row is tested before it is used.
    EXPECT_TRUE(waitFor(
        [&] {
            row = tracker.activityTitled(alpha.title());
            return row.has_value();
        },
        60000))
        << tracker.log().toStdString();
    if (row) {
        EXPECT_EQ(row->bundleIdentifier, alpha.applicationId());
    }
    // The row alone does not tell where the title came from; the log line shows that it was the
    // shell.
    EXPECT_TRUE(tracker.log().contains(QStringLiteral("The front window comes from gnome-shell")));
}

} // namespace
