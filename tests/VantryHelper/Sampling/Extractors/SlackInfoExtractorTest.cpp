#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/SlackInfoExtractor.h"

using Platform::AXError;
using Platform::SimulatedElement;

namespace {

class SlackInfoExtractorTitleTest : public ChatExtractorTest, public ::testing::WithParamInterface<ChatTitleCase> { };

TEST_P(SlackInfoExtractorTitleTest, TitleBecomesReversedComponents)
{
    const auto &c = GetParam();
    auto sample = sampleOf({app.window()}, QString::fromUtf8(c.title));
    sim.resetRequestCounts();
    SlackInfoExtractor::writeDetailsForActivity(*sample);
    expectTitleResult(*sample, c);
    // With a title there is nothing to read.
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(advancedAccessibilitySwitches, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlackInfoExtractorTitleTest,
    ::testing::Values(ChatTitleCase{"pipes", "general | Acme | Slack", texts({"Acme", "general"})},
                      ChatTitleCase{"dashes", "general - Acme - Slack", texts({"Acme", "general"})},
                      ChatTitleCase{"pipe_wins_over_dash", "design - review | Acme | Slack", texts({"Acme", "design - review"})},
                      ChatTitleCase{"name_alone", "Slack", std::nullopt}, ChatTitleCase{"name_with_tag", "Slack [Beta]", std::nullopt},
                      ChatTitleCase{"name_with_tag_dropped", "general | Acme | Slack [Beta]", texts({"Acme", "general"})},
                      ChatTitleCase{"star_mark", "* general | Acme | Slack", texts({"Acme", "general"})},
                      ChatTitleCase{"bang_mark", "! general | Acme | Slack", texts({"Acme", "general"})},
                      ChatTitleCase{"caret_mark", "^ general | Acme | Slack", texts({"Acme", "general"})},
                      ChatTitleCase{"mark_without_space_stays", "*general | Acme", texts({"Acme", "*general"})},
                      ChatTitleCase{"clock", "12:34 | general | Acme | Slack", texts({"Acme", "general"})},
                      ChatTitleCase{"long_clock", "1:02:03 | general | Acme", texts({"Acme", "general"})},
                      ChatTitleCase{"not_a_clock", "1:2 | Acme", texts({"Acme", "1:2"})},
                      ChatTitleCase{"new_messages", "3 new messages | general | Acme | Slack", texts({"Acme", "general"})},
                      ChatTitleCase{"new_items", "general | Lots of new items | Acme", texts({"Acme", "general"})},
                      ChatTitleCase{"four_digits_are_no_counter", "general | 2024 Plans | Acme", texts({"Acme", "2024 Plans", "general"})},
                      ChatTitleCase{"trailing_emoji", "general | Acme \xF0\x9F\x8E\x89 ", texts({"Acme", "general"})},
                      ChatTitleCase{"trailing_counter", "Acme | 2024 Planning", texts({"Acme"})},
                      ChatTitleCase{"lone_counter_stays", "2024 Planning", texts({"2024 Planning"})},
                      ChatTitleCase{"empty_component_kept", "a |  | b", texts({"b", "", "a"})},
                      ChatTitleCase{"only_noise", "12:34 | Slack", std::nullopt}, ChatTitleCase{"empty_title", "", texts({""})}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

class SlackInfoExtractorTest : public ChatExtractorTest {
protected:
    SimulatedElement windowWithPage(const std::optional<QString> &pageTitle)
    {
        auto window = app.window();
        auto area = window.child("AXScrollArea").child("AXWebArea");
        if (pageTitle)
            area.set("AXTitle", *pageTitle);
        return window;
    }
};

TEST_F(SlackInfoExtractorTest, WalksOnToTheFirstWindowWithATitledPage)
{
    auto untitled = windowWithPage(std::nullopt);
    auto titled = windowWithPage(QStringLiteral("general | Acme | Slack"));
    auto later = windowWithPage(QStringLiteral("random | Other"));
    auto sample = sampleOf({untitled, titled, later});
    sample->setAccessibilityWindows(VantryUI::VQActivity::AccessibilityWindows{AXUIElement::toAccessibilityWindow(untitled),
                                                                               {},
                                                                               AXUIElement::toAccessibilityWindow(titled),
                                                                               AXUIElement::toAccessibilityWindow(later)});
    sim.resetRequestCounts();
    SlackInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), texts({"Acme", "general"}));
    EXPECT_EQ(sample->details().windowTitle(), std::nullopt);
    EXPECT_EQ(later.requestCount(), 0);
    EXPECT_EQ(advancedAccessibilitySwitches, 1);
}

TEST_F(SlackInfoExtractorTest, AFilledTitleThatReducesToNothingStays)
{
    auto sample = sampleOf({windowWithPage(QStringLiteral("Slack"))});
    SlackInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().windowTitle(), QStringLiteral("Slack"));
    EXPECT_EQ(sample->details().pathComponents(), std::nullopt);
}

TEST_F(SlackInfoExtractorTest, NothingToReadLeavesTheSampleUnchanged)
{
    auto absent = sampleWithoutWindows();
    sim.resetRequestCounts();
    SlackInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(advancedAccessibilitySwitches, 0);
    EXPECT_EQ(absent->details(), VantryUI::VQActivityDetails());

    auto empty = sampleOf({});
    SlackInfoExtractor::writeDetailsForActivity(*empty);
    EXPECT_EQ(empty->details(), VantryUI::VQActivityDetails());

    auto failing = windowWithPage(QStringLiteral("general | Acme"));
    failing.failAll(AXError::CannotComplete);
    auto hanging = windowWithPage(QStringLiteral("general | Acme"));
    hanging.timeOut("AXChildren");
    auto unreadable = sampleOf({failing, hanging});
    SlackInfoExtractor::writeDetailsForActivity(*unreadable);
    EXPECT_EQ(unreadable->details(), VantryUI::VQActivityDetails());
}

} // namespace
