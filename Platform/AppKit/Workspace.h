#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace Platform {

// Opening links, files and applications the way the desktop does. Calls answer whether the
// request could be made, not whether the other program did what was asked.
class Workspace {
public:
    virtual ~Workspace();

    // A link in its default handler (a file URL in the file's default application).
    virtual bool open(const QUrl &url) = 0;
    // A local file in its default application; false when the file does not exist.
    virtual bool openFile(const QString &path) = 0;
    // Starts an application given by its desktop-file id ("org.example.App" or with ".desktop")
    // or by the path of a .desktop file or of an executable.
    virtual bool openApplication(const QString &application, const QStringList &arguments = {}) = 0;
    // Shows the file selected in the file manager (or, failing that, opens its folder).
    virtual bool selectFile(const QString &path) = 0;

    // The process-wide workspace: the desktop's unless a test installed another.
    static Workspace &shared();
    // Installs workspace (nullptr restores the desktop's). Not owned.
    static void setShared(Workspace *workspace);
};

} // namespace Platform
