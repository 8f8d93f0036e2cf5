/*
 * Checks how a day of recorded app activities is turned into time entries, first as previews and
 * then as entries written to a database. Both parts use the same fixture day and the same existing
 * call, so the expected numbers of one follow from the other. The preview tests call the factory
 * without a database. The behavior tests write at once or go through a confirmation sheet, and
 * count the entries and undo steps that result.
 */
#include "Frameworks/VantryUI/Views/BatchCreateTasksBehavior.h"

#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Platform/AppKit/ViewController.h"

#include <QDialog>
#include <QPushButton>

using namespace VantryDatabase;
using VantryUI::BatchCreateTaskPreview;
using VantryUI::BatchCreateTaskPreviewFactory;
using VantryUI::BatchCreateTasksBehavior;

namespace {

// A fixed day in UTC keeps the expected times the same in whatever time zone the test runs.
QDateTime on(int hour, int minute)
{
    return QDateTime(QDate(2026, 1, 5), QTime(hour, minute), Qt::UTC);
}

// Leaving out the project gives an activity that belongs to none, which is a case of its own when
// neighbours are merged.
AppActivityWithStrings recorded(qint64 id, int fromHour, int fromMinute, int toHour, int toMinute, const char *application,
                                std::optional<qint64> project = std::nullopt)
{
    AppActivityWithStrings activity;
    activity.activity.id = Identifier<AppActivity>(id);
    activity.activity.startDate = on(fromHour, fromMinute);
    activity.activity.endDate = on(toHour, toMinute);
    if (project)
        activity.activity.projectID = Identifier<Project>(*project);
    activity.applicationTitle = QString::fromUtf8(application);
    return activity;
}

// A morning of work: editing with short breaks, a browser look-up, a later call that a time
// entry already covers, and an hour's gap.
std::vector<AppActivityWithStrings> fixtureDay()
{
    // Activity 3 stands before 1 and 2 although it is later, while the expected entry lists 1, 2,
    // 3: the result must follow time, not input order. Activity 7 runs until 18:30, half an hour
    // past the range the tests ask for.
    return {
        recorded(3, 9, 41, 10, 0, "Browser", 7),  recorded(1, 9, 0, 9, 20, "Editor", 7), recorded(2, 9, 22, 9, 40, "Editor", 7),
        recorded(4, 11, 0, 11, 30, "Editor", 8),  recorded(5, 11, 31, 11, 40, "Editor"), recorded(6, 12, 0, 12, 10, "Phone", 7),
        recorded(7, 17, 50, 18, 30, "Editor", 7),
    };
}

// The call lasts from 11:55 to 12:30 and so covers activity 6, from 12:00 to 12:10, completely; no
// expected preview contains that id.
std::vector<TaskActivity> existingEntries()
{
    TaskActivity call;
    call.startDate = on(11, 55);
    call.endDate = on(12, 30);
    return {call};
}

// Without a suggested project each activity keeps its own; with one, all previews carry the
// suggestion.
struct Case {
    const char *name;
    std::optional<qint64> suggested;
    std::vector<BatchCreateTaskPreview> expected;
};

// Hours and minutes of the start come first, then those of the end. The ids must be in time order,
// since the lists are compared element by element.
BatchCreateTaskPreview preview(int fh, int fm, int th, int tm, std::optional<qint64> project, const char *title, std::vector<qint64> ids)
{
    std::vector<Identifier<AppActivity>> activityIDs;
    for (qint64 id : ids)
        activityIDs.emplace_back(id);
    return {DateRange(on(fh, fm), on(th, tm)), project ? std::optional(Identifier<Project>(*project)) : std::nullopt,
            QString::fromUtf8(title), activityIDs};
}

class BatchCreatePreviewTest : public ::testing::TestWithParam<Case> { };

TEST_P(BatchCreatePreviewTest, NeighboursMergeUnderOneProjectAndCoveredActivitiesMakeNothing)
{
    const Case &c = GetParam();
    const auto previews = BatchCreateTaskPreviewFactory::previews(fixtureDay(), existingEntries(), DateRange(on(8, 0), on(18, 0)),
                                                                  c.suggested ? std::optional(Identifier<Project>(*c.suggested))
                                                                              : std::nullopt);
    // Stops here on a different count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(previews.size(), c.expected.size());
    for (size_t i = 0; i < previews.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(previews[i].dateRange, c.expected[i].dateRange);
        EXPECT_EQ(previews[i].projectID, c.expected[i].projectID);
        EXPECT_EQ(previews[i].title, c.expected[i].title);
        EXPECT_EQ(previews[i].appActivityIDs, c.expected[i].appActivityIDs);
    }
}

// The breaks at 9:20 and 9:40 last two minutes and one minute, so activities 1 to 3 become one
// entry until 10:00; the hour that follows separates it from the next. Between 4 and 5 there is
// one minute, but project 8 meets no project, so they stay apart in the first case. In the second
// case project 9 applies to both and they join as 11:00 to 11:40. Activity 7 ends at 18:00 instead
// of 18:30 in both.
INSTANTIATE_TEST_SUITE_P(Cases, BatchCreatePreviewTest,
                         ::testing::Values(
                             // Each activity keeps its own project: a change of project starts a new entry.
                             Case{"ownProjects",
                                  std::nullopt,
                                  {preview(9, 0, 10, 0, 7, "Editor", {1, 2, 3}), preview(11, 0, 11, 30, 8, "Editor", {4}),
                                   preview(11, 31, 11, 40, std::nullopt, "Editor", {5}), preview(17, 50, 18, 0, 7, "Editor", {7})}},
                             // The suggested project joins everything within the gap; the late entry is clipped to the range.
                             Case{"suggestedProject",
                                  9,
                                  {preview(9, 0, 10, 0, 9, "Editor", {1, 2, 3}), preview(11, 0, 11, 40, 9, "Editor", {4, 5}),
                                   preview(17, 50, 18, 0, 9, "Editor", {7})}}),
                         [](const ::testing::TestParamInfo<Case> &testCase) { return std::string(testCase.param.name); });

class BatchCreateTasksBehaviorTest : public VantryTest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        write([&](DatabaseMutator &m) {
            project = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"), 1.0, false,
                                      std::nullopt, {});
            for (const TaskActivity &entry : existingEntries())
                m.insertTaskActivity(entry);
        });
        // Drops the steps of the setup, so that an undo count of one can only come from creating
        // the entries.
        db->undoManager().removeAllActions();
    }
    // The range takes in the whole fixture day, including the call inserted by the setup.
    std::vector<TaskActivity> entries() const { return TaskActivity::fetch(*db, DateRange(on(0, 0), on(23, 0)), false); }

    Project project;
};

