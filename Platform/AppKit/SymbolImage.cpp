/*
 * Turns a symbol name into a QIcon, trying the desktop's icon theme first and a drawing bundled
 * with the program second. named() and fromIcon() only store what they are given; the choice is
 * made in icon(), which walks the symbol's theme names and ends in bundledIcon() when the theme
 * has none of them. An empty symbol name marks an image made from a ready icon, and a "custom."
 * prefix keeps a name out of the theme lookup. Both bundled lookups strip that prefix through the
 * same helper, so they agree on which drawing a name has.
 */
#include "Platform/AppKit/SymbolImage.h"

#include "Platform/AppKit/SymbolGlyphs.h"
#include "Platform/AppKit/SymbolIconEngine.h"

#include <QHash>

namespace Platform {

namespace {

// Held in one place because isCustom() tests for it and drawingName() cuts off exactly its length;
// the two must agree.
const QString &customPrefix()
{
    static const QString prefix = QStringLiteral("custom.");
    return prefix;
}

// Freedesktop icon-naming names (and the common extensions of the big themes) that carry the
// same meaning as the symbol. Symbols without a fitting theme icon are drawn by us.
const QHash<QString, QStringList> &themeTable()
{
    // Each list is in order of preference, since icon() takes the first name the theme has:
    // "clock" uses chronometer, and appointment-soon only when chronometer is missing. Keys match
    // the whole symbol name, so "pause" and "pause.circle" need an entry each.
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("pause.circle"), {QStringLiteral("media-playback-pause")}},
        {QStringLiteral("play.circle"), {QStringLiteral("media-playback-start")}},
        {QStringLiteral("stop.circle"), {QStringLiteral("media-playback-stop")}},
        {QStringLiteral("pause"), {QStringLiteral("media-playback-pause")}},
        {QStringLiteral("play"), {QStringLiteral("media-playback-start")}},
        {QStringLiteral("stop"), {QStringLiteral("media-playback-stop")}},
        {QStringLiteral("gear"), {QStringLiteral("preferences-system"), QStringLiteral("emblem-system")}},
        {QStringLiteral("gearshape"), {QStringLiteral("preferences-system"), QStringLiteral("emblem-system")}},
        {QStringLiteral("gearshape.2"), {QStringLiteral("preferences-other"), QStringLiteral("preferences-system")}},
        {QStringLiteral("clock"), {QStringLiteral("chronometer"), QStringLiteral("appointment-soon")}},
        {QStringLiteral("calendar"), {QStringLiteral("x-office-calendar"), QStringLiteral("view-calendar")}},
        {QStringLiteral("7.calendar"), {QStringLiteral("view-calendar-week")}},
        {QStringLiteral("trash"), {QStringLiteral("user-trash"), QStringLiteral("edit-delete")}},
        {QStringLiteral("pencil"), {QStringLiteral("document-edit"), QStringLiteral("edit")}},
        {QStringLiteral("text.cursor"), {QStringLiteral("edit-rename")}},
        {QStringLiteral("document.on.document"), {QStringLiteral("edit-copy")}},
        {QStringLiteral("plus.square.on.square"), {QStringLiteral("edit-duplicate")}},
        {QStringLiteral("eye.slash"), {QStringLiteral("view-hidden")}},
        {QStringLiteral("eye.circle"), {QStringLiteral("view-visible")}},
        {QStringLiteral("eye"), {QStringLiteral("view-visible")}},
        {QStringLiteral("info.circle"), {QStringLiteral("help-about"), QStringLiteral("dialog-information")}},
        {QStringLiteral("envelope"), {QStringLiteral("mail-message"), QStringLiteral("mail-unread")}},
        {QStringLiteral("safari"), {QStringLiteral("web-browser"), QStringLiteral("applications-internet")}},
        {QStringLiteral("folder"), {QStringLiteral("folder")}},
        {QStringLiteral("folder.badge.plus"), {QStringLiteral("folder-new")}},
        {QStringLiteral("arrow.forward.folder"), {QStringLiteral("folder-move")}},
        {QStringLiteral("tray.and.arrow.down"), {QStringLiteral("archive-insert")}},
        {QStringLiteral("tray.and.arrow.up"), {QStringLiteral("archive-extract")}},
        {QStringLiteral("arrow.up.arrow.down"), {QStringLiteral("view-sort")}},
        {QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90"), {QStringLiteral("view-refresh")}},
        {QStringLiteral("arrow.triangle.2.circlepath"), {QStringLiteral("view-refresh")}},
        {QStringLiteral("list.bullet.rectangle"), {QStringLiteral("view-list-details"), QStringLiteral("view-list")}},
        {QStringLiteral("shippingbox"), {QStringLiteral("package-x-generic")}},
        {QStringLiteral("archivebox"), {QStringLiteral("folder-archive"), QStringLiteral("package-x-generic")}},
        {QStringLiteral("nosign"), {QStringLiteral("action-unavailable")}},
        {QStringLiteral("image"), {QStringLiteral("image-x-generic")}},
        {QStringLiteral("photo"), {QStringLiteral("image-x-generic")}},
        {QStringLiteral("doc.text"), {QStringLiteral("text-x-generic")}},
        {QStringLiteral("doc.zipper"), {QStringLiteral("package-x-generic")}},
        {QStringLiteral("lock.shield"), {QStringLiteral("security-high")}},
        {QStringLiteral("network"), {QStringLiteral("network-workgroup")}},
        {QStringLiteral("antenna.radiowaves.left.and.right"), {QStringLiteral("network-wireless")}},
        {QStringLiteral("curlybraces"), {QStringLiteral("text-x-script")}},
        {QStringLiteral("applescript"), {QStringLiteral("text-x-script")}},
        {QStringLiteral("bell.badge"), {QStringLiteral("preferences-desktop-notification")}},
        {QStringLiteral("tablecells"), {QStringLiteral("x-office-spreadsheet")}},
    };
    return table;
}

// "custom.clock.badge.play" loses its first 7 characters and gives "clock.badge.play"; a name
// without the prefix comes back unchanged. A custom name and its plain form therefore share one
// drawing.
QString drawingName(const QString &symbolName)
{
    return symbolName.startsWith(customPrefix()) ? symbolName.mid(customPrefix().size()) : symbolName;
}

} // namespace

