/*
 * Builds the main window with its toolbar, sidebar and layouts, ties them to shared observable
 * values, and answers menu and toolbar commands. loadWindow makes the widgets and the controller
 * tree; windowDidLoad then wires them in a fixed order: date range and device filter first, the
 * record list that needs both next, then the lists, header, explanations and layouts fed from
 * those records. A picked range flows through m_windowDateRange to readers working on
 * m_backgroundQueue, while project and filter selections travel to the content area as predicates.
 * Layout positions count in allLayouts, sidebar rows in visibleLayouts, and the code converts
 * between the two. Subscriptions are held in m_disposeBag, which the destructor empties before it
 * takes the layouts and controllers down.
 */
#include "Vantry/MainWindow/MainWindowController.h"

#include "Vantry/ActivityLists/ActivityListController.h"
#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"
#include "Vantry/MainWindow/DatabaseFlushRequesting.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/DragTriggeredButton.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/MainWindowDateRange.h"
#include "Vantry/MainWindow/MainWindowCommands.h"
#include "Vantry/MainWindow/MainWindowEditCommands.h"
#include "Vantry/MainWindow/MainWindowToolbar.h"
#include "Vantry/MainWindow/OverviewLayout.h"
#include "Vantry/MainWindow/ReportsLayout.h"
#include "Vantry/MainWindow/TeamsLayout.h"
#include "Vantry/MainWindow/TeamsLayoutWrapperController.h"
#include "Vantry/MainWindow/SidebarViewController.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/Packages/Shortcuts/Shortcut.h"
#include "Frameworks/VantryDatabase/Entities/DevicesHolder.h"
#include "Frameworks/VantryDatabase/Mutations/UndoManager.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/ActivityData/ReapplyRulesBehavior.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/Timeline/TimelineView.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/TeamMembershipsHolder.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/ActivityData/ActivityListViewModel.h"
#include "Frameworks/VantryUI/ActivityData/UnfilteredActivityListViewModel.h"
#include "Frameworks/VantryUI/Views/BatchCreateTasksBehavior.h"
#include "Frameworks/VantryUI/Views/Markdown.h"
#include "Frameworks/VantryUI/Views/ProjectAndTimeHeaderView.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManager.h"
#include "Frameworks/VantryUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "Frameworks/VantryUI/StopOngoingActivityNotification.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/FilterGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/ProjectGroupingListViewModel.h"
#include "Frameworks/VantryUI/Views/Hint.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"

#include <QCursor>
#include <QScreen>
#include <QEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <QGuiApplication>
#include <QPainter>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabBar>
#include <QToolBar>

using namespace std::chrono_literals;

using VantryLegacy::MainAppPreferences;

// No window exists yet here. The edit commands get callbacks instead of pointers, so the focused
// widget and the undo manager are looked up when a command runs, and the answer is null while no
// window is loaded or no database is open.
MainWindowController::MainWindowController(QObject *parent)
    : Platform::WindowController(parent), m_backgroundQueue(std::make_unique<Platform::DispatchQueue>(
                                              QStringLiteral("Data processing queue"), Platform::QualityOfService::UserInitiated, 4)),
      m_prefetchQueue(std::make_unique<Platform::DispatchQueue>(QStringLiteral("Data prefetching queue"),
                                                                Platform::QualityOfService::UserInitiated, 4)),
      m_editCommands(
          std::make_unique<MainWindowEditCommands>([this]() -> QWidget * { return isWindowLoaded() ? window()->focusWidget() : nullptr; },
                                                   [this] { return windowWillReturnUndoManager(); })),
      m_headerView(std::make_shared<VantryUI::ProjectAndTimeHeaderView>()), m_detailLayout(std::make_unique<DetailLayout>()),
      m_overviewLayout(std::make_unique<OverviewLayout>()), m_reportsLayout(std::make_unique<ReportsLayout>()),
      m_teamsLayout(std::make_unique<TeamsLayout>()), m_filterListController(new GroupingListViewController(this)),
      m_filterGroupingList(std::make_shared<VantryUI::CombinedGroupingListViewModel>())
{
}

// Teardown runs from the producers to the consumers: queues, shared registrations, subscriptions,
// header, layout, controllers. Moving a step up lets something still running reach an object that
// has already gone.
MainWindowController::~MainWindowController()
{
    // The window's queues end first: what is queued for it is given up and the reads under way
    // stop at their next slice, but what still runs fills the models below and must be done
    // before they go. A re-application of rules the user asked for still runs.
    stopWork();
    // The hint queue is shared by the process, so its presenter is cleared only while it is still
    // this window's own. If another window has registered its presenter since, that one stays in
    // place.
    if (m_hintPresenter && VantryUI::HintQueue::shared().presenter() == m_hintPresenter.get())
        VantryUI::HintQueue::shared().setPresenter(nullptr);
    // The application's menu can outlive this window, so the items that insertWindowMenus put
    // there are taken out one by one and the rest of the menu is left as it was.
    if (m_mainMenu)
        for (const auto &item : m_insertedMenuItems)
            m_mainMenu->removeItem(*item);
    // The observation becomes valid in setUpDateRange, which does not run for a window that never
    // loaded; the test covers that case.
    if (m_hourShiftObservation.isValid())
        MainAppPreferences::sharedInstance().removeObserver(m_hourShiftObservation);
    // Subscriptions first: they reach into the content area and the layouts.
    m_disposeBag = Rx::DisposeBag();
    // The header is a shared object that the layouts hold as well, so dropping this controller's
    // reference need not end it. It has to be told to stop following its inputs.
    m_headerView->stopFollowing();
    // The content area holds a plain pointer to the current layout, and this controller owns the
    // layouts. Clearing it here keeps the content area from pointing at a layout that is about to
    // be destroyed.
    if (MainWindowContentViewController *content = currentContentViewController())
        content->setLayout(nullptr);
    // The controllers go before their views: the dashboard watches its views' events and must
    // not see them while they are taken down.
    setContentViewController(nullptr);
}

// Blocks the calling thread until both queues are idle. Once it returns, no queued block still
// touches the models that this controller owns, which the destructor relies on.
void MainWindowController::stopWork()
{
    // Both end before either is waited for, or one would go on taking work meanwhile.
    const std::initializer_list<Platform::DispatchQueue *> queues{m_backgroundQueue.get(), m_prefetchQueue.get()};
    // The zero wait means this loop does not linger on one queue while the other is still open;
    // the real waiting is left to the second loop.
    for (Platform::DispatchQueue *queue : queues)
        queue->shutDown(std::chrono::milliseconds(0));
    for (Platform::DispatchQueue *queue : queues)
        queue->waitUntilIdle();
}

// The order of this list is a contract: selectLayout takes an index into it, m_currentLayout and
// m_sidebarSelection store one, and the tags of the "selectMainWindowTab:" menu items are compared
// with it. Tag 2, for example, is the reports layout. The pointers are borrowed from the
// unique_ptr members.
std::vector<MainWindowLayout *> MainWindowController::allLayouts() const
{
    // Inserting a layout anywhere but at the end shifts the positions after it, and the menu tags
    // have to shift with them.
    return {m_detailLayout.get(), m_overviewLayout.get(), m_reportsLayout.get(), m_teamsLayout.get()};
}

// Keeps the order of allLayouts and leaves out the hidden ones, so an index into the result is a
// sidebar row and not a layout position. With the overview layout hidden, the reports layout is
// position 2 but row 1.
std::vector<MainWindowLayout *> MainWindowController::visibleLayouts() const
{
    // Read from the preferences at each call, so a layout hidden a moment ago is already missing
    // from the next result. With nothing stored, no layout counts as hidden.
    const QStringList hidden = MainAppPreferences::sharedInstance().getStringArray(hiddenLayoutIdentifiersKey).value_or(QStringList());
    std::vector<MainWindowLayout *> visible;
    for (MainWindowLayout *layout : allLayouts())
        if (!hidden.contains(layout->layoutIdentifier()))
            visible.push_back(layout);
    return visible;
}

