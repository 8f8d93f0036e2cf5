#include "VantryHelper/Sampling/VQHelperRelauncher.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Frameworks/VantryUI/HelperHelper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PlatformInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcRelaunch, "vantry.helper.relaunch")

using Platform::Log;
using VantryLegacy::HelperPreferences;

namespace {

// Longer delays are taken for a mistake; a day still lets the job do its work.
constexpr double longestRelaunchDelaySeconds = 24 * 3600;

constexpr Platform::Milliseconds jobReportDelay{1000};
constexpr Platform::Milliseconds relaunchPreparationDelay{2000};

const QString nilText = QStringLiteral("(nil)");

int wholeSeconds(double seconds)
{
    // NaN fails the test too.
    if (!(seconds > 0))
        return 0;
    return int(std::trunc(std::min(seconds, longestRelaunchDelaySeconds)));
}

} // namespace

VQHelperRelauncher::Configuration VQHelperRelauncher::runningConfiguration()
{
    const Platform::Bundle bundle = Platform::Bundle::main();
    Configuration configuration;
    configuration.installPath = bundle.executablePath();
    configuration.infoPath = infoPathForExecutable(configuration.installPath);
    if (!bundle.build().isEmpty())
        configuration.currentAppBuild = bundle.build();
    configuration.processIdentifier = Platform::PlatformInfo::processIdentifier();
    return configuration;
}

QString VQHelperRelauncher::infoPathForExecutable(const QString &executablePath)
{
    return executablePath.isEmpty() ? QString() : executablePath + QStringLiteral(".Info.json");
}

VQHelperRelauncher::VQHelperRelauncher(Hooks hooks, Configuration configuration, HelperPreferences *preferences)
    : m_hooks(std::move(hooks)), m_configuration(std::move(configuration)),
      m_preferences(preferences ? preferences : &HelperPreferences::sharedInstance())
{
    if (!m_hooks.prepareForShutdown)
        m_hooks.prepareForShutdown = [] { VantryUI::InfoLogger::sharedInstance().prepareForShutdownWithIsRelaunch(true); };
    if (!m_hooks.prepareForRelaunch)
        m_hooks.prepareForRelaunch = [] { VantryUI::HelperHelper::prepareForRelaunch(); };
    if (!m_hooks.logEvent)
        m_hooks.logEvent = [](const QString &name, const QVariantMap &attributes) {
            VantryUI::HelperHelper::logEventWithName(name, attributes, true);
        };
    if (!m_hooks.processRunner)
        m_hooks.processRunner = startDetachedRelaunchProcess;
    if (!m_hooks.runningAppCount)
        m_hooks.runningAppCount = [] { return int(VantryLegacy::VQHelper::runningHelpers().size()); };
    if (!m_hooks.currentPause)
        m_hooks.currentPause = [] { return std::optional<CarriedPause>(); };
    if (!m_configuration.installPath.isEmpty())
        m_configuration.installPath = QFileInfo(m_configuration.installPath).absoluteFilePath();
}

VQHelperRelauncher::~VQHelperRelauncher()
{
    if (m_watcher && m_watcher->listener() == this)
        m_watcher->setListener(nullptr);
    m_pendingUpdateCheck.cancel();
    m_periodicRelaunch.cancel();
    m_jobReport.cancel();
    m_relaunchPreparation.cancel();
}

void VQHelperRelauncher::logEvent(const QString &name, const QVariantMap &attributes) const
{
    m_hooks.logEvent(name, attributes);
}

bool VQHelperRelauncher::startWatching(const QString &folder, PathWatcher::PathWatcher *watcher)
{
    m_watcher = watcher ? watcher : &PathWatcher::PathWatcher::shared();
    m_watcher->setListener(this);
    const QString path = folder.isEmpty() ? QFileInfo(m_configuration.installPath).absolutePath() : folder;
    if (m_configuration.installPath.isEmpty() && folder.isEmpty()) {
        Log::warning(lcRelaunch(), QStringLiteral("The helper's executable is unknown; updates will not be noticed."));
        return false;
    }
    return m_watcher->startWatching(path);
}

void VQHelperRelauncher::schedulePeriodicRelaunchIfNeeded()
{
    schedulePeriodicRelaunch(m_preferences->getDouble(relaunchIntervalKey).value_or(0));
}

