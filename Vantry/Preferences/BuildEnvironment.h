#pragma once

#include <optional>

// Facts about the running build.
class BuildEnvironment {
public:
    BuildEnvironment() = delete;

    // A pre-release build's version carries a suffix ("2.1.0-beta.2").
    static bool isPreRelease();
    // Test seam: a fixed answer; nothing restores the version's.
    static void setPreReleaseForTesting(std::optional<bool> preRelease);
};