// Creates the widgets and the controller tree and connects the buttons, but binds no data; that is
// left to windowDidLoad. Several object names set here are looked up again later and work as keys,
// not just as labels.
void MainWindowController::loadWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    window->setWindowTitle(QStringLiteral("Vantry"));
    window->resize(1100, 720);
    window->setMinimumSize(640, 420);

    auto *toolbar = new QToolBar(window);
    // updateTimerToolbarItems and updateDeviceSelectionButton find the toolbar by this name. If
    // the name changed here alone, their findChild calls would return null and they would skip
    // their toolbar work silently.
    toolbar->setObjectName(QStringLiteral("MainWindowToolbar"));
    toolbar->setMovable(false);
    m_dateRangePicker = new CustomizedDateRangePickerView(toolbar);
    m_dateRangePicker->setObjectName(QStringLiteral("dateRangePicker"));
    toolbar->addWidget(m_dateRangePicker);
    m_progressIndicator = new QProgressBar(toolbar);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setAccessibleName(VTR("Loading", "Main Window: Toolbar: Accessibility title of the busy indicator."));
    // A range from 0 to 0 turns a QProgressBar into a busy indicator that moves without showing a
    // percentage.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMaximumWidth(60);
    // A toolbar shows and hides its widgets through their actions.
    m_progressIndicatorItem = toolbar->addWidget(m_progressIndicator);
    m_progressIndicatorItem->setObjectName(QStringLiteral("progressIndicatorItem"));
    // Starts hidden; the busy indicator set up in setUpDateRange shows it when there is unfinished
    // work on the background queue.
    m_progressIndicatorItem->setVisible(false);
    QAction *newProject = toolbar->addAction(Platform::SymbolImage::named(QStringLiteral("folder.badge.plus")).icon(),
                                             VTR("New Project", "Main Window: Toolbar: Title of the new-project button."));
    newProject->setObjectName(QStringLiteral("newProjectItem"));
    newProject->setToolTip(newProject->text());
    m_newProjectItem = newProject;
    connect(newProject, &QAction::triggered, this, [this, newProject] { addProject(newProject); });

    m_addTaskActivityButton = new QToolButton(toolbar);
    m_addTaskActivityButton->setObjectName(QStringLiteral("addTaskActivityButton"));
    m_addTaskActivityButton->setText(VTR("Add Time Entry", "Main Window: Toolbar: Title of the add-time-entry button."));
    connect(m_addTaskActivityButton, &QToolButton::clicked, this, [this] {
        // Option-click (Alt here) edits the latest entry instead.
        if (QGuiApplication::keyboardModifiers() & Qt::AltModifier)
            editLatestTaskActivity();
        else
            addTaskActivity(m_addTaskActivityButton);
    });
    toolbar->addWidget(m_addTaskActivityButton);
    m_startTaskActivityButton = new QToolButton(toolbar);
    m_startTaskActivityButton->setObjectName(QStringLiteral("startTaskActivityButton"));
    connect(m_startTaskActivityButton, &QToolButton::clicked, this, [this] {
        // The "timerAction" property is written by updateTimerToolbarItems together with the icon
        // and the title, so a click does what the button showed last. While the property is unset
        // it reads as an empty string, and the click starts a timer.
        if (m_startTaskActivityButton->property("timerAction").toString() == QLatin1String("stop"))
            stopTaskActivity(m_startTaskActivityButton);
        else
            startTaskActivity(m_startTaskActivityButton);
    });
    toolbar->addWidget(m_startTaskActivityButton);

    auto *showFilters = new DragTriggeredButton(toolbar);
    // A filter dragged onto the button opens the popover, where it can be dropped.
    showFilters->registerForDraggedTypes(VantryUI::FilterGroupingListViewModel::supportedDragTypes());
    m_showFiltersButton = showFilters;
    m_showFiltersButton->setObjectName(QStringLiteral("showFiltersButton"));
    m_showFiltersButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_showFiltersButton, &QToolButton::clicked, this, &MainWindowController::showFilters);
    toolbar->addWidget(m_showFiltersButton);
    // An empty selection gives the button its title and icon before setUpFilterList has subscribed
    // to the real selection.
    updateFilterButton({});

    m_deviceSelectionButton = new QToolButton(toolbar);
    m_deviceSelectionButton->setObjectName(QStringLiteral("deviceSelectionButton"));
    m_deviceSelectionButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(m_deviceSelectionButton, &QToolButton::clicked, this, &MainWindowController::showDeviceMenu);
    // The name goes on the action that addWidget returns, not on the button.
    // updateDeviceSelectionButton searches the toolbar's actions for it, because visibility is set
    // on the action.
    toolbar->addWidget(m_deviceSelectionButton)->setObjectName(QStringLiteral("deviceSelectionItem"));

    m_toggleTimelineOrientationItem = toolbar->addAction(
        VTR("Timeline Orientation", "Main Window: Toolbar: Title of the timeline orientation toggle."));
    m_toggleTimelineOrientationItem->setObjectName(QStringLiteral("info.norvaxel.Vantry2.timelineOrientationToggleItem"));
    connect(m_toggleTimelineOrientationItem, &QAction::triggered, this, &MainWindowController::toggleTimelineOrientation);

    auto *spacer = new QWidget(toolbar);
    // This empty widget takes up the spare width and so pushes the search field to the far end of
    // the toolbar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_searchField = new QLineEdit(toolbar);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(VTR("Search", "Main Window: Toolbar: Placeholder of the search field."));
    m_searchField->setAccessibleName(VTR("Search", "Main Window: Toolbar: Placeholder of the search field."));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setFixedWidth(200);
    // Escape empties the field, as cancelling a search does.
    auto *cancelSearch = new QAction(m_searchField);
    cancelSearch->setObjectName(QStringLiteral("cancelSearch"));
    cancelSearch->setShortcut(QKeySequence(Qt::Key_Escape));
    // Limited to the widget, so Escape clears the text only while the search field itself has the
    // focus and keeps its usual meaning elsewhere in the window.
    cancelSearch->setShortcutContext(Qt::WidgetShortcut);
    connect(cancelSearch, &QAction::triggered, m_searchField, &QLineEdit::clear);
    m_searchField->addAction(cancelSearch);
    toolbar->addWidget(m_searchField);
    window->addToolBar(Qt::TopToolBarArea, toolbar);

    // The window's content controller is the sidebar, and the content area hangs below it as the
    // main item. currentContentViewController walks the same two steps back, so a change to this
    // nesting has to be made there too.
    auto *sidebar = new SidebarViewController;
    auto *content = new MainWindowContentViewController;
    sidebar->setMainItemViewController(content);
    content->setMainWindowController(this);
    // Named before the window is set: setting it finishes loading, which restores the frame and
    // then fits it onto the screen.
    setFrameAutosaveName(QString::fromLatin1(metaObject()->className()));
    setWindow(window);
    setContentViewController(sidebar);
    m_windowMenus = MainWindowCommands::makeMenus(*this);
    insertWindowMenus();
    // With an application menu, insertWindowMenus has just added this window's menus to it, so
    // attaching the one menu shows both. Without one, the window's own menus fill the menu bar
    // until setMainMenu supplies an application menu.
    if (m_mainMenu)
        m_mainMenu->attachToMenuBar(window->menuBar());
    else
        m_windowMenus->attachToMenuBar(window->menuBar());
}

// Gives the list a new combined model whose children are rebuilt when the projects or the team
// memberships change. Does nothing without a database or a content area, and m_projectListModel
// then stays null, which the other set-up methods test for.
void MainWindowController::configureProjectList(GroupingListViewController &list)
{
    // The database is reached through a raw pointer below, taken from the shared wrapper's own
    // object; this method does not own it.
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    MainWindowContentViewController *content = currentContentViewController();
    if (!wrapper || !content)
        return;
    VantryDatabase::PotentiallyMutableDatabase *db = &wrapper->db();
    m_projectListModel = std::make_shared<VantryUI::CombinedGroupingListViewModel>();
    // The rows' durations and time entries are the range's, as the content area reads them.
    const auto durations = content->totalDurations() ? *content->totalDurations() : Rx::Observable<VantryDatabase::ItemDurations>::never();
    // The two fallbacks differ: missing durations give a sequence that never emits, while missing
    // time entries give a single null list.
    const auto tasks = content->unfilteredActivityList() ? content->unfilteredActivityList()->normalTaskActivities().asObservable()
                                                         : Rx::Observable<VantryUI::TaskActivityList>::just(nullptr);
    // The subscription lives as long as m_disposeBag, so it holds the model weakly. If this method
    // runs again and replaces the model, the older subscription finds null and does nothing.
    std::weak_ptr<VantryUI::CombinedGroupingListViewModel> model = m_projectListModel;
    Rx::combineLatest(db->combinedProjectsHolderRelay().asObservable(), db->teamMembershipsHolderRelay().asObservable(), false)
        .subscribe([model, db, durations, tasks](const auto &holders) {
            if (const auto strong = model.lock())
                strong->setViewModels(
                    VantryUI::ProjectGroupingListViewModel::makeAll(db, std::get<0>(holders), std::get<1>(holders), durations, tasks));
        })
        .disposed(m_disposeBag);
    list.configure(db, m_projectListModel, content->hasFinishedLoadingActivitiesRelay().asObservable(),
                   GroupingListViewController::ContentType::projects, content->reapplyRulesBehavior(), QStringLiteral("TaskList"), false);
    // Passes the predicate of the project model on to the content area. setUpFilterList does the
    // same for filterPredicate, so projects and filters arrive there as two separate inputs.
    m_projectListModel->observablePredicate().bind(content->projectPredicate()).disposed(m_disposeBag);
}

// The controller belongs to the content area. The result is null until the sidebar and the content
// area are in place, so callers have to test it.
GroupingListViewController *MainWindowController::projectListController() const
{
    MainWindowContentViewController *content = currentContentViewController();
    return content ? &content->projectListController() : nullptr;
}

// Wires the finished window. The steps depend on one another: later ones read members that earlier
// ones fill, such as m_windowDateRange, m_deviceFilter, m_unfilteredActivityList,
// m_projectListModel, m_welcomeSections and m_noDataSections. Most steps return quietly when an
// input is missing, so a wrong order shows up as an empty area rather than an error.
void MainWindowController::windowDidLoad()
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    // Counted before the wiring below, because setUpNoDataExplanation reads the count. The first
    // window ever sees 1 there, and the next one sees 2.
    preferences.set(preferences.getInt(displayCountKey).value_or(0) + 1, displayCountKey);
    // Routes the window's activate and deactivate events to eventFilter, which maintains m_isKey
    // from them.
    window()->installEventFilter(this);
    // Hints of the lists point into this window.
    if (!m_hintPresenter)
        m_hintPresenter = std::make_unique<VantryUI::PopupHintPresenter>();
    // The queue gets a raw pointer to a presenter that this controller owns, which is why the
    // destructor takes it back.
    VantryUI::HintQueue::shared().setPresenter(m_hintPresenter.get());
    MainWindowContentViewController *content = currentContentViewController();
    // Without a picker or a content area none of the wiring happens; the window still gets its
    // frame at the end.
    if (m_dateRangePicker && content) {
        // The record list below dereferences both m_windowDateRange and m_deviceFilter, so these
        // two calls have to come before it.
        setUpDateRange();
        setUpDeviceFilter();
        // The timeline and lists take the window's range and queue; without a database the
        // window stays as it was made.
        if (const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance()) {
            // The one read of the range's records: the timeline, the lists of every layout,
            // the project list and the reports all take theirs from it.
            m_unfilteredActivityList = std::make_unique<VantryUI::UnfilteredActivityListViewModel>(
                wrapper->db(), *m_windowDateRange, *m_deviceFilter, *m_backgroundQueue, m_prefetchQueue.get());
            content->setUpTimeline(wrapper->db(), *m_windowDateRange, *m_unfilteredActivityList, *m_backgroundQueue, *m_deviceFilter);
            // Runs after setUpTimeline, which hands the record list to the content area, because
            // configureProjectList asks the content area for its durations and its unfiltered
            // list.
            configureProjectList(content->projectListController());
            setUpTaskSuggestionsHint();
        }
        // setUpFilterList reads the record list and setUpHeaderView reads the project model, so
        // both follow the block above. setUpWelcomeSections must come before
        // setUpNoDataExplanation, which ends in setUpDetailLayout and combines m_welcomeSections
        // there.
        setUpFilterList();
        setUpHeaderView();
        setUpWelcomeSections();
        setUpNoDataExplanation();
        if (const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance())
            m_ongoingTaskActivityManager = std::make_unique<VantryUI::OngoingTaskActivityManager>(
                wrapper->db(), VantryUI::OngoingTaskActivityManager::Mode::mainApplication);
        // Called once after the manager exists, so that a timer already running shows from the
        // start. The two registrations below repeat the call when an entry or the running state
        // changes.
        updateTimerToolbarItems();
        // A rename or a move of the running entry shows at once, whoever made it: this window,
        // another one, or the tracker through the database file.
        if (const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance())
            wrapper->db()
                .observeNotifications({VantryDatabase::TaskActivity::DidChangePropertiesNotification})
                .subscribe([weak = QPointer(this)](const Rx::Unit &) {
                    if (weak)
                        weak->updateTimerToolbarItems();
                })
                .disposed(m_disposeBag);
        Platform::DistributedNotificationCenter::defaultCenter().addObserver(
            VantryUI::OngoingTaskActivityManagerUpdatedNotification::notificationName, this,
            [this](const auto &...) { updateTimerToolbarItems(); });
        // An emptied field is passed on as no value instead of an empty string, so the content
        // area can tell "no search" from a search text.
        connect(m_searchField, &QLineEdit::textChanged, this, [content = QPointer(content)](const QString &text) {
            if (content)
                content->searchQuery().accept(text.isEmpty() ? std::nullopt : std::optional(text));
        });
        // The window is titled after the layout it shows.
        content->layoutVariable()
            .asObservable()
            .subscribe([window = QPointer(window())](MainWindowLayout *layout) {
                // A null layout leaves the title as it was, so the title does not change while the
                // layout is cleared during teardown.
                if (window && layout)
                    window->setWindowTitle(layout->title());
            })
            .disposed(m_disposeBag);
        content->timelineOrientation()
            .asObservable()
            .subscribe([this](VantryUI::TimelineOrientation orientation) {
                // The icon shows the orientation that a click would switch to: while the timeline
                // is horizontal, the button carries the vertical symbol.
                if (m_toggleTimelineOrientationItem)
                    m_toggleTimelineOrientationItem->setIcon(
                        Platform::SymbolImage::named(orientation == VantryUI::TimelineOrientation::horizontal
                                                         ? QStringLiteral("timeline.orientation.vertical")
                                                         : QStringLiteral("timeline.orientation.horizontal"))
                            .icon());
            })
            .disposed(m_disposeBag);
        // Reads the m_noDataSections that setUpNoDataExplanation stored, so it cannot move above
        // that call.
        setUpReportsAndTeamsLayouts();
        // Fills the sidebar's rows, which restoreLayout needs in order to select one of them.
        configureSidebar();
        setUpRightSidebar();
        // The starting layout has to be set explicitly, because restoreLayout does nothing for a
        // stored row of 0 or one that is out of range.
        content->setLayout(m_detailLayout.get());
        // m_remembersLayout is still false at this point, so a row selected while restoring is
        // shown but not written back to the preferences.
        restoreLayout();
        frameWindowForSampleData();
        // From now on a chosen layout is the one the next window opens with.
        m_remembersLayout = true;
    }
    // The first frame lies on the screen: a saved one is pulled onto it, and without one the
    // window starts in the middle.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        QRect frame = window()->geometry();
        if (!Platform::WindowController::savedFrame(frameAutosaveName()))
            frame.moveCenter(available.center());
        // Applies to a restored frame and a centred one alike, so a frame saved on a larger or
        // since removed screen ends up within the primary screen.
        window()->setGeometry(frameFittedOnScreen(frame, available));
    }
}

