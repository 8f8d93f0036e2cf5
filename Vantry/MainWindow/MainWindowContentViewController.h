#pragma once

#include "Vantry/MainWindow/MainWindowLayout.h"
#include "Vantry/MainWindow/NoDataExplanation.h"

#include "Frameworks/VantryDatabase/Entities/Device.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"
#include "Frameworks/VantryUI/Timeline/TimelineDataSource.h"
#include "Frameworks/VantryUI/Timeline/TimelineViewController.h"
#include "Platform/AppKit/ViewController.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <QMarginsF>
#include <QPointer>
#include <QRectF>
#include <QTimeZone>

#include <vector>

#include <memory>
#include <optional>

class DashboardViewController;
class GroupingListViewController;
class MainWindowController;

class QBoxLayout;

namespace VantryUI {
class ActivityListViewModel;
class IntegrationEventViewModel;
class ReapplyRulesBehavior;
class UnfilteredActivityListViewModel;
} // namespace VantryUI

namespace VantryDatabase {
class ItemDurations;
}

// The content area of the main window: the project list beside the current layout, with the
// day's timeline above it.
class MainWindowContentViewController : public Platform::ViewController,
                                        public VantryUI::TimelineViewControllerDelegate,
                                        public VantryUI::TimelineEventResponder,
                                        public MainWindowLayoutDelegate {
    Q_OBJECT
public:
    explicit MainWindowContentViewController(QObject *parent = nullptr);
    ~MainWindowContentViewController() override;

    // The same list whatever the layout; a child of this controller.
    GroupingListViewController &projectListController() const { return *m_projectListController; }

    // The layout shown: the old one is told first that it is no longer current (its delegate
    // cleared), then the new one that it is; then the timeline follows it and observers of
    // layoutVariable see it. Setting the same layout again goes through the same steps.
    MainWindowLayout *layout() const { return m_layoutVariable.value(); }
    void setLayout(MainWindowLayout *layout);
    const Rx::BehaviorRelay<MainWindowLayout *> &layoutVariable() const { return m_layoutVariable; }

    void setMainWindowController(MainWindowController *controller);
    // MainWindowLayoutDelegate
    void layoutScreenNameDidChange() override;

    DashboardViewController &dashboardViewController() const { return *m_dashboardViewController; }

    // Opens the editor of the time entry with that identifier, beside anchor (the timeline
    // without one); nothing without a database or such an entry.
    void editTaskActivity(qint64 id, QWidget *anchor = nullptr);
    // The add-time-entry editor (adding) or the start-timer editor for the new range: hung
    // from the range on the timeline when adding while it is shown, else from anchor (the
    // top of the content without one), with the project the range suggests.
    void presentAddOrStartTaskPopover(bool adding, QWidget *anchor);
    // The last add or start editor's window; null once it closed.
    QWidget *taskActivityEditorPopover() const { return m_taskActivityEditorPopover; }
    // The ranges of the activities chosen in the current layout.
    const Rx::BehaviorRelay<std::vector<VantryDatabase::DateRange>> &dateRangesForSelectedActivities() const
    {
        return m_dateRangesForSelectedActivities;
    }

    // The range chosen for a new entry: the timeline's selection, else the span of the
    // activities chosen in the layout; nothing without either.
    static std::optional<VantryDatabase::DateRange> rangeForNewTaskActivity(
        const std::optional<VantryDatabase::DateRange> &timelineSelection,
        const std::vector<VantryDatabase::DateRange> &selectedActivities);
    // The range offered to a new entry: the chosen one, else now while the window's range
    // holds it (or has none), else the empty range at the window range's start.
    struct NewTaskRange {
        VantryDatabase::DateRange range;
        bool endingRightNow = false;
        friend bool operator==(const NewTaskRange &, const NewTaskRange &) = default;
    };
    static NewTaskRange newTaskRange(const std::optional<VantryDatabase::DateRange> &chosen,
                                     const std::optional<VantryDatabase::DateRange> &windowRange, const QDateTime &now);
    // Where the editor hangs on the timeline, in the container's coordinates: the stretch of
    // the new range across all rows; when that lies wholly outside the unobscured part, first a
    // scroll that brings the range's start to the middle of the visible part.
    struct TimelineAnchor {
        std::optional<QRectF> scrollFirst;
        QRectF target;
        VantryUI::PopoverEdge edge = VantryUI::PopoverEdge::maxY;
        friend bool operator==(const TimelineAnchor &, const TimelineAnchor &) = default;
    };
    static TimelineAnchor timelineAnchor(VantryUI::TimelineOrientation orientation, const QRectF &rangeRect, const QRectF &containerBounds,
                                         const QRectF &visible, const QRectF &notObscured, const QMarginsF &scrollInsets);
    // Why the window shows nothing for its range, while it does; follows the timeline's data,
    // the search, the filters, the projects, the devices, the listed time, the timeline's
    // selection and the Reports layout's billing status filter. Present once the timeline is set up.
    const std::optional<Rx::Observable<std::optional<NoDataExplanation>>> &noDataExplanation() const { return m_noDataExplanation; }
    // Seconds of what the lists show (search, filters and projects applied), within the timeline's
    // selection while there is one; present once the timeline is set up.
    const std::optional<Rx::Observable<double>> &listedTotalDuration() const { return m_listedTotalDuration; }
    // The Reports layout's billing status filter, as the window binds it: on while that layout is
    // current and filters by billing status, with the time its report then lists. While it is on,
    // that time is what the window lists.
    struct BillingStatusFilter {
        bool active = false;
        std::optional<double> listedTotal;
        friend bool operator==(const BillingStatusFilter &, const BillingStatusFilter &) = default;
    };
    const Rx::BehaviorRelay<BillingStatusFilter> &billingStatusFilter() const { return m_billingStatusFilter; }
    // The timeline's selection, single or dragged, as it changes; nothing while none.
    Rx::Observable<std::optional<VantryDatabase::DateRange>> timelineSelection() const;
    // The filters chosen in the window's filter list, as the timeline and lists apply them.
    const Rx::BehaviorRelay<std::optional<VantryDatabase::Predicate>> &filterPredicate() const { return m_filterPredicate; }
    // The projects chosen in the sidebar's project list, as the timeline and lists apply them.
    const Rx::BehaviorRelay<std::optional<VantryDatabase::Predicate>> &projectPredicate() const { return m_projectPredicate; }
    // The toolbar's search text; nothing for an empty field.
    const Rx::BehaviorRelay<std::optional<QString>> &searchQuery() const { return m_searchQuery; }

    VantryUI::TimelineViewController &timelineViewController() const { return *m_timelineViewController; }
    VantryUI::TimelineDataSource &timelineDataSource() { return m_timelineDataSource; }
    const Rx::BehaviorRelay<VantryUI::TimelineOrientation> &timelineOrientation() const { return m_timelineOrientation; }

    using DeviceFilter = std::optional<std::vector<VantryDatabase::Device>>;
    // Feeds the timeline and the lists with the window's records of its date range, read by
    // the window (unfilteredActivityList, which must outlive this controller's subscriptions);
    // deviceFilter is the one those records were read with. Called once; without a call, the
    // first appearance in a window takes the window's date-range picker and the shared database.
    void setUpTimeline(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<VantryDatabase::DateRange> dateRange,
                       VantryUI::UnfilteredActivityListViewModel &unfilteredActivityList, Platform::DispatchQueue &queueForLongRunningTasks,
                       Rx::Observable<DeviceFilter> deviceFilter);
    // The same with records this controller reads itself, for the devices the filter keeps
    // (all without one).
    void setUpTimeline(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<VantryDatabase::DateRange> dateRange,
                       Platform::DispatchQueue &queueForLongRunningTasks,
                       Rx::Observable<DeviceFilter> deviceFilter = Rx::Observable<DeviceFilter>::just(std::nullopt));

    // The range's records narrowed by search, filters and projects (and, as time-filtered
    // activities, by the timeline's selection); prepared by setUpTimeline. One for every list
    // of the window: the layouts read it instead of narrowing the records again.
    VantryUI::ActivityListViewModel &activityList() const { return *m_activityList; }
    // The unfiltered records of the range; null before setUpTimeline.
    VantryUI::UnfilteredActivityListViewModel *unfilteredActivityList() const { return m_unfilteredActivities; }
    // Time per project of the range's unfiltered records, the latest replayed; set by setUpTimeline.
    const std::optional<Rx::Observable<VantryDatabase::ItemDurations>> &totalDurations() const { return m_totalDurations; }
    // False for every new range, then whether the listed activities hold any.
    const Rx::BehaviorRelay<bool> &hasFinishedLoadingActivitiesRelay() const { return m_hasFinishedLoadingActivities; }
    // Hands the listed activities back to the project rules; null before setUpTimeline.
    VantryUI::ReapplyRulesBehavior *reapplyRulesBehavior() const { return m_reapplyRulesBehavior.get(); }
    // Makes time entries of all listed activities of the range, for the single project chosen
    // in the project list if there is one; with Alt held at once, else after a sheet lists them.
    void createTasksFromAllActivities();
    // The single project chosen in the project list, if exactly one project is chosen.
    std::optional<VantryDatabase::Project> singleSelectedProject() const;

    // Whether the timeline can be shown, from the range, the orientation and the prepared rows.
    enum class TimelineAvailability { notInitialized, switchingOrientation, unsupportedDateRange, noData, available };
    // What shows in the timeline's place.
    enum class TimelinePresentation { timeline = 0, explainer = 1, nothing = 2 };
    static TimelineAvailability timelineAvailabilityFor(bool timelineIsActive, VantryUI::TimelineOrientation orientation,
                                                        std::optional<VantryUI::TimelineOrientation> preparedFor);
    static TimelinePresentation timelinePresentationFor(const MainWindowLayout *layout, TimelineAvailability availability,
                                                        bool hideHintAboutMissingTimeline);
    TimelineAvailability timelineAvailability() const { return m_timelineAvailability; }
    TimelinePresentation timelinePresentation() const;
    // The explainer shown in place of a timeline the range is too long for.
    QWidget *emptyTimelineExplainerView() const { return m_explainer; }

    // The height of a horizontal timeline or the width of a vertical one with these rows.
    static double recommendedTimelineDimension(VantryUI::TimelineOrientation orientation,
                                               const std::vector<VantryUI::TimelineDimensionConfiguration> &rows, double scrollerDimension);
    // The width a vertical timeline may take of a content view of that width.
    static VantryUI::TimelineEventAligner::WidthRecommendation recommendedTimelineWidth(double width);
    static inline const QString minTimelineWidthFractionKey = QStringLiteral(
        "MainWindowContentViewController_recommendedMinTimelineWidthFraction");
    static inline const QString maxTimelineWidthFractionKey = QStringLiteral(
        "MainWindowContentViewController_recommendedMaxTimelineWidthFraction");

    // A range short enough for the timeline: it starts and ends less than two calendar days apart.
    static bool timelineIsActive(const VantryDatabase::DateRange &range, const QTimeZone &zone = QTimeZone::systemTimeZone());
    // The height of a horizontal timeline, the width of a vertical one.
    double recommendedTimelineDimension() const;
    void updateTimelineDimensionConstraint();
    static inline const QString alwaysEnableTimelineHoverKey = QStringLiteral("MainWindowContentViewController_alwaysEnableTimelineHover");
    // Hover is off over sample data unless the hidden setting keeps it on.
    static bool timelineHoverEnabled(bool usingSampleData);

    // VantryUI::TimelineViewControllerDelegate
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> guessProject(
        const VantryDatabase::DateRange &range, const VantryUI::TimelineDataSource &dataSource) override;
    void timelineViewControllerRevealActivity(const QDateTime &at) override;
    void timelineViewControllerNeedsSizeUpdate() override;
    void timelineViewControllerEditTaskActivity(VantryDatabase::Identifier<VantryDatabase::TaskActivity> id) override;
    // VantryUI::TimelineEventResponder: a new time entry for the timeline's selection.
    void addTaskActivity(QObject *sender) override;

    // The project for a new entry in a range: the one most of the range's recorded time went to.
    static std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> guessProjectForRange(
        const VantryDatabase::DateRange &range, const VantryUI::TimelineDataSource &dataSource);

Q_SIGNALS:
    void editTaskActivityRequested(qint64 id);

protected:
    void loadView() override;
    void viewDidAppear() override;

private:
    void placeTimeline(QWidget *content);
    void applyTimelineOrientation();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setUpTimelineFromWindow();
    struct PopoverAnchor {
        QWidget *view = nullptr;
        QRect rect;
        VantryUI::PopoverEdge edge = VantryUI::PopoverEdge::maxY;
    };
    PopoverAnchor anchorForNewTaskActivity(bool adding, QWidget *anchor, const VantryDatabase::DateRange &range);
    void setUpActivityList(VantryDatabase::PotentiallyMutableDatabase &db, const Rx::Observable<VantryDatabase::DateRange> &dateRange,
                           Platform::DispatchQueue &queueForLongRunningTasks);
    void updateTimelineVisibility();
    void setTimelineAvailability(TimelineAvailability availability);

    GroupingListViewController *m_projectListController;
    DashboardViewController *m_dashboardViewController;
    Rx::BehaviorRelay<MainWindowLayout *> m_layoutVariable{nullptr};
    QPointer<MainWindowController> m_mainWindowController;
    VantryUI::TimelineViewController *m_timelineViewController;
    VantryUI::TimelineDataSource m_timelineDataSource;
    Rx::BehaviorRelay<VantryUI::TimelineOrientation> m_timelineOrientation;
    Rx::BehaviorRelay<bool> m_timelineIsActive{false};
    Rx::BehaviorRelay<std::optional<QString>> m_searchQuery{std::nullopt};
    Rx::BehaviorRelay<std::optional<VantryDatabase::Predicate>> m_filterPredicate{std::nullopt};
    Rx::BehaviorRelay<std::optional<VantryDatabase::Predicate>> m_projectPredicate{std::nullopt};
    std::unique_ptr<VantryUI::ActivityListViewModel> m_activityList;
    std::optional<Rx::Observable<VantryDatabase::ItemDurations>> m_totalDurations;
    Rx::BehaviorRelay<bool> m_hasFinishedLoadingActivities{false};
    Rx::BehaviorRelay<std::optional<VantryDatabase::DateRange>> m_currentDateRange{std::nullopt};
    std::unique_ptr<VantryUI::ReapplyRulesBehavior> m_reapplyRulesBehavior;
    Rx::BehaviorRelay<std::vector<VantryDatabase::DateRange>> m_dateRangesForSelectedActivities{{}};
    QPointer<QWidget> m_taskActivityEditorPopover;
    Platform::DispatchQueue *m_queue = nullptr;
    std::optional<Rx::Observable<std::optional<NoDataExplanation>>> m_noDataExplanation;
    std::optional<Rx::Observable<double>> m_listedTotalDuration;
    Rx::BehaviorRelay<BillingStatusFilter> m_billingStatusFilter{{}};
    TimelineAvailability m_timelineAvailability = TimelineAvailability::notInitialized;
    QPointer<QWidget> m_explainer;
    Rx::BehaviorRelay<VantryUI::TimelineEventAligner::WidthRecommendation> m_widthRecommendation{{}};
    VantryDatabase::PotentiallyMutableDatabase *m_db = nullptr;
    // The window's, or m_ownUnfilteredActivities without a window.
    VantryUI::UnfilteredActivityListViewModel *m_unfilteredActivities = nullptr;
    std::unique_ptr<VantryUI::UnfilteredActivityListViewModel> m_ownUnfilteredActivities;
    std::unique_ptr<VantryUI::IntegrationEventViewModel> m_integrationEvents;
    QBoxLayout *m_contentLayout = nullptr;
    QWidget *m_layoutSlot = nullptr;
    std::optional<VantryUI::TimelineOrientation> m_appliedOrientation;
    std::unique_ptr<Platform::DispatchQueue> m_ownQueue;
    std::unique_ptr<Rx::BehaviorRelay<VantryDatabase::DateRange>> m_windowDateRange;
    bool m_timelineSetUp = false;
    Rx::DisposeBag m_disposeBag;
};
