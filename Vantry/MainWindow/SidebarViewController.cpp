#include "Vantry/MainWindow/SidebarViewController.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"

#include <QSplitter>
#include <QVBoxLayout>

SidebarViewController::SidebarViewController(QObject *parent)
    : Platform::ViewController(parent), m_sidebarContent(new SidebarContentController)
{
    addChild(m_sidebarContent);
    m_sidebarContent->setDelegate(this);
}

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
    if (m_splitter)
        m_splitter->addWidget(controller->view());
}

GroupingListViewController *SidebarViewController::groupingListViewController() const
{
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

void SidebarViewController::loadView()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    auto *column = new VantryUI::SolidBackgroundView([] { return VantryUI::Appearance::colors.sidebarBackground(); }, splitter);
    column->setObjectName(QStringLiteral("sidebarColumn"));
    column->setMaximumWidth(260);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sidebarContent->view(), 1);
    splitter->addWidget(column);
    if (m_mainItem)
        splitter->addWidget(m_mainItem->view());
    m_splitter = splitter;
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(1, false);
    setView(splitter);
}
