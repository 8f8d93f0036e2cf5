/*
 * Makes backups of small databases, imports them and checks what the live database holds
 * afterwards. An import merges: it adds the backup's missing records, gives them new identifiers
 * where theirs are taken, and keeps what was recorded since. A file is validated before anything
 * is changed, so damaged, foreign, newer or oversized files leave the database as it was. Other
 * tests cover the naming and number of automatic backups, file permissions and a full disk. Some
 * of these change limits or masks of the whole process and have to restore them.
 */
#include "DatabaseTestFixture.h"

#include "Frameworks/VantryDatabase/Entities/AppActivity.h"
#include "Frameworks/VantryDatabase/Entities/Application.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Backups/BackupFile.h"
#include "Frameworks/VantryDatabase/Backups/BackupImporter.h"
#include "Frameworks/VantryDatabase/Backups/BackupManager.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Store/Schema.h"
#include "Frameworks/VantryDatabase/Store/SQLiteConnection.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"

#include "support/FullFilesystem.h"

#include <QFile>
#include <QtEndian>

#include <zstd.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <vector>

using namespace VantryDatabase;
using namespace std::chrono_literals;

namespace {

class BackupTest : public VantryTest::DatabaseTest {
protected:
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // The assertion ends only this helper when the file cannot be opened; the calling test goes
    // on.
    static void writeFile(const QString &file, const QByteArray &data)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    void addProject(const QString &title)
    {
        write([&](DatabaseMutator &m) {
            m.insertProject(std::nullopt, title, std::nullopt, std::nullopt, QString(), 0, false, std::nullopt, {});
        });
    }
    // Titles come in the order of the fetch, so tests that compare whole lists sort them first.
    QStringList titles()
    {
        QStringList list;
        for (const Project &p : Project::fetchAll(*db))
            list.append(p.title);
        return list;
    }
    // A backup of a database holding the projects "Backed up 1" and "Backed up 2".
    QString makeBackup()
    {
        // The source is a separate database in the same temporary folder. It numbers its records
        // from the start again, so its identifiers collide with those of the live one.
        const QString sourcePath = path(QStringLiteral("source.sqlite"));
        Database::Options options;
        options.path = sourcePath;
        options.observeExternalChanges = false;
        PotentiallyMutableDatabase source(options);
        // The application's identifier is carried out of the first mutation because the activities
        // in the second one need it.
        const auto app = [&] {
            Identifier<Application> id;
            source.mutate([&](DatabaseMutator &m) {
                id = m.applicationID(QStringLiteral("org.example.Old"), std::nullopt, QStringLiteral("Old"));
                for (int i = 1; i <= 2; ++i)
                    m.insertProject(std::nullopt, QStringLiteral("Backed up %1").arg(i), std::nullopt, std::nullopt, QString(), 0, false,
                                    std::nullopt, {});
            });
            return id;
        }();
        // A hundred activities of 10 s follow one another without a gap, from 9:00:00 to 9:16:40.
        // Each has its own title so that it can be looked up after an import.
        source.mutate([&](DatabaseMutator &m) {
            for (int i = 0; i < 100; ++i) {
                AppActivity a;
                a.startDate = at(9).addSecs(i * 10);
                a.endDate = a.startDate.addSecs(10);
                a.applicationID = app;
                a.windowTitle = QStringLiteral("Old window %1").arg(i);
                m.insertAppActivity(a);
            }
        });
        const QString backup = path(QStringLiteral("Backup.vantrysbackup"));
        BackupManager(source).createBackup(backup);
        return backup;
    }
};

// The application each activity of the database was recorded in, by window title.
QMap<QString, QString> applicationsByWindow(const Database &database)
{
    // Keyed by window title, since identifiers may change in an import while titles do not. Titles
    // must be unique, because a later activity replaces an earlier one with the same title.
    QMap<QString, QString> found;
    QHash<qint64, QString> identifiers;
    for (const Application &application : Application::fetchAll(database))
        identifiers.insert(application.id.rawValue, application.bundleIdentifier.value_or(QString()));
    // The day is fixed in UTC and has to be the one on which the tests' activities lie; others
    // would not be found.
    for (const AppActivity &a : AppActivity::fetch(
             database, DateRange(QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC), QDateTime(QDate(2026, 1, 6), QTime(0, 0), Qt::UTC))))
        found.insert(a.windowTitle.value_or(QString()), identifiers.value(a.applicationID.rawValue));
    return found;
}

