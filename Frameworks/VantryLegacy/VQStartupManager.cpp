#include "Frameworks/VantryLegacy/VQStartupManager.h"

#include "Frameworks/VantryLegacy/AutostartEntry.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Platform/Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStartup, "vantry.startup")

namespace VantryLegacy {

namespace {

std::optional<AutostartEntry> firstSystemEntry()
{
    for (const QString &path : VQStartupManager::systemAutostartPaths()) {
        if (auto entry = AutostartEntry::read(path))
            return entry;
    }
    return std::nullopt;
}

// The same file, or the same text when either side does not exist (yet).
bool isSameProgram(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    const QString canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

QString VQStartupManager::autostartFileName()
{
    return QStringLiteral("VantryHelper.desktop");
}

QString VQStartupManager::userAutostartPath()
{
    return Platform::Paths::configHome() + QStringLiteral("/autostart/") + autostartFileName();
}

QStringList VQStartupManager::systemAutostartPaths()
{
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList paths;
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            paths.append(QDir(dir).filePath(QStringLiteral("autostart/") + autostartFileName()));
    }
    return paths;
}

bool VQStartupManager::shouldStartAtLogin()
{
    const QString userPath = userAutostartPath();
    if (QFileInfo::exists(userPath)) {
        const auto entry = AutostartEntry::read(userPath);
        return entry && !entry->isDisabled() && entry->hasProgram();
    }
    const auto system = firstSystemEntry();
    return system && !system->isDisabled() && system->hasProgram();
}

bool VQStartupManager::setShouldStartAtLogin(bool start)
{
    const QString userPath = userAutostartPath();
    if (start) {
        const QString helper = VQHelper::helperExecutablePath();
        if (!AutostartEntry::forProgram(helper).write(userPath)) {
            qCWarning(lcStartup) << "Could not write the autostart entry" << userPath;
            return false;
        }
        qCInfo(lcStartup) << "The helper starts at login:" << helper;
        return true;
    }

    const auto system = firstSystemEntry();
    if (system && !system->isDisabled()) {
        AutostartEntry mask = AutostartEntry::forProgram(system->hasProgram() ? system->program() : VQHelper::helperExecutablePath());
        mask.setHidden(true);
        if (!mask.write(userPath)) {
            qCWarning(lcStartup) << "Could not write the autostart entry" << userPath;
            return false;
        }
        return true;
    }
    if (QFileInfo::exists(userPath) && !QFile::remove(userPath)) {
        qCWarning(lcStartup) << "Could not remove the autostart entry" << userPath;
        return false;
    }
    return true;
}

bool VQStartupManager::migrateInvalidHelperLoginItems()
{
    const QString userPath = userAutostartPath();
    if (!QFileInfo::exists(userPath))
        return false;
    const auto entry = AutostartEntry::read(userPath);
    if (entry && entry->isDisabled())
        return false;

    const QString helper = VQHelper::helperExecutablePath();
    if (entry && entry->hasProgram() && isSameProgram(entry->program(), helper))
        return false;
    if (!QFileInfo(helper).isExecutable()) {
        qCWarning(lcStartup) << "Not pointing the autostart entry at a helper that is missing:" << helper;
        return false;
    }
    if (!AutostartEntry::forProgram(helper).write(userPath)) {
        qCWarning(lcStartup) << "Could not rewrite the autostart entry" << userPath;
        return false;
    }
    qCInfo(lcStartup) << "Pointed the autostart entry at this build's helper:" << helper << "(was"
                      << (entry ? entry->program() : QStringLiteral("unreadable")) << ")";
    return true;
}

} // namespace VantryLegacy
