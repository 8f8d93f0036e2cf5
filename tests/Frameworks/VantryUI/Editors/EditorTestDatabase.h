/*
 * Gives each editor test a fresh SQLite database in a temporary folder, a fake clock starting at 2
 * March 2026, 11:00 UTC, and a list of the errors reported meanwhile. SetUp installs the clock and
 * the error presenter before it opens the database, and TearDown closes the database before it
 * takes the presenter away, so errors from opening and closing are recorded too. The insert
 * helpers write through mutate() and return the entity the mutator handed back.
 */
#pragma once

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Mutations/EntityMutation.h"
#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"
#include "Frameworks/VantryDatabase/Store/ErrorPresenter.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include <memory>

// Errors the database would show the user.
class RecordingErrorPresenter final : public VantryDatabase::ErrorPresenter {
public:
    QList<VantryDatabase::DatabaseError> presented;
    void present(const VantryDatabase::DatabaseError &error, const QString &, int) override { presented.append(error); }
};

// A database of its own, a fake clock and recorded errors.
class EditorTestDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        // The logger is a shared instance that outlives the fixture, so TearDown has to clear this
        // pointer before the errors member is destroyed.
        VantryDatabase::ErrorLogger::sharedInstance().setPresenter(&errors);
        VantryDatabase::Database::Options options;
        options.path = QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite"));
        options.observeExternalChanges = false;
        db = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
    }
    void TearDown() override
    {
        db.reset();
        VantryDatabase::ErrorLogger::sharedInstance().setPresenter(nullptr);
    }

    VantryDatabase::Project addProject(const QString &title, const std::optional<VantryDatabase::StoredPredicate> &rule = std::nullopt,
                                       std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> parent = std::nullopt)
    {
        // Filled through the captured reference, so this relies on mutate() having run the closure
        // by the time it returns.
        VantryDatabase::Project project;
        db->mutate([&](VantryDatabase::DatabaseMutator &m) {
            project = m.insertProject(std::nullopt, title, parent, std::nullopt, QStringLiteral("#336699"), 0, false, rule, {});
        });
        return project;
    }
    void archive(const VantryDatabase::Project &project)
    {
        db->mutate([&](VantryDatabase::DatabaseMutator &m) { m.applyAny({VantryDatabase::Project::SetIsArchived(true, project)}); });
    }
    VantryDatabase::TaskActivity addEntry(VantryDatabase::TaskActivity entry)
    {
        db->mutate([&](VantryDatabase::DatabaseMutator &m) { entry = m.insertTaskActivity(entry); });
        return entry;
    }
    std::vector<VantryDatabase::TaskActivity> entries() const
    {
        // With the clock at its starting time this spans 1 January to 3 March 2026; an entry older
        // than 60 days does not show up.
        return VantryDatabase::TaskActivity::fetch(*db, VantryDatabase::DateRange(clock.now().addDays(-60), clock.now().addDays(1)), false);
    }

    // Declared before db and so destroyed after it: the folder must not be removed while the
    // database file in it is open.
    QTemporaryDir folder;
    Platform::FakeScheduler clock{QDateTime(QDate(2026, 3, 2), QTime(11, 0), Qt::UTC)};
    RecordingErrorPresenter errors;
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
};
