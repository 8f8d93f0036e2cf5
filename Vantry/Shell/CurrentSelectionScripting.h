#pragma once

#include <QString>

class GroupingListViewController;

// What scripts can ask about the projects chosen in the main window's project list, and the link
// that chooses them again.
class CurrentSelectionScripting {
public:
    CurrentSelectionScripting() = delete;

    // A text that names the chosen items; "(Unknown)" when nothing can be said.
    static QString titleOfCurrentSelection();
    // "vantry2://selectProjects" followed by "/<id>" for each chosen project, ascending.
    static QString linkToCurrentSelection();

    // Selects the projects a vantry2://selectProjects link names (by identifier or title). False
    // when the text is no such link; true otherwise, whether or not anything could be selected.
    // A link that arrives before the list has rows is tried again every 0.1 s.
    static bool handleSelectProjectsURL(const QString &urlString);

    // The main window's project list, or nullptr.
    static GroupingListViewController *projectList();
};
