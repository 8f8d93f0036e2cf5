/*
 * Turns the stored preferences and team memberships into the options, selection and explanation of
 * the billing pane, and writes the user's choice back. Each new pair of values from the database
 * goes through update, which sets options, text and selection in that order.
 * setSelectedBillingStatus serves both directions; m_isUpdatingFromDatabase tells it whether the
 * value came from the database or has to be written there. Listeners get objectWillChange before
 * and changed after each of these steps, so one update can redraw the view up to three times.
 */
#include "Vantry/Preferences/BillingPreferencesViewModel.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/Entities/ConcreteBillingStatus.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"

#include "Platform/Foundation/Localization.h"

using VantryDatabase::ConcreteDefaultBillingStatus;
using VantryDatabase::DefaultBillingStatus;
using VantryDatabase::SyncedPreferencesHolder;
using VantryDatabase::TeamMembershipsHolder;

BillingPreferencesViewModel::BillingPreferencesViewModel(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent)
    : QObject(parent), m_db(db), m_self(std::make_shared<BillingPreferencesViewModel *>(this))
{
    setUpBindings();
}

// Subscriptions hold a weak pointer to m_self. Clearing the value inside also covers a callback
// that has already locked it: it finds null and leaves this object alone.
BillingPreferencesViewModel::~BillingPreferencesViewModel()
{
    *m_self = nullptr;
}

void BillingPreferencesViewModel::setUpBindings()
{
    // Without a database the pane still gets content: all three options, with Billable selected.
    if (!m_db) {
        update(nullptr, nullptr);
        return;
    }
    const std::weak_ptr<BillingPreferencesViewModel *> weakSelf = m_self;
    // The database's relays deliver on the main thread, the current values at once: the stored
    // state shows before the constructor returns.
    Rx::combineLatest(m_db->syncedPreferencesHolderRelay().asObservable(), m_db->teamMembershipsHolderRelay().asObservable(), false)
        .subscribe(
            [weakSelf](
                const std::tuple<std::shared_ptr<const SyncedPreferencesHolder>, std::shared_ptr<const TeamMembershipsHolder>> &pair) {
                const auto self = weakSelf.lock();
                if (self && *self)
                    (*self)->update(std::get<0>(pair).get(), std::get<1>(pair).get());
            })
        .disposed(m_disposeBag);
}

void BillingPreferencesViewModel::setSelectedBillingStatus(const Status &status)
{
    // An equal value causes neither signals nor a write, so choosing the current entry again has
    // no effect.
    if (status == m_selectedBillingStatus)
        return;
    Q_EMIT objectWillChange();
    m_selectedBillingStatus = status;
    Q_EMIT changed();
    // Without this test each value read from the database would be written straight back to it.
    if (!m_isUpdatingFromDatabase)
        writeDefaultBillingStatus(status);
}

void BillingPreferencesViewModel::update(const SyncedPreferencesHolder *syncedPreferences, const TeamMembershipsHolder *teamMemberships)
{
    // Stays set until the selection below has been made, so that setting it is not taken for a
    // choice by the user.
    m_isUpdatingFromDatabase = true;
    const bool teamBills = teamMemberships && teamMemberships->hasTeamThatBills();
    const Status stored = syncedPreferences ? syncedPreferences->sanitizedDefaultBillingStatus(teamMemberships) : std::nullopt;
    // With no preferences, or no status stored in them, the selection is Billable.
    const Status newSelection = stored ? stored : Status(DefaultBillingStatus(ConcreteDefaultBillingStatus::Billable));

    QList<Status> options;
    // None would switch billing off, so it is offered only while no team bills: three options
    // without such a team, two with one.
    if (!teamBills)
        options.append(DefaultBillingStatus(ConcreteDefaultBillingStatus::None));
    options.append(DefaultBillingStatus(ConcreteDefaultBillingStatus::NotBillable));
    options.append(DefaultBillingStatus(ConcreteDefaultBillingStatus::Billable));
    Q_EMIT objectWillChange();
    m_availableOptions = options;
    Q_EMIT changed();

    Q_EMIT objectWillChange();
    // Tests newSelection because m_selectedBillingStatus still has the old value here. The text
    // about hidden features needs both: no team that bills and a selection of None.
    if (teamBills || !countsAsNone(newSelection))
        m_explanatoryText = VTR("This setting determines the default billing status for new time entries.\n"
                                "It can be overridden by project and team settings.",
                                "Billing Status: General explanation");
    else
        m_explanatoryText = VTR("Billing status features will be hidden throughout the app.", "Billing Status: Explanation when disabled");
    Q_EMIT changed();

    // Comes last, so that the new options are in place when listeners look for the selection among
    // them.
    setSelectedBillingStatus(newSelection);
    m_isUpdatingFromDatabase = false;
}

void BillingPreferencesViewModel::writeDefaultBillingStatus(const Status &status)
{
    // The local copy lets the write capture the database and the status instead of this object,
    // which may be gone by the time the write runs.
    VantryDatabase::PotentiallyMutableDatabase *db = m_db;
    if (!db)
        return;
    db->mutateAsynchronouslyOrPresentError(writeFile, writeLine, [db, status](VantryDatabase::DatabaseMutator &mutator) {
        // The holder as it is when the write runs, not when the user chose.
        const auto holder = db->syncedPreferencesHolderRelay().value();
        if (holder)
            holder->setDefaultBillingStatus(status, mutator);
    });
}

// An absent status gives false here, whereas optionTitle below gives it the same title as None.
bool BillingPreferencesViewModel::countsAsNone(const Status &status)
{
    return status && status->rawValue() == u"none";
}

QString BillingPreferencesViewModel::optionTitle(const Status &status)
{
    if (!status || countsAsNone(status))
        return VTR("None (Do not use billing status tracking)", "Billing Status: Option to disable the billing status feature");
    return VantryDatabase::localizedTitle(VantryDatabase::BillingStatus(status->rawValue()));
}
