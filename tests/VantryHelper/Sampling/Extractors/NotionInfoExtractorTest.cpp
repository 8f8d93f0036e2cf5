#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/NotionInfoExtractor.h"

using Platform::SimulatedElement;

namespace {

class NotionInfoExtractorTest : public ExtractorTest {
protected:
    // The row of bar items inside the page.
    SimulatedElement bar(const SimulatedElement &window, int groupsInThird = 2)
    {
        auto third = groups(webArea(window), 3);
        third.child("AXButton");
        SimulatedElement last;
        for (int i = 0; i < groupsInThird; ++i)
            last = third.child("AXGroup");
        return groups(last, 3);
    }
};

TEST_F(NotionInfoExtractorTest, LinksAndButtonsOfTheBar)
{
    auto window = app.window();
    auto items = bar(window);
    items.child("AXGroup").child("AXLink", {{"AXDescription", "Team Space"}});
    items.child("AXButton", {{"AXTitle", "Roadmap"}});
    items.child("AXStaticText", {{"AXValue", "text"}});
    auto sample = sampleOf({window});
    NotionInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_EQ(sample->details().pathComponents(), (QStringList{"Team Space", "Roadmap"}));
    EXPECT_EQ(sample->details().documentPath(), std::nullopt);
}

TEST_F(NotionInfoExtractorTest, FallsBackToTheWindowTitle)
{
    struct Case {
        const char *name;
        std::optional<QString> title;
        std::optional<QString> documentPath;
        std::optional<QString> expectedPath;
    };
    const Case cases[] = {
        {"title_becomes_path", QStringLiteral("Roadmap"), std::nullopt, QStringLiteral("Roadmap")},
        {"empty_title", QString(), std::nullopt, std::nullopt},
        {"path_present", QStringLiteral("Roadmap"), QStringLiteral("/kept"), QStringLiteral("/kept")},
    };
    auto window = app.window();
    auto items = bar(window);
    items.child("AXGroup").child("AXStaticText");
    items.child("AXButton");
    auto oneGroup = app.window();
    bar(oneGroup, 1).child("AXButton", {{"AXTitle", "Hidden"}});
    for (const auto &c : cases) {
        auto sample = sampleOf({window, oneGroup});
        sample->details().setWindowTitle(c.title);
        sample->details().setDocumentPath(c.documentPath);
        NotionInfoExtractor::writeDetailsForActivity(*sample);
        EXPECT_EQ(sample->details().documentPath(), c.expectedPath) << c.name;
        EXPECT_EQ(sample->details().pathComponents(), std::nullopt) << c.name;
    }
}

TEST_F(NotionInfoExtractorTest, AdvancedAccessibilityOnlyWithAWindowList)
{
    bundle = QStringLiteral("notion.id");
    enableAdvancedAccessibilitySetting();
    auto absent = sampleWithoutWindows();
    absent->details().setWindowTitle(QStringLiteral("Roadmap"));
    NotionInfoExtractor::writeDetailsForActivity(*absent);
    EXPECT_FALSE(advancedAccessibilityAsked());
    EXPECT_EQ(absent->details().documentPath(), std::nullopt);
    auto sample = sampleOf({app.window()});
    NotionInfoExtractor::writeDetailsForActivity(*sample);
    EXPECT_TRUE(advancedAccessibilityAsked());
}

} // namespace
