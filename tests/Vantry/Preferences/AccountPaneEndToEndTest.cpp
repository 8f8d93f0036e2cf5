// The real Vantry opened on the Account pane by its link: with the default empty service address
// the pane says that sync is unavailable, offers only to enable sync, and the program opens no
// network connection; signing in to a service that answers 200 MB shows why it failed and leaves
// the program's memory where it was.
#include "PaneEndToEndTest.h"

#include "Frameworks/VantryDatabase/EndlessSyncService.h"
#include "Platform/Accessibility/AXNames.h"

#include <QProcess>

#include <atomic>
#include <thread>

namespace {

using namespace Platform;
using AtSpiTest::read;
using AtSpiTest::saying;
using AtSpiTest::titled;
using AtSpiTest::waitForElement;
using AccountPaneEndToEndTest = PaneEndToEndTest;

// Starts the program with different arguments and service settings, then drives it by finding
// elements by title and role and acting on them. Elements are waited for, because windows and
// panes appear some time after the action that opens them. The tests without a service look for
// the explanation and for windows that stay open. The last one signs in to a test service while a
// second thread samples the program's memory, and judges the result by the highest sample and the
// bytes sent.
TEST_F(AccountPaneEndToEndTest, TheLinkOpensTheAccountPaneWhichSaysSyncIsUnavailable)
{
    expectSyncUnavailable(QStringLiteral("vantry2://showPreferencePane/sync"),
                          {{QStringLiteral("Enable Vantry Sync"), Platform::AXRole::Button}}, QStringLiteral("Sign out of Sync"));
}

// With the default empty address, "Enable Vantry Sync" is disabled and says why, and "Sign In…"
// says in an alert that sync is unavailable: neither closes a window nor opens the sign-in one.
TEST_F(AccountPaneEndToEndTest, WithoutAServiceEnablingSyncAndSigningInSayWhyAndCloseNothing)
{
    VantryEndToEnd::Launch launch;
    // Keeps an address set in the environment of the test run from reaching the program.
    launch.unset = {QStringLiteral("VANTRY_SYNC_SERVICE_ADDRESS")};
    const AXElement app = startVantry(launch);
    ASSERT_TRUE(app.isValid());
    // Being in the tree is not enough: the element must also have a non-empty frame. An invalid
    // element is turned down before its frame is read.
    const auto shown = [](const AXElement &element) { return element.isValid() && !read(element, AXAttribute::Frame).toRect().isEmpty(); };
    // True only if the element turned up within 30 seconds and the action reported success. The
    // role keeps apart elements that share a title.
    const auto press = [&](const QString &title, const QString &role) {
        const AXElement element = waitForElement(app, titled(title, role), 30000);
        return element.isValid() && Accessibility::performAction(element, AXAction::Press) == AXError::Success;
    };
    // This is used to show that the window is absent, so a passing check waits out the whole
    // timeout. One second keeps that short.
    const auto signInWindowOpened = [&] { return waitForElement(app, titled(QStringLiteral("Welcome to Vantry")), 1000).isValid(); };
    const AXElement newProject = waitForElement(app, titled(QStringLiteral("New Project")));
    ASSERT_TRUE(shown(newProject)) << "the main window does not show";

    ASSERT_TRUE(press(QStringLiteral("Sign In…"), AXRole::MenuItem)) << "no Sign In… menu item";
    EXPECT_TRUE(waitForElement(app, saying(QStringLiteral("No sync service is configured.")), 20000).isValid())
        << "no alert says why sync is unavailable";
    // Checked after the alert has been waited for, so the program has already answered the press
    // by now.
    EXPECT_FALSE(signInWindowOpened());
    EXPECT_TRUE(shown(waitForElement(app, titled(QStringLiteral("New Project"))))) << "the main window closed";
    ASSERT_TRUE(press(QStringLiteral("OK"), AXRole::Button));

    ASSERT_TRUE(press(QStringLiteral("Preferences…"), AXRole::MenuItem));
    // The pane's toolbar item, clicked with the pointer.
    const AXElement accountItem = waitForElement(app, titled(QStringLiteral("Account"), AXRole::CheckBox), 30000);
    ASSERT_TRUE(shown(accountItem)) << "no Account pane";
    // The pointer is moved in screen coordinates, so the frame has to be in them too. The centre
    // is rounded to whole pixels: a left edge of 100 and a width of 61 give 130.5, which becomes
    // 131.
    const QPoint at = read(accountItem, AXAttribute::Frame).toRect().center().toPoint();
    // One xdotool call moves the pointer, waits 0.3 seconds and clicks button 1. A missing or
    // crashed xdotool gives a negative result and fails here as well.
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                                 QStringLiteral("0.3"), QStringLiteral("click"), QStringLiteral("1")}),
              0);
    const AXElement enable = waitForElement(app, titled(QStringLiteral("Enable Vantry Sync"), AXRole::Button), 30000);
    ASSERT_TRUE(shown(enable));
    // The button must be visible yet disabled, with the reason in its description.
    EXPECT_FALSE(read(enable, AXAttribute::Enabled).toBool());
    EXPECT_TRUE(read(enable, AXAttribute::Description).toString().startsWith(QStringLiteral("Sync is unavailable.")))
        << read(enable, AXAttribute::Description).toString().toStdString();
    // The result is left unchecked, because a disabled button may refuse the press. What counts is
    // that no window opens or closes.
    Accessibility::performAction(enable, AXAction::Press);
    EXPECT_FALSE(signInWindowOpened());
    // The button is looked up again instead of reusing the earlier element, so the check is about
    // the tree as it is now.
    EXPECT_TRUE(shown(waitForElement(app, titled(QStringLiteral("Enable Vantry Sync"), AXRole::Button))))
        << "the preferences window closed";
    EXPECT_TRUE(shown(waitForElement(app, titled(QStringLiteral("New Project"))))) << "the main window closed";
    EXPECT_EQ(vantry.internetConnections(), QStringList());
}

