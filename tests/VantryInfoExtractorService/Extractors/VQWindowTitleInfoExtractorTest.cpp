#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQWindowTitleInfoExtractor.h"

using Platform::AEDescriptor;

namespace {

const Platform::ObjectSpecifier kFrontWindowName = app.elements("cwin").at(1).property("pnam");

// Slack's front window names the workspace and channel; it is asked only while no title is known.
class VQWindowTitleInfoExtractorTest : public ServiceExtractorTest, public ::testing::WithParamInterface<OneFieldCase> { };

TEST_P(VQWindowTitleInfoExtractorTest, StoresTheFrontWindowsName)
{
    const OneFieldCase &c = GetParam();
    auto &slack = add("com.tinyspeck.slackmacgap");
    if (c.reply)
        slack.answer(kFrontWindowName, *c.reply);
    const VQActivityDetails details = run(optionalText(c.known));
    expectOneField(c, details.windowTitle(), details, kFrontWindowName);
}

INSTANTIATE_TEST_SUITE_P(
    VQWindowTitleInfoExtractor, VQWindowTitleInfoExtractorTest,
    ::testing::Values(OneFieldCase{"Name", std::nullopt, text("general | Acme - Slack"), 1, "general | Acme - Slack", true},
                      OneFieldCase{"KnownTitleSendsNothing", "random | Acme", text("general | Acme"), 0, "random | Acme", false},
                      // The service's record keeps no empty texts: an empty title is none.
                      OneFieldCase{"EmptyKnownTitleIsNoTitle", "", text("general | Acme"), 1, "general | Acme", true},
                      OneFieldCase{"EmptyNameWritesNothing", std::nullopt, text(""), 1, std::nullopt, false},
                      OneFieldCase{"ReplyOfAnotherKindWritesNothing", std::nullopt, AEDescriptor::integer(1), 1, std::nullopt, false},
                      OneFieldCase{"NoWindowWritesNothing", std::nullopt, std::nullopt, 1, std::nullopt, false}),
    oneFieldCaseName);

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
