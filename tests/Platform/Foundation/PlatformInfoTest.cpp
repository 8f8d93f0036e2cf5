/*
 * Tests the version that code branches on, the description of the real system and the facts about
 * the running process. The first is a fixed value that a test can replace for the whole process;
 * the description must stay independent of it. Tests that replace the version therefore reset it
 * with nullopt before they end, or later tests would run on the wrong branch.
 */
#include "Platform/Foundation/PlatformInfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

using namespace Platform;

TEST(PlatformInfo, ReportsTheNewestBranchUnlessATestSetsAnother)
{
    EXPECT_EQ(PlatformInfo::operatingSystemVersion(), (OperatingSystemVersion{26, 0, 0}));
    EXPECT_TRUE(PlatformInfo::isAtLeast(26));
    // Omitted parts count as zero, so 26 is met by 26.0.0 but 26.1 is not.
    EXPECT_FALSE(PlatformInfo::isAtLeast(26, 1));
    EXPECT_TRUE(PlatformInfo::operatingSystemVersionString().startsWith(QStringLiteral("Version 26.0.0 (")));

    PlatformInfo::setOperatingSystemVersionForTesting(OperatingSystemVersion{13, 4, 1});
    // The cases sit on both sides of 13.4.1. Parts are compared from the left: 13.5.0 is newer
    // despite its smaller patch number, and 13.4.2 differs in the patch alone.
    const struct {
        int majorVersion, minorVersion, patchVersion;
        bool atLeast;
    } cases[] = {
        {12, 0, 0, true},  {13, 0, 0, true},  {13, 4, 0, true},  {13, 4, 1, true},
        {13, 4, 2, false}, {13, 5, 0, false}, {14, 0, 0, false}, {26, 0, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlatformInfo::isAtLeast(c.majorVersion, c.minorVersion, c.patchVersion), c.atLeast)
            << c.majorVersion << '.' << c.minorVersion << '.' << c.patchVersion;
    EXPECT_TRUE(PlatformInfo::operatingSystemVersionString().startsWith(QStringLiteral("Version 13.4.1 (")));

    PlatformInfo::setOperatingSystemVersionForTesting(std::nullopt);
    EXPECT_TRUE(PlatformInfo::isAtLeast(26, 0));
}

TEST(PlatformInfo, NamesTheRealSystemWhateverBranchTheCodeTakes)
{
    // Runs once with the default version and once with 13.4.1 set; the description has to name the
    // real product and kernel in both rounds.
    for (const std::optional<OperatingSystemVersion> &version :
         {std::optional<OperatingSystemVersion>(), std::optional(OperatingSystemVersion{13, 4, 1})}) {
        PlatformInfo::setOperatingSystemVersionForTesting(version);
        const QString description = PlatformInfo::systemDescription();
        EXPECT_TRUE(description.startsWith(QSysInfo::prettyProductName())) << description.toStdString();
        EXPECT_TRUE(description.contains(QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()))
            << description.toStdString();
        // Neither the default nor the replaced version may show up in the description.
        EXPECT_FALSE(description.contains(QStringLiteral("26.0"))) << description.toStdString();
        EXPECT_FALSE(description.contains(QStringLiteral("13.4.1"))) << description.toStdString();
    }
    PlatformInfo::setOperatingSystemVersionForTesting(std::nullopt);
}

TEST(PlatformInfo, DescribesTheRunningProcess)
{
    EXPECT_EQ(PlatformInfo::processIdentifier(), int(QCoreApplication::applicationPid()));
    EXPECT_EQ(PlatformInfo::processName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_FALSE(PlatformInfo::userName().isEmpty());
    EXPECT_FALSE(PlatformInfo::hostName().isEmpty());
}
