// The timer's global shortcut on a Wayland desktop (KWin here), whose only way to them is the
// desktop portal: the real helper, a Wayland client, binds the stored shortcut with a stand-in
// portal on the test's bus, and when the portal says the user pressed it, the start-timer editor
// opens (read through the helper's accessibility tree).
#include "FakePortal.h"
#include "HeadlessKWin.h"
#include "TrackerProcess.h"

#include "AtSpiTestBus.h"
#include "tests/support/TestEnvironment.h"

#include "Frameworks/Packages/Shortcuts/Shortcut.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>

using namespace VantryTest;
using Platform::ModifierFlag;
using Shortcuts::Shortcut;

namespace {

class PortalShortcutEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = HeadlessKWin::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (const QString reason = AtSpiTestBus::start(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        const QString failure = kwin.start();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        FakePortal::registerTypes();
        Platform::Accessibility::setBackend(&accessibility);
    }
    void TearDown() override
    {
        Platform::Accessibility::setBackend(nullptr);
        AtSpiTestBus::stop();
    }

    QProcessEnvironment portalDesktop() const
    {
        QProcessEnvironment environment;
        // A Wayland client (the X display is there only for the accessibility registry).
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), kwin.waylandDisplay());
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        // The test reads the helper's windows as assistive technology does.
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return environment;
    }

    HeadlessKWin kwin;
    Platform::AtSpiAccessibility accessibility;
};

TEST_F(PortalShortcutEndToEndTest, ThePortalsActivationOfTheStoredShortcutOpensTheStartTimerEditor)
{
    FakePortal portal;
    VantryLegacy::HelperPreferences::sharedInstance().setStartTaskShortcut(
        Shortcut(Qt::Key_T, ModifierFlag::Command | ModifierFlag::Option).dictionary());
    TrackerProcess tracker;
    ASSERT_TRUE(tracker.start(portalDesktop()));

    // One session with the shortcut and its Shift form, in words the desktop can show.
    ASSERT_TRUE(waitFor([&] { return !portal.shortcuts->bindings().isEmpty(); }, 60000)) << tracker.log().toStdString();
    const auto binding = portal.shortcuts->bindings().last();
    QMap<QString, QString> triggers;
    for (const BoundShortcut &shortcut : binding.shortcuts)
        triggers.insert(shortcut.properties.value(QStringLiteral("description")).toString(),
                        shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
    EXPECT_EQ(triggers.value(QStringLiteral("Start or stop the timer")), QStringLiteral("CTRL+ALT+t"));
    EXPECT_EQ(triggers.value(QStringLiteral("Edit the running or latest timer")), QStringLiteral("CTRL+ALT+SHIFT+t"));

    QString startId;
    for (const BoundShortcut &shortcut : binding.shortcuts) {
        if (shortcut.properties.value(QStringLiteral("description")) == QStringLiteral("Start or stop the timer"))
            startId = shortcut.id;
    }
    ASSERT_FALSE(startId.isEmpty());
    const Platform::AXElement helper = accessibility.createApplication(tracker.pid());
    EXPECT_FALSE(AtSpiTest::waitForElement(helper, AtSpiTest::titled(QStringLiteral("Start Timer")), 2000).isValid())
        << "no editor before the shortcut";
    portal.activate(binding.session, startId);
    EXPECT_TRUE(AtSpiTest::waitForElement(helper, AtSpiTest::titled(QStringLiteral("Start Timer")), 30000).isValid())
        << tracker.log().toStdString();

    // Recorded anew in the Tracking pane: bound anew, in a new session.
    VantryLegacy::HelperPreferences::sharedInstance().setStartTaskShortcut(Shortcut(Qt::Key_F8, ModifierFlag::Command).dictionary());
    ASSERT_TRUE(waitFor(
        [&] {
            const auto bindings = portal.shortcuts->bindings();
            return bindings.size() > 1 && bindings.last().session != binding.session;
        },
        30000))
        << tracker.log().toStdString();
    QStringList newTriggers;
    const auto rebound = portal.shortcuts->bindings().last();
    for (const BoundShortcut &shortcut : rebound.shortcuts)
        newTriggers << shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
    newTriggers.sort();
    EXPECT_EQ(newTriggers, (QStringList{QStringLiteral("CTRL+F8"), QStringLiteral("CTRL+SHIFT+F8")}));
}

} // namespace
