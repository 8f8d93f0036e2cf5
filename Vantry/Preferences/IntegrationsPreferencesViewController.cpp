/*
 * Builds the integrations pane and connects its parts: the list, the detail area, the add and
 * remove buttons and the interactor that works on the database. User actions run from a widget
 * signal through a method here to the interactor, which reaches the views through the three
 * display accessors; finished, changed or failed set-ups arrive as notifications. loadView()
 * creates the views first and the interactor last, and without a database there is no interactor,
 * so the other methods test for it. Sync availability is tracked separately, for the notice and
 * for the add list.
 */
#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"

#include "Vantry/Preferences/Integrations/IntegrationsPreferencesDetailViewController.h"
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesListViewController.h"
#include "Vantry/Preferences/MakerSite.h"
#include "Vantry/Preferences/SyncPreferencesController.h"

#include "Frameworks/VantryDatabase/Entities/IntegrationsHolder.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Frameworks/VantryIntegrations/IntegrationCreationViewController.h"
#include "Frameworks/VantryIntegrations/IntegrationNotifications.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/SyncManager.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Null while there is no shared wrapper; loadView() then builds the pane without an interactor.
VantryDatabase::PotentiallyMutableDatabase *sharedWrapperDatabase()
{
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    return wrapper ? &wrapper->db() : nullptr;
}

VantryDatabase::SyncCoordinator *sharedWrapperSyncCoordinator()
{
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    return wrapper ? &wrapper->syncManager().syncCoordinator() : nullptr;
}

} // namespace

// An empty provider is replaced by the one for the shared wrapper. Neither is called here: the
// database is asked for once, in loadView(), and the sync coordinator at every availability check.
IntegrationsPreferencesViewController::IntegrationsPreferencesViewController(DatabaseProvider database, QObject *parent,
                                                                             SyncCoordinatorProvider sync)
    : PreferencePaneViewController(parent), m_databaseProvider(database ? std::move(database) : DatabaseProvider(sharedWrapperDatabase)),
      m_syncProvider(sync ? std::move(sync) : SyncCoordinatorProvider(sharedWrapperSyncCoordinator)),
      m_helpURL(MakerSite::url(QStringLiteral("/appHelp/integrationsPreferences")))
{
}

// The interactor holds a plain pointer to this pane and, as a member, is destroyed only after this
// body; clearing the pointer keeps it from calling a half-destroyed pane.
IntegrationsPreferencesViewController::~IntegrationsPreferencesViewController()
{
    if (m_interactor)
        m_interactor->setView(nullptr);
}

QString IntegrationsPreferencesViewController::preferenceTitle() const
{
    return VTR("Integrations", "Preferences: Integrations: Title of the preferences pane.");
}

Platform::SymbolImage IntegrationsPreferencesViewController::preferenceIcon() const
{
    return Platform::SymbolImage::named(iconSymbolName());
}

// The interactor reaches the views through this and the next two accessors; loadView() sets all
// three members before it creates the interactor.
IntegrationsListDisplay *IntegrationsPreferencesViewController::listViewController()
{
    return m_list;
}
IntegrationsDetailDisplay *IntegrationsPreferencesViewController::detailViewController()
{
    return m_detail;
}
IntegrationsActionsDisplay *IntegrationsPreferencesViewController::actionsViewController()
{
    return m_actions;
}

