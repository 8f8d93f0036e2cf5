#include "Platform/AppKit/Application.h"

#include "Platform/Foundation/TerminationSignalWatcher.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace Platform {

namespace {

Application *g_shared = nullptr;
std::unique_ptr<Application> g_owned;
std::optional<ModifierFlags> g_modifierOverride;

} // namespace

Application::Application()
{
    Q_ASSERT_X(qApp, "Platform::Application", "create the QApplication first");
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { applicationStateDidChange(state); });
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [this] { lastWindowDidClose(); });
    // A logout through the session manager: the program keeps what must be kept now; the session
    // may end it right after (quitting the loop, or SIGTERM), which takes the orderly path.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { sessionWillEnd(); });
    // Something may quit the loop behind our back (a Qt dialog, a test harness); the delegate
    // still hears that the application will terminate, once.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_willTerminateSent && m_phase != Phase::NotLaunched)
            proceedWithTermination();
    });
}

Application::~Application()
{
    if (g_shared == this)
        g_shared = nullptr;
}

Application &Application::shared()
{
    if (!g_shared) {
        g_owned = std::make_unique<Application>();
        g_shared = g_owned.get();
        // Its signal notifier and connections must not outlive the QApplication.
        qAddPostRoutine([] {
            if (g_shared == g_owned.get())
                g_shared = nullptr;
            g_owned.reset();
        });
    }
    return *g_shared;
}

Application *Application::sharedIfCreated()
{
    return g_shared;
}

void Application::setShared(Application *application)
{
    if (application != g_owned.get())
        g_owned.reset();
    g_shared = application;
}

int Application::run()
{
    if (m_phase != Phase::NotLaunched)
        return 0;
    installTerminationSignalHandlers();
    finishLaunching();
    if (m_phase == Phase::Terminated)
        return 0;
    return QCoreApplication::exec();
}

void Application::finishLaunching()
{
    if (m_phase != Phase::NotLaunched)
        return;
    m_phase = Phase::Launching;
    if (m_delegate)
        m_delegate->applicationWillFinishLaunching(*this);
    Q_EMIT willFinishLaunching();
    deliverPendingOpenRequests();
    // The delegate may have asked to terminate while launching.
    if (m_phase == Phase::Terminated)
        return;
    if (m_phase == Phase::AwaitingTerminationReply)
        m_phaseBeforeTermination = Phase::Running;
    else
        m_phase = Phase::Running;
    if (m_delegate)
        m_delegate->applicationDidFinishLaunching(*this);
    Q_EMIT didFinishLaunching();
}

void Application::terminate()
{
    if (m_askingDelegate || m_phase == Phase::AwaitingTerminationReply || m_phase == Phase::Terminated)
        return;
    m_askingDelegate = true;
    m_earlyReply.reset();
    const TerminateReply reply = m_delegate ? m_delegate->applicationShouldTerminate(*this) : TerminateReply::TerminateNow;
    m_askingDelegate = false;
    switch (reply) {
    case TerminateReply::TerminateCancel:
        return;
    case TerminateReply::TerminateNow:
        proceedWithTermination();
        return;
    case TerminateReply::TerminateLater:
        if (m_earlyReply) {
            // The delegate replied from inside applicationShouldTerminate.
            if (*std::exchange(m_earlyReply, std::nullopt))
                proceedWithTermination();
            return;
        }
        m_phaseBeforeTermination = m_phase;
        m_phase = Phase::AwaitingTerminationReply;
        return;
    }
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    if (m_askingDelegate) {
        m_earlyReply = shouldTerminate;
        return;
    }
    if (m_phase != Phase::AwaitingTerminationReply)
        return;
    if (shouldTerminate)
        proceedWithTermination();
    else
        m_phase = m_phaseBeforeTermination;
}

void Application::proceedWithTermination()
{
    m_phase = Phase::Terminated;
    if (m_willTerminateSent)
        return;
    m_willTerminateSent = true;
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
    Q_EMIT willTerminate();
    // Leaves the event loop when one runs; without one (tests, launch) nothing else happens.
    QCoreApplication::exit(0);
}

void Application::activate()
{
    QWidget *target = QApplication::activeWindow();
    if (!target) {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->isVisible() && !window->isMinimized() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip) {
                target = window;
                break;
            }
        }
    }
    if (target) {
        target->raise();
        target->activateWindow();
    }
}

void Application::openURLs(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    if (m_phase == Phase::NotLaunched) {
        m_pendingURLs += urls;
        return;
    }
    if (m_delegate)
        m_delegate->applicationOpenURLs(*this, urls);
}

void Application::openFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    if (m_phase == Phase::NotLaunched) {
        m_pendingFiles += paths;
        return;
    }
    if (m_delegate)
        m_delegate->applicationOpenFiles(*this, paths);
}

void Application::deliverPendingOpenRequests()
{
    const QStringList files = std::exchange(m_pendingFiles, {});
    const QList<QUrl> urls = std::exchange(m_pendingURLs, {});
    if (!m_delegate)
        return;
    if (!files.isEmpty())
        m_delegate->applicationOpenFiles(*this, files);
    if (!urls.isEmpty())
        m_delegate->applicationOpenURLs(*this, urls);
}

void Application::installTerminationSignalHandlers()
{
    if (m_signalWatcher)
        return;
    m_signalWatcher = std::make_unique<TerminationSignalWatcher>();
    if (!m_signalWatcher->isInstalled()) {
        m_signalWatcher.reset();
        return;
    }
    connect(m_signalWatcher.get(), &TerminationSignalWatcher::signalReceived, this, [this] { terminate(); });
}

void Application::leaveNow(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

void Application::sessionWillEnd()
{
    if (m_delegate && m_phase != Phase::NotLaunched && m_phase != Phase::Terminated)
        m_delegate->applicationWillEndSession(*this);
}

void Application::applicationStateDidChange(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        if (m_delegate)
            m_delegate->applicationDidBecomeActive(*this);
        Q_EMIT didBecomeActive();
    } else {
        if (m_delegate)
            m_delegate->applicationDidResignActive(*this);
        Q_EMIT didResignActive();
    }
}

void Application::lastWindowDidClose()
{
    if (m_delegate && m_delegate->applicationShouldTerminateAfterLastWindowClosed(*this))
        terminate();
}

ModifierFlags Application::currentModifierFlags()
{
    if (g_modifierOverride)
        return *g_modifierOverride;
    return modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
}

void Application::setModifierFlagsOverride(std::optional<ModifierFlags> flags)
{
    g_modifierOverride = flags;
}

} // namespace Platform
