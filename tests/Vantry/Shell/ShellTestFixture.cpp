/*
 * Builds the surroundings the shell tests run in: a scheduler moved by hand, a recording
 * workspace, faked application services, and an application object with its delegate. Many fakes
 * add a line to calls, and usage events go to events; the query helpers filter both. SetUp does
 * not launch, so a test can still change preferences or services before it calls launch(). The
 * database and the sync coordinator are made on request and reach the program through the
 * services. TearDown removes the delegate while the fakes still exist and then puts the standard
 * services back.
 */
#include "ShellTestFixture.h"

#include "Vantry/MainWindow/PendingInitialDateRange.h"
#include "Vantry/Shell/SampleCategories.h"

#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

namespace {
// The folder for files the tests write. If the variable is not set this is empty, and QDir then
// resolves names against the working directory.
QString testRoot()
{
    return qEnvironmentVariable("VANTRY_TEST_ROOT");
}
} // namespace

VantryLegacy::RunningHelper runningHelper(qint64 pid, const std::optional<QString> &version)
{
    // An executable that exists, as a running helper's always does.
    return {pid, QCoreApplication::applicationFilePath(), version};
}

void ShellTestFixture::SetUp()
{
    // Both are in place before the application exists, so work scheduled or addresses opened while
    // it is built already go to them.
    scheduler.install();
    workspace.install();
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events.append(event); });
    VantryLegacy::MainAppPreferences &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    // The shared preferences outlast a single test, so whatever the previous one stored is removed
    // here.
    for (const QString &key : preferences.defaults().allKeys())
        preferences.removeObject(key);
    PendingInitialDateRange::resetForTesting();
    // These flags are static and would otherwise carry over from one test to the next.
    SampleCategories::sampleProjectsCreated = false;
    SampleCategories::sampleFiltersCreated = false;

    // Starting from the standard services keeps those that are not replaced below. The
    // replacements capture this fixture, so they must not stay installed longer than it lives.
    MainApplicationServices s = MainApplicationServices::standard();
    s.helpers.registerHelper = [this] {
        calls << QStringLiteral("registerHelper");
        return true;
    };
    s.helpers.startHelper = [this] {
        calls << QStringLiteral("startHelper");
        return true;
    };
    // Returns the list as it is at the time of the call, so a test can change runningHelpers at
    // any point.
    s.helpers.runningHelpers = [this] {
        calls << QStringLiteral("runningHelpers");
        return runningHelpers;
    };
    s.helpers.terminateHelper = [this](const VantryLegacy::RunningHelper &helper) {
        calls << QStringLiteral("terminateHelper:%1").arg(helper.processIdentifier);
        return true;
    };
    s.helpers.migrateInvalidHelperLoginItems = [this] {
        calls << QStringLiteral("migrateLoginItems");
        return migrationResult;
    };
    s.helpers.activateLogging = [this] { calls << QStringLiteral("activateLogging"); };
    s.helpers.activateRetentionHeartbeat = [this] { calls << QStringLiteral("activateRetentionHeartbeat"); };
    s.helpers.installDateRangeErrorLogger = [this] { calls << QStringLiteral("installDateRangeErrorLogger"); };
    // Looks the pointer up on each call: it is null until openDatabase() has run, and a database
    // opened after launch() is still found.
    s.data.database = [this] { return m_database.get(); };
    s.data.generateSampleDataIfNeeded = [this] { calls << QStringLiteral("generateSampleData"); };
    s.data.createSampleProjects = [this](VantryDatabase::DatabaseMutator &) { calls << QStringLiteral("createSampleProjects"); };
    s.data.createSampleFilters = [this](VantryDatabase::DatabaseMutator &) { calls << QStringLiteral("createSampleFilters"); };
    s.screens.updateLastLaunchedVersionNumbers = [this] { calls << QStringLiteral("updateLastLaunchedVersionNumbers"); };
    s.updates.touchUpdateHandler = [this] { calls << QStringLiteral("touchUpdateHandler"); };
    s.updates.prepareInAppNotificationCheck = [](const QString &) { return MainApplicationServices::InAppNotificationInputs{}; };
    s.updates.setNotificationsListURL = [this](const QUrl &url) {
        calls << QStringLiteral("notificationsList:") + url.toString(QUrl::FullyEncoded);
    };
    s.updates.setShowsNotificationsOnFirstLaunch = [](bool) {};
    s.updates.checkForNotifications = [this] { calls << QStringLiteral("checkForNotifications"); };
    s.site.createSupportRequest = [this](const std::optional<QString> &, const std::optional<QString> &, const QStringList &,
                                         const std::optional<QString> &) { calls << QStringLiteral("createSupportRequest"); };
    s.screens.showAboutWindow = [this] { calls << QStringLiteral("showAboutWindow"); };
    s.links.importBackupFiles = [this](const QStringList &paths) { calls << QStringLiteral("importBackupFiles:") + paths.join(u','); };
    // The welcome screen has tests of its own; here it would only add its usage events.
    s.screens.welcomeViewObservable = [] { return Rx::Observable<std::shared_ptr<QWidget>>::empty(); };
    MainApplicationServices::install(std::move(s));

    // The application is made the shared one before the delegate is built, so code that asks for
    // it during construction gets this one.
    m_application = std::make_unique<Platform::Application>();
    Platform::Application::setShared(m_application.get());
    m_delegate = std::make_unique<AppDelegate>();
    m_application->setDelegate(m_delegate.get());
}

