/*
 * Checks how a descriptor's start, optional end, title and provenance become a stored time entry,
 * and how a later edit changes one. The fixture gives each test a fresh database in a temporary
 * folder, and writes go through a mutator inside db->mutate. Where the stored state matters, the
 * tests fetch the entry again by its id instead of relying on the returned object.
 */
#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/TaskActivityDescriptor.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using VantryDatabase::TaskActivity;
using VantryUI::TaskActivityDescriptor;

namespace {

class TaskActivityDescriptorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        VantryDatabase::Database::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.observeExternalChanges = false;
        db = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
    }

    // The callback fills entry by reference, so the result is ready once mutate returns. An
    // exception from createTaskActivity has to pass out through mutate, which the refusal test
    // relies on.
    TaskActivity create(const TaskActivityDescriptor &descriptor, bool prevent)
    {
        TaskActivity entry;
        db->mutate([&](VantryDatabase::DatabaseMutator &m) { entry = descriptor.createTaskActivity(m, prevent); });
        return entry;
    }

    // Members are destroyed in reverse order: db goes first, then clock, and the folder is deleted
    // last, when the database object no longer exists.
    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
    const QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);
};

TEST_F(TaskActivityDescriptorTest, TooShortEntriesAreLengthenedOnlyWhenAsked)
{
    struct Case {
        int seconds;
        bool prevent;
        int expectedSeconds;
    };
    // One minute is the lower limit when prevent is true: 0 and 59 seconds both become 60, while
    // 60 and 61 stay. With false, even an entry of 0 seconds keeps its length.
    for (const Case c :
         {Case{59, true, 60}, Case{0, true, 60}, Case{60, true, 60}, Case{61, true, 61}, Case{59, false, 59}, Case{0, false, 0}}) {
        TaskActivityDescriptor descriptor;
        descriptor.start = start;
        descriptor.end = start.addSecs(c.seconds);
        const TaskActivity entry = create(descriptor, c.prevent);
        ASSERT_TRUE(entry.endDate);
        EXPECT_EQ(entry.startDate.secsTo(*entry.endDate), c.expectedSeconds) << c.seconds << "s, prevent " << c.prevent;
        EXPECT_FALSE(entry.isRunning);
    }
}

TEST_F(TaskActivityDescriptorTest, AnEndBeforeTheStartIsRefusedAndNoEndMakesATimer)
{
    TaskActivityDescriptor backwards;
    backwards.start = start;
    // One second backwards is refused even with lengthening on, so a negative length isn't raised
    // to a minute as 0 seconds is.
    backwards.end = start.addSecs(-1);
    EXPECT_THROW(create(backwards, true), VantryDatabase::DatabaseError);

    TaskActivityDescriptor timer;
    timer.start = start;
    timer.title = QStringLiteral("");
    const TaskActivity running = create(timer, true);
    EXPECT_TRUE(running.isRunning);
    EXPECT_FALSE(running.endDate);
    EXPECT_FALSE(running.title) << "an empty title is none";
}

TEST_F(TaskActivityDescriptorTest, ProvenanceIsKeptWithTheEntryAndReadBack)
{
    TaskActivityDescriptor descriptor;
    descriptor.start = start;
    descriptor.end = start.addSecs(1800);
    descriptor.title = QStringLiteral("Zoom call: Weekly planning");
    TaskActivityDescriptor::ProvenanceMetadata provenance;
    provenance.appName = QStringLiteral("zoom.us");
    provenance.serviceName = QStringLiteral("Zoom");
    provenance.meetingTitle = QStringLiteral("Weekly planning");
    descriptor.provenanceMetadata = provenance;
    const TaskActivity entry = create(descriptor, true);

    const auto stored = TaskActivity::fetch(*db, entry.id, false);
    ASSERT_TRUE(stored);
    // The provenance travels as a JSON object in the entry's property bag under one key, so this
    // covers both the writing and the parsing.
    const auto readBack = TaskActivityDescriptor::ProvenanceMetadata::fromJson(
        stored->propertyBag.value(TaskActivityDescriptor::provenancePropertyBagKey).toObject());
    ASSERT_TRUE(readBack);
    EXPECT_EQ(*readBack, provenance);
    EXPECT_EQ(stored->title, descriptor.title);
}

TEST_F(TaskActivityDescriptorTest, UpdatingAnEntryCanLeaveItsEndAlone)
{
    TaskActivityDescriptor timer;
    timer.start = start;
    TaskActivity running = create(timer, true);

    TaskActivityDescriptor edited;
    edited.start = start.addSecs(-600);
    edited.end = start.addSecs(60);
    edited.title = QStringLiteral("Earlier start");
    // The last argument tells updateExisting to leave the end alone. With true the start moves to
    // 09:50 and the title changes, but the timer runs on; with false the same descriptor also sets
    // the end to 10:01, which stops it.
    db->mutate([&](VantryDatabase::DatabaseMutator &m) { edited.updateExisting(m, running, true); });
    auto stored = TaskActivity::fetch(*db, running.id, false);
    EXPECT_TRUE(stored->isRunning) << "the end was ignored";
    EXPECT_EQ(stored->startDate, start.addSecs(-600));
    EXPECT_EQ(stored->title, QStringLiteral("Earlier start"));

    db->mutate([&](VantryDatabase::DatabaseMutator &m) { edited.updateExisting(m, running, false); });
    stored = TaskActivity::fetch(*db, running.id, false);
    EXPECT_FALSE(stored->isRunning);
    EXPECT_EQ(stored->endDate, start.addSecs(60));
}

} // namespace
