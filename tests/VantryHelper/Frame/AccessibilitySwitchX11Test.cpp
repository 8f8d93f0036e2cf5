// The tracker on a desktop whose accessibility support is off, as on a stock session without a
// screen reader: the real start-up with the real desktop switch, its settings store and the
// accessibility bus launcher, all private to the test; Chromium started afterwards.
#include "tests/VantryHelper/Frame/RecordingHelperServices.h"

#include "Platform/Accessibility/PrivateDesktopSession.h"
#include "support/TestEnvironment.h"

#include "VantryHelper/Sampling/AXUIElement.h"
#include "VantryHelper/Sampling/AdvancedAccessibility.h"
#include "VantryHelper/Sampling/SamplingEngineWiring.h"
#include "VantryHelper/Sampling/VQInfoExtractor.h"
#include "VantryHelper/Sampling/VQHelperAppDelegate.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Frameworks/VantryUI/HelperHelper.h"
#include "Frameworks/VantryUI/InfoLogger.h"
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiStatus.h"
#include "Platform/Accessibility/DesktopAccessibilitySettings.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;
using Platform::AXElement;
using VantryLegacy::HelperPreferences;
using VantryLegacy::VQHelper;

namespace {

const QString offerMessage = QStringLiteral("To track your work, Vantry needs your desktop’s accessibility support for applications.");
const QString confirmationMessage = QStringLiteral("Accessibility support is now on for your applications.");
const QString pageTitle = QStringLiteral("Switch Probe Page");

using Check = VantryUI::HelperHelper::AccessibilityCheckResult;

// The sampler's statistics, which the 300 s check judges by.
const VantryUI::InfoLoggerAccessibilityStatsProvider &statistics()
{
    return SamplingEngineWiring::accessibilityStatsProvider();
}

// The real start-up of the tracker except for what is not under test here (tray, engine,
// housekeeping, which the recording services stand in for): the accessibility members are the
// real ones, and so is the helper's own settings domain. The engine's start installs the
// helper's accessibility layer and notes whether the desktop's switch was on by then.
class DesktopHelperServices : public RecordingHelperServices {
public:
    VantryLegacy::HelperPreferences &helperPreferences() override { return HelperPreferences::sharedInstance(); }
    bool accessibilityAvailable() override { return HelperStartupServices::accessibilityAvailable(); }
    bool openAccessibilityPreferencePane() override
    {
        calls << QStringLiteral("openAccessibilityPreferencePane");
        return HelperStartupServices::openAccessibilityPreferencePane();
    }
    bool switchOnAccessibilityIfAccepted() override { return HelperStartupServices::switchOnAccessibilityIfAccepted(); }
    void startSamplingEngine(VantryUI::InfoLogger &, DatabaseStateHandler) override
    {
        enabledAtFirstSample = Platform::AtSpiStatus::isEnabled(2000ms);
        Platform::Accessibility::setBackend(&accessibility);
    }
    ~DesktopHelperServices() override { Platform::Accessibility::setBackend(nullptr); }

    std::optional<bool> enabledAtFirstSample;
    Platform::AtSpiAccessibility accessibility;
};

// A page of the test's own on 127.0.0.1.
class PageServer {
public:
    PageServer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    const QByteArray body = "<!DOCTYPE html><html><head><title>" + pageTitle.toUtf8()
                                            + "</title></head><body><h1>Probe</h1><p>A page for the tracker.</p></body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                                  "Content-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server.listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/probe.html").arg(server.serverPort())); }

