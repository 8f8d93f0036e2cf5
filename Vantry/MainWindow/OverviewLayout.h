#pragma once

#include "Vantry/Dashboard/AveragePerUnitProvider.h"
#include "Vantry/Dashboard/ChartController.h"
#include "Vantry/Dashboard/ChartOverlay.h"
#include "Vantry/Dashboard/ChartSharing.h"
#include "Vantry/Dashboard/CustomizableChartController.h"
#include "Vantry/Dashboard/DashboardSection.h"
#include "Vantry/Dashboard/LargeChartProvider.h"
#include "Vantry/Dashboard/MetricAndChartController.h"
#include "Vantry/Dashboard/ProductivityScoreController.h"
#include "Vantry/MainWindow/MainWindowLayout.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupedActivityList.h"
#include "Frameworks/VantryUI/ActivityData/TimeGroupingMode.h"
#include "Frameworks/VantryUI/ActivityData/TimeUnitGroupedActivityList.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"

#include <QIcon>
#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class ActivityListController;
class AppListAndPieChartController;
class ProjectListAndPieChartController;
class HierarchicalActivityListController;

namespace Platform {
class DispatchQueue;
}

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryUI {
class ActivityListViewModel;
class FlatActivityHolder;
class HierarchicalActivityHolder;
class UnfilteredActivityListViewModel;
} // namespace VantryUI

// The main window's "Stats" layout: statistics of the window's date range as dashboard cards
// (total time and productivity score, averages per hour or weekday, time per calendar unit,
// the applications and the projects with their pies), all in one section.
class OverviewLayout final : public MainWindowLayoutBase {
    Q_OBJECT
public:
    using ChartView = OverlayBarChartView;
    using LargeChartController = CustomizableChartController<LargeChartProvider, ChartView>;
    using AveragePerUnitController = CustomizableChartController<AveragePerUnitProvider, ChartView>;
    using SmallChartController = MetricAndChartController<ChartView>;

    // Which average cards stand between the totals and the large chart.
    enum class ChartMode : int { oneSmallChart = 0, manySmallCharts = 1, oneLargeChart = 2 };
    // The stored mode; anything but 0, 1 or 2 (or nothing) is manySmallCharts.
    static ChartMode chartModeFromStoredValue(std::optional<qint64> stored);

    // Hidden settings, read when a layout is made (once per main window).
    static inline const QString mayShowTimelineKey = QStringLiteral("OverviewLayout_mayShowTimeline");
    static inline const QString chartModeKey = QStringLiteral("OverviewLayout_chartMode");
    // Read at set-up: whether the per-unit statistics count a collapsed project's children for it.
    static inline const QString collapseProjectsKey = QStringLiteral("OverviewLayout_collapseProjectsInTimeGroupedActivityList");

    // The section's items, in order, for a chart mode.
    enum class Card { totals, averagePerUnit, perWeekday, perHour, largeChart, applications, projects };
    static std::vector<Card> sectionCards(ChartMode mode);
    static DashboardSection::Item::WidthSizingMode widthSizing(Card card, ChartMode mode);
    static DashboardSection::Item::HeightSizingMode heightSizing(Card card);

    // A figure's text, as rich text for a label and as the words it reads.
    struct MetricText {
        QString html;
        QString plainText;
        friend bool operator==(const MetricText &, const MetricText &) = default;
    };
    // A small chart's centred note in place of data.
    static MetricText smallChartNoDataText(const QString &text);
    // The total time card: the total over the average per unit ("2 hr 30 min" over "50 min per day");
    // the no-data note when there is neither.
    static MetricText totalTimeText(std::optional<double> total, std::optional<double> averagePerUnit, VantryUI::TimeGroupingMode mode);
    static MetricText totalTimeText(const VantryUI::GraphDataHolder<VantryUI::TimeGrouper> &holder);
    // "Time per day".
    static QString timePerUnitTitle(VantryUI::TimeGroupingMode mode);
    // The grouping the large chart starts with for a range: by its whole days.
    static VantryUI::TimeGroupingMode timeGroupingModeFor(const VantryDatabase::DateRange &range);