TEST_F(BackupTest, ABackupIsAddedToTheDatabaseKeepingWhatWasRecordedSince)
{
    const QString backup = makeBackup();
    const auto validation = BackupImporter::validate(backup);
    ASSERT_TRUE(validation.isValid) << validation.message.toStdString();

    // Recorded after the backup, in a database of its own whose identifiers start over: its first
    // project and application have the identifiers the backup's first ones have.
    clock.advance(3600s);
    addProject(QStringLiteral("Live"));
    write([&](DatabaseMutator &m) {
        AppActivity a;
        a.startDate = at(16);
        a.endDate = at(16, 5);
        a.applicationID = m.applicationID(QStringLiteral("org.example.New"), std::nullopt, QStringLiteral("New"));
        a.windowTitle = QStringLiteral("Recorded since");
        m.insertAppActivity(a);
    });
    // Makes sure that there is a history to lose, so that the later check for an empty one means
    // something.
    ASSERT_TRUE(db->undoManager().canUndo());
    std::vector<DatabaseChange> seen;
    auto observation = db->addChangeObserver([&](const DatabaseChange &c) { seen.push_back(c); });

    // Each progress report is kept as the amount done and the total; the last one must have both
    // equal.
    BackupImportSummary summary;
    std::vector<std::pair<qint64, qint64>> progress;
    EXPECT_TRUE(db->mutateOrPresentError("Vantry/AppDelegate", 120, [&](DatabaseMutator &m) {
        summary = BackupImporter::importFromPackage(m, backup, [&](qint64 done, qint64 total) { progress.emplace_back(done, total); });
    }));
    EXPECT_TRUE(errors.presented.empty());
    QStringList projects = titles();
    projects.sort();
    EXPECT_EQ(projects, QStringList({QStringLiteral("Backed up 1"), QStringLiteral("Backed up 2"), QStringLiteral("Live")}));
    // The backup's 100 activities plus the one recorded since.
    EXPECT_EQ(AppActivity::count(*db), 101);
    const QMap<QString, QString> applications = applicationsByWindow(*db);
    EXPECT_EQ(applications.value(QStringLiteral("Recorded since")), QStringLiteral("org.example.New"));
    EXPECT_EQ(applications.value(QStringLiteral("Old window 0")), QStringLiteral("org.example.Old"))
        << "the backup's records follow their application to its new identifier";
    EXPECT_EQ(applications.value(QStringLiteral("Old window 99")), QStringLiteral("org.example.Old"));
    EXPECT_EQ(summary.appActivities, 100);
    EXPECT_EQ(summary.projects, 2);
    EXPECT_EQ(summary.taskActivities, 0);
    // 100 activities, 2 projects, no time entries and 1 application make 103. The application has
    // no check of its own here, which is why the total is compared.
    EXPECT_EQ(summary.total, 103) << "and the application";
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, progress.back().second);
    EXPECT_FALSE(db->undoManager().canUndo()) << "the history referred to rows that have moved";
    // The import is one mutation, so observers hear of it once, with the changed tables gathered
    // in that single change.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].tables.contains(DatabaseTable::AppActivities));
    EXPECT_TRUE(seen[0].tables.contains(DatabaseTable::Projects));
    // The shared project list must have been refreshed too, not only the table: two imported
    // projects and the live one.
    EXPECT_EQ(db->combinedProjectsHolderRelay().value()->projectsByID().size(), 3);
    EXPECT_EQ(db->integrityCheck(), QStringLiteral("ok"));

    // The database as it was before the import sits next to the live one.
    const QStringList previous = QDir(folder.path()).entryList({QStringLiteral("Vantry.sqlite.before-import-*")}, QDir::Files);
    ASSERT_EQ(previous.size(), 1);
    // Opened read-only so that looking at the copy cannot change it. Finding only "Live" shows
    // that it was made before the first imported row.
    SQLiteConnection kept(path(previous[0]), SQLiteConnection::OpenMode::ReadOnly);
    EXPECT_EQ(kept.queryText("SELECT group_concat(title) FROM projects"), QStringLiteral("Live"));

    // The same backup again adds nothing.
    clock.advance(1000ms);
    EXPECT_TRUE(db->mutateOrPresentError("Vantry/AppDelegate", 120,
                                         [&](DatabaseMutator &m) { summary = BackupImporter::importFromPackage(m, backup); }));
    // The records are recognised as already present although the first import gave some of them
    // new identifiers.
    EXPECT_EQ(summary.total, 0);
    EXPECT_EQ(AppActivity::count(*db), 101);
    EXPECT_EQ(titles().size(), 3);

    // This computer records on as before.
    EXPECT_TRUE(db->currentDeviceID().rawValue > 0);
    write([&](DatabaseMutator &m) {
        AppActivity a;
        a.startDate = at(17);
        a.endDate = at(17, 1);
        a.applicationID = m.applicationID(QStringLiteral("org.example.New"), std::nullopt, std::nullopt);
        // Importing records must not change which device new activities are attributed to.
        EXPECT_EQ(m.insertAppActivity(a).deviceID, db->currentDeviceID());
    });
}

