/*
 * Runs BackupImportController against real database files in a temporary folder, with a fake
 * clock, scripted alerts and recorders for errors and analytics events in place of the real ones.
 * A test writes a backup with makeBackup(), or a damaged file with writeFile(), passes its path to
 * the import and pumps the clock until the completion callback runs. It then compares four things:
 * the titles in the live database, the alerts, the error messages and the logged import event. The
 * live database holds one project, "Live 1", so a merge, a replacement and an untouched database
 * give different title lists.
 */
#include "Vantry/Shell/BackupImportController.h"

#include "Frameworks/VantryDatabase/Backups/BackupImporter.h"
#include "Frameworks/VantryDatabase/Backups/BackupManager.h"
#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"
#include "Frameworks/VantryDatabase/Store/ErrorPresenter.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

#include "Platform/AppKit/ScriptedAlertPresenter.h"
#include "Platform/Foundation/Scheduler.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace VantryDatabase;

namespace {

// Takes the place of the user-facing error display: ErrorLogger hands it each error it presents,
// and only the message text is kept. The tests read the number of messages as well as their
// content.
class RecordingErrorPresenter final : public ErrorPresenter {
public:
    void present(const DatabaseError &error, const QString &, int) override { messages.append(error.message()); }
    QStringList messages;
};

class BackupImportControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp() and keeps the test body from running, so no test works
        // on paths in a folder that does not exist.
        ASSERT_TRUE(folder.isValid());
        // Installed before the live database is opened and filled, because makeBackup() later
        // moves this same clock forward to give the backup's records a later time than "Live 1".
        clock.install();
        alerts.install();
        ErrorLogger::sharedInstance().setPresenter(&errors);
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events.append(event); });
        db = openDatabase(path(QStringLiteral("Vantry.sqlite")));
        addProjects(*db, {QStringLiteral("Live 1")});
    }
    void TearDown() override
    {
        // The database closes while the recorder and the presenter are still in place. Both hooks
        // are global and refer to members of this fixture, so they must be taken out before the
        // fixture is destroyed, or the next event or error would reach a dead object.
        db.reset();
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        ErrorLogger::sharedInstance().setPresenter(nullptr);
    }

    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    static std::unique_ptr<PotentiallyMutableDatabase> openDatabase(const QString &file)
    {
        Database::Options options;
        options.path = file;
        options.observeExternalChanges = false;
        return std::make_unique<PotentiallyMutableDatabase>(options);
    }
    static void addProjects(PotentiallyMutableDatabase &database, const QStringList &titles)
    {
        database.mutate([&](DatabaseMutator &m) {
            for (const QString &title : titles)
                m.insertProject(std::nullopt, title, std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
        });
    }
    static QStringList titles(const Database &database)
    {
        QStringList list;
        for (const Project &p : Project::fetchAll(database))
            list.append(p.title);
        // Sorted by text, so the expected lists do not depend on the order in which the database
        // returns its rows.
        list.sort();
        return list;
    }
    // A backup, written by the frameworks' backup, of a database with two projects.
    QString makeBackup(const QString &name = QStringLiteral("Saved.vantrysbackup"))
    {
        // Made later than the live database's records, as a backup of another database would be.
        clock.advance(std::chrono::hours(1));
        // The source database carries the backup's name, so backups with different names come from
        // separate databases. A second call with the same name in one test would reopen the first
        // source and add the two projects again, giving four.
        auto source = openDatabase(path(QStringLiteral("source-%1.sqlite").arg(name)));
        addProjects(*source, {QStringLiteral("Backed up 1"), QStringLiteral("Backed up 2")});
        const QString backup = path(name);
        BackupManager(*source).createBackup(backup);
        return backup;
    }
    static void writeFile(const QString &file, const QByteArray &data)
    {
        QFile f(file);
        // The assertion returns from this helper only; the test that called it carries on after
        // recording the failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    QList<VantryLegacy::AnalyticsEvent> importEvents() const
    {
        QList<VantryLegacy::AnalyticsEvent> found;
        for (const auto &event : events) {
            if (event.name == u"AppDelegate.VantrysImporter.importFromPackage")
                found.append(event);
        }
        return found;
    }
    // Runs the main queue, on the fake clock, and Qt's events until condition holds.
    bool waitUntil(const std::function<bool()> &condition)
    {
        // Each round runs the work due on the fake clock before it asks for the condition. Work
        // queued on that clock does not run by itself, so waiting on Qt's events alone could miss
        // the end of an import.
        return VantryTest::waitFor([&] {
            clock.runPending();
            return condition();
        });
    }
    void waitForPresentedError()
    {
        waitUntil([this] { return !errors.messages.isEmpty(); });
    }
    // Imports and waits until the import has ended; answers the outcome it logged.
    std::optional<bool> importAndWait(const QStringList &paths, PotentiallyMutableDatabase *database)
    {
        bool ended = false;
        std::optional<bool> outcome;
        // The outcome has three values: true for an import that succeeded, false for one that was
        // tried and failed, and nullopt when there was nothing to import into.
        BackupImportController::importBackupFiles(paths, database, [&](std::optional<bool> result) {
            ended = true;
            outcome = result;
        });
        // An import that never ends would also leave the outcome at nullopt, so the timeout is
        // reported separately here.
        EXPECT_TRUE(waitUntil([&] { return ended; }));
        return outcome;
    }

    // Members are destroyed in reverse order, so the folder, declared first, goes last, after
    // everything that may still use files in it.
    QTemporaryDir folder;
    Platform::FakeScheduler clock;
    Platform::ScriptedAlertPresenter alerts;
    RecordingErrorPresenter errors;
    QList<VantryLegacy::AnalyticsEvent> events;
    std::unique_ptr<PotentiallyMutableDatabase> db;
};

TEST_F(BackupImportControllerTest, ImportsAValidBackupConfirmsItAndKeepsThePreviousDatabase)
{
    const QString backup = makeBackup();
    bool ended = false;

    BackupImportController::importBackupFiles({backup}, db.get(), [&](std::optional<bool>) { ended = true; });
    // The import runs behind a progress window; the window stays responsive meanwhile.
    const auto progressWindow = [] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            // Only a visible dialog counts. One that is hidden but not yet deleted is passed over,
            // so the check after the import tests what the user sees and not when the object is
            // freed.
            if (auto *dialog = qobject_cast<QProgressDialog *>(window); dialog && dialog->isVisible())
                return dialog;
        }
        return static_cast<QProgressDialog *>(nullptr);
    };
    QProgressDialog *progress = progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->labelText(), QStringLiteral("Importing “Saved.vantrysbackup”…"));
    EXPECT_FALSE(progress->accessibleName().isEmpty());
    // The callback has not run when importBackupFiles() returns, which shows that the work goes on
    // after the call.
    EXPECT_FALSE(ended);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(progressWindow(), nullptr);

    EXPECT_EQ(titles(*db), (QStringList{QStringLiteral("Backed up 1"), QStringLiteral("Backed up 2"), QStringLiteral("Live 1")}))
        << "what the database held is kept";
    ASSERT_EQ(alerts.presentedCount(), 1);
    EXPECT_EQ(alerts.last().messageText, QStringLiteral("Data Imported"));
    // The counts follow from makeBackup(): it stores two projects and nothing else, so projects
    // show 2 and the other three counts show 0. "Live 1" was there before and is not counted as
    // added.
    EXPECT_EQ(alerts.last().informativeText,
              QStringLiteral("Your Vantrys backup has been imported successfully.\n\nAdded 0 recorded activities, 0 time "
                             "entries, 2 projects and 0 other records. Everything recorded since the backup was kept."));
    EXPECT_EQ(alerts.last().buttonTitles, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(errors.messages.isEmpty());

    ASSERT_EQ(importEvents().size(), 1);
    EXPECT_EQ(importEvents().first().attributes, (QVariantMap{{QStringLiteral("success"), true}}));
    EXPECT_EQ(importEvents().first().samplingFrequency, VantryLegacy::SamplingFrequency::always);
    EXPECT_FALSE(importEvents().first().flags);

    // The database as it was before the import is kept beside the live one.
    const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("Vantry.sqlite.before-import-*")}, QDir::Files);
    ASSERT_FALSE(kept.isEmpty());
    // Opened as a database of its own while the live one is still open. It must hold "Live 1"
    // alone, which shows that the copy was taken before the two projects were merged in.
    auto previous = openDatabase(path(kept.first()));
    EXPECT_EQ(titles(*previous), QStringList{QStringLiteral("Live 1")});
}

