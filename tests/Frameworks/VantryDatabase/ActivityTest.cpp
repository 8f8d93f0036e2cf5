/*
 * Checks how app activities and time entries are stored, found by date range, changed and hidden.
 * Writes run in a mutation through write(), and most checks then fetch from the database again
 * instead of relying on the values passed in. The fixture obtains one application up front,
 * because an activity refers to its application by identifier. Activities are read in two ways, as
 * plain rows and with their application's texts, and several tests hold one read against the
 * other. Refused input is checked by a mutation that reports failure and by finding no row
 * afterwards.
 */
#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <mutex>

using namespace VantryDatabase;

namespace {

class ActivityTest : public VantryTest::DatabaseTest {
protected:
    // Returns the activity as the insertion gave it back, with its identifier, not the value that
    // was passed in. Tests use that identifier to recognise the row later.
    AppActivity addActivity(const QDateTime &start, const QDateTime &end, const QString &title = QStringLiteral("w"))
    {
        AppActivity a;
        write([&](DatabaseMutator &m) {
            AppActivity value;
            value.startDate = start;
            value.endDate = end;
            value.applicationID = app;
            value.windowTitle = title;
            a = m.insertAppActivity(value);
        });
        return a;
    }
    void SetUp() override
    {
        // The base class prepares its part first; only then is the application obtained from the
        // database.
        DatabaseTest::SetUp();
        app = someApplication();
    }
    Identifier<Application> app;
};

TEST_F(ActivityTest, ARangeFindsEveryActivityThatOverlapsIt)
{
    // The range is half open: an activity belongs to it when it starts before 12:00 and ends after
    // 10:00. So 9:30 to 10:01 counts for its one minute, while 9:00 to 10:00 only touches the
    // range and does not.
    const DateRange range(at(10), at(12));
    struct Case {
        const char *name;
        QDateTime start, end;
        bool found;
    };
    // The 1:00 to 23:00 case starts nine hours before the range, so a read that looked only at
    // recent starts would lose it.
    const std::vector<Case> cases = {
        {"inside", at(10, 30), at(11), true},
        {"crossing the start", at(9, 30), at(10, 1), true},
        {"crossing the end", at(11, 59), at(13), true},
        {"covering the whole range, long before it", at(1), at(23), true},
        {"ending exactly at the start", at(9), at(10), false},
        {"starting exactly at the end", at(12), at(12, 30), false},
        {"before", at(8), at(9), false},
        {"after", at(13), at(14), false},
    };
    std::vector<Identifier<AppActivity>> expected;
    for (const Case &c : cases) {
        const auto a = addActivity(c.start, c.end, QString::fromLatin1(c.name));
        if (c.found)
            expected.push_back(a.id);
    }
    std::vector<Identifier<AppActivity>> found;
    for (const auto &a : AppActivity::fetch(*db, range))
        found.push_back(a.id);
    // Expected identifiers are in the order of insertion and found ones in the order of the read,
    // so both are sorted before they are compared.
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);

    const auto withStrings = AppActivityWithStrings::fetch(*db, range);
    // Four cases are expected, so stopping here on a wrong size also protects the access to the
    // first element below.
    ASSERT_EQ(withStrings.size(), expected.size());
    EXPECT_EQ(withStrings[0].applicationTitle, QStringLiteral("Editor"));
    EXPECT_EQ(withStrings[0].bundleIdentifier, QStringLiteral("org.example.Editor"));
    EXPECT_TRUE(std::is_sorted(withStrings.begin(), withStrings.end(),
                               [](const auto &a, const auto &b) { return a.fastStartDate() < b.fastStartDate(); }));
}

