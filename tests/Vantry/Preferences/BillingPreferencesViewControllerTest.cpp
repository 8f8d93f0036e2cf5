// The Billing pane: the default billing status of new time entries, its options for users with and
// without a team that bills, and the write back to the database.
#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"

#include "Vantry/Preferences/BillingPreferencesView.h"
#include "Vantry/Preferences/BillingPreferencesViewController.h"
#include "Vantry/Preferences/BillingPreferencesViewModel.h"

#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

#include <QComboBox>
#include <QLabel>

using VantryDatabase::ConcreteDefaultBillingStatus;
using VantryDatabase::DefaultBillingStatus;
using VantryDatabase::SyncedPreferencesHolder;
using VantryDatabase::TeamMembership;
using VantryDatabase::TeamMembershipsHolder;
using Status = BillingPreferencesViewModel::Status;

namespace {

// An actual status value, not an absent one. optionTitle gives this and std::nullopt the same
// title, so only the value tells a stored None from nothing chosen.
const Status none = DefaultBillingStatus(ConcreteDefaultBillingStatus::None);
const Status notBillable = DefaultBillingStatus(ConcreteDefaultBillingStatus::NotBillable);
const Status billable = DefaultBillingStatus(ConcreteDefaultBillingStatus::Billable);
// The explanations are compared as whole strings, so the line break counts. This one is expected
// for every selection other than None.
const QString general = QStringLiteral("This setting determines the default billing status for new time entries.\n"
                                       "It can be overridden by project and team settings.");
const QString disabled = QStringLiteral("Billing status features will be hidden throughout the app.");

class BillingPane : public VantryTest::DatabaseTest {
protected:
    // Asks the relay for its current holder on each call and keeps none, so a check after
    // runWrites() is not made against an earlier holder.
    Status stored() const { return db->syncedPreferencesHolderRelay().value()->defaultBillingStatus(); }
    // Writes straight to the preferences holder and goes past the view model. The tests use it for
    // a starting value and for a change that does not come from the pane.
    void store(const Status &status)
    {
        write([&](VantryDatabase::DatabaseMutator &m) { db->syncedPreferencesHolderRelay().value()->setDefaultBillingStatus(status, m); });
    }
    // The order matters: the database queue is drained first, so that anything its blocks leave on
    // the test clock is already there when the clock runs it.
    void runWrites()
    {
        db->dispatchQueue().waitUntilIdle();
        clock.runPending();
    }
};

// The value is stored before the model is made, so this covers the model's first read, without a
// later update.
TEST_F(BillingPane, StoredNoneShowsThreeOptionsAndTheDisabledExplanation)
{
    store(none);
    BillingPreferencesViewModel model(db.get());
    // List equality also fixes the order. The pane test below relies on it when it takes picker
    // index 0 for None.
    EXPECT_EQ(model.availableOptions(), (QList<Status>{none, notBillable, billable}));
    EXPECT_EQ(model.selectedBillingStatus(), none);
    EXPECT_EQ(model.explanatoryText(), disabled);
    EXPECT_EQ(BillingPreferencesViewModel::optionTitle(none), QStringLiteral("None (Do not use billing status tracking)"));
    EXPECT_EQ(BillingPreferencesViewModel::optionTitle(std::nullopt), QStringLiteral("None (Do not use billing status tracking)"));
    EXPECT_FALSE(model.isUpdatingFromDatabase());
}

// Nothing is stored at the start, and the model then selects Billable. None and Billable are
// chosen in turn because they are the two sides of the change in explanation.
TEST_F(BillingPane, ChoicesAreWrittenAndTheDatabaseUpdateRefreshesTheExplanation)
{
    BillingPreferencesViewModel model(db.get());
    EXPECT_EQ(model.selectedBillingStatus(), billable);
    EXPECT_EQ(model.explanatoryText(), general);

    model.setSelectedBillingStatus(none);
    runWrites();
    EXPECT_EQ(stored(), none);
    EXPECT_EQ(model.explanatoryText(), disabled);

    model.setSelectedBillingStatus(billable);
    runWrites();
    EXPECT_EQ(stored(), billable);
    EXPECT_EQ(model.explanatoryText(), general);

    // The same choice again, and an update from the database, write nothing.
    model.setSelectedBillingStatus(billable);
    // Stands for a change from elsewhere: the model has to take it over without writing it back.
    store(notBillable);
    runWrites();
    EXPECT_EQ(model.selectedBillingStatus(), notBillable);
    EXPECT_EQ(stored(), notBillable);
    // One undo must lead from NotBillable back to Billable. Had the model answered the update with
    // a write of its own, the undo could have taken back that write and left NotBillable stored.
    ASSERT_TRUE(db->undoManager().undo());
    runWrites();
    EXPECT_EQ(stored(), billable);
    EXPECT_EQ(model.selectedBillingStatus(), billable);
}

// Runs without a database: update() is called by hand with the two holders, so the rule about
// teams is tested apart from storage and queues.
TEST(BillingViewModel, ATeamThatBillsRemovesNone)
{
    BillingPreferencesViewModel model(nullptr);
    TeamMembership team;
    team.name = QStringLiteral("Studio");
    team.billsTime = true;
    const TeamMembershipsHolder billing({team});
    const SyncedPreferencesHolder storedNone({{SyncedPreferencesHolder::defaultBillingStatusKey, QJsonValue(QStringLiteral("none"))}});

    // Without a memberships holder no team counts as billing, so the stored None is selected as it
    // stands.
    model.update(&storedNone, nullptr);
    EXPECT_EQ(model.selectedBillingStatus(), none);
    model.update(&storedNone, &billing);
    EXPECT_EQ(model.availableOptions(), (QList<Status>{notBillable, billable}));
    // The stored value is still "none", but the selection must be one of the options on offer. The
    // model has to agree with the holder's own sanitizing, and the next check makes sure that this
    // is not None again.
    EXPECT_EQ(model.selectedBillingStatus(), storedNone.sanitizedDefaultBillingStatus(&billing));
    EXPECT_NE(model.selectedBillingStatus(), none);
    EXPECT_EQ(model.explanatoryText(), general);
}

// A null database is a valid state for the model: it falls back to Billable, offers all three
// options since no team bills, and keeps a new choice in memory.
TEST(BillingViewModel, WithoutADatabaseBillableShowsAndNothingIsWritten)
{
    BillingPreferencesViewModel model(nullptr);
    EXPECT_EQ(model.selectedBillingStatus(), billable);
    EXPECT_EQ(model.availableOptions().size(), 3);
    model.setSelectedBillingStatus(notBillable);
    EXPECT_EQ(model.selectedBillingStatus(), notBillable);
}

TEST_F(BillingPane, ThePaneHostsTheFormOverItsViewModel)
{
    store(notBillable);
    BillingPreferencesViewController pane(db.get(), nullptr);
    EXPECT_EQ(pane.preferenceTitle(), QStringLiteral("Billing"));
    pane.loadViewIfNeeded();
    BillingPreferencesView *form = pane.hostingController();
    ASSERT_NE(form, nullptr);
    EXPECT_GE(pane.view()->width(), 700);
    QComboBox *picker = form->picker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->currentText(), VantryDatabase::localizedTitle(VantryDatabase::BillingStatus(QStringLiteral("not_billable"))));
    EXPECT_EQ(form->explanationLabel()->text(), general);

    // Setting the index from code does not make QComboBox emit activated(), which it sends for a
    // choice by the user. The test therefore emits the signal itself; index 0 is None.
    picker->setCurrentIndex(0);
    Q_EMIT picker->activated(0);
    runWrites();
    EXPECT_EQ(stored(), none);
    // The write comes back as a database update, which must leave the picker on the row just
    // chosen.
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(form->explanationLabel()->text(), disabled);
}

} // namespace
