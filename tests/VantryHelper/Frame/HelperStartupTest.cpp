#include "tests/VantryHelper/Frame/RecordingHelperServices.h"

#include "VantryHelper/Sampling/VQHelperAppDelegate.h"

#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/HelperHelper.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"
#include "Platform/AppKit/StatusItem.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/LogCapture.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;

namespace {

class HelperStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scheduler.install();
        alerts.install();
        delegate.setInfoLogger(&services.logger);
        services.logger.setShouldTrack(false);
    }
    void TearDown() override { VantryUI::DatabaseWrapper::clearSharedInstance(); }

    std::optional<int> startWith(QStringList arguments)
    {
        arguments.prepend(QStringLiteral("VantryHelper"));
        services.arguments_ = arguments;
        return delegate.awakeFromNib();
    }

    // A database wrapper of the helper's kind over a file of this test.
    void openDatabase()
    {
        VantryUI::DatabaseWrapper::Options options;
        options.path = databaseFolder.filePath(QStringLiteral("Vantry.sqlite"));
        options.withActivityWriter = true;
        options.observeExternalChanges = false;
        VantryUI::DatabaseWrapper::open(options);
    }

    QStringList delayedCalls()
    {
        QStringList delayed;
        for (const QString &call : services.takeCalls())
            if (call == u"dispatchFirstSyncRequest" || call == u"createAutomaticBackup" || call.startsWith(u"checkForAccessibilitySuccess"))
                delayed << call;
        return delayed;
    }

    Platform::FakeScheduler scheduler;
    Platform::ScriptedAlertPresenter alerts;
    RecordingHelperServices services;
    VQHelperAppDelegate delegate{&services};
    QTemporaryDir databaseFolder;
};

TEST_F(HelperStartupTest, RunsItsStepsInOrder)
{
    services.preferences.set(3600.0, VQHelperAppDelegate::relaunchIntervalKey);
    openDatabase();
    // Record the hooks in the same list as the services, where they run.
    delegate.setFrameHooks({
        [&](const QString &) { services.calls << QStringLiteral("startPathWatcher"); },
        [&](VantryUI::DatabaseWrapper &) { services.calls << QStringLiteral("setUpDatabase"); },
        [&](double) { services.calls << QStringLiteral("schedulePeriodicRelaunch"); },
        {},
        {},
        {},
    });

    EXPECT_FALSE(startWith({}));
    const QStringList expected{
        QStringLiteral("preparePreferenceHolders"),        // 1
        QStringLiteral("activateLogging"),                 // 2
        QStringLiteral("shouldStartAtLogin"),              // 5
        QStringLiteral("switchOnAccessibilityIfAccepted"), // 6
        QStringLiteral("accessibilityAvailable"),
        QStringLiteral("makeStatusItem"), // 7
        QStringLiteral("callDetector"),   // 8
        QStringLiteral("installCallNotificationDelegate"),
        QStringLiteral("startSamplingEngine"),
        QStringLiteral("startTimeRecapNotifier"),
        QStringLiteral("startPathWatcher"),             // 10
        QStringLiteral("makeEditTaskShortcutBinder"),   // 11
        QStringLiteral("setUpDatabase"),                // 12
        QStringLiteral("searchForOtherRunningHelpers"), // 13
        QStringLiteral("prepareQuickStartProvider"),
        QStringLiteral("logLaunchStatistics"),
        QStringLiteral("initializeHelper"),     // 15
        QStringLiteral("prepareUpdateHandler"), // 17
        QStringLiteral("maybeCheckForUpdatesAfterLaunch"),
        QStringLiteral("schedulePeriodicRelaunch"),   // 18
        QStringLiteral("activateRetentionHeartbeat"), // 19
    };
    EXPECT_EQ(services.takeCalls(), expected);
    EXPECT_TRUE(delegate.isRunning());
    EXPECT_EQ(delegate.currentAppBuild(), QStringLiteral("4242"));

    // 8 and 9: the delegate answers the engine and the provider; tracking starts on.
    EXPECT_EQ(services.logger.presenter(), &delegate);
    EXPECT_EQ(services.logger.infoExtractor(), &delegate);
    EXPECT_TRUE(services.logger.shouldTrack());
    EXPECT_EQ(services.provider.presenter(), &delegate);
    ASSERT_TRUE(delegate.statusItem());
    EXPECT_EQ(delegate.statusItem()->autosaveName(), QStringLiteral("info.norvaxel.VantryHelper.mainStatusItem"));
    EXPECT_EQ(delegate.statusItem()->menu(), delegate.statusMenu());
    EXPECT_EQ(delegate.statusMenu()->delegate(), &delegate);
    EXPECT_EQ(alerts.presentedCount(), 0);
}

