/*
 * Drives the simulated bridge, where applications are objects registered under a pid and a bundle
 * identifier instead of running processes. A test sets an application's answers, handlers,
 * latency, permission or running state, sends events through the bridge and compares the results
 * with the log. Sent events are logged even when they fail, and permission checks have a separate
 * log. Waiting is only added up as simulated time, except for held permission checks, which block
 * a real thread until released.
 */
#include "Platform/AppleEvents/LinuxAppleEventBridge.h"
#include "Platform/AppleEvents/SimulatedAppleEvents.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace Platform;

namespace {

const ObjectSpecifier app = ObjectSpecifier::application();
const ObjectSpecifier frontWindow = app.elements("cwin").at(1);
// Has the same pid and identifier under which the fixture registers its application.
const AppleEventTarget mail = AppleEventTarget::forProcess(501, QStringLiteral("com.apple.mail"));

AEDescriptor text(const char *t)
{
    return AEDescriptor::text(QString::fromUtf8(t));
}

// gtest creates a new object for each test, so logs, answers and simulated time start out empty.
class SimulatedAppleEventsTest : public testing::Test {
protected:
    SimulatedAppleEventsTest() : mailApp(bridge.addApplication(501, QStringLiteral("com.apple.mail"))) { }

    // Must stay declared before mailApp: members are initialised in declaration order, and mailApp
    // is obtained from this bridge.
    SimulatedAppleEvents bridge;
    // Handed out by addApplication. The test that calls removeApplication(501) doesn't use it
    // afterwards.
    SimulatedScriptableApplication &mailApp;
};

} // namespace

TEST_F(SimulatedAppleEventsTest, AnswersGetEventsBySpecifierAndLogsThem)
{
    mailApp.answer(frontWindow, AEDescriptor::specifier(app.elements("cwin").byID(AEDescriptor::integer(77))));
    // An answer can be registered by specifier or by its canonical text; a request built as a
    // specifier finds either.
    mailApp.answer(QStringLiteral("property 'pnam' of 'cwin' 1 of application"), text("Inbox"));

    const AppleEventResult window = bridge.sendGetEvent(mail, frontWindow);
    const AppleEventResult title = bridge.sendGetEvent(mail, frontWindow.property("pnam"));
    // Nothing is registered for this property and there is no handler, so the application runs but
    // has no such object.
    const AppleEventResult missing = bridge.sendGetEvent(mail, frontWindow.property("subj"));

    ASSERT_TRUE(window.succeeded());
    ASSERT_TRUE(window.value()->isObjectSpecifier());
    // The answer is a reference too: asked for window 1, the application names the window with ID
    // 77.
    EXPECT_EQ(window.value()->toSpecifier()->keyData(), AEDescriptor::integer(77));
    EXPECT_EQ(title.value(), text("Inbox"));
    EXPECT_EQ(missing.error(), AppleEventError::errAENoSuchObject);
    EXPECT_FALSE(missing.value());

    const auto sent = bridge.sentEvents();
    // All three requests count, including the failed one, in the order they were sent. The size is
    // asserted because the entries are indexed below.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1].target, mail);
    EXPECT_EQ(sent[1].eventClass, FourCharCode("core"));
    EXPECT_EQ(sent[1].eventID, FourCharCode("getd"));
    // No timeout was passed, so the log shows the default one.
    EXPECT_EQ(sent[1].timeout, AppleEventBridge::defaultTimeout);
    EXPECT_EQ(bridge.sentSpecifiers(),
              (QStringList{QStringLiteral("'cwin' 1 of application"), QStringLiteral("property 'pnam' of 'cwin' 1 of application"),
                           QStringLiteral("property 'subj' of 'cwin' 1 of application")}));
    // The log keeps the outcome along with the request.
    EXPECT_EQ(sent[2].result.error(), AppleEventError::errAENoSuchObject);
}

