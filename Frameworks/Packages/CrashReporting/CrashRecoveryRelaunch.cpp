#include "Frameworks/Packages/CrashReporting/CrashRecoveryRelaunch.h"

#include <atomic>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace CrashReporting {

namespace {

// The program path and the argument, each with its terminating zero, and the argument vector
// pointing into them.
char storage[CrashRecoveryRelaunch::storageSize];
char *argumentVector[3] = {nullptr, nullptr, nullptr};
std::atomic<bool> armed{false};

// The maker's other tracker, whose crashes are recovered the same way.
constexpr const char *otherProgramName = "VantryClassic";

} // namespace

bool CrashRecoveryRelaunch::shouldArm(const QByteArray &executablePath)
{
    if (executablePath.isEmpty() || executablePath.contains("InfoExtractor"))
        return false;
    return executablePath.contains("VantryHelper") || executablePath.contains(otherProgramName);
}

QByteArray CrashRecoveryRelaunch::currentExecutablePath()
{
    char buffer[maximumPathLength];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return {};
    return QByteArray(buffer, int(length));
}

bool CrashRecoveryRelaunch::armForCurrentProcess()
{
    return arm(currentExecutablePath());
}

bool CrashRecoveryRelaunch::arm(const QByteArray &executablePath)
{
    if (armed.load() || !shouldArm(executablePath) || executablePath.contains('\0'))
        return false;
    const size_t pathLength = size_t(executablePath.size());
    const size_t argumentLength = std::strlen(argument);
    if (pathLength + 1 + argumentLength + 1 > sizeof storage)
        return false;
    std::memcpy(storage, executablePath.constData(), pathLength);
    storage[pathLength] = '\0';
    std::memcpy(storage + pathLength + 1, argument, argumentLength + 1);
    argumentVector[0] = storage;
    argumentVector[1] = storage + pathLength + 1;
    argumentVector[2] = nullptr;
    armed.store(true);
    return true;
}

bool CrashRecoveryRelaunch::isArmed()
{
    return armed.load();
}

void CrashRecoveryRelaunch::disarm()
{
    armed.store(false);
}

void CrashRecoveryRelaunch::relaunchNow()
{
    if (!armed.load())
        return;
    const pid_t child = ::fork();
    if (child != 0)
        return; // the parent goes on crashing; the relaunched program is not waited for
    // A session of its own, so the crash of the parent does not take it down.
    ::setsid();
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        ::dup2(devNull, STDIN_FILENO);
        if (devNull > STDERR_FILENO)
            ::close(devNull);
    }
    ::execv(argumentVector[0], argumentVector);
    ::_exit(127);
}

} // namespace CrashReporting
