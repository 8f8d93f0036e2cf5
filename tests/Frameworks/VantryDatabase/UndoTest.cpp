/*
 * Checks that undo and redo bring back exactly what can be fetched from the database, and that the
 * history keeps its rules for disabled, failed, revoked and surplus steps. The fixture seeds a
 * parent and a child project plus one app activity and one time entry assigned to the child, then
 * empties the history. Tests change rows through a mutation, drive db->undoManager() and fetch
 * again to judge the result. Two of the later tests also write through a second connection between
 * the first mutation and the undo or redo.
 */
#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

using namespace VantryDatabase;

namespace {

class UndoTest : public VantryTest::DatabaseTest {
protected:
    // Everything the user could see, to compare states before and after.
    struct Snapshot {
        std::vector<Project> projects;
        std::vector<AppActivity> activities;
        std::vector<TaskActivity> entries;
        // Vectors compare element by element in order, so a row that comes back changed or at
        // another position makes two snapshots unequal.
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot()
    {
        return {Project::fetchAll(*db), AppActivity::fetch(*db, DateRange(at(0), at(23, 59))),
                TaskActivity::fetch(*db, DateRange(at(0), at(23, 59)), true)};
    }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        app = someApplication();
        write([&](DatabaseMutator &m) {
            m.disableUndo();
            // The parent goes first because the child needs its identifier. Both time rows below
            // are assigned to the child, so deleting the parent reaches them only through a
            // descendant.
            parent = m.insertProject(std::nullopt, QStringLiteral("Parent"), std::nullopt, std::nullopt, QStringLiteral("#000000"), 0,
                                     false, std::nullopt, {});
            child = m.insertProject(std::nullopt, QStringLiteral("Child"), parent.id, std::nullopt, QStringLiteral("#ffffff"), 1, false,
                                    std::nullopt, {});
            AppActivity a;
            a.startDate = at(9);
            a.endDate = at(10);
            a.applicationID = app;
            a.projectID = child.id;
            activity = m.insertAppActivity(a);
            TaskActivity t;
            t.startDate = at(11);
            t.endDate = at(12);
            t.projectID = child.id;
            entry = m.insertTaskActivity(t);
        });
        // The tests count on an empty history: canUndo() starts out false and the first write
        // brings undoCount() to 1.
        db->undoManager().removeAllActions();
    }

