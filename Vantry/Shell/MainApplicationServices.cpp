/*
 * Supplies the default functions and values through which the shell reaches its helpers, database,
 * screens, updates, links, web site and support requests. The group constructors mostly store
 * lambdas, so the real work, including the check for an unusable database, happens when an entry
 * is called. The site addresses are worked out at once instead. One shared set lives in storage(),
 * is built on first use from standard() and is handed out by current(); install() overwrites it as
 * a whole.
 */
#include "Vantry/Shell/MainApplicationServices.h"
#include "Vantry/Shell/UnusableDatabase.h"
#include "Vantry/Shell/UnusableDatabaseView.h"

#include "Vantry/ActivityLists/GroupingListElement.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/ClosableWindowController.h"
#include "Vantry/Shell/OnboardingWindowControllerV2.h"
#include "Vantry/Shell/AboutWindowController.h"
#include "Vantry/Shell/BackupImportController.h"
#include "Vantry/Shell/WelcomeView.h"
#include "Vantry/Shell/WhatsNewScreenHandler.h"
#include "Vantry/Preferences/Account/SyncLoginPage.h"
#include "Frameworks/Packages/SupportTickets/SupportRequestClient.h"
#include "Frameworks/VantryUI/AnalyticsDateErrorLogger.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/HelperHelper.h"
#include "Frameworks/VantryUI/SyncManager.h"
#include "Frameworks/VantryIntegrations/IntegrationsSampleDataSource.h"
#include "Frameworks/VantryUI/URLHandler.h"

#include "Frameworks/VantryUI/TimeRecapNotifier.h"
#include "Frameworks/VantryUI/UpdateHandler.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Mutations/SampleDataGenerator.h"
#include "Frameworks/VantryLegacy/VQStartupManager.h"

#include "Platform/AppKit/Alert.h"
#include "Platform/AppKit/ViewController.h"
#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcShellServices, "vantry.shell")

