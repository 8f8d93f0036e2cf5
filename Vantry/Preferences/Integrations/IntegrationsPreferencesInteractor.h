#pragma once

#include "Vantry/Preferences/Integrations/IntegrationsDetailContents.h"

#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryIntegrations/IntegrationsViewModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// The parts of the integrations pane the interactor drives; each may be absent.
class IntegrationsListDisplay {
public:
    virtual ~IntegrationsListDisplay() = default;
    // Replaces the rows, keeping the selected integration selected.
    virtual void updateViewModel(const std::vector<VantryIntegrations::IntegrationsViewModel> &rows) = 0;
    virtual void selectRow(VantryDatabase::Identifier<VantryDatabase::Integration> identifier) = 0;
};
class IntegrationsDetailDisplay {
public:
    virtual ~IntegrationsDetailDisplay() = default;
    virtual void setContents(const IntegrationsDetailContents &contents) = 0;
};
class IntegrationsActionsDisplay {
public:
    virtual ~IntegrationsActionsDisplay() = default;
    virtual void updateButtons() = 0;
};
class DisplaysIntegrations {
public:
    virtual ~DisplaysIntegrations() = default;
    virtual IntegrationsListDisplay *listViewController() = 0;
    virtual IntegrationsDetailDisplay *detailViewController() = 0;
    virtual IntegrationsActionsDisplay *actionsViewController() = 0;
};

// The logic of the integrations pane: rows and their status from the stored integrations, the
// kinds offered for adding, what the detail area shows, deleting, and writing the changes an
// integration's set-up hands over. Owns no views. Main thread.
class IntegrationsPreferencesInteractor {
public:
    using Action = MacManagedIntegrationBlueprint::Action;
    using Identifier = VantryDatabase::Identifier<VantryDatabase::Integration>;

    // view: not owned; the pane clears it (setView(nullptr)) before it goes. Deletion dates come
    // from the shared scheduler's clock.
    IntegrationsPreferencesInteractor(DisplaysIntegrations *view, VantryDatabase::PotentiallyMutableDatabase &db,
                                      std::vector<IntegrationDescriptor> allDescriptors);

    DisplaysIntegrations *view() const { return m_view; }
    void setView(DisplaysIntegrations *view) { m_view = view; }

    // The operating-system version a kind needs beyond the running one (none on this system
    // unless a test says so), and whether a kind has the permissions it needs.
    std::function<std::optional<VantryIntegrations::OSVersion>(IntegrationDescriptor)> unmetOSVersion;
    std::function<bool(IntegrationDescriptor)> hasRequiredPermissions;
    // Whether a kind has a counterpart on this system; a kind without one is offered as
    // unavailable and never listed as working. All have one unless told otherwise.
    std::function<bool(IntegrationDescriptor)> isAvailableOnThisSystem;
    // Started once for an integration that a set-up just added.
    std::function<void(Identifier)> startUpdate;
    // The answers of this system: Reminders are the task lists of the desktop's calendar store
    // (access while the store answers; set-up imports them through the updater); Screen Time and
    // Call History have no counterpart here.
    void useThisSystemsIntegrationKinds();

    // Listed and further (deleted) records; none before the database loaded them.
    std::optional<std::vector<VantryDatabase::Integration>> integrations() const;
    std::optional<std::vector<VantryDatabase::Integration>> otherIntegrations() const;
    std::vector<DisplayableIntegrationBlueprint> availableBlueprints() const;
    Action availableAction(IntegrationDescriptor descriptor, const std::vector<VantryDatabase::Integration> &listed,
                           const std::vector<VantryDatabase::Integration> &others) const;
    // The rows for the records, sorted, without touching a view.
    std::vector<VantryIntegrations::IntegrationsViewModel> rows(const std::vector<VantryDatabase::Integration> &records) const;

    void makeIntegrationViewModels(const std::vector<VantryDatabase::Integration> &records);
    void reloadIntegrations();
    void showAddIntegrationList(const std::vector<DisplayableIntegrationBlueprint> &blueprints);
    void showIntegration(std::optional<Identifier> identifier);
    void showUnrecognizedIntegration(const VantryDatabase::Integration &integration);
    void deleteIntegration(Identifier identifier);
    void refreshIntegrations(const std::vector<VantryDatabase::AnyEntityMutation> &changes);

private:
    // Tells work that finishes later whether the interactor still exists.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    DisplaysIntegrations *m_view;
    VantryDatabase::PotentiallyMutableDatabase &m_db;
    std::vector<IntegrationDescriptor> m_allDescriptors;
};
