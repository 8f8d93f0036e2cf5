// The extraction service, activated on the test's own session bus, asks a real Chromium for the
// front tab's address and title through the browser's accessibility tree.
#include "BrowserSession.h"

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "VantryInfoExtractorService/Service/InfoExtractorServiceAddress.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

#include <memory>

using namespace Platform;
using namespace VantryTest;

namespace {

const QString alphaPath = QStringLiteral("/alpha.html");
const QString secretPath = QStringLiteral("/secret-incognito.html");
const QString alphaTitle = QStringLiteral("Alpha Page");
const QString secretTitle = QStringLiteral("Secret Incognito Page");
const QString betaPath = QStringLiteral("/beta.html");
const QString betaTitle = QStringLiteral("Beta Page");

// One GetDetails call as the helper makes it: the record it has filled and the browser's pid.
QVariantMap getDetails(const QString &windowTitle, qint64 pid, QString *error)
{
    const auto address = infoExtractorServiceAddress();
    QDBusMessage call = QDBusMessage::createMethodCall(address.serviceName, address.objectPath, address.interfaceName,
                                                       QStringLiteral("GetDetails"));
    call << QVariantMap{{QStringLiteral("class"), QStringLiteral("VQActivityDetails")}, {QStringLiteral("windowTitle"), windowTitle}}
         << int(pid);
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) {
        *error = answer.errorMessage();
        return {};
    }
    return qdbus_cast<QVariantMap>(answer.arguments().constFirst());
}

// Every text of a reply, keys and values, for tests that nothing of a page is in it.
QString allText(const QVariantMap &reply)
{
    QStringList texts;
    for (auto it = reply.constBegin(); it != reply.constEnd(); ++it)
        texts << it.key() << it.value().toString() << it.value().toStringList().join(QLatin1Char('\n'));
    return texts.join(QLatin1Char('\n'));
}

class ChromiumExtractionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new BrowserDesktop;
        if (const QString reason = desktop->start({BrowserProcess::Kind::Chromium}); !reason.isEmpty()) {
            skipReason = reason.toStdString();
            return;
        }
        pages = &desktop->pages();
        pages->addPage(alphaPath, alphaTitle);
        pages->addPage(secretPath, secretTitle);
        pages->addPage(betaPath, betaTitle);
        accessibility = new AtSpiAccessibility;
        Accessibility::setBackend(accessibility);
        browser = new BrowserProcess(BrowserProcess::Kind::Chromium);
        if (!browser->start(pages->url(alphaPath)))
            startFailure = "chromium did not start";
        else if (!waitForFrame(alphaTitle + QStringLiteral(" - Chromium")))
            startFailure = "chromium showed no window titled \"Alpha Page - Chromium\" on the accessibility bus";
    }

    static void TearDownTestSuite()
    {
        delete browser;
        browser = nullptr;
        Accessibility::setBackend(nullptr);
        delete accessibility;
        accessibility = nullptr;
        pages = nullptr;
        delete desktop;
        desktop = nullptr;
    }

    void SetUp() override
    {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        ASSERT_TRUE(startFailure.empty()) << startFailure;
    }

    // Waits until the browser shows a window of this accessible name.
    static bool waitForFrame(const QString &name)
    {
        const AXElement application = Accessibility::createApplication(browser->pid());
        return waitFor(
            [&] {
                AXValue windows;
                if (Accessibility::copyAttributeValue(application, AXAttribute::Windows, &windows) != AXError::Success)
                    return false;
                for (const AXElement &window : windows.toElements()) {
                    AXValue title;
                    if (Accessibility::copyAttributeValue(window, AXAttribute::Title, &title) == AXError::Success
                        && title.toString() == name)
                        return true;
                }
                return false;
            },
            60000);
    }

    // Asks the service until the page's address has arrived in the browser's tree (a page shows
    // its address a moment after its window) or the time runs out; the last reply.
    static QVariantMap askUntil(const QString &windowTitle, const std::function<bool(const QVariantMap &)> &done)
    {
        QVariantMap reply;
        QString error;
        waitFor(
            [&] {
                reply = getDetails(windowTitle, browser->pid(), &error);
                return done(reply);
            },
            30000);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return reply;
    }

    static inline std::string skipReason;
    static inline std::string startFailure;
    static inline BrowserDesktop *desktop = nullptr;
    static inline LocalPageServer *pages = nullptr;
    static inline AtSpiAccessibility *accessibility = nullptr;
    static inline BrowserProcess *browser = nullptr;
};

