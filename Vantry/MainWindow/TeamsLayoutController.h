#pragma once

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"
#include "Frameworks/VantryUI/Views/StackedElementsViewController.h"

#include <optional>
#include <vector>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

// The Teams page: what teams are, and what to do next for the account's state. Rebuilt from
// scratch whenever the sign-in or the memberships change while the Teams layout is current.
class TeamsLayoutController final : public VantryUI::StackedElementsViewController {
    Q_OBJECT
public:
    enum class Variant {
        // Sync cannot run on this computer (no service configured): nothing to sign in to.
        syncUnavailable,
        signedOut,
        noTeam,
        teamManager,
        teamMember,
    };

    explicit TeamsLayoutController(QObject *parent = nullptr);
    ~TeamsLayoutController() override;

    // Starts following the sync state and the memberships; called once.
    void observeTeamState(VantryDatabase::PotentiallyMutableDatabase &database, Rx::Observable<bool> layoutIsActive);

    // The variant for an availability (nothing: it could not be read) and the active
    // memberships; the first membership that may manage its team decides for the manager.
    static Variant variant(std::optional<VantryDatabase::SyncCoordinator::Availability> availability,
                           const std::vector<VantryDatabase::TeamMembership> &activeMemberships);
    // The page's rows for a variant; unavailabilityReason is said in the unavailable one.
    static std::vector<VantryUI::StackedElement> elements(Variant variant, const QString &unavailabilityReason = {});
    // The addresses the page's links point into.
    static QString siteAddress();
    static QString webAppAddress();

    // Where the shown rows come from; nothing before the first build.
    std::optional<Variant> shownVariant() const { return m_shownVariant; }
    // Test seam: the sync availability the page reads, in place of the shared database's.
    using AvailabilitySource = std::function<std::optional<VantryDatabase::SyncCoordinator::Availability>()>;
    void setAvailabilitySourceForTesting(AvailabilitySource source) { m_availabilitySource = std::move(source); }

protected:
    QMargins stackInsets() const override { return QMargins(40, 40, 40, 40); }

private:
    void rebuildTeamsPage(bool layoutIsActive, const std::vector<VantryDatabase::TeamMembership> &activeMemberships);

    Rx::DisposeBag m_disposeBag;
    std::optional<Variant> m_shownVariant;
    AvailabilitySource m_availabilitySource;
};
