/*
 * Gives the code under test a HelperStartupServices whose effects end up in plain public members.
 * Most overrides append an entry to `calls`, so a test reads the order of start-up or shutdown
 * steps from one list, while arguments go to side lists such as `waits` and `usageEvents`. Flags
 * set by the test decide the answers. Two callbacks handed in by the caller, for onboarding and
 * for the database state, are kept so that completeOnboarding and databaseAttempt can fire them
 * later. Plain getters such as helperPreferences leave no entry.
 */
#pragma once

#include "VantryHelper/Sampling/GnomeShellExtensionOffer.h"
#include "VantryHelper/Sampling/HelperStartupServices.h"

#include "Frameworks/Packages/Shortcuts/ShortcutBinder.h"
#include "Frameworks/Packages/Shortcuts/SimulatedShortcutBackend.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/StatusItemInfoProvider.h"
#include "Platform/AppKit/StatusItem.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <QPointer>
#include <QStringList>

#include <atomic>

// The tracker's outside world for tests: records every call in order, answers what the test set,
// and never waits, dumps, opens windows or touches the desktop. Its own preference domain, status
// item provider and simulated keyboard keep tests apart.
class RecordingHelperServices : public HelperStartupServices {
public:
    // The counter gives the first instance the domain "test.helper.frame.0", the next one
    // "test.helper.frame.1", so settings written through one instance are not seen by another in
    // the same process.
    RecordingHelperServices()
        : preferences(QStringLiteral("test.helper.frame.%1").arg(nextDomain()++)), binder(preferences.defaults(), &keyboard)
    {
        // The provider is tied to the sibling logger, which is declared before it and therefore
        // outlives it.
        provider.setInfoLogger(&logger);
    }

    // Entries in call order. Not all of them are method names: waitBlocking adds "wait" and the
    // extension offer's install step adds "installGnomeShellExtension".
    QStringList calls;
    QStringList arguments_{QStringLiteral("VantryHelper")};
    bool startsAtLogin = false;
    bool onboarded = false;
    bool accessibility = true;
    // Set by openAccessibilityPreferencePane and read by switchOnAccessibilityIfAccepted. A test
    // can also set it up front to stand for a choice made earlier.
    bool accessibilityAccepted = false;
    bool accessibilitySwitchWorks = true;
    bool needsFlush = false;
    // A GNOME session on Wayland without the tracker's extension: the extension offer asks.
    bool gnomeWithoutExtension = false;
    // What the engine's start tells of the database: nothing when it opened.
    std::optional<VantryDatabase::DatabaseProblem> databaseProblem;
    // randomFraction returns this same value until the test changes it, so whatever is computed
    // from it is repeatable.
    double random = 0.0;
    QList<Platform::Milliseconds> waits;
    QList<std::optional<QString>> dumpQueries;
    // Filled by both the window dump and the icon dump; `calls` tells which of the two added an
    // entry.
    QStringList dumpedIdentifiers;
    QList<QPair<QString, QVariantMap>> usageEvents;
    int prepareForShutdownCount = 0;
    int stopCount = 0;

    // Members are built in this order, so the preferences and the keyboard exist when the binder
    // takes them, and the binder is destroyed before either.
    VantryLegacy::HelperPreferences preferences;
    VantryUI::InfoLogger logger;
    VantryUI::StatusItemInfoProvider provider;
    Shortcuts::SimulatedShortcutBackend keyboard;
    Shortcuts::ShortcutBinder binder;

