#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/DiscordInfoExtractor.h"

namespace {

class DiscordInfoExtractorTest : public ChatExtractorTest { };

class DiscordInfoExtractorTitleTest : public ChatExtractorTest, public ::testing::WithParamInterface<ChatTitleCase> { };

TEST_P(DiscordInfoExtractorTitleTest, TitleBecomesReversedComponents)
{
    const auto &c = GetParam();
    auto sample = sampleOf({app.window()}, QString::fromUtf8(c.title));
    sim.resetRequestCounts();
    DiscordInfoExtractor::writeDetailsForActivity(*sample);
    expectTitleResult(*sample, c);
    EXPECT_EQ(sim.totalRequestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiscordInfoExtractorTitleTest,
                         ::testing::Values(ChatTitleCase{"server_and_channel", "#general | Acme Server - Discord",
                                                         texts({"Acme Server", "#general"})},
                                           ChatTitleCase{"friends", "Friends - Discord", texts({"Friends"})},
                                           ChatTitleCase{"name_alone", "Discord", std::nullopt},
                                           ChatTitleCase{"name_components", "Discord | Discord - Discord", std::nullopt},
                                           ChatTitleCase{"name_is_case_sensitive", "discord", texts({"discord"})},
                                           ChatTitleCase{"empty_component_dropped", "a |  | b", texts({"b", "a"})},
                                           ChatTitleCase{"dash_is_no_separator", "a - b | c", texts({"c", "a - b"})},
                                           ChatTitleCase{"empty_title", "", std::nullopt}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(DiscordInfoExtractorTest, WithoutTitleReadsNothing)
{
    auto window = app.window();
    window.child("AXScrollArea").child("AXWebArea", {{"AXTitle", "#general | Acme"}});
    auto sample = sampleOf({window});
    sim.resetRequestCounts();
    DiscordInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(sample->details(), VantryUI::VQActivityDetails());
}

} // namespace
