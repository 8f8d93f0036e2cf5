/*
 * Covers the ways to change and read a PotentiallyMutableDatabase. A closure gets a mutator; if it
 * returns, its changes are committed, announced and visible in the relays before a synchronous
 * call returns. If it throws, its changes are rolled back, the error goes to the fixture's list of
 * presented errors and the caller gets false or an empty value. Asynchronous mutations run on the
 * database's own queue, but their errors and completions wait for the main queue, which the tests
 * run by hand through the fake clock.
 */
#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

class MutationTest : public VantryTest::DatabaseTest { };

// Fills in the arguments that do not matter to the tests. The 0.5 must remain a value the store
// accepts, as 1.5 in the same place is refused in a test below.
Project insertProject(DatabaseMutator &m, const QString &title)
{
    return m.insertProject(std::nullopt, title, std::nullopt, std::nullopt, QStringLiteral("#112233"), 0.5, false, std::nullopt, {});
}

// A write that must not stall waits for a lock at most its patience, never the busy time-out
// (ten minutes here, so a wait for it would hang the test): whether another program holds the
// write lock or another thread of this process holds the connection.
TEST_F(MutationTest, AWriteWithPatienceGivesUpOnALockHeldLongerAndWaitsForOneLetGoSooner)
{
    VantryDatabase::Database::Options options;
    options.path = databasePath();
    options.observeExternalChanges = false;
    options.busyTimeoutMs = 600000;
    // Opened on the fixture's file with its own options, because the long busy time-out is what
    // makes a wrong wait noticeable.
    PotentiallyMutableDatabase patient(options);
    const auto projects = [&] { return Project::fetchAll(patient).size(); };
    const auto write = [&](std::chrono::milliseconds patience, const QString &title) {
        return patient.mutateWaitingAtMost(patience, [&](DatabaseMutator &m) { insertProject(m, title); });
    };

    struct Holder {
        const char *name;
        std::function<void(std::atomic<bool> &held, std::atomic<bool> &release)> hold;
    };
    // Each holder takes its lock, says so through held and keeps it until release is set. The
    // first keeps a write transaction of a second connection open by not returning from the
    // closure; the second locks the mutex of the very connection that wants to write.
    const std::vector<Holder> holders{
        {"another program's write lock",
         [&](std::atomic<bool> &held, std::atomic<bool> &release) {
             PotentiallyMutableDatabase other(options);
             other.mutate([&](DatabaseMutator &m) {
                 // Written before held is set, so the transaction has really begun writing. It is
                 // committed only when the closure returns, after the release.
                 insertProject(m, QStringLiteral("Theirs"));
                 held = true;
                 while (!release)
                     std::this_thread::yield();
             });
         }},
        {"another thread of this process",
         [&](std::atomic<bool> &held, std::atomic<bool> &release) {
             std::lock_guard lock(patient.connectionMutex());
             held = true;
             while (!release)
                 std::this_thread::yield();
         }},
    };
    for (const Holder &holder : holders) {
        SCOPED_TRACE(holder.name);
        const size_t before = projects();
        // Both threads use these flags by reference, so both are joined before the round ends.
        std::atomic<bool> held = false, release = false;
        std::thread thread([&] { holder.hold(held, release); });
        // Without this wait the write below could come first and find the lock free.
        ASSERT_TRUE(VantryTest::waitFor([&] { return held.load(); }));
        EXPECT_FALSE(write(30ms, QStringLiteral("Mine"))) << "not free in time: nothing written";
        // Let go a moment later: a patient write gets it.
        std::thread releaser([&] {
            std::this_thread::sleep_for(30ms);
            release = true;
        });
        // The 20 seconds are only an upper bound: the lock is let go after about 30 ms, and the
        // write goes through then.
        EXPECT_TRUE(write(20s, QStringLiteral("Mine")));
        releaser.join();
        thread.join();
        // The refused write adds nothing. With the other program, "Theirs" and the second "Mine"
        // make 2 more; the thread that only locks the mutex writes nothing itself, so there it is
        // 1.
        EXPECT_EQ(projects(), before + (std::string(holder.name).starts_with("another program") ? 2u : 1u));
    }
}

