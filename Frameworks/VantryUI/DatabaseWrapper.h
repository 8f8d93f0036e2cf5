#pragma once

#include "Frameworks/VantryUI/SampleDataSource.h"

#include <QString>

#include <memory>
#include <optional>

class QObject;

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryUI {

class ActivityWriter;
class SyncManager;

// The process's open database with what the programs need around it: the activity writer (in
// the program that records samples), the sync client, sample data and backups. There is at most
// one shared wrapper, and there may be none: every caller checks.
class DatabaseWrapper {
public:
    // Posted on the default centre (no object) to ask for buffered changes to be written and
    // for a fresh look at the database; the wrapper answers it.
    static inline const QString FlushRequestedNotification = QStringLiteral("DatabaseWrapper.FlushRequestedNotification");

    struct Options {
        // Empty: the default database file.
        QString path;
        // The recording program's wrapper has an activity writer (and so a timer manager).
        bool withActivityWriter = false;
        // A database of sample data shown in place of the user's own (screenshots, demos).
        bool usingSampleData = false;
        bool observeExternalChanges = true;
    };

    // The shared wrapper, or null. Held by the caller for the time of one piece of work, it
    // stays usable even if the shared one is cleared meanwhile (a background backup, say).
    static std::shared_ptr<DatabaseWrapper> sharedInstance();
    // Opens the database and makes it the shared wrapper, replacing any earlier one. Throws
    // VantryDatabase::DatabaseError. Main thread.
    static std::shared_ptr<DatabaseWrapper> open(const Options &options);
    static std::shared_ptr<DatabaseWrapper> open() { return open(Options()); }
    static void setSharedInstance(std::shared_ptr<DatabaseWrapper> wrapper);
    static void clearSharedInstance();
    // Whether the shared wrapper shows sample data instead of the user's database.
    static bool usingSampleData();

    // Makes a wrapper (not shared) over an open database. Main thread.
    DatabaseWrapper(std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db, const Options &options);
    ~DatabaseWrapper();
    DatabaseWrapper(const DatabaseWrapper &) = delete;
    DatabaseWrapper &operator=(const DatabaseWrapper &) = delete;

    VantryDatabase::PotentiallyMutableDatabase &db() const { return *m_db; }
    ActivityWriter *activityWriter() const { return m_activityWriter.get(); }
    SyncManager &syncManager() const { return *m_syncManager; }
    bool isUsingSampleData() const { return m_usingSampleData; }

    // Writes the sources' sample data, in order and in one transaction, unless the database has
    // had sample data generated before; both programs may call it at the same moment and only
    // one generates. Answers whether this call generated. Throws VantryDatabase::DatabaseError.
    bool generateSampleDataIfNeeded(const SampleDataSources &sampleDataSources);
    // The default sources followed by additionalSources; an error is logged and dropped.
    bool generateAllSampleDataIfNeeded(const SampleDataSources &additionalSources = {});

    // A compressed copy in the backups folder; its path, or nothing (logged). Any thread.
    std::optional<QString> createAutomaticBackup();

    // What FlushRequestedNotification does: the activity writer's flush and sync when there is
    // one, and a look for changes the other program committed. Main thread.
    void flush();

private:
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> m_db;
    std::unique_ptr<SyncManager> m_syncManager;
    std::unique_ptr<ActivityWriter> m_activityWriter;
    bool m_usingSampleData;
    std::unique_ptr<QObject> m_observerOwner;
};

} // namespace VantryUI
