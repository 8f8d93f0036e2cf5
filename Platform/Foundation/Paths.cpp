#include "Platform/Foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace Platform