// Centres a 1360 by 765 frame on the screen. On 1920 by 1080 at the origin that gives x 280 and y
// 157, from 157.5 rounded down. An invalid rectangle gives no frame.
std::optional<QRect> MainWindowController::sampleDataWindowFrame(const QRect &screen)
{
    if (!screen.isValid())
        return std::nullopt;
    // The size is not reduced for a small screen. On 1280 by 720 the corner becomes (-40, -23),
    // floor rounding -22.5 down where a cast alone would give -22; the caller passes the result
    // through frameFittedOnScreen.
    const QSize size(1360, 765);
    return QRect(screen.x() + int(std::floor((screen.width() - size.width()) / 2.0)),
                 screen.y() + int(std::floor((screen.height() - size.height()) / 2.0)), size.width(), size.height());
}

// Shrinks a frame to the available area if needed, then moves it by the least amount that brings
// it inside. For the 1360 by 765 frame at (3, 1) on an available area of 1366 by 768, the result
// is 1360 by 736 at (3, 32). An invalid frame comes back unchanged.
QRect MainWindowController::frameFittedOnScreen(const QRect &frame, const QRect &available)
{
    constexpr int titleBarAllowance = 32;
    // Keeps a strip free at the top for the title bar, since the frame handled here is the
    // content's and the title bar sits above it. The strip is 32 high, or a quarter of the height
    // on areas lower than 128: a height of 100 reserves 25.
    const QRect area = available.adjusted(0, std::min(titleBarAllowance, available.height() / 4), 0, 0);
    if (!frame.isValid() || !area.isValid())
        return frame;
    // The size is bounded first. std::clamp requires its lower limit not to exceed its upper one,
    // and that holds below only because the frame is now no larger than the area.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    // QRect's right() is left + width - 1, hence the + 1. With left 0, right 1365 and a frame 1360
    // wide, the largest left edge is 1365 - 1360 + 1 = 6. The same goes for bottom() in the next
    // step.
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
}

void MainWindowController::frameWindowForSampleData()
{
    // The sample data is shown at the size it was made for, in the middle of the main screen.
    if (!VantryUI::DatabaseWrapper::usingSampleData() || !QGuiApplication::primaryScreen())
        return;
    // Deferred to a later turn of the main queue, because windowDidLoad sets the window's geometry
    // after calling this method and would overwrite a size set right away. The window or the
    // screen may be gone by the time the block runs, so both are tested again.
    Platform::DispatchQueue::main().async([weak = QPointer(this)] {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!weak || !weak->isWindowLoaded() || !screen)
            return;
        // Centred on the whole screen, then fitted into the part that panels and docks leave free.
        if (const auto frame = sampleDataWindowFrame(screen->geometry())) {
            const QRect fitted = frameFittedOnScreen(*frame, screen->availableGeometry());
            // The frame's corner, the content's size.
            weak->window()->resize(fitted.size());
            weak->window()->move(fitted.topLeft());
        }
    });
}

// Sets up the path of the range: the hour shift goes into the picker, the picker's changes into
// pickerRange, and pickerRange together with activation, day changes and the hour shift into
// m_windowDateRange. The statements are in dependency order, as each stage takes its starting
// value from the one before.
void MainWindowController::setUpDateRange()
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    m_hourShift.accept(preferences.hourShift());
    // The returned observation is kept so that the destructor can remove it. A removed preference
    // arrives without a value and counts as a shift of 0.
    m_hourShiftObservation = preferences.observe(
        VantryLegacy::MainAppPreferences::Settings::hourShift.key, this,
        [this](const std::optional<QVariant> &value) { m_hourShift.accept(value ? value->toInt() : 0); });
    // The picker makes new ranges with the hour shift, and the range shown takes it on.
    m_hourShift.asObservable()
        .distinctUntilChanged()
        .subscribe([picker = m_dateRangePicker](int hourShift) {
            // The captured picker can be null once the toolbar has been destroyed, while this
            // subscription lasts until the dispose bag goes.
            if (!picker)
                return;
            picker->setHourShift(hourShift);
            // The shown range is set again with the new shift, which sends it down the same path
            // as a range the user picked.
            picker->setDateRange(MainWindowDateRange::withHourShift(picker->dateRange(), hourShift));
        })
        .disposed(m_disposeBag);

    // Must come before pickerRange is created, because that relay starts with whatever range the
    // picker holds at that moment.
    m_dateRangePicker->setDateRange(MainWindowDateRange::initial(m_hourShift.value()));
    QPointer<CustomizedDateRangePickerView> picker = m_dateRangePicker;
    auto pickerRange = Rx::BehaviorRelay<DateRangePicker::PickedDateRange>(picker->dateRange());
    // The lambda captures the relay by value, so the connection keeps working after this local
    // variable goes out of scope. The range sequence built below draws on the same relay.
    connect(picker, &CustomizedDateRangePickerView::dateRangeChanged, this,
            [pickerRange](const DateRangePicker::PickedDateRange &range) { pickerRange.accept(range); });
    // Work for the previous range is given up before the new one is stored, and before the new
    // range's work is queued. A value that stands for the same start and end (the same week
    // picked another way) brings no new work, so what is queued for it stays.
    auto lastBounds = std::make_shared<std::optional<std::pair<QDateTime, QDateTime>>>();
    // Subscribed ahead of m_windowDateRange below, and the order matters: the cancellation is
    // meant for the old range's work and must not hit work that the new range has just queued.
    // lastBounds starts empty, so the first value counts as a change.
    pickerRange.asObservable()
        .subscribe([this, lastBounds](const DateRangePicker::PickedDateRange &range) {
            // Compared by the start and end the range has right now in the system time zone, not
            // by how it was picked. Two different picks that resolve to the same pair of times
            // therefore leave the queue alone.
            const auto bounds = range.bounds(Platform::Scheduler::shared().now(), QTimeZone::systemTimeZone());
            if (*lastBounds != bounds)
                m_backgroundQueue->cancelAll();
            *lastBounds = bounds;
            // The preference is written even when the bounds are unchanged, since another way of
            // picking the same days is still a different choice to remember.
            MainAppPreferences::sharedInstance().set(range.encode(), dateRangeKey);
        })
        .disposed(m_disposeBag);
    // Besides the pick itself, activation of the window, a change of day and the hour shift can
    // make the range resolve anew, so a range relative to today moves on without a new pick.
    m_windowDateRange = MainWindowDateRange::resolved(
                            pickerRange.asObservable(), m_windowDidBecomeKeySubject.asObservable(),
                            MainWindowDateRange::dayChanges(QTimeZone::systemTimeZone(), MainWindowDateRange::wallClock()),
                            m_hourShift.asObservable().distinctUntilChanged())
                            .shareReplay(1);
    // This subscription ignores its values. It holds the shared sequence active for the life of
    // the window, so a layout set up later gets the latest range at once.
    m_windowDateRange->subscribe().disposed(m_disposeBag);

    // Watches the background queue alone; work on the prefetch queue does not show the busy
    // indicator.
    MainWindowDateRange::busyIndicator(MainWindowDateRange::unfinishedWork(*m_backgroundQueue))
        .subscribe([item = m_progressIndicatorItem](bool busy) {
            if (item)
                item->setVisible(busy);
        })
        .disposed(m_disposeBag);
}

namespace {
// One full-size section of a view, as the layouts show an explanation in place of their cards.
std::vector<DashboardSection> sectionsOf(const std::shared_ptr<QWidget> &view)
{
    // A missing view gives no sections at all, which callers treat as having nothing to show.
    if (!view)
        return {};
    DashboardSection::Item item{DashboardSection::Item::Kind::simpleView(view),
                                DashboardSection::Item::WidthSizingMode::fill(1, std::numeric_limits<double>::max(), 1),
                                DashboardSection::Item::HeightSizingMode::fractionOfContainer(1, 0), false};
    DashboardSection section;
    section.items.push_back(std::move(item));
    return {std::move(section)};
}

// Nothing for no sections, as the Activities layout takes the explanations.
DetailLayout::OptionalSections optionalSections(const std::vector<DashboardSection> &sections)
{
    return sections.empty() ? DetailLayout::OptionalSections() : DetailLayout::OptionalSections(sections);
}
} // namespace

// Fills m_welcomeSections, which setUpDetailLayout combines with the no-data explanation. Without
// a m_welcomeViewSource the sequence holds a single null view, which maps to no sections, so the
// combination still has a value to work with.
void MainWindowController::setUpWelcomeSections()
{
    // Asked once; the Activities layout shows the latest view offered in place of its lists,
    // so the other layouts stay reachable on the first launches.
    const auto offered = (m_welcomeViewSource ? m_welcomeViewSource() : Rx::Observable<std::shared_ptr<QWidget>>::just(nullptr))
                             .distinctUntilChanged()
                             .shareReplay(1);
    QPointer<MainWindowController> weak(this);
    offered
        .subscribe([weak](const std::shared_ptr<QWidget> &view) {
            // Records the view currently offered. An offer of null resets the member as well, so
            // it does not keep naming a screen that has been withdrawn.
            if (weak)
                weak->m_welcomeView = view.get();
        })
        .disposed(m_disposeBag);
    m_welcomeSections = offered
                            .map([](const std::shared_ptr<QWidget> &view) {
                                return view ? DetailLayout::OptionalSections(sectionsOf(view)) : DetailLayout::OptionalSections();
                            })
                            .shareReplay(1);
    // Holds the shared sequence so that later subscribers get the mapped sections already made
    // instead of having the view wrapped again.
    m_welcomeSections.subscribe().disposed(m_disposeBag);
}

