#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Platform {

class Application;

enum class TerminateReply { TerminateNow, TerminateCancel, TerminateLater };

// What a program supplies to hear about its own life. Every hook has a harmless default, so a
// delegate overrides only what it cares about. Hooks run on the main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate();

    virtual void applicationWillFinishLaunching(Application &) { }
    virtual void applicationDidFinishLaunching(Application &) { }

    // TerminateLater keeps the application running until replyToApplicationShouldTerminate().
    virtual TerminateReply applicationShouldTerminate(Application &) { return TerminateReply::TerminateNow; }
    virtual void applicationWillTerminate(Application &) { }
    // The session is about to end (a logout): write what must be kept. Termination may follow.
    virtual void applicationWillEndSession(Application &) { }

    virtual void applicationDidBecomeActive(Application &) { }
    virtual void applicationDidResignActive(Application &) { }

    virtual bool applicationShouldTerminateAfterLastWindowClosed(Application &) { return false; }

    virtual void applicationOpenURLs(Application &, const QList<QUrl> &) { }
    virtual bool applicationOpenFile(Application &, const QString &) { return false; }
    // Defaults to one applicationOpenFile() per path.
    virtual void applicationOpenFiles(Application &application, const QStringList &paths);
};

} // namespace Platform
