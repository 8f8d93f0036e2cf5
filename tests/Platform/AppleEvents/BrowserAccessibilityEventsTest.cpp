// The browser questions of the Linux bridge, answered from a simulated accessibility tree.
#include "Platform/AppleEvents/BrowserAccessibilityEvents.h"
#include "Platform/AppleEvents/LinuxAppleEventBridge.h"

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QUrl>

#include <unistd.h>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

const ObjectSpecifier app = ObjectSpecifier::application();

AppleEvent getEvent(qint32 pid, const ObjectSpecifier &specifier)
{
    return AppleEvent{AppleEventTarget::forProcess(pid), AE::coreSuite, AE::getData,
                      AEDescriptor::record({{AE::keyDirectObject, specifier.descriptor()}})};
}

class BrowserAccessibilityEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.install();
        WindowServer::setBackend(&windowServer);
        browser = sim.application(pid, QStringLiteral("org.chromium.Chromium"));
        normal = addWindow(QStringLiteral("Alpha Page - Chromium"), QStringLiteral("Alpha Page"),
                           QUrl(QStringLiteral("http://127.0.0.1:8080/alpha.html?q=a%20b")));
        incognito = addWindow(QStringLiteral("Secret Page - Chromium (Incognito)"), QStringLiteral("Secret Page"),
                              QUrl(QStringLiteral("http://127.0.0.1:8080/secret.html")));
    }

    void TearDown() override { WindowServer::setBackend(nullptr); }

    // A browser window as Chromium shows it: an unnamed view inside the frame holds the page.
    SimulatedElement addWindow(const QString &title, const QString &pageTitle, const QUrl &address)
    {
        const SimulatedElement window = browser.window({{AXAttribute::Title, title}});
        window.child(AXRole::Toolbar).child(AXRole::TextField, {{AXAttribute::Value, address.toString()}});
        window.child(AXRole::Group).child(AXRole::WebArea, {{AXAttribute::Title, pageTitle}, {AXAttribute::URL, address}});
        return window;
    }

    std::optional<AppleEventResult> ask(const ObjectSpecifier &specifier) { return events.answer(getEvent(pid, specifier), pid, 250ms); }

    // Asks for the front window; the reference it answers, or the application root on failure.
    ObjectSpecifier frontWindow()
    {
        const auto answer = ask(app.elements("cwin").at(1));
        if (!answer || !answer->value())
            return app;
        return answer->value()->toSpecifier().value_or(app);
    }

    static std::optional<QString> text(const std::optional<AppleEventResult> &answer)
    {
        return answer && answer->value() ? answer->value()->toText() : std::nullopt;
    }

    const qint32 pid = qint32(::getpid());
    SimulatedAccessibility sim;
    SimulatedWindowServer windowServer;
    SimulatedElement browser;
    SimulatedElement normal;
    SimulatedElement incognito;
    BrowserAccessibilityEvents events;
};

TEST_F(BrowserAccessibilityEventsTest, AnswersTheFrontWindowsActiveTab)
{
    browser.setFocusedWindow(normal);
    const ObjectSpecifier window = frontWindow();
    ASSERT_EQ(window.kind(), ObjectSpecifier::Kind::Object);
    EXPECT_EQ(window.desiredClass(), FourCharCode("cwin"));
    EXPECT_EQ(window.keyForm(), AE::formUniqueID);

    EXPECT_EQ(text(ask(window.property("mode"))), QStringLiteral("normal"));
    EXPECT_EQ(text(ask(window.property("acTa").property("pnam"))), QStringLiteral("Alpha Page"));
    EXPECT_EQ(text(ask(window.property("acTa").property("URL "))), QStringLiteral("http://127.0.0.1:8080/alpha.html?q=a%20b"));
}

TEST_F(BrowserAccessibilityEventsTest, IncognitoWindowAnswersItsModeAndNothingOfItsPage)
{
    browser.setFocusedWindow(incognito);
    const ObjectSpecifier window = frontWindow();
    ASSERT_EQ(window.kind(), ObjectSpecifier::Kind::Object);
    EXPECT_EQ(text(ask(window.property("mode"))), QStringLiteral("incognito"));
    for (const FourCharCode property : {FourCharCode("pnam"), FourCharCode("URL ")}) {
        const auto answer = ask(window.property("acTa").property(property));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->error(), AppleEventError::errAEEventNotPermitted) << property.toString().toStdString();
        EXPECT_FALSE(answer->value());
    }
}