TEST_F(HelperStartupTest, WithoutDatabaseOrIntervalTheirStepsAreSkipped)
{
    int databaseSetUps = 0;
    int relaunchSchedules = 0;
    delegate.setFrameHooks({{}, [&](VantryUI::DatabaseWrapper &) { ++databaseSetUps; }, [&](double) { ++relaunchSchedules; }, {}, {}, {}});
    services.preferences.set(-5.0, VQHelperAppDelegate::relaunchIntervalKey);
    EXPECT_FALSE(startWith({}));
    EXPECT_EQ(databaseSetUps, 0);
    EXPECT_EQ(relaunchSchedules, 0);

    // Nothing of sync or backup without a database; the accessibility check runs regardless.
    services.takeCalls();
    scheduler.advance(301s);
    EXPECT_EQ(delayedCalls(), QStringList{QStringLiteral("checkForAccessibilitySuccess")});
}

TEST_F(HelperStartupTest, CommandLineSwitches)
{
    struct Case {
        const char *name;
        QStringList arguments;
        std::optional<int> exitStatus;
        QStringList calls; // of the dumps and waits
        std::optional<QString> searchQuery;
    };
    const QString safari = QStringLiteral("com.apple.Safari");
    const QList<Case> cases{
        {"power management", {QStringLiteral("--dumpPMAssertions")}, 0, {QStringLiteral("dumpPowerManagementAssertions")}, std::nullopt},
        {"windows without identifier start normally", {QStringLiteral("--dumpApplicationWindows")}, std::nullopt, {}, std::nullopt},
        {"windows",
         {QStringLiteral("--dumpApplicationWindows"), safari},
         0,
         {QStringLiteral("wait"), QStringLiteral("dumpApplicationWindows")},
         std::nullopt},
        {"windows with a switch after",
         {QStringLiteral("--dumpApplicationWindows"), safari, QStringLiteral("-x")},
         0,
         {QStringLiteral("wait"), QStringLiteral("dumpApplicationWindows")},
         std::nullopt},
        {"windows with a query",
         {QStringLiteral("--dumpApplicationWindows"), safari, QStringLiteral("title")},
         0,
         {QStringLiteral("wait"), QStringLiteral("dumpApplicationWindows")},
         QStringLiteral("title")},
        {"icon without identifier starts normally", {QStringLiteral("--dumpApplicationIcon")}, std::nullopt, {}, std::nullopt},
        {"icon", {QStringLiteral("--dumpApplicationIcon"), safari}, 0, {QStringLiteral("dumpApplicationIcon")}, std::nullopt},
        {"only the first argument counts", {safari, QStringLiteral("--dumpPMAssertions")}, std::nullopt, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHelperServices recording;
        VQHelperAppDelegate fresh(&recording);
        fresh.setInfoLogger(&recording.logger);
        recording.arguments_ = QStringList{QStringLiteral("VantryHelper")} + c.arguments;
        Platform::LogCapture log;
        EXPECT_EQ(fresh.awakeFromNib(), c.exitStatus);
        QStringList dumpCalls;
        for (const QString &call : recording.calls)
            if (call.startsWith(u"dump") || call == u"wait")
                dumpCalls << call;
        EXPECT_EQ(dumpCalls, c.calls);
        EXPECT_EQ(fresh.isRunning(), !c.exitStatus);
        if (c.exitStatus) {
            EXPECT_TRUE(log.contains(QStringLiteral("Dump finished; exiting.")));
            EXPECT_FALSE(recording.calls.contains(QStringLiteral("makeStatusItem"))) << "nothing starts after a dump";
        }
        if (c.calls.contains(QStringLiteral("wait"))) {
            EXPECT_EQ(recording.waits, QList<Platform::Milliseconds>{3000ms});
        }
        if (c.calls.contains(QStringLiteral("dumpApplicationWindows"))) {
            EXPECT_EQ(recording.dumpedIdentifiers, QStringList{safari});
            EXPECT_EQ(recording.dumpQueries.value(0), c.searchQuery);
        }
    }
}

TEST_F(HelperStartupTest, CrashRecoveryStartsOnlyWhenTheLastRunIsOld)
{
    struct Case {
        const char *name;
        std::optional<qint64> secondsAgo;
        bool ends;
    };
    const QList<Case> cases{
        {"recent", 3600, true},
        {"just inside a day", 86399, true},
        {"a day ago", 86400, false},
        {"never recorded", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHelperServices recording;
        VQHelperAppDelegate fresh(&recording);
        fresh.setInfoLogger(&recording.logger);
        if (c.secondsAgo)
            recording.preferences.set(scheduler.now().addSecs(-*c.secondsAgo), VQHelperAppDelegate::currentDateKey);
        recording.arguments_ = {QStringLiteral("VantryHelper"), QStringLiteral("--fromCrashRecovery"),
                                QStringLiteral("--dumpPMAssertions")};
        EXPECT_EQ(fresh.awakeFromNib(), c.ends ? std::optional<int>(0) : std::nullopt);
        EXPECT_EQ(recording.waits, QList<Platform::Milliseconds>{50000ms});
        ASSERT_EQ(recording.usageEvents.size(), 1);
        EXPECT_EQ(recording.usageEvents[0].first, QStringLiteral("VQHelperAppDelegate.awakeFromNib.fromCrashRecovery"));
        EXPECT_EQ(recording.usageEvents[0].second.value(QStringLiteral("successful")), c.ends ? 0 : 1);
        EXPECT_EQ(recording.usageEvents[0].second.value(QStringLiteral("(critical)")), true);
        EXPECT_FALSE(recording.calls.contains(QStringLiteral("dumpPowerManagementAssertions"))) << "no other switch is tested";
        EXPECT_EQ(fresh.isRunning(), !c.ends);
    }
}

TEST_F(HelperStartupTest, AnotherRunningTrackerEndsTheStartUp)
{
    delegate.setSingleInstanceCheck([] { return false; });
    EXPECT_EQ(startWith({}), 0);
    EXPECT_FALSE(services.calls.contains(QStringLiteral("makeStatusItem")));
}

TEST_F(HelperStartupTest, LaunchAtLoginOffer)
{
    struct Case {
        const char *name;
        bool startsAtLogin;
        bool onboarded;
        bool suppressed;
        int button;
        bool checkBox;
        bool offered;
        bool startsAtLoginAfter;
        bool suppressedAfter;
    };
    const QList<Case> cases{
        {"already on", true, true, false, 0, false, false, true, false},
        {"before onboarding", false, false, false, 0, false, false, false, false},
        {"suppressed", false, true, true, 0, false, false, false, true},
        {"accepted", false, true, false, 0, false, true, true, false},
        {"declined and suppressed", false, true, false, 1, true, true, false, true},
        {"accepted and suppressed", false, true, false, 0, true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ScriptedAlertPresenter presenter;
        presenter.install();
        presenter.enqueueAnswer(c.button, c.checkBox);
        RecordingHelperServices recording;
        recording.startsAtLogin = c.startsAtLogin;
        recording.onboarded = c.onboarded;
        if (c.suppressed)
            recording.preferences.set(true, VQHelperAppDelegate::dontAskToLaunchAtLoginKey);
        VQHelperAppDelegate fresh(&recording);
        fresh.setInfoLogger(&recording.logger);
        fresh.awakeFromNib();
        ASSERT_EQ(presenter.presentedCount(), c.offered ? 1 : 0);
        if (c.offered) {
            const auto &shown = presenter.last();
            EXPECT_EQ(shown.style, Platform::Alert::Style::Warning);
            EXPECT_EQ(shown.messageText, QStringLiteral("Would you like to have the Vantry tracker app launch automatically at login?"));
            EXPECT_EQ(shown.informativeText, QStringLiteral("Vantry can only track your activities while the tracker app is running."));
            EXPECT_EQ(shown.buttonTitles, (QStringList{QStringLiteral("Launch at Login"), QStringLiteral("Don't start automatically")}));
            EXPECT_TRUE(shown.showsSuppressionButton);
            EXPECT_FALSE(shown.initialSuppressionState);
        }
        EXPECT_EQ(recording.startsAtLogin, c.startsAtLoginAfter);
        EXPECT_EQ(recording.preferences.getBool(VQHelperAppDelegate::dontAskToLaunchAtLoginKey).value_or(false), c.suppressedAfter);
    }
}

TEST_F(HelperStartupTest, AccessibilityOffer)
{
    const QString confirmation = QStringLiteral("Accessibility support is now on for your applications.");
    const QString failure = QStringLiteral("Vantry could not switch on accessibility support.");
    struct Case {
        const char *name;
        bool available;
        bool onboarded;
        bool acceptedBefore;
        bool switchWorks;
        int button;
        bool checkBox;
        bool offered;
        bool switchesOn;
        QString afterwards; // the second alert's message, when there is one
        bool availableAfter;
    };
    const QList<Case> cases{
        {"permission given", true, true, false, true, 0, false, false, false, {}, true},
        {"before onboarding", false, false, false, true, 0, false, false, false, {}, false},
        {"switch on", false, true, false, true, 0, false, true, true, confirmation, true},
        {"switch on, suppressed", false, true, false, true, 0, true, true, true, confirmation, true},
        {"switch fails", false, true, false, false, 0, false, true, true, failure, false},
        {"continue anyway, suppressed", false, true, false, true, 1, true, true, false, {}, false},
        // Something turned the switch off since the user asked for it: on again, no offer.
        {"accepted before", false, true, true, true, 0, false, false, false, {}, true},
        {"accepted before, switch fails", false, true, true, false, 0, false, false, false, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Platform::ScriptedAlertPresenter presenter;
        presenter.install();
        RecordingHelperServices recording;
        recording.startsAtLogin = true; // no launch-at-login offer in the way
        recording.accessibility = c.available;
        recording.onboarded = c.onboarded;
        recording.accessibilityAccepted = c.acceptedBefore;
        recording.accessibilitySwitchWorks = c.switchWorks;
        presenter.enqueueAnswer(c.button, c.checkBox);
        VQHelperAppDelegate fresh(&recording);
        fresh.setInfoLogger(&recording.logger);
        EXPECT_FALSE(fresh.awakeFromNib());
        EXPECT_TRUE(fresh.isRunning()) << "start-up continues in every case";
        ASSERT_EQ(presenter.presentedCount(), (c.offered ? 1 : 0) + (c.afterwards.isEmpty() ? 0 : 1));
        if (c.offered) {
            const auto &shown = presenter.presented().first();
            EXPECT_EQ(shown.style, Platform::Alert::Style::Warning);
            EXPECT_EQ(shown.messageText,
                      QStringLiteral("To track your work, Vantry needs your desktop’s accessibility support for applications."));
            EXPECT_EQ(
                shown.informativeText,
                QStringLiteral(
                    "Would you like to switch it on? Your applications then show Vantry their window titles, documents and web pages."));
            EXPECT_EQ(shown.buttonTitles, (QStringList{QStringLiteral("Switch On Accessibility"), QStringLiteral("Continue Anyway")}));
            EXPECT_TRUE(shown.showsSuppressionButton);
        }
        if (!c.afterwards.isEmpty()) {
            const auto &told = presenter.last();
            EXPECT_EQ(told.messageText, c.afterwards);
            EXPECT_FALSE(told.informativeText.isEmpty());
            EXPECT_EQ(told.buttonTitles, QStringList{QStringLiteral("OK")});
            EXPECT_FALSE(told.showsSuppressionButton);
        }
        if (c.afterwards == confirmation) {
            EXPECT_TRUE(presenter.last().informativeText.contains(QStringLiteral("restart"))) << "running applications need a restart";
        }
        EXPECT_EQ(recording.calls.contains(QStringLiteral("openAccessibilityPreferencePane")), c.switchesOn);
        EXPECT_EQ(recording.preferences.getBool(VQHelperAppDelegate::dontNotifyAboutDisabledAccessibilityAPIKey).value_or(false),
                  c.checkBox);
        EXPECT_EQ(recording.accessibility, c.availableAfter);
        // The switch is renewed before the first sample.
        const QStringList &calls = recording.calls;
        EXPECT_LT(calls.indexOf(QStringLiteral("switchOnAccessibilityIfAccepted")), calls.indexOf(QStringLiteral("startSamplingEngine")));
        EXPECT_LT(calls.indexOf(QStringLiteral("openAccessibilityPreferencePane")), calls.indexOf(QStringLiteral("startSamplingEngine")));

        // The next start asks again only when the user neither suppressed the offer nor
        // accepted it. A new session may begin with the switch off; the start turns it on.
        Platform::ScriptedAlertPresenter next;
        next.install();
        next.setDefaultAnswer({1, std::nullopt});
        recording.accessibility = false;
        recording.calls.clear();
        VQHelperAppDelegate again(&recording);
        again.setInfoLogger(&recording.logger);
        again.awakeFromNib();
        const bool askedAgain = c.onboarded && !c.checkBox && !c.switchesOn && !c.acceptedBefore;
        EXPECT_EQ(next.presentedCount(), askedAgain ? 1 : 0);
        EXPECT_EQ(recording.accessibility, (c.switchesOn || c.acceptedBefore) && c.switchWorks);
    }
}

// Nobody may be there to answer (a login without the user at the screen): the start goes on and
// the tracker records while the questions wait, one at a time, and an answer given later still
// takes effect.
TEST_F(HelperStartupTest, QuestionsWaitForTheirAnswersWithoutHoldingUpTheStart)
{
    Platform::ScriptedAlertPresenter presenter;
    presenter.install();
    presenter.setHoldsSheets(true);
    // What the user will answer: "Launch at Login", then "Continue Anyway" with the box checked.
    presenter.enqueueAnswer(0);
    presenter.enqueueAnswer(1, true);
    RecordingHelperServices recording;
    recording.startsAtLogin = false;
    recording.onboarded = true;
    recording.accessibility = false;
    VQHelperAppDelegate fresh(&recording);
    fresh.setInfoLogger(&recording.logger);

    EXPECT_FALSE(fresh.awakeFromNib());
    EXPECT_TRUE(fresh.isRunning());
    EXPECT_TRUE(recording.calls.contains(QStringLiteral("startSamplingEngine"))) << "recording starts with the question open";
    EXPECT_TRUE(recording.logger.shouldTrack());
    ASSERT_EQ(presenter.presentedCount(), 1) << "one question at a time";
    EXPECT_EQ(presenter.last().messageText, QStringLiteral("Would you like to have the Vantry tracker app launch automatically at login?"));
    EXPECT_EQ(presenter.last().window, nullptr) << "a window of its own, not a sheet on another";
    EXPECT_FALSE(recording.startsAtLogin);

    // The answers come later, each question after the one before.
    presenter.completePendingSheets();
    EXPECT_TRUE(recording.startsAtLogin);
    ASSERT_EQ(presenter.presentedCount(), 2) << "the Accessibility offer follows the answer";
    EXPECT_EQ(presenter.last().messageText,
              QStringLiteral("To track your work, Vantry needs your desktop’s accessibility support for applications."));
    EXPECT_EQ(recording.preferences.getBool(VQHelperAppDelegate::dontNotifyAboutDisabledAccessibilityAPIKey), true);
    EXPECT_FALSE(recording.calls.contains(QStringLiteral("openAccessibilityPreferencePane")));
}

// A first session: the main application starts the tracker before the user has gone through
// onboarding, so the start asks nothing. The questions come once onboarding completes there, one
// window at a time, while the tracker goes on recording; they are not asked twice.
TEST_F(HelperStartupTest, TheFirstSessionAsksItsQuestionsWhenOnboardingCompletes)
{
    Platform::ScriptedAlertPresenter presenter;
    presenter.install();
    presenter.setHoldsSheets(true);
    presenter.setDefaultAnswer({1, std::nullopt});
    RecordingHelperServices recording;
    recording.startsAtLogin = false;
    recording.onboarded = false;
    recording.accessibility = false;
    recording.gnomeWithoutExtension = true;
    VQHelperAppDelegate fresh(&recording);
    fresh.setInfoLogger(&recording.logger);
    EXPECT_FALSE(fresh.awakeFromNib());
    EXPECT_EQ(presenter.presentedCount(), 0) << "nothing is asked before onboarding";
    recording.takeCalls();

    recording.completeOnboarding();
    const QStringList questions{
        QStringLiteral("Would you like to have the Vantry tracker app launch automatically at login?"),
        QStringLiteral("To track your work, Vantry needs your desktop’s accessibility support for applications."),
        QStringLiteral("To track your windows on GNOME, Vantry needs its GNOME Shell extension."),
    };
    for (qsizetype i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(presenter.presentedCount(), i + 1) << "the next question follows the answer to the one before";
        EXPECT_EQ(presenter.pendingSheetCount(), 1) << "one window at a time";
        EXPECT_EQ(presenter.last().messageText, questions.at(i));
        EXPECT_EQ(presenter.last().window, nullptr);
        EXPECT_TRUE(recording.logger.shouldTrack());
        presenter.completeNextPendingSheet();
    }
    EXPECT_EQ(presenter.presentedCount(), questions.size());
    EXPECT_FALSE(recording.takeCalls().contains(QStringLiteral("startSamplingEngine"))) << "recording went on; nothing started again";

    // Onboarding again (from the main application's menu) asks nothing new.
    recording.completeOnboarding();
    EXPECT_EQ(presenter.presentedCount(), questions.size());
}

// The tracker cannot open its database: the tray says so and why, a desktop notification says it
// once, and the commands that need the database are off. Once the database opens (the engine
// tries again), the tracker sets it up as its start would have, and the tray says it records.
TEST_F(HelperStartupTest, ADatabaseThatCannotBeOpenedIsToldUntilItOpens)
{
    Platform::SimulatedNotificationCenter notifications;
    Platform::UserNotificationCenter::setCurrent(&notifications);
    const VantryDatabase::DatabaseProblem damaged{QStringLiteral("/home/u/.local/share/Vantry/Vantry.sqlite"),
                                                  QStringLiteral("The file is damaged or is not a Vantry database.")};
    services.databaseProblem = damaged;
    int databaseSetUps = 0;
    delegate.setFrameHooks({{}, [&](VantryUI::DatabaseWrapper &) { ++databaseSetUps; }, {}, {}, {}, {}});
    EXPECT_FALSE(startWith({}));
    EXPECT_TRUE(delegate.isRunning());

    const auto enabled = [&](const QString &action) {
        for (const auto &item : delegate.statusMenu()->items())
            if (item->actionName() == action)
                return delegate.validateMenuItem(*item);
        ADD_FAILURE() << "no item for " << action.toStdString();
        return false;
    };
    const QString notRecording = QStringLiteral("Not recording: Vantry cannot open its database");
    EXPECT_EQ(delegate.statusItem()->toolTip(), notRecording + u'\n' + damaged.reason);
    EXPECT_EQ(delegate.statusItem()->image().symbolName(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_EQ(delegate.taskStatusMenuItem()->title(), notRecording);
    EXPECT_EQ(delegate.productivityScoreMenuItem()->title(), damaged.reason);
    EXPECT_FALSE(delegate.productivityScoreMenuItem()->isHidden());
    for (const QString &action : {QStringLiteral("startTask:"), QStringLiteral("editRunningOrLatestTask:")})
        EXPECT_FALSE(enabled(action)) << action.toStdString();
    EXPECT_EQ(databaseSetUps, 0);
    ASSERT_EQ(notifications.shown().size(), 1);
    const auto told = notifications.shown().first().request;
    EXPECT_EQ(told.identifier, VQHelperAppDelegate::databaseProblemNotificationIdentifier);
    EXPECT_EQ(told.content.title, QStringLiteral("Vantry is not recording"));
    EXPECT_TRUE(told.content.body.contains(damaged.path)) << told.content.body.toStdString();
    EXPECT_TRUE(told.content.body.contains(damaged.reason)) << told.content.body.toStdString();

    // The engine tries again and again: the notification is not repeated.
    services.databaseAttempt(damaged);
    services.databaseAttempt(damaged);
    EXPECT_EQ(notifications.shown().size(), 1);

    // The user put a good database in place.
    openDatabase();
    services.databaseAttempt(std::nullopt);
    EXPECT_EQ(databaseSetUps, 1);
    EXPECT_EQ(notifications.withdrawn(), QStringList{VQHelperAppDelegate::databaseProblemNotificationIdentifier});
    EXPECT_EQ(delegate.statusItem()->toolTip(), QStringLiteral("Tracking your activities"));
    EXPECT_EQ(delegate.statusItem()->image().symbolName(), QStringLiteral("clock"));
    EXPECT_TRUE(enabled(QStringLiteral("startTask:")));
    services.databaseAttempt(std::nullopt);
    EXPECT_EQ(databaseSetUps, 1) << "set up once";
    Platform::UserNotificationCenter::setCurrent(nullptr);
}

TEST_F(HelperStartupTest, AnAnswerAfterTheTrackerWentChangesNothing)
{
    Platform::ScriptedAlertPresenter presenter;
    presenter.install();
    presenter.setHoldsSheets(true);
    presenter.setDefaultAnswer({0, true});
    RecordingHelperServices recording;
    recording.startsAtLogin = false;
    recording.onboarded = true;
    {
        VQHelperAppDelegate gone(&recording);
        gone.setInfoLogger(&recording.logger);
        gone.awakeFromNib();
        ASSERT_EQ(presenter.pendingSheetCount(), 1);
    }
    presenter.completePendingSheets();
    EXPECT_FALSE(recording.startsAtLogin);
    EXPECT_FALSE(recording.preferences.getBool(VQHelperAppDelegate::dontAskToLaunchAtLoginKey));
}

TEST_F(HelperStartupTest, DelayedWorkRunsAtItsTimes)
{
    struct Case {
        const char *name;
        std::optional<double> initialSyncDelay;
        double random;
        Platform::Milliseconds firstSyncAt;
    };
    const QList<Case> cases{
        {"unset", std::nullopt, 0.0, 15000ms},
        {"zero", 0.0, 0.999, 15999ms},
        {"forty", 40.0, 0.5, 40500ms},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Platform::FakeScheduler clock;
        clock.install();
        openDatabase();
        RecordingHelperServices recording;
        recording.random = c.random;
        if (c.initialSyncDelay)
            recording.preferences.set(*c.initialSyncDelay, VQHelperAppDelegate::initialSyncDelayKey);
        VQHelperAppDelegate fresh(&recording);
        fresh.setInfoLogger(&recording.logger);
        fresh.awakeFromNib();
        recording.takeCalls();

        auto delayed = [&] {
            QStringList calls;
            for (const QString &call : recording.takeCalls())
                if (call == u"dispatchFirstSyncRequest" || call == u"createAutomaticBackup" || call.startsWith(u"checkForAccessibility"))
                    calls << call;
            return calls;
        };
        clock.advance(c.firstSyncAt - 1ms);
        EXPECT_TRUE(delayed().isEmpty());
        clock.advance(1ms);
        EXPECT_EQ(delayed(), QStringList{QStringLiteral("dispatchFirstSyncRequest")});
        clock.advance(270000ms - c.firstSyncAt - 1ms);
        EXPECT_TRUE(delayed().isEmpty());
        clock.advance(1ms);
        EXPECT_EQ(delayed(), QStringList{QStringLiteral("createAutomaticBackup")});
        clock.advance(30000ms - 1ms);
        EXPECT_TRUE(delayed().isEmpty());
        clock.advance(1ms);
        EXPECT_EQ(delayed(), QStringList{QStringLiteral("checkForAccessibilitySuccess")});
        clock.advance(24h);
        EXPECT_TRUE(delayed().isEmpty()) << "each runs once";
        VantryUI::DatabaseWrapper::clearSharedInstance();
    }
}

TEST_F(HelperStartupTest, TheDelayedWorkAsksForTheDatabaseWhenItRuns)
{
    // A wrapper that is gone by the time the sync or backup is due leaves them without effect.
    openDatabase();
    startWith({});
    VantryUI::DatabaseWrapper::clearSharedInstance();
    services.takeCalls();
    scheduler.advance(301s);
    EXPECT_EQ(delayedCalls(), QStringList{QStringLiteral("checkForAccessibilitySuccess")});
}

TEST_F(HelperStartupTest, FollowsTheThemeAndTheFrameworksNotifications)
{
    startWith({});
    scheduler.runPending();
    ASSERT_TRUE(delegate.statusItem());

    // The theme change refreshes the item through the provider (which sets its image).
    delegate.statusItem()->setImage(Platform::SymbolImage());
    Platform::DistributedNotificationCenter::defaultCenter().post(VQHelperAppDelegate::interfaceThemeChangedNotification);
    QCoreApplication::processEvents();
    scheduler.runPending();
    EXPECT_FALSE(delegate.statusItem()->image().isNull());

    // The start-task request opens the start editor path: it refreshes the item's visibility.
    services.preferences.setStatusItemVisible(false);
    Platform::NotificationCenter::defaultCenter().post(VantryUI::OngoingTaskActivityManager::startTaskRequestedNotification);
    EXPECT_FALSE(delegate.statusItem()->isVisible());
    services.preferences.setStatusItemVisible(true);

    // A full state reload binds the shortcut anew.
    services.preferences.setStartTaskShortcut(
        QVariantMap{{QStringLiteral("keyCode"), int(Qt::Key_T)}, {QStringLiteral("modifierFlags"), 1 << 20}});
    Platform::NotificationCenter::defaultCenter().post(VantryUI::HelperHelper::FullStateReloadNotification);
    EXPECT_EQ(services.keyboard.registeredShortcuts().size(), 2);
}

} // namespace

TEST_F(HelperStartupTest, ASelfRelaunchGoesOnWithThePauseItWasIn)
{
    struct Case {
        const char *name;
        std::optional<std::optional<qint64>> carriedSecondsFromNow; // none: no carried pause
        bool tracking;
        std::optional<qint64> resumesInSeconds;
    };
    const Case cases[] = {
        {"NoCarriedPause", std::nullopt, true, std::nullopt},
        {"TimedPause", std::optional<qint64>(1800), false, 1800},
        {"PauseWithoutEnd", std::optional<qint64>(), false, std::nullopt},
        {"PauseThatRanOut", std::optional<qint64>(-5), true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VQHelperAppDelegate relaunched{&services};
        relaunched.setInfoLogger(&services.logger);
        int trackingChanges = 0;
        VQHelperAppDelegate::FrameHooks hooks;
        hooks.takeCarriedPause = [&]() -> std::optional<std::optional<QDateTime>> {
            if (!c.carriedSecondsFromNow)
                return std::nullopt;
            if (!*c.carriedSecondsFromNow)
                return std::optional<QDateTime>();
            return scheduler.now().addSecs(**c.carriedSecondsFromNow);
        };
        hooks.trackingStateChanged = [&] { ++trackingChanges; };
        relaunched.setFrameHooks(hooks);
        services.arguments_ = {QStringLiteral("VantryHelper")};
        ASSERT_EQ(relaunched.awakeFromNib(), std::nullopt);
        EXPECT_EQ(services.logger.shouldTrack(), c.tracking);
        if (c.resumesInSeconds) {
            ASSERT_TRUE(relaunched.resumeTrackingFireDate());
            EXPECT_EQ(scheduler.now().secsTo(*relaunched.resumeTrackingFireDate()), *c.resumesInSeconds);
            scheduler.advance(std::chrono::seconds(*c.resumesInSeconds));
            EXPECT_TRUE(services.logger.shouldTrack()) << "the pause still ends at its time";
        } else {
            EXPECT_FALSE(relaunched.resumeTrackingFireDate());
        }
        EXPECT_EQ(trackingChanges > 0, !c.tracking) << "the relauncher hears of every pause";
        relaunched.applicationWillTerminate(Platform::Application::shared());
    }
}
