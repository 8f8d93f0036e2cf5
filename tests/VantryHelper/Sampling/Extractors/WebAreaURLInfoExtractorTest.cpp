#include "tests/VantryHelper/Sampling/Extractors/ExtractorTestSupport.h"

#include "VantryHelper/Sampling/Extractors/WebAreaURLInfoExtractor.h"

namespace {

class WebAreaURLInfoExtractorTest : public ExtractorTest { };

TEST_F(WebAreaURLInfoExtractorTest, FromTheFirstWindowWithAnAddress)
{
    auto first = app.window();
    first.child("AXScrollArea").child("AXWebArea", {{"AXTitle", "First"}, {"AXURL", ""}});
    auto second = app.window();
    second.child("AXScrollArea").child("AXWebArea", {{"AXTitle", "Second"}, {"AXURL", "https://second.example"}});
    auto activity = activityFor(7, QStringLiteral("company.thebrowser.dia"), {first, second});
    WebAreaURLInfoExtractor::writeDetailsForActivity(*activity);
    EXPECT_EQ(activity->details().documentTitle(), QStringLiteral("Second"));
    EXPECT_EQ(activity->details().documentPath(), QStringLiteral("https://second.example"));
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("First"));

    auto none = activityFor(7, QStringLiteral("company.thebrowser.dia"), {});
    WebAreaURLInfoExtractor::writeDetailsForActivity(*none);
    EXPECT_EQ(none->details(), VantryUI::VQActivityDetails());
}

} // namespace
