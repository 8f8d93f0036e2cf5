#include "ChatExtractorTest.h"

#include "VantryHelper/Sampling/Extractors/AmazonChimeInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/MicrosoftTeamsInfoExtractor.h"

using Platform::AXError;
using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

// --- Microsoft Teams ---

struct TeamsCase {
    const char *name;
    const char *title;
    QStringList components;
};

class TeamsTitleTest : public ChatExtractorTest, public ::testing::WithParamInterface<TeamsCase> { };

TEST_P(TeamsTitleTest, ComponentsFromTheTitle)
{
    const auto &c = GetParam();
    for (const char *identifier : {"com.microsoft.teams", "com.microsoft.teams2"}) {
        bundleIdentifier = QString::fromLatin1(identifier);
        auto sample = activity({app.window()}, QString::fromUtf8(c.title));
        MicrosoftTeamsInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents(), c.components) << identifier;
        EXPECT_EQ(sample->details().windowTitle(), QString::fromUtf8(c.title)) << identifier;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TeamsTitleTest,
    ::testing::Values(TeamsCase{"channel_and_team", "General (Marketing) | Microsoft Teams", texts({"Marketing", "General"})},
                      TeamsCase{"chat_dropped", "Chat | Design Review | Microsoft Teams", texts({"Design Review"})},
                      TeamsCase{"only_first_is_matched", "Alpha | Beta (Gamma) | Microsoft Teams", texts({"Alpha", "Beta (Gamma)"})},
                      TeamsCase{"rest_ignored_after_match", "Beta (Gamma) | Alpha", texts({"Gamma", "Beta"})},
                      TeamsCase{"name_alone", "Microsoft Teams", QStringList{}},
                      TeamsCase{"chat_alone", "Chat | Microsoft Teams", QStringList{}},
                      TeamsCase{"greedy_first_group", "a (b) (c)", texts({"c", "a (b)"})},
                      TeamsCase{"no_space_before_parenthesis", "a(b)", texts({"a(b)"})},
                      TeamsCase{"drops_are_case_sensitive", "chat | microsoft teams", texts({"chat", "microsoft teams"})},
                      TeamsCase{"empty_title", "", texts({""})}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ChatExtractorTest, TeamsSwitchesOnAdvancedAccessibilityOnlyForTheNewClientWithATitle)
{
    struct Case {
        const char *identifier;
        std::optional<QString> title;
        int switches;
    };
    for (const auto &c :
         {Case{"com.microsoft.teams2", QStringLiteral("Microsoft Teams"), 1},
          Case{"com.microsoft.teams", QStringLiteral("Microsoft Teams"), 0}, Case{"com.microsoft.teams2", std::nullopt, 0}}) {
        advancedAccessibilitySwitches = 0;
        bundleIdentifier = QString::fromLatin1(c.identifier);
        auto sample = activity({app.window()}, c.title);
        MicrosoftTeamsInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(advancedAccessibilitySwitches, c.switches) << c.identifier;
        if (!c.title) {
            EXPECT_EQ(sample->details(), VantryUI::VQActivityDetails());
        }
    }
}

// --- Amazon Chime ---

class ChimeTest : public ChatExtractorTest {
protected:
    // A window whose main pane holds children of the given roles and values.
    SimulatedElement windowWithPane(const QList<std::pair<const char *, AXValue>> &children)
    {
        auto window = app.window();
        auto pane = window.child("AXSplitGroup").child("AXGroup");
        for (const auto &[role, value] : children) {
            auto child = pane.child(QString::fromLatin1(role));
            if (!value.isNull())
                child.set("AXValue", value);
        }
        return window;
    }
};

TEST_F(ChimeTest, FirstNonEmptyStaticText)
{
    struct Case {
        const char *name;
        QList<std::pair<const char *, AXValue>> children;
        std::optional<QStringList> components;
    };
    const QList<Case> cases{
        {"skips_empty", {{"AXStaticText", ""}, {"AXStaticText", "Weekly sync"}, {"AXStaticText", "Notes"}}, texts({"Weekly sync"})},
        {"only_static_texts", {{"AXButton", "Join"}, {"AXStaticText", AXValue()}, {"AXStaticText", " Room 1 "}}, texts({" Room 1 "})},
        {"values_must_be_text", {{"AXStaticText", 3}, {"AXStaticText", true}}, std::nullopt},
        {"nothing_in_pane", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        auto sample = activity({windowWithPane(c.children)});
        AmazonChimeInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents(), c.components) << c.name;
    }
}

TEST_F(ChimeTest, WindowsWithoutThePaneAreSkipped)
{
    auto plain = app.window();
    plain.child("AXGroup").child("AXStaticText", {{"AXValue", "Wrong"}});
    auto splitOnly = app.window();
    splitOnly.child("AXSplitGroup").child("AXStaticText", {{"AXValue", "Wrong"}});
    auto failing = windowWithPane({{"AXStaticText", "Wrong"}});
    failing.children().first().children().first().fail("AXChildren", AXError::CannotComplete);
    auto good = windowWithPane({{"AXStaticText", "Standup"}});
    auto sample = activity({plain, splitOnly, failing, good});
    AmazonChimeInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Standup"}));
    EXPECT_EQ(sample->details().windowTitle(), std::nullopt);
}

TEST_F(ChimeTest, NoWindowsOrUnreadableWindowsWriteNothing)
{
    auto absent = activityWithoutWindows(QStringLiteral("Amazon Chime"));
    auto empty = activity({}, QStringLiteral("Amazon Chime"));
    sim.resetRequestCounts();
    AmazonChimeInfoExtractor::writeDetailsForActivity(*absent);
    AmazonChimeInfoExtractor::writeDetailsForActivity(*empty);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(absent->details().pathComponents(), std::nullopt);
    EXPECT_EQ(empty->details().pathComponents(), std::nullopt);

    auto hanging = windowWithPane({{"AXStaticText", "Standup"}});
    hanging.timeOutAll();
    auto unreadable = activity({hanging});
    AmazonChimeInfoExtractor::writeDetailsForActivity(*unreadable);
    EXPECT_EQ(unreadable->details(), VantryUI::VQActivityDetails());
}

TEST_F(ChatExtractorTest, RegistersTheMeetingApplications)
{
    AmazonChimeInfoExtractor::registerBundleIdentifiers();
    MicrosoftTeamsInfoExtractor::registerBundleIdentifiers();
    for (const char *identifier : {"com.microsoft.teams", "com.microsoft.teams2"})
        EXPECT_EQ(VQInfoExtractor::extractorFor(QString::fromLatin1(identifier))->className, QStringLiteral("MicrosoftTeamsInfoExtractor"));
    EXPECT_EQ(VQInfoExtractor::extractorFor(QStringLiteral("com.amazon.Amazon-Chime"))->className,
              QStringLiteral("AmazonChimeInfoExtractor"));
}

} // namespace