// Accepts any name without checking it; an unknown one shows up only in icon(), as the generic
// glyph.
SymbolImage SymbolImage::named(const QString &symbolName, const QString &accessibilityDescription)
{
    SymbolImage image;
    image.m_symbolName = symbolName;
    image.m_accessibilityDescription = accessibilityDescription;
    return image;
}

SymbolImage SymbolImage::fromIcon(const QIcon &icon)
{
    SymbolImage image;
    image.m_icon = icon;
    return image;
}

bool SymbolImage::isCustom() const
{
    return m_symbolName.startsWith(customPrefix());
}

// The size is only carried along and compared by operator==; icon() does not read it.
SymbolImage SymbolImage::withPointSize(qreal pointSize) const
{
    SymbolImage copy = *this;
    copy.m_pointSize = pointSize;
    return copy;
}

// The result is not stored, so a call after a theme change resolves the name against the new
// theme.
QIcon SymbolImage::icon() const
{
    if (m_symbolName.isEmpty())
        return m_icon;
    if (!isCustom()) {
        for (const QString &name : themeNames(m_symbolName)) {
            // Asking first lets the loop go on to the next name instead of returning an empty icon
            // for one the theme lacks.
            if (QIcon::hasThemeIcon(name))
                return QIcon::fromTheme(name);
        }
    }
    // Reached by custom names, by names without a table entry and by names whose theme icons are
    // all missing.
    return bundledIcon(m_symbolName);
}

// value() gives an empty list for an unknown key and adds nothing to the table.
QStringList SymbolImage::themeNames(const QString &symbolName)
{
    return themeTable().value(symbolName);
}

// False exactly where bundledIcon() falls back to genericSvg().
bool SymbolImage::hasBundledDrawing(const QString &symbolName)
{
    return SymbolGlyphs::svg(drawingName(symbolName)).has_value();
}

QIcon SymbolImage::bundledIcon(const QString &symbolName)
{
    const auto svg = SymbolGlyphs::svg(drawingName(symbolName));
    // QIcon takes ownership of the engine, so it is not deleted here.
    return QIcon(new SymbolIconEngine(svg.value_or(SymbolGlyphs::genericSvg())));
}

} // namespace Platform
