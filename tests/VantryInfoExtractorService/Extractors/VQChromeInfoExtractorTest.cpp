#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQChromeInfoExtractor.h"

using Platform::ObjectSpecifier;

namespace {

class VQChromeInfoExtractorTest : public ServiceExtractorTest { };

struct ChromeCase {
    const char *name;
    const char *bundleIdentifier;
    const char *title;
    const char *tabName;
    const char *address;
    const char *expectedTitle;
    const char *expectedPath;
};

class VQChromeInfoExtractorTitleTest : public ServiceExtractorTest, public ::testing::WithParamInterface<ChromeCase> { };

TEST_P(VQChromeInfoExtractorTitleTest, CleansTheTitleAndTakesTheActiveTab)
{
    const auto &c = GetParam();
    auto &chrome = add(c.bundleIdentifier);
    const ObjectSpecifier window = app.elements("cwin").at(1);
    chrome.answer(window, ref(window));
    chrome.answer(window.property("mode"), text("normal"));
    if (c.tabName)
        chrome.answer(window.property("acTa").property("pnam"), text(c.tabName));
    if (c.address)
        chrome.answer(window.property("acTa").property("URL "), text(c.address));
    const VQActivityDetails details = run(c.title ? std::optional<QString>(QString::fromUtf8(c.title)) : std::nullopt);
    EXPECT_EQ(details.windowTitle(), c.expectedTitle ? std::optional<QString>(QString::fromUtf8(c.expectedTitle)) : std::nullopt);
    EXPECT_EQ(details.documentPath(), c.expectedPath ? std::optional<QString>(QString::fromUtf8(c.expectedPath)) : std::nullopt);
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.sentCount(), 4);
    EXPECT_EQ(events.permissionCheckCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VQChromeInfoExtractorTitleTest,
    ::testing::Values(
        ChromeCase{"Gmail", "com.google.Chrome", "Inbox - Gmail - Google Chrome", "Inbox", "https://mail.example.com/", "Inbox – Gmail",
                   "https://mail.example.com/"},
        ChromeCase{"Speaker", "com.google.Chrome", "News - Google Chrome", "News 🔊", nullptr, "News", nullptr},
        ChromeCase{"Placeholder", "com.google.Chrome", "Item-0", "Docs", nullptr, "Docs", nullptr},
        ChromeCase{"Brave", "com.brave.Browser", "Page – Audio playing - Brave", "Other", nullptr, "Page", nullptr},
        ChromeCase{"Memory", "com.google.Chrome", "Doc - High memory usage - 1.5 GB - Google Chrome", nullptr, nullptr, "Doc", nullptr},
        ChromeCase{"DevTools", "com.google.Chrome", "DevTools - https://example.com/a", "DevTools", "chrome-devtools://x",
                   "DevTools – https://example.com/a", "https://example.com/a"},
        ChromeCase{"DevToolsNoAddress", "com.google.Chrome", "DevTools", "Tools", "chrome-devtools://x", "Tools", "chrome-devtools://x"},
        ChromeCase{"Extension", "com.google.Chrome", "Options", "Options", "chrome-extension://abc/options.html", "Options", nullptr}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(VQChromeInfoExtractorTest, IncognitoTitleIsPrivateEvenWhenNotRunning)
{
    const VQActivityDetails details = run(QStringLiteral("Page (Incognito)"), {}, "com.google.Chrome");
    EXPECT_TRUE(details.isPrivateActivity());
    EXPECT_EQ(events.sentCount(), 0);
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::notChecked);
}

TEST_F(VQChromeInfoExtractorTest, IncognitoWindowModeIsPrivate)
{
    auto &chrome = add("com.google.Chrome");
    const ObjectSpecifier window = app.elements("cwin").at(1);
    chrome.answer(window, ref(window));
    chrome.answer(window.property("mode"), text("incognito"));
    EXPECT_TRUE(run(QStringLiteral("Page")).isPrivateActivity());
}

TEST_F(VQChromeInfoExtractorTest, ArcAppendsTheSpaceUnlessPresentOrPrivate)
{
    auto &arc = add("company.thebrowser.Browser");
    const ObjectSpecifier window = app.elements("WiND").at(1);
    arc.answer(window, ref(window));
    arc.answer(window.property("acSp").property("pnam"), text("Work"));
    EXPECT_EQ(run(QStringLiteral("Docs")).windowTitle(), QStringLiteral("Docs – Work"));
    EXPECT_EQ(run(QStringLiteral("Docs – Work")).windowTitle(), QStringLiteral("Docs – Work"));
    arc.answer(window.property("mode"), text("incognito"));
    EXPECT_EQ(run(QStringLiteral("Docs")).windowTitle(), QStringLiteral("Docs"));
}

} // namespace