void VQHelperRelauncher::schedulePeriodicRelaunch(double intervalSeconds)
{
    if (!(intervalSeconds > 0) || !std::isfinite(intervalSeconds))
        return;
    m_periodicRelaunch.cancel();
    // Capped at about 30 years, far beyond any uptime, so the milliseconds stay in range.
    const double seconds = std::min(intervalSeconds, 1e9);
    const auto delay = Platform::Milliseconds(qint64(std::llround(seconds * 1000.0)));
    m_periodicRelaunch = Platform::DispatchQueue::main().asyncAfter(delay, [this] {
        relaunchWithDelay(periodicRelaunchDelaySeconds, {{QStringLiteral("reason"), relaunchIntervalKey}});
    });
}

void VQHelperRelauncher::relaunch()
{
    relaunchWithDelay(menuRelaunchDelaySeconds, {{QStringLiteral("reason"), QStringLiteral("IBAction")}});
}

QString VQHelperRelauncher::relaunchScript()
{
    // $1 install path, $2 process to end, $3 seconds to wait. The subshell goes on in the
    // background once the termination signal is sent, so the job outlives the process it ends.
    return QStringLiteral("sleep \"$3\"\n"
                          "if kill -0 \"$2\" 2>/dev/null; then kill -TERM \"$2\" 2>/dev/null; fi\n"
                          "(\n"
                          "  i=0\n"
                          "  while [ \"$i\" -lt \"$3\" ]; do\n"
                          "    sleep 1\n"
                          "    kill -0 \"$2\" 2>/dev/null || break\n"
                          "    i=$((i + 1))\n"
                          "  done\n"
                          "  if kill -0 \"$2\" 2>/dev/null; then\n"
                          "    kill -KILL \"$2\" 2>/dev/null\n"
                          "    sleep \"$3\"\n"
                          "  fi\n"
                          "  exec \"$1\" --selfRelaunch \"$2\" </dev/null\n"
                          ") &\n");
}

QStringList VQHelperRelauncher::relaunchJobArguments(int delaySeconds) const
{
    return {QStringLiteral("-c"),
            relaunchScript(),
            QStringLiteral("sh"),
            m_configuration.installPath,
            QString::number(m_configuration.processIdentifier),
            QString::number(delaySeconds)};
}

void VQHelperRelauncher::relaunchWithDelay(double delaySeconds, const QVariantMap &attributes)
{
    if (m_preferences->getBool(suppressAllAppRelaunchesKey).value_or(false)) {
        Log::info(lcRelaunch(), QStringLiteral("App relaunch suppressed by preferences"));
        return;
    }
    if (m_jobStarted) {
        // A second job would start a second helper once the first has ended this one.
        Log::info(lcRelaunch(), QStringLiteral("A relaunch is already under way; this request is not needed."));
        return;
    }

    Platform::DispatchQueue::main().async([prepare = m_hooks.prepareForShutdown] { prepare(); });
    logEvent(QStringLiteral("VQHelperAppDelegate.relaunchRequested"), attributes);
    m_preferences->set(Platform::Scheduler::shared().now(), lastSelfRelaunchAtKey);

    const int delay = wholeSeconds(delaySeconds);
    RelaunchProcessResult result;
    if (m_configuration.installPath.isEmpty()) {
        result.error = QStringLiteral("The helper's executable is unknown.");
    } else {
        storeCarriedPause();
        result = m_hooks.processRunner(QStringLiteral("/bin/sh"), relaunchJobArguments(delay));
    }
    m_jobStarted = result.started;
    if (result.started)
        Log::info(lcRelaunch(), QStringLiteral("Relaunching in %1 s.").arg(delay));
    else
        Log::warning(lcRelaunch(), QStringLiteral("Could not start the relaunch job: %1").arg(result.error));
    if (!result.started)
        m_preferences->set(QVariant(), carriedPauseKey);

    QVariantMap finished = attributes;
    finished.insert(QStringLiteral("launchResult"), result.started);
    if (!result.started)
        finished.insert(QStringLiteral("error"), result.error);
    m_jobReport = Platform::Scheduler::shared().schedule(jobReportDelay, [this, finished]() mutable {
        finished.insert(QStringLiteral("runningAppCount"), m_hooks.runningAppCount());
        logEvent(QStringLiteral("VQHelperAppDelegate.relaunchProcessFinished"), finished);
        m_relaunchPreparation = Platform::Scheduler::shared().schedule(relaunchPreparationDelay, [this] {
            if (m_jobStarted)
                storeCarriedPause();
            m_hooks.prepareForRelaunch();
        });
    });
}

void VQHelperRelauncher::trackingStateChanged()
{
    if (m_jobStarted)
        storeCarriedPause();
}

