/*
 * Decides what the integrations pane shows, based on the integration records in the database. The
 * records are read afresh for each operation and turned into list rows, blueprints for the add
 * list or contents for the detail area, which are pushed to the displays reached through the view.
 * Deleting and adding go the other way: they mutate the database first, then read it again and
 * update the displays. What the system supports is asked through replaceable function members,
 * which useThisSystemsIntegrationKinds() sets together with the import that follows an addition.
 */
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesInteractor.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationsHolder.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryIntegrations/IntegrationNotifications.h"
#include "Frameworks/VantryIntegrations/IntegrationRecord.h"
#include "Frameworks/VantryIntegrations/IntegrationsUpdater.h"
#include "Frameworks/VantryIntegrations/RemindersIntegrationService.h"
#include "Frameworks/VantryIntegrations/VantryIntegrationsDatabaseAdapter.h"
#include "Platform/Calendar/CalendarStore.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Scheduler.h"

#include <QSet>

#include <algorithm>

using VantryDatabase::Integration;
using VantryIntegrations::IntegrationRecord;
using VantryIntegrations::IntegrationsViewModel;

namespace {

// A map's records in identifier order, so every caller sees one order.
std::vector<Integration> recordsOf(const QHash<VantryDatabase::Identifier<Integration>, Integration> &map)
{
    // QHash iterates in an arbitrary order that can differ between runs. The sort also matters to
    // code that takes the first match, such as availableAction() and refreshIntegrations().
    std::vector<Integration> records(map.cbegin(), map.cend());
    std::sort(records.begin(), records.end(), [](const Integration &a, const Integration &b) { return a.id < b.id; });
    return records;
}

bool sameText(const QString &a, const QString &b)
{
    // The same letter can be stored as one code point or as a base letter with a combining mark: é
    // is U+00E9 or e followed by U+0301. Form C makes the two equal. Case still counts.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

// The default functions let each kind through: no unmet system version, permissions present,
// available here. A null view is accepted, since the methods that display something test it first.
IntegrationsPreferencesInteractor::IntegrationsPreferencesInteractor(DisplaysIntegrations *view,
                                                                     VantryDatabase::PotentiallyMutableDatabase &db,
                                                                     std::vector<IntegrationDescriptor> allDescriptors)
    : unmetOSVersion([](IntegrationDescriptor) { return std::optional<VantryIntegrations::OSVersion>(); }),
      hasRequiredPermissions([](IntegrationDescriptor) { return true; }),
      isAvailableOnThisSystem([](IntegrationDescriptor) { return true; }), m_view(view), m_db(db),
      m_allDescriptors(std::move(allDescriptors))
{
}

std::optional<std::vector<Integration>> IntegrationsPreferencesInteractor::integrations() const
{
    // A missing holder gives nullopt, which is kept apart from an empty list: reloadIntegrations()
    // then leaves the displays alone, while an empty list brings up the add list.
    const auto holder = m_db.integrationsHolderRelay().value();
    if (!holder)
        return std::nullopt;
    return recordsOf(holder->listed());
}

std::optional<std::vector<Integration>> IntegrationsPreferencesInteractor::otherIntegrations() const
{
    const auto holder = m_db.integrationsHolderRelay().value();
    if (!holder)
        return std::nullopt;
    return recordsOf(holder->unlisted());
}

// Tests the system's limits first and the existing records second; the first match wins. For a
// kind without such limits, a listed record 12 gives Configure with 12. The same record among the
// others gives Add, or Unavailable if it is outdated.
IntegrationsPreferencesInteractor::Action IntegrationsPreferencesInteractor::availableAction(IntegrationDescriptor descriptor,
                                                                                             const std::vector<Integration> &listed,
                                                                                             const std::vector<Integration> &others) const
{
    using Blueprint = MacManagedIntegrationBlueprint;
    // An empty function counts as no restriction, here and for the system version. A kind stopped
    // by either test is unavailable even if a record of it is listed; that record can still be
    // opened through showIntegration().
    if (isAvailableOnThisSystem && !isAvailableOnThisSystem(descriptor))
        return Blueprint::Unavailable{Blueprint::Unavailable::Reason::notAvailableOnThisSystem};
    if (unmetOSVersion && unmetOSVersion(descriptor))
        return Blueprint::Unavailable{Blueprint::Unavailable::Reason::requiresNewerOSVersion};
    const IntegrationDescriptorMetadata metadata = IntegrationDescriptorMetadata::of(descriptor);
    if (!metadata.looksUpExistingIntegrations)
        return Blueprint::Add{};
    // The records come sorted by identifier, so among several of one kind the lowest is
    // configured: 4 and 9 give 4.
    for (const Integration &record : listed)
        if (sameText(record.descriptor, metadata.recordKey))
            return Blueprint::Configure{record.id};
    // An unlisted record cannot be configured from here. It matters only when it is outdated, and
    // the first match alone is looked at.
    for (const Integration &record : others)
        if (sameText(record.descriptor, metadata.recordKey)) {
            if (IntegrationRecord::isOutdated(record))
                return Blueprint::Unavailable{Blueprint::Unavailable::Reason::requiresNewerVantryVersion};
            return Blueprint::Add{};
        }
    return Blueprint::Add{};
}

std::vector<DisplayableIntegrationBlueprint> IntegrationsPreferencesInteractor::availableBlueprints() const
{
    // Without a holder both lists are empty, so each kind that the system permits is offered as
    // Add.
    const std::vector<Integration> listed = integrations().value_or(std::vector<Integration>());
    const std::vector<Integration> others = otherIntegrations().value_or(std::vector<Integration>());
    std::vector<IntegrationDescriptor> kinds = m_allDescriptors;
    // Compares the localized titles by character code, so the order depends on the language; in
    // English it is Call History, Reminders, Screen Time. The stable sort keeps the given order
    // for equal titles.
    std::stable_sort(kinds.begin(), kinds.end(), [](IntegrationDescriptor a, IntegrationDescriptor b) {
        return QString::compare(IntegrationDescriptorMetadata::of(a).title, IntegrationDescriptorMetadata::of(b).title, Qt::CaseSensitive)
               < 0;
    });
    std::vector<DisplayableIntegrationBlueprint> blueprints;
    for (IntegrationDescriptor kind : kinds)
        blueprints.emplace_back(MacManagedIntegrationBlueprint{kind, availableAction(kind, listed, others)});
    // Appended after the sort, so web-managed kinds come last whatever their title: ClickUp
    // follows Screen Time.
    for (WebManagedIntegrationBlueprint &web : WebManagedIntegrationBlueprint::webManagedBlueprints())
        blueprints.emplace_back(std::move(web));
    return blueprints;
}

std::vector<IntegrationsViewModel> IntegrationsPreferencesInteractor::rows(const std::vector<Integration> &records) const
{
    std::vector<IntegrationsViewModel> result;
    result.reserve(records.size());
    for (const Integration &record : records) {
        IntegrationsViewModel row;
        row.identifier = record.id;
        row.name = IntegrationRecord::displayTitle(record);
        // The tests run from the most basic obstacle to the least, and the first one that applies
        // becomes the status. A kind that cannot run here is thus never reported as lacking a
        // permission. The web app is considered only for descriptors that name no known kind.
        if (const auto kind = IntegrationDescriptor::fromRawValue(record.descriptor)) {
            if (isAvailableOnThisSystem && !isAvailableOnThisSystem(*kind))
                row.status = IntegrationsViewModel::Status::unavailableOnThisSystem();
            else if (const auto version = unmetOSVersion ? unmetOSVersion(*kind) : std::nullopt)
                row.status = IntegrationsViewModel::Status::requiresMacOSUpdate(*version);
            else if (!hasRequiredPermissions || hasRequiredPermissions(*kind))
                row.status = IntegrationsViewModel::Status::functional();
            else
                row.status = IntegrationsViewModel::Status::permissionMissing();
        } else if (IntegrationRecord::webAppURL(record)) {
            row.status = IntegrationsViewModel::Status::managedByWebApp();
        } else {
            row.status = IntegrationsViewModel::Status::unrecognized();
        }
        // Derived from the status, so it has to follow the whole chain above.
        row.label = row.status.localizedLabel();
        row.icon = Platform::SymbolImage::named(QStringLiteral("puzzlepiece")).icon();
        result.push_back(std::move(row));
    }
    // Replaces the identifier order of the records, so a row's position says nothing about its
    // record's position; match them by identifier.
    IntegrationsViewModel::sort(result);
    return result;
}

void IntegrationsPreferencesInteractor::makeIntegrationViewModels(const std::vector<Integration> &records)
{
    if (!m_view)
        return;
    // The list and the buttons are checked separately, so a view that lacks one still gets the
    // other updated.
    const auto built = rows(records);
    if (IntegrationsListDisplay *list = m_view->listViewController())
        list->updateViewModel(built);
    if (IntegrationsActionsDisplay *actions = m_view->actionsViewController())
        actions->updateButtons();
}

void IntegrationsPreferencesInteractor::reloadIntegrations()
{
    const auto listed = integrations();
    if (!listed)
        return;
    // With records left, the detail area is not touched, so an open form stays. Only when none is
    // listed does the add list take its place.
    makeIntegrationViewModels(*listed);
    if (listed->empty())
        showAddIntegrationList(availableBlueprints());
}

void IntegrationsPreferencesInteractor::showAddIntegrationList(const std::vector<DisplayableIntegrationBlueprint> &blueprints)
{
    IntegrationsDetailDisplay *detail = m_view ? m_view->detailViewController() : nullptr;
    if (!detail)
        return;
    // Unavailable kinds are blueprints too, so a list made up of nothing else still appears as the
    // add list. The placeholder needs a list with no entries at all.
    if (blueprints.empty())
        detail->setContents({IntegrationsDetailContents::NoAvailableBlueprints{}});
    else
        detail->setContents({IntegrationsDetailContents::AddIntegration{blueprints}});
}

void IntegrationsPreferencesInteractor::showIntegration(std::optional<Identifier> identifier)
{
    // No identifier, no holder and an identifier that is not listed all end the same way, with the
    // add list. Unlisted records are not searched, so a record that has just been deleted or
    // hidden cannot be opened by an old identifier.
    const auto listed = integrations();
    const auto record = [&]() -> std::optional<Integration> {
        if (!identifier || !listed)
            return std::nullopt;
        for (const Integration &candidate : *listed)
            if (candidate.id == *identifier)
                return candidate;
        return std::nullopt;
    }();
    if (!record) {
        showAddIntegrationList(availableBlueprints());
        return;
    }
    // Records that rows() marks as managed by the web app have no known kind either, so they get
    // the unrecognized screen as well. This path does not select a row in the list.
    const auto kind = IntegrationDescriptor::fromRawValue(record->descriptor);
    if (!kind) {
        showUnrecognizedIntegration(*record);
        return;
    }
    std::vector<VantryDatabase::IntegrationProject> projects = VantryDatabase::IntegrationProject::fetch(m_db, record->id, false);
    // Outdated outranks the system's limits here, whereas rows() does not look at it at all. Only
    // the system version case carries a required version, and a missing permission is not part of
    // this status.
    IntegrationStatus status;
    if (IntegrationRecord::isOutdated(*record))
        status.statusCase = IntegrationStatus::Case::outdated;
    else if (isAvailableOnThisSystem && !isAvailableOnThisSystem(*kind))
        status.statusCase = IntegrationStatus::Case::unavailableOnThisSystem;
    else if (const auto version = unmetOSVersion ? unmetOSVersion(*kind) : std::nullopt)
        status = {IntegrationStatus::Case::requiresNewerOSVersion, version};
    if (!m_view)
        return;
    if (IntegrationsListDisplay *list = m_view->listViewController())
        list->selectRow(record->id);
    if (IntegrationsDetailDisplay *detail = m_view->detailViewController())
        detail->setContents({IntegrationsDetailContents::ConfigureIntegration{*record, *kind, std::move(projects), status}});
}

void IntegrationsPreferencesInteractor::showUnrecognizedIntegration(const Integration &integration)
{
    IntegrationsDetailDisplay *detail = m_view ? m_view->detailViewController() : nullptr;
    if (detail)
        detail->setContents({IntegrationsDetailContents::UnrecognizedIntegration{integration}});
}

void IntegrationsPreferencesInteractor::deleteIntegration(Identifier identifier)
{
    const QDateTime now = Platform::Scheduler::shared().now();
    m_db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &mutator) {
        // When there is no change to make, the mutation applies nothing and the displays are still
        // refreshed below.
        if (auto change = Integration::Delete(m_db, identifier, now))
            mutator.applyAny({*change});
    });
    // Shows the add list by itself only when no record is left; the call after it does so when
    // others remain, so the deleted integration's settings do not stay on screen.
    reloadIntegrations();
    showAddIntegrationList(availableBlueprints());
}

