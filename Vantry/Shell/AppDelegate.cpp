/*
 * Steers the application from launch to exit. Start-up secures the settings files, gets the
 * tracker running, picks the first window and then handles links that arrived too early. The
 * onboarding and main windows take turns, and the next one is shown before the previous controller
 * is dropped. The preferences window, its panes and the menu are made on first use and kept. Most
 * of the actual work sits behind one services object, so what matters here is order and
 * conditions.
 */
#include "Vantry/Shell/AppDelegate.h"

#include "Vantry/ActivityLists/ProjectRuleOrderViewController.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/UnusableDatabase.h"
#include "Vantry/Preferences/AdvancedPreferencesViewController.h"
#include "Vantry/Preferences/BillingPreferencesViewController.h"
#include "Vantry/Preferences/CalendarPreferencesViewController.h"
#include "Vantry/Preferences/ExclusionsPreferencesViewController.h"
#include "Vantry/Preferences/GeneralPreferencesViewController.h"
#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"
#include "Vantry/Preferences/MenuItemPreferencesViewController.h"
#include "Vantry/Preferences/PreferencesWindowControllerWithUndo.h"
#include "Vantry/Preferences/SyncPreferencesController.h"
#include "Vantry/Shell/ClosableWindowController.h"
#include "Vantry/Shell/GetURLCommand.h"
#include "Vantry/Shell/MainApplicationServices.h"
#include "Vantry/Shell/OnboardingWindowControllerV2.h"
#include "Vantry/Shell/SampleCategories.h"

#include "Frameworks/Packages/MoveToApplications/MoveToApplications.h"
#include "Frameworks/Packages/SoftwareUpdate/Updater.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/FiltersHolder.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/AppKit/Alert.h"
#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/MenuItem.h"
#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLoggingCategory>
#include <QScreen>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

#include <cmath>

Q_LOGGING_CATEGORY(lcAppDelegate, "vantry.shell")

using namespace std::chrono_literals;
using VantryLegacy::AnalyticsWrapper;
using VantryLegacy::MainAppPreferences;

namespace {

const QString kRunCountKey = QStringLiteral("runCount");
const QString kSearchForExistingSampleEntitiesKey = QStringLiteral("AppDelegate.searchForExistingSampleEntities");
const QString kDoNotCheckForUpdatesWhenContactingSupportKey = QStringLiteral("AppDelegate.doNotCheckForUpdatesWhenContactingSupport");

MainApplicationServices &services()
{
    return MainApplicationServices::current();
}

// May be null when no database is open, so code that uses the result directly has to test it
// first.
VantryDatabase::PotentiallyMutableDatabase *sharedDatabase()
{
    return services().data.database();
}

// Logs with full sampling and the critical flag. The milestones of the first onboarding go through
// here; other events call logEvent() themselves.
void logCritical(const QString &name, const QVariantMap &attributes = {})
{
    AnalyticsWrapper::logEvent(name, attributes, AnalyticsWrapper::SamplingFrequency::always, VantryLegacy::AnalyticsFlag::critical);
}

} // namespace

// The main window comes and goes, so the lambda looks it up at the moment of an error instead of
// keeping a pointer. Capturing this is sound because the presenter is a member and ends with the
// delegate.
AppDelegate::AppDelegate()
    : m_errorPresenter([this]() -> QWidget * { return m_mainWindowController ? m_mainWindowController->window() : nullptr; })
{
}

AppDelegate::~AppDelegate()
{
    // The window goes before the panes whose views it shows.
    m_preferencesController.reset();
    // The panes exist only if the preferences were asked for during this run.
    if (m_preferencesControllerPanes)
        qDeleteAll(*m_preferencesControllerPanes);
    // Deleted at once, unlike in the drop methods, which wait for the event loop. Either pointer
    // may be null, and deleting null does nothing.
    delete m_onboardingController.data();
    delete m_mainWindowController.data();
}

// Gives null while there is no application object yet, or when its delegate is of another type, so
// callers have to test the result.
AppDelegate *AppDelegate::shared()
{
    Platform::Application *application = Platform::Application::sharedIfCreated();
    return application ? dynamic_cast<AppDelegate *>(application->delegate()) : nullptr;
}

// MARK: - Launching

void AppDelegate::awakeFromNib()
{
    m_errorPresenter.install();
    // Has to come before the two sharedInstance() calls below, which bring the settings objects to
    // life. A restore is merely noted here; the user hears of it once a first window has been
    // chosen.
    backUpDefaultsDomains();
    MainAppPreferences::sharedInstance();
    VantryLegacy::HelperPreferences::sharedInstance();
    services().helpers.activateLogging();
    services().helpers.installDateRangeErrorLogger();
}

void AppDelegate::presentRestoredPreferences()
{
    if (!m_restoredPreferences)
        return;
    // Cleared before the alert opens, so one restore leads to one alert however often this is
    // called.
    m_restoredPreferences = false;
    Platform::Alert alert;
    alert.setAlertStyle(Platform::Alert::Style::Warning);
    alert.setMessageText(VTR("Your settings were restored", "Alert title: the preferences file was damaged and its copy was used."));
    alert.setInformativeText(VTR("Vantry could not read its settings file, so it uses the copy it kept when it last started. "
                                 "Changes made to settings since then are lost. The damaged file was kept next to it.",
                                 "Alert text: the preferences file was damaged and its copy was used."));
    // During onboarding there is no main window, and the alert is then shown without one.
    QWidget *window = m_mainWindowController ? m_mainWindowController->window() : nullptr;
    alert.beginSheetModal(window, {});
}