TEST_F(SimulatedAppleEventsTest, FixedAnswersComeBeforeTheHandlerAndInjectedErrorsPassThrough)
{
    int asked = 0;
    mailApp.setGetHandler([&](const ObjectSpecifier &specifier) {
        ++asked;
        return AppleEventResult::reply(AEDescriptor::text(specifier.canonicalText()));
    });
    mailApp.answer(frontWindow.property("pnam"), text("fixed"));
    // An injected error counts as a fixed answer as well, so it also keeps the handler from being
    // asked.
    mailApp.fail(frontWindow.property("smgs"), AppleEventError::errAEEventNotPermitted);

    EXPECT_EQ(bridge.sendGetEvent(mail, frontWindow.property("pnam")).value(), text("fixed"));
    EXPECT_EQ(bridge.sendGetEvent(mail, frontWindow.property("smgs")).error(), AppleEventError::errAEEventNotPermitted);
    EXPECT_EQ(bridge.sendGetEvent(mail, app.property("slct")).value(), text("property 'slct' of application"));
    // Of the three requests, only the one for 'slct' had no fixed answer and reached the handler.
    EXPECT_EQ(asked, 1);

    // With the fixed answer gone, the same question goes to the handler, which replies with the
    // question's own text.
    mailApp.forget(frontWindow.property("pnam"));
    EXPECT_EQ(bridge.sendGetEvent(mail, frontWindow.property("pnam")).value(), text("property 'pnam' of 'cwin' 1 of application"));
}

TEST_F(SimulatedAppleEventsTest, TargetsThatDoNotRunGetProcNotFoundAndAreStillLogged)
{
    int asked = 0;
    mailApp.setGetHandler([&](const ObjectSpecifier &) {
        ++asked;
        return AppleEventResult::reply(text("x"));
    });
    // Still registered, but treated as absent; the handler above must therefore stay unasked.
    mailApp.setRunning(false);

    EXPECT_FALSE(bridge.isRunning(mail));
    EXPECT_EQ(bridge.sendGetEvent(mail, frontWindow).error(), AppleEventError::procNotFound);
    EXPECT_EQ(bridge.sendGetEvent(AppleEventTarget::forProcess(999), frontWindow).error(), AppleEventError::procNotFound);
    // For events, an empty target is merely not found. A permission check reports it as a bad
    // parameter instead.
    EXPECT_EQ(bridge.sendGetEvent(AppleEventTarget(), frontWindow).error(), AppleEventError::procNotFound);
    EXPECT_EQ(asked, 0);
    // Stopped, unknown and empty targets make three entries, although no application received
    // anything.
    EXPECT_EQ(bridge.sentCount(), 3);

    mailApp.setRunning(true);
    EXPECT_TRUE(bridge.isRunning(mail));
    EXPECT_TRUE(bridge.isRunning(AppleEventTarget::forBundleIdentifier(QStringLiteral("com.apple.mail"))));
    // Unlike setRunning(false), this takes the registration itself away.
    bridge.removeApplication(501);
    EXPECT_FALSE(bridge.isRunning(mail));
}

TEST_F(SimulatedAppleEventsTest, SilentAndSlowTargetsTimeOutWithoutWaiting)
{
    mailApp.answer(frontWindow, text("w"));

    // Below the default timeout, so the answer still arrives and 40 ms are added to the simulated
    // wait.
    mailApp.setLatency(Milliseconds(40));
    EXPECT_EQ(bridge.sendGetEvent(mail, frontWindow).value(), text("w"));
    EXPECT_EQ(bridge.simulatedWaitTime(), Milliseconds(40));

    EXPECT_EQ(bridge.sendGetEvent(mail, frontWindow, Milliseconds(30)).error(), AppleEventError::errAETimeout);
    // The latency of 40 exceeds the limit of 30, so the caller gives up after 30: 40 + 30 = 70,
    // not 80.
    EXPECT_EQ(bridge.simulatedWaitTime(), Milliseconds(70));

    // Reset first, so that silence alone explains the next time-out.
    mailApp.setLatency(Milliseconds(0));
    mailApp.setSilent(true);
    const AppleEventResult silent = bridge.sendGetEvent(mail, frontWindow);
    EXPECT_EQ(silent.error(), AppleEventError::errAETimeout);
    EXPECT_FALSE(silent.value());
    // A silent target costs the whole timeout, here the default, on top of the earlier 70.
    EXPECT_EQ(bridge.simulatedWaitTime(), Milliseconds(70) + AppleEventBridge::defaultTimeout);

    // Clears the simulated time together with the entries.
    bridge.clearLog();
    EXPECT_EQ(bridge.sentCount(), 0);
    EXPECT_EQ(bridge.simulatedWaitTime(), Milliseconds(0));
}

