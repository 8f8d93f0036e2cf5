#include "VantryHelper/Sampling/AccessibilityDumper.h"

#include "Platform/WindowServer/ApplicationIdentity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A private XDG data folder with desktop files and icons, and a private Documents folder.
class IconDumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        writeDesktopFile(QStringLiteral("org.example.Editor"), QStringLiteral("Name=Editor\nIcon=org.example.Editor\n"));
        writeFile(QStringLiteral("icons/hicolor/48x48/apps/org.example.Editor.png"), "editor-png");
    }

    void writeDesktopFile(const QString &id, const QString &lines)
    {
        writeFile(QStringLiteral("applications/") + id + QStringLiteral(".desktop"),
                  (QStringLiteral("[Desktop Entry]\nType=Application\nExec=editor\n") + lines).toUtf8());
    }
    void writeFile(const QString &relative, const QByteArray &contents)
    {
        const QString path = dataDir() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QString dataDir() const { return root.path() + QStringLiteral("/data"); }
    QString documents() const { return root.path() + QStringLiteral("/Documents"); }
    QString iconFolder() const { return documents() + QStringLiteral("/Vantry/AppIcons"); }

    QString dump(const QString &bundleIdentifier, const QString &documentsFolder)
    {
        Platform::ApplicationIdentity identity(root.path() + QStringLiteral("/proc"), {dataDir()});
        QString text;
        QTextStream out(&text);
        AccessibilityDumper::dumpIconForApplicationWithPossibleBundleIdentifier(bundleIdentifier, out, identity, documentsFolder);
        return text;
    }
    QString dump(const QString &bundleIdentifier) { return dump(bundleIdentifier, documents()); }

    // Every file below the temporary root outside the data folder.
    QStringList writtenFiles() const
    {
        QStringList files;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(dataDir() + QLatin1Char('/')))
                files.append(QDir(root.path()).relativeFilePath(path));
        }
        return files;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root;
};

TEST_F(IconDumpTest, CopiesTheIconUnderIdentifierAndName)
{
    EXPECT_EQ(dump(QStringLiteral("org.example.Editor")), QString());
    EXPECT_EQ(contents(iconFolder() + QStringLiteral("/org.example.Editor Editor.png")), QByteArray("editor-png"));
    EXPECT_EQ(writtenFiles(), QStringList{QStringLiteral("Documents/Vantry/AppIcons/org.example.Editor Editor.png")});
}

TEST_F(IconDumpTest, FindsTheApplicationThroughItsAliasAndUsesItsOwnIdentifier)
{
    writeDesktopFile(QStringLiteral("google-chrome"), QStringLiteral("Name=Google Chrome\nIcon=%1/chrome.svg\n").arg(dataDir()));
    writeFile(QStringLiteral("chrome.svg"), "<svg/>");
    EXPECT_EQ(dump(QStringLiteral("google-chrome")), QString());
    EXPECT_EQ(contents(iconFolder() + QStringLiteral("/com.google.Chrome Google Chrome.svg")), QByteArray("<svg/>"));
}

struct FailureCase {
    const char *name;
    const char *desktopLines; // of org.example.Broken; null for no such file
    const char *bundleIdentifier;
    const char *message;
};

class IconDumpFailureTest : public IconDumpTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(IconDumpFailureTest, PrintsTheReasonAndWritesNothing)
{
    if (GetParam().desktopLines)
        writeDesktopFile(QStringLiteral("org.example.Broken"), QString::fromUtf8(GetParam().desktopLines));
    EXPECT_EQ(dump(QString::fromUtf8(GetParam().bundleIdentifier)),
              QString::fromUtf8(GetParam().message).replace(QStringLiteral("%1"), iconFolder()) + QLatin1Char('\n'));
    EXPECT_EQ(writtenFiles(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, IconDumpFailureTest,
    ::testing::Values(
        FailureCase{"UnknownApplication", nullptr, "org.example.Missing", "Application 'org.example.Missing' not found."},
        FailureCase{"NoName", "Icon=org.example.Editor\n", "org.example.Broken", "Application 'org.example.Broken' not found."},
        FailureCase{"NoIconEntry", "Name=Broken\n", "org.example.Broken", "Application icon path for 'org.example.Broken' not found."},
        FailureCase{"IconNotInstalled", "Name=Broken\nIcon=broken-icon\n", "org.example.Broken",
                    "Application icon for 'org.example.Broken' not found at 'broken-icon'."},
        FailureCase{"RelativeIconPathRefused", "Name=Broken\nIcon=../../icons/hicolor/48x48/apps/org.example.Editor.png\n",
                    "org.example.Broken",
                    "Application icon '../../icons/hicolor/48x48/apps/org.example.Editor.png' of 'org.example.Broken' "
                    "refused: not an icon name or an absolute path."},
        FailureCase{"NameWithSlashRefused", "Name=../../../escaped\nIcon=org.example.Editor\n", "org.example.Broken",
                    "Application icon for 'org.example.Broken' refused: the name 'org.example.Broken ../../../escaped.png' "
                    "would leave '%1'."}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(IconDumpTest, AnExistingFileIsNotOverwritten)
{
    const QString destination = iconFolder() + QStringLiteral("/org.example.Editor Editor.png");
    QDir().mkpath(iconFolder());
    {
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    EXPECT_EQ(dump(QStringLiteral("org.example.Editor")),
              QStringLiteral("'") + destination + QStringLiteral("' already exists; it was not overwritten.\n"));
    EXPECT_EQ(contents(destination), QByteArray("earlier"));

    // Nor is a link placed there followed to wherever it points.
    QFile::remove(destination);
    const QString target = root.path() + QStringLiteral("/elsewhere.png");
    ASSERT_TRUE(QFile::link(target, destination));
    EXPECT_TRUE(dump(QStringLiteral("org.example.Editor")).endsWith(QStringLiteral("it was not overwritten.\n")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(IconDumpTest, EndsInAnOrderlyWayWithoutAUsableDocumentsFolder)
{
    EXPECT_EQ(dump(QStringLiteral("org.example.Editor"), QString()),
              QStringLiteral("No Documents folder found; the icon of 'org.example.Editor' was not copied.\n"));

    // A file where the folder should be.
    const QString blocked = root.path() + QStringLiteral("/BlockedDocuments");
    QDir().mkpath(blocked);
    QFile file(blocked + QStringLiteral("/Vantry"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(dump(QStringLiteral("org.example.Editor"), blocked),
              QStringLiteral("Could not create the folder '") + blocked + QStringLiteral("/Vantry/AppIcons'.\n"));
}

} // namespace