TEST_F(BackupTest, RecordsThatMoveToNewIdentifiersKeepTheirParentsAndProjects)
{
    // The backup: a project with a sub-project and a time entry on the sub-project.
    const QString sourcePath = path(QStringLiteral("tree.sqlite"));
    Database::Options options;
    options.path = sourcePath;
    options.observeExternalChanges = false;
    {
        PotentiallyMutableDatabase source(options);
        source.mutate([&](DatabaseMutator &m) {
            // The parent and its child take the first project identifiers in this database, the
            // same ones that "Other 1" and "Other 2" take in the live one. The import must
            // therefore renumber both and carry the new numbers into the child's parent and the
            // entry's project.
            const Project parent = m.insertProject(std::nullopt, QStringLiteral("Client"), std::nullopt, std::nullopt, QString(), 0, false,
                                                   std::nullopt, {});
            const Project child = m.insertProject(std::nullopt, QStringLiteral("Website"), parent.id, std::nullopt, QString(), 0, false,
                                                  std::nullopt, {});
            TaskActivity entry;
            entry.startDate = at(10);
            entry.endDate = at(11);
            entry.title = QStringLiteral("Design");
            entry.projectID = child.id;
            m.insertTaskActivity(entry);
        });
        BackupManager(source).createBackup(path(QStringLiteral("Tree.vantrysbackup")));
    }
    // Later, a database whose first identifiers belong to other records.
    clock.advance(3600s);
    addProject(QStringLiteral("Other 1"));
    addProject(QStringLiteral("Other 2"));
    write([&](DatabaseMutator &m) {
        TaskActivity entry;
        entry.startDate = at(12);
        entry.endDate = at(13);
        entry.title = QStringLiteral("Since");
        m.insertTaskActivity(entry);
    });

    EXPECT_TRUE(db->mutateOrPresentError("Vantry/AppDelegate", 120, [&](DatabaseMutator &m) {
        BackupImporter::importFromPackage(m, path(QStringLiteral("Tree.vantrysbackup")));
    }));
    QHash<qint64, Project> projects;
    for (const Project &p : Project::fetchAll(*db))
        projects.insert(p.id.rawValue, p);
    ASSERT_EQ(projects.size(), 4);
    // An unknown title yields a default project instead of stopping the test; the assertion on the
    // parent below then catches it.
    const auto named = [&](const QString &title) {
        for (const Project &p : std::as_const(projects))
            if (p.title == title)
                return p;
        return Project{};
    };
    ASSERT_TRUE(named(QStringLiteral("Website")).parentID);
    // The parent is followed through its identifier to a title. A link that kept the old number
    // would lead to one of the other projects instead of "Client".
    EXPECT_EQ(projects.value(named(QStringLiteral("Website")).parentID->rawValue).title, QStringLiteral("Client"));
    EXPECT_FALSE(named(QStringLiteral("Other 2")).parentID);
    QStringList entries;
    // Two entries are expected; looking through identifiers 1 to 4 leaves room for gaps in the
    // numbering. Each is noted as its title, a colon and its project's title, which is empty for
    // an entry without a project.
    for (qint64 id = 1; id <= 4; ++id) {
        if (const auto entry = TaskActivity::fetch(*db, Identifier<TaskActivity>(id), false)) {
            entries.append(entry->title.value_or(QString()) + QLatin1Char(':')
                           + (entry->projectID ? projects.value(entry->projectID->rawValue).title : QString()));
        }
    }
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("Design:Website"), QStringLiteral("Since:")}));
}

