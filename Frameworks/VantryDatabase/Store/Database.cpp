/*
 * Opens the SQLite file, keeps holders of selected tables in relays, and tells observers which
 * tables changed. A change announced by this process and one found by polling both end in
 * deliverChange(), which reloads the holders before it calls the observers, so they find the new
 * values unless the reload failed. A known counter per table lets the poll tell news from what was
 * already seen. The recursive d->mutex guards the connection and these counters, and the alive
 * flag stops queued callbacks once the database is being destroyed.
 */
#include "Frameworks/VantryDatabase/Store/Database.h"

#include "Frameworks/VantryDatabase/Entities/Application.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLocation.h"
#include "Frameworks/VantryDatabase/Store/DatabaseLog.h"
#include "Frameworks/VantryDatabase/Store/DatabaseState.h"
#include "Frameworks/VantryDatabase/Entities/Device.h"
#include "Frameworks/VantryDatabase/Entities/Filter.h"
#include "Frameworks/VantryDatabase/Entities/Integration.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Store/Schema.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"

#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

#include <optional>
#include <utility>

namespace VantryDatabase {

namespace {
// Answers nothing for a name outside the table definitions; the callers skip such counters.
std::optional<DatabaseTable> tableNamed(const QString &name)
{
    for (DatabaseTable t : allTables()) {
        if (name == QLatin1String(tableDefinition(t).name))
            return t;
    }
    return std::nullopt;
}
} // namespace

Database::Database(Options options) : d(std::make_unique<State>())
{
    d->options = std::move(options);
    d->path = d->options.path.isEmpty() ? DatabaseLocation::defaultDatabasePath() : d->options.path;
    d->undoManager = std::make_unique<UndoManager>();
    // Writes queued when the program ends are still written.
    d->queue = std::make_unique<Platform::DispatchQueue>(QStringLiteral("Database"), Platform::QualityOfService::UserInitiated, 1,
                                                         Platform::AtShutdown::finishQueuedWork);
    // Comes before the holders, which are read through this connection, and before the poll, which
    // compares with the counters taken here. An error thrown here leaves the constructor.
    openConnection();
    reloadHolders(allTablesSet());
    if (d->options.observeExternalChanges)
        schedulePoll();
}

// The order matters. Clearing the flag first turns waiting main-thread callbacks into no-ops, then
// the poll stops, the queue finishes while the connection still exists, and the connection goes
// last. Changes announced by those final writes are no longer delivered.
Database::~Database()
{
    *d->alive = false;
    d->poll.cancel();
    // Writes started on the queue finish before the connection goes.
    d->queue.reset();
    std::lock_guard lock(d->mutex);
    d->connection.reset();
}

Database::State &Database::state() const
{
    return *d;
}
QString Database::path() const
{
    return d->path;
}
std::recursive_mutex &Database::connectionMutex() const
{
    return d->mutex;
}
// Other threads use the same connection, so hold connectionMutex() for as long as the reference or
// a statement made from it is in use.
SQLiteConnection &Database::connection() const
{
    return *d->connection;
}
Identifier<Device> Database::currentDeviceID() const
{
    return d->deviceID;
}
UndoManager &Database::undoManager() const
{
    return *d->undoManager;
}
Platform::DispatchQueue &Database::dispatchQueue() const
{
    return *d->queue;
}

void Database::openConnection()
{
    std::lock_guard lock(d->mutex);
    // A failure here shows as SQLite's own when it opens the file.
    DatabaseLocation::preparePrivateDatabaseFile(d->path);
    // Prepared in a local variable and stored in d->connection at the very end, so an error on the
    // way leaves no half-prepared connection behind.
    auto connection = std::make_unique<SQLiteConnection>(d->path);
    connection->setBusyTimeout(d->options.busyTimeoutMs);
    // Two programs opening a new database at once race for the switch to write-ahead logging;
    // SQLite answers the loser "busy" at once, without waiting, so wait here.
    QString mode;
    // Waits at least a second even with a short busy timeout: 0 becomes 1000 ms, while 5000 stays
    // 5000.
    for (QDeadlineTimer deadline(std::max(d->options.busyTimeoutMs, 1000));;) {
        try {
            mode = connection->queryText("PRAGMA journal_mode = WAL");
            break;
        } catch (const DatabaseError &error) {
            // The low byte is SQLite's primary result code, so extended codes count as busy too:
            // 517 & 0xff is 5, SQLITE_BUSY. Other errors are thrown on at once.
            if ((error.sqliteCode() & 0xff) != SQLITE_BUSY || deadline.hasExpired())
                throw;
            QThread::msleep(10);
        }
    }
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        qCWarning(lcVantryDatabase) << "The database is not in write-ahead-log mode:" << mode;
    // In WAL mode a commit that survives a crash of the process needs no sync of its own;
    // only a power loss may take the last commits.
    connection->execute("PRAGMA synchronous = NORMAL");
    // SQLite then neither refuses dangling references nor cascades deletes on this connection;
    // code that deletes a row has to deal with the rows that refer to it.
    connection->execute("PRAGMA foreign_keys = OFF");
    // Has to run before the queries below, which need the devices and change_counters tables.
    Schema::migrate(*connection);

    d->deviceID = {};
    if (!findCurrentDevice(*connection)) {
        // Takes the write lock at the start, so the device row and its counter are committed
        // together or not at all.
        connection->execute("BEGIN IMMEDIATE");
        try {
            addCurrentDevice(*connection);
            connection->execute("COMMIT");
        } catch (...) {
            connection->execute("ROLLBACK");
            throw;
        }
    }

    // Read before the counters on purpose. A commit by another process between the two reads then
    // shows as a new version at the next poll, which merely compares the counters again. In the
    // opposite order the version would already include that commit while the counters did not, and
    // the change would go unnoticed until a later one.
    d->dataVersion = connection->queryInt("PRAGMA data_version");
    // Values of data_version are comparable only within one connection, so one kept from an
    // earlier connection is dropped.
    d->dataVersionSeenByWrite.reset();
    d->counters.clear();
    auto counters = connection->statement("SELECT table_name, counter FROM change_counters");
    while (counters->step()) {
        if (const auto table = tableNamed(counters->text(0)))
            d->counters[*table] = counters->int64(1);
    }
    d->connection = std::move(connection);
}

bool Database::findCurrentDevice(SQLiteConnection &connection)
{
    auto find = connection.statement("SELECT id FROM devices WHERE uuid = ?1");
    find->bind(1, Device::currentDeviceUUID());
    if (!find->step())
        return false;
    d->deviceID = Identifier<Device>(find->int64(0));
    return true;
}

void Database::addCurrentDevice(SQLiteConnection &connection)
{
    {
        // A row that would break a uniqueness rule is skipped without an error, and the lookup at
        // the end takes the id of the row that is there, whoever added it.
        auto insert = connection.statement("INSERT OR IGNORE INTO devices (uuid, name) VALUES (?1, ?2)");
        insert->bind(1, Device::currentDeviceUUID()).bind(2, QSysInfo::machineHostName());
        insert->run();
    }
    // Raises the counter so the polls of other processes notice the devices table.
    connection.execute("UPDATE change_counters SET counter = counter + 1 WHERE table_name = 'devices'");
    findCurrentDevice(connection);
}

void Database::refreshCurrentDevice()
{
    std::lock_guard lock(d->mutex);
    // Adds the row again when it is missing. Only the id is renewed here; devicesHolderRelay()
    // keeps its holder until the devices table is next reloaded.
    if (!findCurrentDevice(*d->connection))
        addCurrentDevice(*d->connection);
}

// The relays carry shared pointers to constant holders. A reload publishes a new holder instead of
// changing the old one, so a reader who keeps a pointer goes on seeing one consistent state.
const Rx::BehaviorRelay<std::shared_ptr<const CombinedProjectsHolder>> &Database::combinedProjectsHolderRelay()
{
    return d->combinedProjects;
}
const Rx::BehaviorRelay<std::shared_ptr<const std::vector<Project>>> &Database::projectsRelay()
{
    return d->projects;
}
const Rx::BehaviorRelay<std::shared_ptr<const FiltersHolder>> &Database::filtersHolderRelay()
{
    return d->filters;
}
const Rx::BehaviorRelay<std::shared_ptr<const ApplicationsHolder>> &Database::applicationsHolderRelay()
{
    return d->applications;
}
const Rx::BehaviorRelay<std::shared_ptr<const TeamMembershipsHolder>> &Database::teamMembershipsHolderRelay()
{
    return d->teamMemberships;
}
const Rx::BehaviorRelay<std::optional<TeamMembership>> &Database::currentTeamMembershipRelay()
{
    return d->currentTeamMembership;
}
const Rx::BehaviorRelay<std::shared_ptr<const SyncedPreferencesHolder>> &Database::syncedPreferencesHolderRelay()
{
    return d->syncedPreferences;
}
const Rx::BehaviorRelay<std::shared_ptr<const DevicesHolder>> &Database::devicesHolderRelay()
{
    return d->devices;
}
const Rx::BehaviorRelay<std::shared_ptr<const IntegrationsHolder>> &Database::integrationsHolderRelay()
{
    return d->integrations;
}

void Database::reloadHolders(const DatabaseTables &tables)
{
    // One try covers all tables, so the first failure also skips the holders that would come after
    // it.
    try {
        if (tables.contains(DatabaseTable::Projects)) {
            auto projects = std::make_shared<const std::vector<Project>>(Project::fetchAll(*this));
            // Both relays are filled from one fetch, the combined holder first, so a subscriber of
            // projectsRelay() already finds the matching holder in place.
            d->combinedProjects.accept(std::make_shared<const CombinedProjectsHolder>(*projects));
            d->projects.accept(projects);
        }
        if (tables.contains(DatabaseTable::Filters))
            d->filters.accept(std::make_shared<const FiltersHolder>(Filter::fetchAll(*this)));
        if (tables.contains(DatabaseTable::Applications))
            d->applications.accept(std::make_shared<const ApplicationsHolder>(Application::fetchAll(*this)));
        if (tables.contains(DatabaseTable::TeamMemberships)) {
            auto holder = std::make_shared<const TeamMembershipsHolder>(TeamMembership::fetchAll(*this));
            d->teamMemberships.accept(holder);
            const auto active = holder->activeMemberships();
            // The first active membership counts as the current one; with none active the relay is
            // emptied.
            d->currentTeamMembership.accept(active.empty() ? std::nullopt : std::optional<TeamMembership>(active.front()));
        }
        if (tables.contains(DatabaseTable::SyncedPreferences))
            d->syncedPreferences.accept(std::make_shared<const SyncedPreferencesHolder>(SyncedPreferencesHolder::fetch(*this)));
        if (tables.contains(DatabaseTable::Devices))
            d->devices.accept(std::make_shared<const DevicesHolder>(Device::fetchAll(*this), d->deviceID));
        // One holder covers both tables, so a change of either reloads it.
        if (tables.contains(DatabaseTable::Integrations) || tables.contains(DatabaseTable::IntegrationProjects))
            d->integrations.accept(std::make_shared<const IntegrationsHolder>(Integration::fetchAll(*this, true)));
    } catch (const DatabaseError &error) {
        // The previous values stay; the next change tries again.
        qCWarning(lcVantryDatabase) << "Could not reload the database's holders:" << error.message();
    }
}

void Database::deliverChange(const DatabaseChange &change)
{
    reloadHolders(change.tables);
    d->changeObservers.notify(change);
    if (change.touches(DatabaseTable::TaskActivities))
        d->notificationObservers.notify(TaskActivity::DidChangePropertiesNotification);
}

void Database::announce(const DatabaseChange &change)
{
    // On the main thread the observers have run by the time this returns. From another thread the
    // delivery is queued, so a writer can go on before anyone has heard of the change.
    if (Platform::DispatchQueue::isMainThread()) {
        deliverChange(change);
        return;
    }
    // Held weakly and checked on the main thread before this is touched: an expired or cleared
    // flag means the database is gone or going, and the change is dropped.
    std::weak_ptr<bool> alive = d->alive;
    Platform::DispatchQueue::main().async([this, alive, change] {
        const auto living = alive.lock();
        if (living && *living)
            deliverChange(change);
    });
}

// Keeps the poll from reporting this process's own writes as external. If a write raises a table's
// counter from 7 to 8, storing 8 here makes the next comparison equal.
void Database::noteOwnCounters(const std::vector<std::pair<DatabaseTable, qint64>> &counters)
{
    std::lock_guard lock(d->mutex);
    for (const auto &[table, value] : counters)
        d->counters[table] = value;
}

DatabaseObservation Database::addChangeObserver(std::function<void(const DatabaseChange &)> observer)
{
    return d->changeObservers.add(std::move(observer));
}

Rx::Observable<DatabaseChange> Database::changes()
{
    return Rx::Observable<DatabaseChange>::create([this](const Rx::Observer<DatabaseChange> &observer) {
        // Each subscription registers its own observer. The disposable shares the token, so the
        // observation lasts until the subscription is disposed.
        auto token = std::make_shared<DatabaseObservation>(
            addChangeObserver([observer](const DatabaseChange &change) { observer.onNext(change); }));
        return Rx::Disposable::create([token] { token->cancel(); });
    });
}

Rx::Observable<Rx::Unit> Database::observeNotifications(const QStringList &names)
{
    return Rx::Observable<Rx::Unit>::create([this, names](const Rx::Observer<Rx::Unit> &observer) {
        auto token = std::make_shared<DatabaseObservation>(
            addNotificationObserver(names, [observer](const QString &) { observer.onNext(Rx::Unit{}); }));
        return Rx::Disposable::create([token] { token->cancel(); });
    });
}

DatabaseObservation Database::addNotificationObserver(const QStringList &names, std::function<void(const QString &)> observer)
{
    return d->notificationObservers.add([names, observer = std::move(observer)](const QString &name) {
        // Names are filtered here for each notification, so an empty list hears nothing.
        if (names.contains(name))
            observer(name);
    });
}

bool Database::checkForExternalChanges()
{
    DatabaseTables changed;
    {
        std::unique_lock lock(d->mutex, std::try_to_lock);
        // A write of this process is under way; look again on the next round.
        if (!lock.owns_lock() || !d->connection)
            return false;
        try {
            qint64 version = 0;
            // Takes the kept version and clears it in one step, so it serves a single round and
            // the next one asks SQLite again.
            if (const auto seen = std::exchange(d->dataVersionSeenByWrite, std::nullopt)) {
                version = *seen;
            } else {
                auto current = d->connection->statement("PRAGMA data_version");
                version = current->step() ? current->int64(0) : 0;
            }
            // The version moves only when another connection commits, so a quiet round ends here
            // without reading the counters.
            if (version == d->dataVersion)
                return false;
            d->dataVersion = version;
            auto counters = d->connection->statement("SELECT table_name, counter FROM change_counters");
            while (counters->step()) {
                const auto table = tableNamed(counters->text(0));
                if (!table)
                    continue;
                const qint64 value = counters->int64(1);
                auto &known = d->counters[*table];
                // Only a difference matters, not its size: going from 4 to 6 reports the table
                // once. A table not known before starts at 0.
                if (known != value) {
                    known = value;
                    changed.insert(*table);
                }
            }
        } catch (const DatabaseError &error) {
            qCWarning(lcVantryDatabase) << "Could not look for changes of other processes:" << error.message();
            return false;
        }
    }
    // Another connection may commit without raising a counter known here; that gives no change to
    // deliver.
    if (changed.isEmpty())
        return false;
    // Runs after the mutex is released and directly on the calling thread, so observers do not
    // hold up other users of the connection.
    deliverChange(DatabaseChange{changed, true});
    return true;
}

void Database::schedulePoll()
{
    std::weak_ptr<bool> alive = d->alive;
    d->poll = Platform::Scheduler::shared().schedule(d->options.externalChangePollInterval, [this, alive] {
        const auto living = alive.lock();
        if (!living || !*living)
            return;
        checkForExternalChanges();
        // The next round is scheduled only after this check is done, so a slow check delays the
        // following one instead of overlapping it.
        schedulePoll();
    });
}

void Database::flush()
{
    // Only a copy into the main file, which the next flush makes as well: never worth waiting
    // for the connection another thread holds (a backup, a long read).
    std::unique_lock lock(d->mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    try {
        // A passive checkpoint copies what it can without waiting for readers or writers; the rest
        // stays in the log.
        d->connection->execute("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const DatabaseError &error) {
        qCWarning(lcVantryDatabase) << "Could not checkpoint the database:" << error.message();
    }
}

// SQLite answers the single line "ok" for a sound file and otherwise one line per problem, so the
// text is not empty on success.
QString Database::integrityCheck() const
{
    return read([](SQLiteConnection &c) {
        QStringList lines;
        auto s = c.statement("PRAGMA integrity_check");
        while (s->step())
            lines.append(s->text(0));
        return lines.join(QLatin1Char('\n'));
    });
}

} // namespace VantryDatabase
