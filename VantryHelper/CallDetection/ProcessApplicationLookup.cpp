#include "VantryHelper/CallDetection/ProcessApplicationLookup.h"

#include "Frameworks/VantryDatabase/Formatting/StringSanitizing.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Platform/WindowServer/ApplicationIdentity.h"
#include "Platform/WindowServer/DesktopFileEntry.h"
#include "Platform/WindowServer/WindowServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <atomic>

namespace {

// A bundle folder here is one that carries its own desktop file at its top (as unpacked
// application images do); the desktop file gives its identifier and name.
class SystemProcessApplicationLookup final : public ProcessApplicationLookup {
public:
    std::optional<Platform::RunningApplication> runningApplication(qint32 pid) override
    {
        return Platform::WindowServer::backend().applicationForPid(pid);
    }

    std::optional<QString> executablePath(qint32 pid) override { return VantryLegacy::VQHelper::getPathForProcess(pid); }

    std::optional<Bundle> bundleAtPath(const QString &path) override
    {
        const QDir folder(path);
        if (!QFileInfo(path).isDir())
            return std::nullopt;
        const QStringList desktopFiles = folder.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString &fileName : desktopFiles) {
            QFile file(folder.filePath(fileName));
            if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
                continue;
            const QString desktopId = fileName.chopped(int(qstrlen(".desktop")));
            const auto entry = Platform::DesktopFileEntry::parse(file.readAll(), desktopId, file.fileName(), QLocale().name());
            if (!entry)
                continue;
            Bundle bundle;
            bundle.bundleIdentifier = Platform::ApplicationIdentity::bundleIdentifierForLinuxId(desktopId);
            if (!entry->name.isEmpty())
                bundle.localizedName = entry->name;
            return bundle;
        }
        return std::nullopt;
    }
};

std::atomic<ProcessApplicationLookup *> installed{nullptr};

} // namespace

std::optional<QString> ProcessApplicationLookup::enclosingBundlePath(const QString &executablePath)
{
    const qsizetype index = executablePath.lastIndexOf(QStringLiteral(".app"));
    if (index < 0)
        return std::nullopt;
    return executablePath.left(index + 4);
}

ProcessApplicationLookup::Bundle ProcessApplicationLookup::enclosingApplicationBundle(qint32 pid)
{
    const std::optional<QString> path = executablePath(pid);
    if (!path)
        return {};
    const std::optional<QString> bundlePath = enclosingBundlePath(*path);
    if (!bundlePath)
        return {};
    std::optional<Bundle> bundle = bundleAtPath(*bundlePath);
    if (!bundle)
        return {};
    if (bundle->localizedName)
        bundle->localizedName = VantryDatabase::removingInvisibleControlCharacters(*bundle->localizedName);
    return *bundle;
}

ProcessApplicationLookup &ProcessApplicationLookup::shared()
{
    if (ProcessApplicationLookup *lookup = installed.load())
        return *lookup;
    static SystemProcessApplicationLookup system;
    return system;
}

void ProcessApplicationLookup::setShared(ProcessApplicationLookup *lookup)
{
    installed.store(lookup);
}