// Long ranges are read in slices on several connections at once, with texts shared between
// rows: whatever the range, the rows are those of the one-statement read, in its order, with
// their application's texts, and nothing is lost or doubled at the slices' seams.
TEST_F(ActivityTest, ActivitiesWithTheirApplicationsAreTheSameWhetherReadInSlicesOrAtOnce)
{
    Identifier<Application> browser, gone;
    write([&](DatabaseMutator &m) {
        browser = m.applicationID(QStringLiteral("org.example.Browser"), QStringLiteral("/usr/bin/browser"), QStringLiteral("Browser"));
        gone = m.applicationID(QStringLiteral("org.example.Gone"), QStringLiteral("/usr/bin/gone"), QStringLiteral("Gone"));
        const QDateTime first = at(0).addDays(-1);
        // Two days of activities of uneven lengths, texts repeating in runs and in turn.
        for (int i = 0; i < 700; ++i) {
            AppActivity a;
            // Starts are 247 s apart and lengths run from 30 to 429 s, so some neighbours overlap
            // and others leave a gap. The last start, 699 * 247 = 172,653 s, is 47:57:33 after the
            // first, and that activity runs past the second midnight.
            a.startDate = first.addSecs(qint64(i) * 247);
            a.endDate = a.startDate.addSecs(30 + (i * 37) % 400);
            // The first test wins: row 57 goes to the browser because 57 is divisible by 3,
            // although 57 % 50 is 7. Rows 7 and 107 go to the application that is deleted below.
            a.applicationID = i % 3 == 0 ? browser : i % 50 == 7 ? gone : app;
            // Titles come in runs of four rows and repeat after nine titles: rows 0 to 3 and 36 to
            // 39 share "Title 0". Neighbouring and distant rows therefore share a text, and the
            // letters outside ASCII must survive the sharing.
            a.windowTitle = QStringLiteral("Title %1 — ünïcode").arg((i / 4) % 9);
            if (i % 5 == 0) {
                a.documentPath = QStringLiteral("/home/u/Doc %1.odt").arg(i % 3);
                a.documentTitle = QStringLiteral("Doc %1.odt").arg(i % 3);
                a.pathComponents = {QStringLiteral("home"), QStringLiteral("u"), QStringLiteral("Doc %1.odt").arg(i % 3)};
            }
            // No project is inserted in this test; only the identifier has to come back unchanged.
            a.projectID = i % 11 == 0 ? std::optional(Identifier<Project>(3)) : std::nullopt;
            m.insertAppActivity(a);
        }
        // One that lasts ten hours, so reads reach far back.
        AppActivity longOne;
        // It starts eight hours before the 10:00 minute that is read below and must still be found
        // there.
        longOne.startDate = at(2);
        longOne.endDate = at(12);
        longOne.applicationID = app;
        m.insertAppActivity(longOne);
        // An application whose row is gone: its activities keep empty texts.
        m.connection().execute("DELETE FROM applications WHERE bundle_identifier = 'org.example.Gone'");
    });

    // Gives the title, bundle identifier and executable expected for an application. The deleted
    // one has absent texts, not empty strings.
    const auto texts = [&](Identifier<Application> id) -> std::vector<std::optional<QString>> {
        if (id == gone)
            return {std::nullopt, std::nullopt, std::nullopt};
        if (id == browser)
            return {QStringLiteral("Browser"), QStringLiteral("org.example.Browser"), QStringLiteral("/usr/bin/browser")};
        return {QStringLiteral("Editor"), QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor")};
    };
    const DateRange ranges[] = {
        DateRange(at(10), at(10, 1)),                   // a minute: read at once
        DateRange(at(9), at(11, 30)),                   // a few hours
        DateRange(at(0), at(0).addDays(1)),             // a day
        DateRange(at(0).addDays(-3), at(0).addDays(3)), // more than everything
        DateRange(at(0).addDays(5), at(0).addDays(6)),  // nothing
    };
    for (const DateRange &range : ranges) {
        SCOPED_TRACE(range.start().toString(Qt::ISODate).toStdString() + " to " + range.end().toString(Qt::ISODate).toStdString());
        // The plain read is the reference. Rows are compared position by position, so a row that
        // is lost, doubled or out of order at a seam shows up as a mismatch or a wrong size.
        const std::vector<AppActivity> expected = AppActivity::fetch(*db, range);
        const std::vector<AppActivityWithStrings> found = AppActivityWithStrings::fetch(*db, range);
        ASSERT_EQ(found.size(), expected.size());
        for (size_t i = 0; i < found.size(); ++i) {
            ASSERT_EQ(found[i].activity, expected[i]) << "row " << i;
            EXPECT_EQ((std::vector<std::optional<QString>>{found[i].applicationTitle, found[i].bundleIdentifier, found[i].executable}),
                      texts(expected[i].applicationID))
                << "row " << i;
        }
    }

    // Within a mutation, the read sees the mutation's own rows, which no other connection sees.
    write([&](DatabaseMutator &m) {
        AppActivity pending;
        pending.startDate = at(20);
        pending.endDate = at(20, 5);
        pending.applicationID = browser;
        pending.windowTitle = QStringLiteral("Not yet committed");
        m.insertAppActivity(pending);
        // A whole day is asked for, which is long enough to be sliced. Had the slices gone to
        // other connections here, the pending row would be missing.
        const auto day = AppActivityWithStrings::fetch(*db, DateRange(at(0), at(0).addDays(1)));
        EXPECT_TRUE(std::any_of(day.begin(), day.end(), [](const AppActivityWithStrings &a) {
            return a.activity.windowTitle == QStringLiteral("Not yet committed");
        }));
    });
}

// A read on a queue that is cancelled while it runs (the window moved on, the program ends) gives
// up at its next slice instead of reading the rest, whether it reads on one connection or on
// several at once; the same read outside a queue is never cancelled.
TEST_F(ActivityTest, ARangeReadGivesUpWhenItsWorkIsCancelled)
{
    // The 300,000 rows start 250 ms apart, which fills 75,000 s, or 20 h 50 min. The hour and a
    // half read below holds 21,600 of them and the day holds them all, so both reads have enough
    // work to be interrupted.
    const qint64 startMs = at(0).toMSecsSinceEpoch();
    write([&](DatabaseMutator &m) {
        // One recursive statement makes the rows inside SQLite, counting from 0 to 299,999,
        // instead of making 300,000 separate insertions.
        auto insert = m.connection().statement("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299999) "
                                               "INSERT INTO app_activities (start_ms, end_ms, application_id, window_title) "
                                               "SELECT ?1 + i * 250, ?1 + i * 250 + 200, ?2, 'Row ' || (i % 300) FROM n");
        insert->bind(1, startMs).bind(2, app.rawValue);
        insert->run();
        // The rows were written by plain SQL and not through insertAppActivity, so the changed
        // table is named by hand.
        m.markTouched(DatabaseTable::AppActivities);
    });
    const struct {
        const char *name;
        DateRange range;
    } reads[] = {
        {"a short range on one connection", DateRange(at(0), at(1, 30))},
        {"a long range in slices", DateRange(at(0), at(0).addDays(1))},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.name);
        ASSERT_FALSE(AppActivityWithStrings::fetch(*db, read.range).empty()) << "outside a queue the read is whole";

        Platform::DispatchQueue queue(QStringLiteral("reads"), Platform::QualityOfService::UserInitiated, 1);
        // The flags are atomic because the queue's thread sets them while this thread reads them.
        std::atomic<bool> started = false;
        std::atomic<bool> cancelled = false;
        std::atomic<bool> delivered = false;
        // The exception is caught inside the block to turn the outcome into a flag. Only a fetch
        // that returns normally reaches the line that sets the delivered flag, so exactly that
        // case counts as a failure to give up.
        queue.async([&] {
            try {
                started = true;
                AppActivityWithStrings::fetch(*db, read.range);
                delivered = true;
            } catch (const Platform::WorkCancelled &) {
                cancelled = true;
            }
        });
        // Cancelled as soon as it runs: reading its rows takes far longer than getting here.
        while (!started)
            QThread::yieldCurrentThread();
        queue.cancelAll();
        // The block refers to local variables, so it must have ended before they go out of scope
        // and before its flags are judged.
        queue.waitUntilIdle();
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(delivered);
    }
}