TEST_F(BackupTest, ABackupOfThisDatabaseRestoresWhatWasDeletedAndKeepsWhatIsNew)
{
    addProject(QStringLiteral("Kept"));
    addProject(QStringLiteral("Deleted later"));
    const QString backup = path(QStringLiteral("Own.vantrysbackup"));
    // Here the backup comes from the database it is later imported into, so equal identifiers mean
    // the same record and nothing needs renumbering.
    BackupManager(*db).createBackup(backup);

    clock.advance(60s);
    // Whichever of the two projects comes last is deleted; the checks at the end hold for either.
    const auto deleted = Project::fetchAll(*db).back().id;
    write([&](DatabaseMutator &m) { m.deleteProject(deleted); });
    addProject(QStringLiteral("New since"));

    EXPECT_TRUE(
        db->mutateOrPresentError("Vantry/AppDelegate", 120, [&](DatabaseMutator &m) { BackupImporter::importFromPackage(m, backup); }));
    QStringList projects = titles();
    projects.sort();
    EXPECT_EQ(projects, QStringList({QStringLiteral("Deleted later"), QStringLiteral("Kept"), QStringLiteral("New since")}));
    EXPECT_TRUE(Project::fetch(*db, deleted)) << "restored under its own identifier";
}

TEST_F(BackupTest, DamagedOrForeignFilesAreRefusedAndTheLiveDatabaseIsUnchanged)
{
    const QString good = makeBackup();
    const QByteArray bytes = read(good);
    // The file has to hold some data after the header, or cutting it down to the header would
    // remove next to nothing.
    ASSERT_GT(bytes.size(), BackupFile::headerSize + 16);

    // Exclusive-or with a non-zero value always changes the byte, so the copy is sure to differ
    // from the good file in exactly one place.
    auto flipped = [&](qsizetype at) {
        QByteArray copy = bytes;
        copy[at] = char(copy[at] ^ 0x5a);
        return copy;
    };
    QByteArray plainDatabase = read(databasePath());
    QByteArray newer = bytes;
    // Offset 12 holds the lowest byte of the schema version, which is stored in little-endian
    // order.
    newer[12] = char(99); // schema version far beyond this program's
    QByteArray appended = bytes + QByteArray("tail");

    struct Case {
        const char *name;
        QByteArray content;
        QString expectedStart;
    };
    // There are three answers: a file that is not in the backup format, one that is but whose
    // content does not hold together, and one with a newer schema version. The flipped byte at 30
    // lies between the two sizes in the header, which occupy bytes 16 to 23 and 56 to 63.
    const std::vector<Case> cases = {
        {"empty", QByteArray(), QStringLiteral("“Case.vantrysbackup” is not a Vantry backup.")},
        {"text", QByteArray("hello, I am not a backup\n"), QStringLiteral("“Case.vantrysbackup” is not a Vantry backup.")},
        {"a plain database", plainDatabase, QStringLiteral("“Case.vantrysbackup” is not a Vantry backup.")},
        {"truncated", bytes.left(bytes.size() / 2), QStringLiteral("“Case.vantrysbackup” is damaged")},
        {"only the header", bytes.left(BackupFile::headerSize), QStringLiteral("“Case.vantrysbackup” is damaged")},
        {"a flipped byte in the data", flipped(bytes.size() / 2), QStringLiteral("“Case.vantrysbackup” is damaged")},
        {"a flipped byte in the checksum", flipped(30), QStringLiteral("“Case.vantrysbackup” is damaged")},
        {"more bytes after the data", appended, QStringLiteral("“Case.vantrysbackup” is damaged")},
        {"a newer version", newer, QStringLiteral("“Case.vantrysbackup” was made by a newer version of Vantry.")},
    };

    addProject(QStringLiteral("Live"));
    // The joined project titles stand for the state of the live database and are compared again
    // after each refused import.
    const QByteArray liveBefore = [&] {
        return db->read([](SQLiteConnection &c) { return c.queryText("SELECT group_concat(title) FROM projects").toUtf8(); });
    }();
    const QString candidate = path(QStringLiteral("Case.vantrysbackup"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(candidate, c.content);
        const auto validation = BackupImporter::validate(candidate);
        EXPECT_FALSE(validation.isValid);
        EXPECT_TRUE(validation.message.startsWith(c.expectedStart)) << validation.message.toStdString();

        // Cleared for each case, so that the count below covers this import only.
        errors.presented.clear();
        EXPECT_FALSE(db->mutateOrPresentError("Vantry/AppDelegate", 120,
                                              [&](DatabaseMutator &m) { BackupImporter::importFromPackage(m, candidate); }));
        ASSERT_EQ(errors.presented.size(), 1u);
        // Validating and importing must give the user the same explanation.
        EXPECT_EQ(errors.presented[0].error.message(), validation.message);
        EXPECT_EQ(db->read([](SQLiteConnection &connection) {
            return connection.queryText("SELECT group_concat(title) FROM projects").toUtf8();
        }),
                  liveBefore);
    }
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("Vantry.sqlite.before-import-*")}, QDir::Files).isEmpty())
        << "a refused file touches nothing, not even the copy of the previous database";
    EXPECT_FALSE(BackupImporter::validate(path(QStringLiteral("missing.vantrysbackup"))).isValid);
}

