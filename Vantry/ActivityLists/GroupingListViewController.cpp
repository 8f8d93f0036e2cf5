#include "Vantry/ActivityLists/GroupingListViewController.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"

#include "Platform/AppKit/MenuItem.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

GroupingListViewController::GroupingListViewController(QObject *parent)
    : Platform::ViewController(parent)
{
}

GroupingListViewController::~GroupingListViewController() = default;

void GroupingListViewController::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_outlineView = new GroupingListOutlineView(view);
    m_outlineView->setObjectName(QStringLiteral("groupingListOutlineView"));
    layout->addWidget(m_outlineView);
    setView(view);
}

QList<GroupingListElement> GroupingListViewController::clickedOrSelectedItems() const
{
    QList<GroupingListElement> items;
    if (!m_outlineView)
        return items;
    const int clicked = m_outlineView->clickedRow();
    QList<int> rows = m_outlineView->selectedRowIndexes();
    if (clicked >= 0 && !rows.contains(clicked))
        rows = {clicked};
    std::sort(rows.begin(), rows.end());
    for (int row : std::as_const(rows))
        if (auto item = m_outlineView->itemAtRow(row))
            items.append(*item);
    return items;
}

void GroupingListViewController::reveal(const QList<GroupingListElement> &items, bool expandParents)
{
    if (!m_outlineView)
        return;
    if (expandParents && !items.isEmpty()) {
        for (const GroupingListElement &item : items)
            for (auto ancestor = item.parent(); ancestor; ancestor = ancestor->parent())
                m_outlineView->expandItem(*ancestor);
    }
    const int rowCount = m_outlineView->numberOfRows();
    QList<int> rows;
    for (const GroupingListElement &item : items) {
        const int row = m_outlineView->rowForItem(item);
        if (row >= 0 && row < rowCount && !rows.contains(row))
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    if (rows != m_outlineView->selectedRowIndexes())
        m_outlineView->selectRowIndexes(rows);
}

void GroupingListViewController::addProject(const QObject *sender)
{
    QString source = QStringLiteral("unknown");
    if (auto *action = qobject_cast<const QAction *>(sender)) {
        const auto owners = action->associatedObjects();
        const bool inToolbar = std::any_of(owners.begin(), owners.end(),
                                           [](QObject *owner) { return qobject_cast<QToolBar *>(owner); });
        source = inToolbar ? QStringLiteral("toolbar") : QStringLiteral("menu");
    } else if (qobject_cast<const QAbstractButton *>(sender)) {
        source = QStringLiteral("button");
    }
    addProjectFrom(source);
}

void GroupingListViewController::addProject(const Platform::MenuItem &)
{
    addProjectFrom(QStringLiteral("menu"));
}

void GroupingListViewController::addProjectFrom(const QString &eventSource)
{
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("GroupingListViewController.addProject"),
                                             {{QStringLiteral("eventSource"), eventSource}},
                                             VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    Q_EMIT addProjectRequested();
}