TEST_F(ActivityTest, ActivityFieldsRoundTripWithAbsentAndEmptyTextsKeptApart)
{
    AppActivity value;
    value.startDate = at(9);
    value.endDate = at(9, 5);
    value.applicationID = app;
    // A null QString is still a present value in the optional. It has to come back as an empty
    // text, whereas the document title, never set here, has to come back absent.
    value.windowTitle = QString();
    // The quotation marks check that both the path and the list of components survive storage
    // unchanged.
    value.documentPath = QStringLiteral("/home/u/Report \"final\".odt");
    value.pathComponents = {QStringLiteral("home"), QStringLiteral("u"), QStringLiteral("Report \"final\".odt")};
    value.isPrivate = true;
    AppActivity stored;
    write([&](DatabaseMutator &m) { stored = m.insertAppActivity(value); });
    const auto read = AppActivity::fetch(*db, stored.id);
    ASSERT_TRUE(read);
    // Compared with what the insertion returned, since the identifier and the device are filled in
    // there and the original value lacks them.
    EXPECT_EQ(*read, stored);
    ASSERT_TRUE(read->windowTitle.has_value());
    EXPECT_TRUE(read->windowTitle->isEmpty());
    EXPECT_FALSE(read->documentTitle.has_value());
    EXPECT_EQ(read->deviceID, db->currentDeviceID());
}