// Builds the filter list's model from the database's filters and publishes two results: the
// selection, which updates the toolbar button and the analytics, and the predicate, which goes to
// the content area. Without a database or content area nothing is configured and the button keeps
// its empty state.
void MainWindowController::setUpFilterList()
{
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    MainWindowContentViewController *content = currentContentViewController();
    if (!wrapper || !content)
        return;
    VantryDatabase::PotentiallyMutableDatabase *db = &wrapper->db();
    std::weak_ptr<VantryUI::CombinedGroupingListViewModel> model = m_filterGroupingList;
    const auto visible = m_filterListController->visible().asObservable();
    // Captured as a raw pointer by the subscription below. The queue is a member of this
    // controller, and the destructor empties the dispose bag before members are destroyed, so the
    // pointer stays valid for as long as the subscription exists.
    Platform::DispatchQueue *queue = m_backgroundQueue.get();
    // Each filter shows the time of the range's records it keeps.
    const auto activities = m_unfilteredActivityList ? m_unfilteredActivityList->normalAppActivities().asObservable()
                                                     : Rx::Observable<VantryUI::AppActivityList>::just(nullptr);
    const auto tasks = m_unfilteredActivityList ? m_unfilteredActivityList->normalTaskActivities().asObservable()
                                                : Rx::Observable<VantryUI::TaskActivityList>::just(nullptr);
    const auto range = m_unfilteredActivityList ? m_unfilteredActivityList->dateRangeOfActivities().asObservable()
                                                : Rx::Observable<std::optional<VantryDatabase::DateRange>>::just(std::nullopt);
    // The relay can hold null, which is skipped, so the model keeps its present contents instead
    // of being cleared. A later holder replaces the single filter view model with a new one.
    db->filtersHolderRelay()
        .asObservable()
        .filter([](const auto &holder) { return bool(holder); })
        .subscribe(
            [model, db, activities, tasks, range, visible, queue](const std::shared_ptr<const VantryDatabase::FiltersHolder> &holder) {
                if (const auto strong = model.lock())
                    strong->setViewModels(
                        {std::make_shared<VantryUI::FilterGroupingListViewModel>(db, holder, activities, visible, *queue, tasks, range)});
            })
        .disposed(m_disposeBag);
    m_filterListController->configure(db, m_filterGroupingList, content->hasFinishedLoadingActivitiesRelay().asObservable(),
                                      GroupingListViewController::ContentType::filters, nullptr, QStringLiteral("FilterList"), true);
    m_filterGroupingList->selectedElements()
        .asObservable()
        .subscribe([this](const std::vector<VantryUI::GroupingListElement> &selected) { updateFilterButton(selected); })
        .disposed(m_disposeBag);
    // Logs changes by identifier only: a selection whose elements were rebuilt but name the same
    // filters is not logged again. The skipped first value is the selection found on subscribing,
    // not a choice made by the user.
    m_filterGroupingList->selectedElements()
        .asObservable()
        .map(&FilterSelectionEvents::identifiers)
        .distinctUntilChanged()
        .skip(1)
        .subscribe(&FilterSelectionEvents::log)
        .disposed(m_disposeBag);
    m_filterGroupingList->observablePredicate().bind(content->filterPredicate()).disposed(m_disposeBag);
}

// Shows the selection on the button, in bold while filters are active. loadWindow calls it with an
// empty list, and the subscription in setUpFilterList with the real selection.
void MainWindowController::updateFilterButton(const std::vector<VantryUI::GroupingListElement> &selectedFilters)
{
    if (!m_showFiltersButton)
        return;
    const FiltersButtonState state = FiltersButtonState::make(selectedFilters);
    m_showFiltersButton->setText(state.title);
    m_showFiltersButton->setAccessibleName(state.title);
    m_showFiltersButton->setToolTip(state.title);
    m_showFiltersButton->setIcon(Platform::SymbolImage::named(state.imageName).icon());
    QFont font = m_showFiltersButton->font();
    font.setBold(state.active);
    m_showFiltersButton->setFont(font);
}

// Opens the filter list below its button. The popover is built on first use and reused afterwards,
// so the list keeps its state between openings.
void MainWindowController::showFilters()
{
    if (m_filterListPopover && m_filterListPopover->isVisible())
        return;
    // Without the button the window itself serves as the anchor, and with neither there is no
    // place to show the popover, so the method returns before it logs the event.
    QWidget *anchor = m_showFiltersButton ? static_cast<QWidget *>(m_showFiltersButton) : (isWindowLoaded() ? window() : nullptr);
    if (!anchor)
        return;
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.showFilters"), {}, false);
    if (!m_filterListPopover) {
        // Closes on a click elsewhere, as a transient popover does; the list stays the window's.
        auto *popover = new QWidget(window(), Qt::Popup);
        popover->setObjectName(QStringLiteral("filterListPopover"));
        popover->setAccessibleName(VTR("Filters", "Main Window: Accessibility title of the filters popover."));
        auto *layout = new QVBoxLayout(popover);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the view to the layout makes it a child of the popover widget, although
        // m_filterListController remains its controller.
        layout->addWidget(m_filterListController->view());
        popover->resize(280, 360);
        m_filterListPopover = popover;
    }
    // Placed anew at each opening, since the window may have moved. The point is the anchor's
    // lower left corner in screen coordinates.
    m_filterListPopover->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    m_filterListPopover->show();
}

