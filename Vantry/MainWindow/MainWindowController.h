#pragma once

#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"
#include "Vantry/MainWindow/SidebarViewController.h"
#include "Vantry/Dashboard/DashboardSection.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/PublishSubject.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryUI/ActivityData/DeviceSelection.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"
#include "Frameworks/VantryUI/ScreenDurationTracker.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/ObservationToken.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/Observable.h"

#include "Platform/AppKit/MenuItemValidation.h"
#include "Platform/AppKit/WindowController.h"

#include <QPointer>
#include <QRect>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ActivityListController;
class DetailLayout;
class GroupingListViewController;
class MainWindowContentViewController;
class OverviewLayout;
class ReportsLayout;
class TeamsLayout;

namespace Platform {
class Menu;
}

namespace VantryDatabase {
class ItemDurations;
}

namespace VantryUI {
class ActivityListViewModel;
class UnfilteredActivityListViewModel;
class OngoingTaskActivityManager;
class CombinedGroupingListViewModel;
class PopupHintPresenter;
class ProjectAndTimeHeaderView;
} // namespace VantryUI

// The main window: sidebar, content area and toolbar.
class MainWindowController : public Platform::WindowController, public SidebarViewControllerDelegate, public Platform::MenuItemValidation {
    Q_OBJECT
public:
    explicit MainWindowController(QObject *parent = nullptr);
    ~MainWindowController() override;

    static inline const QString hiddenLayoutIdentifiersKey = QStringLiteral("MainWindowController_hiddenLayoutIdentifiers");
    static inline const QString dateRangeKey = QStringLiteral("MainWindowControllerDateRange");
    static inline const QString displayCountKey = QStringLiteral("MainWindowController.mainWindowDisplayCount");
    static inline const QString restoresMostRecentLayoutKey = QStringLiteral("MainWindowController_restoresMostRecentLayout");
    static inline const QString mostRecentLayoutIndexKey = QStringLiteral("MainWindowController_mostRecentLayoutIndex");

    // The four layouts in their fixed order (Activities 0, Stats 1, Reports 2, Teams 3), and the
    // same without the ones the user hid, as the sidebar lists them.
    std::vector<MainWindowLayout *> allLayouts() const;
    std::vector<MainWindowLayout *> visibleLayouts() const;

    // The queue every view model of the window prepares its data on, and the one for prefetching.
    Platform::DispatchQueue &backgroundQueue() const { return *m_backgroundQueue; }
    Platform::DispatchQueue &prefetchQueue() const { return *m_prefetchQueue; }
    // Ends the window's queues: queued preparations are given up, running ones told to stop,
    // and waited for. Nothing is prepared for the window afterwards. The window going calls it.
    void stopWork();
    // The picker's range resolved to start and end dates: what the window shows. Set at load.
    const std::optional<Rx::Observable<VantryDatabase::DateRange>> &windowDateRange() const { return m_windowDateRange; }
    // The busy indicator in the toolbar.
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    // Its toolbar item, which shows and hides it.
    QAction *progressIndicatorItem() const { return m_progressIndicatorItem; }

    // The screen name time is being tracked under: the current layout's while the window is key.
    std::optional<QString> trackedScreenName() const
    {
        return m_screenDurationTracker ? std::optional(m_screenDurationTracker->screenName()) : std::nullopt;
    }
    void updateScreenDurationTracking();

