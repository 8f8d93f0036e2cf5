#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/CatalystInfoExtractor.h"

using Platform::SimulatedElement;

namespace {

class CatalystInfoExtractorTest : public ExtractorTest {
protected:
    SimulatedElement tabletWindow(const std::optional<QString> &heading, const char *subrole = "iOSContentGroup")
    {
        auto window = app.window();
        auto content = window.child("AXGroup", {{"AXSubrole", QString::fromLatin1(subrole)}});
        auto h = content.child("AXGroup").child("AXGroup").child("AXHeading");
        if (heading)
            h.set("AXDescription", *heading);
        return window;
    }
};

TEST_F(CatalystInfoExtractorTest, ATitleThatIsNotTheApplicationsNameReadsNothing)
{
    auto window = tabletWindow(QStringLiteral("Page"));
    auto activity = activityFor(7, QStringLiteral("org.example.app"), {window}, QStringLiteral("Tablet"));
    activity->details().setWindowTitle(QStringLiteral("Something"));
    sim.resetRequestCounts();
    CatalystInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Something"));

    activity = activityFor(7, QStringLiteral("org.example.app"), {window}, std::nullopt);
    activity->details().setWindowTitle(QStringLiteral("Tablet"));
    CatalystInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Tablet"));
}

TEST_F(CatalystInfoExtractorTest, HeadingBecomesTheTitle)
{
    auto skipped = tabletWindow(QStringLiteral("Wrong"), "AXOther");
    auto empty = tabletWindow(QString(""));
    auto good = tabletWindow(QStringLiteral("\u200FRecipes"));
    auto later = tabletWindow(QStringLiteral("Later"));
    auto activity = activityFor(7, QStringLiteral("org.example.app"), {skipped, empty, good, later}, QStringLiteral("Tab\u200Elet"));
    activity->details().setWindowTitle(QStringLiteral("Tablet"));
    sim.resetRequestCounts();
    CatalystInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Recipes"));
    EXPECT_EQ(skipped.requestCount(), 1);
    EXPECT_EQ(skipped.children().first().requestCount(), 1);
}

TEST_F(CatalystInfoExtractorTest, NoHeadingLeavesTheTitle)
{
    auto activity = activityFor(7, QStringLiteral("org.example.app"), {tabletWindow(std::nullopt)}, QStringLiteral("Tablet"));
    CatalystInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().windowTitle(), std::nullopt);
}

} // namespace
