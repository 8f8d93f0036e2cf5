/*
 * Works out the XDG base directories and keeps our own folder in them private. A base is taken
 * from its environment variable when that holds an absolute path, else from a default under the
 * home directory, or from Qt for the runtime directory. ours() appends our folder, creates it
 * through ensureDirectory() and narrows that folder alone, while narrowToOwner() goes down the
 * tree below a path. The folder getters answer the path even when creating or narrowing it failed.
 */
#include "Platform/Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

const QString kFolder = QStringLiteral("Vantry");

QString fromEnvironment(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(Paths::homeDir() + QLatin1Char('/') + fallbackUnderHome);
}

QString ours(const QString &base)
{
    const QString path = base + QLatin1Char('/') + kFolder;
    Paths::ensureDirectory(path);
    // Made wider by hand or by an older version: ours alone again.
    const QByteArray native = QFile::encodeName(path);
    struct stat info { };
    // lstat() does not follow links, so a symbolic link here is no directory and stays untouched.
    // Mode 0755 becomes 0700; the mask keeps the setuid, setgid and sticky bits.
    if (::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 077) && info.st_uid == ::geteuid())
        ::chmod(native.constData(), info.st_mode & 07700);
    return path;
}

} // namespace

QString Paths::homeDir()
{
    return QDir::homePath();
}

QString Paths::configHome()
{
    return fromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config"));
}
QString Paths::dataHome()
{
    return fromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share"));
}
QString Paths::stateHome()
{
    return fromEnvironment("XDG_STATE_HOME", QStringLiteral(".local/state"));
}
QString Paths::cacheHome()
{
    return fromEnvironment("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString Paths::runtimeDir()
{
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString Paths::vantryConfigDir()
{
    return ours(configHome());
}
QString Paths::vantryDataDir()
{
    return ours(dataHome());
}
QString Paths::vantryStateDir()
{
    return ours(stateHome());
}
QString Paths::vantryCacheDir()
{
    return ours(cacheHome());
}

bool Paths::ensureDirectory(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // Climbs until it meets an existing folder, collecting the missing ones parents first. With
    // only /home/u present, /home/u/a/b gives /home/u/a, then /home/u/a/b.
    for (QString folder = clean; !QFileInfo(folder).isDir(); folder = QFileInfo(folder).absolutePath()) {
        // The root is its own parent, so the climb has to stop there.
        if (QFileInfo(folder).absolutePath() == folder)
            return false;
        missing.prepend(folder);
    }
    for (const QString &folder : std::as_const(missing)) {
        const QByteArray native = QFile::encodeName(folder);
        // Another program may make the same folder at the same moment.
        if (::mkdir(native.constData(), 0700) != 0) {
            // A plain file of that name gives EEXIST too; then the next mkdir() or the final
            // isDir() makes the answer false.
            if (errno != EEXIST)
                return false;
            continue;
        }
        // mkdir took the umask off.
        ::chmod(native.constData(), 0700);
    }
    return QFileInfo(clean).isDir();
}

namespace {
// Narrows one entry, then its children when it is a directory: 0644 becomes 0600. A link or
// another user's entry is passed over together with everything below it.
void narrowEntry(const QByteArray &native, int depth)
{
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0 || S_ISLNK(info.st_mode) || info.st_uid != ::geteuid())
        return;
    if (info.st_mode & 077)
        ::chmod(native.constData(), info.st_mode & 07700);
    // Each level keeps its directory open while its children are handled, so the limit bounds open
    // descriptors as well as recursion. The given path has depth 0; an entry at 33 is still
    // narrowed but not read.
    if (!S_ISDIR(info.st_mode) || depth > 32)
        return;
    DIR *folder = ::opendir(native.constData());
    if (!folder)
        return;
    while (const dirent *entry = ::readdir(folder)) {
        // Following ".." would climb out of the tree and narrow the folders above it.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        narrowEntry(native + '/' + entry->d_name, depth + 1);
    }
    ::closedir(folder);
}
} // namespace

void Paths::narrowToOwner(const QString &path)
{
    narrowEntry(QFile::encodeName(QDir::cleanPath(path)), 0);
}

void Paths::keepOwnFoldersPrivate()
{
    // The paths are put together here because the getters for our folders would create the missing
    // ones; narrowEntry() simply returns for those.
    for (const QString &base : {configHome(), dataHome(), stateHome(), cacheHome()})
        narrowToOwner(base + QLatin1Char('/') + kFolder);
}

} // namespace Platform