TEST_F(BackupTest, ADamagedDatabaseInsideAnIntactContainerIsRefused)
{
    // A well-formed container around a file that is not a sound database.
    const QString junk = path(QStringLiteral("junk.sqlite"));
    // The content starts like a SQLite file and continues with filler. The container is then
    // written in the regular way around it, so only a look at the database itself can reveal the
    // damage.
    writeFile(junk, QByteArray("SQLite format 3").append(QByteArray(4096, '\x7f')));
    const QString backup = path(QStringLiteral("Junk.vantrysbackup"));
    BackupFile::write(junk, 1, backup);
    const auto validation = BackupImporter::validate(backup);
    EXPECT_FALSE(validation.isValid);
    EXPECT_TRUE(validation.message.contains(QStringLiteral("damaged"))) << validation.message.toStdString();
}

// Limits the size of files this process writes for one scope; a write beyond fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(quint64 bytes)
    {
        // The saved limits also serve as the starting point for the new ones. Only the soft limit
        // is lowered, because a process without privileges could not raise the hard one again.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default this signal ends the process. Once it is ignored, a write beyond the limit
        // returns an error that the code under test can handle.
        m_signal = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the old signal handling returns; the other way round, a write
        // in between could end the process. Both settings apply to the whole process, so the scope
        // should stay short.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    sighandler_t m_signal = nullptr;
};

// A backup of a few kilobytes that unpacks to far more: its frame holds zeros, which compress
// to almost nothing.
QByteArray compressedZeros(qint64 size)
{
    // Zeros are fed in pieces of 128 KiB, so 64 MiB take 512 rounds without ever being in memory
    // at once.
    std::vector<char> zeros(size_t(1) << 17, '\0');
    std::vector<char> output(ZSTD_compressBound(zeros.size()));
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 1);
    QByteArray frame;
    for (qint64 done = 0; done < size;) {
        const size_t chunk = size_t(std::min<qint64>(qint64(zeros.size()), size - done));
        done += qint64(chunk);
        ZSTD_inBuffer in{zeros.data(), chunk, 0};
        // Only the last piece closes the frame. A size of 0 never enters the loop and gives an
        // empty result.
        const ZSTD_EndDirective mode = done == size ? ZSTD_e_end : ZSTD_e_continue;
        size_t remaining = 0;
        // One call may not empty the compressor. While continuing, the loop repeats until the
        // input is used up; at the end, it repeats until zstd reports nothing left to flush.
        // Stopping earlier would cut the frame short.
        do {
            ZSTD_outBuffer out{output.data(), output.size(), 0};
            remaining = ZSTD_compressStream2(context, &out, &in, mode);
            frame.append(output.data(), qsizetype(out.pos));
        } while (mode == ZSTD_e_end ? remaining != 0 : in.pos < in.size);
    }
    ZSTD_freeCCtx(context);
    return frame;
}

// Builds a header by hand so that its sizes can be false. The 8 magic bytes are followed by the
// format version at 8, the schema version at 12, the claimed unpacked size at 16 and the
// compressed size at 56, the numbers in little-endian order. Bytes 24 to 55 stay zero.
QByteArray backupHeader(quint64 claimedSize, quint64 compressedSize)
{
    QByteArray header(BackupFile::headerSize, '\0');
    memcpy(header.data(), BackupFile::magic().constData(), 8);
    qToLittleEndian<quint32>(BackupFile::formatVersion, header.data() + 8);
    qToLittleEndian<quint32>(quint32(Schema::currentVersion()), header.data() + 12);
    qToLittleEndian<quint64>(claimedSize, header.data() + 16);
    qToLittleEndian<quint64>(compressedSize, header.data() + 56);
    return header;
}

