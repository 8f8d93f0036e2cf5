#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <map>

using namespace VantryDatabase;

namespace {

QString writerPath()
{
    return QDir(qEnvironmentVariable("VANTRY_BUILD_DIR")).filePath(QStringLiteral("tests/VantryDatabaseTestWriter"));
}

// What the writer reported as committed: activity id -> the end it had then.
struct Committed {
    std::map<qint64, qint64> ends;
    QByteArray pending;
    void take(QByteArray data)
    {
        pending += data;
        int newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> fields = pending.left(newline).split(' ');
            pending.remove(0, newline + 1);
            if (fields.size() == 3 && fields[0] == "committed")
                ends[fields[1].toLongLong()] = fields[2].toLongLong();
        }
    }
    size_t samples = 0;
};

class CrossProcessTest : public VantryTest::DatabaseTest { };

TEST_F(CrossProcessTest, AWriterKilledWhileWritingLosesNoCommittedActivity)
{
    db.reset();
    Committed committed;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.setProgram(writerPath());
        writer.setArguments({QStringLiteral("samples"), databasePath(), QStringLiteral("0")});
        writer.start();
        ASSERT_TRUE(writer.waitForStarted(5000));
        const size_t before = committed.ends.size();
        QElapsedTimer waited;
        waited.start();
        // Let it commit a good number of samples, then kill it wherever it is.
        while (committed.ends.size() < before + 40 && waited.elapsed() < 20000) {
            writer.waitForReadyRead(100);
            committed.take(writer.readAllStandardOutput());
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(5000));
        committed.take(writer.readAllStandardOutput());
        ASSERT_GT(committed.ends.size(), before + 20) << writer.readAllStandardError().toStdString();

        db = open();
        EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));
        for (const auto &[id, end] : committed.ends) {
            const auto activity = AppActivity::fetch(*db, Identifier<AppActivity>(id));
            ASSERT_TRUE(activity) << "lost committed activity " << id;
            EXPECT_GE(activity->endDate.toMSecsSinceEpoch(), end) << "activity " << id << " lost an extension";
        }
        db.reset();
    }
}

TEST_F(CrossProcessTest, TheHelperWritingWhileTheMainProgramReadsAndWritesNeverFindsTheDatabaseLocked)
{
    QProcess writer;
    writer.setProgram(writerPath());
    writer.setArguments({QStringLiteral("samples"), databasePath(), QStringLiteral("3")});
    writer.start();
    ASSERT_TRUE(writer.waitForStarted(5000));

    int reads = 0, writes = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    const DateRange everything(QDateTime::currentDateTimeUtc().addDays(-1), QDateTime::currentDateTimeUtc().addDays(2));
    while (writer.state() != QProcess::NotRunning && elapsed.elapsed() < 20000) {
        const auto read = db->fetchOrPresentErrorAndReturnNil(__FILE__, __LINE__, [&] { return AppActivity::fetch(*db, everything); });
        ASSERT_TRUE(read.has_value());
        ++reads;
        ASSERT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) {
            TaskActivity entry;
            entry.startDate = QDateTime::currentDateTimeUtc();
            entry.endDate = entry.startDate.addSecs(60);
            m.insertTaskActivity(entry);
        }));
        ++writes;
        db->checkForExternalChanges();
        writer.waitForFinished(5);
    }
    if (writer.state() != QProcess::NotRunning) {
        ASSERT_TRUE(writer.waitForFinished(20000));
    }
    const QByteArray writerErrors = writer.readAllStandardError();
    EXPECT_EQ(writer.exitCode(), 0) << writerErrors.toStdString();
    EXPECT_FALSE(writerErrors.contains("locked")) << writerErrors.toStdString();
    EXPECT_TRUE(errors.presented.empty()) << errors.presented.front().error.message().toStdString();
    EXPECT_GT(reads, 10);
    EXPECT_GT(writes, 10);
    Committed committed;
    committed.take(writer.readAllStandardOutput());
    EXPECT_GT(committed.ends.size(), 100u);
    EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));
}

TEST_F(CrossProcessTest, TwoProgramsGeneratingSampleDataAtOnceGenerateItOnce)
{
    db.reset();
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < 2; ++i) {
        auto writer = std::make_unique<QProcess>();
        writer->setProgram(writerPath());
        writer->setArguments({QStringLiteral("sample-data"), databasePath()});
        writers.push_back(std::move(writer));
    }
    for (auto &w : writers)
        w->start();
    int generated = 0;
    for (auto &w : writers) {
        ASSERT_TRUE(w->waitForFinished(20000));
        const QByteArray out = w->readAllStandardOutput();
        EXPECT_EQ(w->exitCode(), 0) << w->readAllStandardError().toStdString();
        generated += out.contains("generated 1") ? 1 : 0;
    }
    EXPECT_EQ(generated, 1);
    db = open();
    EXPECT_TRUE(db->hasSampleData());
    std::map<QString, int> titles;
    for (const Project &p : Project::fetchAll(*db))
        ++titles[p.title];
    for (const auto &[title, count] : titles)
        EXPECT_EQ(count, 1) << title.toStdString();
}

} // namespace
