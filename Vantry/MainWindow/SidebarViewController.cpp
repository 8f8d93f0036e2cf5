#include "Vantry/MainWindow/SidebarViewController.h"

#include <QListWidget>
#include <QSplitter>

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
    if (m_splitter)
        m_splitter->addWidget(controller->view());
}

void SidebarViewController::loadView()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    auto *sidebar = new QListWidget(splitter);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setMaximumWidth(220);
    splitter->addWidget(sidebar);
    if (m_mainItem)
        splitter->addWidget(m_mainItem->view());
    m_splitter = splitter;
    setView(splitter);
}
