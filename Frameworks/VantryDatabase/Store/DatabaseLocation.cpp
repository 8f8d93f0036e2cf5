/*
 * Names the paths of the database and its backups, and makes the database file owner-only before
 * SQLite opens it. Preparation goes from the folder to the file, then to the permissions of
 * whatever already exists.
 */
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"

#include "Platform/Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace VantryDatabase {

QString DatabaseLocation::dataDirectory()
{
    return Platform::Paths::vantryDataDir();
}

QString DatabaseLocation::defaultDatabasePath()
{
    return QDir(dataDirectory()).filePath(QStringLiteral("Vantry.sqlite"));
}

QString DatabaseLocation::backupsDirectory()
{
    return QDir(dataDirectory()).filePath(QStringLiteral("Backups"));
}

bool DatabaseLocation::createPrivateFile(const QString &path)
{
    // O_EXCL makes an existing path, even a symbolic link, fail with EEXIST, which
    // preparePrivateDatabaseFile accepts as already there.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

bool DatabaseLocation::preparePrivateDatabaseFile(const QString &path)
{
    if (!Platform::Paths::ensureDirectory(QFileInfo(path).absolutePath()))
        return false;
    if (!createPrivateFile(path) && errno != EEXIST)
        return false;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QByteArray native = QFile::encodeName(path) + suffix;
        struct stat info { };
        // Only regular files of this user with group or other bits are changed: 0644 & 07700 gives
        // 0600. lstat keeps links from being followed.
        if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) && info.st_uid == ::geteuid())
            ::chmod(native.constData(), info.st_mode & 07700);
    }
    return true;
}

} // namespace VantryDatabase