    Identifier<Application> app;
    Project parent, child;
    AppActivity activity;
    TaskActivity entry;
};

TEST_F(UndoTest, UndoRestoresTheStateBeforeEachKindOfMutationAndRedoReappliesIt)
{
    struct Case {
        const char *name;
        std::function<void(DatabaseMutator &)> mutation;
    };
    const std::vector<Case> cases = {
        {"rename", [&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("Renamed"), child).apply(m); }},
        {"insert",
         [&](DatabaseMutator &m) {
             m.insertProject(std::nullopt, QStringLiteral("New"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
         }},
        {"delete with descendants and assignments", [&](DatabaseMutator &m) { m.deleteProject(parent.id); }},
        {"several changes of one row",
         [&](DatabaseMutator &m) {
             // All three changes share one write and therefore one step: a single undo() has to
             // bring back the title Child, not One, and the activity's project as well.
             Project::SetTitle(QStringLiteral("One"), child).apply(m);
             Project::SetTitle(QStringLiteral("Two"), child).apply(m);
             m.setProjectOfAppActivities(std::nullopt, {activity.id});
         }},
        {"soft delete of a time entry", [&](DatabaseMutator &m) { m.deleteTaskActivities({entry.id}); }},
        {"duplicate with children", [&](DatabaseMutator &m) { m.duplicateProject(parent.id, std::nullopt, true); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = snapshot();
        write(c.mutation);
        const Snapshot after = snapshot();
        // Without a visible difference the comparisons after undo() and redo() would pass without
        // proving anything.
        ASSERT_NE(before, after);
        ASSERT_TRUE(db->undoManager().canUndo());
        ASSERT_TRUE(db->undoManager().undo());
        EXPECT_EQ(snapshot(), before);
        ASSERT_TRUE(db->undoManager().canRedo());
        ASSERT_TRUE(db->undoManager().redo());
        EXPECT_EQ(snapshot(), after);
        // The second undo shows that redo() put the step back on the undo side, and it returns the
        // rows to the seeded state the next case starts from.
        ASSERT_TRUE(db->undoManager().undo());
        EXPECT_EQ(snapshot(), before);
        // Drops the redo step that the last undo left, so canUndo() and canRedo() in the next
        // round speak only of that round's mutation.
        db->undoManager().removeAllActions();
    }
}

TEST_F(UndoTest, AMutationWithUndoDisabledLeavesNoStep)
{
    write([&](DatabaseMutator &m) {
        m.disableUndo();
        Project::SetTitle(QStringLiteral("Quiet"), child).apply(m);
    });
    EXPECT_FALSE(db->undoManager().canUndo());
    EXPECT_EQ(Project::fetch(*db, child.id)->title, QStringLiteral("Quiet"));
}

TEST_F(UndoTest, AFailedMutationLeavesNoStep)
{
    EXPECT_FALSE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
        // The title is set before the exception, so the mutation fails with a change already made;
        // the call reports this as false and must not add a step.
        Project::SetTitle(QStringLiteral("Never"), child).apply(m);
        throw std::runtime_error("stop");
    }));
    EXPECT_FALSE(db->undoManager().canUndo());
}

TEST_F(UndoTest, ANewMutationClearsRedoAndNamesAreKept)
{
    write([&](DatabaseMutator &m) {
        const auto mutation = Project::SetTitle(QStringLiteral("A"), child);
        m.setUndoActionName(mutation.name());
        mutation.apply(m);
    });
    EXPECT_EQ(db->undoManager().undoActionName(), QStringLiteral("Rename Project"));
    ASSERT_TRUE(db->undoManager().undo());
    EXPECT_EQ(db->undoManager().redoActionName(), QStringLiteral("Rename Project"));
    // Written while the undone rename to A could still be redone, which is what the new step must
    // put an end to.
    write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("B"), child).apply(m); });
    EXPECT_FALSE(db->undoManager().canRedo());
}

TEST_F(UndoTest, RevokingTakesBackOnlyAMatchingLatestStepAndLeavesNoRedo)
{
    const Snapshot before = snapshot();
    write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("A"), child).apply(m); });
    const auto isRename = [&](const UndoStep &step) {
        // The empty check has to come first, since front() on an empty vector is undefined.
        return !step.rows.empty() && step.rows.front().table == DatabaseTable::Projects && step.rows.front().id == child.id.rawValue;
    };
    const auto never = [](const UndoStep &) { return false; };

    EXPECT_FALSE(db->undoManager().revokeLastStep(never));
    EXPECT_EQ(Project::fetch(*db, child.id)->title, QStringLiteral("A"));
    EXPECT_EQ(db->undoManager().undoCount(), 1);

    ASSERT_TRUE(db->undoManager().revokeLastStep(isRename));
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(db->undoManager().canUndo());
    EXPECT_FALSE(db->undoManager().canRedo());
    EXPECT_FALSE(db->undoManager().revokeLastStep(isRename)) << "an empty history has nothing to take back";
}

TEST_F(UndoTest, TheHistoryIsBounded)
{
    const int levels = db->undoManager().levelsOfUndo();
    // With 10 levels, for instance, this writes T0 to T14 and keeps the steps for T5 to T14;
    // undoing the one for T5 gives T4.
    for (int i = 0; i < levels + 5; ++i)
        write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("T%1").arg(i), child).apply(m); });
    EXPECT_EQ(db->undoManager().undoCount(), levels);
    // The assertion ends the test if an undo fails, where canUndo() could otherwise stay true and
    // the loop run forever.
    while (db->undoManager().canUndo())
        ASSERT_TRUE(db->undoManager().undo());
    // The five oldest steps fell off: undoing everything left stops at the fifth title.
    EXPECT_EQ(Project::fetch(*db, child.id)->title, QStringLiteral("T4"));
}

