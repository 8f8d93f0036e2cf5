#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace VantryUI {

class InfoLoggerAccessibilityStatsProvider;

// The helper program's housekeeping that the framework owns: logging, launch statistics, the
// duplicate-helper check, the accessibility check, the update check after launch, the daily
// heartbeat and the preparation for a relaunch. Static members only; main thread unless said.
class HelperHelper {
public:
    HelperHelper() = delete;

    // Posted on the default centre when state that the helper derives from settings (such as the
    // bound shortcuts) must be rebuilt: the main application changed the start-task shortcut.
    static inline const QString FullStateReloadNotification = QStringLiteral("HelperHelper.FullStateReloadNotification");
    // Hidden helper setting: the date of the last heartbeat event.
    static inline const QString lastRetentionHeartbeatKey = QStringLiteral("HelperHelper_lastRetentionHeartbeat");

    // Routes the program's log through the platform's logging. Idempotent.
    static void activateLogging();
    // Starts watching what makes a full state reload necessary. Idempotent.
    static void initializeHelper();

    // Other helpers of this user besides this process: logged, and counted in a usage event.
    // Answers how many there are.
    static int searchForOtherRunningHelpersAndMaybeDisplayAWarning();
    // One usage event with the facts of this launch.
    static void logLaunchStatistics();
    enum class AccessibilityCheckResult {
        noStatistics,      // nothing to judge by
        permissionMissing, // the desktop's accessibility support is off
        neverUsed,         // no sample went through the accessibility branch yet
        working,           // windows were read
        failing,           // the branch ran but never read a window
    };
    // Judges the sampler's statistics after the first minutes of sampling and reports it.
    static AccessibilityCheckResult checkForAccessibilitySuccessWithAccessibilityStatsProvider(
        const InfoLoggerAccessibilityStatsProvider *provider);
    // A background update check, when an updater exists and automatic updates are on.
    static void maybeCheckForUpdatesAfterLaunch();
    // A usage event at most once per calendar day while the helper runs.
    static void activateRetentionHeartbeat();
    static void stopRetentionHeartbeat();
    // Before the helper is ended for a relaunch: the database flushed.
    static void prepareForRelaunch();

    // The older form of the usage events. Any thread.
    static void logEventWithName(const QString &name, const QVariantMap &attributes, bool critical);

    // Seconds from now until the next day starts, the day starting at the main application's
    // hour shift in local time (so "Pause until Tomorrow" ends when the user's day ends).
    static double secondsUntilTomorrow();
    static QDateTime startOfNextDay(const QDateTime &now, int hourShift);
    // Whether timers can be started and stopped here: a database with an activity writer is open.
    static bool taskButtonsEnabled();

    // The main application of this build: the Vantry executable beside the running program.
    static QString mainApplicationExecutablePath();
    // Overrides it (tests); empty restores it.
    static void setMainApplicationExecutablePathForTesting(const QString &path);
    // Opens the main application with arguments (links it handles): this build's, else the one
    // whose desktop entry is installed under VQHelper::mainAppBundleIdentifierForLaunching().
    // A running main application is handed the arguments. Answers whether one was started.
    static bool openMainApplication(const QStringList &arguments = {});
};

} // namespace VantryUI
