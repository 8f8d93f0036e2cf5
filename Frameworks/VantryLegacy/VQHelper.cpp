#include "Frameworks/VantryLegacy/VQHelper.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Platform/Accessibility/AtSpiStatus.h"
#include "Platform/Accessibility/DesktopAccessibilitySettings.h"
#include "Platform/Foundation/Bundle.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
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

// Only this build's helper is known to be of this build's version; any other executable's
// version cannot be told without running it.
std::optional<QString> shortVersionOf(const QString &executable, const QString &ownHelper)
{
    if (executable.isEmpty() || ownHelper.isEmpty())
        return std::nullopt;
    if (QFileInfo(executable).canonicalFilePath() != ownHelper)
        return std::nullopt;
    const QString version = Platform::Bundle::main().version();
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

struct Seams {
    QMutex mutex;
    std::optional<bool> accessibilityAvailable;
    VQHelper::AccessibilitySwitch accessibilitySwitch;
};

Seams &seams()
{
    static Seams instance;
    return instance;
}

// Long enough for the session bus to start the accessibility launcher on first use.
constexpr Platform::Milliseconds accessibilityBusTimeout{2000};

// IsEnabled now, then the lasting setting; never ScreenReaderEnabled, which starts a screen
// reader on many desktops.
bool switchOnAccessibilityForApplications()
{
    VQHelper::AccessibilitySwitch accessibilitySwitch;
    {
        Seams &s = seams();
        QMutexLocker lock(&s.mutex);
        accessibilitySwitch = s.accessibilitySwitch;
    }
    if (accessibilitySwitch)
        return accessibilitySwitch();

    const bool enabled = Platform::AtSpiStatus::setEnabled(true, accessibilityBusTimeout);
    if (!enabled)
        qCWarning(lcHelperControl) << "The accessibility bus did not take the switch; is at-spi2-core installed?";
    using Outcome = Platform::DesktopAccessibilitySettings::Outcome;
    switch (Platform::DesktopAccessibilitySettings::switchOnToolkitAccessibility()) {
    case Outcome::switchedOn:
    case Outcome::alreadyOn:
        break;
    case Outcome::noSchema:
        qCInfo(lcHelperControl) << "This desktop keeps no lasting accessibility setting";
        break;
    case Outcome::notWritable:
    case Outcome::failed:
        qCWarning(lcHelperControl) << "Accessibility stays on for this session only";
        break;
    }
    return enabled;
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

std::optional<QString> VQHelper::getPathForProcess(qint64 processIdentifier)
{
    if (processIdentifier <= 0)
        return std::nullopt;
    QString path = executableOf(processIdentifier);
    if (path.isEmpty())
        return std::nullopt;
    // The kernel marks an executable that was replaced or removed since the process started.
    static const QString deleted = QStringLiteral(" (deleted)");
    if (path.endsWith(deleted) && !QFileInfo::exists(path))
        path.chop(deleted.size());
    return path;
}

QString VQHelper::mainAppBundleIdentifierForLaunching()
{
    return QStringLiteral("info.norvaxel.Vantry2");
}

bool VQHelper::accessibilityAvailable()
{
    {
        Seams &s = seams();
        QMutexLocker lock(&s.mutex);
        if (s.accessibilityAvailable)
            return *s.accessibilityAvailable;
    }
    const auto enabled = Platform::AtSpiStatus::isEnabled(accessibilityBusTimeout);
    if (!enabled) {
        qCDebug(lcHelperControl) << "No answer about accessibility";
        return false;
    }
    return *enabled && !Platform::AtSpiStatus::busAddress(accessibilityBusTimeout).isEmpty();
}

bool VQHelper::openAccessibilityPreferencePane()
{
    // The choice counts even when the switch fails now: a later start tries again.
    HelperPreferences::sharedInstance().set(true, accessibilityAcceptedKey);
    const bool enabled = switchOnAccessibilityForApplications();
    if (enabled)
        qCInfo(lcHelperControl) << "Switched on the desktop's accessibility support for applications";
    return enabled;
}

bool VQHelper::accessibilityAccepted()
{
    return HelperPreferences::sharedInstance().getBool(accessibilityAcceptedKey).value_or(false);
}

bool VQHelper::switchOnAccessibilityIfAccepted()
{
    if (!accessibilityAccepted())
        return false;
    if (!switchOnAccessibilityForApplications())
        qCWarning(lcHelperControl) << "Could not switch the desktop's accessibility support on again";
    return true;
}

void VQHelper::setAccessibilityAvailableForTesting(std::optional<bool> available)
{
    Seams &s = seams();
    QMutexLocker lock(&s.mutex);
    s.accessibilityAvailable = available;
}

void VQHelper::setAccessibilitySwitchForTesting(AccessibilitySwitch accessibilitySwitch)
{
    Seams &s = seams();
    QMutexLocker lock(&s.mutex);
    s.accessibilitySwitch = std::move(accessibilitySwitch);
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
                if (pid.isValid()) {
                    const QString exe = executableOf(pid.value());
                    const QString own = QFileInfo(helperExecutablePath()).canonicalFilePath();
                    helpers.append({qint64(pid.value()), exe, shortVersionOf(exe, own)});
                }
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
            helpers.append({pid, exe, shortVersionOf(exe, wanted)});
    }
    return helpers;
}

bool VQHelper::terminateHelper(const RunningHelper &helper)
{
    if (helper.processIdentifier <= 0)
        return false;
    // The process may have ended and its number been reused since it was found.
    const auto current = getPathForProcess(helper.processIdentifier);
    if (!current || (!helper.executablePath.isEmpty() && *current != helper.executablePath)) {
        qCInfo(lcHelperControl) << "Helper process" << helper.processIdentifier << "is gone; not terminating";
        return false;
    }
    if (::kill(pid_t(helper.processIdentifier), SIGTERM) != 0) {
        qCWarning(lcHelperControl) << "Could not terminate helper process" << helper.processIdentifier;
        return false;
    }
    qCInfo(lcHelperControl) << "Asked helper process" << helper.processIdentifier << "to quit";
    return true;
}

} // namespace VantryLegacy
