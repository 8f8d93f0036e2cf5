// Launching the main application on a database: sample data goes into a new database only, and
// there from every source (the database's own and the integrations').
#include "ShellTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"

#include <QDir>

#include <functional>

namespace {

// Launches the application on a freshly opened SQLite file and checks, by counting rows, whether
// the launch wrote sample data into it. The fixture opens a new database in SetUp and points the
// launch services at it, with the standard sample data step in place of the test one. A test may
// then seed rows through the mutator, calls launch(), and compares what counts() reads back.
// Seeding has to come before launch(), since the database's content at launch decides the outcome.
struct Counts {
    qint64 sampleProjects = 0;
    qint64 sampleActivities = 0;
    qint64 sampleIntegrations = 0;
    qint64 ownActivities = 0;
};

class AppDelegateSampleData : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        // Static, so that repeated SetUp calls in one process get different files:
        // launch-sample-1.sqlite, then launch-sample-2.sqlite. With a fixed name, a later case
        // could open a file that still holds an earlier case's rows.
        static int counter = 0;
        VantryUI::DatabaseWrapper::Options options;
        options.path = QDir(qEnvironmentVariable("VANTRY_TEST_ROOT")).filePath(QStringLiteral("launch-sample-%1.sqlite").arg(++counter));
        options.observeExternalChanges = false;
        wrapper = VantryUI::DatabaseWrapper::open(options);
        // The launch path as the program runs it, on the shared wrapper.
        services().data.generateSampleDataIfNeeded = MainApplicationServices::standard().data.generateSampleDataIfNeeded;
        // Reads the wrapper member at the time of the call, so it must not run once TearDown has
        // reset that pointer.
        services().data.database = [this] { return &wrapper->db(); };
        markOnboardingCompleted();
        // The stored state is that of a user past the onboarding on a later run. A new database is
        // still expected to get samples then, so a run count above one does not rule them out.
        setStoredRunCount(3);
    }
    void TearDown() override
    {
        // The base class goes first, while the wrapper that the database service dereferences
        // still exists. Only then are the shared instance and this fixture's own reference
        // dropped.
        ShellTestFixture::TearDown();
        VantryUI::DatabaseWrapper::clearSharedInstance();
        wrapper.reset();
    }

    void seed(const std::function<void(VantryDatabase::DatabaseMutator &)> &write)
    {
        wrapper->db().mutate([&](VantryDatabase::DatabaseMutator &mutator) { write(mutator); });
    }

    Counts counts() const
    {
        return wrapper->db().read([](VantryDatabase::SQLiteConnection &c) {
            Counts n;
            n.sampleProjects = c.queryInt("SELECT COUNT(*) FROM projects WHERE is_sample = 1");
            n.sampleActivities = c.queryInt("SELECT COUNT(*) FROM app_activities WHERE is_sample = 1");
            // Integrations are recognised by their descriptor, not by an is_sample flag, so this
            // counts a matching row whoever wrote it.
            n.sampleIntegrations = c.queryInt("SELECT COUNT(*) FROM integrations WHERE descriptor = 'com.apple.Reminders'");
            n.ownActivities = c.queryInt("SELECT COUNT(*) FROM app_activities WHERE is_sample = 0");
            return n;
        });
    }

    std::shared_ptr<VantryUI::DatabaseWrapper> wrapper;
};

// A month of recorded work, one hour a day, as the tracker leaves it.
void monthOfActivities(VantryDatabase::DatabaseMutator &mutator)
{
    const auto app = mutator.applicationID(QStringLiteral("org.xfce.mousepad"), QStringLiteral("/usr/bin/mousepad"),
                                           QStringLiteral("Mousepad"));
    const QDateTime first(QDate(2026, 11, 1), QTime(9, 0), Qt::UTC);
    // Days 0 to 29 give 1 to 30 November, 09:00 to 10:00 UTC, so no two activities overlap.
    for (int day = 0; day < 30; ++day) {
        VantryDatabase::AppActivity activity;
        activity.startDate = first.addDays(day);
        activity.endDate = activity.startDate.addSecs(3600);
        activity.applicationID = app;
        activity.windowTitle = QStringLiteral("Report %1.txt - Mousepad").arg(day);
        mutator.insertAppActivity(activity);
    }
}

} // namespace

TEST_F(AppDelegateSampleData, ANewDatabaseGetsTheSampleDataOfBothSources)
{
    launch();
    const Counts n = counts();
    EXPECT_GT(n.sampleProjects, 0);
    EXPECT_GT(n.sampleActivities, 0);
    // Exactly one, unlike the open-ended checks above: a second row with the same descriptor would
    // fail here.
    EXPECT_EQ(n.sampleIntegrations, 1);
    EXPECT_TRUE(wrapper->db().hasSampleData());
}

TEST_F(AppDelegateSampleData, ADatabaseInUseGetsNoSampleData)
{
    // The cases seed different kinds of record, and two of them seed a single one, so one time
    // entry or one project is enough for a database to count as in use.
    const struct {
        const char *name;
        std::function<void(VantryDatabase::DatabaseMutator &)> write;
    } cases[] = {
        {"a month of recorded activities", monthOfActivities},
        {"one time entry",
         [](VantryDatabase::DatabaseMutator &mutator) {
             VantryDatabase::TaskActivity entry;
             entry.startDate = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
             entry.endDate = entry.startDate.addSecs(1800);
             entry.title = QStringLiteral("Planning");
             mutator.insertTaskActivity(entry);
         }},
        {"one project of the user's",
         [](VantryDatabase::DatabaseMutator &mutator) {
             mutator.insertProject(std::nullopt, QStringLiteral("Thesis"), std::nullopt, std::nullopt, QStringLiteral("#112233"), 0.0,
                                   false, std::nullopt, {});
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp before the body and runs TearDown after it. Tearing
        // down first keeps the pairs balanced: three cases make four set-ups and four tear-downs.
        TearDown();
        SetUp();
        seed(c.write);
        // Taken after seeding and before launching, so the comparison below shows that the launch
        // neither added nor removed the user's activities.
        const qint64 ownBefore = counts().ownActivities;
        launch();
        const Counts n = counts();
        EXPECT_EQ(n.sampleProjects, 0);
        EXPECT_EQ(n.sampleActivities, 0);
        EXPECT_EQ(n.sampleIntegrations, 0);
        EXPECT_EQ(n.ownActivities, ownBefore);
        EXPECT_FALSE(wrapper->db().hasSampleData());
    }
}
