// The desktop's accessibility switch, against a stand-in launcher on the test's own session bus.
#include "Platform/Accessibility/AtSpiStatus.h"

#include "Platform/Accessibility/FakeAccessibilityLauncher.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// The environment variable belongs to the whole process and takes precedence over the launcher, so
// it is cleared before and after each test. A value left behind would answer in place of the next
// test's launcher.
class AtSpiStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // session bus.
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "runs inside its own session bus";
        qunsetenv("AT_SPI_BUS_ADDRESS");
    }
    void TearDown() override { qunsetenv("AT_SPI_BUS_ADDRESS"); }
};

// No answer must stay distinct from "off": the switch reads as nullopt and not false, and a write
// that reached nobody reports false.
TEST_F(AtSpiStatusTest, WithoutALauncherNothingAnswers)
{
    EXPECT_EQ(AtSpiStatus::isEnabled(500ms), std::nullopt);
    EXPECT_FALSE(AtSpiStatus::setEnabled(true, 500ms));
    EXPECT_EQ(AtSpiStatus::busAddress(500ms), QString());
}

TEST_F(AtSpiStatusTest, ReadsTheSwitchAndTheAddress)
{
    struct Case {
        const char *name;
        FakeAccessibilityLauncher::Options options;
        // Three outcomes are possible: on, off, and nullopt when the reply is not a usable yes or
        // no, as in the last row.
        std::optional<bool> enabled;
    };
    const QList<Case> cases{
        {"off", {false, false, QStringLiteral("unix:path=/run/a11y"), false}, false},
        {"on", {true, false, QStringLiteral("unix:path=/run/a11y"), false}, true},
        // The screen reader's switch is another matter.
        {"screen reader only", {false, true, QStringLiteral("unix:path=/run/a11y"), false}, false},
        {"a text is not a yes", {true, false, QStringLiteral("unix:path=/run/a11y"), true}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round only, so each row meets a launcher with its own options.
        FakeAccessibilityLauncher launcher(c.options);
        ASSERT_TRUE(launcher.registered());
        EXPECT_EQ(AtSpiStatus::isEnabled(2000ms), c.enabled);
        EXPECT_EQ(AtSpiStatus::busAddress(2000ms), QStringLiteral("unix:path=/run/a11y"));
    }

    // An address given by the environment wins; the launcher is not asked.
    qputenv("AT_SPI_BUS_ADDRESS", "unix:path=/tmp/given");
    EXPECT_EQ(AtSpiStatus::busAddress(500ms), QStringLiteral("unix:path=/tmp/given"));
}

TEST_F(AtSpiStatusTest, SwitchingOnWritesIsEnabledAndNeverTheScreenReader)
{
    FakeAccessibilityLauncher launcher({});
    ASSERT_TRUE(launcher.registered());
    EXPECT_TRUE(AtSpiStatus::setEnabled(true, 2000ms));
    // Asks the launcher itself; the next check reads the same switch back over the bus.
    EXPECT_TRUE(launcher.isEnabled());
    EXPECT_EQ(AtSpiStatus::isEnabled(2000ms), true);
    EXPECT_EQ(launcher.isEnabledWrites(), 1);
    EXPECT_EQ(launcher.screenReaderWrites(), 0);
}

} // namespace
