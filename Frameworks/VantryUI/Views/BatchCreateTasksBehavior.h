#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QDialog;

namespace Platform {
class DispatchQueue;
class ViewController;
} // namespace Platform

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryUI {

// One time entry a batch creation would make.
struct BatchCreateTaskPreview {
    VantryDatabase::DateRange dateRange;
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID;
    QString title;
    // The recorded activities it covers, in start order.
    std::vector<VantryDatabase::Identifier<VantryDatabase::AppActivity>> appActivityIDs;
    bool operator==(const BatchCreateTaskPreview &) const = default;
};

// How recorded activities become time entries: in start order, each entry takes the
// activities that follow it with the same project and begin at most mergeGap after it ended
// (overlaps included), clipped to the range. The project is the suggested one, else the
// activities' own; the title the application used longest. Activities that lie wholly inside
// an existing time entry are already accounted for and make nothing.
class BatchCreateTaskPreviewFactory {
public:
    static constexpr std::chrono::minutes mergeGap{5};

    static std::vector<BatchCreateTaskPreview> previews(const std::vector<VantryDatabase::AppActivityWithStrings> &appActivities,
                                                        const std::vector<VantryDatabase::TaskActivity> &taskActivities,
                                                        const VantryDatabase::DateRange &dateRange,
                                                        std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> suggestedProject);

    // The previews for the single selected project (none for several or none selected), kept
    // current as any input changes; prepared on queue. The lists are shared as they come (an
    // absent one is empty): a month's activities are neither copied nor sorted on the way.
    static Rx::Observable<std::vector<BatchCreateTaskPreview>> previewObservable(
        Rx::Observable<std::vector<VantryDatabase::Project>> selectedProjects,
        Rx::Observable<std::shared_ptr<const std::vector<VantryDatabase::AppActivityWithStrings>>> appActivities,
        Rx::Observable<std::shared_ptr<const std::vector<VantryDatabase::TaskActivity>>> taskActivities,
        Rx::Observable<VantryDatabase::DateRange> dateRange, Platform::DispatchQueue &queueForLongRunningTasks);

    BatchCreateTaskPreviewFactory() = delete;
};

// Turns recorded activities into time entries in one undoable change. Without createImmediately
// (and with a view to hang it from) a sheet lists the entries first and creates them on
// confirmation.
class BatchCreateTasksBehavior {
public:
    static inline const char *const sourceFile = "Frameworks/VantryUI/BatchCreateTasksBehavior";

    // Answers the sheet when one is shown, else null (the entries are made at once, or there
    // was nothing to make).
    static QDialog *createTasks(VantryDatabase::PotentiallyMutableDatabase &db,
                                const std::vector<VantryDatabase::AppActivityWithStrings> &appActivities,
                                const VantryDatabase::DateRange &dateRange, const std::optional<VantryDatabase::Project> &suggestedProject,
                                bool createImmediately, Platform::DispatchQueue *queueForLongRunningTasks,
                                Platform::ViewController *sheetHostingViewController);

    // Writes the entries in one mutation; answers whether it succeeded (errors are presented).
    static bool create(VantryDatabase::PotentiallyMutableDatabase &db, const std::vector<BatchCreateTaskPreview> &previews);

    BatchCreateTasksBehavior() = delete;
};

} // namespace VantryUI
