/*
 * Checks the holders that db publishes through its relays: filters, integrations, team
 * memberships, synced preferences and devices. The tests write inside a mutation closure and then
 * take the holder from the relay again, since the relay is where the state after the write
 * appears. Some changes go directly through the mutator, others through a mutation object that is
 * built first and applied inside the closure.
 */
#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/DevicesHolder.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/FiltersHolder.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationsHolder.h"
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

using namespace VantryDatabase;

namespace {

class HoldersTest : public VantryTest::DatabaseTest { };

TEST_F(HoldersTest, EveryRelayHasAValueOnceTheDatabaseIsOpen)
{
    EXPECT_TRUE(db->combinedProjectsHolderRelay().value());
    EXPECT_TRUE(db->projectsRelay().value());
    EXPECT_TRUE(db->filtersHolderRelay().value());
    EXPECT_TRUE(db->applicationsHolderRelay().value());
    EXPECT_TRUE(db->teamMembershipsHolderRelay().value());
    EXPECT_TRUE(db->syncedPreferencesHolderRelay().value());
    EXPECT_TRUE(db->integrationsHolderRelay().value());
    const auto devices = db->devicesHolderRelay().value();
    ASSERT_TRUE(devices);
    // A database that was just opened already lists one device, and it is the current one.
    ASSERT_EQ(devices->devices().size(), 1u);
    EXPECT_EQ(devices->currentDeviceID(), db->currentDeviceID());
    // The other relays hold a holder even when there is nothing in it, but this one holds a single
    // membership and is empty as long as there is no team.
    EXPECT_FALSE(db->currentTeamMembershipRelay().value());
}

TEST_F(HoldersTest, TheDefaultBillingStatusIsWrittenThroughTheHolderAndCanBeUndone)
{
    const auto holder = db->syncedPreferencesHolderRelay().value();
    EXPECT_FALSE(holder->defaultBillingStatus());
    // The setter belongs to the holder but writes through the mutator, so the holder taken before
    // the first write can still be used for the second one below.
    write([&](DatabaseMutator &m) { holder->setDefaultBillingStatus(DefaultBillingStatus(ConcreteDefaultBillingStatus::NotBillable), m); });
    EXPECT_EQ(db->syncedPreferencesHolderRelay().value()->defaultBillingStatus(),
              DefaultBillingStatus(ConcreteDefaultBillingStatus::NotBillable));
    // Writing no value takes the preference back to unset, the state it had at the start.
    write([&](DatabaseMutator &m) { holder->setDefaultBillingStatus(std::nullopt, m); });
    EXPECT_FALSE(db->syncedPreferencesHolderRelay().value()->defaultBillingStatus());
    // One undo reverts one write: the status returns to NotBillable, the value before the last
    // write, and not to unset.
    ASSERT_TRUE(db->undoManager().undo());
    EXPECT_EQ(db->syncedPreferencesHolderRelay().value()->defaultBillingStatus(),
              DefaultBillingStatus(ConcreteDefaultBillingStatus::NotBillable));
}

TEST_F(HoldersTest, FiltersFormATreeAndDeleteWithTheirChildren)
{
    Filter top, child;
    write([&](DatabaseMutator &m) {
        top = m.insertFilter(QStringLiteral("Work"), std::nullopt, false, {{QStringLiteral("icon"), QStringLiteral("briefcase")}});
        child = m.insertFilter(QStringLiteral("Mail"), std::nullopt, false, {});
        // The parent is linked in a second step. The returned child is a local copy, so setting
        // parentID changes nothing in the store until updateFilter is called.
        child.parentID = top.id;
        m.updateFilter(child);
    });
    auto holder = db->filtersHolderRelay().value();
    // Two filters are stored, but the root has one child: "Mail" hangs below "Work" and must not
    // appear at the top level too.
    ASSERT_EQ(holder->root()->children().size(), 1u);
    EXPECT_EQ(holder->wrapper(child.id)->parent()->title(), QStringLiteral("Work"));
    EXPECT_EQ(holder->wrapper(top.id)->backingEntity()->propertyBag.value(QStringLiteral("icon")).toString(), QStringLiteral("briefcase"));

    write([&](DatabaseMutator &m) { Filter::SetTitle(QStringLiteral("Office"), top).enforcePermissionsAndApply(m); });
    EXPECT_EQ(db->filtersHolderRelay().value()->wrapper(top.id)->title(), QStringLiteral("Office"));
    // Only the parent is named here; the empty map afterwards shows that the child was deleted
    // with it.
    write([&](DatabaseMutator &m) { m.deleteFilter(top.id); });
    EXPECT_TRUE(db->filtersHolderRelay().value()->wrappersByID().isEmpty());
}

TEST_F(HoldersTest, AnIntegrationIsSoftDeletedOnce)
{
    Integration integration;
    write([&](DatabaseMutator &m) {
        Integration value;
        value.descriptor = QStringLiteral("calendar");
        value.title = QStringLiteral("Work calendar");
        integration = m.insertIntegration(value);
        // One visible and one hidden project, so that the two fetches below must differ.
        for (bool hidden : {false, true}) {
            IntegrationProject p;
            p.integrationID = integration.id;
            p.title = hidden ? QStringLiteral("Hidden") : QStringLiteral("Shown");
            p.isHidden = hidden;
            m.insertIntegrationProject(p);
        }
    });
    // With true the hidden project is left out, giving 1; with false both are returned.
    EXPECT_EQ(IntegrationProject::fetch(*db, integration.id, true).size(), 1u);
    EXPECT_EQ(IntegrationProject::fetch(*db, integration.id, false).size(), 2u);
    EXPECT_EQ(db->integrationsHolderRelay().value()->listed().size(), 1);

    const QDateTime when = clock.now();
    // Delete hands back a mutation only if there is something to delete, and the change itself is
    // made when it is applied inside a write.
    const auto deletion = Integration::Delete(*db, integration.id, when);
    ASSERT_TRUE(deletion);
    write([&](DatabaseMutator &m) { deletion->enforcePermissionsAndApply(m); });
    const auto holder = db->integrationsHolderRelay().value();
    EXPECT_TRUE(holder->listed().isEmpty());
    // A soft deletion moves the integration from the listed to the unlisted ones and keeps its
    // row, with the time that was handed to Delete.
    ASSERT_EQ(holder->unlisted().size(), 1);
    EXPECT_EQ(holder->unlisted().value(integration.id).deletedAt, when);
    EXPECT_FALSE(Integration::Delete(*db, integration.id, when)) << "already deleted";
    // An id without a row answers nothing, just like one that was deleted before.
    EXPECT_FALSE(Integration::Delete(*db, Identifier<Integration>(999), when));
}

TEST_F(HoldersTest, TheCurrentTeamIsTheFirstActiveMembership)
{
    write([](DatabaseMutator &m) {
        // The inactive team is inserted first on purpose: choosing simply the first row would make
        // "Former team" the current one.
        TeamMembership gone;
        gone.name = QStringLiteral("Former team");
        gone.isActive = false;
        m.insertTeamMembership(gone);
        TeamMembership current;
        current.name = QStringLiteral("Studio");
        current.billsTime = true;
        m.insertTeamMembership(current);
    });
    const auto holder = db->teamMembershipsHolderRelay().value();
    // Inactive memberships stay in the full list and are left out of the active one, hence 2 and
    // 1.
    EXPECT_EQ(holder->memberships().size(), 2u);
    EXPECT_EQ(holder->activeMemberships().size(), 1u);
    EXPECT_TRUE(holder->hasTeamThatBills());
    ASSERT_TRUE(db->currentTeamMembershipRelay().value());
    EXPECT_EQ(db->currentTeamMembershipRelay().value()->name, QStringLiteral("Studio"));
}

} // namespace
