/*
 * Indexes the desktop files of the data folders, so that an application can be found by id, path,
 * window class, executable or Snap name. One pass over the folders fills a list of entries and
 * several hashes that hold positions in it; where a key has several candidates, one ranking picks
 * among them. Lookups first make sure the index is current, which builds it on first use and later
 * compares folder times at most once per interval. The search for icon files stands apart: it
 * reads the disk directly and uses only the folder list.
 */
#include "Platform/WindowServer/DesktopFileIndex.h"

#include "Platform/Foundation/DesktopEntry.h"
#include "Platform/Foundation/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace Platform {

namespace {

// Shortest time between two looks at the folder times; a change on disk may go unnoticed that long
// unless reload() is called.
constexpr Milliseconds kCheckInterval{10'000};

QString applicationsFolder(const QString &dataDir)
{
    return dataDir + QStringLiteral("/applications");
}

QString withoutDesktopSuffix(const QString &id)
{
    return id.endsWith(QLatin1String(".desktop")) ? id.chopped(8) : id;
}

} // namespace

DesktopFileIndex::DesktopFileIndex(QStringList dataDirs) : m_dataDirs(std::move(dataDirs)) { }

// Earlier folders win, so the user's own comes first. "/usr/share/:share:/opt/share" adds
// "/usr/share" and "/opt/share": the relative path is dropped.
QStringList DesktopFileIndex::defaultDataDirs()
{
    QStringList dirs{Paths::dataHome()};
    const QString configured = qEnvironmentVariable("XDG_DATA_DIRS");
    // A variable set to nothing counts as unset.
    const bool isSet = !configured.isEmpty();
    for (const QString &dir :
         (isSet ? configured : QStringLiteral("/usr/local/share:/usr/share")).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    }
    // Only the built-in list gets these; a configured list is taken as complete.
    if (!isSet) {
        dirs << Paths::dataHome() + QStringLiteral("/flatpak/exports/share") << QStringLiteral("/var/lib/flatpak/exports/share")
             << QStringLiteral("/var/lib/snapd/desktop");
    }
    // Works on cleaned paths, so "/usr/share/" and "/usr/share" count as one. The first occurrence
    // stays, which keeps the order.
    dirs.removeDuplicates();
    return dirs;
}

// No time means the path is missing or not a folder. stat() follows links, so a linked folder
// gives its target's time. Nanoseconds tell apart changes within one second.
DesktopFileIndex::FolderStamp DesktopFileIndex::stampOf(const QString &path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {path, std::nullopt};
    return {path, std::pair<qint64, qint64>(status.st_mtim.tv_sec, status.st_mtim.tv_nsec)};
}

QList<DesktopFileIndex::FolderStamp> DesktopFileIndex::folderStamps() const
{
    // A package that adds, removes or replaces a file changes its folder's time; a new folder
    // changes its parent's.
    QList<FolderStamp> stamps;
    for (const QString &dataDir : m_dataDirs) {
        const QString root = applicationsFolder(dataDir);
        // A missing folder is recorded too, without a time, so its later creation shows up as a
        // difference.
        stamps.append(stampOf(root));
        if (!stamps.constLast().modified)
            continue;
        QDirIterator folders(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext())
            stamps.append(stampOf(folders.next()));
    }
    return stamps;
}

// Lookups call this before they touch the hashes. It may rebuild the index, after which positions
// taken earlier no longer hold.
void DesktopFileIndex::ensureCurrent()
{
    const Milliseconds now = Scheduler::shared().uptime();
    if (!m_built) {
        build();
        m_lastCheck = now;
        return;
    }
    // After a check at 0 ms, a call at 9,999 ms returns here and one at 10,000 ms looks again.
    if (m_lastCheck && now - *m_lastCheck < kCheckInterval)
        return;
    m_lastCheck = now;
    // Only the folders found at the last build are looked at: a few stat() calls, where
    // walking the folders again would cost far more on every check.
    for (const FolderStamp &stamp : std::as_const(m_stamps)) {
        if (stampOf(stamp.path) != stamp) {
            // build() replaces the list this loop walks, so the loop must be left right after it.
            build();
            return;
        }
    }
}

void DesktopFileIndex::reload()
{
    build();
    m_lastCheck = Scheduler::shared().uptime();
}

// Grows by one with every build, reload() included, even if the files are the same. A changed
// value tells a caller that results it kept may be stale.
quint64 DesktopFileIndex::generation()
{
    ensureCurrent();
    return m_generation;
}

void DesktopFileIndex::build()
{
    m_entries.clear();
    m_byId.clear();
    m_byPath.clear();
    m_byWindowClass.clear();
    m_byFoldedWindowClass.clear();
    m_byFoldedId.clear();
    m_byExecutable.clear();
    // Taken before the files are read: a change during the scan then differs from the stamp and
    // causes a rebuild at the next check. Taken afterwards, it could be missed.
    m_stamps = folderStamps();
    const QString locale = DesktopEntry::currentLocaleName();

    for (int rank = 0; rank < m_dataDirs.size(); ++rank) {
        const QString root = applicationsFolder(m_dataDirs.at(rank));
        if (!QFileInfo(root).isDir())
            continue;
        QStringList files;
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // Sorted so that the same folders always give the same index.
        std::sort(files.begin(), files.end());
        for (const QString &file : files) {
            const QString relative = QDir(root).relativeFilePath(file);
            const QString id = withoutDesktopSuffix(QString(relative).replace(QLatin1Char('/'), QLatin1Char('-')));
            // An earlier folder's file of the same id hides this one, even when it is hidden itself.
            if (m_byId.contains(id))
                continue;
            QFile handle(file);
            // An unreadable file does not claim its id, so a later folder can still supply it.
            if (!handle.open(QIODevice::ReadOnly))
                continue;
            auto entry = DesktopFileEntry::parse(handle.readAll(), id, file, locale);
            // The position the entry will have once it is appended below. -1 marks an id that is
            // claimed but has no usable entry, which keeps later folders from filling it.
            const int position = int(m_entries.size());
            m_byId.insert(id, entry ? position : -1);
            if (!entry)
                continue;
            entry->dataDirRank = rank;
            m_entries.append(*entry);
            m_byPath.insert(file, position);
            if (!entry->startupWMClass.isEmpty()) {
                m_byWindowClass[entry->startupWMClass].append(position);
                m_byFoldedWindowClass[entry->startupWMClass.toLower()].append(position);
            }
            const QString folded = id.toLower();
            m_byFoldedId[folded].append(position);
            // "org.example.Foo" is also filed under "foo", since a window often gives only the
            // last part. The bounds leave out ids that start with their only dot or end with one.
            const qsizetype dot = folded.lastIndexOf(QLatin1Char('.'));
            if (dot > 0 && dot + 1 < folded.size())
                m_byFoldedId[folded.mid(dot + 1)].append(position);
            const QString executable = entry->executableName();
            if (!executable.isEmpty())
                m_byExecutable[executable].append(position);
            // TryExec can name another program than Exec, so the entry is found by either; the
            // comparison avoids listing it twice under one name.
            const QString tryExec = QFileInfo(entry->tryExec).fileName();
            if (!tryExec.isEmpty() && tryExec != executable)
                m_byExecutable[tryExec].append(position);
        }
    }
    // Ids that a hidden entry claimed answer nothing.
    for (auto it = m_byId.begin(); it != m_byId.end();) {
        // Lookups use the stored value as a position, so -1 must not remain. Removal has to wait
        // for the last folder, because until then the mark blocks later files.
        if (it.value() < 0)
            it = m_byId.erase(it);
        else
            ++it;
    }
    m_built = true;
    ++m_generation;
}

// Returns a copy, which outlives a rebuild. Entries with NoDisplay are still returned when there
// is nothing better.
std::optional<DesktopFileEntry> DesktopFileIndex::best(const QList<int> &candidates, const QString &preferredId) const
{
    if (candidates.isEmpty())
        return std::nullopt;
    // Visible entries before hidden ones, then the one named like what was looked up, then the
    // earliest folder, then the shortest id.
    const QString preferred = preferredId.toLower();
    const auto score = [&](int index) {
        // Tuples compare from left to right and false sorts before true. Looking up "Foo" with
        // "org.a.foo" in folder 0 and "foo" in folder 1 picks "foo", as the name counts before the
        // folder. The id at the end breaks ties.
        const DesktopFileEntry &entry = m_entries.at(index);
        return std::make_tuple(entry.noDisplay, entry.desktopId.toLower() != preferred, entry.dataDirRank, entry.desktopId.size(),
                               entry.desktopId);
    };
    const int chosen = *std::min_element(candidates.begin(), candidates.end(), [&](int a, int b) { return score(a) < score(b); });
    return m_entries.at(chosen);
}

std::optional<DesktopFileEntry> DesktopFileIndex::entry(const QString &desktopId)
{
    ensureCurrent();
    const auto hit = m_byId.constFind(withoutDesktopSuffix(desktopId));
    if (hit == m_byId.cend())
        return std::nullopt;
    return m_entries.at(*hit);
}

// The path is cleaned to match the indexed form: "/usr/share//applications/a.desktop" finds the
// entry without the doubled slash.
std::optional<DesktopFileEntry> DesktopFileIndex::entryForFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    ensureCurrent();
    const QString clean = QDir::cleanPath(path);
    if (const auto hit = m_byPath.constFind(clean); hit != m_byPath.cend())
        return m_entries.at(*hit);
    // Not in the index, so the file is parsed on the spot, from its first 1,048,576 bytes at most.
    // The result is not stored; each such call reads the file again.
    QFile file(clean);
    if (!clean.endsWith(QLatin1String(".desktop")) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Outside the folders the id is the file's base name.
    return DesktopFileEntry::parse(file.read(1 << 20), QFileInfo(clean).completeBaseName(), clean, DesktopEntry::currentLocaleName());
}

// Three passes, from strongest to weakest evidence: StartupWMClass as written, the same without
// letter case, then the desktop id. Each pass tries both names before the next begins, so an exact
// match of the instance beats a folded match of the class.
std::optional<DesktopFileEntry> DesktopFileIndex::entryForWindowClass(const QString &instance, const QString &windowClass)
{
    ensureCurrent();
    for (const QString &name : {windowClass, instance}) {
        if (!name.isEmpty()) {
            if (auto found = best(m_byWindowClass.value(name), name))
                return found;
        }
    }
    for (const QString &name : {windowClass, instance}) {
        if (!name.isEmpty()) {
            if (auto found = best(m_byFoldedWindowClass.value(name.toLower()), name))
                return found;
        }
    }
    // Here the instance goes first. Keys include the last part of dotted ids, so "Foo" finds
    // "org.example.Foo".
    for (const QString &name : {instance, windowClass}) {
        if (!name.isEmpty()) {
            if (auto found = best(m_byFoldedId.value(name.toLower()), name))
                return found;
        }
    }
    return std::nullopt;
}

// Expects a base name, not a path, and minds letter case.
std::optional<DesktopFileEntry> DesktopFileIndex::entryForExecutable(const QString &executableName)
{
    if (executableName.isEmpty())
        return std::nullopt;
    ensureCurrent();
    if (auto found = best(m_byExecutable.value(executableName), executableName))
        return found;
    // Last resort: a desktop file named like the program, whatever its Exec says.
    if (const auto hit = m_byId.constFind(executableName); hit != m_byId.cend())
        return m_entries.at(*hit);
    return std::nullopt;
}

// Snap exports desktop files as snap name, underscore, application name. "foo" first tries
// "foo_foo", then ranks whatever starts with "foo_".
std::optional<DesktopFileEntry> DesktopFileIndex::entryForSnap(const QString &snapName)
{
    if (snapName.isEmpty())
        return std::nullopt;
    ensureCurrent();
    if (auto own = entry(snapName + QLatin1Char('_') + snapName))
        return own;
    // The underscore belongs to the prefix, so "foo" does not pick up "foobar_app".
    const QString prefix = snapName + QLatin1Char('_');
    QList<int> candidates;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).desktopId.startsWith(prefix))
            candidates.append(i);
    }
    return best(candidates, snapName + QLatin1Char('_') + snapName);
}