TEST_F(MutationTest, AThrowingClosureIsPresentedAnswersFalseAndWritesNothing)
{
    struct Case {
        const char *name;
        std::function<void()> thrower;
        QString expectedMessage;
    };
    // The message is taken from the DatabaseError or from what() of a standard exception. Anything
    // else that is thrown, such as an int, carries no text and gets a fixed sentence.
    const std::vector<Case> cases = {
        {"database error", [] { throw DatabaseError(DatabaseError::Kind::InvalidValue, QStringLiteral("Bad value.")); },
         QStringLiteral("Bad value.")},
        {"standard exception", [] { throw std::runtime_error("Disk on fire"); }, QStringLiteral("Disk on fire")},
        {"anything else", [] { throw 42; }, QStringLiteral("An unknown error occurred.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list of errors belongs to the fixture and would otherwise still hold the error of
        // the case before.
        errors.presented.clear();
        const bool ok = db->mutateOrPresentError("Vantry/ActivityListController", 689, [&](DatabaseMutator &m) {
            // Two tables are written before the throw, so that a rollback of only one of them
            // would be noticed.
            insertProject(m, QStringLiteral("Doomed"));
            m.applicationID(QStringLiteral("org.example.App"), std::nullopt, std::nullopt);
            c.thrower();
        });
        EXPECT_FALSE(ok);
        ASSERT_EQ(errors.presented.size(), 1u);
        EXPECT_EQ(errors.presented[0].error.message(), c.expectedMessage);
        // The file and line are those handed in by the caller, not the place of the throw.
        EXPECT_EQ(errors.presented[0].file, QStringLiteral("Vantry/ActivityListController"));
        EXPECT_EQ(errors.presented[0].line, 689);
        EXPECT_TRUE(Project::fetchAll(*db).empty());
        EXPECT_TRUE(Application::fetchAll(*db).empty());
        // A mutation that was rolled back must not leave an undo step behind.
        EXPECT_FALSE(db->undoManager().canUndo());
    }
}

TEST_F(MutationTest, AnInvalidValueFromTheStoreIsPresentedLikeAThrow)
{
    const bool ok = db->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &m) {
        // The closure throws nothing itself: the store refuses 1.5, and the error takes the same
        // path as one thrown by the caller's code.
        m.insertProject(std::nullopt, QStringLiteral("Too good"), std::nullopt, std::nullopt, QString(), 1.5, false, std::nullopt, {});
    });
    EXPECT_FALSE(ok);
    ASSERT_EQ(errors.presented.size(), 1u);
    EXPECT_EQ(errors.presented[0].error.kind(), DatabaseError::Kind::InvalidValue);
}

TEST_F(MutationTest, ASucceedingMutationCommitsAndAnnouncesTheTablesItTouched)
{
    std::vector<DatabaseChange> seen;
    auto observation = db->addChangeObserver([&](const DatabaseChange &c) { seen.push_back(c); });
    std::shared_ptr<const CombinedProjectsHolder> holder;
    // Keeps the latest holder the relay has sent, so the checks below see what a subscriber sees.
    auto relay = db->combinedProjectsHolderRelay().asObservable().subscribe(
        [&](const std::shared_ptr<const CombinedProjectsHolder> &h) { holder = h; });

    write([](DatabaseMutator &m) { insertProject(m, QStringLiteral("Writing")); });

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].external);
    // Exactly the one table that was written; a wider set would make observers of other tables
    // react for nothing.
    EXPECT_EQ(seen[0].tables, DatabaseTables({DatabaseTable::Projects}));
    // Visible in the relay as soon as the synchronous mutation returns.
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->projectsByID().size(), 1);
    EXPECT_EQ(holder->projectsByID().begin().value()->backingEntity()->title, QStringLiteral("Writing"));
    relay.dispose();
}

TEST_F(MutationTest, ANestedFailureRollsBackOnlyItsOwnPart)
{
    write([&](DatabaseMutator &m) {
        insertProject(m, QStringLiteral("Outer"));
        // Called on db while the outer closure is still running, so it takes part in the
        // transaction already open. The exception ends at this call, which answers false, and the
        // outer closure goes on.
        const bool inner = db->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator &n) {
            insertProject(n, QStringLiteral("Inner"));
            throw std::runtime_error("inner failed");
        });
        EXPECT_FALSE(inner);
    });
    const auto projects = Project::fetchAll(*db);
    ASSERT_EQ(projects.size(), 1u);
    // Had the failure undone the whole transaction, "Outer" would be missing; had it undone
    // nothing, "Inner" would be here as well.
    EXPECT_EQ(projects[0].title, QStringLiteral("Outer"));
    // The outer write, with the failed part inside it, is a single undo step.
    ASSERT_TRUE(db->undoManager().undo());
    EXPECT_TRUE(Project::fetchAll(*db).empty());
}

