#pragma once

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Store/Database.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityGroup.h"
#include "Frameworks/VantryUI/ActivityData/FlatAppActivityGroupingMode.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGrouping.h"
#include "Frameworks/VantryUI/Reports/ReportColumnGroupingWithContext.h"
#include "Frameworks/VantryUI/Reports/ReportContext.h"

#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Platform {
class DispatchQueue;
}

namespace VantryUI {

// The rows of a flat list: the review lists (app activities grouped one way, one level) and
// the column report. Lists are made on the given queue while the holder's active input is
// true (nothing is made while it is false; becoming active makes the list of the latest
// inputs) and delivered on the main queue, where data publishes them.
class FlatActivityHolder {
public:
    using Item = std::shared_ptr<const FlatActivityGroupProtocol>;

    // A list and, for the column report, the grouping and context its rows are shown with.
    struct ActivityList {
        std::shared_ptr<const std::vector<Item>> items = std::make_shared<const std::vector<Item>>();
        std::optional<ReportColumnGroupingWithContext> context;

        size_t size() const { return items->size(); }
        bool empty() const { return items->empty(); }
        const Item &operator[](size_t index) const { return (*items)[index]; }
        // Seconds of all rows.
        double totalDuration() const;
        // The column report's rows, as the report's writers take them.
        std::vector<ReportRow> reportRows() const;
    };
    using List = ActivityList;

    // Whether the first row goes before the second; a strict weak ordering.
    using SortingRule = std::function<bool(const FlatActivityGroupProtocol &, const FlatActivityGroupProtocol &)>;
    // Longest first; of equally long rows, the one whose value reads shorter.
    static SortingRule longestFirstThenShorterRepresentation();

    FlatActivityHolder() = default;
    FlatActivityHolder(const FlatActivityHolder &) = delete;
    FlatActivityHolder &operator=(const FlatActivityHolder &) = delete;

    // A review list. Rows shorter than the threshold are left out; rows are ordered longest
    // first unless a sorting rule is given. The keyword list leaves out the ignored keywords
    // of the main application's preferences as they are when the list is made. dateRange,
    // when given, counts only the time inside it (a record over midnight counts its part).
    void prepare(const VantryDatabase::Database &db, FlatAppActivityGroupingMode mode, Rx::Observable<AppActivityList> appActivities,
                 Rx::Observable<std::chrono::milliseconds> durationThreshold, Rx::Observable<bool> active,
                 std::optional<SortingRule> sortingRule, Platform::DispatchQueue &queueForLongRunningTasks,
                 std::optional<Rx::Observable<std::optional<VantryDatabase::DateRange>>> dateRange = std::nullopt);
    // Publishes the lists another maker prepares (the column report's).
    void prepare(const VantryDatabase::Database &db, Rx::Observable<std::optional<ActivityList>> activityList);

    // The latest list; nothing before the first one.
    Rx::Observable<std::optional<ActivityList>> data() const { return m_data.asObservable(); }
    std::optional<ActivityList> activityListValue() const { return m_data.value(); }
    const VantryDatabase::Database *database() const { return m_db; }

    // For the list views: the rows of the root (no item) and no children below them.
    std::vector<Item> children(const FlatActivityGroupProtocol *item) const;
    size_t numberOfChildren(const FlatActivityGroupProtocol *item) const;
    bool isItemExpandable(const FlatActivityGroupProtocol *) const { return false; }
    // The columns of the column report; nothing for a review list.
    std::optional<std::vector<const ReportColumn *>> reportColumns() const;

    // The column report of the window's filtered activities, made on the queue while active
    // is true; nothing while either list has not been read yet. dateRange, when given,
    // counts only the time inside it; coveringTaskActivities, when given, are the time entries
    // whose time recorded activity does not count again (else the filtered ones).
    static Rx::Observable<std::optional<ActivityList>> makeColumnReportObservable(
        Rx::Observable<ReportContext> context, Rx::Observable<std::shared_ptr<const ReportColumnGrouping>> reportColumnGrouping,
        Rx::Observable<std::vector<ReportColumnSortDescriptor>> sortDescriptors, Rx::Observable<AppActivityList> filteredAppActivities,
        Rx::Observable<TaskActivityList> filteredTaskActivities, Rx::Observable<bool> active,
        Platform::DispatchQueue &queueForLongRunningTasks,
        std::optional<Rx::Observable<VantryDatabase::DateRange>> dateRange = std::nullopt,
        std::optional<Rx::Observable<TaskActivityList>> coveringTaskActivities = std::nullopt);
    // The same report of everything recorded in the date range, read from the database (again
    // after each change of activities or time entries) on a shared background queue.
    static Rx::Observable<std::optional<ActivityList>> makeColumnReportWebObservable(
        VantryDatabase::Database &db, Rx::Observable<ReportContext> context, Rx::Observable<VantryDatabase::DateRange> dateRange,
        Rx::Observable<std::shared_ptr<const ReportColumnGrouping>> reportColumnGrouping,
        Rx::Observable<std::vector<ReportColumnSortDescriptor>> sortDescriptors, Rx::Observable<bool> active);

    // The pure makers behind the holders, safe on any thread.
    struct ReviewInput {
        AppActivityList appActivities;
        FlatAppActivityGroupingMode mode = FlatAppActivityGroupingMode::byApplication;
        std::chrono::milliseconds durationThreshold{0};
        std::optional<VantryDatabase::DateRange> dateRange;
        // Lower-case.
        QSet<QString> ignoredKeywords;
        std::optional<SortingRule> sortingRule;
    };
    // Nothing while the activities have not been read.
    static std::optional<ActivityList> makeReviewList(const ReviewInput &input);

    struct ColumnReportInput {
        ReportContext context;
        std::shared_ptr<const ReportColumnGrouping> grouping;
        std::vector<ReportColumnSortDescriptor> sortDescriptors;
        AppActivityList appActivities;
        TaskActivityList taskActivities;
        std::optional<VantryDatabase::DateRange> dateRange;
        QDateTime now;
        TaskActivityList coveringTaskActivities;
    };
    static std::optional<ActivityList> makeColumnReportList(const ColumnReportInput &input);

    // The keywords of a window title: its words of three or more characters that are not
    // plain numbers, lower-cased, each once, in order of appearance.
    static QStringList keywords(const QString &title);

private:
    const VantryDatabase::Database *m_db = nullptr;
    Rx::BehaviorRelay<std::optional<ActivityList>> m_data{std::nullopt};
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
