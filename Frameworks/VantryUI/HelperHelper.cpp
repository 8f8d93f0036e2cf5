#include "Frameworks/VantryUI/HelperHelper.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Frameworks/VantryLegacy/VQStartupManager.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLoggerAccessibilityStatsProvider.h"
#include "Frameworks/VantryUI/UpdateHandler.h"
#include "Frameworks/VantryUI/Updater.h"
#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QObject>

#include <memory>

Q_LOGGING_CATEGORY(lcHelperHelper, "vantry.helper.framework")

namespace VantryUI {

using VantryLegacy::AnalyticsWrapper;
using VantryLegacy::HelperPreferences;

namespace {

constexpr Platform::Milliseconds heartbeatCheckInterval{60 * 60 * 1000};

struct HelperState {
    std::unique_ptr<QObject> observerOwner;
    Platform::ScheduledWork heartbeat;
};

HelperState &state()
{
    static HelperState instance;
    return instance;
}

void heartbeatIfDue()
{
    auto &preferences = HelperPreferences::sharedInstance();
    const QDateTime now = Platform::Scheduler::shared().now();
    const auto last = preferences.getDate(HelperHelper::lastRetentionHeartbeatKey);
    if (!last || last->toLocalTime().date() != now.toLocalTime().date()) {
        AnalyticsWrapper::logEvent(QStringLiteral("HelperHelper.retentionHeartbeat"),
                                   {{QStringLiteral("version"), Platform::Bundle::main().version()}});
        preferences.set(now, HelperHelper::lastRetentionHeartbeatKey);
    }
    state().heartbeat = Platform::Scheduler::shared().schedule(heartbeatCheckInterval, heartbeatIfDue);
}

int floorDivide(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

void HelperHelper::activateLogging()
{
    Platform::Log::install();
}

void HelperHelper::initializeHelper()
{
    HelperState &s = state();
    if (s.observerOwner)
        return;
    s.observerOwner = std::make_unique<QObject>();
    // The preferences window of the main application edits the shortcut in the helper's domain.
    HelperPreferences::sharedInstance().observe(
        HelperPreferences::startTaskShortcutKey, s.observerOwner.get(),
        [](const std::optional<QVariant> &) { Platform::NotificationCenter::defaultCenter().post(FullStateReloadNotification); });
}

int HelperHelper::searchForOtherRunningHelpersAndMaybeDisplayAWarning()
{
    const qint64 ownProcess = Platform::PlatformInfo::processIdentifier();
    int others = 0;
    for (const auto &helper : VantryLegacy::VQHelper::runningHelpers()) {
        if (helper.processIdentifier != ownProcess)
            ++others;
    }
    if (others > 0) {
        // Two trackers would record every sample twice; the single-instance lock of the bus name
        // prevents that where there is a session bus, so this is worth a line in the log.
        qCWarning(lcHelperHelper) << others << "other running helpers found.";
        AnalyticsWrapper::logEvent(QStringLiteral("HelperHelper.otherRunningHelpersFound"), {{QStringLiteral("count"), others}},
                                   VantryLegacy::SamplingFrequency::always, VantryLegacy::AnalyticsFlag::critical);
    }
    return others;
}

void HelperHelper::logLaunchStatistics()
{
    const Platform::Bundle bundle = Platform::Bundle::main();
    const auto database = DatabaseWrapper::sharedInstance();
    AnalyticsWrapper::logEvent(QStringLiteral("HelperHelper.launchStatistics"),
                               {{QStringLiteral("version"), bundle.version()},
                                {QStringLiteral("build"), bundle.build()},
                                {QStringLiteral("platformVersion"), Platform::PlatformInfo::operatingSystemVersionString()},
                                {QStringLiteral("accessibilityAvailable"), VantryLegacy::VQHelper::accessibilityAvailable()},
                                {QStringLiteral("startsAtLogin"), VantryLegacy::VQStartupManager::shouldStartAtLogin()},
                                {QStringLiteral("hasDatabase"), bool(database)},
                                {QStringLiteral("usingSampleData"), DatabaseWrapper::usingSampleData()}});
}

HelperHelper::AccessibilityCheckResult HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(
    const InfoLoggerAccessibilityStatsProvider *provider)
{
    AccessibilityCheckResult result;
    QVariantMap attributes;
    if (!provider) {
        result = AccessibilityCheckResult::noStatistics;
    } else {
        if (!VantryLegacy::VQHelper::accessibilityAvailable())
            result = AccessibilityCheckResult::permissionMissing;
        else if (!provider->hasEnteredAccessibilityBranchAtAll())
            result = AccessibilityCheckResult::neverUsed;
        else if (provider->hasSuccessfullyFetchedAccessibilityWindow())
            result = AccessibilityCheckResult::working;
        else
            result = AccessibilityCheckResult::failing;
        attributes = {
            {QStringLiteral("hasEnteredAccessibilityBranchAtAll"), provider->hasEnteredAccessibilityBranchAtAll()},
            {QStringLiteral("hasSuccessfullyFetchedAccessibilityApplication"), provider->hasSuccessfullyFetchedAccessibilityApplication()},
            {QStringLiteral("hasSuccessfullyFetchedAccessibilityWindow"), provider->hasSuccessfullyFetchedAccessibilityWindow()},
            {QStringLiteral("hasSuccessfullyUsedAccessibility"), provider->hasSuccessfullyUsedAccessibility()},
            {QStringLiteral("unsuccessfulWindowFetchesSinceLastSuccessful"), provider->unsuccessfulWindowFetchesSinceLastSuccessful()},
            {QStringLiteral("numberOfTimesWeHaveSeenAlwaysIgnoredApplications"),
             provider->numberOfTimesWeHaveSeenAlwaysIgnoredApplications()},
            {QStringLiteral("lastWindowFetchError"), provider->lastWindowFetchError()},
            {QStringLiteral("lastApplicationWithoutWindow"), provider->lastApplicationWithoutWindow().value_or(QStringLiteral("(nil)"))},
        };
    }
    static const char *const names[] = {"noStatistics", "permissionMissing", "neverUsed", "working", "failing"};
    attributes.insert(QStringLiteral("result"), QString::fromLatin1(names[int(result)]));
    if (result == AccessibilityCheckResult::failing)
        qCWarning(lcHelperHelper) << "Accessibility is on but no window could be read yet; titles come from the window list.";
    AnalyticsWrapper::logEvent(QStringLiteral("HelperHelper.accessibilityCheck"), attributes, VantryLegacy::SamplingFrequency::always,
                               VantryLegacy::AnalyticsFlag::sensitive);
    return result;
}

void HelperHelper::maybeCheckForUpdatesAfterLaunch()
{
    Updater *updater = UpdateHandler::sharedInstance().updater();
    if (!updater || !VantryLegacy::MainAppPreferences::sharedInstance().automaticUpdatesEnabled())
        return;
    updater->checkForUpdatesInBackground();
}

void HelperHelper::activateRetentionHeartbeat()
{
    if (state().heartbeat.isValid() && !state().heartbeat.isCancelled())
        return;
    heartbeatIfDue();
}

void HelperHelper::stopRetentionHeartbeat()
{
    state().heartbeat.cancel();
}

void HelperHelper::prepareForRelaunch()
{
    logEventWithName(QStringLiteral("HelperHelper.prepareForRelaunch"), {}, true);
    if (const auto database = DatabaseWrapper::sharedInstance())
        database->flush();
}

void HelperHelper::logEventWithName(const QString &name, const QVariantMap &attributes, bool critical)
{
    AnalyticsWrapper::logEvent(name, attributes, critical);
}

QDateTime HelperHelper::startOfNextDay(const QDateTime &now, int hourShift)
{
    // Hours outside 0…23 move the start into a neighbouring calendar day.
    const int dayOffset = floorDivide(hourShift, 24);
    const QTime startTime(hourShift - dayOffset * 24, 0);
    const QDateTime localNow = now.toLocalTime();
    for (QDate date = localNow.date().addDays(-2 - dayOffset);; date = date.addDays(1)) {
        const QDateTime start(date.addDays(dayOffset), startTime, Qt::LocalTime);
        if (start > localNow)
            return start.toUTC();
    }
}

double HelperHelper::secondsUntilTomorrow()
{
    const QDateTime now = Platform::Scheduler::shared().now();
    const QDateTime next = startOfNextDay(now, VantryLegacy::MainAppPreferences::sharedInstance().hourShift());
    return double(now.msecsTo(next)) / 1000.0;
}

bool HelperHelper::taskButtonsEnabled()
{
    const auto database = DatabaseWrapper::sharedInstance();
    return database && database->activityWriter();
}

namespace {
QString &mainApplicationPathOverride()
{
    static QString path;
    return path;
}
} // namespace

QString HelperHelper::mainApplicationExecutablePath()
{
    if (!mainApplicationPathOverride().isEmpty())
        return mainApplicationPathOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vantry"));
}

void HelperHelper::setMainApplicationExecutablePathForTesting(const QString &path)
{
    mainApplicationPathOverride() = path;
}

bool HelperHelper::openMainApplication(const QStringList &arguments)
{
    // A build that runs from its folder has no desktop entry, and one that is installed may be of
    // another build: the program beside the tracker is the one that belongs to it.
    const QString sibling = mainApplicationExecutablePath();
    if (QFileInfo(sibling).isExecutable() && Platform::Workspace::shared().openApplication(sibling, arguments))
        return true;
    return Platform::Workspace::shared().openApplication(VantryLegacy::VQHelper::mainAppBundleIdentifierForLaunching(), arguments);
}

} // namespace VantryUI
