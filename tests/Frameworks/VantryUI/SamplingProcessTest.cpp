// The sampling engine in a process of its own, as the helper runs it: what it reports as
// recorded survives the process being killed, and the other program reads and writes meanwhile
// without ever finding the database locked.
#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

class SamplingProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFileInfo::exists(peerPath()));
    }

    static QString peerPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/VantryUISamplingPeer"); }
    QString databasePath() const { return QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite")); }

    // "committed <id> <endMs>" lines read so far: the latest end reported for each activity.
    void readReports(QProcess &peer)
    {
        pending += QString::fromUtf8(peer.readAllStandardOutput());
        qsizetype newline;
        while ((newline = pending.indexOf(u'\n')) >= 0) {
            const QStringList fields = pending.left(newline).split(u' ');
            pending.remove(0, newline + 1);
            if (fields.size() == 3 && fields[0] == QLatin1String("committed")) {
                reported[fields[1].toLongLong()] = fields[2].toLongLong();
                ++reportCount;
            } else if (fields.size() == 2 && fields[0] == QLatin1String("failures")) {
                failures = fields[1].toLongLong();
            }
        }
    }

    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> openDatabase(int busyTimeoutMs = 5000) const
    {
        VantryDatabase::Database::Options options;
        options.path = databasePath();
        options.observeExternalChanges = false;
        options.busyTimeoutMs = busyTimeoutMs;
        return std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
    }

    QTemporaryDir folder;
    QString pending;
    QHash<qint64, qint64> reported;
    int reportCount = 0;
    std::optional<qint64> failures;
};

TEST_F(SamplingProcessTest, EverySampleReportedAsRecordedSurvivesAKill)
{
    for (int round = 0; round < 3; ++round) {
        QProcess peer;
        peer.start(peerPath(), {QStringLiteral("sample"), databasePath(), QStringLiteral("5"), QStringLiteral("0")});
        ASSERT_TRUE(peer.waitForStarted());
        // Each round kills at another moment of the write cycle.
        const int target = reportCount + 60 + round * 37;
        ASSERT_TRUE(VantryTest::waitFor(
            [&] {
                readReports(peer);
                return reportCount >= target;
            },
            60000))
            << peer.readAllStandardError().toStdString();
        peer.kill(); // SIGKILL: no clean-up of any kind
        ASSERT_TRUE(peer.waitForFinished());
        readReports(peer);

        auto db = openDatabase();
        EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));
        for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
            const auto activity = VantryDatabase::AppActivity::fetch(*db,
                                                                     VantryDatabase::Identifier<VantryDatabase::AppActivity>(it.key()));
            ASSERT_TRUE(activity) << "activity " << it.key() << " was reported and is gone (round " << round << ")";
            EXPECT_GE(VantryDatabase::ColumnCodec::toMs(activity->endDate), it.value())
                << "activity " << it.key() << " lost reported time (round " << round << ")";
        }
    }
    EXPECT_GT(reported.size(), 10);
}

TEST_F(SamplingProcessTest, TheOtherProgramReadsAndWritesWhileSamplesAreWrittenWithoutLockErrors)
{
    openDatabase(); // created and migrated before the peer starts, as the helper finds it
    QProcess peer;
    peer.start(peerPath(), {QStringLiteral("sample"), databasePath(), QStringLiteral("2"), QStringLiteral("4")});
    ASSERT_TRUE(peer.waitForStarted());

    auto db = openDatabase();
    QStringList errors;
    int reads = 0;
    int writes = 0;
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    while (peer.state() != QProcess::NotRunning) {
        try {
            reads += VantryDatabase::AppActivity::count(*db) >= 0 ? 1 : 0;
            VantryDatabase::AppActivity::fetchLatest(*db);
            db->checkForExternalChanges();
            if (sinceWrite.elapsed() >= 20) {
                db->mutate([&](VantryDatabase::DatabaseMutator &m) {
                    VantryDatabase::Project::Create project;
                    project.title = QStringLiteral("Project %1").arg(writes);
                    project.apply(m);
                });
                ++writes;
                sinceWrite.restart();
            }
        } catch (const std::exception &error) {
            errors.append(QString::fromUtf8(error.what()));
        }
        readReports(peer);
        peer.waitForFinished(1);
    }
    readReports(peer);
    const QString peerErrors = QString::fromUtf8(peer.readAllStandardError());

    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.exitCode(), 0) << peerErrors.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(peerErrors.contains(QStringLiteral("locked"), Qt::CaseInsensitive)) << peerErrors.toStdString();
    ASSERT_TRUE(failures.has_value()) << "the peer ends with its failure count";
    EXPECT_EQ(*failures, 0);
    EXPECT_GT(reportCount, 100);
    EXPECT_GT(reads, 100);
    EXPECT_GT(writes, 20);
    EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));
}

} // namespace