TEST_F(SimulatedAppleEventsTest, CustomEventsAreAnsweredByClassAndID)
{
    SimulatedScriptableApplication &notes = bridge.addApplication(600, QStringLiteral("co.noteplan.NotePlan3"));
    notes.answerEvent("Note", "Titl", AppleEventResult::reply(text("Weekly")));
    AEDescriptor seen;
    notes.setEventHandler("core", "delo", [&](const AppleEvent &event) {
        seen = event.directParameter().value_or(AEDescriptor());
        // A default result means success without a value, as the checks on "deleted" show.
        return AppleEventResult();
    });
    const AppleEventTarget target = AppleEventTarget::forProcess(600);

    EXPECT_EQ(bridge.sendEvent(target, "Note", "Titl").value(), text("Weekly"));
    // No answer or handler exists for this pair. For such events the error is "not handled",
    // whereas an unanswered get event reports a missing object.
    EXPECT_EQ(bridge.sendEvent(target, "Vnty", "Gpat").error(), AppleEventError::errAEEventNotHandled);
    const AppleEventResult deleted = bridge.sendEvent(target, "core", "delo", AEDescriptor::specifier(app.property("asmm")));
    EXPECT_TRUE(deleted.succeeded());
    EXPECT_FALSE(deleted.value());
    // The handler sees the specifier in its descriptor form, as the direct parameter.
    EXPECT_EQ(seen, app.property("asmm").descriptor());

    const auto sent = bridge.sentEvents();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].eventClass, FourCharCode("Note"));
    // This event had no direct parameter, so there is no specifier to show.
    EXPECT_TRUE(sent[0].specifierText.isEmpty());
    EXPECT_EQ(sent[2].specifierText, QStringLiteral("property 'asmm' of application"));
}

TEST_F(SimulatedAppleEventsTest, BundleTargetsPreferARunningProcess)
{
    // Registered first and under the lower pid, so taking the first match for the identifier would
    // pick the stopped process and give the wrong answer or an error.
    SimulatedScriptableApplication &old = bridge.addApplication(700, QStringLiteral("com.example.Dup"));
    SimulatedScriptableApplication &current = bridge.addApplication(701, QStringLiteral("com.example.Dup"));
    old.setRunning(false);
    old.answer(app.property("pnam"), text("old"));
    current.answer(app.property("pnam"), text("current"));

    EXPECT_EQ(bridge.sendGetEvent(AppleEventTarget::forBundleIdentifier(QStringLiteral("com.example.Dup")), app.property("pnam")).value(),
              text("current"));
}

// appStatus is what the application is set to report; expected differs from it where the target
// can't be reached.
struct PermissionCase {
    const char *name;
    OSStatus appStatus;
    bool running;
    AppleEventTarget target;
    OSStatus expected;
};

class SimulatedPermission : public testing::TestWithParam<PermissionCase> { };

TEST_P(SimulatedPermission, AnswersThePlatformsStatus)
{
    const PermissionCase &c = GetParam();
    SimulatedAppleEvents bridge;
    SimulatedScriptableApplication &safari = bridge.addApplication(42, QStringLiteral("com.apple.Safari"));
    safari.setPermissionStatus(c.appStatus);
    safari.setRunning(c.running);

    // "****" is the Apple event wildcard, so the check covers all events of all classes.
    EXPECT_EQ(bridge.determinePermissionToAutomate(c.target, "****", "****", false), c.expected);
    // A check is recorded whatever its result, including those that find no target.
    ASSERT_EQ(bridge.permissionCheckCount(), 1);
    EXPECT_EQ(bridge.permissionChecks().first().result, c.expected);
    EXPECT_FALSE(bridge.permissionChecks().first().askUserIfNeeded);
    EXPECT_EQ(bridge.sentCount(), 0) << "a permission check sends no event";
}

