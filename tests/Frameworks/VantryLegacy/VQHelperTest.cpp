#include "Frameworks/VantryLegacy/VQHelper.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Platform/Accessibility/FakeAccessibilityLauncher.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFileInfo>

#include <unistd.h>

using namespace VantryLegacy;

namespace {

// The user's choice is kept in the helper's defaults; each test starts without one.
class AccessibilitySwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs inside its own session bus";
        HelperPreferences::sharedInstance().removeObject(VQHelper::accessibilityAcceptedKey);
    }
    void TearDown() override
    {
        HelperPreferences::sharedInstance().removeObject(VQHelper::accessibilityAcceptedKey);
        VQHelper::setAccessibilityAvailableForTesting(std::nullopt);
    }
};

} // namespace

TEST_F(AccessibilitySwitchTest, AvailableWhenTheBusAnswersAndApplicationsAreAsked)
{
    EXPECT_FALSE(VQHelper::accessibilityAvailable()) << "no accessibility bus at all";

    struct Case {
        const char *name;
        FakeAccessibilityLauncher::Options options;
        bool available;
    };
    const QList<Case> cases{
        {"on", {true, false, QStringLiteral("unix:path=/run/a11y"), false}, true},
        {"off", {false, false, QStringLiteral("unix:path=/run/a11y"), false}, false},
        // A screen reader alone does not ask every application.
        {"screen reader only", {false, true, QStringLiteral("unix:path=/run/a11y"), false}, false},
        {"no bus to offer", {true, false, QString(), false}, false},
        {"a text is not a yes", {true, false, QStringLiteral("unix:path=/run/a11y"), true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeAccessibilityLauncher launcher(c.options);
        ASSERT_TRUE(launcher.registered());
        EXPECT_EQ(VQHelper::accessibilityAvailable(), c.available);
    }

    VQHelper::setAccessibilityAvailableForTesting(true);
    EXPECT_TRUE(VQHelper::accessibilityAvailable());
    VQHelper::setAccessibilityAvailableForTesting(false);
    EXPECT_FALSE(VQHelper::accessibilityAvailable());
}

TEST_F(AccessibilitySwitchTest, TheOffersButtonSwitchesApplicationsOnButNeverTheScreenReader)
{
    FakeAccessibilityLauncher launcher({});
    ASSERT_TRUE(launcher.registered());
    EXPECT_FALSE(VQHelper::accessibilityAccepted());
    EXPECT_FALSE(VQHelper::switchOnAccessibilityIfAccepted()) << "not asked for yet";
    EXPECT_EQ(launcher.isEnabledWrites(), 0);

    EXPECT_TRUE(VQHelper::openAccessibilityPreferencePane());
    EXPECT_TRUE(launcher.isEnabled());
    EXPECT_TRUE(VQHelper::accessibilityAvailable());
    EXPECT_TRUE(VQHelper::accessibilityAccepted());
    EXPECT_EQ(launcher.screenReaderWrites(), 0);
}

TEST_F(AccessibilitySwitchTest, OnceAcceptedEachStartSwitchesOnAgain)
{
    {
        // No launcher yet: the choice is kept although nothing could be switched on.
        EXPECT_FALSE(VQHelper::openAccessibilityPreferencePane());
        EXPECT_TRUE(VQHelper::accessibilityAccepted());
    }
    FakeAccessibilityLauncher launcher({});
    ASSERT_TRUE(launcher.registered());
    EXPECT_TRUE(VQHelper::switchOnAccessibilityIfAccepted());
    EXPECT_TRUE(launcher.isEnabled());
    EXPECT_EQ(launcher.screenReaderWrites(), 0);
}

TEST(VQHelper, PathForProcess)
{
    const auto own = VQHelper::getPathForProcess(::getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    EXPECT_FALSE(VQHelper::getPathForProcess(0));
    EXPECT_FALSE(VQHelper::getPathForProcess(-5));
    EXPECT_FALSE(VQHelper::getPathForProcess(std::numeric_limits<int>::max()));
    EXPECT_EQ(VQHelper::mainAppBundleIdentifierForLaunching(), QStringLiteral("info.norvaxel.Vantry2"));
}
