/*
 * Checks how a Bundle describes the running program and finds its files. The first test replaces
 * the process-wide main bundle through setMain and reads it back through main(); the others build
 * their own Bundle objects and leave the main one alone. The resource lookup runs against a small
 * install tree in a temporary folder.
 */
#include "Platform/Foundation/Bundle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Platform;

TEST(Bundle, TheMainBundleIsWhatTheProgramSetWithTheBuildsVersion)
{
    // Until setMain is called, the name falls back to the executable's file name. These two checks
    // must stay above the call, which changes state for the whole process.
    EXPECT_EQ(Bundle::main().name(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_TRUE(Bundle::main().identifier().isEmpty());

    Bundle::setMain({QStringLiteral("VantryHelper"), QStringLiteral("info.norvaxel.VantryHelper")});
    const Bundle main = Bundle::main();
    EXPECT_EQ(main.name(), QStringLiteral("VantryHelper"));
    EXPECT_EQ(main.identifier(), QStringLiteral("info.norvaxel.VantryHelper"));
    EXPECT_EQ(main.version(), QStringLiteral(VANTRY_VERSION));
    EXPECT_EQ(main.build(), QStringLiteral(VANTRY_BUILD));
    EXPECT_EQ(main.executablePath(), QCoreApplication::applicationFilePath());
    EXPECT_EQ(main.executableFolder(), QCoreApplication::applicationDirPath());
    // The VersionKey entry holds the build, not the value of version().
    EXPECT_EQ(main.objectForInfoDictionaryKey(Bundle::VersionKey), QVariant(QStringLiteral(VANTRY_BUILD)));
    EXPECT_EQ(main.objectForInfoDictionaryKey(Bundle::IdentifierKey), QVariant(QStringLiteral("info.norvaxel.VantryHelper")));
}

TEST(Bundle, AnEmptyFieldIsAbsentFromTheInfoDictionary)
{
    Bundle bundle(QStringLiteral("Vantry"));
    bundle.setBuild(QString());
    // An empty field gives no value rather than an empty string, so has_value() alone tells the
    // caller.
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey(Bundle::VersionKey).has_value());
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey(Bundle::IdentifierKey).has_value());
    EXPECT_FALSE(bundle.objectForInfoDictionaryKey(QStringLiteral("NoSuchKey")).has_value());
    EXPECT_EQ(bundle.infoDictionary().value(Bundle::NameKey), QStringLiteral("Vantry"));
}

TEST(Bundle, FindsResourcesInstalledBesideTheExecutable)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("share/Vantry")));
    QFile credits(root.filePath(QStringLiteral("share/Vantry/Credits.html")));
    ASSERT_TRUE(credits.open(QIODevice::WriteOnly));
    credits.close();

    Bundle bundle(QStringLiteral("Vantry"));
    // No file bin/Vantry is created: the lookup starts from the path alone and goes from bin to
    // share/Vantry under the same root.
    bundle.setExecutablePath(root.filePath(QStringLiteral("bin/Vantry")));
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("Credits"), QStringLiteral("html")), credits.fileName());
    EXPECT_FALSE(bundle.pathForResource(QStringLiteral("Credits"), QStringLiteral("rtf")).has_value());
    EXPECT_FALSE(bundle.pathForResource(QString(), QStringLiteral("html")).has_value());
}
