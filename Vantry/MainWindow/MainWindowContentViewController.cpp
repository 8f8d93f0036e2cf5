#include "Vantry/MainWindow/MainWindowContentViewController.h"

#include "Vantry/ActivityLists/GroupingListViewController.h"

#include <QSplitter>

MainWindowContentViewController::MainWindowContentViewController(QObject *parent)
    : Platform::ViewController(parent), m_projectListController(new GroupingListViewController)
{
    addChild(m_projectListController);
}

void MainWindowContentViewController::editTaskActivity(qint64 id)
{
    Q_EMIT editTaskActivityRequested(id);
}

void MainWindowContentViewController::loadView()
{
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_projectListController->view());
    auto *content = new QWidget(splitter);
    content->setObjectName(QStringLiteral("layoutContent"));
    splitter->addWidget(content);
    splitter->setStretchFactor(1, 1);
    setView(splitter);
}
