#include "ChatExtractorTest.h"

#include "VantryHelper/Sampling/Extractors/DiscordInfoExtractor.h"
#include "VantryHelper/Sampling/Extractors/SlackInfoExtractor.h"

using Platform::AXError;
using Platform::SimulatedElement;

namespace {

struct TitleCase {
    const char *name;
    const char *title;
    // Nothing: the sample stays as it was.
    std::optional<QStringList> components;
};

void expectTitleResult(const VantryUI::VQActivity &activity, const TitleCase &c)
{
    if (c.components) {
        EXPECT_EQ(activity.details().pathComponents(), c.components);
        EXPECT_EQ(activity.details().windowTitle(), std::nullopt);
    } else {
        EXPECT_EQ(activity.details().pathComponents(), std::nullopt);
        EXPECT_EQ(activity.details().windowTitle(), QString::fromUtf8(c.title));
    }
}

// --- Slack ---

class SlackTitleTest : public ChatExtractorTest, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(SlackTitleTest, TitleBecomesReversedComponents)
{
    const auto &c = GetParam();
    auto sample = activity({app.window()}, QString::fromUtf8(c.title));
    sim.resetRequestCounts();
    SlackInfoExtractor::writeDetailsForActivity(*sample);
    expectTitleResult(*sample, c);
    // With a title there is nothing to read.
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(advancedAccessibilitySwitches, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlackTitleTest,
    ::testing::Values(TitleCase{"pipes", "general | Acme | Slack", texts({"Acme", "general"})},
                      TitleCase{"dashes", "general - Acme - Slack", texts({"Acme", "general"})},
                      TitleCase{"pipe_wins_over_dash", "design - review | Acme | Slack", texts({"Acme", "design - review"})},
                      TitleCase{"name_alone", "Slack", std::nullopt}, TitleCase{"name_with_tag", "Slack [Beta]", std::nullopt},
                      TitleCase{"name_with_tag_dropped", "general | Acme | Slack [Beta]", texts({"Acme", "general"})},
                      TitleCase{"star_mark", "* general | Acme | Slack", texts({"Acme", "general"})},
                      TitleCase{"bang_mark", "! general | Acme | Slack", texts({"Acme", "general"})},
                      TitleCase{"caret_mark", "^ general | Acme | Slack", texts({"Acme", "general"})},
                      TitleCase{"mark_without_space_stays", "*general | Acme", texts({"Acme", "*general"})},
                      TitleCase{"clock", "12:34 | general | Acme | Slack", texts({"Acme", "general"})},
                      TitleCase{"long_clock", "1:02:03 | general | Acme", texts({"Acme", "general"})},
                      TitleCase{"not_a_clock", "1:2 | Acme", texts({"Acme", "1:2"})},
                      TitleCase{"new_messages", "3 new messages | general | Acme | Slack", texts({"Acme", "general"})},
                      TitleCase{"new_items", "general | Lots of new items | Acme", texts({"Acme", "general"})},
                      TitleCase{"four_digits_are_no_counter", "general | 2024 Plans | Acme", texts({"Acme", "2024 Plans", "general"})},
                      TitleCase{"trailing_emoji", "general | Acme \xF0\x9F\x8E\x89 ", texts({"Acme", "general"})},
                      TitleCase{"trailing_counter", "Acme | 2024 Planning", texts({"Acme"})},
                      TitleCase{"lone_counter_stays", "2024 Planning", texts({"2024 Planning"})},
                      TitleCase{"empty_component_kept", "a |  | b", texts({"b", "", "a"})},
                      TitleCase{"only_noise", "12:34 | Slack", std::nullopt}, TitleCase{"empty_title", "", texts({""})}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

class SlackFallbackTest : public ChatExtractorTest {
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

TEST_F(SlackFallbackTest, WalksOnToTheFirstWindowWithATitledPage)
{
    auto untitled = windowWithPage(std::nullopt);
    auto titled = windowWithPage(QStringLiteral("general | Acme | Slack"));
    auto later = windowWithPage(QStringLiteral("random | Other"));
    auto sample = activity({untitled, titled, later});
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

TEST_F(SlackFallbackTest, AFilledTitleThatReducesToNothingStays)
{
    auto sample = activity({windowWithPage(QStringLiteral("Slack"))});
    SlackInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().windowTitle(), QStringLiteral("Slack"));
    EXPECT_EQ(sample->details().pathComponents(), std::nullopt);
}

TEST_F(SlackFallbackTest, NothingToReadLeavesTheSampleUnchanged)
{
    auto absent = activityWithoutWindows();
    sim.resetRequestCounts();
    SlackInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(advancedAccessibilitySwitches, 0);
    EXPECT_EQ(absent->details(), VantryUI::VQActivityDetails());

    auto empty = activity({});
    SlackInfoExtractor::writeDetailsForActivity(*empty);
    EXPECT_EQ(empty->details(), VantryUI::VQActivityDetails());

    auto failing = windowWithPage(QStringLiteral("general | Acme"));
    failing.failAll(AXError::CannotComplete);
    auto hanging = windowWithPage(QStringLiteral("general | Acme"));
    hanging.timeOut("AXChildren");
    auto unreadable = activity({failing, hanging});
    SlackInfoExtractor::writeDetailsForActivity(*unreadable);
    EXPECT_EQ(unreadable->details(), VantryUI::VQActivityDetails());
}

// --- Discord ---

class DiscordTitleTest : public ChatExtractorTest, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(DiscordTitleTest, TitleBecomesReversedComponents)
{
    const auto &c = GetParam();
    auto sample = activity({app.window()}, QString::fromUtf8(c.title));
    sim.resetRequestCounts();
    DiscordInfoExtractor::writeDetailsForActivity(*sample);
    expectTitleResult(*sample, c);
    EXPECT_EQ(sim.totalRequestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscordTitleTest,
    ::testing::Values(TitleCase{"server_and_channel", "#general | Acme Server - Discord", texts({"Acme Server", "#general"})},
                      TitleCase{"friends", "Friends - Discord", texts({"Friends"})}, TitleCase{"name_alone", "Discord", std::nullopt},
                      TitleCase{"name_components", "Discord | Discord - Discord", std::nullopt},
                      TitleCase{"name_is_case_sensitive", "discord", texts({"discord"})},
                      TitleCase{"empty_component_dropped", "a |  | b", texts({"b", "a"})},
                      TitleCase{"dash_is_no_separator", "a - b | c", texts({"c", "a - b"})}, TitleCase{"empty_title", "", std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(ChatExtractorTest, DiscordWithoutTitleReadsNothing)
{
    auto window = app.window();
    window.child("AXScrollArea").child("AXWebArea", {{"AXTitle", "#general | Acme"}});
    auto sample = activity({window});
    sim.resetRequestCounts();
    DiscordInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(sample->details(), VantryUI::VQActivityDetails());
}

TEST_F(ChatExtractorTest, RegistersTheChatApplications)
{
    SlackInfoExtractor::registerBundleIdentifiers();
    DiscordInfoExtractor::registerBundleIdentifiers();
    EXPECT_EQ(VQInfoExtractor::extractorFor(QStringLiteral("com.tinyspeck.slackmacgap"))->className, QStringLiteral("SlackInfoExtractor"));
    EXPECT_EQ(VQInfoExtractor::extractorFor(QStringLiteral("com.hnc.Discord"))->className, QStringLiteral("DiscordInfoExtractor"));
}

} // namespace