TEST_F(AccountPaneEndToEndTest, SigningInToAServiceThatAnswers200MBSaysSoAndHoldsNoneOfIt)
{
    // Created before the launch, because its address goes into the program's environment.
    VantryTest::EndlessService endless(VantryTest::EndlessService::Framing::untilClose);
    VantryEndToEnd::Launch launch;
    // The link opens the pane at start, so the button on the pane is waited for instead of the
    // toolbar, with 60 seconds to cover the launch.
    launch.arguments = {QStringLiteral("vantry2://showPreferencePane/sync")};
    launch.environment.insert(QStringLiteral("VANTRY_SYNC_SERVICE_ADDRESS"), endless.address());
    launch.waitForToolbar = false;
    const AXElement app = startVantry(launch);
    ASSERT_TRUE(app.isValid());

    const AXElement enable = waitForElement(app, titled(QStringLiteral("Enable Vantry Sync"), AXRole::Button), 60000);
    ASSERT_TRUE(enable.isValid()) << "the pane offers no sign-in";
    ASSERT_EQ(Accessibility::performAction(enable, AXAction::Press), AXError::Success);
    // Matches on role as well as title, so a label with the same text is not taken for the field.
    const auto field = [&](const QString &name) {
        return waitForElement(app, [name](const AXElement &element) {
            return read(element, AXAttribute::Role).toString() == AXRole::TextField && read(element, AXAttribute::Title).toString() == name;
        });
    };
    const AXElement email = field(QStringLiteral("E-mail address"));
    const AXElement password = field(QStringLiteral("Password"));
    ASSERT_TRUE(email.isValid() && password.isValid()) << "the sign-in page did not open";
    ASSERT_EQ(Accessibility::setAttributeValue(email, AXAttribute::Value, AXValue(QStringLiteral("ada@example.org"))), AXError::Success);
    ASSERT_EQ(Accessibility::setAttributeValue(password, AXAttribute::Value, AXValue(QStringLiteral("pa55-word"))), AXError::Success);
    const AXElement signIn = waitForElement(app, titled(QStringLiteral("Sign In"), AXRole::Button));
    ASSERT_TRUE(signIn.isValid());
    // The button may become enabled a moment after the fields are set, so the press is held back
    // until it does.
    ASSERT_TRUE(VantryTest::waitFor([&] { return read(signIn, AXAttribute::Enabled).toBool(); })) << "Sign In stays disabled";

    // Sampled from a thread of the test's own, so that nothing asks the program anything while the
    // body streams in.
    const qint64 pid = vantry.programPid();
    // The baseline is taken with the sign-in page open and filled in, so that the growth measured
    // is that of the request itself.
    const qint64 before = VantryTest::residentBytes(pid);
    // Starting at the baseline means the difference taken below cannot be negative.
    std::atomic<qint64> peak = before;
    std::atomic<bool> sampling = true;
    std::thread sampler([&] {
        while (sampling) {
            // Only this thread writes the peak once it runs, so loading and then storing it loses
            // no update.
            peak = std::max(peak.load(), VantryTest::residentBytes(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ASSERT_EQ(Accessibility::performAction(signIn, AXAction::Press), AXError::Success);
    // The service sees the end once the program has hung up.
    const bool ended = VantryTest::waitFor([&] { return endless.sent() >= 0; }, 60000);
    // The sampler is joined before the next assertion, which may leave the test: destroying a
    // thread that is still joinable ends the whole process. After the join the peak is final.
    sampling = false;
    sampler.join();
    ASSERT_TRUE(ended) << "the program never hung up";
    // The service can have written more than the 4 MB the program accepts before it notices the
    // hang-up. The bound of 33,554,432 bytes leaves room for that and is still far below 200 MB.
    EXPECT_LT(endless.sent(), 32LL * 1024 * 1024);
    // The peak is compared, not the final size, so memory taken and given back during the answer
    // counts too. The limit is 20,971,520 bytes.
    EXPECT_LT(peak - before, 20LL * 1024 * 1024) << "from " << before << " to " << peak.load() << " bytes";
    EXPECT_TRUE(
        waitForElement(app, saying(QStringLiteral("Could not sign in: The sync service sent an answer larger than 4 MB; it was not read.")),
                       30000)
            .isValid())
        << "the sign-in page does not say why it failed";
}

} // namespace
