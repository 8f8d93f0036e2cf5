// The desktop's lasting accessibility setting, written through the real settings store in the
// test's own folders.
#include "Platform/Accessibility/DesktopAccessibilitySettings.h"

#include "Platform/Accessibility/PrivateDesktopSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

using Platform::DesktopAccessibilitySettings;
using Outcome = Platform::DesktopAccessibilitySettings::Outcome;

namespace {

TEST(DesktopAccessibilitySettings, SwitchesOnTheLastingSettingAndNotTheScreenReader)
{
    PrivateDesktopSession session;
    if (!session.unavailableReason().isEmpty())
        GTEST_SKIP() << session.unavailableReason().toStdString();

    // Without a settings store to keep it, the write is not reported as made.
    EXPECT_EQ(DesktopAccessibilitySettings::switchOnToolkitAccessibility(), Outcome::failed);
    EXPECT_EQ(DesktopAccessibilitySettings::toolkitAccessibility(), false);

    ASSERT_TRUE(session.startSettingsStore());
    EXPECT_EQ(DesktopAccessibilitySettings::switchOnToolkitAccessibility(), Outcome::switchedOn);
    EXPECT_EQ(DesktopAccessibilitySettings::toolkitAccessibility(), true);
    EXPECT_EQ(PrivateDesktopSession::storedValue("org.gnome.desktop.interface", "toolkit-accessibility"), true);
    EXPECT_EQ(DesktopAccessibilitySettings::switchOnToolkitAccessibility(), Outcome::alreadyOn);

    // The store wrote the test's own database, and nothing of the screen reader.
    const QString database =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("dconf/user"));
    EXPECT_TRUE(QFileInfo::exists(database)) << database.toStdString();
    EXPECT_EQ(PrivateDesktopSession::storedValue("org.gnome.desktop.a11y.applications", "screen-reader-enabled"), std::nullopt);
}

TEST(DesktopAccessibilitySettingsDeathTest, DesktopsWithoutTheSchemaHaveNoSetting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A process of its own: the schemas are looked up once per process.
    EXPECT_EXIT(
        {
            QTemporaryDir empty;
            qputenv("GSETTINGS_SCHEMA_DIR", empty.path().toLocal8Bit());
            qputenv("XDG_DATA_DIRS", empty.path().toLocal8Bit());
            qputenv("XDG_DATA_HOME", empty.path().toLocal8Bit());
            const bool none = DesktopAccessibilitySettings::switchOnToolkitAccessibility() == Outcome::noSchema
                              && !DesktopAccessibilitySettings::toolkitAccessibility();
            std::exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DesktopAccessibilitySettingsDeathTest, ValuesKeptOnlyInMemoryAreNoLastingSetting)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qputenv("GSETTINGS_BACKEND", "memory");
            std::exit(DesktopAccessibilitySettings::switchOnToolkitAccessibility() == Outcome::failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
