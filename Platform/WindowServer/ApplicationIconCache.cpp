/*
 * Finds the icon of an application from its identifier or executable and remembers the answer,
 * misses included. A lookup goes from the identifier and its Linux aliases to a desktop file, from
 * there to the Icon value, and then to a theme icon or an image file; the generic icon stands in
 * when that yields nothing. Icons are kept per identifier or executable, and rendered images per
 * name and size on top of them. The images derive from the icons, so clearing drops both.
 */
#include "Platform/WindowServer/ApplicationIconCache.h"

#include "Platform/WindowServer/ApplicationAliases.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace Platform {

namespace {

// canRead() is a quick test of format and header, not a full decode, so a damaged image may still
// pass.
bool isReadableImage(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    return reader.canRead();
}

// A rounded tile with a window on it, in the style's neutral colours: ours, so the generic icon
// exists whatever theme is installed.
QIcon drawnGenericIcon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Measures scale with the side: at 32 the inset is 2 and the tile 28 wide. The outline
        // never gets thinner than 1, and reaches 2 at 48.
        const qreal inset = side / 16.0;
        const QRectF tile(inset, inset, side - 2 * inset, side - 2 * inset);
        painter.setPen(QPen(QColor(0x6e, 0x6e, 0x73), std::max<qreal>(1, side / 24.0)));
        painter.setBrush(QColor(0xd1, 0xd1, 0xd6));
        painter.drawRoundedRect(tile, side / 5.0, side / 5.0);
        const QRectF window = tile.adjusted(tile.width() * 0.2, tile.height() * 0.25, -tile.width() * 0.2, -tile.height() * 0.2);
        painter.setBrush(Qt::white);
        painter.drawRect(window);
        painter.setBrush(QColor(0x6e, 0x6e, 0x73));
        painter.drawRect(QRectF(window.left(), window.top(), window.width(), window.height() * 0.22));
        // Painting has to end before the pixmap is handed on; otherwise the painter would still be
        // active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

ApplicationIconCache::ApplicationIconCache(QStringList dataDirs) : m_desktopFiles(std::move(dataDirs)) { }

ApplicationIconCache &ApplicationIconCache::shared()
{
    static ApplicationIconCache cache;
    return cache;
}

QIcon ApplicationIconCache::genericIcon()
{
    // Theme or drawn is decided once, on the first call; clear() does not repeat the choice.
    static const QIcon icon = QIcon::hasThemeIcon(QStringLiteral("application-x-executable"))
                                  ? QIcon::fromTheme(QStringLiteral("application-x-executable"))
                                  : drawnGenericIcon();
    return icon;
}

// Gives a null icon when nothing usable is found; kept() relies on that to tell an own icon from
// the generic one.
QIcon ApplicationIconCache::iconForIconValue(const QString &value) const
{
    if (value.isEmpty())
        return {};
    if (QDir::isAbsolutePath(value))
        return isReadableImage(value) ? QIcon(value) : QIcon();
    if (QIcon::hasThemeIcon(value))
        return QIcon::fromTheme(value);
    // Entries written against the old rules sometimes name the file's extension too.
    QString name = value;
    for (const QString &extension : {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")})
        if (name.endsWith(extension, Qt::CaseInsensitive)) {
            // "foo.png" becomes "foo", and the shortened name also goes to the file search below.
            name.chop(extension.size());
            if (QIcon::hasThemeIcon(name))
                return QIcon::fromTheme(name);
        }
    const QString file = m_desktopFiles.iconFilePath(name);
    return !file.isEmpty() && isReadableImage(file) ? QIcon(file) : QIcon();
}

// The identifier itself comes first, then its aliases. If none has an entry, the executable's base
// name is tried.
std::optional<DesktopFileEntry> ApplicationIconCache::entryFor(const std::optional<QString> &bundleIdentifier,
                                                               const std::optional<QString> &executable)
{
    if (bundleIdentifier && !bundleIdentifier->isEmpty()) {
        QStringList ids{*bundleIdentifier};
        ids << ApplicationAliases::linuxIds(*bundleIdentifier);
        for (const QString &id : ids)
            if (auto entry = m_desktopFiles.entry(id))
                return entry;
        // A second pass, so that a desktop id matching any of the ids beats a Snap match.
        for (const QString &id : ids)
            if (auto entry = m_desktopFiles.entryForSnap(id))
                return entry;
    }
    if (executable && !executable->isEmpty())
        return m_desktopFiles.entryForExecutable(QFileInfo(*executable).fileName());
    return std::nullopt;
}

// Picks the hash and sets key for it. With both values given the identifier alone is the key; with
// neither, everything shares one empty key.
QHash<QString, ApplicationIconCache::Kept> &ApplicationIconCache::keptByKindOf(const std::optional<QString> &bundleIdentifier,
                                                                               const std::optional<QString> &executable, QString &key)
{
    if (bundleIdentifier && !bundleIdentifier->isEmpty()) {
        key = *bundleIdentifier;
        return m_byIdentifier;
    }
    if (executable && !executable->isEmpty()) {
        key = *executable;
        return m_byExecutable;
    }
    key.clear();
    return m_unidentified;
}

// The reference points into a hash and may dangle after the next insertion or clear(), so callers
// copy from it at once.
const ApplicationIconCache::Kept &ApplicationIconCache::kept(const std::optional<QString> &bundleIdentifier,
                                                             const std::optional<QString> &executable)
{
    QString key;
    QHash<QString, Kept> &icons = keptByKindOf(bundleIdentifier, executable, key);
    if (const auto found = icons.constFind(key); found != icons.cend())
        return *found;
    Kept icon;
    if (&icons != &m_unidentified) {
        ++m_lookups;
        if (const auto entry = entryFor(bundleIdentifier, executable))
            icon.icon = iconForIconValue(entry->icon);
        // Must come before the generic icon is filled in, or every application would seem to have
        // its own.
        icon.own = !icon.icon.isNull();
    }
    if (icon.icon.isNull())
        icon.icon = genericIcon();
    return *icons.insert(key, icon);
}

QIcon ApplicationIconCache::icon(const std::optional<QString> &bundleIdentifier, const std::optional<QString> &executable)
{
    return kept(bundleIdentifier, executable).icon;
}

bool ApplicationIconCache::hasOwnIcon(const std::optional<QString> &bundleIdentifier, const std::optional<QString> &executable)
{
    return kept(bundleIdentifier, executable).own;
}

QImage ApplicationIconCache::image(const std::optional<QString> &bundleIdentifier, const std::optional<QString> &executable, int side)
{
    QString key;
    const QHash<QString, Kept> &kind = keptByKindOf(bundleIdentifier, executable, key);
    // Identifiers and programs never share a name's key: a program's is marked.
    const std::pair<QString, int> imageKey(&kind == &m_byExecutable ? u'/' + key : key, side);
    if (const auto found = m_images.constFind(imageKey); found != m_images.cend())
        return *found;
    QImage drawn = icon(bundleIdentifier, executable).pixmap(side, side).toImage();
    // A pixmap may come back smaller than asked: 32x16 for side 64 is enlarged to 64x32, keeping
    // its shape. A null image is left alone, and is cached too.
    if (!drawn.isNull() && drawn.size() != QSize(side, side))
        drawn = drawn.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return *m_images.insert(imageKey, drawn);
}

// Also rebuilds the desktop-file index at once, without waiting for its check interval.
void ApplicationIconCache::clear()
{
    m_byIdentifier.clear();
    m_byExecutable.clear();
    m_unidentified.clear();
    m_images.clear();
    m_desktopFiles.reload();
}

} // namespace Platform