TEST_F(BackupTest, ABackupThatUnpacksToMoreThanItCanHoldIsRefusedBeforeItFillsTheDisk)
{
    const QByteArray frame = compressedZeros(qint64(64) << 20);
    // The most that a backup may unpack to follows from its compressed size, so the claim in the
    // header is not the only limit.
    const quint64 bound = BackupFile::maximumUncompressedSize(quint64(frame.size()));
    ASSERT_LT(bound, quint64(64) << 20) << "the frame must expand beyond what a backup may";
    // The claim is once above the bound, once equal to it and once too small for the frame, so
    // neither a check of the claim alone nor one of the bound alone is enough.
    const struct {
        const char *name;
        quint64 claimed;
    } cases[] = {
        {"the header claims a gigabyte", quint64(1) << 30},
        {"the header claims the bound, the frame holds more", bound},
        {"the header claims less than the frame holds", 100000},
    };
    const QString candidate = path(QStringLiteral("Bomb.vantrysbackup"));
    const QString unpacked = path(QStringLiteral("unpacked.sqlite"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(candidate, backupHeader(c.claimed, quint64(frame.size())) + frame);
        const auto header = BackupFile::parseHeader(read(candidate));
        // The header itself is accepted, so the refusal has to come from unpacking.
        ASSERT_TRUE(header);

        {
            // Writing past what may be written fails instead of growing the file.
            FileSizeLimit limit(std::min(c.claimed, bound));
            // The limit is the smaller of the claim and the bound: for the claim of a gigabyte it
            // is the bound. Writing any further would run into it.
            EXPECT_EQ(BackupFile::extract(candidate, *header, unpacked), BackupFile::ExtractResult::Damaged);
        }
        EXPECT_FALSE(QFileInfo::exists(unpacked)) << "what was unpacked is removed";

        // The temporary limit is gone here, so validation must stop by its own checks.
        const auto validation = BackupImporter::validate(candidate);
        EXPECT_FALSE(validation.isValid);
        EXPECT_EQ(validation.message, QStringLiteral("“Bomb.vantrysbackup” is damaged and cannot be imported."));
    }
}

TEST_F(BackupTest, AutomaticBackupsAreNamedByTimeAndBounded)
{
    addProject(QStringLiteral("Live"));
    // The last argument is the number of automatic backups to keep.
    BackupManager manager(*db, path(QStringLiteral("Backups")), 3);
    QStringList made;
    // The clock moves a second each time because the names are precise only to the second.
    for (int i = 0; i < 5; ++i) {
        made.append(manager.createAutomaticBackup());
        clock.advance(1000ms);
    }
    const QStringList kept = manager.automaticBackups();
    ASSERT_EQ(kept.size(), 3);
    // Of the five, the two oldest are removed; the rest are listed from oldest to newest.
    EXPECT_EQ(kept, made.mid(2));
    // The clock was advanced once more after the last backup, so that backup's name carries the
    // time one second ago, in local time.
    const QString expectedName = QStringLiteral("Vantry ")
                                 + clock.now().addSecs(-1).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"))
                                 + QStringLiteral(".vantrysbackup");
    EXPECT_EQ(QFileInfo(kept.back()).fileName(), expectedName);
    EXPECT_TRUE(BackupImporter::validate(kept.back()).isValid);

    // Two in the same second get distinct names.
    const QString again = manager.createAutomaticBackup();
    // The clock stands still between these two, so the time alone cannot tell the names apart.
    const QString third = manager.createAutomaticBackup();
    EXPECT_NE(again, third);
    // Backups with such names count towards the limit as well.
    EXPECT_EQ(manager.automaticBackups().size(), 3);
}

// Gives only the permission bits, without the file type. A file that cannot be examined gives 0,
// which fails the comparisons below instead of passing unnoticed.
mode_t modeOf(const QString &file)
{
    struct stat info { };
    return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST_F(BackupTest, TheRecordAndItsBackupsAreTheOwnersAloneWhateverTheUmask)
{
    // With this mask new files would normally be readable by everyone, as 0644, so 0600 can only
    // come from the code under test. The mask belongs to the whole process and is put back at the
    // end.
    const mode_t previousMask = ::umask(022);
    // The write makes sure that the journal files exist before their modes are checked.
    addProject(QStringLiteral("Live"));
    for (const char *suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(modeOf(databasePath() + QString::fromLatin1(suffix)), 0600u);
    }

    // Folders made on the way are the owner's only, and so is every backup in them.
    BackupManager manager(*db, path(QStringLiteral("Data/Backups")));
    const QString automatic = manager.createAutomaticBackup();
    EXPECT_EQ(modeOf(path(QStringLiteral("Data"))), 0700u);
    EXPECT_EQ(modeOf(path(QStringLiteral("Data/Backups"))), 0700u);
    EXPECT_EQ(modeOf(automatic), 0600u);
    // Hidden files are counted too: the backup is the only entry, so no working file has stayed in
    // the folder.
    EXPECT_TRUE(QDir(path(QStringLiteral("Data/Backups"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() == 1);
    const QString byHand = path(QStringLiteral("By hand.vantrysbackup"));
    manager.createBackup(byHand);
    EXPECT_EQ(modeOf(byHand), 0600u);

    // The copy of the database an import keeps.
    ASSERT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator &m) { BackupImporter::importFromPackage(m, byHand); }));
    const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("Vantry.sqlite.before-import-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(modeOf(path(kept.front())), 0600u);

    // A database and journal that an older version left readable by others are narrowed when opened.
    db.reset();
    for (const char *suffix : {"", "-wal", "-shm"}) {
        const QString file = databasePath() + QString::fromLatin1(suffix);
        // SQLite normally removes these two journal files when the last connection closes. A
        // missing one is created empty, so that all three names exist with mode 0644 before the
        // database is opened again.
        if (!QFile::exists(file))
            writeFile(file, {});
        ::chmod(QFile::encodeName(file).constData(), 0644);
    }
    db = open();
    for (const char *suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(modeOf(databasePath() + QString::fromLatin1(suffix)), 0600u);
    }
    ::umask(previousMask);
}

TEST_F(BackupTest, ABackupOntoAFullDiskSaysWhyAndLeavesTheEarlierOneAsItWas)
{
    addProject(QStringLiteral("Before"));
    // A separate file system of 4 MiB can be filled without touching the real disk. Where it
    // cannot be mounted, the test is skipped and says why.
    VantryTest::FullFilesystem disk(4 * 1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString backup = disk.filePath(QStringLiteral("Vantry.vantrysbackup"));
    BackupManager manager(*db);
    manager.createBackup(backup);
    // The earlier backup is compared byte for byte later on, and "After" is added so that a new
    // backup would have different content.
    const QByteArray earlier = read(backup);
    ASSERT_TRUE(BackupImporter::validate(backup).isValid);
    addProject(QStringLiteral("After"));
    const QString snapshot = path(QStringLiteral("snapshot.sqlite"));
    // The snapshot lies in the ordinary folder and is made before the disk is filled, so in the
    // first case only the backup file itself needs room on the full disk.
    BackupManager::snapshot(databasePath(), snapshot);
    disk.fill();

    // The reason depends on who runs out of space first: writing the file gives the system's own
    // text for ENOSPC, whereas copying the database fails inside SQLite, whose message contains
    // "full".
    const struct {
        const char *name;
        std::function<void()> write;
        QString reason;
    } cases[] = {
        // The compressed file does not fit.
        {"writing the file", [&] { BackupFile::write(snapshot, quint32(Schema::currentVersion()), backup); },
         QString::fromLocal8Bit(std::strerror(ENOSPC))},
        // Not even the copy of the database it is made from fits.
        {"the whole backup", [&] { manager.createBackup(backup); }, QStringLiteral("full")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written out instead of using EXPECT_THROW, because the message of the error has to be
        // examined.
        try {
            c.write();
            ADD_FAILURE() << "the backup reported success";
        } catch (const DatabaseError &error) {
            EXPECT_TRUE(error.message().contains(c.reason)) << error.message().toStdString();
        }
        EXPECT_EQ(read(backup), earlier);
        // Only the filler and the earlier backup may remain. A partly written file, even a hidden
        // one, would appear in this list.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral(".filler"), QStringLiteral("Vantry.vantrysbackup")}));
    }
}

} // namespace