    // The toolbar's timer controls. Starting and stopping go to the tracker, which owns the timer;
    // the button changes when the tracker reports the new state.
    QToolButton *addTaskActivityButton() const { return m_addTaskActivityButton; }
    QToolButton *showFiltersButton() const { return m_showFiltersButton; }
    // The filter list shown in the filters popover, and its model.
    GroupingListViewController &filterListController() const { return *m_filterListController; }
    const std::shared_ptr<VantryUI::CombinedGroupingListViewModel> &filterGroupingList() const { return m_filterGroupingList; }
    // Sets the filters button's title and image from the chosen filters.
    void updateFilterButton(const std::vector<VantryUI::GroupingListElement> &selectedFilters);
    // Shows the filter list beside the filters button; nothing while it is shown.
    void showFilters();
    QWidget *filterListPopover() const { return m_filterListPopover; }
    QToolButton *startTaskActivityButton() const { return m_startTaskActivityButton; }
    QLineEdit *searchField() const { return m_searchField; }
    QAction *toggleTimelineOrientationItem() const { return m_toggleTimelineOrientationItem; }
    VantryUI::OngoingTaskActivityManager *ongoingTaskActivityManager() const { return m_ongoingTaskActivityManager.get(); }
    void updateTimerToolbarItems();
    // What sent a command: the usage events end in "ButtonPressed", "MenuItemPressed" or "Pressed".
    enum class SenderKind { button, menuItem, other };
    static SenderKind senderKind(const QObject *sender);
    void startTaskActivity(const QObject *sender) { startTaskActivity(senderKind(sender)); }
    void startTaskActivity(SenderKind sender);
    void stopTaskActivity(const QObject *sender);
    void startOrStopTaskActivity(const QObject *sender) { startOrStopTaskActivity(senderKind(sender)); }
    void startOrStopTaskActivity(SenderKind sender);
    void addTaskActivity(const QObject *sender) { addTaskActivity(senderKind(sender)); }
    void addTaskActivity(SenderKind sender);
    void editLatestTaskActivity();
    // True, after telling the user, when no tracker runs.
    bool isTrackerAppMissing();
    // How the window learns whether a tracker runs (replaceable for tests).
    void setTrackerRunningCheck(std::function<bool()> check) { m_trackerRunning = std::move(check); }
    // Enables the toolbar items by the window's state.
    void validateToolbarItems();
    // Without its database nothing can be added or timed: the commands that need it are off, and
    // their tool tips say why. Empty: the database is open.
    void setDatabaseUnavailable(const QString &reason);
    QString databaseUnavailable() const { return m_databaseUnavailable; }
    void toggleTimelineOrientation();

    // The device filter's button and the selection it writes (stored in the preferences).
    QToolButton *deviceSelectionButton() const { return m_deviceSelectionButton; }
    const Rx::BehaviorRelay<VantryUI::DeviceSelection> &deviceSelection() const { return m_deviceSelection; }

    // Commands on what the window shows: the project rules handed the shown activities again,
    // time entries made from all of them (on the next turn of the main queue), the timeline
    // zoomed while it is shown, archived projects shown or hidden in the project list.
    void reapplyAllRules();
    void createTasksFromAllActivities();
    void zoomTimeline(bool in);
    void toggleArchivedProjectVisibilityGlobally();

    // The task-suggestions hint is due when most of a long enough total is assigned already.
    static constexpr double minimumTotalTimeToColorUnassignedItem = 30 * 60;
    static bool taskSuggestionsHintIsDue(const VantryDatabase::ItemDurations &durations);

    // The frame of a window showing the sample data: 1360 × 765, centred on the screen.
    static std::optional<QRect> sampleDataWindowFrame(const QRect &screen);
    // frame moved, and shrunk where it must be, to lie wholly within the screen's free area,
    // leaving room above it for the title bar the desktop adds.
    static QRect frameFittedOnScreen(const QRect &frame, const QRect &available);

    // Where the no-data explanation's links lead. Set before the window loads.
    void setHelpAddresses(QUrl quickStartGuide, QUrl support)
    {
        m_quickStartGuideAddress = std::move(quickStartGuide);
        m_supportAddress = std::move(support);
    }

    // The window's own menus ("View", "Go", "Timer"), shown in the menu bar before the last
    // menu of the application's.
    const std::shared_ptr<Platform::Menu> &windowMenus() const { return m_windowMenus; }
    // Platform::MenuItemValidation: enables, titles and checks the window's menu items.
    bool validateMenuItem(Platform::MenuItem &item) override;

    // SidebarViewControllerDelegate
    void layoutSelected(SidebarItem &item) override;
    void hideLayout(SidebarItem &item) override;