    // The list, of those given, whose outline view is the focus widget; none otherwise.
    static ActivityListController *controllerWithOutline(const QWidget *focus, const std::vector<ActivityListController *> &controllers);

    // Shares the productivity score's chart: a 400 × 240 picture drawn at three times its size,
    // the title above the chart and the attribution lines below it. Nothing when no bitmap can be made.
    struct ShareImageInput {
        QWidget *chartView = nullptr;
        QString title;
        // The chart's own left and top insets; the margins are at least 10.
        double leftContentOffset = 0;
        double topContentOffset = 0;
        std::optional<ChartSharing::Subtitle> madeWithLine;
        std::optional<ChartSharing::Subtitle> websiteLine;
    };
    static std::optional<QImage> renderShareImage(const ShareImageInput &input);
    // Where the picture's parts go, in points.
    struct ShareImageGeometry {
        double horizontalMargin = 0;
        double verticalMargin = 0;
        double header = 0;
        double footer = 0;
        double chartHeight = 0;
    };
    static ShareImageGeometry shareImageGeometry(const ShareImageInput &input);
    // "Most productive weekdays:" when the weekday chart has data, else "Most productive hours:".
    static QString shareImageTitle(bool weekdayChartHasData);

    explicit OverviewLayout(QObject *parent = nullptr);
    ~OverviewLayout() override;

    QString title() const override { return m_title; }
    QIcon tabBarIcon() const override { return m_icon; }
    QString screenName() const override { return QStringLiteral("OverviewLayout"); }
    // The no-data explanation's sections while there is one, else this layout's section.
    Rx::Observable<std::vector<DashboardSection>> sections() const override { return m_sections.asObservable(); }
    // The sum of the projects card's top-level rows; nothing until its tree is prepared.
    Rx::Observable<TotalVisibleDuration> totalVisibleDurationObservable() const override { return m_totalVisibleDuration.asObservable(); }
    // Those of the list that has the keyboard focus; none while the focus is elsewhere.
    Rx::Observable<std::vector<VantryDatabase::DateRange>> dateRangesForSelectedActivities() const override;
    bool mayShowTimeline() const override { return m_mayShowTimeline; }

    ChartMode chartMode() const { return m_chartMode; }
    const DashboardSection &firstSection() const { return m_firstSection; }
    const std::vector<ActivityListController *> &availableControllers() const { return m_availableControllers; }
    const Rx::BehaviorRelay<ActivityListController *> &selectedControllerVariable() const { return m_selectedController; }

    AppListAndPieChartController &perAppController() const { return *m_perAppController; }
    ProjectListAndPieChartController &perProjectController() const { return *m_perProjectController; }
    SmallChartController &totalTimeController() const { return *m_totalTimeController; }
    ProductivityScoreController &totalProductivityScoreController() const { return *m_totalProductivityScoreController; }
    LargeChartController &largeChartController() const { return *m_largeChartController; }
    AveragePerUnitController &averagePerUnitController() const { return *m_averagePerUnitController; }
    SmallChartController &timePerHourOfDayController() const { return *m_timePerHourOfDayController; }
    SmallChartController &timePerDayOfWeekController() const { return *m_timePerDayOfWeekController; }
    SmallChartController &productivityScorePerHourOfDayController() const { return *m_productivityScorePerHourOfDayController; }
    SmallChartController &productivityScorePerDayOfWeekController() const { return *m_productivityScorePerDayOfWeekController; }
    const VantryUI::TimeGroupedActivityList &timeGroupedActivityList() const { return m_timeGroupedActivityList; }
    const VantryUI::TimeUnitGroupedActivityList &timeUnitGroupedActivityList() const { return m_timeUnitGroupedActivityList; }
    // The large chart's grouping: follows the date range's length until the user picks another.
    const Rx::BehaviorRelay<VantryUI::TimeGroupingMode> &timeGroupingMode() const { return m_largeChartController->timeGroupingMode(); }

