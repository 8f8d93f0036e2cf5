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

// Everything the application shell asks of the frameworks and services around it, in a few small
// sets of replaceable calls. Each set starts out as the program's own wiring (or, for a platform
// action this program does not offer, a no-op), so no member is ever empty; tests replace one set
// or one call in it.
struct MainApplicationServices {
    // Helper control.
    struct Helpers {
        Helpers();
        std::function<bool()> registerHelper;
        std::function<bool()> startHelper;
        std::function<QList<VantryLegacy::RunningHelper>()> runningHelpers;
        std::function<bool(const VantryLegacy::RunningHelper &)> terminateHelper;
        std::function<bool()> migrateInvalidHelperLoginItems;
        std::function<void()> activateLogging;
        std::function<void()> activateRetentionHeartbeat;
        // Hands the usage-event logger to the date-range picker as its error logger.
        std::function<void()> installDateRangeErrorLogger;
    };

    // The shared database and what hangs off it.
    struct Data {
        Data();
        // Null while none is open.
        std::function<VantryDatabase::PotentiallyMutableDatabase *()> database;
        std::function<std::shared_ptr<const VantryDatabase::CombinedProjectsHolder>()> combinedProjectsHolder;
        std::function<VantryDatabase::SyncCoordinator *()> syncCoordinator;
        // Generates the sample data of all sources into a new database; may throw.
        std::function<void()> generateSampleDataIfNeeded;
        std::function<void(VantryDatabase::DatabaseMutator &)> createSampleProjects;
        std::function<void(VantryDatabase::DatabaseMutator &)> createSampleFilters;
        // The name of the notification that asks the database layer to write its buffered changes.
        QString flushRequestedNotificationName;
    };

    // Windows and pages of the first launches and of later ones. A maker answers null when it
    // has nothing to show.
    struct Screens {
        Screens();
        std::function<std::optional<WhatsNewController>()> whatsNewController;
        std::function<void()> updateLastLaunchedVersionNumbers;
        std::function<Platform::ViewController *(bool forWhatsNewScreen)> makeScreenTimeOnboardingPage;
        std::function<ClosableWindowController *()> makeAIOnboardingWindowController;
        std::function<OnboardingWindowControllerV2 *(const QString &invocationPoint)> makeOnboardingWindowController;
        // The main window's controller as the interface file would make it; null when it cannot.
        std::function<Platform::WindowController *()> instantiateMainWindowController;
        // The welcome screen the main window shows while it has little to show.
        std::function<Rx::Observable<std::shared_ptr<QWidget>>()> welcomeViewObservable;
        // An integration set-up that was interrupted and can be taken up again.
        std::function<bool()> hasPendingResumableIntegration;
        // May throw; the effect names the integration to show.
        std::function<std::optional<IntegrationDescriptor>(VantryDatabase::PotentiallyMutableDatabase &)> processResumableIntegrationSetup;
        std::function<Platform::ViewController *(VantryDatabase::SyncCoordinator *, const QString &analyticsContext)>
            makeSyncLoginController;
        std::function<Platform::ViewController *()> makeNewsletterOnboardingController;
        std::function<void()> showAboutWindow;
    };

    // Updates and in-app notifications. (Usage events need no upload: they stay on this machine.)
    struct Updates {
        Updates();
        std::function<void()> touchUpdateHandler;
        // Null when the program has no updater.
        std::function<SoftwareUpdate::Updater *()> updater;
        std::function<SoftwareUpdate::UserDriver *()> userDriver;

        // The preparation runs off the main thread and answers the list name and the two query
        // values (each may be missing, or both together).
        struct InAppNotificationInputs {
            QString listName;
            std::optional<std::pair<std::optional<QString>, std::optional<QString>>> queryValues;
        };
        std::function<InAppNotificationInputs(const QString &bundleIdentifier)> prepareInAppNotificationCheck;
        QString notificationsBaseURL; // ends in "/notifications/"
        std::function<void(const QUrl &)> setNotificationsListURL;
        std::function<void(bool)> setShowsNotificationsOnFirstLaunch;
        std::function<void()> checkForNotifications;
    };
    using InAppNotificationInputs = Updates::InAppNotificationInputs;

    // Links and scripting requests the frameworks handle, and files opened with the program.
    struct Links {
        Links();
        std::function<bool(const QString &urlString)> handleFrameworkURL;
        QString showRecapURL;
        std::function<quint64()> recapNotificationFrequencyUnit;
        QString presentScreenTimeURL;
        std::function<bool(const QUrl &url, const std::function<void(qint64)> &editTaskActivity)> editTimeEntryFromURL;
        // The text that names a selection of the grouping list; nothing when it has none.
        std::function<std::optional<QString>(const QList<GroupingListElement> &elements, bool includeSubprojectCount)> describeProjects;
        // Backups opened as files.
        std::function<void(const QStringList &paths)> importBackupFiles;
    };

    // The web site and support.
    struct Site {
        Site();
        QUrl siteAddress;
        QString baseHelpURL;
        QString quickStartGuideURL;
        std::function<void(const std::optional<QString> &body, const std::optional<QString> &customSubject,
                           const QStringList &extraAttachments, const std::optional<QString> &threadId)>
            createSupportRequest;
    };

    Helpers helpers;
    Data data;
    Screens screens;
    Updates updates;
    Links links;
    Site site;

    // The program's own wiring.
    static MainApplicationServices standard() { return {}; }

    // The services the shell uses now; standard() until something else is installed.
    static MainApplicationServices &current();
    static void install(MainApplicationServices services);
};
