// Application icons from desktop entries in a data folder of the test's own: each form of Icon
// an entry may carry, the generic icon where there is none, and one lookup per application.
#include "Platform/WindowServer/ApplicationIconCache.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using Platform::ApplicationIconCache;

namespace {

// The colour in the middle of the icon drawn at 16 pixels.
QColor middleOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage();
    // An icon that draws nothing gives an invalid colour, which differs from each colour the tests
    // paint. The pictures are filled evenly, so scaling from 32 to 16 pixels keeps the colour in
    // the middle.
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// Lays out a small data folder in a temporary directory, new for each test. Tests fill it with
// entry() and picture() first and build the cache afterwards, since the cache remembers what it
// found.
class ApplicationIconCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running on a folder that does not exist.
        ASSERT_TRUE(data.isValid());
        QDir(data.path()).mkpath(QStringLiteral("applications"));
        // The size in the folder name matches the 32 by 32 pictures that picture() writes.
        QDir(data.path()).mkpath(QStringLiteral("icons/hicolor/32x32/apps"));
        QDir(data.path()).mkpath(QStringLiteral("pixmaps"));
        // Reached in these tests through absolute Icon paths, not through a theme name or the
        // pixmaps folder.
        QDir(data.path()).mkpath(QStringLiteral("elsewhere"));
    }

    // Writes a desktop entry with the common head followed by the given lines, each of which has
    // to bring its own newline. The id goes in without ".desktop". An existing entry of that id is
    // overwritten, and the file is closed by the time the helper returns.
    void entry(const QString &id, const QByteArray &lines)
    {
        QFile file(data.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\n" + lines);
    }
    // Saves an evenly coloured picture, whose format follows from the file extension. The folder
    // must exist already, because saving does not create it.
    void picture(const QString &relativePath, QColor color)
    {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(data.filePath(relativePath)));
    }

    QTemporaryDir data;
};

TEST_F(ApplicationIconCacheTest, EachFormOfIconFindsItsPictureAndTheRestGetTheGenericIcon)
{
    picture(QStringLiteral("icons/hicolor/32x32/apps/org.example.Themed.png"), Qt::red);
    picture(QStringLiteral("elsewhere/absolute.png"), Qt::green);
    picture(QStringLiteral("pixmaps/legacy.png"), Qt::blue);
    entry(QStringLiteral("org.example.Themed"), "Icon=org.example.Themed\nExec=themed\n");
    entry(QStringLiteral("org.example.Absolute"), "Icon=" + data.filePath(QStringLiteral("elsewhere/absolute.png")).toUtf8() + "\n");
    entry(QStringLiteral("org.example.Legacy"), "Icon=legacy.png\n");
    // No picture is saved under this path, so the entry is found but its icon is not.
    entry(QStringLiteral("org.example.Missing"), "Icon=" + data.filePath(QStringLiteral("elsewhere/gone.png")).toUtf8() + "\n");
    entry(QStringLiteral("org.example.NoIcon"), "Exec=noicon\n");
    // The alias table names this entry's application by another identifier.
    picture(QStringLiteral("icons/hicolor/32x32/apps/google-chrome.png"), Qt::yellow);
    entry(QStringLiteral("google-chrome"), "Icon=google-chrome\n");

    // The test's folder is the sole one passed in, and the files are written before the cache is
    // built.
    ApplicationIconCache cache({data.path()});
    // Measured instead of written down, so the cases that expect the generic icon hold whatever it
    // looks like.
    const QColor generic = middleOf(ApplicationIconCache::genericIcon());
    struct Case {
        const char *name;
        std::optional<QString> bundleIdentifier;
        std::optional<QString> executable;
        // Whether the icon comes from the application's entry; false goes with the generic colour.
        bool own;
        QColor color;
    };
    // The two cases found by program both end at the entry with Exec=themed. "/usr/bin/themed" and
    // "/opt/themed" match it alike, so the file name counts and not the folder.
    const Case cases[] = {
        {"theme name in hicolor", QStringLiteral("org.example.Themed"), std::nullopt, true, Qt::red},
        {"absolute path", QStringLiteral("org.example.Absolute"), std::nullopt, true, Qt::green},
        {"old form with extension, in pixmaps", QStringLiteral("org.example.Legacy"), std::nullopt, true, Qt::blue},
        {"alias of the desktop-file id", QStringLiteral("com.google.Chrome"), std::nullopt, true, Qt::yellow},
        {"no identifier: the entry whose Exec runs the program", std::nullopt, QStringLiteral("/usr/bin/themed"), true, Qt::red},
        {"an identifier no entry carries, found by its program", QStringLiteral("themed"), QStringLiteral("/opt/themed"), true, Qt::red},
        {"the named file is gone", QStringLiteral("org.example.Missing"), std::nullopt, false, generic},
        {"the entry names no icon", QStringLiteral("org.example.NoIcon"), std::nullopt, false, generic},
        {"no entry", QStringLiteral("org.example.Unknown"), QStringLiteral("/usr/bin/unknown"), false, generic},
        {"nothing to go by", std::nullopt, std::nullopt, false, generic},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QIcon icon = cache.icon(c.bundleIdentifier, c.executable);
        // Callers get something to draw in each case, even with neither identifier nor program.
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(cache.hasOwnIcon(c.bundleIdentifier, c.executable), c.own);
        EXPECT_EQ(middleOf(icon), c.color);
        // No picture of 24 pixels exists, so the result has to be brought to the size asked for,
        // generic icon included.
        const QImage image = cache.image(c.bundleIdentifier, c.executable, 24);
        EXPECT_EQ(image.size(), QSize(24, 24));
    }
}

TEST_F(ApplicationIconCacheTest, EachApplicationIsLookedUpOnceUntilCleared)
{
    picture(QStringLiteral("icons/hicolor/32x32/apps/org.example.Themed.png"), Qt::red);
    entry(QStringLiteral("org.example.Themed"), "Icon=org.example.Themed\n");
    ApplicationIconCache cache({data.path()});
    // 300 calls for two applications: icon() and image() share one lookup, and a search that found
    // nothing is remembered just like one that succeeded.
    for (int i = 0; i < 100; ++i) {
        cache.icon(QStringLiteral("org.example.Themed"), std::nullopt);
        cache.image(QStringLiteral("org.example.Themed"), std::nullopt, 16);
        cache.icon(QStringLiteral("org.example.Unknown"), std::nullopt);
    }
    EXPECT_EQ(cache.lookupCount(), 2) << "one lookup per application, the unknown one included";

    // A new picture shows only after the cache is told to read the entries again.
    picture(QStringLiteral("icons/hicolor/32x32/apps/org.example.Themed.png"), Qt::blue);
    entry(QStringLiteral("org.example.Unknown"), "Icon=org.example.Themed\n");
    // The entry exists by now, but the remembered miss still answers.
    EXPECT_FALSE(cache.hasOwnIcon(QStringLiteral("org.example.Unknown"), std::nullopt));
    cache.clear();
    EXPECT_TRUE(cache.hasOwnIcon(QStringLiteral("org.example.Unknown"), std::nullopt));
    // The picture was overwritten under the same path, so blue shows that the file was read anew
    // and the red one not kept.
    EXPECT_EQ(middleOf(cache.icon(QStringLiteral("org.example.Themed"), std::nullopt)), QColor(Qt::blue));
    // clear() does not reset the count: two lookups from before it, then one for each application
    // asked about since.
    EXPECT_EQ(cache.lookupCount(), 4) << "both read again once";
}

} // namespace