    // Wires the cards to the window's data; called once, when the window has loaded. The view
    // models are the window's, read and narrowed once for all its layouts: the cards prepare
    // from them only while this layout is current. selectedProjects: the projects chosen in the
    // sidebar (nothing: all). window: whose focus decides the list the selection comes from.
    void setUp(VantryDatabase::PotentiallyMutableDatabase &db, QObject *mainWindowController,
               Rx::Observable<VantryDatabase::DateRange> dateRange, const VantryUI::ActivityListViewModel &activityList,
               const VantryUI::UnfilteredActivityListViewModel &unfilteredActivityList,
               Rx::Observable<VantryUI::ProjectSelection> selectedProjects, Rx::Observable<std::vector<DashboardSection>> noDataSections,
               QWidget *window, Platform::DispatchQueue &queueForLongRunningTasks);

    // The projects among the sidebar's selected rows; nothing (all) when none is.
    static VantryUI::ProjectSelection projectSelection(const std::vector<VantryUI::GroupingListElement> &elements);

    // The picture shared with a productivity score, and what it is drawn from.
    std::optional<QImage> productivityScoreShareImage();
    ShareImageInput productivityScoreShareImageInput() const;

private:
    class ScoreShareImageDelegate;

    void configurePerProjectCard(VantryDatabase::PotentiallyMutableDatabase &db, Rx::Observable<VantryDatabase::DateRange> dateRange,
                                 const VantryUI::ActivityListViewModel &activityList,
                                 const VantryUI::UnfilteredActivityListViewModel &unfilteredActivityList,
                                 Rx::Observable<VantryUI::ProjectSelection> selectedProjects, Rx::Observable<bool> active,
                                 Platform::DispatchQueue &queue);
    void focusChanged(QWidget *now);

    QString m_title;
    QIcon m_icon;
    Rx::DisposeBag m_disposeBag;
    QPointer<QWidget> m_containingWindow;
    std::vector<ActivityListController *> m_availableControllers;
    Rx::BehaviorRelay<ActivityListController *> m_selectedController{nullptr};
    bool m_mayShowTimeline = false;
    ChartMode m_chartMode = ChartMode::manySmallCharts;
    QPointer<QObject> m_mainWindowController;
    VantryUI::TimeGroupedActivityList m_timeGroupedActivityList;
    VantryUI::TimeUnitGroupedActivityList m_timeUnitGroupedActivityList;
    std::shared_ptr<AppListAndPieChartController> m_perAppController;
    std::shared_ptr<ProjectListAndPieChartController> m_perProjectController;
    std::shared_ptr<VantryUI::FlatActivityHolder> m_appHolder;
    std::shared_ptr<LargeChartController> m_largeChartController;
    std::shared_ptr<SmallChartController> m_totalTimeController;
    std::shared_ptr<ProductivityScoreController> m_totalProductivityScoreController;
    std::shared_ptr<AveragePerUnitController> m_averagePerUnitController;
    std::shared_ptr<SmallChartController> m_timePerHourOfDayController;
    std::shared_ptr<SmallChartController> m_timePerDayOfWeekController;
    std::shared_ptr<SmallChartController> m_productivityScorePerHourOfDayController;
    std::shared_ptr<SmallChartController> m_productivityScorePerDayOfWeekController;
    std::shared_ptr<ScoreShareImageDelegate> m_scoreShareImageDelegate;
    DashboardSection m_firstSection;
    Rx::BehaviorRelay<std::vector<DashboardSection>> m_sections{{}};
    Rx::BehaviorRelay<TotalVisibleDuration> m_totalVisibleDuration{{}};
    QMetaObject::Connection m_focusConnection;
};
