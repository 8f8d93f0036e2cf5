// Global shortcuts through the desktop portal, against a stand-in portal on the test's own
// session bus that implements CreateSession, BindShortcuts and the Activated signal.
#include "FakePortal.h"

#include "Frameworks/Packages/Shortcuts/PortalShortcutBackend.h"
#include "Frameworks/Packages/Shortcuts/ShortcutBinder.h"

#include "tests/support/TestEnvironment.h"

#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

#include <atomic>

using Platform::ModifierFlag;
using Shortcuts::PortalShortcutBackend;
using Shortcuts::Shortcut;

namespace {

// Fixture giving a test its own defaults domain and one key to store a shortcut under. The
// portal's types are registered once, ahead of the first test of the suite, not again for later
// ones.
class PortalShortcutBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { FakePortal::registerTypes(); }
    // A fatal failure in SetUp makes the test framework skip the test body, so without a bus a
    // test stops here instead of running into its long waits.
    void SetUp() override { ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs on a session bus of its own"; }

    static QString freshDomain()
    {
        // The post-increment hands out 0, 1, 2 and so on, giving domains such as
        // test.shortcuts.portal.0. The counter is static because a new fixture object is built per
        // test and a member would start at 0 again.
        static std::atomic<int> counter{0};
        return QStringLiteral("test.shortcuts.portal.%1").arg(counter++);
    }

    Platform::UserDefaults defaults{freshDomain()};
    const QString key = QStringLiteral("startTaskShortcut");
};

// Covers two ways of having no global shortcuts: nothing answers on the bus, and a portal is there
// but was built without them. The inner block ends the first backend before the second portal
// appears, so the two cases don't share a backend.
TEST_F(PortalShortcutBackendTest, WithoutAPortalThatOffersThemNoShortcutIsTaken)
{
    {
        EXPECT_EQ(PortalShortcutBackend::offeredVersion(), 0u) << "no portal on the bus";
        PortalShortcutBackend backend;
        EXPECT_FALSE(backend.isAvailable());
        // An id of 0 is how a refused registration is reported; the later tests take a non-zero id
        // as accepted.
        EXPECT_EQ(backend.registerShortcut(Shortcut(Qt::Key_T, ModifierFlag::Command), [] {}), 0);
    }
    FakePortal older(false);
    EXPECT_EQ(PortalShortcutBackend::offeredVersion(), 0u) << "a portal without global shortcuts";
    PortalShortcutBackend backend;
    EXPECT_FALSE(backend.isAvailable());
}

// Two binders share one backend and one defaults key. The transformer on the second adds Shift, so
// a single stored value becomes two different shortcuts, and both must reach the portal in a
// single BindShortcuts call.
TEST_F(PortalShortcutBackendTest, TheStoredShortcutsAreBoundInOneSessionAndRunWhenThePortalSaysSo)
{
    FakePortal portal;
    EXPECT_EQ(PortalShortcutBackend::offeredVersion(), 1u);
    PortalShortcutBackend backend;
    ASSERT_TRUE(backend.isAvailable());
    Shortcuts::ShortcutBinder start(defaults, &backend);
    Shortcuts::ShortcutBinder edit(defaults, &backend);
    struct WithShift final : Shortcuts::ShortcutValueTransformer {
        std::optional<Shortcut> transformedValue(const std::optional<QVariant> &stored) const override
        {
            // An empty optional means the stored value is no shortcut. It is passed on unchanged,
            // since there are no modifiers to add Shift to.
            auto shortcut = Shortcut::fromStoredValue(stored);
            if (shortcut)
                shortcut->modifierFlags |= ModifierFlag::Shift;
            return shortcut;
        }
    };
    // The descriptions are set before binding because the ids expected below contain them: "Start
    // or stop the timer" with Ctrl+Alt+T gives start-or-stop-the-timer-ctrl-alt-t.
    start.setShortcutDescription(QStringLiteral("Start or stop the timer"));
    edit.setBindingOptions({std::make_shared<WithShift>()});
    edit.setShortcutDescription(QStringLiteral("Edit the timer"));
    defaults.setValue(key, Shortcut(Qt::Key_T, ModifierFlag::Command | ModifierFlag::Option).dictionary());
    int starts = 0;
    int edits = 0;
    start.bindShortcutWithDefaultsKey(key, [&] { ++starts; });
    edit.bindShortcutWithDefaultsKey(key, [&] { ++edits; });
    // Checked before the first wait, so a shortcut already counts as active while its request is
    // still on the way to the portal.
    EXPECT_TRUE(start.isShortcutActive(key)) << "asked for";

    ASSERT_TRUE(VantryTest::waitFor([&] { return !portal.shortcuts->bindings().isEmpty(); }, 10000));
    // The condition is never true, so this waits out the full 200 ms. A second round of binding
    // would have time to show up before the count is checked.
    VantryTest::waitFor([] { return false; }, 200);
    const auto bindings = portal.shortcuts->bindings();
    ASSERT_EQ(bindings.size(), 1) << "one round for the shortcuts bound together";
    ASSERT_EQ(bindings.first().shortcuts.size(), 2);
    const QString session = bindings.first().session;
    EXPECT_EQ(portal.shortcuts->sessions(), QStringList{session});
    // QMap keeps its keys sorted, so the ids can be compared in a fixed order, edit before start,
    // whatever order the portal received them in.
    QMap<QString, QVariantMap> byId;
    for (const BoundShortcut &shortcut : bindings.first().shortcuts)
        byId.insert(shortcut.id, shortcut.properties);
    ASSERT_EQ(byId.keys(),
              (QStringList{QStringLiteral("edit-the-timer-ctrl-alt-shift-t"), QStringLiteral("start-or-stop-the-timer-ctrl-alt-t")}));
    EXPECT_EQ(byId.value(QStringLiteral("start-or-stop-the-timer-ctrl-alt-t")).value(QStringLiteral("preferred_trigger")),
              QStringLiteral("CTRL+ALT+t"));
    EXPECT_EQ(byId.value(QStringLiteral("start-or-stop-the-timer-ctrl-alt-t")).value(QStringLiteral("description")),
              QStringLiteral("Start or stop the timer"));
    EXPECT_EQ(byId.value(QStringLiteral("edit-the-timer-ctrl-alt-shift-t")).value(QStringLiteral("preferred_trigger")),
              QStringLiteral("CTRL+ALT+SHIFT+t"));

    portal.activate(session, QStringLiteral("start-or-stop-the-timer-ctrl-alt-t"));
    ASSERT_TRUE(VantryTest::waitFor([&] { return starts == 1; }, 10000));
    portal.activate(session, QStringLiteral("edit-the-timer-ctrl-alt-shift-t"));
    ASSERT_TRUE(VantryTest::waitFor([&] { return edits == 1; }, 10000));
    // The edit activation came after the start one, so a count still at 1 shows that the two ids
    // aren't mixed up although they stem from the same stored value.
    EXPECT_EQ(starts, 1);

    // Not ours: another session's shortcut, or another program pretending to be the portal.
    QDBusConnection intruder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intruder"));
    portal.activate(session, QStringLiteral("start-or-stop-the-timer-ctrl-alt-t"), QStringLiteral("intruder"));
    portal.activate(QStringLiteral("/org/freedesktop/portal/desktop/session/other/s"),
                    QStringLiteral("start-or-stop-the-timer-ctrl-alt-t"));
    // A genuine activation goes last as a marker. Once edits reaches 2, the two messages before it
    // have had their turn, so an unchanged starts means they were ignored and not merely late.
    portal.activate(session, QStringLiteral("edit-the-timer-ctrl-alt-shift-t"));
    ASSERT_TRUE(VantryTest::waitFor([&] { return edits == 2; }, 10000)) << "messages arrive in order";
    EXPECT_EQ(starts, 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
}

// Follows one binding through a change and a removal of its stored value. A change leads to a
// second BindShortcuts in a fresh session, after which the first session is closed.
TEST_F(PortalShortcutBackendTest, AChangedShortcutIsBoundInANewSessionAndTheOldOneCloses)
{
    FakePortal portal;
    PortalShortcutBackend backend;
    Shortcuts::ShortcutBinder binder(defaults, &backend);
    binder.setShortcutDescription(QStringLiteral("Start or stop the timer"));
    defaults.setValue(key, Shortcut(Qt::Key_T, ModifierFlag::Command).dictionary());
    int presses = 0;
    binder.bindShortcutWithDefaultsKey(key, [&] { ++presses; });
    ASSERT_TRUE(VantryTest::waitFor([&] { return portal.shortcuts->bindings().size() == 1; }, 10000));
    const QString first = portal.shortcuts->bindings().first().session;

    defaults.setValue(key, Shortcut(Qt::Key_F5, ModifierFlag::Shift).dictionary());
    ASSERT_TRUE(VantryTest::waitFor([&] { return portal.shortcuts->bindings().size() == 2; }, 10000));
    const auto second = portal.shortcuts->bindings().last();
    EXPECT_NE(second.session, first);
    ASSERT_EQ(second.shortcuts.size(), 1);
    EXPECT_EQ(second.shortcuts.first().properties.value(QStringLiteral("preferred_trigger")), QStringLiteral("SHIFT+F5"));
    EXPECT_TRUE(VantryTest::waitFor([&] { return portal.sessions.closed == 1; }, 10000));

    // The stale activation is sent first, with the id that Ctrl+T had in the first session. If it
    // were still honoured, it and the valid one would bring presses to 2.
    portal.activate(first, QStringLiteral("start-or-stop-the-timer-ctrl-t"));
    portal.activate(second.session, second.shortcuts.first().id);
    ASSERT_TRUE(VantryTest::waitFor([&] { return presses == 1; }, 10000));
    // The wait above ends at the first press, whichever message caused it. This pause leaves time
    // for a second one to be counted before the final check.
    VantryTest::waitFor([] { return false; }, 200);
    EXPECT_EQ(presses, 1) << "the closed session's shortcut is gone";

    // Cleared: nothing stays bound.
    defaults.removeObject(key);
    // Removing the value closes the second session, making two closed in total. The number of
    // bindings stays at 2, so no empty round is sent to the portal.
    EXPECT_TRUE(VantryTest::waitFor([&] { return portal.sessions.closed == 2; }, 10000));
    EXPECT_EQ(portal.shortcuts->bindings().size(), 2);
}

TEST_F(PortalShortcutBackendTest, AShortcutTheUserDidNotGrantIsNotActive)
{
    FakePortal portal;
    // Portal requests answer with 0 for success and 1 when the user cancelled, so this makes the
    // next BindShortcuts a refusal.
    portal.shortcuts->bindResponse = 1;
    PortalShortcutBackend backend;
    int presses = 0;
    const int id = backend.registerShortcut(Shortcut(Qt::Key_T, ModifierFlag::Command), [&] { ++presses; });
    // The id is valid even though the portal will refuse: registering returns before the answer is
    // known, and isGranted tells the outcome later.
    ASSERT_NE(id, 0);
    ASSERT_TRUE(VantryTest::waitFor([&] { return portal.shortcuts->bindings().size() == 1; }, 10000));
    // The portal having seen the request doesn't mean its answer has reached the backend, so the
    // check waits a little longer.
    VantryTest::waitFor([] { return false; }, 200);
    EXPECT_FALSE(backend.isGranted(id));

    // The answer is switched to success before registering again, since the new registration is
    // what sends the next request. The earlier refusal must not stick to the same key combination.
    portal.shortcuts->bindResponse = 0;
    backend.unregisterShortcut(id);
    const int again = backend.registerShortcut(Shortcut(Qt::Key_T, ModifierFlag::Command), [&] { ++presses; });
    ASSERT_TRUE(VantryTest::waitFor([&] { return backend.isGranted(again); }, 10000));
    EXPECT_EQ(backend.triggerDescription(again), QStringLiteral("CTRL+t"));
}

// Modifiers come out in the order CTRL, ALT, SHIFT, and Command and Control together give a single
// CTRL. Keys use their X keysym names, hence t, comma, Return and space. A key with no trigger,
// here VolumeUp, gives an empty string even when a modifier is set.
TEST(PortalShortcutTriggerTest, TheShortcutIsThePortalsPreferredTrigger)
{
    const struct {
        Shortcut shortcut;
        QString trigger;
    } cases[] = {
        {Shortcut(Qt::Key_T, ModifierFlag::Command), QStringLiteral("CTRL+t")},
        {Shortcut(Qt::Key_T, ModifierFlag::Control | ModifierFlag::Command), QStringLiteral("CTRL+t")},
        {Shortcut(Qt::Key_F5, {}), QStringLiteral("F5")},
        {Shortcut(Qt::Key_Comma, ModifierFlag::Option), QStringLiteral("ALT+comma")},
        {Shortcut(Qt::Key_Return, ModifierFlag::Shift | ModifierFlag::Control), QStringLiteral("CTRL+SHIFT+Return")},
        {Shortcut(Qt::Key_7, ModifierFlag::Control | ModifierFlag::Option), QStringLiteral("CTRL+ALT+7")},
        {Shortcut(Qt::Key_Space, ModifierFlag::Option), QStringLiteral("ALT+space")},
        {Shortcut(Qt::Key_VolumeUp, ModifierFlag::Control), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PortalShortcutBackend::preferredTrigger(c.shortcut), c.trigger) << c.shortcut.description().toStdString();
}

} // namespace