TEST_F(ActivityTest, AnActivityCannotEndBeforeItStarts)
{
    // The mutation reports failure by returning false, and the count afterwards shows that no row
    // stayed behind.
    EXPECT_FALSE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
        AppActivity value;
        value.startDate = at(10);
        value.endDate = at(9);
        value.applicationID = app;
        m.insertAppActivity(value);
    }));
    EXPECT_EQ(AppActivity::count(*db), 0);
}

TEST_F(ActivityTest, AssigningActivitiesToAProject)
{
    const auto a = addActivity(at(9), at(10));
    const auto b = addActivity(at(10), at(11));
    Project project;
    write([&](DatabaseMutator &m) {
        project = m.insertProject(std::nullopt, QStringLiteral("P"), std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
    });
    // Both activities are assigned in one step, by way of the permission check. The later call
    // uses plain apply, and no project there means that the assignment is cleared.
    write([&](DatabaseMutator &m) { AppActivity::SetProjectID(project.id, {a.id, b.id}).enforcePermissionsAndApply(m); });
    EXPECT_EQ(AppActivity::fetch(*db, a.id)->projectID, project.id);
    EXPECT_EQ(AppActivity::fetch(*db, b.id)->projectID, project.id);
    write([&](DatabaseMutator &m) { AppActivity::SetProjectID(std::nullopt, {a.id}).apply(m); });
    EXPECT_FALSE(AppActivity::fetch(*db, a.id)->projectID);
}

TEST_F(ActivityTest, TimersRunOneAtATime)
{
    TaskActivity first, second;
    write([&](DatabaseMutator &m) { first = m.startTaskActivity(QStringLiteral("First"), std::nullopt, at(9)); });
    // Starting the second entry ends the first one at the second's start, 10:00, so the two touch
    // without overlapping. The first mutation is already complete by then, so the running entry
    // has to be found in the database.
    write([&](DatabaseMutator &m) { second = m.startTaskActivity(QStringLiteral("Second"), std::nullopt, at(10)); });
    const auto stopped = TaskActivity::fetch(*db, first.id, false);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->isRunning);
    EXPECT_EQ(stopped->endDate, at(10));
    EXPECT_EQ(TaskActivity::fetchRunning(*db)->id, second.id);
    // The stop at 9:30 lies before the start at 10:00. It still succeeds and leaves an entry of
    // zero length.
    write([&](DatabaseMutator &m) { EXPECT_TRUE(m.stopRunningTaskActivity(at(9, 30))); });
    const auto ended = TaskActivity::fetch(*db, second.id, false);
    EXPECT_EQ(ended->endDate, at(10)) << "an end before the start is moved to the start";
    EXPECT_FALSE(TaskActivity::fetchRunning(*db));
}

