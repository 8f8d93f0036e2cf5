#include "SamplingFakes.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

using VantryDatabase::AppActivity;
using VantryUI::ActivityWriter;

namespace {

class ActivityWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        VantryDatabase::Database::Options options;
        options.path = path();
        options.observeExternalChanges = false;
        options.busyTimeoutMs = 50;
        db = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
        writer = std::make_unique<ActivityWriter>(*db);
    }

    QString path() const { return QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite")); }
    QDateTime at(int seconds) const { return clock.now().addSecs(seconds); }
    std::vector<AppActivity> all() const { return AppActivity::fetch(*db, VantryDatabase::DateRange(at(-3600), at(3600))); }

    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
    std::unique_ptr<ActivityWriter> writer;
};

TEST_F(ActivityWriterTest, WhatIsStoredOfASample)
{
    auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Browser"), QStringLiteral("Bank – Statement"));
    activity->details().setDocumentPath(QStringLiteral("https://bank.example/statement"));
    activity->details().setPathComponents(QStringList{QStringLiteral("Work")});
    auto sample = ActivityWriter::sampleFor(*activity);
    EXPECT_EQ(sample.bundleIdentifier, QStringLiteral("org.example.Browser"));
    EXPECT_EQ(sample.executable, QStringLiteral("/usr/bin/browser"));
    EXPECT_EQ(sample.applicationTitle, QStringLiteral("Browser"));
    EXPECT_EQ(sample.windowTitle, QStringLiteral("Bank – Statement"));
    EXPECT_EQ(sample.pathComponents, QStringList{QStringLiteral("Work")});

    activity->details().setIsPrivateActivity(true);
    sample = ActivityWriter::sampleFor(*activity);
    EXPECT_TRUE(sample.isPrivate);
    EXPECT_EQ(sample.bundleIdentifier, QStringLiteral("org.example.Browser"));
    EXPECT_FALSE(sample.windowTitle || sample.documentPath || sample.documentTitle) << "a private window leaves no trace of what it showed";
    EXPECT_TRUE(sample.pathComponents.isEmpty());
}

TEST_F(ActivityWriterTest, EndingTheCurrentActivityShortensItOnlyAsFarAsItsStart)
{
    auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft"));
    for (int s = 10; s <= 40; ++s)
        ASSERT_TRUE(writer->recordActivity(*activity, at(s)));
    EXPECT_FALSE(writer->endCurrentActivity(at(50))) << "nothing to cut after the end";
    EXPECT_TRUE(writer->endCurrentActivity(at(20)));
    ASSERT_EQ(all().size(), 1u);
    EXPECT_EQ(all()[0].endDate, at(20));

    ASSERT_TRUE(writer->recordActivity(*activity, at(41)));
    EXPECT_EQ(all().size(), 2u) << "after the idle time the same window starts anew";
    EXPECT_TRUE(writer->endCurrentActivity(at(0)));
    EXPECT_EQ(all()[1].endDate, at(41)) << "never before its start";
}

TEST_F(ActivityWriterTest, ABreakEndsTheActivityWhereItWasLastSeenEvenForTheSameWindowSoonAfter)
{
    const auto report = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Report"));
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "a writer that has not written yet" : "the writer that wrote it");
        const int base = restarted ? 100 : 0;
        writer->recordActivity(*report, at(base + 1));
        writer->recordActivity(*report, at(base + 2));
        if (restarted)
            writer = std::make_unique<ActivityWriter>(*db); // knows the latest row only from the database
        writer->breakCurrentActivity();
        EXPECT_EQ(writer->lastRecordedActivity(), std::nullopt);
        writer->recordActivity(*report, at(base + 4));
        const auto rows = all();
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[rows.size() - 2].endDate, at(base + 2)) << "not stretched over the time in between";
        EXPECT_EQ(rows.back().startDate, at(base + 4));
    }
}

TEST_F(ActivityWriterTest, AnActivityEditedMeanwhileIsNotShortened)
{
    auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft"));
    for (int s = 0; s <= 10; ++s)
        writer->recordActivity(*activity, at(s));
    AppActivity edited = all()[0];
    edited.endDate = at(30);
    db->mutate([&](VantryDatabase::DatabaseMutator &m) { m.updateAppActivity(edited); });

    EXPECT_FALSE(writer->endCurrentActivity(at(5)));
    EXPECT_EQ(all()[0].endDate, at(30));
}

// Another process holds the write lock longer than the busy time-out: the samples it held back
// are written once it lets go, so the activity runs on without a hole.
TEST_F(ActivityWriterTest, SamplesAnOutsideLockHeldBackAreWrittenOnceItIsFree)
{
    auto activity = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft"));
    ASSERT_TRUE(writer->recordActivity(*activity, at(0)));

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int s = 1; s <= 7; ++s)
        EXPECT_FALSE(writer->recordActivity(*activity, at(s)));
    EXPECT_EQ(writer->failedWriteCount(), 7);
    EXPECT_EQ(writer->pendingSampleCount(), 7u);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    const auto recorded = writer->recordActivity(*activity, at(8));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(writer->pendingSampleCount(), 0u);
    ASSERT_EQ(all().size(), 1u) << "the seven seconds under the lock are not lost";
    EXPECT_EQ(all()[0].startDate, at(0));
    EXPECT_EQ(all()[0].endDate, at(8));
}