    // The toolbar's date-range picker; present once the window has loaded.
    CustomizedDateRangePickerView *dateRangePicker() const { return m_dateRangePicker; }
    DetailLayout &detailLayout() const { return *m_detailLayout; }
    ReportsLayout &reportsLayout() const { return *m_reportsLayout; }
    TeamsLayout &teamsLayout() const { return *m_teamsLayout; }
    // The header above the Activities and Reports dashboards: what is shown, for which days,
    // the current layout's total and its accessory view. Prepared when the window loads.
    VantryUI::ProjectAndTimeHeaderView &headerView() const { return *m_headerView; }

    // Shows the layout at a position of layoutIdentifiers(); other positions do nothing. A
    // visible layout is chosen through its sidebar row; a hidden one is shown directly with no
    // sidebar row selected.
    void selectLayout(int position);
    int currentLayoutIndex() const { return m_currentLayout; }
    // The layout chosen in the sidebar; nothing while the sidebar has no selection.
    std::optional<int> sidebarSelection() const { return m_sidebarSelection; }

    // Opens the editor of a time entry; nothing without a content area.
    void editTaskActivity(qint64 id);
    // The new-project command of the window; nothing without a content area.
    void addProject(const QObject *sender);
    // An activity list asks for time entries from its selection: they are made with the project
    // selected alone in the sidebar as suggestion (none otherwise). Other senders do nothing.
    void createTasksFromSelectedActivitiesRequested(QObject *sender);
    // The project of a sidebar selection of exactly one project; none otherwise.
    static std::optional<VantryDatabase::Project> suggestedProject(const QList<VantryUI::GroupingListElement> &selection);
    // The list the main menu's activity commands act on: the current layout's active list.
    ActivityListController *activityListForMenuCommands() const;
    // The records of the window's range, read once for the timeline, every layout's lists and
    // the project list; present once the window has loaded with a database.
    VantryUI::UnfilteredActivityListViewModel *unfilteredActivityList() const { return m_unfilteredActivityList.get(); }
    // What the window lists (filtered by search, filters and the sidebar's projects): the
    // content area's; present once the window has loaded with a database.
    VantryUI::ActivityListViewModel *activityList() const;

    // The project list in the sidebar (the content area's); null before the window loads.
    GroupingListViewController *projectListController() const;
    // Its model, fed from the shared database's holders; null without a database.
    const std::shared_ptr<VantryUI::CombinedGroupingListViewModel> &projectListModel() const { return m_projectListModel; }

    // The content area shown in the main item of the window's sidebar view, if any.
    MainWindowContentViewController *currentContentViewController() const;

    // The application's menu bar, shown in the window.
    void setMainMenu(std::shared_ptr<Platform::Menu> menu);

