#pragma once

#include "Vantry/Preferences/IntegrationDescriptor.h"
#include "Vantry/Shell/WhatsNewController.h"

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryLegacy/VQHelper.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ClosableWindowController;
class QWidget;
namespace VantryUI {
class GroupingListElement;
}
using GroupingListElement = VantryUI::GroupingListElement;
class OnboardingWindowControllerV2;

namespace Platform {
class ViewController;
class WindowController;
} // namespace Platform

namespace SoftwareUpdate {
class Updater;
class UserDriver;
} // namespace SoftwareUpdate

namespace VantryDatabase {
class CombinedProjectsHolder;
class DatabaseMutator;
class PotentiallyMutableDatabase;
class SyncCoordinator;
} // namespace VantryDatabase

// Everything the application shell asks of the frameworks and services around it, as one set of
// replaceable calls. standard() answers the program's own wiring; tests install recording fakes.
// Every member is set in standard(); a caller may still meet an empty one in a test and then
// treats it as "nothing there".
struct MainApplicationServices {
    // Helper control.
    std::function<bool()> registerHelper;
    std::function<bool()> startHelper;
    std::function<QList<VantryLegacy::RunningHelper>()> runningHelpers;
    std::function<bool(const VantryLegacy::RunningHelper &)> terminateHelper;
    std::function<bool()> migrateInvalidHelperLoginItems;
    std::function<void()> activateLogging;
    std::function<void()> activateRetentionHeartbeat;
    // Hands the usage-event logger to the date-range picker as its error logger.
    std::function<void()> installDateRangeErrorLogger;

    // The shared database and what hangs off it. database answers null while none is open.
    std::function<VantryDatabase::PotentiallyMutableDatabase *()> database;
    std::function<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>()> combinedProjectsHolder;
    std::function<VantryDatabase::SyncCoordinator *()> syncCoordinator;
    // Generates the sample data of all sources into a new database; may throw.
    std::function<void()> generateSampleDataIfNeeded;
    std::function<void(VantryDatabase::DatabaseMutator &)> createSampleProjects;
    std::function<void(VantryDatabase::DatabaseMutator &)> createSampleFilters;
    // The name of the notification that asks the database layer to write its buffered changes.
    QString flushRequestedNotificationName;

    // Windows of the first launches and of later ones.
    std::function<std::optional<WhatsNewController>()> whatsNewController;
    std::function<void()> updateLastLaunchedVersionNumbers;
    std::function<Platform::ViewController *(bool forWhatsNewScreen)> makeScreenTimeOnboardingPage;
    std::function<ClosableWindowController *()> makeAIOnboardingWindowController;
    std::function<OnboardingWindowControllerV2 *(const QString &invocationPoint)> makeOnboardingWindowController;
    // The main window's controller as the interface file would make it; null when it cannot.
    std::function<Platform::WindowController *()> instantiateMainWindowController;
    // The welcome screen the main window shows while it has little to show (empty: none).
    std::function<Rx::Observable<std::shared_ptr<QWidget>>()> welcomeViewObservable;

    // An integration set-up that was interrupted and can be taken up again.
    std::function<bool()> hasPendingResumableIntegration;
    // May throw; the effect names the integration to show.
    std::function<std::optional<IntegrationDescriptor>(VantryDatabase::PotentiallyMutableDatabase &)> processResumableIntegrationSetup;

    // Usage events and updates.
    std::function<void()> tryUploadingEvents;
    std::function<void()> touchUpdateHandler;
    std::function<SoftwareUpdate::Updater *()> updater;
    std::function<SoftwareUpdate::UserDriver *()> userDriver;

    // In-app notifications. The preparation runs off the main thread and answers the list name
    // and the two query values (each may be missing, or both together).
    struct InAppNotificationInputs {
        QString listName;
        std::optional<std::pair<std::optional<QString>, std::optional<QString>>> queryValues;
    };
    std::function<InAppNotificationInputs(const QString &bundleIdentifier)> prepareInAppNotificationCheck;
    QString notificationsBaseURL; // ends in "/notifications/"
    std::function<void(const QUrl &)> setNotificationsListURL;
    std::function<void(bool)> setShowsNotificationsOnFirstLaunch;
    std::function<void()> checkForNotifications;

    // Links the frameworks handle themselves.
    std::function<bool(const QString &urlString)> handleFrameworkURL;
    QString showRecapURL;
    std::function<quint64()> recapNotificationFrequencyUnit;
    QString presentScreenTimeURL;
    std::function<bool(const QUrl &url, const std::function<void(qint64)> &editTaskActivity)> editTimeEntryFromURL;

    // The text that names a selection of the grouping list; nothing when it has none.
    std::function<std::optional<QString>(const QList<GroupingListElement> &elements, bool includeSubprojectCount)> describeProjects;

    // The web site and support.
    QUrl siteAddress;
    QString baseHelpURL;
    QString quickStartGuideURL;
    std::function<Platform::ViewController *(VantryDatabase::SyncCoordinator *, const QString &analyticsContext)> makeSyncLoginController;
    std::function<Platform::ViewController *()> makeNewsletterOnboardingController;
    std::function<void(const std::optional<QString> &body, const std::optional<QString> &customSubject, const QStringList &extraAttachments,
                       const std::optional<QString> &threadId)>
        createSupportRequest;
    std::function<void()> showAboutWindow;

    // Backups opened as files.
    std::function<void(const QStringList &paths)> importBackupFiles;

    // The program's own wiring.
    static MainApplicationServices standard();

    // The services the shell uses now; standard() until something else is installed.
    static MainApplicationServices &current();
    static void install(MainApplicationServices services);
};
