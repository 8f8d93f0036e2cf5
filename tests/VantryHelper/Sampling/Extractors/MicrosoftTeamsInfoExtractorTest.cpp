#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/MicrosoftTeamsInfoExtractor.h"

namespace {

class MicrosoftTeamsInfoExtractorTest : public ChatExtractorTest { };

struct TeamsCase {
    const char *name;
    const char *title;
    QStringList components;
};

class MicrosoftTeamsInfoExtractorTitleTest : public ChatExtractorTest, public ::testing::WithParamInterface<TeamsCase> { };

TEST_P(MicrosoftTeamsInfoExtractorTitleTest, ComponentsFromTheTitle)
{
    const auto &c = GetParam();
    for (const char *identifier : {"com.microsoft.teams", "com.microsoft.teams2"}) {
        bundle = QString::fromLatin1(identifier);
        auto sample = sampleOf({app.window()}, QString::fromUtf8(c.title));
        MicrosoftTeamsInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().pathComponents(), c.components) << identifier;
        EXPECT_EQ(sample->details().windowTitle(), QString::fromUtf8(c.title)) << identifier;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MicrosoftTeamsInfoExtractorTitleTest,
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

TEST_F(MicrosoftTeamsInfoExtractorTest, SwitchesOnAdvancedAccessibilityOnlyForTheNewClientWithATitle)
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
        bundle = QString::fromLatin1(c.identifier);
        auto sample = sampleOf({app.window()}, c.title);
        MicrosoftTeamsInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(advancedAccessibilitySwitches, c.switches) << c.identifier;
        if (!c.title) {
            EXPECT_EQ(sample->details(), VantryUI::VQActivityDetails());
        }
    }
}

} // namespace