TEST_F(ActivityTest, DeletedTimeEntriesAreKeptButHidden)
{
    TaskActivity entry;
    write([&](DatabaseMutator &m) {
        TaskActivity value;
        value.startDate = at(9);
        value.endDate = at(10);
        entry = m.insertTaskActivity(value);
    });
    // Deleting only marks the entry with the time of deletion. The last argument of the fetches
    // decides whether marked entries are returned: false hides them and true includes them.
    write([&](DatabaseMutator &m) { m.deleteTaskActivities({entry.id}); });
    EXPECT_FALSE(TaskActivity::fetch(*db, entry.id, false));
    const auto kept = TaskActivity::fetch(*db, entry.id, true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->deletedAt, clock.now());
    EXPECT_TRUE(TaskActivity::fetch(*db, DateRange(at(0), at(23)), false).empty());
    EXPECT_EQ(TaskActivity::fetch(*db, DateRange(at(0), at(23)), true).size(), 1u);
}

TEST_F(ActivityTest, TheLatestEntryInThePastIgnoresFutureOnes)
{
    // The fake clock stands at 18:00.
    write([&](DatabaseMutator &m) {
        // Of 9:00, 17:00 and 19:00, the last is still to come at 18:00, so the answer must be
        // 17:00. The hour doubles as the title to make the result readable.
        for (const QDateTime &start : {at(9), at(17), at(19)}) {
            TaskActivity value;
            value.startDate = start;
            value.endDate = start.addSecs(600);
            value.title = start.toString(QStringLiteral("HH"));
            m.insertTaskActivity(value);
        }
    });
    const auto latest = TaskActivity::fetchLatestWithStartDateInPast(*db, false);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->title, QStringLiteral("17"));
}

TEST_F(ActivityTest, BulkUpdatingTheBillingStatusKeepsUnknownValues)
{
    std::vector<Identifier<TaskActivity>> ids;
    write([&](DatabaseMutator &m) {
        for (int i = 0; i < 3; ++i) {
            TaskActivity value;
            value.startDate = at(9 + i);
            value.endDate = at(10 + i);
            ids.push_back(m.insertTaskActivity(value).id);
        }
    });
    write([&](DatabaseMutator &m) {
        // A status that the program knows comes back as that value. One it does not know must keep
        // its raw text instead of being dropped or replaced, which the third entry checks.
        TaskActivity::bulkUpdate(TaskActivity::PropertyBagField::BillingStatus, QStringLiteral("billed"), {ids[0], ids[1]})
            .enforcePermissionsAndApply(m);
        TaskActivity::bulkUpdate(TaskActivity::PropertyBagField::BillingStatus, QStringLiteral("invoiced_later"), {ids[2]}).apply(m);
    });
    EXPECT_EQ(TaskActivity::fetch(*db, ids[0], false)->billingStatus, BillingStatus(ConcreteBillingStatus::Billed));
    const auto unknown = TaskActivity::fetch(*db, ids[2], false)->billingStatus;
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->isKnown());
    EXPECT_EQ(unknown->rawValue(), QStringLiteral("invoiced_later"));
    // A blank status is refused as soon as the update is built, outside a mutation, so nothing is
    // applied.
    EXPECT_THROW(TaskActivity::bulkUpdate(TaskActivity::PropertyBagField::BillingStatus, QStringLiteral(" "), ids), DatabaseError);
}

TEST_F(ActivityTest, InvalidTimeEntriesAreRefused)
{
    struct Case {
        const char *name;
        std::optional<QDateTime> end;
        bool running;
    };
    // The start is fixed at 9:00 and only the end and the running state vary. Together the cases
    // say that a running entry has no end, a stopped one has an end, and the end is not before the
    // start.
    const std::vector<Case> cases = {
        {"ends before it starts", at(8), false},
        {"running with an end", at(11), true},
        {"stopped without an end", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
            TaskActivity value;
            value.startDate = at(9);
            value.endDate = c.end;
            value.isRunning = c.running;
            m.insertTaskActivity(value);
        }));
    }
    // Deleted entries are asked for as well, so a refused one cannot have been left behind hidden.
    EXPECT_TRUE(TaskActivity::fetch(*db, DateRange(at(0), at(23)), true).empty());
}

} // namespace