// An absolute path is only checked for existence. Otherwise the result is the first file found, or
// empty.
QString DesktopFileIndex::iconFilePath(const QString &iconName) const
{
    if (iconName.isEmpty())
        return {};
    if (QDir::isAbsolutePath(iconName))
        return QFileInfo(iconName).isFile() ? iconName : QString();
    // A relative path is refused: the name must be a plain file name within the folders searched.
    if (iconName.contains(QLatin1Char('/')))
        return {};
    static const QStringList sizes = {QStringLiteral("scalable"), QStringLiteral("1024x1024"), QStringLiteral("512x512"),
                                      QStringLiteral("256x256"),  QStringLiteral("192x192"),   QStringLiteral("128x128"),
                                      QStringLiteral("96x96"),    QStringLiteral("64x64"),     QStringLiteral("48x48"),
                                      QStringLiteral("32x32"),    QStringLiteral("24x24"),     QStringLiteral("22x22"),
                                      QStringLiteral("16x16")};
    static const QStringList extensions = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
    // The folder outranks the size: a 16x16 icon in the first folder beats a scalable one in the
    // second. Up to 39 paths are tested per folder, 13 sizes times 3 extensions.
    for (const QString &dataDir : m_dataDirs) {
        for (const QString &size : sizes) {
            for (const QString &extension : extensions) {
                const QString candidate = dataDir + QStringLiteral("/icons/hicolor/") + size + QStringLiteral("/apps/") + iconName
                                          + extension;
                if (QFileInfo(candidate).isFile())
                    return candidate;
            }
        }
    }
    // Reached only when no data folder has the icon in hicolor.
    for (const QString &dataDir : m_dataDirs) {
        for (const QString &extension : extensions) {
            const QString candidate = dataDir + QStringLiteral("/pixmaps/") + iconName + extension;
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return {};
}

} // namespace Platform