TEST_F(ChromiumExtractionTest, AnswersTheFrontTabsAddressAndTitle)
{
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^Alpha Page - Chromium$")));
    const QVariantMap reply = askUntil(QStringLiteral("Alpha Page - Chromium"),
                                       [](const QVariantMap &r) { return r.contains(QStringLiteral("documentPath")); });
    EXPECT_EQ(reply.value(QStringLiteral("documentPath")).toString(), pages->url(alphaPath));
    // The browser's name is gone and the tab's name took the title's place.
    EXPECT_EQ(reply.value(QStringLiteral("windowTitle")).toString(), alphaTitle);
    EXPECT_FALSE(reply.value(QStringLiteral("privateActivity")).toBool());
    EXPECT_EQ(reply.value(QStringLiteral("automationConsentState")).toLongLong(), 1) << "the browser answered";
    EXPECT_FALSE(reply.value(QStringLiteral("noInfoExtractorFound")).toBool());
}

TEST_F(ChromiumExtractionTest, AnIncognitoWindowInFrontIsPrivateAndItsPageStaysInTheService)
{
    ASSERT_TRUE(browser->openPrivateWindow(pages->url(secretPath)));
    ASSERT_TRUE(waitForFrame(secretTitle + QStringLiteral(" - Chromium (Incognito)")));
    // The X window's title carries no incognito mark; the accessibility tree does.
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^Secret Incognito Page - Chromium")));
    const QVariantMap reply = askUntil(secretTitle + QStringLiteral(" - Chromium"),
                                       [](const QVariantMap &r) { return r.value(QStringLiteral("privateActivity")).toBool(); });
    EXPECT_TRUE(reply.value(QStringLiteral("privateActivity")).toBool());
    EXPECT_FALSE(reply.contains(QStringLiteral("documentPath")));
    EXPECT_FALSE(reply.contains(QStringLiteral("windowTitle")));
    EXPECT_FALSE(reply.contains(QStringLiteral("documentTitle")));
    const QString text = allText(reply);
    EXPECT_FALSE(text.contains(QStringLiteral("secret-incognito"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Secret Incognito"))) << text.toStdString();

    // Back to the normal window: its page is answered again.
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^Alpha Page - Chromium$")));
    const QVariantMap normal = askUntil(QStringLiteral("Alpha Page - Chromium"),
                                        [](const QVariantMap &r) { return r.contains(QStringLiteral("documentPath")); });
    EXPECT_EQ(normal.value(QStringLiteral("documentPath")).toString(), pages->url(alphaPath));
    EXPECT_FALSE(normal.value(QStringLiteral("privateActivity")).toBool());
}

TEST_F(ChromiumExtractionTest, TheActiveTabIsAnsweredNotTheOneBehindIt)
{
    // A new tab in the normal window (it replaces the window's title): the first page stays
    // loaded behind it.
    ASSERT_TRUE(browser->openTab(pages->url(betaPath)));
    ASSERT_TRUE(waitForFrame(betaTitle + QStringLiteral(" - Chromium")));
    ASSERT_TRUE(focusWindowNamed(QStringLiteral("^Beta Page - Chromium$")));
    const QVariantMap reply = askUntil(QStringLiteral("Beta Page - Chromium"), [](const QVariantMap &r) {
        return r.value(QStringLiteral("documentPath")).toString().endsWith(betaPath);
    });
    EXPECT_EQ(reply.value(QStringLiteral("documentPath")).toString(), pages->url(betaPath));
    EXPECT_EQ(reply.value(QStringLiteral("windowTitle")).toString(), betaTitle);
}

} // namespace