void AppDelegate::presentUnusableDatabase()
{
    const std::optional<UnusableDatabase> failure = UnusableDatabase::current();
    if (!failure)
        return;
    Platform::Alert alert;
    alert.setAlertStyle(Platform::Alert::Style::Critical);
    alert.setMessageText(failure->messageText());
    alert.setInformativeText(failure->informativeText());
    QWidget *window = m_mainWindowController ? m_mainWindowController->window() : nullptr;
    alert.beginSheetModal(window, {});
}

void AppDelegate::backUpDefaultsDomains()
{
    for (const QString &domain : {MainAppPreferences::defaultsDomainName, VantryLegacy::HelperPreferences::defaultsDomainName}) {
        // Before anything reads a setting: a damaged file would otherwise read as a first start.
        if (VantryLegacy::PreferencesHolder::restoreDamagedDefaultsDomain(domain)) {
            m_restoredPreferences = true;
            // A file that was just put back from its copy needs no new copy in this run.
            continue;
        }
        // Copying an intact file happens in the background so that launch does not wait for it.
        // The lambda takes the name by value because the loop variable is gone by the time it
        // runs.
        Platform::DispatchQueue::global(Platform::QualityOfService::Utility).async([domain] {
            VantryLegacy::PreferencesHolder::backUpDefaultsDomain(domain);
        });
    }
}

void AppDelegate::applicationWillFinishLaunching(Platform::Application &)
{
    // Windows never become tabs here and there is no touch bar, so only the prompt remains;
    // get-URL events reach handleGetURLEvent through the program's entry points.
    MoveToApplications::MoveToApplications::promptIfNeeded();
}

void AppDelegate::applicationDidFinishLaunching(Platform::Application &)
{
    MainApplicationServices &s = services();
    s.helpers.registerHelper();

    if (sharedDatabase()) {
        try {
            s.data.generateSampleDataIfNeeded();
        } catch (...) {
            // Sample data is a courtesy; a failure leaves the user's own data as it is.
        }
    }

    // The migration runs before the list of helpers is taken. After a migration, the helpers found
    // are stopped and one new one is started: two running helpers become one. Without a migration
    // a helper is started only if none was found, so a running tracker is left undisturbed.
    const bool migrated = s.helpers.migrateInvalidHelperLoginItems();
    const QList<VantryLegacy::RunningHelper> helpers = findCurrentGenerationHelpers();
    if (migrated) {
        for (const VantryLegacy::RunningHelper &helper : helpers)
            s.helpers.terminateHelper(helper);
        s.helpers.startHelper();
    } else if (helpers.isEmpty()) {
        s.helpers.startHelper();
    }

    s.helpers.activateRetentionHeartbeat();

    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    // Counts the launches before this one: 0 on the first, 1 on the second. The raised count is
    // stored after the window has been chosen, and the decisions below use this local value, so
    // they agree on which launch this is.
    const qint64 storedRunCount = preferences.getInt(kRunCountKey).value_or(0);

    chooseFirstWindow(storedRunCount);
    // Both alerts follow the choice of window, because they attach themselves to the main window
    // if that is what was opened.
    presentUnusableDatabase();
    presentRestoredPreferences();

    QPointer<AppDelegate> self(this);
    // Runs half a second later from the main queue, after this method has returned. The guarded
    // pointer turns the call into nothing if the delegate is gone by then.
    Platform::DispatchQueue::main().asyncAfter(500ms, [self] {
        if (self)
            self->resumePendingIntegrationSetup();
    });

    s.screens.updateLastLaunchedVersionNumbers();

    preferences.set(storedRunCount + 1, kRunCountKey);
    if (storedRunCount == 0)
        AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.FirstLaunch"), {}, false);

    // The date of the first launch is written once and never moved. The second date is filled in
    // only where it is absent, so a value that is already there survives.
    if (!preferences.firstLaunchAt()) {
        const QDateTime now = Platform::Scheduler::shared().now();
        preferences.setFirstLaunchAt(now);
        if (!preferences.firstLaunchAtDirect())
            preferences.setFirstLaunchAtDirect(now);
    }

    scheduleInAppNotifications();

    // The flag goes up before the waiting links run, so a link that arrives while they do is
    // handled at once instead of joining a queue nobody empties again. The exchange clears the
    // member first, so the loop walks a list that later additions cannot change.
    m_didFinishLaunching = true;
    const auto work = std::exchange(m_workAfterFinishLaunching, {});
    for (const auto &item : work)
        item();
}

