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

} // namespace