    void preparePreferenceHolders() override { calls << QStringLiteral("preparePreferenceHolders"); }
    void activateLogging() override { calls << QStringLiteral("activateLogging"); }
    VantryLegacy::HelperPreferences &helperPreferences() override { return preferences; }
    QStringList arguments() const override { return arguments_; }
    void waitBlocking(Platform::Milliseconds duration) override
    {
        // Returns at once. takeCalls empties `calls` but not `waits`, so the durations keep adding
        // up over the whole test.
        calls << QStringLiteral("wait");
        waits << duration;
    }
    void logUsageEvent(const QString &name, const QVariantMap &attributes, bool critical) override
    {
        calls << QStringLiteral("logUsageEvent");
        // The flag is folded into a copy of the attributes. An event with {a: 1} logged as
        // critical is stored as {(critical): true, a: 1}, so a comparison of whole maps has to
        // include that key.
        QVariantMap recorded = attributes;
        recorded.insert(QStringLiteral("(critical)"), critical);
        usageEvents.append({name, recorded});
    }
    void dumpPowerManagementAssertions() override { calls << QStringLiteral("dumpPowerManagementAssertions"); }
    void dumpApplicationWindows(const QString &bundleIdentifier, const std::optional<QString> &searchQuery) override
    {
        calls << QStringLiteral("dumpApplicationWindows");
        dumpedIdentifiers << bundleIdentifier;
        dumpQueries << searchQuery;
    }
    void dumpApplicationIcon(const QString &bundleIdentifier) override
    {
        calls << QStringLiteral("dumpApplicationIcon");
        dumpedIdentifiers << bundleIdentifier;
    }
    QString currentBundleBuild() const override { return QStringLiteral("4242"); }
    QString bundleIdentifier() const override { return QStringLiteral("info.norvaxel.VantryHelper"); }
    QString executableFolder() const override { return QStringLiteral("/opt/vantry/bin"); }
    bool shouldStartAtLogin() override
    {
        calls << QStringLiteral("shouldStartAtLogin");
        return startsAtLogin;
    }
    void setShouldStartAtLogin(bool start) override
    {
        calls << QStringLiteral("setShouldStartAtLogin");
        startsAtLogin = start;
    }
    bool onboardingHasCompleted() override { return onboarded; }
    void observeOnboarding(QObject *owner, std::function<void()> changed) override
    {
        // Holds one observer: a second registration replaces the first.
        onboardingObserverOwner = owner;
        onboardingChanged = std::move(changed);
    }
    // What the main application does at the end of onboarding.
    void completeOnboarding()
    {
        onboarded = true;
        // The owner pointer turns null when the owner is destroyed, which keeps the callback from
        // running into a dead object. The second test covers the case where nothing was
        // registered, as calling an empty std::function throws.
        if (onboardingObserverOwner && onboardingChanged)
            onboardingChanged();
    }
    std::unique_ptr<GnomeShellExtensionOffer> makeGnomeShellExtensionOffer() override
    {
        // A real offer over a scripted desktop: the extension is never running, installed or
        // enabled, and installing it succeeds. The lambdas capture this object, so the offer must
        // not be used after it is gone.
        GnomeShellExtensionOffer::Desktop desktop;
        // Read when the offer asks, so a test may flip the flag after the offer was made.
        desktop.isGnomeOnWayland = [this] { return gnomeWithoutExtension; };
        desktop.extensionRuns = [] { return false; };
        desktop.runningShellVersion = []() -> std::optional<int> { return 45; };
        desktop.isInstalled = [](int) { return false; };
        desktop.install = [this](int, QString *) {
            calls << QStringLiteral("installGnomeShellExtension");
            return true;
        };
        desktop.isEnabled = []() -> std::optional<bool> { return false; };
        desktop.enable = [] { return true; };
        desktop.userExtensionsDisabled = [] { return false; };
        return std::make_unique<GnomeShellExtensionOffer>(preferences.defaults(), std::move(desktop));
    }
    bool accessibilityAvailable() override
    {
        calls << QStringLiteral("accessibilityAvailable");
        return accessibility;
    }
    // The desktop's switch: the offer's button records the user's choice and, when the switch
    // works, makes accessibility available.
    bool openAccessibilityPreferencePane() override
    {
        calls << QStringLiteral("openAccessibilityPreferencePane");
        accessibilityAccepted = true;
        // With a switch that does not work the choice is still recorded, but accessibility stays
        // as it was and the answer is false.
        if (accessibilitySwitchWorks)
            accessibility = true;
        return accessibilitySwitchWorks;
    }
    bool switchOnAccessibilityIfAccepted() override
    {
        calls << QStringLiteral("switchOnAccessibilityIfAccepted");
        if (accessibilityAccepted && accessibilitySwitchWorks)
            accessibility = true;
        // Answers whether the user had accepted, not whether the switch worked: accepted with a
        // broken switch gives true while accessibility is left unchanged.
        return accessibilityAccepted;
    }
    std::shared_ptr<Platform::StatusItem> makeStatusItem() override
    {
        calls << QStringLiteral("makeStatusItem");
        // A new item for each call. No reference is kept here, so its lifetime is up to the
        // caller.
        return std::make_shared<Platform::StatusItem>();
    }
    void removeStatusItem(Platform::StatusItem &) override { calls << QStringLiteral("removeStatusItem"); }
    VantryUI::StatusItemInfoProvider &statusItemInfoProvider() override { return provider; }
    VantryUI::InfoLoggerCallDetector *callDetector() override
    {
        calls << QStringLiteral("callDetector");
        return nullptr;
    }
    void installCallNotificationDelegate() override { calls << QStringLiteral("installCallNotificationDelegate"); }
    void startTimeRecapNotifier() override { calls << QStringLiteral("startTimeRecapNotifier"); }
    void startSamplingEngine(VantryUI::InfoLogger &, DatabaseStateHandler handler) override
    {
        calls << QStringLiteral("startSamplingEngine");
        databaseStateChanged = std::move(handler);
        // The handler runs before this method returns, so the caller must be ready for the
        // database state during its own start call. It must not be empty.
        databaseStateChanged(databaseProblem);
    }
    // A later attempt of the engine to open the database: problem nothing when it opened.
    void databaseAttempt(const std::optional<VantryDatabase::DatabaseProblem> &problem)
    {
        // Stored as well as reported, so a later startSamplingEngine reports the same state.
        // Before the first start there is no handler and the value is just stored.
        databaseProblem = problem;
        if (databaseStateChanged)
            databaseStateChanged(problem);
    }
    void stopSamplingEngine(VantryUI::InfoLogger &) override
    {
        calls << QStringLiteral("stopSamplingEngine");
        ++stopCount;
    }
    bool prepareEngineForShutdown(VantryUI::InfoLogger &) override
    {
        calls << QStringLiteral("prepareEngineForShutdown");
        ++prepareForShutdownCount;
        return needsFlush;
    }
    Shortcuts::ShortcutBinder &startTaskShortcutBinder() override { return binder; }
    std::unique_ptr<Shortcuts::ShortcutBinder> makeEditTaskShortcutBinder() override
    {
        calls << QStringLiteral("makeEditTaskShortcutBinder");
        // Uses the same defaults and the same simulated keyboard as `binder`. The caller owns the
        // result and must drop it before this object, which owns the keyboard.
        return std::make_unique<Shortcuts::ShortcutBinder>(preferences.defaults(), &keyboard);
    }
    void searchForOtherRunningHelpers() override { calls << QStringLiteral("searchForOtherRunningHelpers"); }
    void prepareQuickStartProvider() override { calls << QStringLiteral("prepareQuickStartProvider"); }
    void logLaunchStatistics() override { calls << QStringLiteral("logLaunchStatistics"); }
    void initializeHelper() override { calls << QStringLiteral("initializeHelper"); }
    void prepareUpdateHandler() override { calls << QStringLiteral("prepareUpdateHandler"); }
    void maybeCheckForUpdatesAfterLaunch() override { calls << QStringLiteral("maybeCheckForUpdatesAfterLaunch"); }
    void activateRetentionHeartbeat() override { calls << QStringLiteral("activateRetentionHeartbeat"); }
    double randomFraction() override { return random; }
    // The main queue runs on the fake clock, so the delayed work runs where the test can see it.
    Platform::DispatchQueue &backgroundQueue() override { return Platform::DispatchQueue::main(); }
    void dispatchFirstSyncRequest(VantryUI::DatabaseWrapper &) override { calls << QStringLiteral("dispatchFirstSyncRequest"); }
    void createAutomaticBackup(VantryUI::DatabaseWrapper &) override { calls << QStringLiteral("createAutomaticBackup"); }
    void checkForAccessibilitySuccess(const VantryUI::InfoLoggerAccessibilityStatsProvider *provider) override
    {
        // A null provider gets an entry of its own, so a test can tell whether statistics were
        // passed along.
        calls << (provider ? QStringLiteral("checkForAccessibilitySuccess") : QStringLiteral("checkForAccessibilitySuccess(null)"));
    }

    // The calls since the last look, and forget them.
    QStringList takeCalls() { return std::exchange(calls, {}); }

private:
    // Clears itself when the owner is destroyed; completeOnboarding relies on that.
    QPointer<QObject> onboardingObserverOwner;
    std::function<void()> onboardingChanged;
    DatabaseStateHandler databaseStateChanged;

    static std::atomic<int> &nextDomain()
    {
        // One counter for the whole process, shared by all test files that include this header.
        // Being atomic, reading and incrementing it is a single step.
        static std::atomic<int> counter{0};
        return counter;
    }
};