void VQHelperRelauncher::storeCarriedPause() const
{
    const std::optional<CarriedPause> pause = m_hooks.currentPause();
    if (!pause) {
        m_preferences->set(QVariant(), carriedPauseKey);
        return;
    }
    QVariantMap stored{{QStringLiteral("processIdentifier"), m_configuration.processIdentifier}};
    if (pause->resumeTrackingAt)
        stored.insert(QStringLiteral("resumeTrackingAt"), pause->resumeTrackingAt->toUTC());
    m_preferences->set(QVariant(stored), carriedPauseKey);
}

std::optional<CarriedPause> VQHelperRelauncher::takeCarriedPause(const QStringList &arguments, const QDateTime &now,
                                                                 HelperPreferences *preferences)
{
    HelperPreferences &prefs = preferences ? *preferences : HelperPreferences::sharedInstance();
    const std::optional<QVariantMap> stored = prefs.getDictionary(carriedPauseKey);
    if (!stored)
        return std::nullopt;
    prefs.set(QVariant(), carriedPauseKey);
    // Only the process a relaunch job started for the process that stored the pause carries it;
    // a start by the user begins with tracking on.
    if (arguments.size() < 3 || arguments.at(1) != selfRelaunchArgument)
        return std::nullopt;
    bool isNumber = false;
    const qint64 relaunchedFrom = arguments.at(2).toLongLong(&isNumber);
    const QVariant storedProcess = stored->value(QStringLiteral("processIdentifier"));
    if (!isNumber || storedProcess.typeId() != QMetaType::LongLong || storedProcess.toLongLong() != relaunchedFrom)
        return std::nullopt;
    const QVariant resumeAt = stored->value(QStringLiteral("resumeTrackingAt"));
    if (!resumeAt.isValid())
        return CarriedPause{};
    if (resumeAt.typeId() != QMetaType::QDateTime || !resumeAt.toDateTime().isValid())
        return std::nullopt;
    const QDateTime when = resumeAt.toDateTime().toUTC();
    if (when <= now)
        return std::nullopt;
    return CarriedPause{when};
}

void VQHelperRelauncher::pathWatcherEventOccurred(PathWatcher::PathWatcher &, const PathWatcher::PathWatcherEvent &event)
{
    Log::info(lcRelaunch(), QStringLiteral("Update detected - initiating relaunch..."));
    if (m_preferences->getBool(suppressUpdateAppRelaunchesKey).value_or(false)) {
        Log::info(lcRelaunch(), QStringLiteral("Update relaunch suppressed by preferences"));
        return;
    }
    m_pendingUpdateCheck.cancel();
    m_pendingUpdateCheck = Platform::Scheduler::shared().schedule(updateCheckDelay, [this, event] { handlePathWatcherEvent(event); });
}

std::optional<QString> VQHelperRelauncher::readInstalledBuild() const
{
    QFile file(m_configuration.infoPath);
    if (m_configuration.infoPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file is a few lines; anything large is not ours.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(64 * 1024));
    const QJsonValue build = document.object().value(Platform::Bundle::VersionKey);
    if (build.isString() && !build.toString().isEmpty())
        return build.toString();
    if (build.isDouble())
        return QString::number(build.toDouble(), 'g', 17);
    return std::nullopt;
}

void VQHelperRelauncher::handlePathWatcherEvent(const PathWatcher::PathWatcherEvent &event)
{
    const std::optional<QString> newBuild = readInstalledBuild();
    const std::optional<QString> &currentBuild = m_configuration.currentAppBuild;
    if (newBuild && currentBuild && *newBuild == *currentBuild) {
        Log::info(lcRelaunch(), QStringLiteral("Old and new build are equal (%1); skipping relaunch").arg(*newBuild));
        return;
    }
    if (!newBuild) {
        Log::warning(lcRelaunch(),
                     QStringLiteral("Warning: Could not read new app build version from Info.plist at %1").arg(m_configuration.infoPath));
        logEvent(QStringLiteral("VQHelperAppDelegate.relaunchForUpdate.couldNotReadNewVersion"),
                 {{QStringLiteral("infoPlistPath"), m_configuration.infoPath}, {QStringLiteral("eventPath"), event.path}});
    }
    const QVariantMap attributes{
        {QStringLiteral("reason"), QStringLiteral("pathWatcherTriggered")},
        {QStringLiteral("eventPath"), event.path},
        {QStringLiteral("eventFlag"), quint32(event.flags)},
        {QStringLiteral("currentAppBuild"), currentBuild.value_or(nilText)},
        {QStringLiteral("newAppBuild"), newBuild.value_or(nilText)},
        {QStringLiteral("oldAndNewBuildAreEqual"), false},
    };
    logEvent(QStringLiteral("VQHelperAppDelegate.relaunchForUpdate"), attributes);
    relaunchWithDelay(updateRelaunchDelaySeconds, attributes);
}