// Views come first, then the connections, then the database and the interactor: the interactor's
// first calls need the list and detail area, and the connections have to exist even when there is
// no database.
void IntegrationsPreferencesViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(paneName());
    view->setMinimumSize(700, 420);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(20, 20, 20, 20);
    m_explanation = new VantryUI::TextFieldWithLinkSupport(view);
    m_explanation->setObjectName(QStringLiteral("integrationExplanationLabel"));
    // An invalid help address would leave a dead link, so MakerSite::address() stands in for it.
    const QString help = (m_helpURL.isValid() ? m_helpURL : MakerSite::address()).toString(QUrl::FullyEncoded);
    m_explanation->setMarkdown(
        VTRF("Integrate information from other apps into Vantry, helping you figure out what you did and assign your "
             "time even more accurately. [Learn More](%@)",
             "Preferences: Integrations: Description text at the top of the preferences pane.", help),
        {VantryUI::Appearance::fonts.preferencesText(), std::nullopt});
    layout->addWidget(m_explanation);
    m_syncUnavailable = new QLabel(view);
    m_syncUnavailable->setObjectName(QStringLiteral("syncUnavailableLabel"));
    m_syncUnavailable->setWordWrap(true);
    m_syncUnavailable->setFont(VantryUI::Appearance::fonts.system());
    layout->addWidget(m_syncUnavailable);
    Platform::NotificationCenter::defaultCenter().addObserver(VantryDatabase::SyncSettings::didChangeNotification, this,
                                                              [this](const Platform::Notification &) { updateSyncAvailability(); });

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    m_list = new IntegrationsPreferencesListViewController(view);
    m_list->tableView()->setFixedWidth(240);
    m_actions = new IntegrationsPreferencesActionsViewController(m_list->tableView(), view);
    left->addWidget(m_list->tableView(), 1);
    left->addWidget(m_actions->bar());
    columns->addLayout(left);
    m_detail = new IntegrationsPreferencesDetailViewController(view);
    columns->addWidget(m_detail->detailHostingView(), 1);
    layout->addLayout(columns, 1);
    setView(view);

    connect(m_actions->addButton(), &QPushButton::clicked, this, [this] { addIntegration(); });
    connect(m_actions->removeButton(), &QPushButton::clicked, this, [this] {
        if (m_list)
            m_list->removeIntegration();
    });
    connect(m_list, &IntegrationsPreferencesListViewController::selectionChanged, this,
            [this] { selectIntegration(m_list->selectedIntegrationIdentifier()); });
    m_detail->selectIntegration = [this](VantryDatabase::Identifier<VantryDatabase::Integration> id) { selectIntegration(id); };
    m_detail->addIntegration = [this](IntegrationDescriptor kind) { startSetUp(kind); };
    m_detail->isWebAppAvailable = [this] { return isSyncAvailable(); };
    updateSyncAvailability();
    m_detail->openWebApp = [](const QString &url) {
        if (const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance())
            wrapper->syncManager().syncCoordinator().account().openWebAppURL(url);
    };

    // The notifications come from a shared object that may outlive the pane; with the pane as
    // context, Qt drops the connections when it is destroyed.
    auto &notifications = VantryIntegrations::IntegrationNotifications::shared();
    connect(&notifications, &VantryIntegrations::IntegrationNotifications::creationCompleted, this,
            [this](const QString &kind, const std::vector<VantryDatabase::AnyEntityMutation> &changes) {
                // Logged even without a database, so every finished set-up is counted.
                VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("integrationCreated"),
                                                         {{QStringLiteral("kind"), kind}, {QStringLiteral("afterResumption"), false}});
                if (m_interactor)
                    m_interactor->refreshIntegrations(changes);
            });
    connect(&notifications, &VantryIntegrations::IntegrationNotifications::configurationChanged, this,
            [this](const VantryDatabase::AnyEntityMutation &change) {
                if (m_interactor)
                    m_interactor->refreshIntegrations({change});
            });
    connect(&notifications, &VantryIntegrations::IntegrationNotifications::creationFailed, this, [this](const QString &message) {
        if (!m_interactor)
            return;
        auto *box = new QMessageBox(
            QMessageBox::Warning, QString(),
            VTRF("The integration could not be set up: %@",
                 "Preferences: Integrations: Message when setting up an integration failed, followed by the reason.", message),
            QMessageBox::Ok, this->view() ? this->view()->window() : nullptr);
        box->setObjectName(QStringLiteral("integrationSetUpError"));
        // The reason comes from outside: never read as markup.
        box->setTextFormat(Qt::PlainText);
        // open() returns at once, so the box lives on the heap and deletes itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    });
    connect(&notifications, &VantryIntegrations::IntegrationNotifications::statusChanged, this, [this] {
        if (m_interactor)
            m_interactor->reloadIntegrations();
    });

    // Without a database the rest is skipped: the list stays empty, deletionEventHandler stays
    // unset, so the remove button does nothing, and set-up requests are recorded but open no
    // sheet.
    m_db = m_databaseProvider ? m_databaseProvider() : nullptr;
    m_detail->database = m_db;
    if (!m_db)
        return;
    m_interactor = std::make_unique<IntegrationsPreferencesInteractor>(
        this, *m_db,
        std::vector<IntegrationDescriptor>{IntegrationDescriptor(IntegrationDescriptor::Kind::screenTime),
                                           IntegrationDescriptor(IntegrationDescriptor::Kind::callHistory),
                                           IntegrationDescriptor(IntegrationDescriptor::Kind::reminders)});
    // Has to come before the rows and the offered kinds are worked out, since both depend on these
    // answers.
    m_interactor->useThisSystemsIntegrationKinds();
    m_interactor->reloadIntegrations();
    // If any kind is offered, the pane opens on the add list, otherwise on the first row. No
    // offers and no rows give an empty identifier.
    const auto blueprints = m_interactor->availableBlueprints();
    if (!blueprints.empty()) {
        m_interactor->showAddIntegrationList(blueprints);
    } else {
        const auto &rows = m_list->viewModel();
        m_interactor->showIntegration(rows.empty() ? std::nullopt : std::optional(rows.front().identifier));
    }
    IntegrationsPreferencesInteractor *interactor = m_interactor.get();
    m_list->deletionEventHandler = [interactor](VantryDatabase::Identifier<VantryDatabase::Integration> id) {
        interactor->deleteIntegration(id);
    };
}

// Judged by the same text as the notice, so the add list and the notice agree: no text means
// available.
bool IntegrationsPreferencesViewController::isSyncAvailable() const
{
    return SyncPreferencesController::unavailabilityText(m_syncProvider ? m_syncProvider() : nullptr).isEmpty();
}

// Runs on each sync settings change and each appearance. An empty reason hides the label, so it
// takes no room in the layout.
void IntegrationsPreferencesViewController::updateSyncAvailability()
{
    if (!m_syncUnavailable)
        return;
    const QString unavailable = SyncPreferencesController::unavailabilityText(m_syncProvider ? m_syncProvider() : nullptr);
    const QString text =
        unavailable.isEmpty()
            ? QString()
            : unavailable + u' '
                  + VTR("Integrations that are set up in the web app cannot be added.",
                        "Preferences: Integrations: Notice under the unavailable-sync text: web-managed integrations need sync.");
    m_syncUnavailable->setText(text);
    m_syncUnavailable->setAccessibleName(text);
    m_syncUnavailable->setVisible(!text.isEmpty());
    // Only a change rebuilds the add list's rows.
    const bool available = text.isEmpty();
    // The first call finds no earlier state and only records its result, say false; a second false
    // changes nothing; a later true differs and refreshes the detail area.
    if (m_detail && m_syncWasAvailable && *m_syncWasAvailable != available)
        m_detail->refreshWebAppAvailability();
    m_syncWasAvailable = available;
}

// Rows are read anew on each appearance, so changes that came without a notification show up.
void IntegrationsPreferencesViewController::viewDidAppear()
{
    updateSyncAvailability();
    if (m_interactor)
        m_interactor->reloadIntegrations();
    if (m_list)
        m_list->tableView()->setFocus();
}

// Deselecting comes first: it emits selectionChanged(), which at once runs selectIntegration()
// with no identifier. Done afterwards, that request would come last and could replace the add
// list.
void IntegrationsPreferencesViewController::addIntegration()
{
    if (m_list)
        m_list->deselectAll();
    if (m_interactor)
        m_interactor->showAddIntegrationList(m_interactor->availableBlueprints());
}

void IntegrationsPreferencesViewController::selectIntegration(
    std::optional<VantryDatabase::Identifier<VantryDatabase::Integration>> identifier)
{
    if (m_interactor)
        m_interactor->showIntegration(identifier);
}

// Shows the configured integration of this kind, or else offers it for adding. The count and kind
// are recorded before the database check, and macManagedIntegrationShown is emitted on both ways
// out, its flag telling whether a configured one was found.
void IntegrationsPreferencesViewController::showMacManagedIntegration(IntegrationDescriptor kind)
{
    // m_db and m_interactor are set in loadView(), so without this a request made before the pane
    // was first opened would find neither.
    loadViewIfNeeded();
    ++m_showCount;
    m_shownIntegration = kind;
    if (!m_db || !m_interactor) {
        Q_EMIT macManagedIntegrationShown(kind.rawCase(), false);
        return;
    }
    std::optional<VantryDatabase::Identifier<VantryDatabase::Integration>> found;
    // Records not loaded yet count as none, which leads to the add route. With several records of
    // the kind, the first one is shown.
    for (const auto &record : m_interactor->integrations().value_or(std::vector<VantryDatabase::Integration>()))
        if (record.descriptor == kind.rawValue()) {
            found = record.id;
            break;
        }
    if (found) {
        m_interactor->showIntegration(found);
    } else {
        // As in addIntegration(), deselecting goes before the add list is shown; the kind is
        // handed over last, when that list has been asked for.
        m_list->deselectAll();
        m_interactor->showAddIntegrationList(m_interactor->availableBlueprints());
        m_detail->addMacManagedIntegration(kind);
    }
    Q_EMIT macManagedIntegrationShown(kind.rawCase(), found.has_value());
}

// Derived from the detail area's contents rather than stored, so there is no second state to keep
// in step. No contents, or contents of another sort, count as the plain list.
IntegrationsPreferencesViewController::Presentation IntegrationsPreferencesViewController::presentation() const
{
    const auto &contents = m_detail ? m_detail->contents() : std::nullopt;
    if (!contents)
        return Presentation::integrationList;
    if (std::holds_alternative<IntegrationsDetailContents::ConfigureIntegration>(contents->value))
        return Presentation::configuredIntegration;
    if (std::holds_alternative<IntegrationsDetailContents::AddIntegration>(contents->value))
        return Presentation::addingIntegration;
    return Presentation::integrationList;
}

void IntegrationsPreferencesViewController::startSetUp(IntegrationDescriptor kind)
{
    // Recorded before the checks, so refused requests are listed too: a second request while the
    // sheet is open adds a second entry but no second sheet.
    m_requestedSetUps.append(kind);
    if (!m_db || m_creationSheet)
        return;
    const IntegrationDescriptorMetadata metadata = IntegrationDescriptorMetadata::of(kind);
    // A window-modal sheet; nothing waits for it: a finished set-up arrives as a notification.
    m_creationSheet = new VantryIntegrations::IntegrationCreationViewController(*m_db, {kind.rawValue(), metadata.title, metadata.icon()},
                                                                                view() ? view()->window() : nullptr);
    m_creationSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_creationSheet->open();
}