void ShellTestFixture::TearDown()
{
    // Detached first, so that the application does not keep a pointer to a deleted delegate.
    m_application->setDelegate(nullptr);
    m_delegate.reset();
    // Windows and controllers dropped with deleteLater go now, while the fakes still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Platform::Application::setShared(nullptr);
    m_application.reset();
    // Released only after the delegate, as the services hand out raw pointers to both objects.
    m_database.reset();
    m_syncCoordinator.reset();
    MainApplicationServices::install(MainApplicationServices::standard());
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
    // Closes the windows that are still there, so that they do not stay open into the next test.
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
}

void ShellTestFixture::launch()
{
    m_application->finishLaunching();
}

void ShellTestFixture::advance(std::chrono::milliseconds delta)
{
    scheduler.advance(delta);
}

// Takes turns between the scheduler's queue and Qt's events until the condition holds. The timeout
// runs in real time, whatever the scheduler's clock says. The condition is tested before the
// timeout, so one that comes true in the last turn still counts.
bool ShellTestFixture::waitForMainQueue(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        scheduler.runPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Opens the database on the first call and returns the same one for the rest of the test.
VantryDatabase::PotentiallyMutableDatabase &ShellTestFixture::openDatabase()
{
    if (!m_database) {
        // Counts over all tests in the process, so each database gets a file of its own:
        // shell-1.sqlite, then shell-2.sqlite.
        static int counter = 0;
        VantryDatabase::Database::Options options;
        options.path = QDir(testRoot()).filePath(QStringLiteral("shell-%1.sqlite").arg(++counter));
        options.observeExternalChanges = false;
        m_database = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
    }
    return *m_database;
}

// Replaces the coordinator of an earlier call, so a reference from that call is no longer valid. A
// null address stands for no service being configured.
VantryDatabase::SyncCoordinator &ShellTestFixture::useSyncService(const QString &address)
{
    VantryDatabase::SyncSettings settings(address, QDir(testRoot()).filePath(QStringLiteral("account.json")));
    settings.setAccountStorage(VantryDatabase::SyncSettings::AccountStorage::fileOnly);
    m_syncCoordinator = std::make_unique<VantryDatabase::SyncCoordinator>(settings);
    services().data.syncCoordinator = [this] { return m_syncCoordinator.get(); };
    return *m_syncCoordinator;
}

QStringList ShellTestFixture::eventNames() const
{
    QStringList names;
    for (const auto &event : events)
        names << event.name;
    return names;
}

// Matches the whole name and returns copies in the order recorded, so the result does not change
// when more events arrive.
QList<VantryLegacy::AnalyticsEvent> ShellTestFixture::eventsNamed(const QString &name) const
{
    QList<VantryLegacy::AnalyticsEvent> found;
    for (const auto &event : events)
        if (event.name == name)
            found << event;
    return found;
}

// Works on prefixes because some entries carry arguments after a colon: terminateHelper finds
// terminateHelper:42.
QStringList ShellTestFixture::callsStartingWith(const QString &prefix) const
{
    QStringList found;
    for (const QString &call : calls)
        if (call.startsWith(prefix))
            found << call;
    return found;
}

// Has to come after SetUp, which clears the preferences, and before launch() if launching is to
// see it. The same goes for the run count below.
void ShellTestFixture::markOnboardingCompleted(bool completed)
{
    VantryLegacy::MainAppPreferences::sharedInstance().setOnboardingHasCompleted(completed);
}

void ShellTestFixture::setStoredRunCount(qint64 count)
{
    VantryLegacy::MainAppPreferences::sharedInstance().set(count, QStringLiteral("runCount"));
}
