#include "Frameworks/VantryLegacy/VQHelper.h"

#include "Platform/Foundation/Bundle.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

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
    VQHelper::Launcher launcher;
    VQHelper::ExecutableFinder finder;
};

Seams &seams()
{
    static Seams instance;
    return instance;
}

struct SettingsTool {
    QString desktop;   // as XDG_CURRENT_DESKTOP names it
    QString program;
    QStringList arguments;
    friend bool operator==(const SettingsTool &, const SettingsTool &) = default;
};

// Each desktop's own accessibility settings, in the order tried when the desktop is unknown.
const QList<SettingsTool> &settingsTools()
{
    static const QList<SettingsTool> tools = {
        {QStringLiteral("GNOME"), QStringLiteral("gnome-control-center"), {QStringLiteral("universal-access")}},
        {QStringLiteral("KDE"), QStringLiteral("systemsettings"), {QStringLiteral("kcm_access")}},
        {QStringLiteral("KDE"), QStringLiteral("systemsettings5"), {QStringLiteral("kcm_access")}},
        {QStringLiteral("XFCE"), QStringLiteral("xfce4-accessibility-settings"), {}},
        {QStringLiteral("MATE"), QStringLiteral("mate-at-properties"), {}},
        {QStringLiteral("X-Cinnamon"), QStringLiteral("cinnamon-settings"), {QStringLiteral("accessibility")}},
    };
    return tools;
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
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    // Long enough for the bus to start the accessibility launcher on first use.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcHelperControl) << "No answer about accessibility:" << reply.errorMessage();
        return false;
    }
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool VQHelper::openAccessibilityPreferencePane()
{
    Launcher launcher;
    ExecutableFinder finder;
    {
        Seams &s = seams();
        QMutexLocker lock(&s.mutex);
        launcher = s.launcher;
        finder = s.finder;
    }
    if (!launcher)
        launcher = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments);
        };
    if (!finder)
        finder = [](const QString &name) { return QStandardPaths::findExecutable(name); };

    // The running desktop's tools first, then the rest.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    QList<SettingsTool> ordered;
    for (const QString &desktop : desktops)
        for (const SettingsTool &tool : settingsTools())
            if (tool.desktop.compare(desktop, Qt::CaseInsensitive) == 0 && !ordered.contains(tool))
                ordered.append(tool);
    for (const SettingsTool &tool : settingsTools())
        if (!ordered.contains(tool))
            ordered.append(tool);

    for (const SettingsTool &tool : ordered) {
        const QString path = finder(tool.program);
        if (path.isEmpty())
            continue;
        if (launcher(path, tool.arguments)) {
            qCInfo(lcHelperControl) << "Opened the accessibility settings with" << path;
            return true;
        }
        qCWarning(lcHelperControl) << "Could not start" << path;
    }
    qCWarning(lcHelperControl) << "Found no accessibility settings tool for this desktop";
    return false;
}

void VQHelper::setAccessibilityAvailableForTesting(std::optional<bool> available)
{
    Seams &s = seams();
    QMutexLocker lock(&s.mutex);
    s.accessibilityAvailable = available;
}

void VQHelper::setLauncherForTesting(Launcher launcher)
{
    Seams &s = seams();
    QMutexLocker lock(&s.mutex);
    s.launcher = std::move(launcher);
}

void VQHelper::setExecutableFinderForTesting(ExecutableFinder finder)
{
    Seams &s = seams();
    QMutexLocker lock(&s.mutex);
    s.finder = std::move(finder);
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
