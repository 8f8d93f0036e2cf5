#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/FirefoxInfoExtractor.h"

using Platform::AXError;

namespace {

class FirefoxInfoExtractorTest : public ExtractorTest {
protected:
    FirefoxInfoExtractorTest() : ExtractorTest(QStringLiteral("org.example.browser")) { }
    void SetUp() override
    {
        ExtractorTest::SetUp();
        FirefoxInfoExtractor::resetForTesting();
    }
    void TearDown() override
    {
        FirefoxInfoExtractor::resetForTesting();
        ExtractorTest::TearDown();
    }
};

struct FirefoxCase {
    const char *name;
    std::optional<QString> suffixSetting;
    std::optional<QString> title;
    bool isPrivate;
};

class FirefoxInfoExtractorPrivateTest : public FirefoxInfoExtractorTest, public ::testing::WithParamInterface<FirefoxCase> { };

TEST_P(FirefoxInfoExtractorPrivateTest, PrivateByTitleEnding)
{
    const auto &c = GetParam();
    if (c.suffixSetting)
        preferences().set(*c.suffixSetting, QStringLiteral("FirefoxInfoExtractor_extraPrivateBrowsingSuffix"));
    auto activity = sampleOf({app.window()}, c.title);
    FirefoxInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().isPrivateActivity(), c.isPrivate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirefoxInfoExtractorPrivateTest,
    ::testing::Values(FirefoxCase{"words", std::nullopt, QStringLiteral("Start \u2014 Mozilla Firefox Private Browsing"), true},
                      FirefoxCase{"bracketed", std::nullopt, QStringLiteral("Start (Private Browsing)"), true},
                      FirefoxCase{"german", std::nullopt, QStringLiteral("Start \u2014 Privater Modus"), true},
                      FirefoxCase{"lower_case", std::nullopt, QStringLiteral("Start \u2014 private browsing"), false},
                      FirefoxCase{"in_the_middle", std::nullopt, QStringLiteral("Private Browsing \u2014 Start"), false},
                      FirefoxCase{"no_title", std::nullopt, std::nullopt, false},
                      FirefoxCase{"extra_suffix", QStringLiteral("Navigation privée"), QStringLiteral("Accueil \u2014 Navigation privée"),
                                  true},
                      FirefoxCase{"extra_suffix_other_title", QStringLiteral("Navigation privée"), QStringLiteral("Accueil"), false},
                      FirefoxCase{"empty_suffix_marks_every_title", QString(""), QStringLiteral("Accueil"), true},
                      FirefoxCase{"empty_suffix_no_title", QString(""), std::nullopt, false}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(FirefoxInfoExtractorTest, ReadsThePageEvenWhenPrivateAndSwitchesOnTheFullTree)
{
    preferences().setAdvancedAccessibilityTrackingEnabled(true);
    app.set("AXEnhancedUserInterface", false).setSettable("AXEnhancedUserInterface");
    auto window = app.window();
    window.child(QStringLiteral("AXScrollArea"))
        .child(QStringLiteral("AXWebArea"), {{"AXTitle", "Example Domain"}, {"AXURL", QUrl("https://example.com/")}});
    auto activity = sampleOf({window}, QStringLiteral("Example Domain \u2014 Private Browsing"));
    FirefoxInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_TRUE(activity->details().isPrivateActivity());
    EXPECT_EQ(activity->details().documentTitle(), QStringLiteral("Example Domain"));
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://example.com/"));
    EXPECT_EQ(app.value("AXEnhancedUserInterface").toNumber(), 1);
}

TEST_F(FirefoxInfoExtractorTest, ReadsItsSettingOncePerProcess)
{
    preferences().set(QStringLiteral("Privé"), QStringLiteral("FirefoxInfoExtractor_extraPrivateBrowsingSuffix"));
    auto first = sampleOf({}, QStringLiteral("A Privé"));
    FirefoxInfoExtractor::writeDetailsForActivity(*first);
    preferences().set(QStringLiteral("Other"), QStringLiteral("FirefoxInfoExtractor_extraPrivateBrowsingSuffix"));
    auto second = sampleOf({}, QStringLiteral("B Other"));
    FirefoxInfoExtractor::writeDetailsForActivity(*second);
    EXPECT_TRUE(first->details().isPrivateActivity());
    EXPECT_FALSE(second->details().isPrivateActivity());
}

TEST_F(FirefoxInfoExtractorTest, EmptyOrFailingTreeLeavesSampleUnchanged)
{
    auto failing = app.window();
    failing.failAll(AXError::CannotComplete);
    for (const auto &windows :
         {QList<Platform::AXElement>{}, QList<Platform::AXElement>{app.window()}, QList<Platform::AXElement>{failing}}) {
        auto activity = sampleOf(windows, QStringLiteral("Start"));
        FirefoxInfoExtractor::writeDetailsForActivity(*activity);
        EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Start"));
        EXPECT_EQ(activity->details().documentPath(), std::nullopt);
        EXPECT_EQ(activity->details().documentTitle(), std::nullopt);
        EXPECT_FALSE(activity->details().isPrivateActivity());
    }
}

} // namespace
