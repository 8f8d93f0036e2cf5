#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"

#include "Platform/Foundation/Paths.h"

#include <QDir>

namespace VantryDatabase {

QString DatabaseLocation::dataDirectory()
{
    return QDir(Platform::Paths::dataHome()).filePath(QStringLiteral("Vantry"));
}

QString DatabaseLocation::defaultDatabasePath()
{
    return QDir(dataDirectory()).filePath(QStringLiteral("Vantry.sqlite"));
}

QString DatabaseLocation::backupsDirectory()
{
    return QDir(dataDirectory()).filePath(QStringLiteral("Backups"));
}

} // namespace VantryDatabase
