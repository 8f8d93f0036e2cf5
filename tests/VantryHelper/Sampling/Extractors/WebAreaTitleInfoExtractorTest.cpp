#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/WebAreaTitleInfoExtractor.h"

namespace {

struct TitleCase {
    const char *name;
    std::optional<QString> localizedName;
    std::optional<QString> pageTitle;
    std::optional<QString> samplerTitle;
    std::optional<QString> expected;
};

class WebAreaTitleInfoExtractorTest : public ExtractorTest, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(WebAreaTitleInfoExtractorTest, PageTitleWithoutTheApplicationsName)
{
    const auto &c = GetParam();
    auto window = app.window();
    auto area = window.child("AXScrollArea").child("AXWebArea");
    if (c.pageTitle)
        area.set("AXTitle", *c.pageTitle);
    auto activity = activityFor(7, QStringLiteral("com.superhuman.electron"), {window}, c.localizedName);
    activity->details().setWindowTitle(c.samplerTitle);
    WebAreaTitleInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebAreaTitleInfoExtractorTest,
    ::testing::Values(TitleCase{"suffix_removed", QStringLiteral("Super\u200Ehuman"), QStringLiteral("Inbox \u2022 Superhuman"),
                                QStringLiteral("Superhuman"), QStringLiteral("Inbox")},
                      TitleCase{"no_suffix", QStringLiteral("Superhuman"), QStringLiteral("Inbox"), std::nullopt, QStringLiteral("Inbox")},
                      TitleCase{"other_name_kept", QStringLiteral("Superhuman"), QStringLiteral("Inbox \u2022 Canva"), std::nullopt,
                                QStringLiteral("Inbox \u2022 Canva")},
                      TitleCase{"no_localized_name", std::nullopt, QStringLiteral("Inbox \u2022 Superhuman"), std::nullopt,
                                QStringLiteral("Inbox \u2022 Superhuman")},
                      TitleCase{"restored", QStringLiteral("Claude"), std::nullopt, QStringLiteral("Claude"), QStringLiteral("Claude")},
                      TitleCase{"stays_absent", QStringLiteral("Claude"), std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