// Goes through the candidates in a fixed order and stops at the first that applies: unfinished
// onboarding, a what's-new screen, the screen time page, the AI window, and lastly the main
// window. The argument counts earlier launches, so 2 means the third launch and 1 the second. If
// the screen time page or the AI window cannot be made, the search goes on.
void AppDelegate::chooseFirstWindow(qint64 storedRunCount)
{
    MainApplicationServices &s = services();
    if (!MainAppPreferences::sharedInstance().onboardingHasCompleted()) {
        logCritical(QStringLiteral("AppDelegate.onboardingStarted"));
        // False hides the standard close button during the first onboarding; the other calls in
        // this class pass true.
        showOnboardingWindow(QStringLiteral("initialOnboarding"), false, std::nullopt);
        return;
    }

    auto logWhatsNew = [](const WhatsNewController &value, const QString &invocationPoint) {
        AnalyticsWrapper::logEvent(
            QStringLiteral("AppDelegate_showWhatsNewController"),
            {{QStringLiteral("controller"), value.description()}, {QStringLiteral("invocationPoint"), invocationPoint}},
            AnalyticsWrapper::SamplingFrequency::always);
    };

    if (auto whatsNew = s.screens.whatsNewController()) {
        const QString invocationPoint = QStringLiteral("whatsNewScreenHandler_WhatsNewController");
        logWhatsNew(*whatsNew, invocationPoint);
        // Pages are put into the usual onboarding window, which reports its closing to this
        // delegate. A ready-made window has no such report, so it gets a close action that
        // likewise leads on to the main window.
        if (whatsNew->isPages()) {
            showOnboardingWindow(invocationPoint, true, whatsNew->pages());
        } else if (ClosableWindowController *controller = whatsNew->windowController()) {
            controller->setCloseAction(laterLaunchWindowCloseAction());
            presentOnboardingWindow(controller);
        }
        return;
    }

    // A pending integration setup suppresses both offers below, since it is taken up shortly after
    // launch and may open the preferences window.
    const bool pendingIntegration = s.screens.hasPendingResumableIntegration();
    if (storedRunCount == 2 && !pendingIntegration) {
        if (Platform::ViewController *page = s.screens.makeScreenTimeOnboardingPage(false)) {
            const QString invocationPoint = QStringLiteral("laterLaunch_screenTimeOnboardingController");
            // The page is wrapped in a WhatsNewController just for the log, which takes its text
            // from description().
            logWhatsNew(WhatsNewController{QList<Platform::ViewController *>{page}}, invocationPoint);
            showOnboardingWindow(invocationPoint, true, QList<Platform::ViewController *>{page});
            return;
        }
    }
    if (storedRunCount == 1 && !pendingIntegration) {
        if (ClosableWindowController *controller = s.screens.makeAIOnboardingWindowController()) {
            logWhatsNew(WhatsNewController{controller}, QStringLiteral("laterLaunch_AIOnboardingWindowController"));
            controller->setCloseAction(laterLaunchWindowCloseAction());
            presentOnboardingWindow(controller);
            return;
        }
    }
    showMainWindow();
}

// Makes the action that stands in for onboardingWindowDidClose() on windows without that delegate.
// The main window comes first, so that a window is up before the old controller is dropped. The
// pointer is tested again because showMainWindow() runs a lot of other code in between.
std::function<void(ClosableWindowController &)> AppDelegate::laterLaunchWindowCloseAction()
{
    QPointer<AppDelegate> weakSelf(this);
    return [weakSelf](ClosableWindowController &) {
        if (weakSelf)
            weakSelf->showMainWindow();
        if (weakSelf)
            weakSelf->dropOnboardingController();
    };
}

QList<VantryLegacy::RunningHelper> AppDelegate::findCurrentGenerationHelpers() const
{
    QList<VantryLegacy::RunningHelper> current;
    for (const VantryLegacy::RunningHelper &helper : services().helpers.runningHelpers()) {
        // A helper whose executable no longer exists does not count as running, so launch can
        // start a fresh one in its place.
        if (helper.executablePath.isEmpty() || !QFileInfo::exists(helper.executablePath))
            continue;
        // First-generation helpers (versions "1.x") are left alone: never counted or stopped.
        if (!helper.shortVersion || helper.shortVersion->startsWith(u"1."))
            continue;
        // Helpers without a version were skipped as well. The test above includes the dot, so a
        // version such as "10.2" gets this far while "1.9" does not.
        current.append(helper);
    }
    return current;
}

void AppDelegate::showOnboardingWindow(const std::optional<QString> &invocationPoint, bool closable,
                                       const std::optional<QList<Platform::ViewController *>> &viewControllers)
{
    const QString point = invocationPoint.value_or(QString());
    OnboardingWindowControllerV2 *controller = services().screens.makeOnboardingWindowController(point);
    if (!controller)
        return;
    // No value keeps the pages the controller was made with. An empty list is still a value and is
    // handed on, so the two are not interchangeable.
    if (viewControllers)
        controller->setViewControllers(*viewControllers);
    // Set before the window shows, so that its closing reaches onboardingWindowDidClose() and the
    // user gets to the main window.
    controller->setDelegate(this);
    // Settled before the window shows, so that it never appears with the wrong buttons.
    if (controller->hasStandardCloseButton())
        controller->setCloseButtonHidden(!closable);
    presentOnboardingWindow(controller);
}

void AppDelegate::presentOnboardingWindow(Platform::WindowController *controller)
{
    if (!controller)
        return;
    // The new window goes up before the main window goes away, so that closing the main window
    // never counts as closing the last window.
    controller->showWindow();
    if (m_mainWindowController)
        m_mainWindowController->close();
    // Closing is not enough: showMainWindow() does nothing while a main window controller is
    // stored, so without this step the main window could not come back after onboarding.
    dropMainWindowController();

    // Presenting the same controller again must not drop it, hence the comparison.
    if (m_onboardingController && m_onboardingController != controller)
        dropOnboardingController();
    m_onboardingController = controller;

    QWidget *window = controller->window();
    QScreen *screen = window ? window->screen() : nullptr;
    // The window is already visible here, so without a screen it simply stays where it was put.
    if (!window || !screen)
        return;
    // Brings the layout up to date first; otherwise size() could still give the size from before
    // the pages were laid out.
    if (window->layout())
        window->layout()->activate();
    const QRect available = screen->availableGeometry();
    const QSize bounds = window->size();
    // The formula thinks in coordinates that grow upwards from the bottom of the visible area.
    const QPointF topLeft = centeredTopLeft(QRectF(available.x(), 0, available.width(), available.height()), bounds);
    // Turns the upward y into a screen position. With a visible area 1440 by 875 starting at y 25
    // and a window of 600 by 400, the corner is (420, 637), and the window moves to x 420, y 25 +
    // (875 - 637) = 263.
    window->move(int(topLeft.x()), available.top() + int(available.height() - topLeft.y()));
}