TEST_F(BackupImportControllerTest, RefusesDamagedOrForeignFilesWithAMessageAndLeavesTheDatabaseAlone)
{
    const QByteArray valid = [&] {
        QFile f(makeBackup());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // With more than 64 bytes, half of the backup is at least 32, so the "truncated" case really
    // holds more than the 16 bytes of "header only" and the two cases differ.
    ASSERT_GT(valid.size(), 64);
    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"truncated", valid.left(valid.size() / 2)},
        {"header only", valid.left(16)},
        {"empty", QByteArray()},
        {"foreign", QByteArrayLiteral("PK\x03\x04 this is a zip archive, not a backup")},
        {"text", QByteArray("hello, world\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Errors and events start afresh for each file so that exactly one of each can be
        // expected. The alert count is not reset: it has to stay 0 over all the cases together.
        errors.messages.clear();
        events.clear();
        const QString file = path(QStringLiteral("%1.vantrysbackup").arg(QString::fromUtf8(c.name)));
        writeFile(file, c.content);

        // The answer must be false and not nullopt, since a refused file is a failed import and
        // not a missing one.
        EXPECT_EQ(importAndWait({file}, db.get()), false);

        EXPECT_EQ(titles(*db), QStringList{QStringLiteral("Live 1")});
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_FALSE(errors.messages.first().trimmed().isEmpty());
        EXPECT_EQ(alerts.presentedCount(), 0);
        ASSERT_EQ(importEvents().size(), 1);
        EXPECT_EQ(importEvents().first().attributes, (QVariantMap{{QStringLiteral("success"), false}}));
    }
    // A refused file leaves no copy of the previous database behind: nothing was replaced.
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("Vantry.sqlite.before-import-*")}, QDir::Files).isEmpty());
}

