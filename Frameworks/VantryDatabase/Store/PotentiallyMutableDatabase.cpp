/*
 * Runs write closures as SQLite transactions and spreads the results: change counters, undo steps
 * and change announcements. The public calls differ in how they report errors and on which thread
 * they work, but all the writing goes through run. It takes the state mutex, begins the
 * transaction, lets the closure write through a DatabaseMutator, bumps the counters and commits,
 * and only then registers undo and announces. Undo comes back in through performUndoStep, which is
 * itself a run.
 */
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/DatabaseState.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace VantryDatabase {

namespace {
const char *const sampleDataMarker = "sample_data_generated";
}

PotentiallyMutableDatabase::PotentiallyMutableDatabase(Options options) : Database(std::move(options))
{
    // The closure captures this, so the destructor has to take it away again.
    undoManager().setPerformer([this](const UndoStep &step) { return performUndoStep(step); });
}

PotentiallyMutableDatabase::~PotentiallyMutableDatabase()
{
    undoManager().setPerformer(nullptr);
    // Queued writes call back into this object; let them finish while it is whole.
    dispatchQueue().waitUntilIdle();
}

// mode and returnedStep count only for an outermost call. A call that joins a running mutation
// returns before they are used, as its changes go through the outer mutator.
bool PotentiallyMutableDatabase::run(const Mutation &mutation, UndoMode mode, UndoStep *returnedStep,
                                     std::optional<std::chrono::milliseconds> patience)
{
    State &st = state();
    // One deadline covers both waits: with a patience of 50 ms, of which 20 ms went on the mutex,
    // SQLite gets at most the remaining 30 ms.
    const auto deadline = std::chrono::steady_clock::now() + patience.value_or(std::chrono::milliseconds(0));
    std::unique_lock lock(st.mutex, std::defer_lock);
    if (patience) {
        // Another thread of this process holds the connection for one statement or transaction:
        // looked at again every millisecond until the patience runs out.
        while (!lock.try_lock()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else {
        lock.lock();
    }
    SQLiteConnection &conn = connection();

    // A nested call has locked st.mutex a second time on the same thread to get here, so that
    // mutex has to be recursive.
    if (st.activeMutator && st.activeThread == std::this_thread::get_id()) {
        // A mutation started from inside another one joins it; a failure undoes only its own part.
        DatabaseMutator &outer = *st.activeMutator;
        const size_t mark = outer.undoMark();
        conn.execute("SAVEPOINT nested_mutation");
        try {
            mutation(outer);
            conn.execute("RELEASE nested_mutation");
        } catch (...) {
            // ROLLBACK TO undoes the writes but leaves the savepoint on the stack, so RELEASE must
            // follow. The undo entries are then cut back to the mark, or the outer step would
            // restore rows whose changes no longer exist.
            conn.execute("ROLLBACK TO nested_mutation");
            conn.execute("RELEASE nested_mutation");
            outer.rollBackUndoTo(mark);
            throw;
        }
        return true;
    }

    if (patience) {
        // Another program's writer answers "busy" once the patience is used up, not after the
        // busy time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The deadline may have passed since the mutex was taken, hence the clamp; with 0 SQLite
        // answers busy at once instead of waiting.
        conn.setBusyTimeout(int(std::max<qint64>(0, left.count())));
        try {
            conn.execute("BEGIN IMMEDIATE");
        } catch (const DatabaseError &error) {
            // The time-out belongs to the connection, not to this call, so it is put back on the
            // failing path as well as after success.
            conn.setBusyTimeout(st.options.busyTimeoutMs);
            // The low byte of an extended code is the primary one: SQLITE_BUSY_SNAPSHOT is 517,
            // and 517 & 0xff is 5, SQLITE_BUSY.
            if ((error.sqliteCode() & 0xff) == SQLITE_BUSY)
                return false;
            throw;
        }
        conn.setBusyTimeout(st.options.busyTimeoutMs);
    } else {
        conn.execute("BEGIN IMMEDIATE");
    }
    DatabaseMutator mutator(*this, conn, Platform::Scheduler::shared().now());
    // Points at a local object, so it is cleared on success and on failure alike. A stale pointer
    // would make the next run on this thread join a transaction that has ended.
    st.activeMutator = &mutator;
    st.activeThread = std::this_thread::get_id();
    std::vector<std::pair<DatabaseTable, qint64>> counters;
    try {
        mutation(mutator);
        // The counters are raised in the same transaction as the rows, so a rollback takes both
        // back. A table without a row in change_counters adds nothing to the list.
        for (DatabaseTable table : mutator.touchedTables()) {
            // Read back apart from the update: RETURNING gathers its rows in a temporary table,
            // whose page cache is allocated and freed again on every write.
            const QString name = QString::fromLatin1(tableDefinition(table).name);
            auto bump = conn.statement("UPDATE change_counters SET counter = counter + 1 WHERE table_name = ?1");
            bump->bind(1, name);
            bump->run();
            auto counter = conn.statement("SELECT counter FROM change_counters WHERE table_name = ?1");
            counter->bind(1, name);
            if (counter->step())
                counters.emplace_back(table, counter->int64(0));
        }
        if (st.options.observeExternalChanges) {
            // Free inside the transaction, which already sees every commit before it.
            auto version = conn.statement("PRAGMA data_version");
            if (version->step())
                st.dataVersionSeenByWrite = version->int64(0);
        }
        conn.execute("COMMIT");
    } catch (...) {
        st.activeMutator = nullptr;
        if (conn.inTransaction()) {
            try {
                conn.execute("ROLLBACK");
            } catch (...) {
                // SQLite already rolled back (for example after a full disk); nothing remains.
            }
        }
        throw;
    }
    st.activeMutator = nullptr;
    // Comes after the COMMIT, so only counters that were really stored are noted, and before the
    // lock is released.
    noteOwnCounters(counters);
    const DatabaseTables touched = mutator.touchedTables();
    const bool undoEnabled = mutator.isUndoEnabled();
    UndoStep step = mutator.takeUndoStep();
    // Registering the undo step and announcing the change come after this, so neither runs under
    // the lock taken by this call.
    lock.unlock();

    if (mode == UndoMode::Return) {
        // The step goes back to the caller and is not registered here; this is how performUndoStep
        // gets the inverse of what it restored.
        if (returnedStep)
            *returnedStep = std::move(step);
    } else if (undoEnabled) {
        undoManager().registerStep(std::move(step));
    }
    if (!touched.isEmpty())
        announce(DatabaseChange{touched, false});
    return true;
}

void PotentiallyMutableDatabase::mutate(const Mutation &mutation)
{
    run(mutation, UndoMode::Record, nullptr);
}

bool PotentiallyMutableDatabase::mutateWaitingAtMost(std::chrono::milliseconds patience, const Mutation &mutation)
{
    return run(mutation, UndoMode::Record, nullptr, patience);
}

bool PotentiallyMutableDatabase::mutateOrPresentError(const char *file, int line, const Mutation &mutation)
{
    return mutateOrPresentError(QString::fromUtf8(file), line, mutation);
}

bool PotentiallyMutableDatabase::mutateOrPresentError(const QString &file, int line, const Mutation &mutation)
{
    try {
        run(mutation, UndoMode::Record, nullptr);
        return true;
    } catch (...) {
        // Catches whatever the closure or the commit threw, not only DatabaseError, and turns it
        // into one for the presenter.
        ErrorLogger::sharedInstance().presentErrorOnMainThread(DatabaseError::fromCurrentException(std::current_exception()), false, file,
                                                               line);
        return false;
    }
}

void PotentiallyMutableDatabase::mutateAsynchronouslyOrPresentError(const char *file, int line, Mutation mutation,
                                                                    std::function<void(bool)> completion)
{
    mutateAsynchronouslyOrPresentError(QString::fromUtf8(file), line, std::move(mutation), std::move(completion));
}

void PotentiallyMutableDatabase::mutateAsynchronouslyOrPresentError(const QString &file, int line, Mutation mutation,
                                                                    std::function<void(bool)> completion)
{
    // The queued block may use this because the destructor waits for the queue. The completion
    // runs later on the main thread, when the database may be gone, so it checks this token first
    // and is dropped if the token has expired or is false.
    std::weak_ptr<bool> alive = state().alive;
    dispatchQueue().async([this, file, line, mutation = std::move(mutation), completion = std::move(completion), alive] {
        const bool succeeded = mutateOrPresentError(file, line, mutation);
        if (completion) {
            Platform::DispatchQueue::main().async([completion, succeeded, alive] {
                const auto living = alive.lock();
                if (living && *living)
                    completion(succeeded);
            });
        }
    });
}

// Restores the rows from last to first, so that a row captured twice ends in its earlier state.
// The restoring is a mutation too, and its own undo step is the inverse handed back. After a
// failure the error is presented and nothing is returned.
std::optional<UndoStep> PotentiallyMutableDatabase::performUndoStep(const UndoStep &step)
{
    UndoStep inverse;
    try {
        run(
            [&step](DatabaseMutator &mutator) {
                for (auto it = step.rows.rbegin(); it != step.rows.rend(); ++it)
                    mutator.restoreRow(*it);
            },
            UndoMode::Return, &inverse);
    } catch (...) {
        ErrorLogger::sharedInstance().presentErrorOnMainThread(DatabaseError::fromCurrentException(std::current_exception()), false,
                                                               QStringLiteral(__FILE__), __LINE__);
        return std::nullopt;
    }
    return inverse;
}

// generated is set inside the closure, but a failing COMMIT makes mutate throw, so true is
// returned only for data that was stored.
bool PotentiallyMutableDatabase::generateSampleDataIfNeeded(const Mutation &generate)
{
    bool generated = false;
    mutate([&](DatabaseMutator &mutator) {
        mutator.disableUndo();
        // Read inside the write transaction: a second program starting at the same time waits
        // for the first one's commit and then finds the marker.
        bool present = false;
        {
            auto marker = mutator.connection().statement("SELECT 1 FROM metadata WHERE key = ?1");
            marker->bind(1, QString::fromLatin1(sampleDataMarker));
            present = marker->step();
        }
        if (present)
            return;
        // Sample data is for a new database only: mixed into a user's own record it would
        // count as work they did.
        if (mutator.connection().queryInt("SELECT EXISTS (SELECT 1 FROM app_activities WHERE is_sample = 0)"
                                          " OR EXISTS (SELECT 1 FROM task_activities WHERE is_sample = 0)"
                                          " OR EXISTS (SELECT 1 FROM projects WHERE is_sample = 0)")
            != 0)
            return;
        generate(mutator);
        // Written last, in the same transaction: if generate throws, no marker remains and a later
        // start tries again.
        auto set = mutator.connection().statement("INSERT OR REPLACE INTO metadata (key, value) VALUES (?1, ?2)");
        set->bind(1, QString::fromLatin1(sampleDataMarker)).bind(2, mutator.now().toString(Qt::ISODateWithMs));
        set->run();
        generated = true;
    });
    return generated;
}

bool PotentiallyMutableDatabase::hasSampleData() const
{
    // Only the presence of the key counts; the time stored as its value is not read.
    return read([](SQLiteConnection &c) {
        auto marker = c.statement("SELECT 1 FROM metadata WHERE key = ?1");
        marker->bind(1, QString::fromLatin1(sampleDataMarker));
        return marker->step();
    });
}

} // namespace VantryDatabase
