#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQNotePlanInfoExtractor.h"

using Platform::AEDescriptor;
using Platform::AppleEventResult;

namespace {

// The selected note's title comes from NotePlan's own event, in both editions.
struct NotePlanCase {
    const char *name;
    std::optional<AppleEventResult> answer;
    std::optional<const char *> expectedTitle;
};

class VQNotePlanInfoExtractorTest : public ServiceExtractorTest, public ::testing::WithParamInterface<NotePlanCase> { };

TEST_P(VQNotePlanInfoExtractorTest, TheSelectedNotesTitleBecomesTheWindowTitle)
{
    for (const char *bundle : {"co.noteplan.NotePlan3", "co.noteplan.NotePlan-setapp"}) {
        events.clearLog();
        auto &notePlan = add(bundle);
        notePlan.setPermissionStatus(Platform::AppleEventError::errAEEventWouldRequireUserConsent);
        if (GetParam().answer)
            notePlan.answerEvent("Note", "Titl", *GetParam().answer);
        const VQActivityDetails details = run(QStringLiteral("NotePlan"));
        EXPECT_FALSE(details.noInfoExtractorFound()) << bundle;
        ASSERT_EQ(events.sentCount(), 1) << bundle;
        EXPECT_EQ(events.sentEvents().first().eventClass, Platform::FourCharCode("Note"));
        EXPECT_EQ(events.sentEvents().first().eventID, Platform::FourCharCode("Titl"));
        EXPECT_TRUE(events.sentEvents().first().specifierText.isEmpty()) << "the event has no direct parameter";
        if (GetParam().expectedTitle) {
            EXPECT_EQ(details.windowTitle(), QString::fromUtf8(*GetParam().expectedTitle)) << bundle;
            EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed) << bundle;
            EXPECT_EQ(events.permissionCheckCount(), 0) << bundle;
        } else {
            // The sampled title stays, and the permission check says what automation may do.
            EXPECT_EQ(details.windowTitle(), QStringLiteral("NotePlan")) << bundle;
            EXPECT_EQ(details.automationConsentState(), AutomationConsentState::consentRequired) << bundle;
            EXPECT_EQ(events.permissionCheckCount(), 1) << bundle;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    VQNotePlanInfoExtractor, VQNotePlanInfoExtractorTest,
    ::testing::Values(NotePlanCase{"Title", AppleEventResult::reply(text("Weekly plan")), "Weekly plan"},
                      NotePlanCase{"TitleKeptAsAnswered", AppleEventResult::reply(text(" 2024-05-01 ")), " 2024-05-01 "},
                      NotePlanCase{"EmptyTitle", AppleEventResult::reply(text("")), std::nullopt},
                      NotePlanCase{"NoText", AppleEventResult::reply(AEDescriptor::integer(7)), std::nullopt},
                      NotePlanCase{"NoValue", AppleEventResult(), std::nullopt},
                      NotePlanCase{"Refused", AppleEventResult::failure(Platform::AppleEventError::errAEEventNotPermitted), std::nullopt},
                      NotePlanCase{"NotHandled", std::nullopt, std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

class VQNotePlanInfoExtractorStateTest : public ServiceExtractorTest { };

TEST_F(VQNotePlanInfoExtractorStateTest, SendsNothingWhenNotPlanIsNotRunning)
{
    auto &notePlan = add("co.noteplan.NotePlan3");
    notePlan.answerEvent("Note", "Titl", AppleEventResult::reply(text("Weekly plan")));
    notePlan.setRunning(false);
    EXPECT_EQ(run(QStringLiteral("NotePlan")).windowTitle(), QStringLiteral("NotePlan"));
    EXPECT_EQ(events.sentCount(), 0);
}

} // namespace
