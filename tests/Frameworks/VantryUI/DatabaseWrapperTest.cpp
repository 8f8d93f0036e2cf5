#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryUI/ActivityWriter.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/SampleDataGenerator.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>

using VantryUI::DatabaseWrapper;

namespace {

class RecordingSource final : public VantryUI::SampleDataSource {
public:
    RecordingSource(QString name, QStringList &order, bool fails = false) : m_name(std::move(name)), m_order(order), m_fails(fails) { }
    QString name() const override { return m_name; }
    void generateSampleData(VantryDatabase::DatabaseMutator &mutator, const QDateTime &) override
    {
        m_order.append(m_name);
        VantryDatabase::Project::Create project;
        project.title = m_name;
        project.isSample = true;
        project.apply(mutator);
        if (m_fails)
            throw VantryDatabase::DatabaseError(VantryDatabase::DatabaseError::Kind::Other, QStringLiteral("source failed"));
    }

private:
    QString m_name;
    QStringList &m_order;
    bool m_fails;
};

class DatabaseWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        DatabaseWrapper::clearSharedInstance();
    }
    void TearDown() override { DatabaseWrapper::clearSharedInstance(); }

    DatabaseWrapper::Options options(bool withActivityWriter = true) const
    {
        DatabaseWrapper::Options o;
        o.path = databasePath();
        o.withActivityWriter = withActivityWriter;
        o.observeExternalChanges = false;
        return o;
    }
    QString databasePath() const { return QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite")); }
    static qint64 projectCount(const DatabaseWrapper &wrapper) { return qint64(VantryDatabase::Project::fetchAll(wrapper.db()).size()); }

    QTemporaryDir folder;
};

TEST_F(DatabaseWrapperTest, TheSharedWrapperIsAbsentUntilOpenedAndOutlivesClearingForItsHolders)
{
    EXPECT_EQ(DatabaseWrapper::sharedInstance(), nullptr);
    auto wrapper = DatabaseWrapper::open(options(false));
    EXPECT_EQ(DatabaseWrapper::sharedInstance(), wrapper);
    EXPECT_EQ(wrapper->activityWriter(), nullptr) << "only the recording program has a writer";
    EXPECT_FALSE(DatabaseWrapper::usingSampleData());

    DatabaseWrapper::clearSharedInstance();
    EXPECT_EQ(DatabaseWrapper::sharedInstance(), nullptr);
    EXPECT_EQ(projectCount(*wrapper), 0) << "a holder can finish its work";
}

TEST_F(DatabaseWrapperTest, AFlushRequestIsAnsweredWithTheFlushAndSyncFinishedNotification)
{
    Platform::FakeScheduler clock;
    clock.install();
    auto wrapper = DatabaseWrapper::open(options(true));
    int finished = 0;
    QObject owner;
    Platform::NotificationCenter::defaultCenter().addObserver(VantryUI::ActivityWriter::flushAndSyncFinishedNotification, &owner,
                                                              [&](const Platform::Notification &) { ++finished; });
    Platform::NotificationCenter::defaultCenter().post(DatabaseWrapper::FlushRequestedNotification);
    clock.runPending();
    EXPECT_EQ(finished, 1);

    DatabaseWrapper::clearSharedInstance();
    wrapper.reset();
    Platform::NotificationCenter::defaultCenter().post(DatabaseWrapper::FlushRequestedNotification);
    clock.runPending();
    EXPECT_EQ(finished, 1) << "a closed wrapper no longer answers";
}

TEST_F(DatabaseWrapperTest, SampleDataIsGeneratedOnceFromAllSourcesInOrder)
{
    auto wrapper = DatabaseWrapper::open(options());
    QStringList order;
    const VantryUI::SampleDataSources sources{std::make_shared<RecordingSource>(QStringLiteral("first"), order),
                                              std::make_shared<RecordingSource>(QStringLiteral("second"), order)};
    EXPECT_TRUE(wrapper->generateSampleDataIfNeeded(sources));
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_FALSE(wrapper->generateSampleDataIfNeeded(sources));
    EXPECT_EQ(order.size(), 2);
    EXPECT_EQ(projectCount(*wrapper), 2);
}

TEST_F(DatabaseWrapperTest, AFailingSourceLeavesNothingBehindAndTheNextStartTriesAgain)
{
    auto wrapper = DatabaseWrapper::open(options());
    QStringList order;
    auto failing = std::make_shared<RecordingSource>(QStringLiteral("integrations"), order, true);
    EXPECT_THROW(wrapper->generateSampleDataIfNeeded({failing}), VantryDatabase::DatabaseError);
    EXPECT_FALSE(wrapper->generateAllSampleDataIfNeeded({failing})) << "the error is dropped";
    EXPECT_EQ(projectCount(*wrapper), 0);

    EXPECT_TRUE(wrapper->generateAllSampleDataIfNeeded());
    EXPECT_GT(projectCount(*wrapper), 0);
}

TEST_F(DatabaseWrapperTest, TwoProgramsStartingAtOnceGenerateSampleDataOnce)
{
    const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/VantryUISamplingPeer");
    ASSERT_TRUE(QFileInfo::exists(peer));
    QProcess first, second;
    first.start(peer, {QStringLiteral("sample-data"), databasePath()});
    second.start(peer, {QStringLiteral("sample-data"), databasePath()});
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    const QString outputs = QString::fromUtf8(first.readAllStandardOutput() + second.readAllStandardOutput());
    EXPECT_EQ(outputs.count(QStringLiteral("generated 1")), 1) << outputs.toStdString();
    EXPECT_EQ(outputs.count(QStringLiteral("generated 0")), 1) << outputs.toStdString();

    auto wrapper = DatabaseWrapper::open(options());
    EXPECT_FALSE(wrapper->generateAllSampleDataIfNeeded());
}

TEST_F(DatabaseWrapperTest, AnAutomaticBackupCanBeWrittenFromABackgroundQueue)
{
    auto wrapper = DatabaseWrapper::open(options());
    std::optional<QString> path;
    std::atomic<bool> done = false;
    Platform::DispatchQueue::global().async([&] {
        if (auto shared = DatabaseWrapper::sharedInstance())
            path = shared->createAutomaticBackup();
        done = true;
    });
    ASSERT_TRUE(VantryTest::waitFor([&] { return done.load(); }, 30000));
    ASSERT_TRUE(path);
    EXPECT_TRUE(QFileInfo::exists(*path));
}

TEST_F(DatabaseWrapperTest, ASampleDatabaseIsFilledWhenOpened)
{
    auto o = options(false);
    o.usingSampleData = true;
    auto wrapper = DatabaseWrapper::open(o);
    EXPECT_TRUE(DatabaseWrapper::usingSampleData());
    EXPECT_TRUE(wrapper->db().hasSampleData());
    EXPECT_GT(projectCount(*wrapper), 0);
}

} // namespace
