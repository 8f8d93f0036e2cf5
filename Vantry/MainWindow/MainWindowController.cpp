#include "Vantry/MainWindow/MainWindowController.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"
#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"
#include "Vantry/MainWindow/DatabaseFlushRequesting.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowContentViewController.h"
#include "Vantry/MainWindow/PendingInitialDateRange.h"
#include "Vantry/MainWindow/SidebarViewController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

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

MainWindowController::~MainWindowController() = default;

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
    window->addToolBar(Qt::TopToolBarArea, toolbar);

    auto *sidebar = new SidebarViewController;
    sidebar->setMainItemViewController(new MainWindowContentViewController);
    setWindow(window);
    setContentViewController(sidebar);
    if (m_mainMenu)
        m_mainMenu->attachToMenuBar(window->menuBar());
    setFrameAutosaveName(QStringLiteral("MainWindow"));
}

void MainWindowController::windowDidLoad()
{
    const int hourShift = VantryLegacy::MainAppPreferences::sharedInstance().hourShift();
    RelativeDateRange first = RelativeDateRange::today(hourShift);
    if (const auto pending = PendingInitialDateRange::value()) {
        first = RelativeDateRange{pending->offset, pending->unit, hourShift};
    } else if (const auto stored = VantryLegacy::MainAppPreferences::sharedInstance().getData(dateRangeKey)) {
        if (const auto decoded = RelativeDateRange::decode(*stored))
            first = *decoded;
    }
    if (m_dateRangePicker)
        m_dateRangePicker->setDateRange(first);
    window()->installEventFilter(this);
}

bool MainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::WindowActivate)
        requestDatabaseFlush();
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
