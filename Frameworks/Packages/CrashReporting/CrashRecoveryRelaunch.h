#pragma once

#include <QByteArray>

namespace CrashReporting {

// Starts the helper again after it crashed. Everything the relaunch needs (the program path and
// the one argument) is prepared when the crash recorder is installed, in storage of fixed size,
// so that the crash handler allocates nothing. The program is started directly with an argument
// vector, never through a shell, so every character of its path reaches it unchanged.
class CrashRecoveryRelaunch {
public:
    CrashRecoveryRelaunch() = delete;

    static constexpr int storageSize = 1024;
    static constexpr int maximumPathLength = 4096;
    static constexpr const char *argument = "--fromCrashRecovery";

    // Whether a process at executablePath is one to relaunch: the helper (or the maker's other
    // tracker), never the extraction service that lives beside it.
    static bool shouldArm(const QByteArray &executablePath);
    // Arms the relaunch for the current process's executable when shouldArm() says so.
    static bool armForCurrentProcess();
    // Arms for a given path; false (and stays disarmed) when it does not qualify or does not fit.
    static bool arm(const QByteArray &executablePath);
    static bool isArmed();
    static void disarm();
    // The executable of the current process, at most maximumPathLength bytes; empty on failure.
    static QByteArray currentExecutablePath();

    // Async-signal-safe: starts the prepared program in the background without waiting for it.
    // Does nothing when not armed.
    static void relaunchNow();
};

} // namespace CrashReporting