TEST_F(MutationTest, FetchAnswersTheValueOrNothingAfterPresenting)
{
    write([](DatabaseMutator &m) { insertProject(m, QStringLiteral("Read me")); });
    const auto count = db->fetchOrPresentErrorAndReturnNil("Vantry/ActivityListController", 539,
                                                           [&] { return Project::fetchAll(*db).size(); });
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(*count, 1u);
    EXPECT_TRUE(errors.presented.empty());

    const auto failed = db->fetchOrPresentErrorAndReturnNil("Vantry/ActivityListController", 540, [&]() -> int {
        // Querying a table that does not exist makes SQLite fail, which stands for any error
        // during a read.
        return int(db->read([](SQLiteConnection &c) { return c.queryInt("SELECT * FROM no_such_table"); }));
    });
    EXPECT_FALSE(failed.has_value());
    ASSERT_EQ(errors.presented.size(), 1u);
    EXPECT_EQ(errors.presented[0].line, 540);
}

TEST_F(MutationTest, AnAsynchronousMutationRunsOnTheQueueAndReportsOnTheMainThread)
{
    std::optional<bool> outcome;
    // Starts as true, so a closure that never ran fails the check just as one on the main thread
    // does.
    bool ranOnMain = true;
    db->mutateAsynchronouslyOrPresentError(
        "Vantry/GroupingListViewController", 1427,
        [&](DatabaseMutator &m) {
            ranOnMain = Platform::DispatchQueue::isMainThread();
            insertProject(m, QStringLiteral("Later"));
        },
        [&](bool ok) { outcome = ok; });
    // After this wait the closure has finished, and its captured variables can be read from here
    // without a race.
    db->dispatchQueue().waitUntilIdle();
    EXPECT_FALSE(ranOnMain);
    EXPECT_FALSE(outcome.has_value()) << "the completion waits for the main queue";
    // Runs what the background queue has left for the main thread, here the completion.
    clock.runPending();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(Project::fetchAll(*db).size(), 1u);

    // Cleared so that the true from the first mutation cannot pass for an answer to the second.
    outcome.reset();
    db->mutateAsynchronouslyOrPresentError(
        "Vantry/GroupingListViewController", 1439, [](DatabaseMutator &) { throw std::runtime_error("no"); },
        [&](bool ok) { outcome = ok; });
    db->dispatchQueue().waitUntilIdle();
    EXPECT_TRUE(errors.presented.empty()) << "errors are shown on the main thread";
    clock.runPending();
    // The error is presented with the line of the call that queued the mutation, and the
    // completion still runs, with false.
    ASSERT_EQ(errors.presented.size(), 1u);
    EXPECT_EQ(errors.presented[0].line, 1439);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);
}

TEST_F(MutationTest, TimeEntryChangesPostTheirNotification)
{
    int posted = 0;
    auto subscription = db->observeNotifications({TaskActivity::DidChangePropertiesNotification}).subscribe([&](const Rx::Unit &) {
        ++posted;
    });
    // A change to another table must not post, and subscribing alone posts nothing either, so the
    // count is still 0.
    write([](DatabaseMutator &m) { insertProject(m, QStringLiteral("Not a time entry")); });
    EXPECT_EQ(posted, 0);
    write([](DatabaseMutator &m) { m.startTaskActivity(QStringLiteral("Timer"), std::nullopt, m.now()); });
    EXPECT_EQ(posted, 1);
    subscription.dispose();
}

TEST_F(MutationTest, SampleDataIsGeneratedOnce)
{
    int calls = 0;
    auto generate = [&](DatabaseMutator &m) {
        ++calls;
        insertProject(m, QStringLiteral("Sample"));
    };
    EXPECT_TRUE(db->generateSampleDataIfNeeded(generate));
    // The second call answers false without running the generator, so the count stays at 1.
    EXPECT_FALSE(db->generateSampleDataIfNeeded(generate));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(db->hasSampleData());
    // Sample data is no step the user took, so it cannot be undone.
    EXPECT_FALSE(db->undoManager().canUndo());
}

} // namespace