// Gives the top left corner of a centred window, with y growing upwards. That is why the heights
// are added: the top edge lies half the window's height above the middle. Fractions are rounded
// down, so heights of 875 and 400 give 637 rather than 637.5.
QPointF AppDelegate::centeredTopLeft(const QRectF &visibleFrame, const QSizeF &bounds)
{
    return {std::floor(visibleFrame.x() + (visibleFrame.width() - bounds.width()) * 0.5),
            std::floor(visibleFrame.y() + (visibleFrame.height() + bounds.height()) * 0.5)};
}

void AppDelegate::showMainWindow()
{
    // Launch, a closed onboarding window and reopen() all lead here, so a repeated call has to be
    // harmless. While the application is quitting, no new window may open.
    if (m_mainWindowController || m_isTerminating)
        return;
    AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.showMainWindow"), {}, false);
    ensureSampleEntities();
    // Remembering the time keeps an activation within the next 30 seconds from asking for another
    // flush.
    m_lastFlushRequestTime = Platform::Scheduler::shared().now();
    postFlushRequest();
    services().updates.touchUpdateHandler();

    Platform::WindowController *made = services().screens.instantiateMainWindowController();
    auto *controller = qobject_cast<MainWindowController *>(made);
    if (!controller) {
        // Covers both null and a controller of another type. Nothing is stored in that case, so a
        // later reopen() tries again.
        delete made;
        qCWarning(lcAppDelegate) << "The main window could not be made";
        return;
    }
    // Stored and given its menu, addresses and welcome source before it is shown, so that it
    // appears fully set up.
    setMainWindowController(controller);
    controller->setMainMenu(mainMenu());
    controller->setHelpAddresses(QUrl(services().site.quickStartGuideURL), QUrl(services().site.baseHelpURL));
    controller->setWelcomeViewSource(services().screens.welcomeViewObservable);
    controller->showWindow();
}

MainWindowController *AppDelegate::mainWindowController() const
{
    return m_mainWindowController;
}

Platform::WindowController *AppDelegate::onboardingController() const
{
    return m_onboardingController;
}

void AppDelegate::setMainWindowController(MainWindowController *controller)
{
    // Without this test, setting the same controller again would schedule it for deletion while it
    // is in use.
    if (m_mainWindowController == controller)
        return;
    dropMainWindowController();
    m_mainWindowController = controller;
}

void AppDelegate::dropMainWindowController()
{
    if (MainWindowController *old = m_mainWindowController.data()) {
        // Cleared before the deletion is scheduled, so that nobody picks up a controller that is
        // about to go.
        m_mainWindowController = nullptr;
        // It may be in the middle of delivering the event that brought us here.
        old->deleteLater();
    }
}

// Deletion is deferred here too, since this is called from the onboarding window's own close
// report.
void AppDelegate::dropOnboardingController()
{
    if (Platform::WindowController *old = m_onboardingController.data()) {
        m_onboardingController = nullptr;
        old->deleteLater();
    }
}

// Provides the sample projects and sample filters before the main window is made. Each kind has
// its own flag, raised when an existing sample is found or a write succeeds. A failed write leaves
// the flag down, so the next call tries that kind again without repeating the other.
void AppDelegate::ensureSampleEntities()
{
    VantryDatabase::PotentiallyMutableDatabase *db = sharedDatabase();
    if (!db)
        return;
    const bool skipSearch = MainAppPreferences::sharedInstance().getBool(kSearchForExistingSampleEntitiesKey).value_or(false);
    MainApplicationServices &s = services();

    if (!SampleCategories::sampleProjectsCreated && !skipSearch) {
        if (const auto projects = db->projectsRelay().value()) {
            for (const VantryDatabase::Project &project : *projects)
                if (project.isSample) {
                    SampleCategories::sampleProjectsCreated = true;
                    break;
                }
        }
    }
    if (!SampleCategories::sampleProjectsCreated) {
        const bool written = db->mutateOrPresentError(__FILE__, __LINE__, [&s](VantryDatabase::DatabaseMutator &mutator) {
            // Keeps the samples out of the undo history; otherwise the user's first undo could
            // take away something they never made.
            mutator.disableUndo();
            s.data.createSampleProjects(mutator);
        });
        if (written)
            SampleCategories::sampleProjectsCreated = true;
    }

    if (!SampleCategories::sampleFiltersCreated && !skipSearch) {
        if (const auto filters = db->filtersHolderRelay().value()) {
            // Both the wrapper and the entity behind it can be null, so each is tested before
            // isSample is read.
            for (const auto &wrapper : filters->wrappersByID())
                if (wrapper && wrapper->backingEntity() && wrapper->backingEntity()->isSample) {
                    SampleCategories::sampleFiltersCreated = true;
                    break;
                }
        }
    }
    if (!SampleCategories::sampleFiltersCreated) {
        const bool written = db->mutateOrPresentError(__FILE__, __LINE__, [&s](VantryDatabase::DatabaseMutator &mutator) {
            mutator.disableUndo();
            s.data.createSampleFilters(mutator);
        });
        if (written)
            SampleCategories::sampleFiltersCreated = true;
    }
}

void AppDelegate::resumePendingIntegrationSetup()
{
    VantryDatabase::PotentiallyMutableDatabase *db = sharedDatabase();
    if (!db)
        return;
    auto process = services().screens.processResumableIntegrationSetup;
    const auto effect = db->fetchOrPresentErrorAndReturnNil(__FILE__, __LINE__, [db, &process] { return process(*db); });
    // Two levels of absence: the outer value is missing when the fetch failed, an error that has
    // already been presented, and the inner one when no setup is waiting. The pane opens only if
    // both are there.
    if (!effect || !*effect)
        return;
    if (IntegrationsPreferencesViewController *pane = showIntegrationsPreferencePane())
        pane->showMacManagedIntegration(**effect);
}

