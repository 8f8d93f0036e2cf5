#include "Vantry/MainWindow/SidebarViewController.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Platform/Foundation/Localization.h"

#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

SidebarViewController::SidebarViewController(QObject *parent)
    : Platform::ViewController(parent)
{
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
    if (m_splitter) {
        m_splitter->addWidget(controller->view());
        // The main item may have taken the list into its own view.
        placeGroupingList();
    }
}

void SidebarViewController::setGroupingListViewController(GroupingListViewController *controller)
{
    m_groupingList = controller;
    placeGroupingList();
}

void SidebarViewController::placeGroupingList()
{
    if (!m_groupingList || !m_sidebarLayout)
        return;
    QWidget *list = m_groupingList->view();
    if (list->parentWidget() == m_sidebarLayout->parentWidget())
        return;
    m_sidebarLayout->addWidget(list, 1);
    list->show();
}

void SidebarViewController::loadView()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    auto *column = new VantryUI::SolidBackgroundView([] { return VantryUI::Appearance::colors.sidebarBackground(); }, splitter);
    column->setObjectName(QStringLiteral("sidebarColumn"));
    column->setMaximumWidth(260);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sidebar = new QListWidget(column);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setAccessibleName(VTR("Layouts", "Main Window: Sidebar: Accessibility title of the list of layouts."));
    sidebar->setMaximumHeight(120);
    layout->addWidget(sidebar);
    splitter->addWidget(column);
    m_sidebarLayout = layout;
    if (m_mainItem)
        splitter->addWidget(m_mainItem->view());
    m_splitter = splitter;
    splitter->setStretchFactor(1, 1);
    setView(splitter);
    placeGroupingList();
}
