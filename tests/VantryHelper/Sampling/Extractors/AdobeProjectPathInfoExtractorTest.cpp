#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/AdobeProjectPathInfoExtractor.h"

namespace {

struct AdobeCase {
    const char *name;
    std::optional<QString> title;
    std::optional<QString> documentPath;
    std::optional<QString> expectedPath;
    std::optional<QString> expectedTitle;
};

class AdobeProjectPathInfoExtractorTest : public ExtractorTest, public ::testing::WithParamInterface<AdobeCase> { };

TEST_P(AdobeProjectPathInfoExtractorTest, ProjectPathFromTheTitle)
{
    const auto &c = GetParam();
    bundle = QStringLiteral("com.adobe.PremierePro.24");
    enableAdvancedAccessibilitySetting();
    auto sample = sampleOf({app.window()});
    sample->details().setWindowTitle(c.title);
    sample->details().setDocumentPath(c.documentPath);
    sim.resetRequestCounts();
    AdobeProjectPathInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().documentPath(), c.expectedPath);
    EXPECT_EQ(sample->details().windowTitle(), c.expectedTitle);
    EXPECT_TRUE(advancedAccessibilityAsked());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdobeProjectPathInfoExtractorTest,
    ::testing::Values(AdobeCase{"premiere_edited", QStringLiteral("Adobe Premiere Pro 2024 - /Users/me/Movies/Trailer.prproj *"),
                                std::nullopt, QStringLiteral("/Users/me/Movies/Trailer.prproj"), std::nullopt},
                      AdobeCase{"after_effects_with_rest", QStringLiteral("Adobe After Effects 2023 - /a/b.aep - Comp 1"), std::nullopt,
                                QStringLiteral("/a/b.aep"), QStringLiteral("Comp 1")},
                      AdobeCase{"greedy", QStringLiteral("/a/b.aep and /c/d.prproj"), std::nullopt,
                                QStringLiteral("/a/b.aep and /c/d.prproj"), std::nullopt},
                      AdobeCase{"no_slash", QStringLiteral("Trailer.prproj"), std::nullopt, std::nullopt, QStringLiteral("Trailer.prproj")},
                      AdobeCase{"path_present", QStringLiteral("/a/b.aep"), QStringLiteral("/x"), QStringLiteral("/x"),
                                QStringLiteral("/a/b.aep")},
                      AdobeCase{"empty_path_present", QStringLiteral("/a/b.aep"), QString(), QString(), QStringLiteral("/a/b.aep")},
                      AdobeCase{"no_title", std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