TEST_F(BatchCreateTasksBehaviorTest, CreatingAtOnceIsOneUndoStepThatUndoRestoresEntirely)
{
    // Passing true writes at once and returns no sheet. The given project joins activities 4 and
    // 5, so the day yields three entries, as in the suggestedProject case above.
    EXPECT_EQ(BatchCreateTasksBehavior::createTasks(*db, fixtureDay(), DateRange(on(8, 0), on(18, 0)), project, true, nullptr, nullptr),
              nullptr);
    const auto made = entries();
    ASSERT_EQ(made.size(), 4u); // the existing call and three new ones
    int withProject = 0;
    // The comparison adds 0 or 1. The call was inserted without a project and therefore does not
    // count.
    for (const TaskActivity &entry : made)
        withProject += entry.projectID == project.id;
    EXPECT_EQ(withProject, 3);
    EXPECT_EQ(db->undoManager().undoCount(), 1);
    // One undo must take back all three entries together and leave only the call.
    ASSERT_TRUE(db->undoManager().undo());
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(BatchCreateTasksBehaviorTest, TheSheetListsTheEntriesAndCreatesThemOnlyWhenConfirmed)
{
    Platform::ViewController host;
    host.view()->show();
    // The cancelled round comes first: had it written anything, the count of one at the start of
    // the confirmed round would fail.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        // With false the call returns the sheet while the database is still untouched; the entries
        // are written by the click on its confirm button.
        QDialog *sheet = BatchCreateTasksBehavior::createTasks(*db, fixtureDay(), DateRange(on(8, 0), on(18, 0)), project, false, nullptr,
                                                               &host);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(entries().size(), 1u) << "nothing is written before the user confirms";
        if (confirm) {
            auto *button = sheet->findChild<QPushButton *>(QStringLiteral("batchCreateConfirm"));
            ASSERT_TRUE(button);
            button->click();
        } else {
            sheet->reject();
        }
    }
    // The call from the setup plus three entries from the confirmed round; the cancelled one added
    // none.
    EXPECT_EQ(entries().size(), 4u);
}

} // namespace
