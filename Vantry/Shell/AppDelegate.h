#pragma once

#include "Vantry/MainWindow/DatabaseFlushRequesting.h"
#include "Vantry/Preferences/SyncPreferencesControllerDelegate.h"
#include "Vantry/Shell/AlertErrorPresenter.h"
#include "Vantry/Shell/OnboardingWindowControllerV2Delegate.h"

#include "Platform/AppKit/ApplicationDelegate.h"
#include "Platform/AppKit/MenuItemValidation.h"

#include "Frameworks/VantryLegacy/VQHelper.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClosableWindowController;
class IntegrationsPreferencesViewController;
class MainWindowController;
class PreferencesWindowControllerWithUndo;

namespace Platform {
class Menu;
class ViewController;
class WindowController;
} // namespace Platform

namespace PreferencesWindow {
class PreferencesWindowController;
}

// The main application's delegate and the hub of its shell: launching (helper start, sample
// data, the first window, work queued before launching finished), quitting, database flush
// requests, the preferences window, the menu commands and the get-URL events. Other parts reach
// it by casting the application's delegate. Main thread only.
class AppDelegate : public QObject,
                    public Platform::ApplicationDelegate,
                    public Platform::MenuItemValidation,
                    public DatabaseFlushRequesting,
                    public SyncPreferencesControllerDelegate,
                    public OnboardingWindowControllerV2Delegate {
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The delegate of the running application, when it is an AppDelegate.
    static AppDelegate *shared();

    // Early set-up, run once when the delegate is made: the preference backups and the holders.
    void awakeFromNib();

    // Launching, termination, activation.
    void applicationWillFinishLaunching(Platform::Application &application) override;
    void applicationDidFinishLaunching(Platform::Application &application) override;
    Platform::TerminateReply applicationShouldTerminate(Platform::Application &application) override;
    void applicationWillTerminate(Platform::Application &application) override;
    // A logout through the session manager: what is buffered is written now.
    void applicationWillEndSession(Platform::Application &application) override;
    void applicationDidBecomeActive(Platform::Application &application) override;
    bool applicationShouldTerminateAfterLastWindowClosed(Platform::Application &application) override;
    bool applicationSupportsSecureRestorableState(Platform::Application &) { return true; }
    void applicationOpenURLs(Platform::Application &application, const QList<QUrl> &urls) override;
    void applicationOpenFiles(Platform::Application &application, const QStringList &paths) override;
    bool applicationOpenFile(Platform::Application &application, const QString &path) override;
    // A second start of the program without anything to open: bring the windows forward.
    void reopen();

    // State.
    MainWindowController *mainWindowController() const;
    void setMainWindowController(MainWindowController *controller);
    bool isTerminating() const { return m_isTerminating; }
    bool didFinishLaunching() const { return m_didFinishLaunching; }
    int pendingWorkAfterFinishLaunchingCount() const { return int(m_workAfterFinishLaunching.size()); }
    Platform::WindowController *onboardingController() const;
    std::optional<QDateTime> lastFlushRequestTime() const { return m_lastFlushRequestTime; }

    // Onboarding-type windows and the main window.
    void showOnboardingWindow(const std::optional<QString> &invocationPoint, bool closable,
                              const std::optional<QList<Platform::ViewController *>> &viewControllers);
    // Takes ownership of controller.
    void presentOnboardingWindow(Platform::WindowController *controller);
    void showMainWindow();
    QList<VantryLegacy::RunningHelper> findCurrentGenerationHelpers() const;
    void onboardingWindowDidClose(OnboardingWindowControllerV2 &controller, bool completed,
                                  const std::optional<QVariantMap> &attributes) override;
    // The close action of the windows shown on later launches.
    std::function<void(ClosableWindowController &)> laterLaunchWindowCloseAction();

    // The top-left point, in screen coordinates that grow upwards, that centres content of size
    // bounds in the visible frame of a screen.
    static QPointF centeredTopLeft(const QRectF &visibleFrame, const QSizeF &bounds);

    // Database flush requests.
    void requestDatabaseFlush(std::optional<std::chrono::milliseconds> minimumInterval) override;

    // The preferences window, built on first use.
    const QList<Platform::ViewController *> &preferencesControllerPanes();
    PreferencesWindow::PreferencesWindowController &preferencesController();
    // Shows the preferences window on the first pane of type Pane; answers it, or null when the
    // list has none (the window is shown all the same).
    template <class Pane>
    Pane *showPreferencePane()
    {
        return qobject_cast<Pane *>(showPreferencePane(&Pane::staticMetaObject));
    }
    Platform::ViewController *showPreferencePane(const QMetaObject *paneType);
    IntegrationsPreferencesViewController *showIntegrationsPreferencePane();

    // Get-URL events: a link the desktop or another program asks to open. Handled at once once
    // launching has finished, else queued until then. Anything but a text is ignored.
    void handleGetURLEvent(const QVariant &directObject);

    // Menu commands.
    bool validateMenuItem(Platform::MenuItem &item) override;
    std::shared_ptr<Platform::Menu> mainMenu();
    void startHelper();
    void showPreferences();
    void openWebsite();
    void showHelp();
    void contactSupport();
    void showOnboarding();
    void showQuickStartGuide();
    void showNewsletterSignupForm();
    void showSyncLoginForm();
    void showAboutPanel();
    void showWebAppHelp();
    void showWebAPIHelp();
    void showZapierHelp();
    void checkForUpdates();
    void showSyncLoginScreen(const QString &analyticsContext) override;
    void createSupportRequest();
    static void openURLString(const QString &text);

private:
    void backUpDefaultsDomains();
    // Says once, on the main window, that the database could not be opened (when it could not).
    void presentUnusableDatabase();
    void presentRestoredPreferences();
    void ensureSampleEntities();
    void resumePendingIntegrationSetup();
    void scheduleInAppNotifications();
    void configureInAppNotifications(const QString &listName,
                                     const std::optional<std::pair<std::optional<QString>, std::optional<QString>>> &values);
    void chooseFirstWindow(qint64 storedRunCount);
    void dropMainWindowController();
    void dropOnboardingController();
    void postFlushRequest();

    // Database errors reach the user as alerts on the window concerned.
    AlertErrorPresenter m_errorPresenter;
    QPointer<MainWindowController> m_mainWindowController;
    bool m_isTerminating = false;
    bool m_didFinishLaunching = false;
    // A damaged preferences file was replaced by the copy of the previous start; said once.
    bool m_restoredPreferences = false;
    std::vector<std::function<void()>> m_workAfterFinishLaunching;
    QPointer<Platform::WindowController> m_onboardingController;
    std::optional<QDateTime> m_lastFlushRequestTime;
    std::optional<QList<Platform::ViewController *>> m_preferencesControllerPanes;
    std::unique_ptr<PreferencesWindowControllerWithUndo> m_preferencesController;
    std::shared_ptr<Platform::Menu> m_mainMenu;
};
