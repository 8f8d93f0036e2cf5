#pragma once

#include "Platform/AppKit/ApplicationDelegate.h"
#include "Platform/AppKit/ModifierFlags.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace Platform {

class TerminationSignalWatcher;

// The running application around the QApplication that main() creates: launch and termination
// handshake with the delegate, activation, opening links and files, modifier keys.
class Application : public QObject {
    Q_OBJECT
public:
    enum class Phase { NotLaunched, Launching, Running, AwaitingTerminationReply, Terminated };

    // How long the end of a program waits for work still running on its queues.
    static constexpr std::chrono::milliseconds terminationWorkTimeout = DispatchQueue::programEndTimeout;

    // Needs a QApplication to exist already. Closing the last window no longer quits by itself:
    // the delegate decides (applicationShouldTerminateAfterLastWindowClosed).
    Application();
    ~Application() override;

    // The process-wide application: one is created on first use unless one was installed.
    static Application &shared();
    // The shared application when one exists, without creating one.
    static Application *sharedIfCreated();
    // Installs application as the shared one (nullptr drops it). Not owned.
    static void setShared(Application *application);

    void setDelegate(ApplicationDelegate *delegate) { m_delegate = delegate; }
    ApplicationDelegate *delegate() const { return m_delegate; }

    // Tells the delegate launching will finish, delivers queued links and files, tells it
    // launching did finish, then runs the event loop. Answers the loop's exit code.
    int run();
    // The launch notifications without the event loop, for programs and tests that drive the
    // loop themselves. Does nothing after the first call.
    void finishLaunching();

    // Asks the delegate whether to quit; on TerminateNow (or a later positive reply) tells it the
    // application will terminate, then leaves the event loop. Ignored while a reply is pending
    // or after termination.
    void terminate();
    // The answer to a TerminateLater: true goes on with termination, false cancels it.
    void replyToApplicationShouldTerminate(bool shouldTerminate);

    Phase phase() const { return m_phase; }
    bool isRunning() const { return m_phase == Phase::Running || m_phase == Phase::AwaitingTerminationReply; }
    bool isActive() const { return m_active; }
    // Raises and activates the frontmost visible window of the application, if any.
    void activate();

    // Links and files to open. Before launching finished they are held and delivered between
    // the will-finish and did-finish hooks; afterwards at once.
    void openURLs(const QList<QUrl> &urls);
    void openFiles(const QStringList &paths);

    // Catches SIGTERM and SIGINT and answers them with terminate(). run() does this too; a
    // program that may take a while before run() does it earlier. The signals are answered once
    // the event loop runs.
    void installTerminationSignalHandlers();
    // Ends the process at once with status, without destructors: for an end that found work still
    // running on what destructors would take down. Standard output and error are flushed first.
    [[noreturn]] static void leaveNow(int status);

    // Entry points from Qt, public so that tests can drive them without a window system.
    void applicationStateDidChange(Qt::ApplicationState state);
    void lastWindowDidClose();
    // The session manager asks to save what must be kept before the session may end.
    void sessionWillEnd();

    // Modifier keys held now (Ctrl counts as Command and Control, Alt as Option).
    static ModifierFlags currentModifierFlags();
    // Test seam: the modifier keys that currentModifierFlags() reports; nullopt for the real ones.
    static void setModifierFlagsOverride(std::optional<ModifierFlags> flags);

Q_SIGNALS:
    void willFinishLaunching();
    void didFinishLaunching();
    void willTerminate();
    void didBecomeActive();
    void didResignActive();

private:
    void proceedWithTermination();
    void deliverPendingOpenRequests();

    ApplicationDelegate *m_delegate = nullptr;
    Phase m_phase = Phase::NotLaunched;
    Phase m_phaseBeforeTermination = Phase::Running;
    bool m_askingDelegate = false;
    std::optional<bool> m_earlyReply;
    bool m_active = false;
    bool m_willTerminateSent = false;
    QList<QUrl> m_pendingURLs;
    QStringList m_pendingFiles;
    std::unique_ptr<TerminationSignalWatcher> m_signalWatcher;
};

} // namespace Platform
