#pragma once

#include <QString>
#include <QStringList>

// What the program was started with: links to open (kept as typed, since the dispatcher compares
// them letter by letter) and files to open (as absolute paths, so that another process can open
// them too). Options are left to whoever reads them.
struct LaunchArguments {
    QStringList links;
    QStringList files;

    static LaunchArguments parse(const QStringList &arguments, const QString &workingDirectory);
};
