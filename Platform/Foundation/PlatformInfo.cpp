/*
 * Answers questions about the system, the user and the process. The version is a fixed constant
 * unless a test has set another; isAtLeast() and the version string both ask
 * operatingSystemVersion(), so an override reaches them too. Product and kernel names come from
 * QSysInfo and do not follow the override, which is shared state under a mutex.
 */
#include "Platform/Foundation/PlatformInfo.h"

#include <QFileInfo>
#include <QMutex>
#include <QSysInfo>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Platform {

namespace {

constexpr OperatingSystemVersion kReportedVersion{26, 0, 0};

QMutex g_versionMutex;
std::optional<OperatingSystemVersion> g_versionForTesting;

} // namespace

OperatingSystemVersion PlatformInfo::operatingSystemVersion()
{
    QMutexLocker lock(&g_versionMutex);
    return g_versionForTesting.value_or(kReportedVersion);
}

bool PlatformInfo::isAtLeast(int majorVersion, int minorVersion, int patchVersion)
{
    return operatingSystemVersion() >= OperatingSystemVersion{majorVersion, minorVersion, patchVersion};
}

QString PlatformInfo::operatingSystemVersionString()
{
    const OperatingSystemVersion v = operatingSystemVersion();
    // The last arg() fills three markers in one pass, so a "%5" inside the product name would not
    // be replaced.
    return QStringLiteral("Version %1.%2.%3 (%4; %5 %6)")
        .arg(v.majorVersion)
        .arg(v.minorVersion)
        .arg(v.patchVersion)
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QString PlatformInfo::systemDescription()
{
    return QStringLiteral("%1, %2 %3").arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

// An empty optional brings the fixed version back.
void PlatformInfo::setOperatingSystemVersionForTesting(std::optional<OperatingSystemVersion> version)
{
    QMutexLocker lock(&g_versionMutex);
    g_versionForTesting = version;
}

int PlatformInfo::processIdentifier()
{
    return int(::getpid());
}

QString PlatformInfo::userName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() answers -1 when it has no limit to give. The strings of the entry lie in this
    // buffer, so the name is copied out before it goes.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry { };
    struct passwd *found = nullptr;
    // A user without an entry gives a result of 0 with found null, so both are checked. USER and
    // then LOGNAME stand in, and the answer may be empty.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString fromEnvironment = qEnvironmentVariable("USER");
    return fromEnvironment.isEmpty() ? qEnvironmentVariable("LOGNAME") : fromEnvironment;
}

QString PlatformInfo::hostName()
{
    return QSysInfo::machineHostName();
}

QString PlatformInfo::processName()
{
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    const QString target = executable.symLinkTarget();
    // The link names the real executable, whatever argv[0] says. When it cannot be read, the name
    // derived from argv[0] is used.
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    return QString::fromLocal8Bit(program_invocation_short_name);
}

} // namespace Platform