TEST_F(BackupImportControllerTest, HandlesOnlyTheFirstPathWithTheExactSuffix)
{
    // These paths are only compared as text, so no such files need to exist. The suffix must match
    // in case and stand at the very end of the path; nullopt means that no path qualifies.
    const struct {
        const char *name;
        QStringList paths;
        std::optional<QString> chosen;
    } cases[] = {
        {"backup after a text file",
         {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.vantrysbackup")},
         QStringLiteral("/tmp/b.vantrysbackup")},
        {"two backups",
         {QStringLiteral("/tmp/1.vantrysbackup"), QStringLiteral("/tmp/2.vantrysbackup")},
         QStringLiteral("/tmp/1.vantrysbackup")},
        {"capital suffix", {QStringLiteral("/tmp/c.VANTRYSBACKUP")}, std::nullopt},
        {"suffix inside the name", {QStringLiteral("/tmp/d.vantrysbackup.txt")}, std::nullopt},
        {"no paths", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackupImportController::firstBackupPath(c.paths), c.chosen);
    }

    // Two backups: the first is imported, the second never read.
    const QString first = makeBackup(QStringLiteral("First.vantrysbackup"));
    const QString broken = path(QStringLiteral("Broken.vantrysbackup"));
    // Content that would be refused with an error if it were read, so the empty error list below
    // shows that the second backup was left alone.
    writeFile(broken, "garbage");
    EXPECT_EQ(importAndWait({path(QStringLiteral("notes.txt")), first, broken}, db.get()), true);
    EXPECT_EQ(titles(*db), (QStringList{QStringLiteral("Backed up 1"), QStringLiteral("Backed up 2"), QStringLiteral("Live 1")}));
    EXPECT_TRUE(errors.messages.isEmpty());
    // Three paths were passed, but they make one import and therefore one event.
    EXPECT_EQ(importEvents().size(), 1);
}

TEST_F(BackupImportControllerTest, WithoutABackupOrADatabaseNothingIsImported)
{
    BackupImportController::importBackupFiles({path(QStringLiteral("Saved.VANTRYSBACKUP"))}, db.get());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(alerts.presentedCount(), 0);

    // A valid backup with no database to receive it: the import still ends and logs its event, but
    // the outcome is nullopt and no alert appears.
    EXPECT_EQ(importAndWait({makeBackup()}, nullptr), std::nullopt);
    EXPECT_EQ(alerts.presentedCount(), 0);
    ASSERT_EQ(importEvents().size(), 1);
    // QVariantMap::value() also answers an invalid variant for a missing key, so the key's
    // presence is checked first. The event must carry "success" without a value.
    ASSERT_TRUE(importEvents().first().attributes.contains(QStringLiteral("success")));
    EXPECT_FALSE(importEvents().first().attributes.value(QStringLiteral("success")).isValid());
    EXPECT_EQ(titles(*db), QStringList{QStringLiteral("Live 1")});
}

} // namespace