void AppDelegate::scheduleInAppNotifications()
{
    const QString bundleIdentifier = Platform::Bundle::main().identifier();
    if (!MainAppPreferences::sharedInstance().inAppNotificationsEnabled() || bundleIdentifier.isEmpty())
        return;
    // Without a notifications list to read (this program has none) there is nothing to check.
    if (services().updates.notificationsBaseURL.isEmpty())
        return;
    // Copied on the main queue, so that the background block does not have to reach for the
    // services object.
    auto prepare = services().updates.prepareInAppNotificationCheck;
    QPointer<AppDelegate> self(this);
    // Waits five seconds, prepares the inputs in the background and returns to the main queue to
    // use them. The delegate is tested and touched only there, because it may have gone in the
    // meantime.
    Platform::DispatchQueue::global(Platform::QualityOfService::Default).asyncAfter(5s, [self, prepare, bundleIdentifier] {
        const MainApplicationServices::InAppNotificationInputs inputs = prepare(bundleIdentifier);
        Platform::DispatchQueue::main().async([self, inputs] {
            if (self)
                self->configureInAppNotifications(inputs.listName, inputs.queryValues);
        });
    });
}

// Builds the list's address and starts the check. A missing value is written as the word nil: for
// a list called news with a first value "a b" and no second, the base address is followed by
// news.plist?n=a%20b&o=nil.
void AppDelegate::configureInAppNotifications(const QString &listName,
                                              const std::optional<std::pair<std::optional<QString>, std::optional<QString>>> &values)
{
    auto encoded = [](const std::optional<QString> &value) {
        if (!value)
            return QStringLiteral("nil");
        const QByteArray bytes = QUrl::toPercentEncoding(*value);
        // A null string has null bytes and is treated like a missing value.
        return bytes.isNull() ? QStringLiteral("nil") : QString::fromLatin1(bytes);
    };
    const QString n = values ? encoded(values->first) : QStringLiteral("nil");
    const QString o = values ? encoded(values->second) : QStringLiteral("nil");
    const QString text = services().updates.notificationsBaseURL + QString::fromLatin1(QUrl::toPercentEncoding(listName))
                         + QStringLiteral(".plist?n=") + n + QStringLiteral("&o=") + o;
    MainApplicationServices &s = services();
    // The address and the first-launch setting are in place before the check starts.
    s.updates.setNotificationsListURL(QUrl(text, QUrl::StrictMode));
    s.updates.setShowsNotificationsOnFirstLaunch(true);
    s.updates.checkForNotifications();
}

// Judges only the first onboarding; later windows find the preference already set and go straight
// to the main window. Leaving the first onboarding unfinished opens the main window too, but the
// preference stays unset, so the next launch starts with onboarding again.
void AppDelegate::onboardingWindowDidClose(OnboardingWindowControllerV2 &, bool completed, const std::optional<QVariantMap> &attributes)
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    if (!preferences.onboardingHasCompleted()) {
        const QVariantMap given = attributes.value_or(QVariantMap());
        logCritical(QStringLiteral("AppDelegate.initialOnboardingClosed"), given);
        if (completed) {
            logCritical(QStringLiteral("AppDelegate.initialOnboardingCompleted"), given);
            preferences.setOnboardingHasCompleted(true);
        } else {
            logCritical(QStringLiteral("AppDelegate.initialOnboardingAbandoned"), given);
        }
    }
    showMainWindow();
    dropOnboardingController();
}

// Brings back whichever window is current, with onboarding taking precedence so that the main
// window does not appear beside it. If neither controller exists, a main window is made.
void AppDelegate::reopen()
{
    if (m_onboardingController) {
        m_onboardingController->showWindow();
        return;
    }
    if (m_mainWindowController) {
        m_mainWindowController->showWindow();
        return;
    }
    showMainWindow();
}

// MARK: - Termination and activation

Platform::TerminateReply AppDelegate::applicationShouldTerminate(Platform::Application &)
{
    if (MainAppPreferences::sharedInstance().onboardingHasCompleted())
        return Platform::TerminateReply::TerminateNow;
    // Must be set before the window is closed below: closing it leads to
    // onboardingWindowDidClose(), which would otherwise open the main window in the middle of
    // quitting.
    m_isTerminating = true;
    logCritical(QStringLiteral("AppDelegate.terminatingDuringOnboarding"));
    if (m_onboardingController)
        m_onboardingController->close();
    // Usage events are on disk as soon as they are logged and go nowhere else: there is no upload
    // to wait for.
    return Platform::TerminateReply::TerminateNow;
}

void AppDelegate::applicationWillTerminate(Platform::Application &)
{
    m_isTerminating = true;
    // Posts whatever the time of the last request, because there will be no later chance.
    m_lastFlushRequestTime = Platform::Scheduler::shared().now();
    postFlushRequest();
}

void AppDelegate::applicationWillEndSession(Platform::Application &)
{
    requestDatabaseFlush(std::nullopt);
}

