#pragma once

#include <QString>

#include <optional>

namespace Platform {

struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    friend auto operator<=>(const OperatingSystemVersion &, const OperatingSystemVersion &) = default;
};

// Facts about the running system and process. The operating-system version is the one that
// version-dependent code branches on; here it is always the newest branch (26.0.0) unless a test
// sets another.
class PlatformInfo {
public:
    PlatformInfo() = delete;

    static OperatingSystemVersion operatingSystemVersion();
    static bool isAtLeast(int majorVersion, int minorVersion = 0, int patchVersion = 0);
    // "Version 26.0.0 (<distribution>; Linux <kernel>)"
    static QString operatingSystemVersionString();
    // The running system as its user names it, for people to read (support requests, diagnostic
    // dumps): "<distribution>, Linux <kernel>". Never the version the code branches on.
    static QString systemDescription();
    // std::nullopt restores the real answer.
    static void setOperatingSystemVersionForTesting(std::optional<OperatingSystemVersion> version);

    static int processIdentifier();
    // The login name of the user running the process.
    static QString userName();
    static QString hostName();
    // The file name of the running executable.
    static QString processName();
};

} // namespace Platform
