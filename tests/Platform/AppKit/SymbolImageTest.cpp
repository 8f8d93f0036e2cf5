/*
 * Checks that symbol names lead to real drawings. Names come from a fixed list and from a scan of
 * the program's sources, and each must have a bundled drawing. Further tests cover names composed
 * from suffixes, the glyph for unknown names, the mapping to icon theme names and the colours
 * taken from the application's palette. Where it matters that something was drawn, the icon is
 * rendered and its non-transparent pixels are counted.
 */
#include "Platform/AppKit/SymbolImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>

using namespace Platform;

namespace {

// Pixels with any opacity: a drawing that rendered something.
int paintedPixels(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    const QImage image = icon.pixmap(QSize(32, 32), mode).toImage();
    int count = 0;
    // The loops follow the image's real size rather than 32, since a pixmap can come back larger
    // or smaller than requested.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

TEST(SymbolImageTest, RemembersItsName)
{
    const SymbolImage image = SymbolImage::named("pause.circle", "Pause");
    EXPECT_EQ(image.symbolName(), "pause.circle");
    EXPECT_EQ(image.accessibilityDescription(), "Pause");
    EXPECT_FALSE(image.isCustom());
    EXPECT_TRUE(SymbolImage::named("custom.clock.badge.play").isCustom());
    EXPECT_TRUE(SymbolImage().isNull());
    // Returns a changed copy; the original is const and keeps its own size.
    EXPECT_EQ(image.withPointSize(22).pointSize(), 22);
    // Equality looks past the accessibility description: one side says "Pause", the other has
    // none.
    EXPECT_EQ(image, SymbolImage::named("pause.circle"));
    EXPECT_FALSE(image == SymbolImage::named("play.circle"));
}

TEST(SymbolImageTest, EverySymbolTheSystemShowsHasADrawingOfItsOwn)
{
    const QStringList used = {
        "pause.circle",
        "play.circle",
        "stop.circle",
        "gearshape",
        "gearshape.2",
        "clock",
        "clock.badge.play",
        "clock.badge.plus",
        "clock.badge.stop",
        "custom.clock.badge.play",
        "custom.clock.badge.pause",
        "custom.clock.badge.ellipsis",
        "custom.folder.badge.plus",
        "folder.badge.plus",
        "7.calendar",
        "calendar",
        "archivebox",
        "arrow.forward.folder",
        "arrow.trianglehead.2.clockwise.rotate.90",
        "arrow.up.arrow.down",
        "cloud",
        "document.on.document",
        "dollarsign.circle",
        "envelope",
        "eye.circle",
        "eye.slash",
        "info.circle",
        "list.bullet.rectangle",
        "list.star",
        "nosign",
        "pencil",
        "plus.square.on.square",
        "safari",
        "shippingbox",
        "switch.2",
        "text.cursor",
        "timeline.orientation.horizontal",
        "timeline.orientation.vertical",
        "trash",
        "tray.and.arrow.down",
        "tray.and.arrow.up",
        "image",
        "chart.line.uptrend.xyaxis",
        "cylinder",
        "arrow.triangle.2.circlepath",
        "doc.zipper",
        "lock.shield",
        "network",
        "antenna.radiowaves.left.and.right",
        "doc.text",
        "curlybraces",
        "applescript",
        "bell.badge",
        "tablecells",
    };
    for (const QString &name : used) {
        EXPECT_TRUE(SymbolImage::hasBundledDrawing(name)) << name.toStdString();
        // Having an entry is not enough, since a drawing could still render empty. More than 20 of
        // the 1024 pixels in a 32 by 32 image must be painted.
        EXPECT_GT(paintedPixels(SymbolImage::bundledIcon(name)), 20) << name.toStdString();
        EXPECT_FALSE(SymbolImage::named(name).icon().isNull()) << name.toStdString();
    }
}

// Every symbol the program asks for by a literal name, found in its sources: none may fall back
// to the generic glyph.
TEST(SymbolImageTest, EverySymbolNamedInTheSourcesHasADrawing)
{
    // The scan needs the source directory from the environment and fails without it instead of
    // passing on nothing.
    const QString root = qEnvironmentVariable("VANTRY_SOURCE_DIR");
    ASSERT_FALSE(root.isEmpty());
    // Captures the first argument when it is a string literal, bare or wrapped in QStringLiteral,
    // so both forms of a call with "clock" yield clock. Names passed through a variable are not
    // found this way.
    static const QRegularExpression named(QStringLiteral("SymbolImage::named\\((?:QStringLiteral\\()?\"([^\"]+)\""));
    // A set, so a symbol used in many places is checked and reported once.
    QSet<QString> names;
    for (const char *folder : {"Vantry", "VantryHelper", "VantryInfoExtractorService", "Frameworks", "Platform"}) {
        QDirIterator files(QDir(root).filePath(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = named.globalMatch(text); match.hasNext();)
                names.insert(match.next().captured(1));
        }
    }
    // Guards against a scan that matched nothing, for instance after a folder was renamed, which
    // would leave the missing list empty and the test green.
    EXPECT_GT(names.size(), 20);
    QStringList missing;
    for (const QString &name : names)
        if (!SymbolImage::hasBundledDrawing(name))
            missing << name;
    // QSet has no stable order, so sorting keeps the failure message the same from run to run.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(SymbolImageTest, SuffixesComposeDrawings)
{
    // Built from a base and its suffixes: a fill, a slash, a badge, or a number before the
    // calendar.
    for (const QString &name : QStringList{"pause.circle.fill", "trash.slash", "bell.badge", "envelope.badge.plus", "12.calendar"})
        EXPECT_TRUE(SymbolImage::hasBundledDrawing(name)) << name.toStdString();
    // Each part has to be known: an unknown base, a shape with no base, empty parts and an unknown
    // badge on a known base are all turned down.
    for (const QString &name : QStringList{"unheard.of", "circle", ".badge.", "clock.badge.nothing"})
        EXPECT_FALSE(SymbolImage::hasBundledDrawing(name)) << name.toStdString();
}

TEST(SymbolImageTest, UnknownNamesStillGetAGlyph)
{
    const SymbolImage image = SymbolImage::named("unheard.of.symbol");
    EXPECT_EQ(image.symbolName(), "unheard.of.symbol");
    // No drawing exists under this name, yet icon() still paints something, so a caller never ends
    // up with an invisible image.
    EXPECT_GT(paintedPixels(image.icon()), 20);
}

TEST(SymbolImageTest, ThemeNamesFollowTheIconNamingConventions)
{
    // value(0) yields an empty string when the list is empty, so a missing mapping fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(SymbolImage::themeNames("pause.circle").value(0), "media-playback-pause");
    EXPECT_EQ(SymbolImage::themeNames("trash").value(0), "user-trash");
    EXPECT_EQ(SymbolImage::themeNames("folder.badge.plus").value(0), "folder-new");
    // The system's own images never come from the theme.
    EXPECT_TRUE(SymbolImage::themeNames("custom.clock.badge.play").isEmpty());
}

TEST(SymbolImageTest, DrawingsFollowThePalette)
{
    // The palette belongs to the whole application, so it is saved here and put back at the end.
    // The checks between are non-fatal expectations, which means the restore runs even when a
    // colour is wrong.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    // Two clearly different colours, so the normal and disabled renderings cannot be mistaken for
    // each other.
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(255, 0, 0));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 0, 255));
    QApplication::setPalette(palette);

    const QIcon icon = SymbolImage::bundledIcon("stop.circle");
    const QImage normal = icon.pixmap(QSize(32, 32)).toImage();
    const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    // The stop square is filled at the centre.
    EXPECT_EQ(QColor(normal.pixel(16, 16)).rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(QColor(disabled.pixel(16, 16)).rgb(), QColor(0, 0, 255).rgb());
    QApplication::setPalette(saved);
}

TEST(SymbolImageTest, PlainIconsPassThrough)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents until it is filled.
    pixmap.fill(Qt::green);
    const QIcon icon(pixmap);
    const SymbolImage image = SymbolImage::fromIcon(icon);
    EXPECT_TRUE(image.symbolName().isEmpty());
    // Equal cache keys mean that the very same icon came back, not a redrawn copy.
    EXPECT_EQ(image.icon().cacheKey(), icon.cacheKey());
}

} // namespace