// Finds the added integration by comparing the listed identifiers before and after the changes.
// With 2 and 5 before and 2, 5, 9 and 11 after, 9 is opened and updated, as the lowest new one; 11
// only appears in the list. If nothing new is listed, for instance after an edit, the work ends
// with the reload.
void IntegrationsPreferencesInteractor::refreshIntegrations(const std::vector<VantryDatabase::AnyEntityMutation> &changes)
{
    QSet<qint64> before;
    for (const Integration &record : integrations().value_or(std::vector<Integration>()))
        before.insert(record.id.rawValue);
    m_db.mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &mutator) { mutator.applyAny(changes); });
    // Comes before showIntegration(), so that the list already holds the new row when it is to be
    // selected.
    reloadIntegrations();
    std::optional<Identifier> added;
    for (const Integration &record : integrations().value_or(std::vector<Integration>()))
        if (!before.contains(record.id.rawValue)) {
            added = record.id;
            break;
        }
    if (!added)
        return;
    // The settings open before the import starts, without waiting for it; with the functions set
    // below, they are shown again once it succeeds.
    showIntegration(added);
    if (startUpdate)
        startUpdate(*added);
}

// Offers Reminders alone; the other kinds are reported as unavailable on this system.
// unmetOSVersion is left as it was.
void IntegrationsPreferencesInteractor::useThisSystemsIntegrationKinds()
{
    Platform::CalendarStore *store = &Platform::CalendarStore::shared();
    const auto isReminders = [](IntegrationDescriptor kind) { return kind.kind() == IntegrationDescriptor::Kind::reminders; };
    isAvailableOnThisSystem = isReminders;
    hasRequiredPermissions = [store, isReminders](IntegrationDescriptor kind) {
        // Only the state unavailable counts as a missing permission; any other state of the
        // calendar store passes.
        return !isReminders(kind) || store->availability() != Platform::CalendarStore::Availability::unavailable;
    };
    // Lets the completion below find out whether this object still exists, as it may run after the
    // pane has closed. It expires once m_lifetime is released, so no lasting shared copy of
    // m_lifetime may be kept elsewhere.
    std::weak_ptr<int> alive = m_lifetime;
    VantryDatabase::PotentiallyMutableDatabase *db = &m_db;
    startUpdate = [this, alive, db, store](Identifier identifier) {
        // Each update gets its own updater with the Reminders service as its only one, and is
        // asked for just the one identifier, passed as decimal text.
        auto updater = std::make_shared<VantryIntegrations::IntegrationsUpdater>(
            std::make_shared<VantryIntegrations::VantryIntegrationsDatabaseAdapter>(*db),
            QList<std::shared_ptr<VantryIntegrations::IntegrationService>>{
                std::make_shared<VantryIntegrations::RemindersIntegrationService>(*store)});
        // The updater lives until its services answered.
        updater->updateIntegrations({QString::number(identifier.rawValue)},
                                    [this, alive, identifier, updater](const VantryIntegrations::IntegrationsUpdateResult &result) mutable {
                                        // The callback owns a reference to the updater, which
                                        // could keep both alive if the updater stores the
                                        // callback. Dropping it here ends that, and is why the
                                        // lambda is mutable.
                                        updater.reset();
                                        // Has to precede any use of this. An answer that comes too
                                        // late is dropped whole, including its error.
                                        if (alive.expired())
                                            return;
                                        // After a failure the new integration stays in the
                                        // database and its settings stay open as they were; only
                                        // the notification tells of the error.
                                        if (result.error) {
                                            VantryIntegrations::IntegrationNotifications::shared().postCreationFailed(*result.error);
                                            return;
                                        }
                                        // The imported projects show in the integration's settings.
                                        showIntegration(identifier);
                                    });
    };
}