namespace {

// A page with one text, for the pages whose own screens are not part of this program yet.
class TextPageViewController final : public Platform::ViewController {
public:
    explicit TextPageViewController(QString text) : m_text(std::move(text)) { }

protected:
    void loadView() override
    {
        auto *view = new QWidget;
        auto *layout = new QVBoxLayout(view);
        auto *label = new QLabel(m_text, view);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        // Plain text keeps QLabel from guessing: by default it would render a text that looks like
        // HTML as markup.
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        setView(view);
    }

private:
    QString m_text;
};

// Lets the environment override the built-in site address. The value must parse strictly and have
// the scheme http or https; an unset variable, a malformed address or one without a scheme falls
// back to the built-in one.
QUrl configuredSiteAddress()
{
    const QString configured = qEnvironmentVariable("VANTRY_SITE_ADDRESS");
    const QUrl url(configured, QUrl::StrictMode);
    if (!configured.isEmpty() && url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http"))
        return url;
    return QUrl(QStringLiteral("https://norvaxel.info"));
}

// Joins plain text, so pathAndQuery has to bring its own leading slash. The trailing slash of a
// longer site path is dropped first: /docs/ with /help gives /docs/help, not /docs//help.
QString siteURL(const QUrl &site, const QString &pathAndQuery)
{
    QString base = site.toString(QUrl::StripTrailingSlash);
    return base + pathAndQuery;
}

// Until the framework's description of a selection is connected: the titles, each project with
// the number of its subprojects when asked for.
std::optional<QString> describeElements(const QList<GroupingListElement> &elements, bool includeSubprojectCount)
{
    // Nothing, rather than an empty string, is the answer for an empty selection and, further
    // down, for one in which no element has a title.
    if (elements.isEmpty())
        return std::nullopt;
    QStringList parts;
    for (const GroupingListElement &element : elements) {
        QString title = element.title();
        if (title.isEmpty())
            continue;
        // With three subprojects the title Work becomes "Work (+3)"; a project without subprojects
        // keeps its bare title. Together with an element titled Mail the result reads "Work (+3),
        // Mail".
        if (includeSubprojectCount && element.kind() == GroupingListElement::Kind::project && element.projectWrapper()) {
            const auto count = element.projectWrapper()->children().size();
            if (count > 0)
                title = VTRF("%@ (+%@)", "AppleScript Project Selection: A project and the number of its subprojects.", title,
                             QString::number(count));
        }
        parts.append(title);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

// The result tells whether the link was of this kind, not whether an entry was opened. A malformed
// identifier or an empty callback therefore still returns true, while false leaves the link for
// another handler to try.
bool handleEditTimeEntryLink(const QUrl &url, const std::function<void(qint64)> &editTaskActivity)
{
    // QUrl lower-cases the host while parsing, so the mixed-case name would never match in an
    // exact comparison.
    if (url.scheme() != u"vantry2" || url.host().compare(u"editTimeEntry", Qt::CaseInsensitive) != 0)
        return false;
    // The largest qint64 has nineteen digits, but not all such numbers fit: 9999999999999999999
    // passes the pattern and is then turned down by toLongLong through ok. A path of /42 or /42/
    // gives 42, and /-5 gives -5.
    static const QRegularExpression identifier(QStringLiteral("^/(-?[0-9]{1,19})/?$"));
    const auto match = identifier.match(url.path());
    bool ok = false;
    const qint64 id = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
    if (!ok) {
        qCInfo(lcShellServices) << "Ignoring an edit-time-entry link without a valid identifier";
        return true;
    }
    if (editTaskActivity)
        editTaskActivity(id);
    return true;
}

// The request stays on this machine: the user is told where, and can open it or, with a support
// address configured, write the message that goes with it.
void presentSupportRequestResult(const SupportTickets::SupportRequestResult &result)
{
    Platform::Alert alert;
    alert.setAlertStyle(result.saved() ? Platform::Alert::Style::Informational : Platform::Alert::Style::Warning);
    alert.setMessageText(result.saved() ? VTR("Support Request Saved", "Support Request: Title of the alert after saving a request.")
                                        : VTR("Support Request Not Saved", "Support Request: Title of the alert when saving failed."));
    alert.setInformativeText(result.message);
    // Actions and buttons are matched by position, so the buttons must be added in the same order
    // as their actions and before OK, which has none.
    QList<std::function<void()>> actions;
    if (result.saved() && result.composeUrl) {
        alert.addButton(VTR("Write Email…", "Support Request: Button that opens a message to support in the mail program."));
        actions.append([url = *result.composeUrl] { Platform::Workspace::shared().open(url); });
    }
    if (result.saved()) {
        alert.addButton(VTR("Show Request", "Support Request: Button that shows the saved request in the file manager."));
        actions.append([folder = result.folder] { Platform::Workspace::shared().selectFile(folder); });
    }
    alert.addButton(VTR("OK", "Support Request: Button that closes the alert."));
    alert.beginSheetModal(nullptr, [actions](Platform::ModalResponse response) {
        // For a saved request with a message address, Write Email is 0, Show Request 1 and OK 2,
        // which lies past the two actions and runs nothing. After a failed save the list is empty
        // and OK is 0.
        const qsizetype index = qsizetype(response - Platform::AlertFirstButtonReturn);
        if (index >= 0 && index < actions.size())
            actions.at(index)();
    });
}

// A request from the Help menu starts empty: the user writes it before anything is saved.
void askForSupportRequest(std::function<void(const QString &)> save)
{
    Platform::Alert alert;
    alert.setAlertStyle(Platform::Alert::Style::Informational);
    alert.setMessageText(VTR("Contact Support", "Support Request: Title of the alert that asks for the request."));
    alert.setInformativeText(VTR("Describe what happened or what you would like to know. The request is saved on this computer "
                                 "for you to look at and send.",
                                 "Support Request: Text of the alert that asks for the request."));
    auto *message = new QPlainTextEdit;
    message->setObjectName(QStringLiteral("supportRequestMessage"));
    message->setAccessibleName(VTR("Message", "Support Request: Accessible name of the field for the request's text."));
    message->setTabChangesFocus(true);
    message->setMinimumSize(360, 140);
    alert.setAccessoryView(message);
    alert.addButton(VTR("Save Request", "Support Request: Button that saves the request that was written."));
    alert.addButton(VTR("Cancel", "Support Request: Button that closes the alert without saving."));
    // The handler holds the field weakly. If the field is gone by the time the answer arrives, the
    // text counts as empty and the warning below appears instead of a dead widget being read.
    QPointer<QPlainTextEdit> field(message);
    alert.beginSheetModal(nullptr, [field, save = std::move(save)](Platform::ModalResponse response) {
        if (response != Platform::AlertFirstButtonReturn)
            return;
        const QString text = field ? field->toPlainText().trimmed() : QString();
        // save receives trimmed text that is not empty; input of nothing but spaces and line
        // breaks ends in the warning.
        if (!text.isEmpty()) {
            save(text);
            return;
        }
        Platform::Alert empty;
        empty.setAlertStyle(Platform::Alert::Style::Warning);
        empty.setMessageText(VTR("Support Request Not Saved", "Support Request: Title of the alert when saving failed."));
        empty.setInformativeText(
            VTR("The request had no message, so nothing was saved.", "Support Request: Text of the alert after saving an empty request."));
        empty.beginSheetModal(nullptr, {});
    });
}

} // namespace

// The framework calls are wrapped in lambdas, so constructing the group registers, starts or
// migrates nothing.
MainApplicationServices::Helpers::Helpers()
{
    using VantryLegacy::VQHelper;
    registerHelper = [] { return VQHelper::registerHelper(); };
    startHelper = [] { return VQHelper::startHelper(); };
    runningHelpers = [] { return VQHelper::runningHelpers(); };
    terminateHelper = [](const VantryLegacy::RunningHelper &helper) { return VQHelper::terminateHelper(helper); };
    migrateInvalidHelperLoginItems = [] { return VantryLegacy::VQStartupManager::migrateInvalidHelperLoginItems(); };
    activateLogging = [] { VantryUI::HelperHelper::activateLogging(); };
    activateRetentionHeartbeat = [] { VantryUI::HelperHelper::activateRetentionHeartbeat(); };
    installDateRangeErrorLogger = [] { VantryUI::AnalyticsDateErrorLogger::install(); };
}

// Looks up the shared database wrapper on each call instead of keeping it. While there is none,
// database and syncCoordinator yield null and no sample data is generated, so callers have to
// check. The pointers are borrowed and must not be deleted.
MainApplicationServices::Data::Data()
{
    database = []() -> VantryDatabase::PotentiallyMutableDatabase * {
        const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
        return wrapper ? &wrapper->db() : nullptr;
    };
    combinedProjectsHolder = [] {
        // Goes through current(), not straight to the wrapper, so an installed set with another
        // database function gets that database's holder. It must not run while the first set is
        // being built, because current() would re-enter the initialization of the static in
        // storage().
        VantryDatabase::PotentiallyMutableDatabase *db = current().data.database();
        return db ? db->combinedProjectsHolderRelay().value() : nullptr;
    };
    syncCoordinator = []() -> VantryDatabase::SyncCoordinator * {
        const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
        return wrapper ? &wrapper->syncManager().syncCoordinator() : nullptr;
    };
    generateSampleDataIfNeeded = [] {
        if (const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance())
            VantryIntegrations::IntegrationsSampleDataSource::generateAllSampleDataIfNeeded(*wrapper);
    };
    // The sample projects and filters come with the sample data above.
    createSampleProjects = [](VantryDatabase::DatabaseMutator &) {};
    createSampleFilters = [](VantryDatabase::DatabaseMutator &) {};
    flushRequestedNotificationName = VantryUI::DatabaseWrapper::FlushRequestedNotification;
}

MainApplicationServices::Screens::Screens()
{
    whatsNewController = [] { return WhatsNewScreenHandler::sharedInstance().whatsNewController(); };
    updateLastLaunchedVersionNumbers = [] { WhatsNewScreenHandler::sharedInstance().updateLastLaunchedVersionNumbers(); };
    makeScreenTimeOnboardingPage = [](bool) { return static_cast<Platform::ViewController *>(nullptr); };
    makeAIOnboardingWindowController = [] { return static_cast<ClosableWindowController *>(nullptr); };
    makeOnboardingWindowController = [](const QString &invocationPoint) { return new OnboardingWindowControllerV2(invocationPoint); };
    instantiateMainWindowController = []() -> Platform::WindowController * {
        // Gives a new controller on each call. When the database cannot be used, the window is
        // told why before the caller receives it.
        auto *controller = new MainWindowController;
        if (const auto failure = UnusableDatabase::current())
            controller->setDatabaseUnavailable(failure->messageText());
        return controller;
    };
    welcomeViewObservable = [] {
        // Without its database the window has nothing to show but why: never "no data yet".
        if (const auto failure = UnusableDatabase::current()) {
            auto *view = new UnusableDatabaseView(*failure);
            // Once a window has taken the view, the window owns it; until then the handle does.
            return Rx::Observable<std::shared_ptr<QWidget>>::just(
                std::shared_ptr<QWidget>(view, [guard = QPointer<QWidget>(view)](QWidget *) {
                    // Runs when the last handle is dropped. A view with a parent is left to that
                    // parent, and the QPointer covers a view that was destroyed already; a view
                    // that nobody took is deleted here.
                    if (guard && !guard->parent())
                        guard->deleteLater();
                }));
        }
        // The leading :: picks the free function; unqualified, the name would find the member
        // being assigned here. The map step just widens the pointer type, and the new handle
        // shares ownership with the old one.
        return ::welcomeViewObservable().map([](const std::shared_ptr<WelcomeView> &view) { return std::shared_ptr<QWidget>(view); });
    };
    hasPendingResumableIntegration = [] { return false; };
    processResumableIntegrationSetup = [](VantryDatabase::PotentiallyMutableDatabase &) { return std::optional<IntegrationDescriptor>(); };
    makeSyncLoginController = [](VantryDatabase::SyncCoordinator *coordinator, const QString &) -> Platform::ViewController * {
        return new SyncLoginPage(coordinator);
    };
    makeNewsletterOnboardingController = []() -> Platform::ViewController * {
        return new TextPageViewController(VTR("News about Vantry appears in its release notes.",
                                              "Onboarding: Newsletter: Text shown in place of the newsletter sign-up."));
    };
    showAboutWindow = [] { AboutWindowController::shared().showAboutWindow(); };
}

MainApplicationServices::Updates::Updates()
{
    touchUpdateHandler = [] { VantryUI::UpdateHandler::sharedInstance(); };
    // The package manager that installed Vantry updates it: there is nothing to check, and the
    // menu hides its update item.
    updater = [] { return static_cast<SoftwareUpdate::Updater *>(nullptr); };
    userDriver = [] { return static_cast<SoftwareUpdate::UserDriver *>(nullptr); };
    // The list of this program, asked with its version and the system's version.
    prepareInAppNotificationCheck = [](const QString &) {
        // The pair below holds the program's version first and the system's second. The system
        // version is cut to major and minor, so major 14 and minor 5 give "14.5".
        const auto system = Platform::PlatformInfo::operatingSystemVersion();
        return InAppNotificationInputs{QStringLiteral("main"),
                                       std::pair(std::optional(Platform::Bundle::main().version()),
                                                 std::optional(QStringLiteral("%1.%2").arg(system.majorVersion).arg(system.minorVersion)))};
    };
    // No news service publishes a notifications list for this program, so the base address stays
    // empty and the launch schedules no check (nor does the General pane offer in-app news).
    notificationsBaseURL = QString();
    setNotificationsListURL = [](const QUrl &url) { qCDebug(lcShellServices) << "In-app notifications list:" << url; };
    setShowsNotificationsOnFirstLaunch = [](bool) {};
    checkForNotifications = [] {};
}

MainApplicationServices::Links::Links()
{
    handleFrameworkURL = [](const QString &url) {
        return VantryUI::URLHandler::handle(url, VantryUI::URLHandler::Environment::mainApplication);
    };
    showRecapURL = VantryUI::TimeRecapNotifier::showRecapURL;
    // A recap link without a unit shows the user's recap period, or the day before when recaps
    // are off.
    recapNotificationFrequencyUnit = [] {
        const quint64 unit = VantryUI::TimeRecapNotifier::sharedInstance().notificationFrequencyUnit();
        return unit != 0 ? unit : quint64(VantryUI::TimeRecapNotifier::Frequency::day);
    };
    presentScreenTimeURL = QStringLiteral("vantry2://presentScreenTime");
    editTimeEntryFromURL = handleEditTimeEntryLink;
    describeProjects = describeElements;
    importBackupFiles = [](const QStringList &paths) { BackupImportController::importBackupFiles(paths); };
}

MainApplicationServices::Site::Site()
{
    // Set before the two help addresses, which are built from it as plain strings. Assigning
    // another siteAddress later does not change them, so all three have to be replaced together.
    siteAddress = configuredSiteAddress();
    baseHelpURL = siteURL(siteAddress, QStringLiteral("/help"));
    quickStartGuideURL = siteURL(siteAddress, QStringLiteral("/help/quickStart"));
    createSupportRequest = [](const std::optional<QString> &body, const std::optional<QString> &customSubject, const QStringList &,
                              const std::optional<QString> &threadId) {
        // Copies the subject and thread identifier, because the alert's answer may call this after
        // the references passed in are gone.
        const auto saveRequest = [customSubject, threadId](const QString &text) {
            const auto result = SupportTickets::SupportRequestClient().createRequest(text, customSubject, {}, threadId);
            qCInfo(lcShellServices).noquote() << result.message;
            presentSupportRequestResult(result);
        };
        // A body that is missing or blank makes the user write one first. A given body is passed
        // on as it came, whereas text typed into the alert arrives trimmed.
        if (body && !body->trimmed().isEmpty())
            saveRequest(*body);
        else
            askForSupportRequest(saveRequest);
    };
}

namespace {
// A function-local static is built on first use, and C++ makes that one initialization
// thread-safe; later reads and replacements are not synchronized here.
MainApplicationServices &storage()
{
    static MainApplicationServices services = MainApplicationServices::standard();
    return services;
}
} // namespace

MainApplicationServices &MainApplicationServices::current()
{
    return storage();
}

// Assigns into the same object, so references obtained from current() earlier stay valid and see
// the new services; functions copied out before keep their old behavior. As the first call of all,
// it still builds the standard set and then overwrites it.
void MainApplicationServices::install(MainApplicationServices services)
{
    storage() = std::move(services);
}
