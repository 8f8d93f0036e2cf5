#pragma once

// The shared state behind Database, PotentiallyMutableDatabase and DatabaseMutator. Only the
// database's own sources include this.

#include "Frameworks/VantryDatabase/Entities/ApplicationsHolder.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Entities/DevicesHolder.h"
#include "Frameworks/VantryDatabase/Entities/FiltersHolder.h"
#include "Frameworks/VantryDatabase/Entities/IntegrationsHolder.h"
#include "Frameworks/VantryDatabase/Store/ObserverList.h"
#include "Frameworks/VantryDatabase/Sync/SyncedPreferencesHolder.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Scheduler.h"

#include <map>
#include <thread>

namespace VantryDatabase {

class DatabaseMutator;

struct Database::State {
    Options options;
    QString path;
    mutable std::recursive_mutex mutex;
    std::unique_ptr<SQLiteConnection> connection;
    Identifier<Device> deviceID;

    Rx::BehaviorRelay<std::shared_ptr<const CombinedProjectsHolder>> combinedProjects;
    Rx::BehaviorRelay<std::shared_ptr<const std::vector<Project>>> projects;
    Rx::BehaviorRelay<std::shared_ptr<const FiltersHolder>> filters;
    Rx::BehaviorRelay<std::shared_ptr<const ApplicationsHolder>> applications;
    Rx::BehaviorRelay<std::shared_ptr<const TeamMembershipsHolder>> teamMemberships;
    Rx::BehaviorRelay<std::optional<TeamMembership>> currentTeamMembership;
    Rx::BehaviorRelay<std::shared_ptr<const SyncedPreferencesHolder>> syncedPreferences;
    Rx::BehaviorRelay<std::shared_ptr<const DevicesHolder>> devices;
    Rx::BehaviorRelay<std::shared_ptr<const IntegrationsHolder>> integrations;

    ObserverList<const DatabaseChange &> changeObservers;
    ObserverList<const QString &> notificationObservers;

    std::unique_ptr<UndoManager> undoManager;
    std::unique_ptr<Platform::DispatchQueue> queue;

    // Polling state; touched under mutex.
    qint64 dataVersion = 0;
    // What the latest write of this process, inside its transaction, found of the other
    // programs' commits (SQLite's data version) since the previous poll; the next poll takes
    // it instead of starting a read of its own.
    std::optional<qint64> dataVersionSeenByWrite;
    std::map<DatabaseTable, qint64> counters;
    Platform::ScheduledWork poll;
    // Cleared on destruction, so queued main-thread work never reaches a dead database.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // The mutation in progress on this connection, and the thread running it.
    DatabaseMutator *activeMutator = nullptr;
    std::thread::id activeThread;
};

} // namespace VantryDatabase
