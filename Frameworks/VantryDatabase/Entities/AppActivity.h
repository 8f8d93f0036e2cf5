#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace VantryDatabase {

class Database;
class EntityMutation;
class SQLiteStatement;
struct Application;
struct Device;
struct Project;

// One stretch of recorded use of an application: consecutive equal samples extend one row.
struct AppActivity {
    Identifier<AppActivity> id;
    QDateTime startDate;
    QDateTime endDate;
    Identifier<Application> applicationID;
    // Absent when the sample had no such detail; an empty text is kept as recorded.
    std::optional<QString> windowTitle;
    std::optional<QString> documentPath;
    std::optional<QString> documentTitle;
    QStringList pathComponents;
    bool isPrivate = false;
    std::optional<Identifier<Project>> projectID;
    std::optional<Identifier<Device>> deviceID;
    bool isSample = false;

    DateRange dateRange() const { return DateRange(startDate, endDate); }
    bool operator==(const AppActivity &) const = default;

    static std::optional<AppActivity> fetch(const Database &db, Identifier<AppActivity> id);
    // Every activity that overlaps range, ordered by start.
    static std::vector<AppActivity> fetch(const Database &db, const DateRange &range);
    static std::optional<AppActivity> fetchLatest(const Database &db);
    static qint64 count(const Database &db);

    // Assigns the activities to a project (or to none); checked against the project's team.
    static EntityMutation SetProjectID(std::optional<Identifier<Project>> projectID,
                                       std::vector<Identifier<AppActivity>> ofAppActivitiesWithIDs);

    static const char *selectColumns();
    static AppActivity fromRow(const SQLiteStatement &row, int first = 0);
};

} // namespace VantryDatabase
