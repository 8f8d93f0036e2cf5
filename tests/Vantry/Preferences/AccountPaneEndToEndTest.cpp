// The real Vantry opened on the Account pane by its link: with the default empty service address
// the pane says that sync is unavailable, offers only to enable sync, and the program opens no
// network connection; signing in to a service that answers 200 MB shows why it failed and leaves
// the program's memory where it was.
#include "PaneEndToEndTest.h"

#include "Frameworks/VantryDatabase/EndlessSyncService.h"
#include "Platform/Accessibility/AXNames.h"

#include <atomic>
#include <thread>

namespace {

using namespace Platform;
using AtSpiTest::read;
using AtSpiTest::saying;
using AtSpiTest::titled;
using AtSpiTest::waitForElement;
using AccountPaneEndToEndTest = PaneEndToEndTest;

TEST_F(AccountPaneEndToEndTest, TheLinkOpensTheAccountPaneWhichSaysSyncIsUnavailable)
{
    expectSyncUnavailable(QStringLiteral("vantry2://showPreferencePane/sync"),
                          {{QStringLiteral("Enable Vantry Sync"), Platform::AXRole::Button}}, QStringLiteral("Sign out of Sync"));
}

TEST_F(AccountPaneEndToEndTest, SigningInToAServiceThatAnswers200MBSaysSoAndHoldsNoneOfIt)
{
    VantryTest::EndlessService endless(VantryTest::EndlessService::Framing::untilClose);
    VantryEndToEnd::Launch launch;
    launch.arguments = {QStringLiteral("vantry2://showPreferencePane/sync")};
    launch.environment.insert(QStringLiteral("VANTRY_SYNC_SERVICE_ADDRESS"), endless.address());
    launch.waitForToolbar = false;
    const AXElement app = startVantry(launch);
    ASSERT_TRUE(app.isValid());

    const AXElement enable = waitForElement(app, titled(QStringLiteral("Enable Vantry Sync"), AXRole::Button), 60000);
    ASSERT_TRUE(enable.isValid()) << "the pane offers no sign-in";
    ASSERT_EQ(Accessibility::performAction(enable, AXAction::Press), AXError::Success);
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
    ASSERT_TRUE(VantryTest::waitFor([&] { return read(signIn, AXAttribute::Enabled).toBool(); })) << "Sign In stays disabled";

    // Sampled from a thread of the test's own, so that nothing asks the program anything while the
    // body streams in.
    const qint64 pid = vantry.programPid();
    const qint64 before = VantryTest::residentBytes(pid);
    std::atomic<qint64> peak = before;
    std::atomic<bool> sampling = true;
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak.load(), VantryTest::residentBytes(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ASSERT_EQ(Accessibility::performAction(signIn, AXAction::Press), AXError::Success);
    // The service sees the end once the program has hung up.
    const bool ended = VantryTest::waitFor([&] { return endless.sent() >= 0; }, 60000);
    sampling = false;
    sampler.join();
    ASSERT_TRUE(ended) << "the program never hung up";
    EXPECT_LT(endless.sent(), 32LL * 1024 * 1024);
    EXPECT_LT(peak - before, 20LL * 1024 * 1024) << "from " << before << " to " << peak.load() << " bytes";
    EXPECT_TRUE(
        waitForElement(app, saying(QStringLiteral("Could not sign in: The sync service sent an answer larger than 4 MB; it was not read.")),
                       30000)
            .isValid())
        << "the sign-in page does not say why it failed";
}

} // namespace
