#include "Vantry/MainWindow/MainWindowController.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"
#include "Vantry/MainWindow/DatabaseFlushRequesting.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/PendingInitialDateRange.h"
#include "Vantry/MainWindow/SidebarViewController.h"

#include "Frameworks/Packages/Rx/CombineLatest.h"
#include "Frameworks/VantryDatabase/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/ItemDurations.h"
#include "Frameworks/VantryDatabase/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/TeamMembershipsHolder.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Frameworks/VantryUI/GroupingList/ProjectGroupingListViewModel.h"
#include "Frameworks/VantryUI/Views/Hint.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/Menu.h"

#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

using namespace std::chrono_literals;

MainWindowController::MainWindowController(QObject *parent)
    : Platform::WindowController(parent), m_detailLayout(std::make_unique<DetailLayout>())
{
}

MainWindowController::~MainWindowController()
{
    if (m_hintPresenter && VantryUI::HintQueue::shared().presenter() == m_hintPresenter.get())
        VantryUI::HintQueue::shared().setPresenter(nullptr);
}

QStringList MainWindowController::layoutIdentifiers()
{
    return {DetailLayout::layoutIdentifier(), QStringLiteral("OverviewLayout"), QStringLiteral("ReportsLayout"),
            QStringLiteral("TeamsLayout")};
}

void MainWindowController::loadWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    window->setWindowTitle(QStringLiteral("Vantry"));
    window->resize(1100, 720);
    window->setMinimumSize(640, 420);

    auto *toolbar = new QToolBar(window);
    toolbar->setObjectName(QStringLiteral("MainWindowToolbar"));
    toolbar->setMovable(false);
    m_dateRangePicker = new CustomizedDateRangePickerView(toolbar);
    m_dateRangePicker->setObjectName(QStringLiteral("dateRangePicker"));
    toolbar->addWidget(m_dateRangePicker);
    toolbar->addWidget(m_detailLayout->modeSegment());
    QAction *newProject = toolbar->addAction(Platform::SymbolImage::named(QStringLiteral("folder.badge.plus")).icon(),
                                             VTR("New Project", "Main Window: Toolbar: Title of the new-project button."));
    newProject->setObjectName(QStringLiteral("newProjectItem"));
    connect(newProject, &QAction::triggered, this, [this, newProject] { addProject(newProject); });
    window->addToolBar(Qt::TopToolBarArea, toolbar);

    auto *sidebar = new SidebarViewController;
    auto *content = new MainWindowContentViewController;
    sidebar->setMainItemViewController(content);
    sidebar->setGroupingListViewController(&content->projectListController());
    configureProjectList(content->projectListController());
    setWindow(window);
    setContentViewController(sidebar);
    if (m_mainMenu)
        m_mainMenu->attachToMenuBar(window->menuBar());
    setFrameAutosaveName(QStringLiteral("MainWindow"));
}

void MainWindowController::configureProjectList(GroupingListViewController &list)
{
    // Hints of the lists point into this window.
    if (!m_hintPresenter)
        m_hintPresenter = std::make_unique<VantryUI::PopupHintPresenter>();
    VantryUI::HintQueue::shared().setPresenter(m_hintPresenter.get());

    const auto wrapper = VantryUI::DatabaseWrapper::sharedInstance();
    if (!wrapper)
        return;
    VantryDatabase::PotentiallyMutableDatabase *db = &wrapper->db();
    m_projectListModel = std::make_shared<VantryUI::CombinedGroupingListViewModel>();
    // Durations and time entries arrive with the layouts; until then the rows carry no badges.
    const auto durations = Rx::Observable<VantryDatabase::ItemDurations>::never();
    const auto tasks = Rx::Observable<VantryUI::TaskActivityList>::just(nullptr);
    std::weak_ptr<VantryUI::CombinedGroupingListViewModel> model = m_projectListModel;
    Rx::combineLatest(db->combinedProjectsHolderRelay().asObservable(), db->teamMembershipsHolderRelay().asObservable(), false)
        .subscribe([model, db, durations, tasks](const auto &holders) {
            if (const auto strong = model.lock())
                strong->setViewModels(VantryUI::ProjectGroupingListViewModel::makeAll(db, std::get<0>(holders),
                                                                                       std::get<1>(holders), durations, tasks));
        })
        .disposed(m_disposeBag);
    list.configure(db, m_projectListModel, Rx::Observable<bool>::just(true), GroupingListViewController::ContentType::projects,
                   nullptr, QStringLiteral("TaskList"), false);
}

GroupingListViewController *MainWindowController::projectListController() const
{
    MainWindowContentViewController *content = currentContentViewController();
    return content ? &content->projectListController() : nullptr;
}

