#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQWindowTitleInfoExtractor.h"

using Platform::AEDescriptor;

namespace {

const Platform::ObjectSpecifier kFrontWindowName = app.elements("cwin").at(1).property("pnam");

// Slack's front window names the workspace and channel; it is asked only while no title is known.
struct WindowTitleCase {
    const char *name;
    std::optional<const char *> known;
    std::optional<AEDescriptor> reply;
    int expectedEvents;
    std::optional<const char *> expectedTitle;
    bool consentByExtractor;
};

class VQWindowTitleInfoExtractorTest : public ServiceExtractorTest, public ::testing::WithParamInterface<WindowTitleCase> { };

TEST_P(VQWindowTitleInfoExtractorTest, StoresTheFrontWindowsName)
{
    const WindowTitleCase &c = GetParam();
    auto &slack = add("com.tinyspeck.slackmacgap");
    if (c.reply)
        slack.answer(kFrontWindowName, *c.reply);
    const VQActivityDetails details = run(c.known ? std::optional(QString::fromUtf8(*c.known)) : std::nullopt);
    EXPECT_EQ(events.sentCount(), c.expectedEvents);
    if (c.expectedEvents > 0) {
        EXPECT_EQ(events.sentSpecifiers().first(), kFrontWindowName.canonicalText());
    }
    EXPECT_EQ(details.windowTitle(), c.expectedTitle ? std::optional(QString::fromUtf8(*c.expectedTitle)) : std::nullopt);
    EXPECT_EQ(events.permissionCheckCount(), c.consentByExtractor ? 0 : 1);
    if (c.consentByExtractor) {
        EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    VQWindowTitleInfoExtractor, VQWindowTitleInfoExtractorTest,
    ::testing::Values(WindowTitleCase{"Name", std::nullopt, text("general | Acme - Slack"), 1, "general | Acme - Slack", true},
                      WindowTitleCase{"KnownTitleSendsNothing", "random | Acme", text("general | Acme"), 0, "random | Acme", false},
                      // The service's record keeps no empty texts: an empty title is none.
                      WindowTitleCase{"EmptyKnownTitleIsNoTitle", "", text("general | Acme"), 1, "general | Acme", true},
                      WindowTitleCase{"EmptyNameWritesNothing", std::nullopt, text(""), 1, std::nullopt, false},
                      WindowTitleCase{"ReplyOfAnotherKindWritesNothing", std::nullopt, AEDescriptor::integer(1), 1, std::nullopt, false},
                      WindowTitleCase{"NoWindowWritesNothing", std::nullopt, std::nullopt, 1, std::nullopt, false}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

class VQWindowTitleInfoExtractorStateTest : public ServiceExtractorTest { };

TEST_F(VQWindowTitleInfoExtractorStateTest, SendsNothingWhenSlackIsNotRunning)
{
    auto &slack = add("com.tinyspeck.slackmacgap");
    slack.answer(kFrontWindowName, text("general | Acme - Slack"));
    slack.setRunning(false);
    EXPECT_FALSE(run(std::nullopt).windowTitle());
    EXPECT_EQ(events.sentCount(), 0);
}

} // namespace
