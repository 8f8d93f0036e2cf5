/*
 * Captures analytics events and builds the records that tests of the Reports layout work on. The
 * project goes into a real database file in a temporary directory, while the time entries stay in
 * a shared in-memory vector. That vector is wrapped in an observable when a list model is asked
 * for, so the model never reads the entries from the database.
 */
#pragma once

// A Reports layout over a small database: one project and a few time entries of one day, listed
// the way the window's filtered list hands them over.
#include "Vantry/MainWindow/ReportCoordinator.h"
#include "Vantry/MainWindow/ReportsLayout.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Platform/Foundation/DispatchQueue.h"

#include "MainWindowTestSupport.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The recorder keeps a pointer to this object, so an instance must stay where it was made: a copy
// would receive no events, and its destructor would remove the recorder of the original.
struct RecordedEvents {
    QList<VantryLegacy::AnalyticsEvent> events;
    RecordedEvents()
    {
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events.append(event); });
    }
    // Must run before the list goes away, or a later event would be appended to a destroyed
    // object.
    ~RecordedEvents() { VantryLegacy::AnalyticsWrapper::setRecorderForTesting({}); }
    QStringList names() const
    {
        QStringList result;
        for (const auto &event : events)
            result << event.name;
        return result;
    }
    int count(const QString &name) const { return int(names().count(name)); }
    void clear() { events.clear(); }
};

// Member order matters: the directory comes first, so it is removed last, after the database
// inside it has been destroyed.
struct ReportsDatabase {
    QTemporaryDir dir;
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> db;
    Platform::DispatchQueue queue{QStringLiteral("Reports test queue"), Platform::QualityOfService::UserInitiated, 2};
    // Midnight to midnight in UTC, 24 hours that hold all four entries.
    VantryDatabase::DateRange range{QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC), QDateTime(QDate(2026, 3, 3), QTime(0, 0), Qt::UTC)};
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> clientWork;
    std::shared_ptr<std::vector<VantryDatabase::TaskActivity>> tasks = std::make_shared<std::vector<VantryDatabase::TaskActivity>>();

    ReportsDatabase()
    {
        VantryDatabase::Database::Options options;
        options.path = dir.filePath(QStringLiteral("db.sqlite"));
        options.observeExternalChanges = false;
        db = std::make_unique<VantryDatabase::PotentiallyMutableDatabase>(options);
        // Has to come before the addTask calls below, because they copy the project's identifier
        // into the entries.
        db->mutate([&](VantryDatabase::DatabaseMutator &m) {
            clientWork = m.insertProject(std::nullopt, QStringLiteral("Client Work"), std::nullopt, 1, QStringLiteral("#3366cc"), 1.0,
                                         false, std::nullopt, {})
                             .id;
        });
        // Two entries of one title, one of another, one without a project.
        const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
        // The entries run 9:00 to 10:00, 11:00 to 11:30, 12:00 to 12:15 and 13:00 to 13:10. That
        // makes 6900 seconds in all, 6300 of them for the project and 5400 under the first title.
        addTask(nine, 3600, QStringLiteral("Design"), clientWork);
        addTask(nine.addSecs(7200), 1800, QStringLiteral("Design"), clientWork);
        addTask(nine.addSecs(10800), 900, QStringLiteral("Review"), clientWork);
        addTask(nine.addSecs(14400), 600, QStringLiteral("Email"), std::nullopt);
    }

    void addTask(const QDateTime &start, int seconds, const QString &title,
                 std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> project)
    {
        VantryDatabase::TaskActivity task;
        // Identifiers follow the position in the vector: the first entry gets 1, the fourth 4.
        task.id = VantryDatabase::Identifier<VantryDatabase::TaskActivity>(qint64(tasks->size()) + 1);
        task.startDate = start;
        task.endDate = start.addSecs(seconds);
        task.title = title;
        task.projectID = project;
        tasks->push_back(task);
    }

    // The window's filtered list of these records.
    std::unique_ptr<VantryUI::ActivityListViewModel> activityList() const
    {
        auto model = std::make_unique<VantryUI::ActivityListViewModel>();
        // No app activities, no search and no predicates, so nothing narrows the time entries. The
        // cast is needed because this method is const and the queue is a plain member.
        model->prepare(
            Rx::Observable<VantryUI::AppActivityList>::just(std::make_shared<const std::vector<VantryDatabase::AppActivityWithStrings>>()),
            Rx::Observable<VantryUI::TaskActivityList>::just(tasks),
            Rx::Observable<std::shared_ptr<const VantryDatabase::ApplicationsHolder>>::just(nullptr),
            Rx::Observable<std::optional<QString>>::just(std::nullopt),
            Rx::Observable<std::optional<VantryDatabase::Predicate>>::just(std::nullopt),
            Rx::Observable<std::optional<VantryDatabase::Predicate>>::just(std::nullopt), const_cast<Platform::DispatchQueue &>(queue));
        return model;
    }
};