// What happens to the time while samples wait for the lock still holds once they are written:
// idle time is cut off, and an excluded window is not bridged.
TEST_F(ActivityWriterTest, HeldBackSamplesKeepIdleEndsAndBreaks)
{
    auto draft = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft"));
    ASSERT_TRUE(writer->recordActivity(*draft, at(0)));
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int s = 1; s <= 6; ++s)
        writer->recordActivity(*draft, at(s));
    EXPECT_TRUE(writer->endCurrentActivity(at(3))) << "the idle time began at 3";
    writer->recordActivity(*draft, at(10));
    writer->breakCurrentActivity();
    writer->recordActivity(*draft, at(11));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(writer->recordActivity(*draft, at(12)));

    const auto rows = all();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].startDate, at(0));
    EXPECT_EQ(rows[0].endDate, at(3));
    EXPECT_EQ(rows[1].startDate, at(10));
    EXPECT_EQ(rows[1].endDate, at(10)) << "the break after it is kept";
    EXPECT_EQ(rows[2].startDate, at(11));
    EXPECT_EQ(rows[2].endDate, at(12));
}

// The tracker commits an unchanging window every few seconds. Whatever the samples do (a new
// title, a gap, an excluded window, idle time, a flush, the end of the writer, another program
// editing the row), what is stored once the writer has written what it kept back is what a
// writer committing every sample stores, and meanwhile the stored end lags by less than the
// interval.
TEST_F(ActivityWriterTest, KeepingExtensionsBackStoresWhatWritingEverySampleStores)
{
    QTemporaryDir everyFolder;
    VantryDatabase::Database::Options options;
    options.path = QDir(everyFolder.path()).filePath(QStringLiteral("Vantry.sqlite"));
    options.observeExternalChanges = false;
    auto everyDb = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
    auto everySample = std::make_unique<ActivityWriter>(*everyDb);
    writer->setExtensionWriteInterval(std::chrono::seconds(4));
    const auto rows = [&](const VantryDatabase::PotentiallyMutableDatabase &database) {
        std::vector<std::pair<QDateTime, QDateTime>> spans;
        for (const AppActivity &activity : AppActivity::fetch(database, VantryDatabase::DateRange(at(-3600), at(3600))))
            spans.emplace_back(activity.startDate, activity.endDate);
        return spans;
    };
    const auto draft = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Draft"));
    const auto notes = VantryTest::makeActivity(QStringLiteral("org.example.Writer"), QStringLiteral("Notes"));
    const auto record = [&](const std::shared_ptr<VantryUI::VQActivity> &activity, int from, int to) {
        for (int s = from; s <= to; ++s) {
            const auto every = everySample->recordActivity(*activity, at(s));
            const auto kept = writer->recordActivity(*activity, at(s));
            ASSERT_TRUE(every && kept) << s;
            EXPECT_EQ(kept->endDate, every->endDate) << s;
            EXPECT_EQ(kept->startDate, every->startDate) << s;
            EXPECT_LT(all().back().endDate.secsTo(at(s)), 4) << "the stored end lags the sample at " << s;
        }
    };
    const auto same = [&](const char *after) {
        EXPECT_FALSE(writer->hasUnwrittenExtension()) << after;
        EXPECT_EQ(rows(*db), rows(*everyDb)) << after;
    };

    record(draft, 0, 9);
    EXPECT_TRUE(writer->hasUnwrittenExtension()) << "written at 0, 4 and 8";
    record(notes, 10, 12);
    record(notes, 15, 21); // after a short gap
    writer->breakCurrentActivity();
    everySample->breakCurrentActivity();
    same("a break");
    record(notes, 22, 29);
    EXPECT_TRUE(writer->hasUnwrittenExtension());
    EXPECT_EQ(writer->endCurrentActivity(at(27)), everySample->endCurrentActivity(at(27)));
    same("idle time that began before the last samples");
    record(draft, 40, 47);
    EXPECT_EQ(writer->endCurrentActivity(at(50)), everySample->endCurrentActivity(at(50)));
    same("idle time that began after the last sample");
    record(draft, 60, 66);
    writer->flushAndSync();
    everySample->flushAndSync();
    same("a flush");
    record(draft, 67, 69);
    EXPECT_TRUE(writer->hasUnwrittenExtension());
    // The other program moves the row's end while an extension is kept back.
    for (auto *database : {db.get(), everyDb.get()}) {
        AppActivity edited = AppActivity::fetchLatest(*database).value();
        edited.endDate = at(90);
        database->mutate([&](VantryDatabase::DatabaseMutator &m) { m.updateAppActivity(edited); });
    }
    EXPECT_EQ(writer->endCurrentActivity(at(68)), everySample->endCurrentActivity(at(68)));
    same("an edited row");
    record(notes, 100, 106);
    writer.reset();
    everySample.reset();
    EXPECT_EQ(rows(*db), rows(*everyDb)) << "the end of the writer";
    EXPECT_EQ(rows(*db).back(), std::pair(at(100), at(106)));
}

} // namespace
