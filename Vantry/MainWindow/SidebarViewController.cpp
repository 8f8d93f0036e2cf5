/*
 * Lays out the window as a splitter with a sidebar column, a main pane and a scrolling right pane,
 * and passes the sidebar's selections and hide requests on to a delegate. Controllers can be set
 * before or after the views are loaded: the setters store them, and loadView places what is
 * already there. The main controller is owned and deleted when replaced, while the right pane only
 * borrows its content and releases the view before taking another. The sidebar's width is restored
 * once the splitter has a size, and saved only after that.
 */
#include "Vantry/MainWindow/SidebarViewController.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"
#include "Platform/Foundation/Localization.h"

#include <QEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

VerticallyScrollingSidebarContainerController::VerticallyScrollingSidebarContainerController(QObject *parent)
    : Platform::ViewController(parent)
{
}

VerticallyScrollingSidebarContainerController::~VerticallyScrollingSidebarContainerController()
{
    // The hosted controller belongs to its layout, which outlives the window's views.
    releaseHostedView();
    // Comes after the view has left the container, and ends the parent link made by addChild.
    if (m_viewController)
        m_viewController->removeFromParent();
}

void VerticallyScrollingSidebarContainerController::loadView()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("rightSidebar"));
    scroll->setAccessibleName(VTR("Settings", "Main Window: Accessibility title of the right sidebar."));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The document always has the pane's width and grows only in height.
    scroll->setWidgetResizable(true);
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("rightSidebarContainer"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stays last in the layout, because content is inserted at index 0 before it.
    layout->addStretch(1);
    scroll->setWidget(container);
    m_scrollView = scroll;
    m_flippedContainerView = container;
    m_containerLayout = layout;
    setView(scroll);
    if (m_viewController) {
        // Set before the view existed: show it now.
        Platform::ViewController *held = m_viewController;
        // Emptied because setViewController returns at once for the controller it already holds,
        // and the view would never be placed.
        m_viewController = nullptr;
        setViewController(held);
    }
}

// Gives the hosted view back without deleting it. A view that has since moved to another parent is
// left alone.
void VerticallyScrollingSidebarContainerController::releaseHostedView()
{
    if (!m_viewController || !m_viewController->isViewLoaded())
        return;
    QWidget *old = m_viewController->view();
    if (m_flippedContainerView && old->parentWidget() == m_flippedContainerView) {
        old->hide();
        if (m_containerLayout)
            m_containerLayout->removeWidget(old);
        // Without this the container would delete the view along with itself.
        old->setParent(nullptr);
    }
}

// Hosts one controller at a time. Null leaves the pane empty, and before the view is loaded the
// controller is only stored for loadView to pick up.
void VerticallyScrollingSidebarContainerController::setViewController(Platform::ViewController *controller)
{
    if (controller == m_viewController)
        return;
    releaseHostedView();
    // A copy, since removeFromParent changes the list being walked.
    const auto children = this->children();
    for (Platform::ViewController *child : children)
        child->removeFromParent();
    m_viewController = controller;
    if (!controller || !m_flippedContainerView)
        return;
    QWidget *content = controller->view();
    // Top-aligned; the stretch below takes the rest of a taller pane.
    m_containerLayout->insertWidget(0, content);
    content->show();
    addChild(controller);
}

SidebarViewController::SidebarViewController(QObject *parent)
    : Platform::ViewController(parent), m_sidebarContent(new SidebarContentController),
      m_rightSidebar(new VerticallyScrollingSidebarContainerController)
{
    addChild(m_sidebarContent);
    addChild(m_rightSidebar);
    m_sidebarContent->setDelegate(this);
}

// Null collapses the pane and any controller opens it. The flag is stored because the splitter may
// not exist yet; loadView applies it then.
void SidebarViewController::setRightSidebarContent(Platform::ViewController *controller)
{
    m_rightSidebar->setViewController(controller);
    m_rightSidebarCollapsed = controller == nullptr;
    applyRightSidebarCollapsed();
}

void SidebarViewController::applyRightSidebarCollapsed()
{
    if (!m_splitter || !m_rightSidebar->isViewLoaded())
        return;
    QWidget *right = m_rightSidebar->view();
    right->setVisible(!m_rightSidebarCollapsed);
    // Its divider does not move: the pane keeps its width.
    const int index = m_splitter->indexOf(right);
    // In a QSplitter, handle(i) is the divider before widget i. With all three panes the right one
    // has index 2, so the divider between it and the main pane is disabled. Handle 0 has no pane
    // before it.
    if (index > 0)
        m_splitter->handle(index)->setEnabled(false);
}

