#pragma once

#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>

namespace VantryDatabase {

class DatabaseMutator;
struct UndoStep;

// The database handle the programs write through. Every mutation is one IMMEDIATE
// transaction: the closure's writes commit together, or, when it throws, none of them does.
class PotentiallyMutableDatabase : public Database {
public:
    using Mutation = std::function<void(DatabaseMutator &)>;

    explicit PotentiallyMutableDatabase(Options options);
    ~PotentiallyMutableDatabase() override;

    // Runs mutation at once on the calling thread. When it (or the commit) throws, the
    // transaction rolls back, the error goes to the error presenter with file and line, and
    // the answer is false.
    bool mutateOrPresentError(const char *file, int line, const Mutation &mutation);
    bool mutateOrPresentError(const QString &file, int line, const Mutation &mutation);

    // Runs mutation later on the database's serial queue; errors are presented on the main
    // thread. completion (optional) runs on the main thread with the outcome.
    void mutateAsynchronouslyOrPresentError(const char *file, int line, Mutation mutation, std::function<void(bool)> completion = nullptr);
    void mutateAsynchronouslyOrPresentError(const QString &file, int line, Mutation mutation,
                                            std::function<void(bool)> completion = nullptr);

    // Runs a throwing read; its value, or nothing after the error has been presented.
    template <class Fetch>
    auto fetchOrPresentErrorAndReturnNil(const char *file, int line, Fetch &&fetch) -> std::optional<std::invoke_result_t<Fetch>>
    {
        try {
            std::lock_guard lock(connectionMutex());
            return std::optional<std::invoke_result_t<Fetch>>(fetch());
        } catch (...) {
            ErrorLogger::sharedInstance().presentErrorOnMainThread(DatabaseError::fromCurrentException(std::current_exception()), false,
                                                                   QString::fromUtf8(file), line);
            return std::nullopt;
        }
    }

    // The same without presenting: throws DatabaseError (or what the closure threw).
    void mutate(const Mutation &mutation);
    // mutate(), waiting for the lock (this process's connection in use on another thread, or
    // another program's write lock) at most patience instead of the busy time-out: when it is
    // not free by then, nothing is written and the answer is false. For work that must not
    // stall, like sampling.
    bool mutateWaitingAtMost(std::chrono::milliseconds patience, const Mutation &mutation);

    // Runs generate in one transaction unless the database holds the sample-data marker or any
    // activity, time entry or project of the user's own, and sets the marker in that
    // transaction, so two programs starting at once generate once.
    // Leaves no undo step. Answers whether it generated. Throws DatabaseError.
    bool generateSampleDataIfNeeded(const Mutation &generate);
    bool hasSampleData() const;

private:
    enum class UndoMode { Record, Return };
    // Answers false only with a patience, when the lock was not free in time; without one the
    // busy time-out applies.
    bool run(const Mutation &mutation, UndoMode mode, UndoStep *returnedStep,
             std::optional<std::chrono::milliseconds> patience = std::nullopt);
    std::optional<UndoStep> performUndoStep(const UndoStep &step);
};

} // namespace VantryDatabase
