#pragma once

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/ErrorLogger.h"
#include "Frameworks/VantryDatabase/Store/ErrorPresenter.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace VantryTest {

// Keeps every presented error, in order.
class RecordingErrorPresenter final : public VantryDatabase::ErrorPresenter {
public:
    struct Presented {
        VantryDatabase::DatabaseError error;
        QString file;
        int line;
    };
    void present(const VantryDatabase::DatabaseError &error, const QString &file, int line) override
    {
        presented.push_back({error, file, line});
    }
    std::vector<Presented> presented;
};

// A fresh database file in a folder of its own, a fake clock and a recording presenter.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        clock.install();
        VantryDatabase::ErrorLogger::sharedInstance().setPresenter(&errors);
        db = open();
    }

    void TearDown() override
    {
        db.reset();
        VantryDatabase::ErrorLogger::sharedInstance().setPresenter(nullptr);
    }

    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> open(bool observeExternalChanges = true)
    {
        VantryDatabase::Database::Options options;
        options.path = databasePath();
        options.observeExternalChanges = observeExternalChanges;
        return std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
    }

    QString databasePath() const { return QDir(folder.path()).filePath(QStringLiteral("Vantry.sqlite")); }

    // Runs a mutation that must succeed.
    void write(const std::function<void(VantryDatabase::DatabaseMutator &)> &mutation)
    {
        ASSERT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, mutation))
            << (errors.presented.empty() ? std::string() : errors.presented.back().error.message().toStdString());
    }

    VantryDatabase::Identifier<VantryDatabase::Application> someApplication()
    {
        VantryDatabase::Identifier<VantryDatabase::Application> id;
        write([&](VantryDatabase::DatabaseMutator &m) {
            id = m.applicationID(QStringLiteral("org.example.Editor"), QStringLiteral("/usr/bin/editor"), QStringLiteral("Editor"));
        });
        return id;
    }

    static QDateTime at(int hour, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(2026, 1, 5), QTime(hour, minute, second), Qt::UTC);
    }

    QTemporaryDir folder;
    Platform::FakeScheduler clock{QDateTime(QDate(2026, 1, 5), QTime(18, 0), Qt::UTC)};
    RecordingErrorPresenter errors;
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
};

} // namespace VantryTest
