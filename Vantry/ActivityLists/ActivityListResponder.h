#pragma once

#include <QObject>

class ActivityListController;
class QWidget;

// What the window around an activity list answers for it: requests that need more than the list
// knows (the project selected in the sidebar). Every list reaches the controller of its window
// this way, whichever layout or card shows it.
class ActivityListResponder {
public:
    virtual ~ActivityListResponder();

    // The list asks for time entries from its targeted rows; the responder answers with the
    // list's createTimeEntriesFromSelectedActivities(). Senders that are no list are ignored.
    virtual void createTasksFromSelectedActivitiesRequested(QObject *sender) = 0;

    // The responder of the window that shows widget; null when that window has none.
    static ActivityListResponder *forWidget(const QWidget *widget);
};