void MainWindowController::windowDidLoad()
{
    const int hourShift = VantryLegacy::MainAppPreferences::sharedInstance().hourShift();
    using DateRangePicker::PickedDateRange;
    PickedDateRange first = PickedDateRange::relative(0, DateRangePicker::CalendarUnit::Day, hourShift);
    if (const auto pending = PendingInitialDateRange::value()) {
        if (const auto unit = DateRangePicker::calendarUnitFromRawValue(pending->unit))
            first = PickedDateRange::relative(pending->offset, *unit, hourShift);
    } else if (const auto stored = VantryLegacy::MainAppPreferences::sharedInstance().getData(dateRangeKey)) {
        if (const auto decoded = PickedDateRange::decode(*stored))
            first = *decoded;
    }
    if (m_dateRangePicker)
        m_dateRangePicker->setDateRange(first);
    window()->installEventFilter(this);

    if (m_welcomeViewSource)
        m_welcomeViewSource()
            .subscribe([this](const std::shared_ptr<QWidget> &view) { showWelcomeView(view); })
            .disposed(m_disposeBag);
}

void MainWindowController::showWelcomeView(const std::shared_ptr<QWidget> &view)
{
    if (view && view.get() == m_welcomeView)
        return;
    if (QWidget *old = m_welcomeView.data()) {
        m_welcomeView = nullptr;
        old->hide();
        old->deleteLater();
    }
    if (!view)
        return;
    // Over the content area, so the sidebar stays usable; the window's centre when there is none.
    QWidget *host = nullptr;
    if (MainWindowContentViewController *content = currentContentViewController())
        host = content->view();
    if (!host)
        if (auto *main = qobject_cast<QMainWindow *>(window()))
            host = main->centralWidget();
    if (!host)
        return;
    if (host != m_welcomeViewHost) {
        if (m_welcomeViewHost)
            m_welcomeViewHost->removeEventFilter(this);
        m_welcomeViewHost = host;
        host->installEventFilter(this);
    }
    m_welcomeView = view.get();
    // A child of the window laid over the host: containers such as splitters would otherwise
    // take it in as one of their own panes.
    m_welcomeView->setParent(window());
    m_welcomeView->setAutoFillBackground(true);
    fitWelcomeView();
    m_welcomeView->raise();
    m_welcomeView->show();
}

void MainWindowController::fitWelcomeView()
{
    if (m_welcomeView && m_welcomeViewHost)
        m_welcomeView->setGeometry(
            QRect(m_welcomeViewHost->mapTo(window(), QPoint(0, 0)), m_welcomeViewHost->size()));
}

bool MainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate)
        requestDatabaseFlush();
    if (watched == m_welcomeViewHost && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        fitWelcomeView();
    return Platform::WindowController::eventFilter(watched, event);
}

void MainWindowController::requestDatabaseFlush()
{
    Platform::Application *application = Platform::Application::sharedIfCreated();
    if (auto *requester = application ? dynamic_cast<DatabaseFlushRequesting *>(application->delegate()) : nullptr)
        requester->requestDatabaseFlush(30s);
}

void MainWindowController::selectLayout(int position)
{
    const QStringList layouts = layoutIdentifiers();
    if (position < 0 || position >= layouts.size())
        return;
    const auto hidden = VantryLegacy::MainAppPreferences::sharedInstance().getStringArray(hiddenLayoutIdentifiersKey);
    m_currentLayout = position;
    if (hidden && hidden->contains(layouts.at(position)))
        m_sidebarSelection.reset();
    else
        m_sidebarSelection = position;
}

MainWindowContentViewController *MainWindowController::currentContentViewController() const
{
    auto *sidebar = qobject_cast<SidebarViewController *>(contentViewController());
    if (!sidebar)
        return nullptr;
    return qobject_cast<MainWindowContentViewController *>(sidebar->mainItemViewController());
}

void MainWindowController::editTaskActivity(qint64 id)
{
    if (MainWindowContentViewController *content = currentContentViewController())
        content->editTaskActivity(id);
}

void MainWindowController::addProject(const QObject *sender)
{
    if (MainWindowContentViewController *content = currentContentViewController())
        content->projectListController().addProject(sender);
}

void MainWindowController::setMainMenu(std::shared_ptr<Platform::Menu> menu)
{
    m_mainMenu = std::move(menu);
    if (m_mainMenu && isWindowLoaded())
        if (auto *main = qobject_cast<QMainWindow *>(window()))
            m_mainMenu->attachToMenuBar(main->menuBar());
}
