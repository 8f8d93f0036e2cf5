#pragma once

#include "Vantry/Preferences/IntegrationDescriptor.h"
#include "Vantry/Preferences/PreferencePaneViewController.h"
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesInteractor.h"

#include "Frameworks/VantryIntegrations/IntegrationCreationViewController.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class IntegrationsPreferencesActionsViewController;
class IntegrationsPreferencesDetailViewController;
class IntegrationsPreferencesListViewController;

class QLabel;

namespace VantryDatabase {
class PotentiallyMutableDatabase;
class SyncCoordinator;
} // namespace VantryDatabase
namespace VantryUI {
class TextFieldWithLinkSupport;
}

// The "Integrations" pane: the configured integrations, the kinds that can be added, and the
// settings of the selected one.
class IntegrationsPreferencesViewController : public PreferencePaneViewController, public DisplaysIntegrations {
    Q_OBJECT
public:
    // What the pane shows in its detail area.
    enum class Presentation { integrationList, configuredIntegration, addingIntegration };

    using DatabaseProvider = std::function<VantryDatabase::PotentiallyMutableDatabase *()>;
    using SyncCoordinatorProvider = std::function<VantryDatabase::SyncCoordinator *()>;
    // database: asked once, when the view loads; sync: asked whenever the pane tells whether sync
    // is available. Empty: the shared database wrapper's.
    explicit IntegrationsPreferencesViewController(DatabaseProvider database = {}, QObject *parent = nullptr,
                                                   SyncCoordinatorProvider sync = {});
    ~IntegrationsPreferencesViewController() override;

    QString paneName() const override { return QStringLiteral("integrations"); }
    QString preferenceTitle() const override;
    // The application's own image, without accessibility description.
    Platform::SymbolImage preferenceIcon() const override;

    QUrl helpURL() const { return m_helpURL; }

    // DisplaysIntegrations.
    IntegrationsListDisplay *listViewController() override;
    IntegrationsDetailDisplay *detailViewController() override;
    IntegrationsActionsDisplay *actionsViewController() override;

    IntegrationsPreferencesListViewController *list() const { return m_list; }
    IntegrationsPreferencesDetailViewController *detail() const { return m_detail; }
    IntegrationsPreferencesActionsViewController *actions() const { return m_actions; }
    IntegrationsPreferencesInteractor *interactor() const { return m_interactor.get(); }
    VantryUI::TextFieldWithLinkSupport *integrationExplanationLabel() const { return m_explanation; }
    // Says that sync is unavailable, so web-managed integrations cannot be set up; hidden while
    // a sync service is configured.
    QLabel *syncUnavailableLabel() const { return m_syncUnavailable; }
    // Whether the web app, and with it web-managed integrations, can be reached.
    bool isSyncAvailable() const;

    // The add button: clears the selection and shows what can be added.
    void addIntegration();
    // Shows the selected integration of the list, or the add list without one.
    void selectIntegration(std::optional<VantryDatabase::Identifier<VantryDatabase::Integration>> identifier);
    // Selects and shows the configured integration of that kind; without one, clears the list's
    // selection, shows the integrations that can be added and starts adding that kind.
    void showMacManagedIntegration(IntegrationDescriptor kind);

    Presentation presentation() const;
    std::optional<IntegrationDescriptor> shownIntegration() const { return m_shownIntegration; }
    int showMacManagedIntegrationCount() const { return m_showCount; }
    // The kinds whose set-up the user asked for, most recent last.
    const QList<IntegrationDescriptor> &requestedSetUps() const { return m_requestedSetUps; }
    // The set-up sheet shown now, if any.
    VantryIntegrations::IntegrationCreationViewController *creationSheet() const { return m_creationSheet; }

Q_SIGNALS:
    void macManagedIntegrationShown(int rawCase, bool configured);

protected:
    QString iconSymbolName() const override { return QStringLiteral("integrationPreferences_template"); }
    void loadView() override;
    void viewDidAppear() override;

private:
    void startSetUp(IntegrationDescriptor kind);
    void updateSyncAvailability();

    DatabaseProvider m_databaseProvider;
    SyncCoordinatorProvider m_syncProvider;
    QLabel *m_syncUnavailable = nullptr;
    std::optional<bool> m_syncWasAvailable;
    QUrl m_helpURL;
    VantryUI::TextFieldWithLinkSupport *m_explanation = nullptr;
    IntegrationsPreferencesListViewController *m_list = nullptr;
    IntegrationsPreferencesDetailViewController *m_detail = nullptr;
    IntegrationsPreferencesActionsViewController *m_actions = nullptr;
    VantryDatabase::PotentiallyMutableDatabase *m_db = nullptr;
    std::unique_ptr<IntegrationsPreferencesInteractor> m_interactor;
    std::optional<IntegrationDescriptor> m_shownIntegration;
    QList<IntegrationDescriptor> m_requestedSetUps;
    QPointer<VantryIntegrations::IntegrationCreationViewController> m_creationSheet;
    int m_showCount = 0;
};