    QTcpServer server;
};

class AccessibilitySwitchX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = new PrivateDesktopSession; }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }

    void SetUp() override
    {
        if (!session->unavailableReason().isEmpty())
            GTEST_SKIP() << session->unavailableReason().toStdString();
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs its own X display (run through ctest)";
        if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty())
            GTEST_SKIP() << "chromium is not installed";
        // A stock session: nothing asked for, the lasting setting unset, a launcher that read it.
        HelperPreferences::sharedInstance().removeObject(VQHelper::accessibilityAcceptedKey);
        ASSERT_TRUE(session->startSettingsStore());
        PrivateDesktopSession::resetStoredValue("org.gnome.desktop.interface", "toolkit-accessibility");
        session->stopLauncher();
        ASSERT_TRUE(session->startLauncher());
        scheduler.install();
    }

    void TearDown() override { stopChromium(); }

    // One start of the tracker, answering the alerts with the given buttons in turn.
    struct Start {
        QStringList messages; // of the alerts shown, in order
        std::optional<bool> enabledAtFirstSample;
        QStringList calls;
    };
    Start startHelper(QList<int> buttons)
    {
        Platform::ScriptedAlertPresenter alerts;
        alerts.install();
        for (int button : buttons)
            alerts.enqueueAnswer(button, false);
        DesktopHelperServices services;
        services.startsAtLogin = true; // no launch-at-login offer
        services.onboarded = true;
        {
            VQHelperAppDelegate delegate(&services);
            delegate.setInfoLogger(&services.logger);
            EXPECT_FALSE(delegate.awakeFromNib());
        }
        Start start;
        for (const auto &record : alerts.presented())
            start.messages << record.messageText;
        start.enabledAtFirstSample = services.enabledAtFirstSample;
        start.calls = services.calls;
        return start;
    }

    static std::optional<bool> stored(const char *schema, const char *key) { return PrivateDesktopSession::storedValue(schema, key); }
    static std::optional<bool> storedToolkitAccessibility() { return stored("org.gnome.desktop.interface", "toolkit-accessibility"); }
    static std::optional<bool> storedScreenReader() { return stored("org.gnome.desktop.a11y.applications", "screen-reader-enabled"); }

    void startChromium(const QUrl &page)
    {
        QStringList arguments{QStringLiteral("--user-data-dir=") + profile.path(),
                              QStringLiteral("--no-first-run"),
                              QStringLiteral("--disable-background-networking"),
                              QStringLiteral("--disable-component-update"),
                              QStringLiteral("--disable-sync"),
                              QStringLiteral("--disable-gpu"),
                              QStringLiteral("--password-store=basic"),
                              page.toString()};
        if (::geteuid() == 0)
            arguments.prepend(QStringLiteral("--no-sandbox"));
        PrivateDesktopSession::startInGroup(chromium, QStringLiteral("chromium"), arguments);
        ASSERT_TRUE(chromium.waitForStarted(10000));
    }

    void stopChromium() { PrivateDesktopSession::stopGroup(chromium); }

    static inline PrivateDesktopSession *session = nullptr;
    Platform::FakeScheduler scheduler;
    QTemporaryDir profile;
    QProcess chromium;
};

