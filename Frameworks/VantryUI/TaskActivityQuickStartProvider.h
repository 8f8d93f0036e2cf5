#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace Platform {
class Menu;
}

namespace VantryDatabase {
struct Project;
struct TaskActivity;
} // namespace VantryDatabase

namespace VantryUI {

// Offers the timers the user ran lately as one-click starts in the status menu.
class TaskActivityQuickStartProvider {
public:
    struct QuickStart {
        std::optional<QString> title;
        std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID;
        QString menuTitle;
        bool operator==(const QuickStart &) const = default;
    };

    static constexpr int maximumItems = 5;
    static constexpr int lookBackDays = 14;
    // The menu items it inserted carry this as their represented object.
    static inline const QString itemMarker = QStringLiteral("TaskActivityQuickStartProvider.item");
    static inline const QString actionName = QStringLiteral("startQuickStartTask:");

    static TaskActivityQuickStartProvider &sharedInstance();

    // The distinct title-and-project pairs of the given entries (newest first), skipping the
    // running one, deleted ones, those with neither title nor archived project, at most
    // maximumItems.
    static std::vector<QuickStart> quickStarts(const std::vector<VantryDatabase::TaskActivity> &entriesNewestFirst,
                                               const std::vector<VantryDatabase::Project> &projects);
    // From the shared database's recent entries; none without a database.
    std::vector<QuickStart> currentQuickStarts() const;

    // Replaces the items inserted at an earlier opening by the current ones, right after the
    // start-timer item ("startTask:"), else at the top. Choosing one starts its timer.
    void insertQuickStartMenuItemsInto(Platform::Menu &menu);

private:
    TaskActivityQuickStartProvider() = default;
};

} // namespace VantryUI
