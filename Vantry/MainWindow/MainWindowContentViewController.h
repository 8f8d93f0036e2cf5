#pragma once

#include "Platform/AppKit/ViewController.h"

class GroupingListViewController;

// The content area of the main window: the project list beside the current layout.
class MainWindowContentViewController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit MainWindowContentViewController(QObject *parent = nullptr);

    // The same list whatever the layout; a child of this controller.
    GroupingListViewController &projectListController() const { return *m_projectListController; }

    // Opens the editor of the time entry with that identifier.
    void editTaskActivity(qint64 id);

Q_SIGNALS:
    void editTaskActivityRequested(qint64 id);

protected:
    void loadView() override;

private:
    GroupingListViewController *m_projectListController;
};
