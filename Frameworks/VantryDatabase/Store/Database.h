#pragma once

#include "Frameworks/VantryDatabase/Store/DatabaseChange.h"
#include "Frameworks/VantryDatabase/Store/DatabaseObservation.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembership.h"
#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/Unit.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform {
class DispatchQueue;
}

namespace VantryDatabase {

class ApplicationsHolder;
class CombinedProjectsHolder;
class DevicesHolder;
class FiltersHolder;
class IntegrationsHolder;
class SyncedPreferencesHolder;
class TeamMembershipsHolder;
class UndoManager;
struct Device;
struct Project;

// The open database of this process: one SQLite connection in WAL mode, shared by the main
// thread and the database's own serial queue. Reads never wait for another process's writer;
// writes (see PotentiallyMutableDatabase) take the write lock with BEGIN IMMEDIATE and wait
// up to the busy time-out for it. Changes are announced on the main thread, whether this
// process made them or another one did (found by polling PRAGMA data_version).
class Database {
public:
    struct Options {
        // Empty: DatabaseLocation::defaultDatabasePath().
        QString path;
        bool observeExternalChanges = true;
        std::chrono::milliseconds externalChangePollInterval{1000};
        int busyTimeoutMs = 5000;
    };

    // Opens (creating and migrating when needed). Throws DatabaseError.
    explicit Database(Options options);
    virtual ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString path() const;

    // Runs work with the connection under the database's lock and answers its result.
    // For the model's own fetches; work must not keep the connection.
    template <class Work>
    decltype(auto) read(Work &&work) const
    {
        std::lock_guard lock(connectionMutex());
        return work(connection());
    }
    std::recursive_mutex &connectionMutex() const;
    SQLiteConnection &connection() const;

    Identifier<Device> currentDeviceID() const;
    // Finds (or adds) this computer's device row again, after the rows were replaced.
    void refreshCurrentDevice();

    // Relays of what the database derives from its rows (nullptr until first read). A
    // subscriber gets the current value at once, then each change, on the main thread.
    const Rx::BehaviorRelay<std::shared_ptr<const CombinedProjectsHolder>> &combinedProjectsHolderRelay();
    const Rx::BehaviorRelay<std::shared_ptr<const std::vector<Project>>> &projectsRelay();
    const Rx::BehaviorRelay<std::shared_ptr<const FiltersHolder>> &filtersHolderRelay();
    const Rx::BehaviorRelay<std::shared_ptr<const ApplicationsHolder>> &applicationsHolderRelay();
    const Rx::BehaviorRelay<std::shared_ptr<const TeamMembershipsHolder>> &teamMembershipsHolderRelay();
    // The first active membership, or none for a user without teams.
    const Rx::BehaviorRelay<std::optional<TeamMembership>> &currentTeamMembershipRelay();
    const Rx::BehaviorRelay<std::shared_ptr<const SyncedPreferencesHolder>> &syncedPreferencesHolderRelay();
    const Rx::BehaviorRelay<std::shared_ptr<const DevicesHolder>> &devicesHolderRelay();
    const Rx::BehaviorRelay<std::shared_ptr<const IntegrationsHolder>> &integrationsHolderRelay();

    // Every committed change, on the main thread.
    DatabaseObservation addChangeObserver(std::function<void(const DatabaseChange &)> observer);
    // One call per posting of any of the names (for example TaskActivity::DidChangePropertiesNotification).
    DatabaseObservation addNotificationObserver(const QStringList &names, std::function<void(const QString &)> observer);
    // The same as sequences; they must not outlive the database.
    Rx::Observable<DatabaseChange> changes();
    Rx::Observable<Rx::Unit> observeNotifications(const QStringList &names);

    // Looks for changes by other processes now (it also happens on a timer). Main thread.
    // Answers whether something changed.
    bool checkForExternalChanges();

    UndoManager &undoManager() const;
    // The serial queue on which writes may be started.
    Platform::DispatchQueue &dispatchQueue() const;

    // Copies the write-ahead log into the database file.
    void flush();
    // "ok", or SQLite's description of the damage.
    QString integrityCheck() const;

protected:
    struct State;
    State &state() const;

    // Rebuilds the holders the tables feed, then tells the observers. Main thread.
    void deliverChange(const DatabaseChange &change);
    // Delivers now on the main thread, else through the main queue.
    void announce(const DatabaseChange &change);
    // The new value of each table's change counter after a commit by this process.
    void noteOwnCounters(const std::vector<std::pair<DatabaseTable, qint64>> &counters);

private:
    void openConnection();
    bool findCurrentDevice(SQLiteConnection &connection);
    void addCurrentDevice(SQLiteConnection &connection);
    void schedulePoll();
    void reloadHolders(const DatabaseTables &tables);
    std::unique_ptr<State> d;
};

} // namespace VantryDatabase