TEST_F(BrowserAccessibilityEventsTest, LaterQuestionsStayInTheWindowTheRequestStartedFrom)
{
    browser.setFocusedWindow(normal);
    const ObjectSpecifier window = frontWindow();
    // The incognito window comes to the front between two questions of one request.
    browser.setFocusedWindow(incognito);
    EXPECT_EQ(text(ask(window.property("mode"))), QStringLiteral("normal"));
    EXPECT_EQ(text(ask(window.property("acTa").property("pnam"))), QStringLiteral("Alpha Page"));
    // The next request sees the new front window.
    EXPECT_EQ(text(ask(frontWindow().property("mode"))), QStringLiteral("incognito"));
}

TEST_F(BrowserAccessibilityEventsTest, WithoutAnActiveWindowTheWindowServersFrontWindowDecides)
{
    // Without a window manager no frame is active; the window server still knows the focus.
    // Chromium leaves the incognito mark out of the X window's title.
    struct Case {
        const char *name;
        std::optional<QString> frontTitle;
        qint32 owner;
        std::optional<QString> mode; // nothing: no window
    };
    const Case cases[] = {
        {"normal window", QStringLiteral("Alpha Page - Chromium"), pid, QStringLiteral("normal")},
        {"incognito window, title without the mark", QStringLiteral("Secret Page - Chromium"), pid, QStringLiteral("incognito")},
        {"a window of another process", QStringLiteral("Alpha Page - Chromium"), pid + 1, std::nullopt},
        {"a title no frame has", QStringLiteral("Other - Chromium"), pid, std::nullopt},
        {"a window without a name", std::nullopt, pid, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        windowServer.setFrontmostWindow(SimulatedWindowServer::window(7, c.owner, c.frontTitle));
        const auto answer = ask(app.elements("cwin").at(1));
        ASSERT_TRUE(answer);
        if (!c.mode) {
            EXPECT_EQ(answer->error(), AppleEventError::errAENoSuchObject);
            continue;
        }
        ASSERT_TRUE(answer->value());
        const auto window = answer->value()->toSpecifier();
        ASSERT_TRUE(window);
        EXPECT_EQ(text(ask(window->property("mode"))), c.mode);
    }
}

TEST_F(BrowserAccessibilityEventsTest, AnExactTitleWinsOverOneWithTheIncognitoMark)
{
    addWindow(QStringLiteral("Secret Page - Chromium"), QStringLiteral("Public twin"),
              QUrl(QStringLiteral("http://127.0.0.1:8080/twin.html")));
    windowServer.setFrontmostWindow(SimulatedWindowServer::window(7, pid, QStringLiteral("Secret Page - Chromium")));
    const ObjectSpecifier window = frontWindow();
    EXPECT_EQ(text(ask(window.property("acTa").property("pnam"))), QStringLiteral("Public twin"));
}

TEST_F(BrowserAccessibilityEventsTest, AWindowWithoutAPageHasNoActiveTabButAMode)
{
    const SimulatedElement settings = browser.window({{AXAttribute::Title, QStringLiteral("Downloads - Chromium")}});
    settings.child(AXRole::Toolbar).child(AXRole::Button, {{AXAttribute::Title, QStringLiteral("Back")}});
    browser.setFocusedWindow(settings);
    const ObjectSpecifier window = frontWindow();
    EXPECT_EQ(text(ask(window.property("mode"))), QStringLiteral("normal"));
    for (const FourCharCode property : {FourCharCode("pnam"), FourCharCode("URL ")}) {
        const auto answer = ask(window.property("acTa").property(property));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->error(), AppleEventError::errAENoSuchObject);
    }
}

