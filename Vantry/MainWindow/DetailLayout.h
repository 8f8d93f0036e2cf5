#pragma once

#include "Vantry/MainWindow/MainWindowLayout.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/FlatActivityHolder.h"
#include "Frameworks/VantryUI/ActivityData/FlatAppActivityGroupingMode.h"
#include "Frameworks/VantryUI/ActivityData/HierarchicalGroupingMode.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"
#include "Frameworks/VantryUI/Views/SegmentedControl.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class ActivityListController;
class ContainerController;
class FlatActivityListController;
class HierarchicalActivityListController;

#include <QToolButton>
class QWidget;

namespace Platform {
class DispatchQueue;
}

namespace VantryDatabase {
class PotentiallyMutableDatabase;
}

namespace VantryUI {
class ActivityListHierarchyNode;
class ActivityListViewModel;
class TimelineDataSource;
class UnfilteredActivityListViewModel;
} // namespace VantryUI

// The Activities layout of the main window: the recorded activities and time entries of the
// window's range, grouped in one of three modes chosen with modeSegment: unified (one tree of
// projects mixing both), split (four flat review cards of the app activities) and chronological
// (one tree in time order).
class DetailLayout final : public MainWindowLayoutBase {
    Q_OBJECT
public:
    using ViewControllerRef = std::shared_ptr<Platform::ViewController>;
    using OptionalSections = std::optional<std::vector<DashboardSection>>;

    enum ModeIndex { unifiedMode = 0, splitMode = 1, chronologicalMode = 2, modeCount = 3 };

    // One card of the split mode: how it groups and which inputs it takes.
    struct ReviewCard {
        VantryUI::FlatAppActivityGroupingMode grouping;
        // Whether the card drops rows below the window's duration threshold (the application
        // card only when "DetailLayout_applyDurationThresholdToApplicationList" says so).
        bool appliesDurationThreshold;
        // Longest first, of equal ones the shorter value first; else the holder's own order.
        bool longestFirstThenShorterRepresentation;
        // Made again when the ignored keywords change.
        bool followsIgnoredKeywords;
    };

    explicit DetailLayout(QObject *parent = nullptr);
    ~DetailLayout() override;

    // SidebarItem
    QString title() const override;
    QIcon tabBarIcon() const override { return m_icon; }

    // MainWindowLayout
    // "DetailLayout." and the selected grouping mode's identifier.
    QString screenName() const override;
    Rx::Observable<std::vector<DashboardSection>> sections() const override { return m_sections.asObservable(); }
    Rx::Observable<TotalVisibleDuration> totalVisibleDurationObservable() const override;
    Rx::Observable<std::vector<VantryDatabase::DateRange>> dateRangesForSelectedActivities() const override;
    void revealActivity(const QDateTime &at) override;
    bool mayShowTimeline() const override { return true; }
    bool batchCreateTaskPreviewEnabled() const override { return true; }
    QWidget *accessoryView() const override { return m_accessoryStackView; }
    void didBecomeActive() override;

    // Everything the lists are made from. The view models must be prepared: their filtered
    // lists feed the holders. The data source is read when revealing; null reveals nothing.
    struct Inputs {
        VantryDatabase::PotentiallyMutableDatabase *db = nullptr;
        Rx::Observable<VantryDatabase::DateRange> dateRange;
        const VantryUI::ActivityListViewModel *activityList = nullptr;
        const VantryUI::TimelineDataSource *timelineDataSource = nullptr;
        const VantryUI::UnfilteredActivityListViewModel *unfilteredActivityList = nullptr;
        Rx::Observable<VantryUI::ProjectSelection> selectedProjects;
        Rx::Observable<std::chrono::milliseconds> durationThreshold;
        std::shared_ptr<QWidget> header;
        std::optional<Rx::Observable<OptionalSections>> noDataSections;
        std::optional<Rx::Observable<OptionalSections>> welcomeSections;
        QWidget *window = nullptr;
        Platform::DispatchQueue *queueForLongRunningTasks = nullptr;
    };
    // Makes the holders and lists, builds the two sections and applies the selected segment.
    // Called once.
    void setUp(const Inputs &inputs);
    // Without a database: only what explains the missing data is shown.
    void setUp(const Rx::Observable<std::vector<DashboardSection>> &noDataSections);

    // One segment per grouping mode, in mode order. Owned by the layout until a window takes it.
    VantryUI::SegmentedControl *modeSegment() const { return m_modeSegment; }
    QToolButton *unifiedGroupingSettingsButton() const { return m_unifiedGroupingSettingsButton; }
    // The identifiers of the grouping modes, in segment order.
    static QStringList groupingModeIdentifiers();
    const std::array<std::shared_ptr<VantryUI::HierarchicalGroupingMode>, modeCount> &groupingModes() const { return m_groupingModes; }
    int activeGroupingMode() const { return m_activeGroupingMode; }

    // Takes the selected segment of modeSegment as the grouping mode: stores it under
    // "DetailLayout_selectedSection", switches to it, logs "DetailLayout.controllerSelected" and
    // asks the window to refresh; tells the delegate of the new screen name. The sender is not read.
    void segmentSelected(QObject *sender);
    // The unified grouping's settings, beside the settings button.
    void showUnifiedGroupingSettings();
    QWidget *unifiedGroupingSettingsPopover() const { return m_settingsPopover; }