TEST_F(UndoTest, UndoAnnouncesTheChangeAndObserversHearOfHistoryChanges)
{
    int historyChanges = 0;
    auto history = db->undoManager().observeChanges([&] { ++historyChanges; });
    write([&](DatabaseMutator &m) { Project::SetTitle(QStringLiteral("X"), child).apply(m); });
    // The observer is added after the write, so the single change it collects comes from undo().
    std::vector<DatabaseChange> changes;
    auto observation = db->addChangeObserver([&](const DatabaseChange &c) { changes.push_back(c); });
    ASSERT_TRUE(db->undoManager().undo());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].touches(DatabaseTable::Projects));
    // One for the write and one for the undo.
    EXPECT_EQ(historyChanges, 2);
}

} // namespace

namespace {

TEST_F(UndoTest, UndoingAnAssignmentKeepsTheExtensionTheHelperMadeMeanwhile)
{
    write([&](DatabaseMutator &m) { AppActivity::SetProjectID(parent.id, {activity.id}).apply(m); });
    // The helper, through its own connection, extends the activity being recorded.
    auto helper = open(false);
    helper->mutate([&](DatabaseMutator &m) {
        m.disableUndo();
        // Read inside the helper's own mutation, the row already carries the parent as its
        // project, so updating it changes only the end, from 10:00 to 10:30.
        auto extended = *AppActivity::fetch(*helper, activity.id);
        extended.endDate = at(10, 30);
        m.updateAppActivity(extended);
    });
    ASSERT_TRUE(db->undoManager().undo());
    const auto restored = AppActivity::fetch(*db, activity.id);
    // Undo may put back only what the step changed. Writing back the whole earlier row would reset
    // the end to 10:00 and lose the helper's half hour.
    EXPECT_EQ(restored->projectID, child.id);
    EXPECT_EQ(restored->endDate, at(10, 30));
}

TEST_F(UndoTest, RedoNeverOverwritesARowCreatedAfterTheUndo)
{
    Project created;
    write([&](DatabaseMutator &m) {
        created = m.insertProject(std::nullopt, QStringLiteral("Undone"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt,
                                  {});
    });
    ASSERT_TRUE(db->undoManager().undo());
    // Someone else (the other program) adds a project; its identifier must be a new one.
    auto other = open(false);
    Project theirs;
    other->mutate([&](DatabaseMutator &m) {
        theirs = m.insertProject(std::nullopt, QStringLiteral("Theirs"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
    });
    // Undoing the insert removed the row but must not free its identifier: redo() inserts under
    // created.id again and would collide if the other connection had been given it.
    EXPECT_NE(theirs.id, created.id);
    ASSERT_TRUE(db->undoManager().redo());
    EXPECT_EQ(Project::fetch(*db, theirs.id)->title, QStringLiteral("Theirs"));
    EXPECT_EQ(Project::fetch(*db, created.id)->title, QStringLiteral("Undone"));
}

TEST_F(UndoTest, UpdatingThenDeletingARowInOneMutationIsUndoneToTheOriginal)
{
    const Project before = *Project::fetch(*db, child.id);
    write([&](DatabaseMutator &m) {
        Project::SetTitle(QStringLiteral("Changed first"), child).apply(m);
        m.deleteProject(child.id);
    });
    EXPECT_FALSE(Project::fetch(*db, child.id));
    ASSERT_TRUE(db->undoManager().undo());
    // An empty optional never equals a Project, so this also fails if the row did not come back.
    // The title must be Child, not the one set just before the deletion.
    EXPECT_EQ(Project::fetch(*db, child.id), before);
    EXPECT_EQ(AppActivity::fetch(*db, activity.id)->projectID, child.id);
}

} // namespace
