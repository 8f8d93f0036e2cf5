#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryUI/TaskActivityDescriptor.h"

#include <QDateTime>

#include <chrono>
#include <memory>
#include <optional>

namespace VantryDatabase {
class Database;
class ProjectWrapper;
} // namespace VantryDatabase

namespace VantryUI {

// Proposes a project for a new time entry from what the entry was made of. The whole rule lives
// here so that every editor proposes the same project for the same call:
//   1. the project the user gave most often to earlier entries of the same meeting (same
//      meeting title from the same service or application);
//   2. else the first project whose rule matches the call taken as an activity (application
//      title = the application's name, window title = the meeting title, or the service's
//      name when there is no meeting title);
//   3. else the project the user gave most often to earlier entries from the same service
//      (or, without a service, the same application).
// Earlier entries are those that started within historyWindow before the entry; ties go to
// the project used most recently. Archived and removed projects are never proposed.
class TaskActivitySuggestionRanker {
public:
    // When the entry takes place: at one moment (an entry being made now), or a range.
    class TaskDuration {
    public:
        static TaskDuration at(const QDateTime &date) { return TaskDuration(date, std::nullopt); }
        static TaskDuration during(const VantryDatabase::DateRange &range) { return TaskDuration(range.start(), range); }

        // The moment the history is looked at from (the start of a range).
        QDateTime referenceDate() const { return m_date; }
        const std::optional<VantryDatabase::DateRange> &range() const { return m_range; }

    private:
        TaskDuration(QDateTime date, std::optional<VantryDatabase::DateRange> range)
            : m_date(std::move(date)), m_range(std::move(range)) { }
        QDateTime m_date;
        std::optional<VantryDatabase::DateRange> m_range;
    };

    static constexpr std::chrono::days historyWindow{30};

    // The suggested project, or null. Throws VantryDatabase::DatabaseError when a read fails.
    static std::shared_ptr<const VantryDatabase::ProjectWrapper> suggestProjectBasedOnProvenanceMetadata(
        const VantryDatabase::Database &db, const TaskDuration &taskActivityDuration,
        const TaskActivityDescriptor::ProvenanceMetadata &provenanceMetadata);

    TaskActivitySuggestionRanker() = delete;
};

} // namespace VantryUI