TEST_F(AccessibilitySwitchX11Test, AcceptingTheOfferLetsTheTrackerReadABrowserStartedAfterwards)
{
    ASSERT_EQ(PrivateDesktopSession::statusProperty(QStringLiteral("IsEnabled")), false) << "a stock session";
    ASSERT_EQ(PrivateDesktopSession::statusProperty(QStringLiteral("ScreenReaderEnabled")), false);

    // "Continue Anyway": nothing is switched on, and the offer comes again at the next start.
    {
        const Start start = startHelper({1});
        EXPECT_EQ(start.messages, QStringList{offerMessage});
        EXPECT_EQ(start.enabledAtFirstSample, false);
        EXPECT_EQ(PrivateDesktopSession::statusProperty(QStringLiteral("IsEnabled")), false);
        EXPECT_EQ(storedToolkitAccessibility(), std::nullopt);
        EXPECT_FALSE(VQHelper::accessibilityAccepted());
        EXPECT_EQ(VantryUI::HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(&statistics()),
                  Check::permissionMissing);
    }

    // The first button: on at once, kept for later sessions, and the user learns that running
    // applications need a restart.
    {
        const Start start = startHelper({0});
        EXPECT_EQ(start.messages, (QStringList{offerMessage, confirmationMessage}));
        EXPECT_EQ(start.enabledAtFirstSample, true);
        EXPECT_EQ(PrivateDesktopSession::statusProperty(QStringLiteral("IsEnabled")), true);
        EXPECT_EQ(storedToolkitAccessibility(), true);
        EXPECT_TRUE(VQHelper::accessibilityAvailable());
    }
    EXPECT_EQ(PrivateDesktopSession::statusProperty(QStringLiteral("ScreenReaderEnabled")), false);
    EXPECT_EQ(storedScreenReader(), std::nullopt) << "the screen reader's setting is never written";

    // Chromium, started now, shows the tracker its page.
    PageServer pages;
    ASSERT_TRUE(pages.server.isListening());
    startChromium(pages.url());
    Platform::AtSpiAccessibility accessibility;
    Platform::Accessibility::setBackend(&accessibility);
    const AXElement application = Platform::Accessibility::createApplication(chromium.processId());
    ASSERT_TRUE(VantryTest::waitFor([&] { return !AXUIElement::windows(application).isEmpty(); }, 30000))
        << "Chromium shows no window on the accessibility bus";
    // What the browser extractors do first: the enhanced-interface switch, which also asks
    // Chromium to build its page tree.
    HelperPreferences::sharedInstance().set(true, QStringLiteral("advancedAccessibilityTrackingEnabled"));
    AdvancedAccessibility::enableAdvancedAccessibility(application, QStringLiteral("org.chromium.Chromium"), false);
    std::optional<AXElement> webArea;
    std::optional<QString> address;
    const bool found = VantryTest::waitFor(
        [&] {
            for (const AXElement &window : AXUIElement::windows(application)) {
                webArea = AXUIElement::firstDescendant(
                    window, 40, [](const AXElement &element) { return AXUIElement::role(element) == QString(Platform::AXRole::WebArea); });
                if (webArea) {
                    address = AXUIElement::url(*webArea);
                    if (address && *address == pages.url().toString())
                        return true;
                }
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
            return false;
        },
        60000);
    ASSERT_TRUE(found) << "web area " << (webArea ? "found" : "missing") << ", address "
                       << address.value_or(QStringLiteral("(none)")).toStdString();

    // A sample of the browser in front goes through accessibility, and the 300 s check says so.
    EXPECT_EQ(VantryUI::HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(&statistics()), Check::neverUsed);
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                       QString::number(chromium.processId()), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
    VQInfoExtractor::registerAll();
    VantryUI::InfoLogger::sharedInstance().setShouldTrack(true);
    EXPECT_TRUE(VantryTest::waitFor(
        [] {
            VQInfoExtractor::currentActivity();
            return VQInfoExtractor::hasSuccessfullyFetchedAccessibilityWindow();
        },
        20000));
    EXPECT_EQ(VantryUI::HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(&statistics()), Check::working);
    Platform::Accessibility::setBackend(nullptr);
}

TEST_F(AccessibilitySwitchX11Test, OnceAcceptedTheOfferDoesNotReturn)
{
    // The user accepted in an earlier session; this one starts with the lasting setting on.
    HelperPreferences::sharedInstance().set(true, VQHelper::accessibilityAcceptedKey);
    ASSERT_EQ(Platform::DesktopAccessibilitySettings::switchOnToolkitAccessibility(),
              Platform::DesktopAccessibilitySettings::Outcome::switchedOn);
    session->stopLauncher();
    ASSERT_TRUE(session->startLauncher());
    EXPECT_EQ(PrivateDesktopSession::statusProperty(QStringLiteral("IsEnabled")), true)
        << "a new session starts with the desktop's lasting setting";
    {
        const Start start = startHelper({});
        EXPECT_EQ(start.messages, QStringList{});
        EXPECT_EQ(start.enabledAtFirstSample, true);
    }

    // Something turned the switch off since: the next start turns it on before the first sample.
    ASSERT_TRUE(PrivateDesktopSession::setIsEnabled(false));
    {
        const Start start = startHelper({});
        EXPECT_EQ(start.messages, QStringList{});
        EXPECT_EQ(start.enabledAtFirstSample, true);
        EXPECT_EQ(PrivateDesktopSession::statusProperty(QStringLiteral("IsEnabled")), true);
    }
    EXPECT_EQ(PrivateDesktopSession::statusProperty(QStringLiteral("ScreenReaderEnabled")), false);
    EXPECT_EQ(storedScreenReader(), std::nullopt);
}

} // namespace