// Turns the content area's reason for showing nothing into dashboard sections and hands them on in
// two forms: without a header to the overview layout, and with one to the Activities and Reports
// layouts. Both paths end in setUpDetailLayout, so that layout is set up with or without an
// explanation.
void MainWindowController::setUpNoDataExplanation()
{
    MainWindowContentViewController *content = currentContentViewController();
    if (!content || !content->noDataExplanation()) {
        // Without the records there is nothing to explain; the welcome screen still shows.
        setUpDetailLayout(Rx::Observable<std::vector<DashboardSection>>::just({}));
        return;
    }
    // One container serves for every reason; only its label's text changes. The label is a child
    // of the container, and the mapping lambda below captures both, so the raw label pointer is
    // valid whenever that lambda runs.
    auto container = std::make_shared<QWidget>();
    container->setObjectName(QStringLiteral("noDataView"));
    auto *layout = new QVBoxLayout(container.get());
    auto *label = new VantryUI::TextFieldWithLinkSupport(container.get());
    label->setObjectName(QStringLiteral("noDataLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addStretch(1);
    layout->addWidget(label, 0, Qt::AlignCenter);
    layout->addStretch(1);
    Rx::Observable<std::optional<NoDataExplanation>> explanation = *content->noDataExplanation();
    // The first window ever waits for the first answer; later ones start with none.
    if (MainAppPreferences::sharedInstance().getInt(displayCountKey).value_or(0) >= 2)
        explanation = explanation.startWith(std::nullopt);
    const QUrl guide = m_quickStartGuideAddress;
    const QUrl support = m_supportAddress;
    // The mapping has a side effect, as it rewrites the shared label. Dropping equal reasons and
    // sharing the result mean the label is written once per change, however many layouts
    // subscribe.
    const auto sections = explanation.distinctUntilChanged()
                              .map([container, label, guide, support](const std::optional<NoDataExplanation> &reason) {
                                  if (!reason)
                                      return std::vector<DashboardSection>();
                                  const auto text = reason->text(guide);
                                  label->setSupportLink(support, text.linkText);
                                  label->setMarkdown(text.markdown());
                                  // The accessible name is the text with its Markdown marks
                                  // removed, so a screen reader does not read them out.
                                  label->setAccessibleName(VantryUI::markdownPlainText(text.markdown()));
                                  return sectionsOf(container);
                              })
                              .shareReplay(1);
    sections.subscribe().disposed(m_disposeBag);
    // The Activities and Reports layouts explain under the header, so that the range and the
    // layout's controls stay in reach; the Stats layout has no header.
    const auto sectionsWithHeader = sections
                                        .map([header = m_headerView](std::vector<DashboardSection> shown) {
                                            // The vector was taken by value, so the header is set
                                            // on a copy and the plain sections that the overview
                                            // layout receives stay without one.
                                            for (DashboardSection &section : shown)
                                                section.header = header;
                                            return shown;
                                        })
                                        .shareReplay(1);
    sectionsWithHeader.subscribe().disposed(m_disposeBag);
    // Kept for setUpReportsAndTeamsLayouts, which runs later. After the early return above it
    // stays unset, and the reports layout then gets an empty list of sections.
    m_noDataSections = sectionsWithHeader;
    if (const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance(); wrapper && m_windowDateRange && m_unfilteredActivityList) {
        const auto selectedProjects = m_projectListModel ? m_projectListModel->selectedElements().asObservable()
                                                         : Rx::Observable<std::vector<VantryUI::GroupingListElement>>::just({});
        // The overview layout takes the sections without the header, and it is set up only when
        // the database, the range and the record list are all present.
        m_overviewLayout->setUp(wrapper->db(), this, *m_windowDateRange, content->activityList(), *m_unfilteredActivityList,
                                selectedProjects.map(&OverviewLayout::projectSelection), sections, window(), *m_backgroundQueue);
    }
    setUpDetailLayout(sectionsWithHeader);
}

// Built on the first call and shared afterwards, so the detail and reports layouts work with one
// threshold and the preference is observed once.
Rx::Observable<std::chrono::milliseconds> MainWindowController::durationThreshold()
{
    if (!m_durationThreshold) {
        MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
        // The relay is held through a shared pointer because it has to outlast this call: both the
        // preference observer and the mapping below capture it, the mapping for that purpose
        // alone.
        auto threshold = std::make_shared<Rx::BehaviorRelay<double>>(preferences.activityDurationThreshold());
        preferences.observe(MainAppPreferences::Settings::activityDurationThreshold.key, this,
                            [threshold](const std::optional<QVariant> &value) { threshold->accept(value ? value->toDouble() : 0.0); });
        // Seconds become whole milliseconds, with the remainder cut off: 1.5 gives 1500 and 0.0004
        // gives 0. Two settings that agree to the millisecond count as the same threshold and
        // cause no new value.
        m_durationThreshold = threshold->asObservable()
                                  .map([threshold](double seconds) { return std::chrono::milliseconds(qint64(seconds * 1000.0)); })
                                  .distinctUntilChanged()
                                  .shareReplay(1);
    }
    return *m_durationThreshold;
}

namespace {
// Keeps the order of the selection but leaves out elements that are not projects and projects
// without an entity behind them. The result can be shorter than the selection, or empty while
// something is selected.
std::vector<VantryDatabase::Project> selectedProjectEntities(const std::vector<VantryUI::GroupingListElement> &selection)
{
    std::vector<VantryDatabase::Project> projects;
    for (const VantryUI::GroupingListElement &element : selection)
        if (element.kind() == VantryUI::GroupingListElement::Kind::project && element.projectWrapper()) {
            if (const auto project = element.projectWrapper()->backingEntity())
                projects.push_back(*project);
        }
    return projects;
}

} // namespace

// Feeds the one header that several layouts share. What differs between layouts, namely the total,
// the previews and the accessory view, is taken from the layout currently shown; the range, the
// projects and the timeline selection are the same for all of them.
void MainWindowController::setUpHeaderView()
{
    MainWindowContentViewController *content = currentContentViewController();
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    if (!content || !m_windowDateRange || !wrapper)
        return;
    using VantryDatabase::DateRange;
    // The selection is held at all times, so the header and the lists agree on it.
    const VantryUI::TimelineViewController &timeline = content->timelineViewController();
    // The two timeline views report their selections separately, and the merge passes on whichever
    // spoke last, including a cleared selection. Starting with no selection gives the header a
    // value before the user has touched a timeline.
    m_timelineSelection = Rx::Observable<std::optional<DateRange>>::merge(timeline.singleEventTimelineViewSelectionRange().asObservable(),
                                                                          timeline.continuousTimelineViewSelectionRange().asObservable())
                              .startWith(std::nullopt)
                              .shareReplay(1);
    m_timelineSelection->subscribe().disposed(m_disposeBag);

    // flatMapLatest leaves the previous layout's total as soon as another layout is shown, so a
    // late value from a layout out of view cannot replace the figure in the header.
    const Rx::BehaviorRelay<MainWindowLayout *> &layouts = content->layoutVariable();
    const auto totalVisibleDuration = layouts.asObservable()
                                          .filter([](MainWindowLayout *layout) { return layout != nullptr; })
                                          .flatMapLatest([](MainWindowLayout *layout) {
                                              return layout->totalVisibleDurationObservable().map(
                                                  [](const TotalVisibleDuration &total) { return total.duration; });
                                          })
                                          .shareReplay(1);
    const auto selectedProjects = m_projectListModel ? m_projectListModel->selectedElements().asObservable().map(&selectedProjectEntities)
                                                     : Rx::Observable<std::vector<VantryDatabase::Project>>::just({});

    // Without the record list the header gets one empty batch, so its inputs still have a value.
    Rx::Observable<std::vector<VantryUI::BatchCreateTaskPreview>> previews =
        Rx::Observable<std::vector<VantryUI::BatchCreateTaskPreview>>::just({});
    if (m_unfilteredActivityList) {
        // The previews are shared because both the timeline and the header subscribe to them;
        // otherwise they would be worked out twice on the background queue.
        previews = VantryUI::BatchCreateTaskPreviewFactory::previewObservable(
                       selectedProjects, content->activityList().filteredAppActivities().asObservable(),
                       m_unfilteredActivityList->normalTaskActivities().asObservable(), *m_windowDateRange, *m_backgroundQueue)
                       .shareReplay(1);
        content->timelineDataSource().connectBatchCreateTaskPreviewObservable(
            previews.map([](const std::vector<VantryUI::BatchCreateTaskPreview> &batch) {
                // Converted to the timeline's own type. An empty title becomes no value, so the
                // timeline can tell an untitled preview from one with a title.
                std::vector<VantryUI::BatchTaskPreview> shown;
                shown.reserve(batch.size());
                for (const VantryUI::BatchCreateTaskPreview &preview : batch)
                    shown.push_back({.dateRange = preview.dateRange,
                                     .projectID = preview.projectID,
                                     .title = preview.title.isEmpty() ? std::nullopt : std::optional(preview.title)});
                return shown;
            }));
    }
    // The accessory view travels as a QPointer, which turns null if the layout destroys the view
    // while the header still holds the value.
    m_headerView->prepare(
        &wrapper->db(), totalVisibleDuration, selectedProjects, *m_windowDateRange, *m_timelineSelection,
        layouts.asObservable().map([](MainWindowLayout *layout) { return layout && layout->batchCreateTaskPreviewEnabled(); }), previews,
        layouts.asObservable().map([](MainWindowLayout *layout) { return QPointer<QWidget>(layout ? layout->accessoryView() : nullptr); }));
}

// Sets up the Activities layout in one of two ways. With the database, range, project model and
// records present it gets the full set of inputs; otherwise it can still show the welcome screen
// or the explanation, but no lists.
void MainWindowController::setUpDetailLayout(const Rx::Observable<std::vector<DashboardSection>> &noDataSections)
{
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    MainWindowContentViewController *content = currentContentViewController();
    if (!wrapper || !content || !m_windowDateRange || !m_projectListModel || !m_unfilteredActivityList) {
        // m_welcomeSections has to be set by now, since both paths use it. The nullopt tells
        // sectionsToShow that there are no list sections to choose from.
        m_detailLayout->setUp(
            Rx::combineLatest(m_welcomeSections, noDataSections.map(&optionalSections), false,
                              [](const DetailLayout::OptionalSections &welcome, const DetailLayout::OptionalSections &noData) {
                                  return DetailLayout::sectionsToShow(welcome, noData, std::nullopt);
                              }));
        return;
    }
    VantryDatabase::PotentiallyMutableDatabase &db = wrapper->db();

    // The inputs carry pointers to the database, the lists and the queue, which the layout
    // borrows. The queue is ended and the subscriptions are dropped in the destructor before those
    // objects are destroyed.
    DetailLayout::Inputs inputs;
    inputs.db = &db;
    inputs.dateRange = *m_windowDateRange;
    inputs.activityList = &content->activityList();
    inputs.timelineDataSource = &content->timelineDataSource();
    inputs.unfilteredActivityList = m_unfilteredActivityList.get();
    inputs.selectedProjects = m_projectListModel->selectedElements().asObservable().map(&DetailLayout::projectSelection);
    inputs.durationThreshold = durationThreshold();
    inputs.header = m_headerView;
    inputs.noDataSections = noDataSections.map(&optionalSections);
    inputs.welcomeSections = m_welcomeSections;
    inputs.window = window();
    inputs.queueForLongRunningTasks = m_backgroundQueue.get();
    // Its lists, like every list of the window, reach this controller as their responder.
    m_detailLayout->setUp(inputs);
}

// Reached from an activity list acting as the sender; a sender of another type is ignored. The
// project selected in the sidebar is offered as a suggestion when there is exactly one, and
// otherwise the list gets none.
void MainWindowController::createTasksFromSelectedActivitiesRequested(QObject *sender)
{
    auto *list = qobject_cast<ActivityListController *>(sender);
    if (!list)
        return;
    GroupingListViewController *projects = projectListController();
    list->createTimeEntriesFromSelectedActivities(projects ? suggestedProject(projects->clickedOrSelectedItems()) : std::nullopt);
}

// Undo in this window is the database's undo, so it covers changes made elsewhere through the same
// database. The constructor hands this method to the edit commands as well, and both get null
// while no database is open.
VantryDatabase::UndoManager *MainWindowController::windowWillReturnUndoManager() const
{
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    return wrapper ? &wrapper->db().undoManager() : nullptr;
}

// A suggestion needs one unambiguous project: two selected projects give none, and so does a
// single element that is not a project. The project's entity can itself be missing, which also
// ends in no suggestion.
std::optional<VantryDatabase::Project> MainWindowController::suggestedProject(const QList<VantryUI::GroupingListElement> &selection)
{
    if (selection.size() != 1 || selection.first().kind() != VantryUI::GroupingListElement::Kind::project
        || !selection.first().projectWrapper())
        return std::nullopt;
    return selection.first().projectWrapper()->backingEntity();
}

// Commands on selected activities apply to the Activities layout alone. With another layout in
// front this returns null, and validateMenuItem then turns those items off.
ActivityListController *MainWindowController::activityListForMenuCommands() const
{
    MainWindowContentViewController *content = currentContentViewController();
    if (!content || content->layout() != m_detailLayout.get())
        return nullptr;
    return m_detailLayout->activeController();
}

SidebarContentController *MainWindowController::sidebarContentController() const
{
    auto *sidebar = qobject_cast<SidebarViewController *>(contentViewController());
    return sidebar ? &sidebar->sidebarContentController() : nullptr;
}

// Can be called repeatedly: it reads the visible layouts afresh, which is how hideLayout makes a
// row disappear. The row order matches visibleLayouts, as restoreLayout and selectLayout assume
// when they convert positions to rows.
void MainWindowController::configureSidebar()
{
    auto *sidebar = qobject_cast<SidebarViewController *>(contentViewController());
    if (!sidebar)
        return;
    sidebar->setDelegate(this);
    const auto visible = visibleLayouts();
    sidebar->sidebarContentController().setItems(std::vector<SidebarItem *>(visible.begin(), visible.end()));
    MainWindowContentViewController *content = currentContentViewController();
    sidebar->setGroupingListViewController(content ? &content->projectListController() : nullptr);
}

// The Teams layout needs only the database and is set up first, so a missing record list leaves
// out the reports and nothing else.
void MainWindowController::setUpReportsAndTeamsLayouts()
{
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    MainWindowContentViewController *content = currentContentViewController();
    if (!wrapper || !content || !m_windowDateRange || !m_dateRangePicker)
        return;
    VantryDatabase::PotentiallyMutableDatabase &db = wrapper->db();
    m_teamsLayout->controller().teamsLayoutController().observeTeamState(db, m_teamsLayout->active().asObservable());

    if (!m_unfilteredActivityList)
        return;
    // The report covers the window's range: it lists the content area's records, narrowed by
    // the search, the filters and the selected projects as every list of the window is.
    const Rx::Observable<VantryDatabase::DateRange> range = *m_windowDateRange;
    const auto selectedProjects = m_projectListModel ? m_projectListModel->selectedElements().asObservable()
                                                     : Rx::Observable<std::vector<VantryUI::GroupingListElement>>::just({});
    // Follows the picker's own value, while the range above holds the resolved dates. The reports
    // layout gets both: the dates to read by, and the range as the user picked it.
    m_presentedDateRange = std::make_unique<Rx::BehaviorRelay<DateRangePicker::PickedDateRange>>(m_dateRangePicker->dateRange());
    connect(m_dateRangePicker, &CustomizedDateRangePickerView::dateRangeChanged, this,
            [relay = *m_presentedDateRange](const DateRangePicker::PickedDateRange &value) { relay.accept(value); });
    // Null task lists are filtered out, so the report waits for the first real list instead of
    // treating missing data as an empty result.
    m_reportsLayout->setUp(
        db, range, m_presentedDateRange->asObservable(), content->activityList(),
        m_unfilteredActivityList->normalTaskActivities().asObservable().filter([](const VantryUI::TaskActivityList &l) { return bool(l); }),
        durationThreshold(), selectedProjects, m_headerView,
        m_noDataSections.value_or(Rx::Observable<std::vector<DashboardSection>>::just({})), *m_backgroundQueue);
    // A billing status filter that keeps nothing of the report is explained as such.
    using BillingStatusFilter = MainWindowContentViewController::BillingStatusFilter;
    // The total is passed on only while a billing filter is active; otherwise a default value goes
    // out, so an empty range is not blamed on a filter that is off.
    Rx::combineLatest(m_reportsLayout->hasActiveBillingStatusFilter(), m_reportsLayout->totalVisibleDurationObservable(), true,
                      [](bool active, const TotalVisibleDuration &total) {
                          return active ? BillingStatusFilter{true, total.duration} : BillingStatusFilter{};
                      })
        .bind(content->billingStatusFilter())
        .disposed(m_disposeBag);
}

// Swaps the right sidebar's contents along with the layout. A layout without a settings
// controller, or no layout at all, clears it.
void MainWindowController::setUpRightSidebar()
{
    MainWindowContentViewController *content = currentContentViewController();
    if (!content)
        return;
    content->layoutVariable()
        .asObservable()
        .subscribe([sidebar = QPointer(qobject_cast<SidebarViewController *>(contentViewController()))](MainWindowLayout *layout) {
            if (sidebar)
                sidebar->setRightSidebarContent(layout ? layout->settingsViewController() : nullptr);
        })
        .disposed(m_disposeBag);
}

// The stored number is a sidebar row among the visible layouts, so it is checked against the
// present count. A stored row 3 is ignored when one of the four layouts has since been hidden, and
// the layout already set stays.
void MainWindowController::restoreLayout()
{
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    const qint64 index = preferences.getBool(restoresMostRecentLayoutKey).value_or(true)
                             ? preferences.getInt(mostRecentLayoutIndexKey).value_or(0)
                             : 0;
    if (index > 0 && index < qint64(visibleLayouts().size()))
        if (SidebarContentController *sidebar = sidebarContentController())
            sidebar->selectRow(int(index));
}

// Called when the sidebar reports a selection, and directly by selectLayout. m_currentLayout and
// m_sidebarSelection take the position in allLayouts, but the preference takes the visible row:
// with the overview layout hidden, choosing reports sets both members to 2 and stores 1.
void MainWindowController::layoutSelected(SidebarItem &item)
{
    const auto layouts = allLayouts();
    const auto visible = visibleLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        if (static_cast<SidebarItem *>(layouts[i]) != &item)
            continue;
        m_currentLayout = int(i);
        m_sidebarSelection = int(i);
        if (MainWindowContentViewController *content = currentContentViewController())
            content->setLayout(layouts[i]);
        const auto row = std::find(visible.begin(), visible.end(), layouts[i]);
        // Nothing is stored while windowDidLoad is still restoring, nor for a layout without a
        // row, since a row is what restoreLayout expects to find.
        if (row != visible.end() && m_remembersLayout)
            MainAppPreferences::sharedInstance().set(qint64(row - visible.begin()), mostRecentLayoutIndexKey);
        // Must follow setLayout, because the tracking reads the screen's name from the layout the
        // content area holds.
        updateScreenDurationTracking();
        return;
    }
}

// Hides a layout for good by storing its identifier. Identifiers are stored instead of positions,
// so the setting survives a change in the order of the layouts.
void MainWindowController::hideLayout(SidebarItem &item)
{
    if (!item.canBeHidden())
        return;
    for (MainWindowLayout *layout : allLayouts()) {
        if (static_cast<SidebarItem *>(layout) != &item)
            continue;
        MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
        QStringList hidden = preferences.getStringArray(hiddenLayoutIdentifiersKey).value_or(QStringList());
        // Hiding a layout that is already hidden leaves the list as it is, without a second copy
        // of the identifier.
        if (!hidden.contains(layout->layoutIdentifier()))
            hidden << layout->layoutIdentifier();
        preferences.set(hidden, hiddenLayoutIdentifiersKey);
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.requestedToHideItem"),
                                                 {{QStringLiteral("layoutIdentifier"), layout->layoutIdentifier()}},
                                                 VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
        // Has to come after the preference is written, since visibleLayouts reads the hidden
        // identifiers from there.
        configureSidebar();
        return;
    }
}

// Brings the tracker in line with the current layout and m_isKey, so callers change those first.
// Losing key ends the tracker; becoming key again finds none, sees a name that differs from
// nothing, and starts a new one. Changing the layout while key ends the old tracker and starts
// another in the same call.
void MainWindowController::updateScreenDurationTracking()
{
    std::optional<QString> name;
    if (MainWindowContentViewController *content = currentContentViewController())
        if (MainWindowLayout *layout = content->layout())
            name = layout->screenName();
    // With no tracker, "same" means there is no screen to name either, so an active window without
    // a layout leaves at the next test.
    const bool same = m_screenDurationTracker ? name == m_screenDurationTracker->screenName() : !name;
    const bool key = m_isKey;
    if (same && key)
        return;
    // One tracker per key period and screen: the old one's time is told before the next starts.
    if (m_screenDurationTracker) {
        m_screenDurationTracker->endTracking();
        m_screenDurationTracker.reset();
    }
    if (!same && key && name) {
        m_screenDurationTracker = std::make_unique<VantryUI::ScreenDurationTracker>(*name);
        m_screenDurationTracker->startTracking();
    }
}

namespace {
// A command's tool tip: its name, and why it is off while it is.
QString commandToolTip(const QString &text, const QString &unavailable)
{
    return unavailable.isEmpty() ? text : text + u'\n' + unavailable;
}
} // namespace

// An empty reason means the database is open; any other text turns the commands off and appears in
// their tool tips. Before the window is loaded the reason is only stored, and the call in
// windowDidLoad applies it later.
void MainWindowController::setDatabaseUnavailable(const QString &reason)
{
    m_databaseUnavailable = reason;
    if (isWindowLoaded())
        updateTimerToolbarItems();
}

// Refreshes the whole state of the project and timer commands from m_databaseUnavailable, the
// running entry and the label preference. It keeps nothing from the previous call, so it can be
// called as often as needed and after a change in any of the three.
void MainWindowController::updateTimerToolbarItems()
{
    const bool databaseOpen = m_databaseUnavailable.isEmpty();
    if (m_newProjectItem) {
        m_newProjectItem->setEnabled(databaseOpen);
        m_newProjectItem->setToolTip(commandToolTip(m_newProjectItem->text(), m_databaseUnavailable));
    }
    if (m_addTaskActivityButton) {
        m_addTaskActivityButton->setIcon(Platform::SymbolImage::named(QStringLiteral("clock.badge.plus")).icon());
        m_addTaskActivityButton->setEnabled(databaseOpen);
        m_addTaskActivityButton->setToolTip(commandToolTip(m_addTaskActivityButton->text(), m_databaseUnavailable));
    }
    QToolButton *button = m_startTaskActivityButton;
    if (!button)
        return;
    // Without a manager nothing counts as running, and the button offers to start a timer.
    const auto running = m_ongoingTaskActivityManager ? m_ongoingTaskActivityManager->runningTaskActivityInfo() : std::nullopt;
    const TimerButtonState state = TimerButtonState::make(running, TimerButtonState::tintForProjectSetting());
    QIcon icon = Platform::SymbolImage::named(state.symbolName).icon();
    if (state.tint) {
        QPixmap pixmap = icon.pixmap(22, 22);
        QPainter painter(&pixmap);
        // SourceIn keeps the transparency of the symbol and replaces its colour, so the fill tints
        // the shape and not the square around it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), *state.tint);
        // Painting has to end before the pixmap is copied into the icon, as a pixmap should not be
        // copied while a painter is active on it.
        painter.end();
        icon = QIcon(pixmap);
    }
    button->setIcon(icon);
    button->setEnabled(databaseOpen);
    // Read back by the button's click handler in loadWindow, so it must change together with the
    // text and the icon.
    button->setProperty("timerAction", state.action == TimerButtonState::Action::stop ? QStringLiteral("stop") : QStringLiteral("start"));
    const bool hideLabels =
        MainAppPreferences::sharedInstance().getBool(QStringLiteral("MainWindowController_hideToolbarButtonLabels")).value_or(false);
    button->setToolButtonStyle(hideLabels ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setText(state.text);
    button->setAccessibleName(state.text);
    button->setToolTip(commandToolTip(state.text, m_databaseUnavailable));
    // Labels hidden on request: images only, the titles kept as tooltips.
    if (m_addTaskActivityButton)
        m_addTaskActivityButton->setToolButtonStyle(hideLabels ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // The style is set on the toolbar too, because its plain actions, such as New Project, have no
    // button member here that could be styled directly.
    if (auto *main = qobject_cast<QMainWindow *>(window()))
        if (auto *toolbar = main->findChild<QToolBar *>(QStringLiteral("MainWindowToolbar")))
            toolbar->setToolButtonStyle(hideLabels ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

// Only tells analytics where a command came from. Tool buttons count as buttons because
// QToolButton derives from QAbstractButton; a null sender fails both casts and gives "other".
MainWindowController::SenderKind MainWindowController::senderKind(const QObject *sender)
{
    if (qobject_cast<const QAbstractButton *>(sender))
        return SenderKind::button;
    if (qobject_cast<const QAction *>(sender))
        return SenderKind::menuItem;
    return SenderKind::other;
}

namespace {
// Completes an event name, for example "MainWindowController.addTaskActivity" to
// "MainWindowController.addTaskActivityButtonPressed". Changing a suffix starts a new event name
// in the analytics.
QString senderKindSuffix(MainWindowController::SenderKind sender)
{
    switch (sender) {
    case MainWindowController::SenderKind::button:
        return QStringLiteral("ButtonPressed");
    case MainWindowController::SenderKind::menuItem:
        return QStringLiteral("MenuItemPressed");
    case MainWindowController::SenderKind::other:
        break;
    }
    return QStringLiteral("Pressed");
}
} // namespace

// More than a query: when the tracker is not running it also puts up an alert, so it should be
// asked only when a command is about to act. m_trackerRunning, if set, replaces the look-up of
// running helpers.
bool MainWindowController::isTrackerAppMissing()
{
    const bool running = m_trackerRunning ? m_trackerRunning() : !VantryLegacy::VQHelper::runningHelpers().isEmpty();
    if (running)
        return false;
    auto *alert = new QMessageBox(QMessageBox::Warning, TrackerMissingAlert::messageText(), TrackerMissingAlert::messageText(),
                                  QMessageBox::Ok, isWindowLoaded() ? window() : nullptr);
    alert->setObjectName(QStringLiteral("trackerMissingAlert"));
    alert->setInformativeText(TrackerMissingAlert::informativeText());
    // The alert is opened without blocking and deletes itself when closed, so this method returns
    // true while the alert is still on screen.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // A window-modal alert needs a window to block. Without a loaded window there is no parent,
    // and the alert blocks the application instead.
    alert->setWindowModality(alert->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    alert->open();
    return true;
}

// The attempt is logged before the tracker is checked, so one stopped by the alert is counted too.
void MainWindowController::startTaskActivity(SenderKind sender)
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.startTaskActivity") + senderKindSuffix(sender), {},
                                             false);
    if (isTrackerAppMissing())
        return;
    if (MainWindowContentViewController *content = currentContentViewController()) {
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("MainWindowContentViewController.startTaskActivity"), {}, false);
        // The first argument picks the popover's purpose: false starts a timer here, while
        // addTaskActivity passes true to add an entry.
        content->presentAddOrStartTaskPopover(false, m_startTaskActivityButton);
    }
}

void MainWindowController::stopTaskActivity(const QObject *)
{
    // The order of the tests matters: the tracker is checked last, so its alert appears only when
    // there is a running entry to stop.
    if (!m_ongoingTaskActivityManager || !m_ongoingTaskActivityManager->hasRunningActivity() || isTrackerAppMissing())
        return;
    // This window does not end the entry itself. It posts a request, and the button changes once a
    // notification leads back to updateTimerToolbarItems.
    VantryUI::StopOngoingActivityNotification().post();
}

// Decides by the manager's state at the time of the call, unlike the toolbar button, which follows
// the action it last displayed.
void MainWindowController::startOrStopTaskActivity(SenderKind sender)
{
    if (m_ongoingTaskActivityManager && m_ongoingTaskActivityManager->hasRunningActivity())
        stopTaskActivity(nullptr);
    else
        startTaskActivity(sender);
}

// Unlike startTaskActivity this does not ask for the tracker, so an entry can be added while the
// tracker is not running.
void MainWindowController::addTaskActivity(SenderKind sender)
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.addTaskActivity") + senderKindSuffix(sender), {}, false);
    if (MainWindowContentViewController *content = currentContentViewController()) {
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("MainWindowContentViewController.addTaskActivity"), {}, false);
        content->presentAddOrStartTaskPopover(true, m_addTaskActivityButton);
    }
}

// Prefers a running entry and falls back to the latest one. With neither, or without a manager,
// nothing happens.
void MainWindowController::editLatestTaskActivity()
{
    if (!m_ongoingTaskActivityManager)
        return;
    auto entry = m_ongoingTaskActivityManager->latestRunningActivity();
    if (!entry)
        entry = m_ongoingTaskActivityManager->latestActivity();
    if (entry)
        if (MainWindowContentViewController *content = currentContentViewController())
            content->editTaskActivity(entry->id.rawValue, m_addTaskActivityButton);
}

void MainWindowController::validateToolbarItems()
{
    if (!m_toggleTimelineOrientationItem)
        return;
    MainWindowContentViewController *content = currentContentViewController();
    // Disabled when the content area presents nothing in place of the timeline; without a content
    // area the item stays enabled.
    m_toggleTimelineOrientationItem->setEnabled(
        !content || content->timelinePresentation() != MainWindowContentViewController::TimelinePresentation::nothing);
}

void MainWindowController::toggleTimelineOrientation()
{
    if (MainWindowContentViewController *content = currentContentViewController()) {
        const auto next = content->timelineOrientation().value() == VantryUI::TimelineOrientation::horizontal
                              ? VantryUI::TimelineOrientation::vertical
                              : VantryUI::TimelineOrientation::horizontal;
        // The relay is the single place where the orientation is kept. The subscription in
        // windowDidLoad answers this change by switching the toolbar icon.
        content->timelineOrientation().accept(next);
        VantryLegacy::AnalyticsWrapper::logEvent(
            QStringLiteral("MainWindowController.toggleTimelineOrientation"),
            {{QStringLiteral("newOrientation"),
              next == VantryUI::TimelineOrientation::horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical")}},
            VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    }
}

// m_isKey is set first because updateScreenDurationTracking reads it. The subject feeds
// m_windowDateRange, so returning to the window after midnight can bring the range up to date.
void MainWindowController::windowDidBecomeKey()
{
    m_isKey = true;
    m_windowDidBecomeKeySubject.onNext(Rx::Unit{});
    updateScreenDurationTracking();
    requestDatabaseFlush();
}

bool MainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Both tests compare with the window itself, so activation events of other watched objects are
    // left alone. The base class still gets the event and decides the result, so nothing is
    // swallowed here.
    if (watched == window() && event->type() == QEvent::WindowActivate)
        windowDidBecomeKey();
    if (watched == window() && event->type() == QEvent::WindowDeactivate) {
        m_isKey = false;
        updateScreenDurationTracking();
    }
    return Platform::WindowController::eventFilter(watched, event);
}

// Does nothing when no application object exists yet or its delegate does not offer the interface;
// sharedIfCreated and the dynamic cast cover the two cases.
void MainWindowController::requestDatabaseFlush()
{
    Platform::Application *application = Platform::Application::sharedIfCreated();
    if (auto *requester = application ? dynamic_cast<DatabaseFlushRequesting *>(application->delegate()) : nullptr)
        requester->requestDatabaseFlush(30s);
}

// Takes a position in allLayouts and ignores one out of range. A layout with a sidebar row is
// chosen through that row, so the highlight and the content agree; a hidden one is shown directly.
// With the overview layout hidden, position 2 selects row 1.
void MainWindowController::selectLayout(int position)
{
    const auto layouts = allLayouts();
    if (position < 0 || position >= int(layouts.size()))
        return;
    MainWindowLayout *layout = layouts[std::size_t(position)];
    const auto visible = visibleLayouts();
    const auto row = std::find(visible.begin(), visible.end(), layout);
    SidebarContentController *sidebar = sidebarContentController();
    if (row != visible.end() && sidebar && !sidebar->items().empty()) {
        sidebar->selectRow(int(row - visible.begin()));
        // Selecting the row already selected reports nothing.
        if (m_currentLayout != position)
            layoutSelected(*layout);
        return;
    }
    // A hidden layout has no row: shown directly, with no row selected.
    m_currentLayout = position;
    if (row == visible.end()) {
        // A hidden layout leaves no sidebar selection, yet m_currentLayout still records it. It is
        // not stored as the most recent layout either, since this path does not go through
        // layoutSelected.
        m_sidebarSelection.reset();
        if (sidebar) {
            // With the table's signals blocked, clearing the row is not reported as a selection of
            // its own.
            const QSignalBlocker blocker(sidebar->tableView());
            sidebar->selectRow(-1);
        }
    } else {
        // The layout is visible but the sidebar is missing or has no rows yet, so only the
        // intended selection is recorded.
        m_sidebarSelection = position;
    }
    if (MainWindowContentViewController *content = currentContentViewController())
        content->setLayout(layout);
    updateScreenDurationTracking();
}

// Walks from the window's controller through the sidebar to its main item. Either step can be
// missing before loading or during teardown, which is why callers throughout test for null.
MainWindowContentViewController *MainWindowController::currentContentViewController() const
{
    auto *sidebar = qobject_cast<SidebarViewController *>(contentViewController());
    if (!sidebar)
        return nullptr;
    return qobject_cast<MainWindowContentViewController *>(sidebar->mainItemViewController());
}

// Without the record list the content area's list has no source, so null is returned even if the
// content area exists.
VantryUI::ActivityListViewModel *MainWindowController::activityList() const
{
    MainWindowContentViewController *content = m_unfilteredActivityList ? currentContentViewController() : nullptr;
    return content ? &content->activityList() : nullptr;
}

void MainWindowController::editTaskActivity(qint64 id)
{
    if (MainWindowContentViewController *content = currentContentViewController())
        content->editTaskActivity(id, m_addTaskActivityButton);
}

void MainWindowController::addProject(const QObject *sender)
{
    if (MainWindowContentViewController *content = currentContentViewController())
        content->projectListController().addProject(sender);
}

// Called by both loadWindow and setMainMenu, whichever order they come in. It does nothing until
// both menus are there, and the list of inserted items keeps a second call from adding them twice.
void MainWindowController::insertWindowMenus()
{
    if (!m_mainMenu || !m_windowMenus || !m_insertedMenuItems.isEmpty())
        return;
    // Before the application's last menu (its help), as the platform orders them.
    int at = std::max(0, m_mainMenu->numberOfItems() - 1);
    // In a main menu of 5 items the first insertion is at index 4, and each later one moves up by
    // one, so the last item stays last. The loop runs over a copy of the items, so changes to the
    // window's own menu meanwhile do not disturb it.
    for (const auto &item : QList(m_windowMenus->items())) {
        m_mainMenu->insertItem(item, at++);
        m_insertedMenuItems << item;
    }
}

// The result says whether the item is enabled; titles, check marks and visibility are set on the
// item along the way. The order of the branches matters: commands with exact names come before the
// general test for names starting with "select", which would otherwise catch the tab and mode
// commands too.
bool MainWindowController::validateMenuItem(Platform::MenuItem &item)
{
    using Platform::ControlStateValue;
    const QString action = item.actionName();
    MainWindowContentViewController *content = currentContentViewController();
    const bool running = m_ongoingTaskActivityManager && m_ongoingTaskActivityManager->hasRunningActivity();
    if (action.isEmpty())
        return true;
    // validateActivityCommand answers two questions: its result says whether it knows the command,
    // and the variable says whether the command is available. An unknown command goes on to the
    // tests below.
    if (bool enabled = true; validateActivityCommand(item, enabled))
        return enabled;
    // These are answered by the Activities list, which knows its selection. Without that list the
    // submenu is removed along with the item being turned off, so no stale choices remain.
    if (action == QLatin1String("assignToProjectParentPlaceholder:") || action == QLatin1String("setBillingStatusParentPlaceholder:")
        || action == QLatin1String("requestCreateTasksFromSelectedActivities:")) {
        if (ActivityListController *list = activityListForMenuCommands())
            return list->validateMenuItem(item);
        item.setSubmenu(nullptr);
        return false;
    }
    if (action == QLatin1String("startOrStopTaskActivity:")) {
        item.setTitle(running ? VTR("Stop Timer", "Main Window: Title of the menu item that lets the user stop the current timer.")
                              : VTR("Start Timer…", "Main Window: Title of the menu item that lets the user start a timer."));
        showStartTimerShortcut(item);
        return m_databaseUnavailable.isEmpty();
    }
    // These commands need the database, so they are off whatever else holds while it is
    // unavailable. The timer item has already been answered above under the same condition.
    if (!m_databaseUnavailable.isEmpty()
        && (action == QLatin1String("switchTaskActivity:") || action == QLatin1String("addTaskActivity:")
            || action == QLatin1String("editLatestTaskActivity:") || action == QLatin1String("addProject:")))
        return false;
    if (action == QLatin1String("switchTaskActivity:"))
        return running;
    if (action == QLatin1String("editLatestTaskActivity:")) {
        // "Edit Running Timer…" while one runs, hidden while there is no entry at all.
        if (!m_ongoingTaskActivityManager)
            return false;
        m_ongoingTaskActivityManager->updateEditRunningOrLatestTaskMenuItem(item);
        return true;
    }
    if (action == QLatin1String("selectMainWindowTab:")) {
        const auto layouts = allLayouts();
        // The tag is a position in allLayouts, checked before it is used as an index.
        MainWindowLayout *candidate = item.tag() >= 0 && item.tag() < int(layouts.size()) ? layouts[std::size_t(item.tag())] : nullptr;
        MainWindowLayout *current = content ? content->layout() : nullptr;
        item.setState(candidate == current ? ControlStateValue::On : ControlStateValue::Off);
        if (candidate == m_teamsLayout.get())
            item.setHidden(false);
        return true;
    }
    if (action == QLatin1String("selectDetailLayoutWithMode:")) {
        // The tag is an index in the layout's mode control. The mark is set only while the
        // Activities layout is shown, although its control keeps its mode in the background.
        const bool on = content && content->layout() == m_detailLayout.get() && m_detailLayout->modeSegment()
                        && m_detailLayout->modeSegment()->currentIndex() == item.tag();
        item.setState(on ? ControlStateValue::On : ControlStateValue::Off);
        return true;
    }
    // What remains under "select" are commands that stand for a fixed range, which can be compared
    // with the picker's. Previous, next and custom have no range of their own to compare and are
    // left out.
    if (action.startsWith(QLatin1String("select")) && action != QLatin1String("selectPreviousDateRange:")
        && action != QLatin1String("selectNextDateRange:") && action != QLatin1String("selectCustomDateRange:")) {
        // The range is made with the current hour shift because the picker's range carries it too;
        // without it, equal choices would not compare as equal.
        const auto value = MainWindowCommands::dateRangeForCommand(action, item.tag(), MainAppPreferences::sharedInstance().hourShift());
        const std::optional<DateRangePicker::PickedDateRange> current = m_dateRangePicker ? std::optional(m_dateRangePicker->dateRange())
                                                                                          : std::nullopt;
        item.setState(value == current ? ControlStateValue::On : ControlStateValue::Off);
        return true;
    }
    if (action == QLatin1String("toggleTimelineOrientation:"))
        return content && content->timelinePresentation() == MainWindowContentViewController::TimelinePresentation::timeline;
    // A command not named here stays enabled.
    return true;
}

// The window's items leave the old menu before the pointer is replaced, as the old menu could not
// be reached afterwards. Clearing the list then lets insertWindowMenus run again for the new one.
// A null menu only removes them.
void MainWindowController::setMainMenu(std::shared_ptr<Platform::Menu> menu)
{
    if (m_mainMenu)
        for (const auto &item : m_insertedMenuItems)
            m_mainMenu->removeItem(*item);
    m_insertedMenuItems.clear();
    m_mainMenu = std::move(menu);
    insertWindowMenus();
    if (m_mainMenu && isWindowLoaded())
        if (auto *main = qobject_cast<QMainWindow *>(window()))
            m_mainMenu->attachToMenuBar(main->menuBar());
}

// Device filter ---------------------------------------------------------------------------------

void MainWindowController::setUpDeviceFilter()
{
    // The stored choice is loaded before anything subscribes, so the first filter is already the
    // remembered one and the records are not first read for all devices.
    m_deviceSelection.accept(DeviceFilterState::storedSelection());
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    const auto devices = wrapper ? wrapper->db().devicesHolderRelay().asObservable()
                                 : Rx::Observable<std::shared_ptr<const VantryDatabase::DevicesHolder>>::just(nullptr);
    // Worked out again when the choice or the set of devices changes. Results equal to the last
    // one are dropped, so a change of the devices that does not affect the filter sets off no new
    // reading.
    m_deviceFilter = Rx::combineLatest(m_deviceSelection.asObservable().distinctUntilChanged(), devices, false,
                                       [](const VantryUI::DeviceSelection &selection,
                                          const std::shared_ptr<const VantryDatabase::DevicesHolder> &holder) {
                                           return DeviceFilterState::filter(selection, holder);
                                       })
                         .distinctUntilChanged()
                         .shareReplay(1);
    // The values are ignored because the button's method reads the current ones itself. They serve
    // only as a signal that one of them changed.
    Rx::combineLatest(m_deviceSelection.asObservable(), devices, false)
        .subscribe([this](const auto &) { updateDeviceSelectionButton(); })
        .disposed(m_disposeBag);
    // A choice made in the menu is the next window's too.
    m_deviceSelection.asObservable().skip(1).distinctUntilChanged().subscribe(&DeviceFilterState::store).disposed(m_disposeBag);
}

// Uses the relays' present values, so it can run at any time; without a database the title is made
// from the choice alone.
void MainWindowController::updateDeviceSelectionButton()
{
    QToolButton *button = m_deviceSelectionButton;
    if (!button)
        return;
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    const auto holder = wrapper ? wrapper->db().devicesHolderRelay().value() : nullptr;
    const QString title = DeviceFilterState::buttonTitle(m_deviceSelection.value(), holder);
    button->setText(title);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setIcon(Platform::SymbolImage::named(QStringLiteral("laptopcomputer")).icon());
    // Only worth the room with records of several computers, or to undo a filter.
    const bool wanted = (holder && holder->hasMultipleDevices()) || !m_deviceSelection.value().isAll();
    // The action around the button is not kept in a member, so it is found by the name given in
    // loadWindow. Hiding the action is what removes the button from the toolbar.
    if (auto *main = qobject_cast<QMainWindow *>(window()))
        if (auto *toolbar = main->findChild<QToolBar *>(QStringLiteral("MainWindowToolbar")))
            for (QAction *action : toolbar->actions())
                if (action->objectName() == QLatin1String("deviceSelectionItem"))
                    action->setVisible(wanted);
}

// The menu is built anew at each opening from the devices known at that moment, and deletes itself
// when it closes.
void MainWindowController::showDeviceMenu()
{
    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    const auto holder = wrapper ? wrapper->db().devicesHolderRelay().value() : nullptr;
    auto *menu = new QMenu(m_deviceSelectionButton);
    menu->setObjectName(QStringLiteral("deviceSelectionMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const VantryUI::DeviceSelection selection = m_deviceSelection.value();
    QAction *all = menu->addAction(
        VTR("All Devices", "Main Window: Toolbar: Device filter: Title while the activities of all devices are shown."));
    all->setCheckable(true);
    all->setChecked(selection.isAll());
    connect(all, &QAction::triggered, this, [this] { m_deviceSelection.accept(VantryUI::DeviceSelection::all()); });
    menu->addSeparator();
    if (holder)
        for (const VantryDatabase::Device &device : holder->devices()) {
            // The current computer is recognised by its database id, while the choice below is
            // kept by uuid. The two identifiers are not interchangeable.
            QAction *item = menu->addAction(DeviceFilterState::deviceTitle(device, device.id == holder->currentDeviceID()));
            item->setCheckable(true);
            // While all devices are shown no single device is checked; only the first item is.
            const bool chosen = !selection.isAll() && selection.globalIDs().contains(device.uuid);
            item->setChecked(chosen);
            const QString uuid = device.uuid;
            // From "all", choosing A gives {A}, then choosing B gives {A, B}. Taking A away leaves
            // {B}, and taking B away leaves an empty set, which is turned into "all" so that the
            // window is never filtered down to no device.
            connect(item, &QAction::triggered, this, [this, uuid, chosen] {
                // Choosing devices one by one; the last one taken away shows all again.
                QSet<QString> ids = m_deviceSelection.value().isAll() ? QSet<QString>() : m_deviceSelection.value().globalIDs();
                if (chosen)
                    ids.remove(uuid);
                else
                    ids.insert(uuid);
                m_deviceSelection.accept(ids.isEmpty() ? VantryUI::DeviceSelection::all() : VantryUI::DeviceSelection::devices(ids));
            });
        }
    // Without the button the menu opens at the mouse pointer.
    QWidget *anchor = m_deviceSelectionButton;
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

// Task-suggestions hint -------------------------------------------------------------------------

bool MainWindowController::taskSuggestionsHintIsDue(const VantryDatabase::ItemDurations &durations)
{
    // Due when a good part of the time is already assigned: the total has to reach the minimum and
    // at most a fifth of it may be unassigned. Of 10 hours, 2 unassigned still qualify and 2.5 do
    // not. A missing unassigned figure counts as not due.
    const auto unassigned = durations.unassigned();
    return unassigned && durations.totalTime() >= minimumTotalTimeToColorUnassignedItem && *unassigned <= 0.2 * durations.totalTime();
}

// Watches the durations and queues the hint once they qualify. Without durations from the content
// area there is nothing to watch.
void MainWindowController::setUpTaskSuggestionsHint()
{
    MainWindowContentViewController *content = currentContentViewController();
    if (!content || !content->totalDurations())
        return;
    QPointer<MainWindowController> weak(this);
    content->totalDurations()
        ->subscribe([weak](const VantryDatabase::ItemDurations &durations) {
            if (!weak || !taskSuggestionsHintIsDue(durations))
                return;
            // The anchor is found by a callback and not in advance, because the window or the
            // timeline may be gone when the hint's turn comes. No value then means there is no
            // place to point at.
            VantryUI::Hint::clickTaskSuggestions().enqueue([weak]() -> std::optional<VantryUI::HintAnchor> {
                MainWindowContentViewController *current = weak ? weak->currentContentViewController() : nullptr;
                if (!current || current->timelinePresentation() != MainWindowContentViewController::TimelinePresentation::timeline)
                    return std::nullopt;
                QWidget *timeline = current->timelineViewController().timelineView();
                return VantryUI::HintAnchor{timeline, timeline->rect()};
            });
        })
        .disposed(m_disposeBag);
}

// Commands on the shown activities ----------------------------------------------------------------

void MainWindowController::reapplyAllRules()
{
    // Both the content area and the behaviour can be absent, in which case the command does
    // nothing.
    if (MainWindowContentViewController *content = currentContentViewController())
        if (VantryUI::ReapplyRulesBehavior *behavior = content->reapplyRulesBehavior())
            behavior->accept();
}

// Runs on a later turn of the main queue, after the command that asked for it has returned. The
// window may close in between, so the weak pointer is tested inside the block.
void MainWindowController::createTasksFromAllActivities()
{
    QPointer<MainWindowController> weak(this);
    Platform::DispatchQueue::main().async([weak] {
        if (MainWindowContentViewController *content = weak ? weak->currentContentViewController() : nullptr)
            content->createTasksFromAllActivities();
    });
}

// Tests for a visible timeline itself, as validateActivityCommand does for the menu items, so a
// call from elsewhere has no effect when no timeline is shown.
void MainWindowController::zoomTimeline(bool in)
{
    MainWindowContentViewController *content = currentContentViewController();
    if (!content || content->timelinePresentation() != MainWindowContentViewController::TimelinePresentation::timeline)
        return;
    VantryUI::TimelineContainerView *container = content->timelineViewController().timelineView()->timelineContainer();
    if (in)
        container->zoomIn(this);
    else
        container->zoomOut(this);
}

// The flag lives in the project model, and validateActivityCommand reads it from there for the
// check mark, so the two cannot drift apart.
void MainWindowController::toggleArchivedProjectVisibilityGlobally()
{
    if (m_projectListModel)
        m_projectListModel->setDisplaysArchivedElements(!m_projectListModel->displaysArchivedElements());
}

void MainWindowController::showStartTimerShortcut(Platform::MenuItem &item)
{
    // The helper owns the shortcut and answers it anywhere; the menu only shows the same keys.
    const auto stored = VantryLegacy::HelperPreferences::sharedInstance().startTaskShortcut();
    // A missing shortcut and one that cannot be read back from its dictionary are treated alike:
    // both the key and the modifiers are cleared, so keys shown earlier do not linger on the item.
    const auto shortcut = stored ? Shortcuts::Shortcut::fromDictionary(*stored) : std::nullopt;
    item.setKeyEquivalent(shortcut ? shortcut->keyEquivalent() : QString());
    item.setKeyEquivalentModifierMask(shortcut ? shortcut->keyEquivalentModifierMask() : Platform::ModifierFlags());
}

// The result says whether the command belongs to this group, and only then is "enabled"
// meaningful; for other commands it is left untouched. Besides reading state, it sets the check
// mark of the archived-projects item.
bool MainWindowController::validateActivityCommand(Platform::MenuItem &item, bool &enabled) const
{
    const QString action = item.actionName();
    MainWindowContentViewController *content = currentContentViewController();
    const bool showsTimeline = content
                               && content->timelinePresentation() == MainWindowContentViewController::TimelinePresentation::timeline;
    if (action == QLatin1String("reapplyAllRules:") || action == QLatin1String("createTasksFromAllActivities:")) {
        // Both commands work on the range's activities as a whole, so they stay off until those
        // have finished loading.
        enabled = content && content->hasFinishedLoadingActivitiesRelay().value();
        return true;
    }
    if (action == QLatin1String("zoomTimelineIn:") || action == QLatin1String("zoomTimelineOut:")) {
        const VantryUI::TimelineView *timeline = content ? content->timelineViewController().timelineView() : nullptr;
        // Each direction is off once the timeline can go no further that way, and both are off
        // when something other than the timeline is presented.
        enabled = showsTimeline && timeline
                  && (action == QLatin1String("zoomTimelineIn:") ? timeline->zoomInAvailable() : timeline->zoomOutAvailable());
        return true;
    }
    if (action == QLatin1String("toggleArchivedProjectVisibilityGlobally:")) {
        item.setState(m_projectListModel && m_projectListModel->displaysArchivedElements() ? Platform::ControlStateValue::On
                                                                                           : Platform::ControlStateValue::Off);
        enabled = true;
        return true;
    }
    return false;
}
