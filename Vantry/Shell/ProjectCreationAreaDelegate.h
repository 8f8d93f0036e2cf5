#pragma once

#include <QList>
#include <QUrl>

// What the project creation area hands to its owner.
class ProjectCreationAreaDelegate {
public:
    virtual ~ProjectCreationAreaDelegate() = default;
    // Local folders, in the order the user gave them.
    virtual void createProjects(const QList<QUrl> &folders) = 0;
    virtual void createProjectManually() = 0;
};