    // The lists: the hierarchical ones per mode (none for the split mode), the four review
    // cards in card order, and the one whose selection counts now (none in the split mode
    // until a card has the focus).
    const std::array<std::shared_ptr<HierarchicalActivityListController>, modeCount> &hierarchicalActivityListControllers() const
    {
        return m_hierarchicalControllers;
    }
    const std::vector<std::shared_ptr<FlatActivityListController>> &appActivityReviewControllers() const { return m_reviewControllers; }
    FlatActivityListController *byAppController() const { return m_byAppController; }
    ActivityListController *activeController() const { return m_activeControllerVariable.value(); }
    const std::shared_ptr<ContainerController> &containerController() const { return m_containerController; }
    // Follows the focus of the window: in the split mode the focused card becomes the active list.
    void windowFirstResponderChanged(QWidget *firstResponder);

    // The rules behind the layout, kept apart so that they can be checked on their own.
    // The segment a stored "DetailLayout_selectedSection" starts with: 1 and 2 as stored, all
    // else (nothing, 0, negative, too large) the unified mode.
    static int selectedSegmentForStoredValue(std::optional<qint64> stored);
    // What the dashboard shows: the welcome sections when there are any, else the no-data ones
    // when there are any, else the current section alone (nothing without one).
    static std::vector<DashboardSection> sectionsToShow(const OptionalSections &welcome, const OptionalSections &noData,
                                                        const std::optional<DashboardSection> &current);
    static DashboardSection makeSingleCardSection(ViewControllerRef container, std::shared_ptr<QWidget> header);
    // The four cards in two rows of the golden ratio from 500 points of width on, else one a row.
    static DashboardSection makeFourCardSection(const std::vector<ViewControllerRef> &cards, std::shared_ptr<QWidget> header);
    static std::array<ReviewCard, 4> reviewCards(bool applyDurationThresholdToApplicationList);
    // The total of a tree and the kinds of record it counts.
    static TotalVisibleDuration totalVisibleDuration(const std::optional<VantryUI::ActivityTree> &tree);
    // The total of the application card of the split mode.
    static TotalVisibleDuration totalVisibleDuration(const std::optional<VantryUI::FlatActivityHolder::ActivityList> &list);
    // The node to reveal for a moment: the closest one, when strictly nearer than the limit.
    static const VantryUI::ActivityListHierarchyNode *revealTarget(const VantryUI::ActivityListHierarchyNode *root, const QDateTime &at,
                                                                   double limitSeconds, qint64 nowMs);

    // The projects the sidebar's selection stands for, with their subprojects; nothing (every
    // project) for no selection or one that holds anything but projects.
    static VantryUI::ProjectSelection projectSelection(const std::vector<VantryUI::GroupingListElement> &selection);

    static inline const QString selectedSectionKey = QStringLiteral("DetailLayout_selectedSection");
    static inline const QString applyDurationThresholdToApplicationListKey = QStringLiteral(
        "DetailLayout_applyDurationThresholdToApplicationList");
    static inline const QString includeAdditionalSettingsKey = QStringLiteral(
        "DetailLayout_showUnifiedGroupingSettings_includeAdditionalSettings");

Q_SIGNALS:
    void refreshRequested();
    // A list of the layout asks for time entries from its selection; the window answers.
    void createTasksFromSelectedActivitiesRequested(ActivityListController *sender);

private:
    void configureHierarchicalList(int mode, const Inputs &inputs);
    void configureReviewList(const ReviewCard &card, const Inputs &inputs, const Rx::Observable<bool> &active);
    Rx::Observable<bool> activeWhileModeIs(const std::function<bool(const VantryUI::HierarchicalGroupingMode *)> &test) const;
    void showHint(HierarchicalActivityListController &list);
    void connectList(ActivityListController &list);
    void updateCardVisibility();

    QIcon m_icon;
    std::array<std::shared_ptr<VantryUI::HierarchicalGroupingMode>, modeCount> m_groupingModes;
    std::array<std::shared_ptr<HierarchicalActivityListController>, modeCount> m_hierarchicalControllers;
    std::shared_ptr<ContainerController> m_containerController;
    std::vector<std::shared_ptr<FlatActivityListController>> m_reviewControllers;
    FlatActivityListController *m_byAppController = nullptr;
    QPointer<QWidget> m_accessoryStackView;
    QPointer<VantryUI::SegmentedControl> m_modeSegment;
    QPointer<QToolButton> m_unifiedGroupingSettingsButton;
    QPointer<QWidget> m_settingsPopover;
    QPointer<QWidget> m_containingWindow;
    QMetaObject::Connection m_focusConnection;
    const VantryUI::TimelineDataSource *m_timelineDataSource = nullptr;
    int m_activeGroupingMode = 0;
    bool m_isSetUp = false;
    std::optional<DashboardSection> m_singleCardSection;
    std::optional<DashboardSection> m_fourCardSection;
    Rx::BehaviorRelay<std::optional<DashboardSection>> m_currentSectionVariable{std::nullopt};
    Rx::BehaviorRelay<VantryUI::HierarchicalGroupingMode *> m_activeGroupingModeVariable{nullptr};
    Rx::BehaviorRelay<ActivityListController *> m_activeControllerVariable{nullptr};
    Rx::BehaviorRelay<std::vector<DashboardSection>> m_sections{{}};
    Rx::DisposeBag m_disposeBag;
};
