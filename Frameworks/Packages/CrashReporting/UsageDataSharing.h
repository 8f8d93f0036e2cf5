#pragma once

#include <QString>

namespace Platform {
class UserDefaults;
}

namespace CrashReporting {

// The user's one answer to "share basic usage data and crash reports", kept in the main
// application's preferences and read by all three programs: the usage-event recorder of the main
// application and the tracker, and the crash recorder of the extraction service. Sharing is on
// until the user switches it off.
class UsageDataSharing {
public:
    UsageDataSharing() = delete;

    static QString mainApplicationDomain() { return QStringLiteral("info.norvaxel.Vantry2"); }
    static QString key() { return QStringLiteral("Privacy_appCenterEnabled"); }
    // What the preferences box wrote before it wrote key(); an answer stored there still counts.
    static QString earlierKey() { return QStringLiteral("analyticsEnabled"); }

    // Off only when the user said so: the key present and false, or, without it, the earlier key
    // present and false.
    static bool isEnabled(const Platform::UserDefaults &mainApplicationDefaults);
    static bool isEnabled();
    // Writes the answer under key() and drops the earlier key, so one key holds it from now on.
    static void setEnabled(Platform::UserDefaults mainApplicationDefaults, bool enabled);
};

} // namespace CrashReporting