const AppleEventTarget safariBundle = AppleEventTarget::forBundleIdentifier(QStringLiteral("com.apple.Safari"));

// The stopped application is set to noErr, yet procNotFound is expected, so the running state
// takes precedence over the stored status. "ByProcess" shows that the status is found by pid as
// well as by identifier.
INSTANTIATE_TEST_SUITE_P(
    All, SimulatedPermission,
    testing::Values(
        PermissionCase{"Allowed", AppleEventError::noErr, true, safariBundle, AppleEventError::noErr},
        PermissionCase{"Denied", AppleEventError::errAEEventNotPermitted, true, safariBundle, AppleEventError::errAEEventNotPermitted},
        PermissionCase{"ConsentRequired", AppleEventError::errAEEventWouldRequireUserConsent, true, safariBundle,
                       AppleEventError::errAEEventWouldRequireUserConsent},
        PermissionCase{"ByProcess", AppleEventError::errAEEventNotPermitted, true, AppleEventTarget::forProcess(42),
                       AppleEventError::errAEEventNotPermitted},
        PermissionCase{"NotRunning", AppleEventError::noErr, false, safariBundle, AppleEventError::procNotFound},
        PermissionCase{"Unknown", AppleEventError::noErr, true, AppleEventTarget::forBundleIdentifier(QStringLiteral("com.example.None")),
                       AppleEventError::procNotFound},
        PermissionCase{"NoTarget", AppleEventError::noErr, true, AppleEventTarget(), AppleEventError::paramErr}),
    [](const testing::TestParamInfo<PermissionCase> &testCase) { return std::string(testCase.param.name); });

TEST(SimulatedAppleEvents, HeldPermissionChecksBlockTheirThreadUntilReleased)
{
    SimulatedAppleEvents bridge;
    bridge.addApplication(42, QStringLiteral("com.apple.Safari"));
    // Has to come before the check starts, or the check could pass through before anything holds
    // it.
    bridge.holdPermissionChecks();

    // The async policy forces a separate thread. A deferred call would run only in get(), and the
    // wait below would never see a held check.
    auto check = std::async(std::launch::async, [&] { return bridge.determinePermissionToAutomate(safariBundle, "****", "****", true); });
    // Wait until the thread has really reached the hold; otherwise the next lines could pass just
    // because it hadn't started.
    ASSERT_TRUE(VantryTest::waitFor([&] { return bridge.heldPermissionCheckCount() == 1; }));
    // A timeout status means that the call hasn't returned after 20 ms.
    EXPECT_EQ(check.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // A held check isn't in the log yet; it appears once it completes.
    EXPECT_EQ(bridge.permissionCheckCount(), 0);

    // Must come before get(), which would otherwise block forever.
    bridge.releasePermissionChecks();
    // No status was set for this application, so a newly added one allows automation.
    EXPECT_EQ(check.get(), AppleEventError::noErr);
    EXPECT_EQ(bridge.heldPermissionCheckCount(), 0);
    ASSERT_EQ(bridge.permissionCheckCount(), 1);
    EXPECT_TRUE(bridge.permissionChecks().first().askUserIfNeeded);
}

TEST(SimulatedAppleEvents, InstallsItselfAsTheSharedBridgeForItsLifetime)
{
    {
        SimulatedAppleEvents bridge;
        bridge.install();
        // Addresses are compared because the shared bridge must be this very object, not one of
        // the same kind.
        EXPECT_EQ(&AppleEventBridge::shared(), &bridge);
    }
    // The simulated bridge was destroyed at the end of the block, and the shared one is the
    // platform's again. The pointer form of dynamic_cast gives null for any other type.
    EXPECT_NE(dynamic_cast<LinuxAppleEventBridge *>(&AppleEventBridge::shared()), nullptr);
}
