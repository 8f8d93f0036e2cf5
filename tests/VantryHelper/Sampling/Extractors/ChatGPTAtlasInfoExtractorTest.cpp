#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/ChatGPTAtlasInfoExtractor.h"

using Platform::AXError;
using Platform::AXValue;
using Platform::SimulatedElement;
using Platform::SimulatedWindowServer;

namespace {

struct PageShape {
    std::optional<QString> title = std::nullopt;
    std::optional<AXValue> url = std::nullopt;
    bool outerHasChildren = true;
    bool groupHasWebArea = true;
};

SimulatedElement atlasWindow(const SimulatedElement &app, const PageShape &shape)
{
    auto window = app.window();
    auto group = window.child(QStringLiteral("AXGroup"));
    group.child(QStringLiteral("AXGroup"));
    auto last = group.child(QStringLiteral("AXGroup"));
    group.child(QStringLiteral("AXButton"));
    if (!shape.groupHasWebArea)
        return window;
    auto outer = last.child(QStringLiteral("AXWebArea"));
    if (!shape.outerHasChildren)
        return window;
    auto inner = outer.child(QStringLiteral("AXGroup")).child(QStringLiteral("AXWebArea"));
    auto page = inner.element(QStringLiteral("AXGroup"));
    if (shape.title)
        page.set("AXTitle", *shape.title);
    if (shape.url)
        page.set("AXURL", *shape.url);
    inner.child(QStringLiteral("AXGroup")).set("AXParent", page);
    return window;
}

class ChatGPTAtlasInfoExtractorTest : public ExtractorTest {
protected:
    ChatGPTAtlasInfoExtractorTest() : ExtractorTest(QStringLiteral("org.example.browser")) { }
    void SetUp() override
    {
        ExtractorTest::SetUp();
        windowServer.addApplication(SimulatedWindowServer::application(7, QStringLiteral("com.openai.atlas"), QStringLiteral("Atlas")));
    }
    SimulatedElement runCompanion(const std::optional<AXValue> &enhanced)
    {
        const QString identifier = ChatGPTAtlasInfoExtractor::companionBundleIdentifier();
        windowServer.addApplication(SimulatedWindowServer::application(9, identifier, QStringLiteral("Companion")));
        auto companion = sim.application(9, identifier);
        companion.setSettable("AXEnhancedUserInterface");
        if (enhanced)
            companion.set("AXEnhancedUserInterface", *enhanced);
        return companion;
    }
};

TEST_F(ChatGPTAtlasInfoExtractorTest, CompanionIdentifierIsAPlainIdentifier)
{
    EXPECT_EQ(ChatGPTAtlasInfoExtractor::companionBundleIdentifier(), QStringLiteral("com.openai.atlas.web"));
}

struct CompanionCase {
    const char *name;
    std::optional<AXValue> enhanced;
    int expectedRequests;
    bool enhancedAfterwards;
};

class ChatGPTAtlasInfoExtractorCompanionTest : public ChatGPTAtlasInfoExtractorTest,
                                               public ::testing::WithParamInterface<CompanionCase> { };

TEST_P(ChatGPTAtlasInfoExtractorCompanionTest, SwitchesOnTheCompanionsEnhancedInterface)
{
    const auto &c = GetParam();
    auto companion = runCompanion(c.enhanced);
    for (int call = 0; call < 2; ++call) {
        if (c.enhanced)
            companion.set("AXEnhancedUserInterface", *c.enhanced);
        sim.resetRequestCounts();
        auto activity = sampleOf({atlasWindow(app, {QStringLiteral("Example"), AXValue("https://example.com/")})});
        ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(companion.requestCount("AXEnhancedUserInterface"), c.expectedRequests) << call;
        EXPECT_EQ(companion.value("AXEnhancedUserInterface").toNumber() == 1, c.enhancedAfterwards) << call;
        EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://example.com/"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChatGPTAtlasInfoExtractorCompanionTest,
                         ::testing::Values(CompanionCase{"already_on", AXValue(true), 1, true},
                                           CompanionCase{"off", AXValue(false), 3, true},
                                           // The read answers nothing, so nothing can be set.
                                           CompanionCase{"missing", std::nullopt, 2, false}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ChatGPTAtlasInfoExtractorTest, CompanionNotRunningSetsNothingAndTheWalkRuns)
{
    auto activity = sampleOf({atlasWindow(app, {QStringLiteral("Example"), AXValue("https://example.com/")})});
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentTitle(), QStringLiteral("Example"));
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://example.com/"));
    for (const auto &application : sim.applications())
        EXPECT_EQ(application.requestCount("AXEnhancedUserInterface"), 0);
}

struct AtlasCase {
    const char *name;
    QList<PageShape> windows;
    std::optional<QString> title;
    std::optional<QString> path;
};

class ChatGPTAtlasInfoExtractorWalkTest : public ChatGPTAtlasInfoExtractorTest, public ::testing::WithParamInterface<AtlasCase> { };

TEST_P(ChatGPTAtlasInfoExtractorWalkTest, PageTitleAndAddress)
{
    QList<Platform::AXElement> windows;
    for (const auto &shape : GetParam().windows)
        windows.append(atlasWindow(app, shape));
    auto activity = sampleOf(windows, QStringLiteral("Window"));
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentTitle(), GetParam().title);
    EXPECT_EQ(activity->details().documentPath(), GetParam().path);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Window"));
}

const auto example = QStringLiteral("https://example.com/a?b=c");

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatGPTAtlasInfoExtractorWalkTest,
    ::testing::Values(AtlasCase{"single", {{QStringLiteral("Example"), AXValue(example)}}, QStringLiteral("Example"), example},
                      AtlasCase{"url_value", {{QStringLiteral("Example"), AXValue(QUrl(example))}}, QStringLiteral("Example"), example},
                      AtlasCase{"second_window_completes",
                                {{QStringLiteral("First"), std::nullopt}, {QStringLiteral("Second"), AXValue("https://two.example/")}},
                                QStringLiteral("Second"),
                                QStringLiteral("https://two.example/")},
                      AtlasCase{
                          "title_without_address_stays", {{QStringLiteral("First"), std::nullopt}}, QStringLiteral("First"), std::nullopt},
                      AtlasCase{"empty_title", {{QString(""), AXValue(example)}}, std::nullopt, example},
                      AtlasCase{"empty_address", {{QStringLiteral("Example"), AXValue("")}}, QStringLiteral("Example"), std::nullopt},
                      AtlasCase{"outer_without_children_skipped",
                                {{QStringLiteral("A"), AXValue("https://a/"), false}, {QStringLiteral("B"), AXValue("https://b/")}},
                                QStringLiteral("B"),
                                QStringLiteral("https://b/")},
                      AtlasCase{"group_without_web_area_skipped",
                                {{QStringLiteral("A"), AXValue("https://a/"), true, false}, {QStringLiteral("B"), AXValue("https://b/")}},
                                QStringLiteral("B"),
                                QStringLiteral("https://b/")}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ChatGPTAtlasInfoExtractorTest, StopsAtTheFirstWindowWithAnAddress)
{
    auto first = atlasWindow(app, {QStringLiteral("A"), AXValue("https://a/")});
    auto second = atlasWindow(app, {QStringLiteral("B"), AXValue("https://b/")});
    auto activity = sampleOf({first, second});
    sim.resetRequestCounts();
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://a/"));
    EXPECT_EQ(second.requestCount(), 0);
}

TEST_F(ChatGPTAtlasInfoExtractorTest, EmptyListOnlyPreparesTheCompanionAndFailingReadsWriteNothing)
{
    auto companion = runCompanion(AXValue(false));
    auto empty = activityFor(7, bundle, {});
    sim.resetRequestCounts();
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*empty);
    EXPECT_EQ(sim.totalRequestCount(), companion.requestCount());
    EXPECT_GT(companion.requestCount(), 0);

    auto absent = activityFor(7, bundle, {});
    absent->setAccessibilityWindows(std::nullopt);
    sim.resetRequestCounts();
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_EQ(sim.totalRequestCount(), 0);

    auto failing = atlasWindow(app, {QStringLiteral("A"), AXValue("https://a/")});
    failing.failAll(AXError::CannotComplete);
    auto slow = atlasWindow(app, {QStringLiteral("B"), AXValue("https://b/")});
    slow.timeOut("AXChildren");
    auto activity = sampleOf({app.window(), failing, slow});
    ChatGPTAtlasInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentTitle(), std::nullopt);
    EXPECT_EQ(activity->details().documentPath(), std::nullopt);
}

} // namespace
