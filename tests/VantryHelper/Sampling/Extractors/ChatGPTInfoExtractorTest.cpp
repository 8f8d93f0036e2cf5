#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/ChatGPTInfoExtractor.h"

#include <QSizeF>

using Platform::AXError;
using Platform::SimulatedElement;

namespace {

class ChatGPTInfoExtractorTest : public ExtractorTest {
protected:
    ChatGPTInfoExtractorTest() : ExtractorTest(QStringLiteral("org.example.browser")) { }
};

// The chat window's fixed shape: a split view whose last pane holds a scroll area (library
// button or conversation list), a toolbar with the title item, and the sidebar's list path.
struct ChatShape {
    std::optional<QString> libraryButton = std::nullopt;
    bool emptyList = false;
    bool splitterFirst = false;
    std::optional<QString> toolbarItem = std::nullopt;
    std::optional<QString> toolbarButton = std::nullopt;
    double toolbarWidth = 200;
    std::optional<QString> listButton = std::nullopt;
};

SimulatedElement chatWindow(const SimulatedElement &app, const ChatShape &shape)
{
    auto window = app.window();
    auto split = window.child(QStringLiteral("AXGroup")).child(QStringLiteral("AXSplitGroup"));
    if (shape.splitterFirst)
        split.child(QStringLiteral("AXSplitter"));
    auto sidebar = split.child(QStringLiteral("AXGroup"));
    if (shape.listButton) {
        auto rows = sidebar.child(QStringLiteral("AXScrollArea")).child(QStringLiteral("AXList"));
        rows.child(QStringLiteral("AXGroup"));
        auto row = rows.child(QStringLiteral("AXGroup"));
        row.child(QStringLiteral("AXGroup"));
        row.child(QStringLiteral("AXGroup"));
        row.child(QStringLiteral("AXGroup"))
            .child(QStringLiteral("AXGroup"))
            .child(QStringLiteral("AXButton"), {{"AXDescription", *shape.listButton}});
    }
    auto area = split.child(QStringLiteral("AXGroup")).child(QStringLiteral("AXScrollArea"));
    if (shape.libraryButton)
        area.child(QStringLiteral("AXButton"), {{"AXDescription", *shape.libraryButton}});
    if (shape.emptyList)
        area.child(QStringLiteral("AXList"));
    else
        area.child(QStringLiteral("AXList")).child(QStringLiteral("AXGroup"));
    if (shape.toolbarItem) {
        auto toolbar = window.child(QStringLiteral("AXToolbar"));
        toolbar.child(QStringLiteral("AXButton"), {{"AXSize", QSizeF(30, 20)}, {"AXDescription", "Sidebar"}});
        auto item = toolbar.child(QStringLiteral("AXGroup"),
                                  {{"AXSize", QSizeF(shape.toolbarWidth, 20)}, {"AXDescription", *shape.toolbarItem}});
        if (shape.toolbarButton)
            item.child(QStringLiteral("AXButton"), {{"AXDescription", *shape.toolbarButton}});
    }
    return window;
}

struct ChatCase {
    const char *name;
    ChatShape shape;
    std::optional<QStringList> expected;
};

class ChatGPTInfoExtractorPathTest : public ChatGPTInfoExtractorTest, public ::testing::WithParamInterface<ChatCase> { };

TEST_P(ChatGPTInfoExtractorPathTest, PathComponents)
{
    auto activity = sampleOf({chatWindow(app, GetParam().shape)}, QStringLiteral("ChatGPT"));
    ChatGPTInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().pathComponents(), GetParam().expected);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("ChatGPT"));
}

const auto work = QStringLiteral("Work");

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatGPTInfoExtractorPathTest,
    ::testing::Values(ChatCase{"library", {.libraryButton = QStringLiteral("Library")}, QStringList{QStringLiteral("Library")}},
                      ChatCase{"library_empty_description", {.libraryButton = QString("")}, QStringList{QString()}},
                      ChatCase{"project_and_chat",
                               {.toolbarItem = work, .toolbarButton = QStringLiteral("Work, Weekly plan")},
                               QStringList{QStringLiteral("Weekly plan"), work}},
                      ChatCase{"chat_without_project_prefix",
                               {.toolbarItem = work, .toolbarButton = QStringLiteral("Weekly plan")},
                               QStringList{QStringLiteral("Weekly plan"), work}},
                      ChatCase{"model_name_contributes_nothing",
                               {.toolbarItem = QStringLiteral("ChatGPT 4o"), .toolbarButton = QStringLiteral("Weekly plan")},
                               std::nullopt},
                      ChatCase{"item_exactly_50_wide",
                               {.toolbarItem = work, .toolbarButton = QStringLiteral("Weekly plan"), .toolbarWidth = 50},
                               std::nullopt},
                      ChatCase{"item_51_wide",
                               {.toolbarItem = work, .toolbarButton = QStringLiteral("Weekly plan"), .toolbarWidth = 51},
                               QStringList{QStringLiteral("Weekly plan"), work}},
                      ChatCase{"new_chat_in_project",
                               {.emptyList = true, .toolbarItem = work, .toolbarButton = work},
                               QStringList{work, QStringLiteral("New Chat")}},
                      ChatCase{"new_chat", {.emptyList = true}, QStringList{QStringLiteral("New Chat")}},
                      ChatCase{
                          "splitter_with_project", {.splitterFirst = true, .toolbarItem = work, .toolbarButton = work}, QStringList{work}},
                      ChatCase{"splitter_alone", {.splitterFirst = true, .listButton = QStringLiteral("Planning")}, std::nullopt},
                      ChatCase{"list_path",
                               {.toolbarItem = work, .toolbarButton = work, .listButton = QStringLiteral("Planning")},
                               QStringList{work, QStringLiteral("Planning")}},
                      ChatCase{"list_path_empty_description", {.listButton = QString("")}, std::nullopt},
                      ChatCase{"nothing", {}, std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ChatGPTInfoExtractorTest, ReadsOnlyTheFirstWindow)
{
    auto first = app.window();
    auto second = chatWindow(app, {.libraryButton = QStringLiteral("Library")});
    auto activity = sampleOf({first, second});
    sim.resetRequestCounts();
    ChatGPTInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().pathComponents(), std::nullopt);
    EXPECT_EQ(second.requestCount(), 0);
}

TEST_F(ChatGPTInfoExtractorTest, EmptyOrFailingTreeWritesNothing)
{
    auto failing = chatWindow(app, {.libraryButton = QStringLiteral("Library")});
    failing.failAll(AXError::CannotComplete);
    auto slow = chatWindow(app, {.toolbarItem = work, .toolbarButton = QStringLiteral("Weekly plan")});
    slow.timeOut("AXChildren");
    for (const auto &windows : {QList<Platform::AXElement>{}, QList<Platform::AXElement>{app.window()}, QList<Platform::AXElement>{failing},
                                QList<Platform::AXElement>{slow}}) {
        auto activity = sampleOf(windows);
        ChatGPTInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(activity->details().pathComponents(), std::nullopt);
    }
}

} // namespace