    // Where the welcome screen comes from: asked once, when the window loads; each view it
    // delivers replaces the one shown, and null takes it away. Set before the window loads.
    using WelcomeViewSource = std::function<Rx::Observable<std::shared_ptr<QWidget>>()>;
    void setWelcomeViewSource(WelcomeViewSource source) { m_welcomeViewSource = std::move(source); }
    // The welcome screen offered, which the Activities layout shows in place of its lists;
    // null when none is.
    QWidget *welcomeView() const { return m_welcomeView; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidBecomeKey();
    void setUpDateRange();
    void setUpNoDataExplanation();
    void setUpDetailLayout(const Rx::Observable<std::vector<DashboardSection>> &noDataSections);
    void setUpFilterList();
    void configureSidebar();
    // The right sidebar follows the current layout's settings controller.
    void setUpRightSidebar();
    // The Reports layout's data and the Teams page's observation.
    void setUpReportsAndTeamsLayouts();
    void restoreLayout();
    void frameWindowForSampleData();
    SidebarContentController *sidebarContentController() const;
    void requestDatabaseFlush();
    void configureProjectList(GroupingListViewController &list);
    void setUpDeviceFilter();
    void updateDeviceSelectionButton();
    void showDeviceMenu();
    void setUpTaskSuggestionsHint();
    bool validateActivityCommand(Platform::MenuItem &item, bool &enabled) const;
    static void showStartTimerShortcut(Platform::MenuItem &item);
    void setUpWelcomeSections();
    void setUpHeaderView();
    // The preferred minimum duration of shown activities, made once for every layout.
    Rx::Observable<std::chrono::milliseconds> durationThreshold();

    std::unique_ptr<Platform::DispatchQueue> m_backgroundQueue;
    std::unique_ptr<Platform::DispatchQueue> m_prefetchQueue;
    // Before the layouts, whose holders read them, so that they outlive them.
    std::unique_ptr<VantryUI::UnfilteredActivityListViewModel> m_unfilteredActivityList;
    // Before the layouts, whose sections and accessory views it holds.
    std::shared_ptr<VantryUI::ProjectAndTimeHeaderView> m_headerView;
    std::unique_ptr<DetailLayout> m_detailLayout;
    std::unique_ptr<OverviewLayout> m_overviewLayout;
    std::unique_ptr<ReportsLayout> m_reportsLayout;
    std::unique_ptr<TeamsLayout> m_teamsLayout;
    std::unique_ptr<Rx::BehaviorRelay<DateRangePicker::PickedDateRange>> m_presentedDateRange;
    // The explanation of an empty range, under the header.
    std::optional<Rx::Observable<std::vector<DashboardSection>>> m_noDataSections;
    // The timeline's selection, the latest always held; set once the timeline is set up.
    std::optional<Rx::Observable<std::optional<VantryDatabase::DateRange>>> m_timelineSelection;
    std::optional<Rx::Observable<std::chrono::milliseconds>> m_durationThreshold;
    // The welcome screen as the Activities layout's sections; nothing while none is offered.
    Rx::Observable<std::optional<std::vector<DashboardSection>>> m_welcomeSections =
        Rx::Observable<std::optional<std::vector<DashboardSection>>>::just(std::nullopt);
    Rx::PublishSubject<Rx::Unit> m_windowDidBecomeKeySubject;
    Rx::BehaviorRelay<int> m_hourShift{0};
    Platform::ObservationToken m_hourShiftObservation;
    std::optional<Rx::Observable<VantryDatabase::DateRange>> m_windowDateRange;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QAction> m_progressIndicatorItem;
    std::unique_ptr<VantryUI::ScreenDurationTracker> m_screenDurationTracker;
    bool m_remembersLayout = false;
    bool m_isKey = false;
    std::unique_ptr<VantryUI::OngoingTaskActivityManager> m_ongoingTaskActivityManager;
    QPointer<QToolButton> m_addTaskActivityButton;
    QPointer<QToolButton> m_startTaskActivityButton;
    QPointer<QToolButton> m_showFiltersButton;
    QPointer<QToolButton> m_deviceSelectionButton;
    Rx::BehaviorRelay<VantryUI::DeviceSelection> m_deviceSelection{VantryUI::DeviceSelection::all()};
    std::optional<Rx::Observable<std::optional<std::vector<VantryDatabase::Device>>>> m_deviceFilter;
    GroupingListViewController *m_filterListController;
    std::shared_ptr<VantryUI::CombinedGroupingListViewModel> m_filterGroupingList;
    QPointer<QWidget> m_filterListPopover;
    QPointer<QLineEdit> m_searchField;
    QPointer<QAction> m_toggleTimelineOrientationItem;
    std::function<bool()> m_trackerRunning;
    QString m_databaseUnavailable;
    QAction *m_newProjectItem = nullptr;
    QUrl m_quickStartGuideAddress;
    QUrl m_supportAddress;
    std::shared_ptr<Platform::Menu> m_windowMenus;
    QList<std::shared_ptr<Platform::MenuItem>> m_insertedMenuItems;
    void insertWindowMenus();
    QPointer<CustomizedDateRangePickerView> m_dateRangePicker;
    std::shared_ptr<Platform::Menu> m_mainMenu;
    int m_currentLayout = 0;
    std::optional<int> m_sidebarSelection = 0;
    WelcomeViewSource m_welcomeViewSource;
    QPointer<QWidget> m_welcomeView;
    std::shared_ptr<VantryUI::CombinedGroupingListViewModel> m_projectListModel;
    std::unique_ptr<VantryUI::PopupHintPresenter> m_hintPresenter;
    // Last, so its subscriptions end before the members they use go.
    Rx::DisposeBag m_disposeBag;
};
