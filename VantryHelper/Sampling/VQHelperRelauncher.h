#pragma once

#include "VantryHelper/Sampling/RelaunchProcessRunner.h"

#include "Frameworks/Packages/PathWatcher/PathWatcher.h"
#include "Platform/Foundation/Scheduler.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace VantryLegacy {
class HelperPreferences;
}

// The pause that was running when the helper relaunched itself, to go on in the new process.
struct CarriedPause {
    // When tracking resumes; nothing for a pause without an end.
    std::optional<QDateTime> resumeTrackingAt;
    bool operator==(const CarriedPause &) const = default;
};

// How the helper starts itself again: after an update of its executable's folder, from the
// status menu, periodically when a hidden setting asks for it, and when the sampling engine
// requests it. A detached shell job waits, ends this process (forcibly if it must) and starts
// the executable again. Main thread.
class VQHelperRelauncher : public PathWatcher::PathWatcherListener {
public:
    static inline const QString suppressAllAppRelaunchesKey = QStringLiteral("VQHelperAppDelegate_suppressAllAppRelaunches");
    static inline const QString suppressUpdateAppRelaunchesKey = QStringLiteral("VQHelperAppDelegate_suppressUpdateAppRelaunches");
    static inline const QString relaunchIntervalKey = QStringLiteral("VQHelperAppDelegate_relaunchInterval");
    static inline const QString lastSelfRelaunchAtKey = QStringLiteral("lastSelfRelaunchAt");
    // Where a running pause waits for the relaunched process; only a self-relaunch reads it.
    static inline const QString carriedPauseKey = QStringLiteral("VQHelperRelauncher_carriedPause");
    // First argument of a process the relaunch job started, followed by the old process's id.
    static inline const QString selfRelaunchArgument = QStringLiteral("--selfRelaunch");

    // One check this long after the last event of a burst.
    static constexpr Platform::Milliseconds updateCheckDelay{5000};
    static constexpr double menuRelaunchDelaySeconds = 5;
    static constexpr double updateRelaunchDelaySeconds = 60;
    static constexpr double periodicRelaunchDelaySeconds = 60;

    // What the relauncher calls outside itself; each empty hook has the default said.
    struct Hooks {
        // The sampling engine's shutdown preparation for a relaunch
        // (InfoLogger::sharedInstance().prepareForShutdownWithIsRelaunch(true)).
        std::function<void()> prepareForShutdown;
        // HelperHelper::prepareForRelaunch.
        std::function<void()> prepareForRelaunch;
        // HelperHelper::logEventWithName(name, attributes, true).
        std::function<void(const QString &name, const QVariantMap &attributes)> logEvent;
        // startDetachedRelaunchProcess.
        RelaunchProcessRunner processRunner;
        // The running helpers of this user (VQHelper::runningHelpers().size()).
        std::function<int()> runningAppCount;
        // The pause running now, or nothing while tracking (never a pause by default).
        std::function<std::optional<CarriedPause>()> currentPause;
    };

    // What is started again and how it is recognised.
    struct Configuration {
        // The executable the job starts; its folder is the one watched for updates.
        QString installPath;
        // The installed build's information (a JSON object with "CFBundleVersion").
        QString infoPath;
        // The build this process runs, as the delegate read it at start-up.
        std::optional<QString> currentAppBuild;
        qint64 processIdentifier = 0;
    };
    // The running helper: Bundle::main()'s executable and build, this process.
    static Configuration runningConfiguration();
    // The information file that belongs to an installed executable: "<executable>.Info.json".
    static QString infoPathForExecutable(const QString &executablePath);

    // preferences null: HelperPreferences::sharedInstance().
    explicit VQHelperRelauncher(Hooks hooks = {}, Configuration configuration = runningConfiguration(),
                                VantryLegacy::HelperPreferences *preferences = nullptr);
    ~VQHelperRelauncher() override;
    VQHelperRelauncher(const VQHelperRelauncher &) = delete;
    VQHelperRelauncher &operator=(const VQHelperRelauncher &) = delete;

    const Configuration &configuration() const { return m_configuration; }
    void setCurrentAppBuild(const std::optional<QString> &build) { m_configuration.currentAppBuild = build; }

    // Listens to watcher (null: PathWatcher::shared()) and watches folder (empty: the folder of
    // the install path). Answers whether the folder is watched; the watcher logs why not.
    bool startWatching(const QString &folder = {}, PathWatcher::PathWatcher *watcher = nullptr);
    // A relaunch relaunchInterval seconds from now, when that setting is positive.
    void schedulePeriodicRelaunchIfNeeded();
    // A relaunch intervalSeconds from now (nothing unless positive), replacing one scheduled before.
    void schedulePeriodicRelaunch(double intervalSeconds);

    // Relaunches the helper after delaySeconds (truncated to whole seconds); attributes go into
    // the usage events. Returns at once; the usage event about the job and the relaunch
    // preparation follow 1 s and 3 s later.
    void relaunchWithDelay(double delaySeconds, const QVariantMap &attributes);
    // The status menu's action.
    void relaunch();

    // PathWatcherListener: debounces update events.
    void pathWatcherEventOccurred(PathWatcher::PathWatcher &watcher, const PathWatcher::PathWatcherEvent &event) override;
    // Decides whether the executable's folder changed for a new build.
    void handlePathWatcherEvent(const PathWatcher::PathWatcherEvent &event);

    // Whether a relaunch job has been started; it cannot be withdrawn.
    bool relaunchJobStarted() const { return m_jobStarted; }
    // To be called when tracking is paused or resumed, so that a relaunch under way carries
    // the newest state over.
    void trackingStateChanged();

    // The job's script. Its positional parameters are the install path, the process to end and
    // the delay in seconds; none is ever part of the script's text.
    static QString relaunchScript();
    // "/bin/sh" and these arguments start the job.
    QStringList relaunchJobArguments(int delaySeconds) const;

    // For the new process at start-up: the pause that the process that relaunched it was in,
    // when this start is such a relaunch and the pause has not run out by now. Removes what
    // was stored, so it never reaches a later start.
    static std::optional<CarriedPause> takeCarriedPause(const QStringList &arguments, const QDateTime &now,
                                                        VantryLegacy::HelperPreferences *preferences = nullptr);

private:
    void logEvent(const QString &name, const QVariantMap &attributes) const;
    void storeCarriedPause() const;
    std::optional<QString> readInstalledBuild() const;

    Hooks m_hooks;
    Configuration m_configuration;
    VantryLegacy::HelperPreferences *m_preferences;
    // Guarded: the watcher may go first.
    QPointer<PathWatcher::PathWatcher> m_watcher;
    Platform::ScheduledWork m_pendingUpdateCheck;
    Platform::ScheduledWork m_periodicRelaunch;
    Platform::ScheduledWork m_jobReport;
    Platform::ScheduledWork m_relaunchPreparation;
    bool m_jobStarted = false;
};
