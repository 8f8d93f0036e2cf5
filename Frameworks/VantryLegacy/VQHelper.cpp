#include "Frameworks/VantryLegacy/VQHelper.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcHelperControl, "vantry.helpercontrol")

namespace VantryLegacy {

namespace {
QString &helperPathOverride()
{
    static QString path;
    return path;
}

QString executableOf(qint64 pid)
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}
} // namespace

QString VQHelper::busName()
{
    return QStringLiteral("info.norvaxel.VantryHelper");
}

QString VQHelper::helperExecutablePath()
{
    if (!helperPathOverride().isEmpty())
        return helperPathOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VantryHelper"));
}

void VQHelper::setHelperExecutablePathForTesting(const QString &path)
{
    helperPathOverride() = path;
}

bool VQHelper::registerHelper()
{
    const QFileInfo info(helperExecutablePath());
    if (!info.isExecutable()) {
        qCWarning(lcHelperControl) << "The helper is missing or not executable:" << info.filePath();
        return false;
    }
    return true;
}

bool VQHelper::startHelper()
{
    const QString path = helperExecutablePath();
    qint64 pid = 0;
    if (!QProcess::startDetached(path, {}, QFileInfo(path).absolutePath(), &pid)) {
        qCWarning(lcHelperControl) << "Could not start the helper at" << path;
        return false;
    }
    qCInfo(lcHelperControl) << "Started the helper, process" << pid;
    return true;
}

QList<RunningHelper> VQHelper::runningHelpers()
{
    QList<RunningHelper> helpers;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()) {
        const auto registered = bus.interface()->isServiceRegistered(busName());
        if (registered.isValid()) {
            if (registered.value()) {
                const auto pid = bus.interface()->servicePid(busName());
                if (pid.isValid())
                    helpers.append({qint64(pid.value()), executableOf(pid.value())});
            }
            return helpers;
        }
    }
    // Without a bus, look for processes of this user that run the helper executable.
    const QString wanted = QFileInfo(helperExecutablePath()).canonicalFilePath();
    const uint me = ::getuid();
    const auto entries = QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.fileName().toLongLong(&ok);
        if (!ok || entry.ownerId() != me)
            continue;
        const QString exe = executableOf(pid);
        if (!exe.isEmpty() && exe == wanted)
            helpers.append({pid, exe});
    }
    return helpers;
}

} // namespace VantryLegacy