// Takes ownership: the previous controller is deleted here, so callers must not keep using it.
// Passing the current one again does nothing.
void SidebarViewController::setMainItemViewController(Platform::ViewController *controller)
{
    if (m_mainItem == controller)
        return;
    if (m_mainItem)
        delete m_mainItem.data();
    m_mainItem = controller;
    if (!controller)
        return;
    addChild(controller);
    if (m_splitter) {
        // Between the sidebar and the right sidebar.
        m_splitter->insertWidget(1, controller->view());
        // The same limits that loadView sets for a main pane that is already there. The stretch
        // factor lets this pane take up the change when the window is resized.
        controller->view()->setMinimumWidth(mainItemMinimumThickness);
        m_splitter->setCollapsible(1, false);
        m_splitter->setStretchFactor(1, 1);
        applyRightSidebarCollapsed();
    }
}

GroupingListViewController *SidebarViewController::groupingListViewController() const
{
    // Null when there is no extra controller or when it is of another type.
    return qobject_cast<GroupingListViewController *>(m_sidebarContent->extraViewController());
}

void SidebarViewController::setGroupingListViewController(GroupingListViewController *controller)
{
    m_sidebarContent->setExtraViewController(controller);
}

void SidebarViewController::sidebarContentControllerDidSelect(SidebarContentController &, SidebarItem &item)
{
    if (m_delegate)
        m_delegate->layoutSelected(item);
}

void SidebarViewController::sidebarContentControllerDidRequestToHide(SidebarContentController &, SidebarItem &item)
{
    if (m_delegate)
        m_delegate->hideLayout(item);
}

// The order of adding fixes the indexes that the rest of the class relies on: column 0, main pane
// 1 and right pane last.
void SidebarViewController::loadView()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    auto *column = new VantryUI::SolidBackgroundView([] { return VantryUI::Appearance::colors.sidebarBackground(); }, splitter);
    column->setObjectName(QStringLiteral("sidebarColumn"));
    column->setMaximumWidth(sidebarMaximumThickness);
    column->setMinimumWidth(sidebarMinimumThickness);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sidebarContent->view(), 1);
    splitter->addWidget(column);
    // Stored before applyRightSidebarCollapsed is called, which does nothing without it.
    m_splitter = splitter;
    if (m_mainItem) {
        splitter->addWidget(m_mainItem->view());
        m_mainItem->view()->setMinimumWidth(mainItemMinimumThickness);
        splitter->setCollapsible(1, false);
    }
    QWidget *right = m_rightSidebar->view();
    right->setFixedWidth(rightSidebarWidth);
    splitter->addWidget(right);
    splitter->setCollapsible(0, false);
    splitter->setStretchFactor(1, 1);
    applyRightSidebarCollapsed();
    // Only the sidebar's divider moves; where the user leaves it is kept.
    connect(splitter, &QSplitter::splitterMoved, this, [this](int, int index) {
        // Handle 1 is the divider after the sidebar. Before the restore, a move must not be saved,
        // or it would overwrite the stored width.
        if (index == 1 && m_sidebarWidthRestored)
            VantryLegacy::MainAppPreferences::sharedInstance().set(qint64(sidebarWidth()), sidebarWidthKey);
    });
    splitter->installEventFilter(this);
    setView(splitter);
}

// The width of the column at index 0, or 0 before the view is loaded.
int SidebarViewController::sidebarWidth() const
{
    return m_splitter && m_splitter->count() > 0 ? m_splitter->widget(0)->width() : 0;
}

bool SidebarViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The panes have their widths only once the splitter has one.
    if (watched == m_splitter && event->type() == QEvent::Resize && !m_sidebarWidthRestored && m_splitter->width() > 0)
        restoreSidebarWidth();
    // The event is only watched and still goes on to the splitter, unless the base class filters
    // it.
    return Platform::ViewController::eventFilter(watched, event);
}

void SidebarViewController::restoreSidebarWidth()
{
    // Set before the early return, so that a first run without a stored width can save one later.
    // It also keeps further resizes from undoing the user's own width.
    m_sidebarWidthRestored = true;
    const auto stored = VantryLegacy::MainAppPreferences::sharedInstance().getInt(sidebarWidthKey);
    if (!stored || !m_splitter || m_splitter->count() < 2)
        return;
    // A stored value outside the limits of the column is brought to the nearest one.
    const int width = int(std::clamp<qint64>(*stored, sidebarMinimumThickness, sidebarMaximumThickness));
    QList<int> sizes = m_splitter->sizes();
    const int total = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
    const int right = sizes.size() > 2 ? sizes.last() : 0;
    sizes[0] = width;
    // The main pane gets what is left. With 1200 in total, a sidebar of 200 and a right pane of
    // 250, that is 750; a hidden right pane counts as 0 and leaves 1000. In a very narrow window
    // the remainder could be negative, so it stops at 0.
    sizes[1] = std::max(0, total - width - right);
    m_splitter->setSizes(sizes);
}
