// The service's Chromium extractor through the Linux bridge, against a simulated browser tree:
// what the extractor asks is what the bridge answers, and the reply of the service keeps a
// private window's page to itself.
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"
#include "Platform/AppleEvents/LinuxAppleEventBridge.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Platform/XPC/InProcessXPCTransport.h"
#include "Platform/XPC/XPCConnection.h"
#include "VantryInfoExtractorService/Extractors/VQChromeInfoExtractor.h"
#include "VantryInfoExtractorService/Service/InfoExtractorService.h"
#include "VantryInfoExtractorService/Service/VQAppleScriptInfoExtractorRegistry.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QUrl>

#include <unistd.h>

using namespace Platform;

namespace {

const QString chromium = QStringLiteral("org.chromium.Chromium");

class ChromiumAccessibilityServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.install();
        WindowServer::setBackend(&windowServer);
        AppleEventBridge::setShared(&bridge);
        VQAppleScriptInfoExtractorRegistry::reset();
        VQAppleScriptInfoExtractorRegistry::setDesktopFileLookup([](const QString &) { return std::nullopt; });
        VQChromeInfoExtractor::registerClass();
        service.setApplicationLookup([this](qint32 processIdentifier) -> std::optional<RunningApplication> {
            if (processIdentifier != pid)
                return std::nullopt;
            return SimulatedWindowServer::application(pid, chromium, QStringLiteral("Chromium"));
        });
        browser = sim.application(pid, chromium);
    }

    void TearDown() override
    {
        VQAppleScriptInfoExtractorRegistry::reset();
        AppleEventBridge::setShared(nullptr);
        WindowServer::setBackend(nullptr);
    }

    SimulatedElement addWindow(const QString &title, const QString &pageTitle, const QString &address)
    {
        const SimulatedElement window = browser.window({{AXAttribute::Title, title}});
        window.child(AXRole::Group).child(AXRole::WebArea, {{AXAttribute::Title, pageTitle}, {AXAttribute::URL, QUrl(address)}});
        return window;
    }

    VQActivityDetails ask(const QString &windowTitle)
    {
        XPCConnection connection(std::make_shared<InProcessXPCTransport>(service.listener()));
        VQActivityDetails sent;
        sent.setWindowTitle(windowTitle);
        std::optional<QVariantMap> reply;
        bool answered = false;
        connection.getDetails(sent.toRecord(), pid, [&](std::optional<QVariantMap> r) {
            reply = std::move(r);
            answered = true;
        });
        EXPECT_TRUE(VantryTest::waitFor([&] { return answered; }));
        return reply ? VQActivityDetails::fromRecord(*reply) : VQActivityDetails();
    }

    const qint32 pid = qint32(::getpid());
    SimulatedAccessibility sim;
    SimulatedWindowServer windowServer;
    LinuxAppleEventBridge bridge{QDBusConnection(QStringLiteral("no-bus"))};
    InfoExtractorService service;
    SimulatedElement browser;
};

TEST_F(ChromiumAccessibilityServiceTest, TheFrontTabGivesTheAddressAndTheTitle)
{
    const SimulatedElement news = addWindow(QStringLiteral("News of the day - Chromium"), QStringLiteral("News of the day"),
                                            QStringLiteral("http://127.0.0.1:8080/news"));
    addWindow(QStringLiteral("Mail - Chromium"), QStringLiteral("Mail"), QStringLiteral("http://127.0.0.1:8080/mail"));
    browser.setFocusedWindow(news);
    const VQActivityDetails details = ask(QStringLiteral("News of the day - Chromium"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("http://127.0.0.1:8080/news"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("News of the day"));
    EXPECT_FALSE(details.isPrivateActivity());
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
}

TEST_F(ChromiumAccessibilityServiceTest, AnIncognitoWindowIsPrivateWhateverTheTitleTheHelperSent)
{
    // The X window's title, which the helper sends, carries no incognito mark.
    const SimulatedElement secret = addWindow(QStringLiteral("Secret - Chromium (Incognito)"), QStringLiteral("Secret"),
                                              QStringLiteral("http://127.0.0.1:8080/secret"));
    browser.setFocusedWindow(secret);
    const VQActivityDetails details = ask(QStringLiteral("Secret - Chromium"));
    EXPECT_TRUE(details.isPrivateActivity());
    EXPECT_FALSE(details.documentPath());
    EXPECT_FALSE(details.windowTitle());
    EXPECT_EQ(sim.simulated(secret.children().at(0).children().at(0)).requestCount(AXAttribute::URL), 0)
        << "the incognito page's address is not even read";
}

TEST_F(ChromiumAccessibilityServiceTest, ABrowserWithoutAWindowInFrontKeepsTheCleanedTitleAndItsConsent)
{
    addWindow(QStringLiteral("Mail - Chromium"), QStringLiteral("Mail"), QStringLiteral("http://127.0.0.1:8080/mail"));
    const VQActivityDetails details = ask(QStringLiteral("Mail - Chromium"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Mail"));
    EXPECT_FALSE(details.documentPath());
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::notChecked);
}

} // namespace
