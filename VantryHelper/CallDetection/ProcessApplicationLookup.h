#pragma once

#include "Platform/WindowServer/RunningApplication.h"

#include <QString>

#include <optional>

// How the power-management snapshot learns which application a process belongs to. The shared
// lookup asks the window server and /proc; tests install their own.
class ProcessApplicationLookup {
public:
    struct Bundle {
        std::optional<QString> bundleIdentifier;
        std::optional<QString> localizedName;
    };

    virtual ~ProcessApplicationLookup() = default;

    // The running application of the process, when the desktop knows one.
    virtual std::optional<Platform::RunningApplication> runningApplication(qint32 pid) = 0;
    // The process's executable, or nothing.
    virtual std::optional<QString> executablePath(qint32 pid) = 0;
    // The application bundle (a folder whose name ends in ".app") at path, or nothing when the
    // folder is no readable bundle.
    virtual std::optional<Bundle> bundleAtPath(const QString &path) = 0;

    // The bundle enclosing the process's executable: the last ".app" of its path wins, so a helper
    // nested inside another application's bundle answers for itself.
    Bundle enclosingApplicationBundle(qint32 pid);
    // The path cut right after its last ".app" (case-sensitive), or nothing.
    static std::optional<QString> enclosingBundlePath(const QString &executablePath);

    static ProcessApplicationLookup &shared();
    // Installs lookup as the shared one (nullptr restores the system's). Not owned.
    static void setShared(ProcessApplicationLookup *lookup);
};