void AppDelegate::applicationDidBecomeActive(Platform::Application &)
{
    requestDatabaseFlush(30s);
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed(Platform::Application &)
{
    return true;
}

// Asks for a flush unless the last request is more recent than the given interval. With 30 seconds
// and a last request at 10:00:00, a call at 10:00:20 does nothing and one at 10:00:30 posts, since
// the comparison is strict. No interval, as at the end of a session, or no earlier request means
// posting at once.
void AppDelegate::requestDatabaseFlush(std::optional<std::chrono::milliseconds> minimumInterval)
{
    const QDateTime now = Platform::Scheduler::shared().now();
    if (minimumInterval && m_lastFlushRequestTime) {
        // Negative after the clock was set back: then nothing posts until it passes the stored time.
        const auto elapsed = std::chrono::milliseconds(m_lastFlushRequestTime->msecsTo(now));
        if (*minimumInterval > elapsed)
            return;
    }
    m_lastFlushRequestTime = now;
    postFlushRequest();
}

void AppDelegate::postFlushRequest()
{
    // Merely announces the wish; nothing here learns whether or when a flush takes place.
    Platform::NotificationCenter::defaultCenter().post(services().data.flushRequestedNotificationName);
}

// MARK: - Opening links and files

void AppDelegate::applicationOpenURLs(Platform::Application &, const QList<QUrl> &urls)
{
    // Goes through the event handler rather than straight to the command, so links that arrive
    // during launch are queued as well.
    for (const QUrl &url : urls)
        handleGetURLEvent(url.toString());
}

void AppDelegate::applicationOpenFiles(Platform::Application &, const QStringList &paths)
{
    services().links.importBackupFiles(paths);
}

bool AppDelegate::applicationOpenFile(Platform::Application &application, const QString &path)
{
    applicationOpenFiles(application, {path});
    // Says that the path was handed on, not that the import succeeded.
    return true;
}

void AppDelegate::handleGetURLEvent(const QVariant &directObject)
{
    // A QUrl in the variant would be turned away here too, which is why applicationOpenURLs()
    // passes text.
    if (directObject.typeId() != QMetaType::QString) {
        qCInfo(lcAppDelegate) << "Ignoring a get-URL event without a text";
        return;
    }
    const QString text = directObject.toString();
    if (m_didFinishLaunching) {
        GetURLCommand::handleVantryURL(text);
        return;
    }
    // Too early to act: the text is copied into a task, and the tasks run in order of arrival at
    // the end of launch.
    m_workAfterFinishLaunching.push_back([text] { GetURLCommand::handleVantryURL(text); });
}

// MARK: - Preferences window

const QList<Platform::ViewController *> &AppDelegate::preferencesControllerPanes()
{
    if (!m_preferencesControllerPanes) {
        // Without a database the panes that need one are made all the same and show no data, so
        // the window keeps its nine items and links to any pane still find it.
        MainApplicationServices &s = services();
        VantryDatabase::PotentiallyMutableDatabase *billingDb = sharedDatabase();
        QList<Platform::ViewController *> panes;
        panes.append(new GeneralPreferencesViewController);
        panes.append(new MenuItemPreferencesViewController);
        panes.append(new AdvancedPreferencesViewController);
        panes.append(new BillingPreferencesViewController(billingDb, std::make_unique<BillingPreferencesViewModel>(billingDb)));
        // This pane gets a function and can ask for the database whenever it needs it, while its
        // neighbours receive the pointer as it is now.
        panes.append(new IntegrationsPreferencesViewController([] { return sharedDatabase(); }));
        panes.append(new CalendarPreferencesViewController);
        panes.append(new ProjectRuleOrderViewController(sharedDatabase()));
        panes.append(new ExclusionsPreferencesViewController(sharedDatabase()));
        panes.append(new SyncPreferencesController(s.data.syncCoordinator(), this));
        // From here on this list owns the panes: the window only shows them, and the destructor
        // deletes them after it.
        m_preferencesControllerPanes = panes;
    }
    return *m_preferencesControllerPanes;
}

PreferencesWindow::PreferencesWindowController &AppDelegate::preferencesController()
{
    if (!m_preferencesController) {
        // Handed over as a function, so the database is looked up when it is needed and not fixed
        // at this moment.
        auto controller = std::make_unique<PreferencesWindowControllerWithUndo>(sharedDatabase);
        if (controller->window()) {
            controller->setWindowDelegate(controller.get());
            controller->setToolbarStyle(PreferencesWindow::ToolbarStyle::preference);
        }
        controller->setCentersToolbarItems(false);
        controller->setViewControllers(preferencesControllerPanes());
        m_preferencesController = std::move(controller);
    }
    return *m_preferencesController;
}

// Opens the preferences and selects the first pane that is of the given class or derived from it.
// The window is shown before the search, so it is open even when no pane matches and the answer is
// null.
Platform::ViewController *AppDelegate::showPreferencePane(const QMetaObject *paneType)
{
    PreferencesWindow::PreferencesWindowController &controller = preferencesController();
    controller.showPreferencesWindow();
    controller.center();
    Platform::ViewController *match = nullptr;
    for (Platform::ViewController *pane : preferencesControllerPanes()) {
        if (pane && pane->metaObject()->inherits(paneType)) {
            match = pane;
            break;
        }
    }
    if (!match)
        return nullptr;
    controller.selectViewController(match, false);
    if (controller.toolbar()) {
        // The identifier comes from a separate interface, which not every view controller has to
        // implement. A pane without it, or with an empty identifier, leaves the toolbar with no
        // selected item.
        auto *identity = dynamic_cast<PreferencesWindow::PreferencePane *>(match);
        const QString identifier = identity ? identity->preferenceIdentifier() : QString();
        controller.setSelectedToolbarItemIdentifier(identifier.isEmpty() ? std::nullopt : std::optional(identifier));
    }
    return match;
}

IntegrationsPreferencesViewController *AppDelegate::showIntegrationsPreferencePane()
{
    return showPreferencePane<IntegrationsPreferencesViewController>();
}

// MARK: - Menu

bool AppDelegate::validateMenuItem(Platform::MenuItem &item)
{
    // The answer says whether the item is enabled, and some branches also set whether it is
    // hidden. Actions are told apart by the strings given in mainMenu(), so a renamed action has
    // to change in both places; an unknown one stays enabled.
    const QString action = item.actionName();
    if (action.isEmpty())
        return true;
    if (action == u"startHelper:")
        return findCurrentGenerationHelpers().isEmpty();
    if (action == u"checkForUpdates:") {
        SoftwareUpdate::UserDriver *driver = services().updates.userDriver();
        SoftwareUpdate::Updater *updater = services().updates.updater();
        // Visibility depends on the driver and enabling on the updater, so the item can be visible
        // yet disabled.
        item.setHidden(!driver);
        return updater && updater->canCheckForUpdates();
    }
    if (action == u"showOnboarding:" || action == u"showNewsletterSignupForm:")
        return !m_onboardingController;
    if (action == u"showWebAppHelp:" || action == u"showWebAPIHelp:" || action == u"showZapierHelp:") {
        item.setHidden(false);
        return true;
    }
    return true;
}

std::shared_ptr<Platform::Menu> AppDelegate::mainMenu()
{
    // The menu is built once and shared from then on, so a main window made later receives the
    // same items.
    if (m_mainMenu)
        return m_mainMenu;
    using Platform::Menu;
    using Platform::MenuItem;
    auto menu = Menu::create();
    auto add = [this](const std::shared_ptr<Menu> &into, const QString &title, const QString &action, void (AppDelegate::*command)(),
                      const QString &key = {}) {
        // The menu is shared and may outlive the delegate, so each item holds a guarded pointer
        // and does nothing once the delegate is gone.
        QPointer<AppDelegate> self(this);
        into->addItem(
            title, action,
            [self, command](MenuItem &) {
                if (self)
                    (self.data()->*command)();
            },
            key);
    };

    auto application = Menu::create(QStringLiteral("Vantry"));
    add(application, VTR("About Vantry", "Main Menu: Vantry: Title of the menu item that shows the About window."),
        QStringLiteral("showAboutPanel:"), &AppDelegate::showAboutPanel);
    add(application, VTR("Check for Updates…", "Main Menu: Vantry: Title of the menu item that checks for updates."),
        QStringLiteral("checkForUpdates:"), &AppDelegate::checkForUpdates);
    application->addSeparator();
    add(application, VTR("Preferences…", "Main Menu: Vantry: Title of the menu item that opens the preferences window."),
        QStringLiteral("showPreferences:"), &AppDelegate::showPreferences, QStringLiteral(","));
    add(application, VTR("Start Tracker", "Main Menu: Vantry: Title of the menu item that starts the tracker."),
        QStringLiteral("startHelper:"), &AppDelegate::startHelper);
    add(application, VTR("Sign In…", "Main Menu: Vantry: Title of the menu item that shows the sign-in screen."),
        QStringLiteral("showSyncLoginForm:"), &AppDelegate::showSyncLoginForm);
    application->addSeparator();
    // Added directly because quitting is a call on the application, not a method of this class
    // that the helper above could take.
    application->addItem(
        VTR("Quit Vantry", "Main Menu: Vantry: Title of the menu item that quits the application."), QStringLiteral("terminate:"),
        [](MenuItem &) { Platform::Application::shared().terminate(); }, QStringLiteral("q"));
    auto applicationItem = MenuItem::create(QStringLiteral("Vantry"));
    applicationItem->setSubmenu(application);
    menu->addItem(applicationItem);

    auto help = Menu::create(VTR("Help", "Main Menu: Help: Title of the Help menu."));
    add(help, VTR("Vantry Help", "Main Menu: Help: Title of the menu item that opens the help pages."), QStringLiteral("showHelp:"),
        &AppDelegate::showHelp);
    add(help, VTR("Quick Start Guide", "Main Menu: Help: Title of the menu item that opens the quick start guide."),
        QStringLiteral("showQuickStartGuide:"), &AppDelegate::showQuickStartGuide);
    add(help, VTR("Show Onboarding…", "Main Menu: Help: Title of the menu item that shows the onboarding window."),
        QStringLiteral("showOnboarding:"), &AppDelegate::showOnboarding);
    // No newsletter to subscribe to: the menu offers none (news comes with the release notes).
    help->addSeparator();
    add(help, VTR("Web App Help", "Main Menu: Help: Title of the menu item that opens the help on the web app."),
        QStringLiteral("showWebAppHelp:"), &AppDelegate::showWebAppHelp);
    add(help, VTR("Web API Help", "Main Menu: Help: Title of the menu item that opens the help on the web API."),
        QStringLiteral("showWebAPIHelp:"), &AppDelegate::showWebAPIHelp);
    add(help, VTR("Zapier Help", "Main Menu: Help: Title of the menu item that opens the help on Zapier."),
        QStringLiteral("showZapierHelp:"), &AppDelegate::showZapierHelp);
    help->addSeparator();
    add(help, VTR("Vantry Website", "Main Menu: Help: Title of the menu item that opens the web site."), QStringLiteral("openWebsite:"),
        &AppDelegate::openWebsite);
    add(help, VTR("Contact Support…", "Main Menu: Help: Title of the menu item that starts a support request."),
        QStringLiteral("contactSupport:"), &AppDelegate::contactSupport);
    auto helpItem = MenuItem::create(help->title());
    helpItem->setSubmenu(help);
    menu->addItem(helpItem);

    m_mainMenu = menu;
    return m_mainMenu;
}

void AppDelegate::startHelper()
{
    services().helpers.startHelper();
}

void AppDelegate::showPreferences()
{
    PreferencesWindow::PreferencesWindowController &controller = preferencesController();
    controller.showPreferencesWindow();
    controller.center();
}

void AppDelegate::openWebsite()
{
    // A copy, so that setting the path and query leaves the shared address untouched.
    QUrl url = services().site.siteAddress;
    url.setPath(QStringLiteral("/"));
    url.setQuery(QStringLiteral("utm_source=app&utm_campaign=openWebsite&utm_medium=link"));
    Platform::Workspace::shared().open(url);
}

void AppDelegate::showHelp()
{
    // The query is appended as plain text, so the base address must not carry one of its own.
    openURLString(services().site.baseHelpURL + QStringLiteral("?utm_source=app&utm_campaign=showHelp&utm_medium=link"));
}

void AppDelegate::contactSupport()
{
    createSupportRequest();
}

void AppDelegate::showOnboarding()
{
    // The menu item is disabled in this state, but other callers can get here without the menu.
    if (m_onboardingController)
        return;
    showOnboardingWindow(QStringLiteral("showOnboardingAction"), true, std::nullopt);
}

void AppDelegate::showQuickStartGuide()
{
    openURLString(services().site.quickStartGuideURL);
}

void AppDelegate::showNewsletterSignupForm()
{
    if (m_onboardingController)
        return;
    Platform::ViewController *page = services().screens.makeNewsletterOnboardingController();
    showOnboardingWindow(QStringLiteral("showNewsletterSignupFormAction"), true,
                         page ? QList<Platform::ViewController *>{page} : QList<Platform::ViewController *>{});
}

void AppDelegate::showSyncLoginForm()
{
    showSyncLoginScreen(QStringLiteral("showSyncLoginFormAction"));
}

void AppDelegate::showSyncLoginScreen(const QString &analyticsContext)
{
    // This and the next two checks come before any window is made, because presenting the sign-in
    // page closes the main window.
    if (m_onboardingController)
        return;
    // The sign-in page belongs to the shared database's sync; without a database there is no
    // account to sign in to.
    if (!sharedDatabase()) {
        qCInfo(lcAppDelegate) << "No database is open; not showing the sign-in screen";
        return;
    }
    MainApplicationServices &s = services();
    VantryDatabase::SyncCoordinator *coordinator = s.data.syncCoordinator();
    // Without a usable service address the sign-in page could only say that sync is unavailable:
    // say it on the window the request came from, and close nothing.
    if (const QString reason = SyncPreferencesController::unavailabilityReason(coordinator); !reason.isEmpty()) {
        Platform::Alert alert;
        alert.setAlertStyle(Platform::Alert::Style::Informational);
        alert.setMessageText(VTR("Sync is unavailable", "Sign-in: Title of the alert shown instead of the sign-in screen."));
        alert.setInformativeText(reason);
        QWidget *window = QApplication::activeWindow();
        if (!window && m_mainWindowController)
            window = m_mainWindowController->window();
        // A hidden window is passed over, since a sheet on it would not be seen.
        alert.beginSheetModal(window && window->isVisible() ? window : nullptr, {});
        return;
    }
    Platform::ViewController *page = s.screens.makeSyncLoginController(coordinator, analyticsContext);
    // The analytics context also serves as the invocation point of the onboarding window.
    showOnboardingWindow(analyticsContext, true, page ? QList<Platform::ViewController *>{page} : QList<Platform::ViewController *>{});
}

void AppDelegate::showAboutPanel()
{
    services().screens.showAboutWindow();
}

void AppDelegate::showWebAppHelp()
{
    // The trailing slash is stripped before joining, so an address whose path is /en/ gives
    // /en/appHelp/webApp with a single slash.
    openURLString(services().site.siteAddress.toString(QUrl::StripTrailingSlash) + QStringLiteral("/appHelp/webApp"));
}

void AppDelegate::showWebAPIHelp()
{
    openURLString(services().site.siteAddress.toString(QUrl::StripTrailingSlash) + QStringLiteral("/appHelp/webAPI"));
}

void AppDelegate::showZapierHelp()
{
    openURLString(services().site.siteAddress.toString(QUrl::StripTrailingSlash) + QStringLiteral("/appHelp/zapier"));
}

void AppDelegate::checkForUpdates()
{
    // Without an updater the command does nothing; validateMenuItem() disables its item in that
    // case.
    if (SoftwareUpdate::Updater *updater = services().updates.updater())
        updater->checkForUpdates();
}

void AppDelegate::createSupportRequest()
{
    MainApplicationServices &s = services();
    // Looks for a newer version in the background before the request is made, unless the stored
    // setting forbids it. No stored value counts as permission.
    if (!MainAppPreferences::sharedInstance().getBool(kDoNotCheckForUpdatesWhenContactingSupportKey).value_or(false)) {
        if (SoftwareUpdate::Updater *updater = s.updates.updater())
            updater->checkForUpdatesInBackground();
    }
    AnalyticsWrapper::logEvent(QStringLiteral("AppDelegate.createSupportRequest"), {}, false);
    s.site.createSupportRequest(std::nullopt, std::nullopt, {}, std::nullopt);
}

void AppDelegate::openURLString(const QString &text)
{
    // Parsed strictly, so malformed text is rejected instead of repaired. Text without a scheme,
    // such as help/start, is relative and is dropped without a message, so an unusable configured
    // address makes its menu item do nothing.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return;
    Platform::Workspace::shared().open(url);
}
