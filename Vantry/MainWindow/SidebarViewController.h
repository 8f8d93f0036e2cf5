#pragma once

#include "Vantry/MainWindow/SidebarContentController.h"

#include "Platform/AppKit/ViewController.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

class GroupingListViewController;
class QSplitter;

// The right sidebar's host of one view controller: the content starts at the top, always has
// the pane's width, and scrolls vertically when it is taller than the pane. The hosted
// controller stays its owner's: the container shows it but never deletes it.
class VerticallyScrollingSidebarContainerController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit VerticallyScrollingSidebarContainerController(QObject *parent = nullptr);
    ~VerticallyScrollingSidebarContainerController() override;

    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *flippedContainerView() const { return m_flippedContainerView; }

    Platform::ViewController *viewController() const { return m_viewController; }
    // Replaces the shown controller: the old one's view leaves the container and every child
    // controller is removed; the new one's view is added at the top and the controller becomes
    // the child. Setting the controller already shown changes nothing.
    void setViewController(Platform::ViewController *controller);

protected:
    void loadView() override;

private:
    void releaseHostedView();

    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_flippedContainerView;
    QPointer<QVBoxLayout> m_containerLayout;
    QPointer<Platform::ViewController> m_viewController;
};

class SidebarViewControllerDelegate {
public:
    virtual ~SidebarViewControllerDelegate() = default;
    virtual void layoutSelected(SidebarItem &item) = 0;
    virtual void hideLayout(SidebarItem &item) = 0;
};

// The main window's split view: the sidebar (the layouts above the project list), beside it the
// main item, and on the right the current layout's settings. Only the sidebar's divider moves:
// the sidebar keeps at least 120 pixels and the main item 400.
class SidebarViewController : public Platform::ViewController, public SidebarContentControllerDelegate {
    Q_OBJECT
public:
    explicit SidebarViewController(QObject *parent = nullptr);

    void setDelegate(SidebarViewControllerDelegate *delegate) { m_delegate = delegate; }

    // The sidebar item's controller: the layout rows and the project list.
    SidebarContentController &sidebarContentController() const { return *m_sidebarContent; }

    // The main item's controller; becomes a child of this one. Null for none.
    Platform::ViewController *mainItemViewController() const { return m_mainItem; }
    void setMainItemViewController(Platform::ViewController *controller);

    // The project list shown in the sidebar, below the layouts; not owned (the content area
    // keeps it whatever the layout).
    GroupingListViewController *groupingListViewController() const;
    void setGroupingListViewController(GroupingListViewController *controller);

    // The right sidebar shows the controller, or collapses for none.
    Platform::ViewController *rightSidebarContent() const { return m_rightSidebar->viewController(); }
    void setRightSidebarContent(Platform::ViewController *controller);
    VerticallyScrollingSidebarContainerController &rightSidebarContainer() const { return *m_rightSidebar; }
    bool isRightSidebarCollapsed() const { return m_rightSidebarCollapsed; }
    static constexpr int sidebarMinimumThickness = 120;
    static constexpr int mainItemMinimumThickness = 400;
    static constexpr int rightSidebarWidth = 280;
    static constexpr int sidebarMaximumThickness = 260;
    // The sidebar's width as the user last left it, given back to the next window. The panes'
    // collapsed states are never restored: they follow the current layout.
    static inline const QString sidebarWidthKey = QStringLiteral("SidebarViewController_sidebarWidth");
    int sidebarWidth() const;

    // SidebarContentControllerDelegate
    void sidebarContentControllerDidSelect(SidebarContentController &controller, SidebarItem &item) override;
    void sidebarContentControllerDidRequestToHide(SidebarContentController &controller, SidebarItem &item) override;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreSidebarWidth();
    SidebarViewControllerDelegate *m_delegate = nullptr;
    bool m_sidebarWidthRestored = false;
    void applyRightSidebarCollapsed();

    SidebarContentController *m_sidebarContent;
    VerticallyScrollingSidebarContainerController *m_rightSidebar;
    bool m_rightSidebarCollapsed = true;
    QPointer<Platform::ViewController> m_mainItem;
    QPointer<QSplitter> m_splitter;
};
