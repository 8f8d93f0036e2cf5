#pragma once

#include "Vantry/ActivityLists/CombinedGroupingListViewModel.h"
#include "Vantry/ActivityLists/GroupingListElement.h"
#include "Vantry/ActivityLists/GroupingListOutlineView.h"

#include "Platform/AppKit/ViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace Platform {
class MenuItem;
}

// The list of projects and filters beside the activity lists.
class GroupingListViewController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit GroupingListViewController(QObject *parent = nullptr);
    ~GroupingListViewController() override;

    // Present once the view has loaded.
    GroupingListOutlineView *outlineView() const { return m_outlineView; }
    const std::shared_ptr<CombinedGroupingListViewModel> &model() const { return m_model; }
    void setModel(std::shared_ptr<CombinedGroupingListViewModel> model) { m_model = std::move(model); }

    // The right-clicked row alone when it lies outside the selection, else the selected rows;
    // in ascending row order. Empty without an outline view.
    QList<GroupingListElement> clickedOrSelectedItems() const;

    // Selects exactly the rows that show items; with expandParents, first expands every
    // ancestor of each item, the nearest first. An empty list clears the selection.
    void reveal(const QList<GroupingListElement> &items, bool expandParents);

    // The new-project command. The sender tells the usage event where the command came from:
    // a menu item, a toolbar item (a QAction in a QToolBar), a button, or anything else.
    void addProject(const QObject *sender);
    void addProject(const Platform::MenuItem &sender);

Q_SIGNALS:
    // The list adds the new project; until its editing is connected, others may answer this.
    void addProjectRequested();

protected:
    void loadView() override;

private:
    void addProjectFrom(const QString &eventSource);

    QPointer<GroupingListOutlineView> m_outlineView;
    std::shared_ptr<CombinedGroupingListViewModel> m_model;
};