TEST_F(BrowserAccessibilityEventsTest, QuestionsOutsideTheBrowsersOnesGetNoAnswer)
{
    browser.setFocusedWindow(normal);
    const ObjectSpecifier window = frontWindow();
    const ObjectSpecifier otherId = app.elements("cwin").byID(AEDescriptor::integer(9999));
    const struct {
        const char *name;
        AppleEvent event;
    } cases[] = {
        {"second window", getEvent(pid, app.elements("cwin").at(2))},
        {"Arc's windows", getEvent(pid, app.elements("WiND").at(1))},
        {"window by name", getEvent(pid, app.elements("cwin").byName(QStringLiteral("Alpha Page - Chromium")))},
        {"front document", getEvent(pid, app.elements("docu").at(1))},
        {"window title", getEvent(pid, window.property("pnam"))},
        {"address of the window", getEvent(pid, window.property("URL "))},
        {"active space", getEvent(pid, window.property("acSp").property("pnam"))},
        {"tab's other property", getEvent(pid, window.property("acTa").property("pidx"))},
        {"unknown window", getEvent(pid, otherId.property("mode"))},
        {"window of a first request about another process", getEvent(pid + 1, window.property("mode"))},
        {"application's name", getEvent(pid, app.property("pnam"))},
        {"set event", AppleEvent{AppleEventTarget::forProcess(pid), AE::coreSuite, AE::setData,
                                 AEDescriptor::record({{AE::keyDirectObject, window.property("mode").descriptor()}})}},
        {"get without a specifier", AppleEvent{AppleEventTarget::forProcess(pid), AE::coreSuite, AE::getData,
                                               AEDescriptor::record({{AE::keyDirectObject, AEDescriptor::text("x")}})}},
        {"get-paths", AppleEvent{AppleEventTarget::forProcess(pid), AE::trackingSuite, AE::getPaths}},
    };
    const int before = sim.totalRequestCount();
    for (const auto &c : cases) {
        const qint32 target = c.event.target.processIdentifier();
        EXPECT_FALSE(events.answer(c.event, target, 250ms)) << c.name;
    }
    EXPECT_EQ(sim.totalRequestCount(), before) << "a question that is not answered reads nothing";
}

TEST_F(BrowserAccessibilityEventsTest, ABrowserThatDoesNotAnswerInTimeTimesOut)
{
    browser.setFocusedWindow(normal);
    const ObjectSpecifier window = frontWindow();
    sim.simulated(normal.children().at(1).children().at(0)).timeOut(AXAttribute::URL);
    const auto address = ask(window.property("acTa").property("URL "));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->error(), AppleEventError::errAETimeout);

    sim.setUnresponsive(pid, true);
    const auto front = ask(app.elements("cwin").at(1));
    ASSERT_TRUE(front);
    EXPECT_EQ(front->error(), AppleEventError::errAETimeout);
}

TEST_F(BrowserAccessibilityEventsTest, ABrowserWithoutAccessibleWindowsHasNoFrontWindow)
{
    const auto answer = ask(app.elements("cwin").at(1));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error(), AppleEventError::errAENoSuchObject);
}

TEST_F(BrowserAccessibilityEventsTest, TheLinuxBridgeAnswersThemAndNothingElse)
{
    browser.setFocusedWindow(normal);
    LinuxAppleEventBridge bridge(QDBusConnection(QStringLiteral("no-bus")));
    const AppleEventTarget target = AppleEventTarget::forProcess(pid);
    const AppleEventResult front = bridge.sendGetEvent(target, app.elements("cwin").at(1));
    ASSERT_TRUE(front.succeeded());
    const auto window = front.value()->toSpecifier();
    ASSERT_TRUE(window);
    EXPECT_EQ(bridge.sendGetEvent(target, window->property("acTa").property("URL ")).value(),
              AEDescriptor::text(QStringLiteral("http://127.0.0.1:8080/alpha.html?q=a%20b")));
    EXPECT_EQ(bridge.sendGetEvent(target, app.elements("docu").at(1)).error(), AppleEventError::errAEEventNotHandled);
}

TEST(BrowserAccessibilityEvents, IncognitoTitles)
{
    const struct {
        const char *title;
        bool incognito;
    } cases[] = {
        {"Secret Page - Chromium (Incognito)", true},
        {"Geheim - Chromium (anonym)", true},
        {"Secret - Brave (Private)", true},
        {"Geheim - Brave (Privat)", true},
        {"Secret - Brave(Private)", false},
        {"New Incognito tab - Chromium", false},
        {"Notes (Incognito) - Chromium", false},
        {"Page - Chromium(Incognito)", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BrowserAccessibilityEvents::isIncognitoTitle(QString::fromUtf8(c.title)), c.incognito) << c.title;
}

} // namespace
